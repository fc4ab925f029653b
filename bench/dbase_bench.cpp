// Table throughput: appends and sequential reads through the file layer and the work
// areas, beside plain programs on the same bytes: the floor (buffered stdio, one header
// write, reads in large blocks with the fields parsed as the engine parses them), the
// unbuffered pattern a shared table must keep (record with end mark, then header, per
// append) and a system call per record read. Every timed read pass opens its table first,
// so what is measured is the first pass over an open table, not a warmed-up repeat.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase/dbf_file.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"
#include "dbase/typed_record.h"
#include "dbase/work_area.h"

namespace {

std::string BenchPath() {
  return (std::filesystem::temp_directory_path() /
          ("tzbench_" + std::to_string(::getpid()) + ".dbf"))
      .string();
}

const tz::FieldDef kDefs[] = {
    {"NAME", 'C', 20, 0}, {"PRICE", 'N', 10, 2}, {"QTY", 'N', 8, 0}, {"DATUM", 'D', 8, 0}};
// The plain programs' view of the same layout: header of four descriptors, and the record
// (deletion mark, NAME 1..20, PRICE 21..30, QTY 31..38, DATUM 39..46).
constexpr std::int64_t kHeader = 32 + 4 * 32 + 1;
constexpr std::int64_t kRecord = 47;

bool OpenNew(tz::WorkArea& a, const std::string& path, std::uint16_t mode) {
  std::filesystem::remove(path);
  if (!tz::CreateDBF(a, path, kDefs)) return false;
  a = tz::WorkArea{};
  a.FileName = path;
  tz::DbfEngineState.ProcessFileMode = mode;
  if (!tz::OpenDbf(a)) return false;
  a.BufferAppends = mode == 0x12;  // as USE does for an exclusive area
  return true;
}

void FillTyped(const tz::WorkArea& a, std::vector<std::uint8_t>& typed, std::int64_t i) {
  std::uint8_t* p = typed.data() + tz::SlotOffset(a.Fields, 1);
  const std::string name = "Teil " + std::to_string(i);
  p[0] = static_cast<std::uint8_t>(name.size());
  std::memcpy(p + 1, name.data(), name.size());
  const double price = static_cast<double>(i % 100000) / 100.0;
  std::memcpy(typed.data() + tz::SlotOffset(a.Fields, 2), &price, 8);
  std::memcpy(typed.data() + tz::SlotOffset(a.Fields, 3), &i, 8);
  // The typed date as the default date format gives it: MM/DD/YYYY.
  char date[11];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", static_cast<int>(i % 12 + 1),
                static_cast<int>(i % 28 + 1), static_cast<int>(2000 + i % 30));
  p = typed.data() + tz::SlotOffset(a.Fields, 4);
  p[0] = 10;
  std::memcpy(p + 1, date, 10);
}

void Append(benchmark::State& state, std::uint16_t mode) {
  tz::SetErrorHandling(false);
  const std::string path = BenchPath();
  for (auto _ : state) {
    tz::WorkArea a;
    if (!OpenNew(a, path, mode)) state.SkipWithError("open failed");
    std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields), 0);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      FillTyped(a, typed, i);
      tz::CopyBufferToRecord(a, typed.data());
      tz::AppendDbfRecord(a);
    }
    tz::CloseDbf(a);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}
void BM_AppendExclusive(benchmark::State& s) { Append(s, 0x12); }
void BM_AppendShared(benchmark::State& s) { Append(s, 0x42); }

// The unbuffered pattern: record with end mark, then the header, per append.
void BM_PlainAppend(benchmark::State& state) {
  const std::string path = BenchPath();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::vector<char> header(kHeader, 0), rec(kRecord + 1, ' ');
    rec.back() = 0x1A;
    (void)!::pwrite(fd, header.data(), header.size(), 0);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      std::memcpy(rec.data() + 1, &i, sizeof i);
      (void)!::pwrite(fd, rec.data(), rec.size(), kHeader + i * kRecord);
      (void)!::pwrite(fd, header.data() + 1, 7, 1);
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

// The floor: the same records through buffered stdio, the header written once at the end.
void BM_BufferedPlainAppend(benchmark::State& state) {
  const std::string path = BenchPath();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb+");
    std::vector<char> header(kHeader, 0), rec(kRecord, ' ');
    std::fwrite(header.data(), 1, header.size(), f);
    char num[32];
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      const int len = std::snprintf(num, sizeof num, "Teil %lld", static_cast<long long>(i));
      std::memset(rec.data() + 1, ' ', 20);
      std::memcpy(rec.data() + 1, num, static_cast<std::size_t>(len));
      std::snprintf(num, sizeof num, "%10.2f%8lld", static_cast<double>(i % 100000) / 100.0,
                    static_cast<long long>(i));
      std::memcpy(rec.data() + 21, num, 18);
      std::snprintf(num, sizeof num, "%04d%02d%02d", static_cast<int>(2000 + i % 30),
                    static_cast<int>(i % 12 + 1), static_cast<int>(i % 28 + 1));
      std::memcpy(rec.data() + 39, num, 8);
      std::fwrite(rec.data(), 1, rec.size(), f);
    }
    std::fputc(0x1A, f);
    const std::uint32_t n = static_cast<std::uint32_t>(state.range(0));
    std::memcpy(header.data() + 4, &n, 4);
    std::fseek(f, 1, SEEK_SET);
    std::fwrite(header.data() + 1, 1, 7, f);
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

// A numeric field's text without the blanks around it.
std::string_view Trimmed(const char* p, std::size_t n) {
  std::size_t first = 0;
  while (first < n && p[first] == ' ') ++first;
  while (n > first && p[n - 1] == ' ') --n;
  return {p + first, n - first};
}

int Digits(const char* p, int n) {
  int v = 0;
  for (int k = 0; k < n; ++k) {
    if (p[k] < '0' || p[k] > '9') return -1;
    v = v * 10 + (p[k] - '0');
  }
  return v;
}

// The four fields of a record parsed as a plain program would, with the engine's number
// parsing (from_chars) and the date checked and turned into MM/DD/YYYY as the engine does.
void ParsePlain(const char* rec, std::string& name, double& sum, char (&date)[11]) {
  std::size_t len = 20;
  while (len > 0 && rec[len] == ' ') --len;
  name.assign(rec + 1, len);
  double price = 0;
  std::string_view t = Trimmed(rec + 21, 10);
  std::from_chars(t.data(), t.data() + t.size(), price);
  std::int64_t qty = 0;
  t = Trimmed(rec + 31, 8);
  std::from_chars(t.data(), t.data() + t.size(), qty);
  sum += price + static_cast<double>(qty);
  const int y = Digits(rec + 39, 4), m = Digits(rec + 43, 2), d = Digits(rec + 45, 2);
  if (y > 0 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
    std::memcpy(date, rec + 43, 2);
    date[2] = '/';
    std::memcpy(date + 3, rec + 45, 2);
    date[5] = '/';
    std::memcpy(date + 6, rec + 39, 4);
  } else {
    date[0] = 0;
  }
  benchmark::DoNotOptimize(name.data());
  benchmark::DoNotOptimize(date);
}

// The bytes of every record read below, plain and through the engine alike (the record
// is blank beforehand).
void FillRecord(char* rec) {
  std::memcpy(rec + 1, "Teil", 4);
  std::memcpy(rec + 21, "     12.50", 10);
  std::memcpy(rec + 31, "     123", 8);
  std::memcpy(rec + 39, "20261213", 8);
}

// A file of n plain records behind the header.
std::string WritePlainRecords(std::int64_t n) {
  const std::string path = BenchPath();
  std::vector<char> all(kHeader + n * kRecord, ' ');
  for (std::int64_t r = 0; r < n; ++r) FillRecord(all.data() + kHeader + r * kRecord);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  (void)!::pwrite(fd, all.data(), all.size(), 0);
  ::close(fd);
  return path;
}

// The floor for reading: large blocks, the three fields parsed as the engine parses them.
void BM_BufferedPlainRead(benchmark::State& state) {
  const std::string path = WritePlainRecords(state.range(0));
  std::vector<char> block(65536 / kRecord * kRecord);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, kHeader, SEEK_SET);
    double sum = 0;
    std::string name;
    char date[11] = {};
    std::size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), f)) >= kRecord)
      for (std::size_t at = 0; at + kRecord <= got; at += kRecord)
        ParsePlain(block.data() + at, name, sum, date);
    std::fclose(f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

// One pread per record, the same fields parsed: what a shared area's scan would cost if it
// read every record afresh through a system call (it copies them out of a window mapped on
// the file instead, just as fresh).
void BM_PlainFreshRead(benchmark::State& state) {
  const std::string path = WritePlainRecords(state.range(0));
  char rec[kRecord];
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    double sum = 0;
    std::string name;
    char date[11] = {};
    for (std::int64_t r = 0; r < state.range(0); ++r) {
      (void)!::pread(fd, rec, sizeof rec, kHeader + r * kRecord);
      ParsePlain(rec, name, sum, date);
    }
    ::close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

std::string WriteTable(std::int64_t n, bool half_deleted);

// Open, every record read into the typed buffer, close: the floor is BM_BufferedPlainRead.
void BM_SequentialRead(benchmark::State& state) {
  tz::SetErrorHandling(false);
  const std::string path = WriteTable(state.range(0), false);
  for (auto _ : state) {
    tz::WorkArea a;
    a.FileName = path;
    tz::DbfEngineState.ProcessFileMode = 0x12;
    if (!tz::OpenDbf(a)) state.SkipWithError("open failed");
    std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields), 0);
    for (std::int32_t r = 1; r <= a.RecordCount; ++r) {
      tz::GetDbfRecord(a, r);
      tz::CopyRecordToBuffer(a, typed.data());
    }
    benchmark::DoNotOptimize(typed.data());
    tz::CloseDbf(a);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

// One pread per record and nothing parsed: the system calls alone.
void BM_PlainRead(benchmark::State& state) {
  const std::string path = WritePlainRecords(state.range(0));
  std::vector<char> rec(kRecord);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (std::int64_t r = 0; r < state.range(0); ++r)
      (void)!::pread(fd, rec.data(), rec.size(), kHeader + r * kRecord);
    ::close(fd);
    benchmark::DoNotOptimize(rec.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

// A table of n records written directly, every second one marked deleted when asked.
std::string WriteTable(std::int64_t n, bool half_deleted) {
  const std::string path = BenchPath();
  tz::WorkArea a;
  std::filesystem::remove(path);
  tz::CreateDBF(a, path, kDefs);
  const int fd = ::open(path.c_str(), O_RDWR);
  std::vector<char> header(a.HeaderLength);
  (void)!::pread(fd, header.data(), header.size(), 0);
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  std::vector<char> body(static_cast<std::size_t>(n) * a.RecordLength, ' ');
  for (std::int64_t r = 0; r < n; ++r) {
    char* rec = body.data() + r * a.RecordLength;
    if (half_deleted && r % 2) rec[0] = '*';
    FillRecord(rec);
  }
  body.push_back(0x1A);
  (void)!::pwrite(fd, header.data(), header.size(), 0);
  (void)!::pwrite(fd, body.data(), body.size(), a.HeaderLength);
  ::close(fd);
  return path;
}

void BM_Pack(benchmark::State& state) {
  tz::SetErrorHandling(false);
  tz::InitWorkAreas();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = WriteTable(state.range(0), true);
    tz::USE(path + " EXCLUSIVE", nullptr, 0);
    state.ResumeTiming();
    if (!tz::Pack()) state.SkipWithError("pack failed");
    state.PauseTiming();
    tz::CloseArea();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Navigate(benchmark::State& state, const char* option) {
  tz::SetErrorHandling(false);
  tz::InitWorkAreas();
  const std::string path = WriteTable(state.range(0), false);
  for (auto _ : state) {
    tz::USE(path + option, nullptr, 0);
    std::int64_t n = 0;
    for (tz::GoTop(); !tz::dEOF(); tz::SKIP(1)) ++n;
    if (n != state.range(0)) state.SkipWithError("lost records");
    tz::CloseArea();
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_NavigateExclusive(benchmark::State& s) { Navigate(s, " EXCLUSIVE"); }
void BM_NavigateShared(benchmark::State& s) { Navigate(s, ""); }

// What a shared append costs in system calls, done plainly: lock, size, tail, record with
// end mark, header, unlock.
void BM_PlainSharedAppend(benchmark::State& state) {
  const std::string path = BenchPath();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    std::vector<char> header(kHeader, 0), rec(kRecord + 1, ' ');
    rec.back() = 0x1A;
    (void)!::pwrite(fd, header.data(), header.size(), 0);
    struct flock fl {};
    fl.l_whence = SEEK_SET;
    fl.l_start = 0x40000001;
    fl.l_len = 1;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      fl.l_type = F_WRLCK;
      ::fcntl(fd, F_OFD_SETLK, &fl);
      struct stat st {};
      ::fstat(fd, &st);
      char tail;
      (void)!::pread(fd, &tail, 1, kHeader + i * kRecord);
      std::memcpy(rec.data() + 1, &i, sizeof i);
      (void)!::pwrite(fd, rec.data(), rec.size(), kHeader + i * kRecord);
      (void)!::pwrite(fd, header.data() + 1, 7, 1);
      fl.l_type = F_UNLCK;
      ::fcntl(fd, F_OFD_SETLK, &fl);
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

BENCHMARK(BM_Pack)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NavigateExclusive)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavigateShared)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSharedAppend)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendExclusive)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendShared)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAppend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedPlainAppend)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedPlainRead)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFreshRead)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
