// Bulk index build of 1,000,000 numeric keys (table read, keys evaluated, sorted in runs,
// merged, pages written), beside a baseline that only sorts the same (key, record) pairs
// in memory and writes the same pages with plain system calls. Goal: within 2x.
// The same for 1,000,000 text keys (German names in both cases and spellings, folded to
// one key), beside a baseline that makes the folded keys directly, sorts and writes the
// same pages. Goal: within 1.2x.
// Find of random keys in the index of those 1,000,000 keys, default settings: in an
// exclusive area (goal: below 10 us per seek) and in a shared one (for comparison).
// A walk of all records in index order (GoTop, then SKIP to the end), exclusive and shared,
// beside its floor: a plain program reading the same records in key order, one pread each;
// and the walk as one SKIP command.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_module.h"
#include "dbase-index/ndx_walk.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "base/codepage.h"
#include "bench/numeric_table.h"
#include "dbase-index/ndx_format.h"

namespace {

constexpr long kRecords = 1000000;

std::string Dir() {
  return (std::filesystem::temp_directory_path() / ("tzndxbench_" + std::to_string(::getpid())))
      .string();
}

long Value(long i) { return (i * 7919L) % 600011; }

// The table N(10) with kRecords values, written once and opened in area 1.
void OpenTable() {
  static bool done = false;
  if (done) return;
  done = true;
  std::filesystem::create_directories(Dir());
  WriteNumericTable(Dir() + "/t.dbf", kRecords, Value);
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitExprModule();
  tz::SetErrorHandling(false);
  tz::USE(Dir() + "/t.dbf EXCLUSIVE", nullptr, 0);
}

void BM_MakeIndex(benchmark::State& state) {
  OpenTable();
  for (auto _ : state) {
    tz::MakeIndex(Dir() + "/t", "N", false, nullptr, false, false, 0);
    if (tz::DbfEngineConfig.LastErrorCode != 0) state.SkipWithError("build failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MakeIndex)->Unit(benchmark::kMillisecond);

// The same pairs sorted in memory and the same leaf and branch pages written.
void BM_SortAndWriteBaseline(benchmark::State& state) {
  OpenTable();
  for (auto _ : state) {
    std::vector<std::pair<double, std::int32_t>> items(kRecords);
    for (long i = 1; i <= kRecords; ++i) items[i - 1] = {static_cast<double>(Value(i)), static_cast<std::int32_t>(i)};
    std::sort(items.begin(), items.end());
    const int fd = ::open((Dir() + "/base.ndx").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::vector<char> out;
    std::vector<std::pair<std::int32_t, double>> level;  // (page, greatest key)
    std::int32_t page = 1;
    auto emit = [&](const char* p) {
      out.insert(out.end(), p, p + 512);
      if (out.size() >= 65536) {
        ::pwrite(fd, out.data(), out.size(), (page - static_cast<long>(out.size() / 512)) * 512L);
        out.clear();
      }
    };
    char node[512];
    for (std::size_t at = 0; at < items.size(); at += 31) {
      std::memset(node, 0, 512);
      const std::size_t n = std::min<std::size_t>(31, items.size() - at);
      node[0] = static_cast<char>(n);
      for (std::size_t k = 0; k < n; ++k) {
        std::memcpy(node + 4 + 16 * k + 4, &items[at + k].second, 4);
        std::memcpy(node + 4 + 16 * k + 8, &items[at + k].first, 8);
      }
      ++page;
      emit(node);
      level.emplace_back(page - 1, items[at + n - 1].first);
    }
    while (level.size() > 1) {
      std::vector<std::pair<std::int32_t, double>> up;
      for (std::size_t at = 0; at < level.size(); at += 32) {
        std::memset(node, 0, 512);
        const std::size_t n = std::min<std::size_t>(32, level.size() - at);
        node[0] = static_cast<char>(n - 1);
        for (std::size_t k = 0; k + 1 < n; ++k) {
          std::memcpy(node + 4 + 16 * k, &level[at + k].first, 4);
          std::memcpy(node + 4 + 16 * k + 8, &level[at + k].second, 8);
        }
        std::memcpy(node + 4 + 16 * (n - 1), &level[at + n - 1].first, 4);
        ++page;
        emit(node);
        up.emplace_back(page - 1, level[at + n - 1].second);
      }
      level = std::move(up);
    }
    ::pwrite(fd, out.data(), out.size(), (page - static_cast<long>(out.size() / 512)) * 512L);
    ::fsync(fd);
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SortAndWriteBaseline)->Unit(benchmark::kMillisecond);

// The text table: NAME C(20) holding a name and a number per record, in area 2.
struct TextName {
  std::string_view stored, folded;
};
const TextName kNames[] = {
    {"Müller"_cp437, "mueller"},   {"MÜLLER"_cp437, "mueller"}, {"Mueller", "mueller"},
    {"Schäfer"_cp437, "schaefer"}, {"Größe"_cp437, "groesse"},  {"Weiß"_cp437, "weiss"},
    {"Becker", "becker"},          {"Köhler"_cp437, "koehler"}, {"Hübner"_cp437, "huebner"},
    {"Krüger"_cp437, "krueger"},   {"Öztürk"_cp437, "oeztuerk"}, {"Ärmel"_cp437, "aermel"},
};
constexpr int kTextKey = 20;

// The 20 bytes of record i's name, as stored or as its folded key.
void TextOf(long i, bool folded, char* out) {
  const TextName& n = kNames[i % 12];
  const std::string_view name = folded ? n.folded : n.stored;
  std::memset(out, ' ', kTextKey);
  std::memcpy(out, name.data(), name.size());
  long v = Value(i);  // six digits after a blank
  for (std::size_t d = name.size() + 6; d > name.size(); --d, v /= 10)
    out[d] = static_cast<char>('0' + v % 10);
}

void WriteTextTable() {
  std::string b(65, '\0');
  b[0] = 0x03;
  const std::uint32_t n = static_cast<std::uint32_t>(kRecords);
  std::memcpy(&b[4], &n, 4);
  b[8] = 65;
  b[10] = 1 + kTextKey;
  std::memcpy(&b[32], "NAME", 4);
  b[43] = 'C';
  b[48] = kTextKey;
  b[64] = 0x0D;
  b.reserve(65 + (1 + kTextKey) * static_cast<std::size_t>(kRecords) + 1);
  char rec[1 + kTextKey];
  rec[0] = ' ';
  for (long i = 1; i <= kRecords; ++i) {
    TextOf(i, false, rec + 1);
    b.append(rec, sizeof rec);
  }
  b += '\x1A';
  std::ofstream(Dir() + "/s.dbf", std::ios::binary).write(b.data(), static_cast<long>(b.size()));
}

void OpenTextTable() {
  OpenTable();
  static bool done = false;
  tz::Select(2);
  if (!done) {
    done = true;
    WriteTextTable();
  }
  if (tz::Current() == nullptr) tz::USE(Dir() + "/s.dbf EXCLUSIVE", nullptr, 0);
}

void BM_MakeTextIndex(benchmark::State& state) {
  OpenTextTable();
  for (auto _ : state) {
    tz::MakeIndex(Dir() + "/s", "NAME", false, nullptr, false, false, 0);
    if (tz::DbfEngineConfig.LastErrorCode != 0) state.SkipWithError("build failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  tz::Select(1);
}
BENCHMARK(BM_MakeTextIndex)->Unit(benchmark::kMillisecond);

// The folded keys made directly, sorted in memory, the same pages written.
void BM_SortAndWriteTextBaseline(benchmark::State& state) {
  constexpr int kEntry = tz::NdxEntrySize(kTextKey);
  constexpr int kPerPage = tz::NdxKeysPerPage(kEntry);
  struct Item {
    char key[kTextKey];
    std::int32_t record;
  };
  for (auto _ : state) {
    std::vector<Item> items(kRecords);
    for (long i = 1; i <= kRecords; ++i) {
      TextOf(i, true, items[i - 1].key);
      items[i - 1].record = static_cast<std::int32_t>(i);
    }
    std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
      const int c = std::memcmp(x.key, y.key, kTextKey);
      return c < 0 || (c == 0 && x.record < y.record);
    });
    const int fd = ::open((Dir() + "/base_s.ndx").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::vector<char> out;
    struct Up {
      std::int32_t page;
      const char* key;  // the greatest key below it
    };
    std::vector<Up> level;
    std::int32_t page = 1;
    auto emit = [&](const char* p) {
      out.insert(out.end(), p, p + 512);
      if (out.size() >= 65536) {
        const long first = page - static_cast<long>(out.size() / 512);
        (void)!::pwrite(fd, out.data(), out.size(), first * 512L);
        out.clear();
      }
    };
    char node[512];
    for (std::size_t at = 0; at < items.size(); at += kPerPage) {
      std::memset(node, 0, 512);
      const std::size_t n = std::min<std::size_t>(kPerPage, items.size() - at);
      node[0] = static_cast<char>(n);
      for (std::size_t k = 0; k < n; ++k) {
        std::memcpy(node + 4 + kEntry * k + 4, &items[at + k].record, 4);
        std::memcpy(node + 4 + kEntry * k + 8, items[at + k].key, kTextKey);
      }
      ++page;
      emit(node);
      level.push_back({page - 1, items[at + n - 1].key});
    }
    while (level.size() > 1) {
      std::vector<Up> up;
      for (std::size_t at = 0; at < level.size(); at += kPerPage + 1) {
        std::memset(node, 0, 512);
        const std::size_t n = std::min<std::size_t>(kPerPage + 1, level.size() - at);
        node[0] = static_cast<char>(n - 1);
        for (std::size_t k = 0; k + 1 < n; ++k) {
          std::memcpy(node + 4 + kEntry * k, &level[at + k].page, 4);
          std::memcpy(node + 4 + kEntry * k + 8, level[at + k].key, kTextKey);
        }
        std::memcpy(node + 4 + kEntry * (n - 1), &level[at + n - 1].page, 4);
        ++page;
        emit(node);
        up.push_back({page - 1, level[at + n - 1].key});
      }
      level = std::move(up);
    }
    const long first = page - static_cast<long>(out.size() / 512);
    (void)!::pwrite(fd, out.data(), out.size(), first * 512L);
    ::fsync(fd);
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SortAndWriteTextBaseline)->Unit(benchmark::kMillisecond);

// The index f.ndx of the table, built once, opened into area 1 of the given kind.
void OpenIndexed(bool shared) {
  static bool built = false;
  OpenTable();
  if (!built) {
    built = true;
    tz::IndexInit();
    tz::MakeIndex(Dir() + "/f", "N", false, nullptr, false, false, 0);
  }
  tz::CloseAllAreas();
  tz::USE(Dir() + "/t.dbf" + (shared ? "" : " EXCLUSIVE"), nullptr, 0);
  tz::SetIndexTo(Dir() + "/f", 1, nullptr);
}

void BM_FindRandomKey(benchmark::State& state, bool shared) {
  OpenIndexed(shared);
  if (tz::IndexInSlot(1) == nullptr) {
    state.SkipWithError("index not open");
    return;
  }
  std::mt19937 rng(11);
  char text[24];
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "%ld", Value(1 + static_cast<long>(rng() % kRecords)));
    tz::Find(text);
    if (!tz::IndexFound) {
      state.SkipWithError("key not found");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  tz::CloseAllIndexes();
}
BENCHMARK_CAPTURE(BM_FindRandomKey, exclusive, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindRandomKey, shared, true)->Unit(benchmark::kMicrosecond);

void BM_WalkIndexOrder(benchmark::State& state, bool shared) {
  OpenIndexed(shared);
  if (tz::IndexInSlot(1) == nullptr) {
    state.SkipWithError("index not open");
    return;
  }
  for (auto _ : state) {
    long n = 0;
    for (tz::GoTop(); !tz::dEOF(); tz::SKIP(1)) ++n;
    if (n != kRecords) state.SkipWithError("lost records");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  tz::CloseAllIndexes();
}
BENCHMARK_CAPTURE(BM_WalkIndexOrder, exclusive, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WalkIndexOrder, shared, true)->Unit(benchmark::kMillisecond);

// The same walk as one command (SKIP over all records): a shared area enters the read
// section once for it instead of once per record.
void BM_SkipAllIndexOrder(benchmark::State& state, bool shared) {
  OpenIndexed(shared);
  if (tz::IndexInSlot(1) == nullptr) {
    state.SkipWithError("index not open");
    return;
  }
  for (auto _ : state) {
    tz::GoTop();
    tz::SKIP(kRecords);
    if (!tz::dEOF()) state.SkipWithError("walk ended early");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  tz::CloseAllIndexes();
}
BENCHMARK_CAPTURE(BM_SkipAllIndexOrder, exclusive, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SkipAllIndexOrder, shared, true)->Unit(benchmark::kMillisecond);

void BM_PlainReadKeyOrder(benchmark::State& state) {
  OpenTable();
  std::vector<std::pair<long, std::int32_t>> order(kRecords);
  for (long i = 1; i <= kRecords; ++i) order[i - 1] = {Value(i), static_cast<std::int32_t>(i)};
  std::sort(order.begin(), order.end());
  char rec[11];
  for (auto _ : state) {
    const int fd = ::open((Dir() + "/t.dbf").c_str(), O_RDONLY);
    for (const auto& [key, r] : order) (void)!::pread(fd, rec, sizeof rec, 65 + (r - 1) * 11L);
    ::close(fd);
    benchmark::DoNotOptimize(rec);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PlainReadKeyOrder)->Unit(benchmark::kMillisecond);

struct Cleanup {
  ~Cleanup() { std::filesystem::remove_all(Dir()); }
} cleanup;

}  // namespace
