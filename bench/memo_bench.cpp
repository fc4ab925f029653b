// Memo reads and the memo pack, the paths a user waits on when a table with memo fields is
// browsed or packed: every memo of a table read as lines and through the BLOB view, and the
// pack that copies them into a new memo file, for the dBASE III and dBASE IV forms; beside
// them the floor, the same memo bytes read with one pread each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase-index/memo_file.h"
#include "dbase/dbf_file.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace {

// Each timed pass handles all of these memos, so one pass covers 200 * 8000 = 1,600,000 bytes of
// text.
constexpr int kMemos = 200;
constexpr std::size_t kMemoBytes = 8000;

// Path without extension; the process id and the version in decimal (0x83 gives 131) keep parallel
// runs and the two forms apart.
std::string Stem(std::uint8_t version) {
  return (std::filesystem::temp_directory_path() /
          ("tzbench_memo_" + std::to_string(::getpid()) + "_" + std::to_string(version)))
      .string();
}

// Stores the low n bytes of v, lowest first; b must already reach at + n, and n is at most 4.
// Put(b, 10, 11, 2) writes 0B 00.
void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A table of one memo field whose records name `blocks`.
void WriteTable(const std::string& path, std::uint8_t version, const std::vector<std::int32_t>& blocks) {
  // 32 bytes of header, one 32-byte field descriptor and the 0x0D that ends the descriptors: 65 in
  // all. The header length is taken from b.size() below, so the records may be appended only after
  // that.
  std::vector<std::uint8_t> b(32 + 32 + 1, 0);
  b[0] = version;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  Put(b, 4, static_cast<std::uint32_t>(blocks.size()), 4);
  Put(b, 8, static_cast<std::uint32_t>(b.size()), 2);
  // Record length: the deletion flag and the ten digits of the memo field.
  Put(b, 10, 11, 2);
  b[32] = 'M';
  b[32 + 11] = 'M';
  b[32 + 16] = 10;
  b[64] = 0x0D;
  for (std::int32_t block : blocks) {
    char field[12];
    // The leading blank is the flag of a record not deleted, then the block right-aligned in ten
    // places; the twelfth byte, the terminator, is not copied.
    std::snprintf(field, sizeof field, " %10d", block);
    b.insert(b.end(), field, field + 11);
  }
  b.push_back(0x1A);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// The table of kMemos memos of kMemoBytes each, opened in area 1; their blocks.
std::vector<std::int32_t> OpenMemoTable(std::uint8_t version) {
  // The library may call a benchmark function several times to settle its iteration count, so the
  // engine is set up on the first call alone.
  static bool started = false;
  if (!started) {
    tz::EngineInit();
    tz::InitWorkAreas();
    tz::InitMemoModule();
    started = true;
  }
  tz::CloseAllAreas();
  const std::string stem = Stem(version);
  // The records need block numbers that exist only once the memos are added, so an empty table is
  // opened first to add them through, and the table is written again with its records afterwards.
  WriteTable(stem + ".dbf", version, {});
  tz::NewMemoFile(stem, tz::MemoKindOf(version), 512, "bench");
  tz::Select(1);
  tz::USE(stem + ".dbf EXCLUSIVE", nullptr, 0);
  std::vector<std::int32_t> blocks;
  std::string text(kMemoBytes, ' ');
  for (int i = 0; i < kMemos; ++i) {
    // Lines of 60 letters, each ended by a carriage return: 131 of them in 8000 bytes. The shift
    // by i makes neighbouring memos differ.
    for (std::size_t c = 0; c < text.size(); ++c)
      text[c] = c % 61 == 60 ? '\r' : static_cast<char>('a' + (c + i) % 26);
    blocks.push_back(tz::AddMemo(text));
  }
  // Closed before its file is replaced; the memo file beside it stays as filled, so the blocks
  // remain valid.
  tz::CloseArea();
  WriteTable(stem + ".dbf", version, blocks);
  tz::USE(stem + ".dbf EXCLUSIVE", nullptr, 0);
  return blocks;
}

// The areas are closed before their files go.
void RemoveTable(std::uint8_t version) {
  tz::CloseAllAreas();
  const std::string stem = Stem(version);
  std::filesystem::remove(stem + ".dbf");
  std::filesystem::remove(stem + ".dbt");
}

// GetMemo loads one memo and MemoLines gives its lines, so the two calls belong together for each
// block.
void BM_MemoLines(benchmark::State& state) {
  const auto version = static_cast<std::uint8_t>(state.range(0));
  const std::vector<std::int32_t> blocks = OpenMemoTable(version);
  for (auto _ : state) {
    std::size_t lines = 0;
    for (std::int32_t b : blocks) {
      if (!tz::GetMemo(b)) state.SkipWithError("GetMemo");
      lines += tz::MemoLines().size();
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * kMemos * static_cast<std::int64_t>(kMemoBytes));
  RemoveTable(version);
}
BENCHMARK(BM_MemoLines)->Arg(0x83)->Arg(0x8B)->Unit(benchmark::kMillisecond);

void BM_MemoBlob(benchmark::State& state) {
  const auto version = static_cast<std::uint8_t>(state.range(0));
  const std::vector<std::int32_t> blocks = OpenMemoTable(version);
  // Larger than a memo's text, so a single read call per memo has room for all of it.
  std::vector<char> buf(kMemoBytes + 512);
  for (auto _ : state) {
    std::int64_t bytes = 0;
    for (std::int32_t b : blocks) {
      if (tz::CreateBlobDescriptor(true, b, tz::kBlobRead) == 0) state.SkipWithError("BLOB");
      bytes += tz::ReadBlobStream(buf.data(), static_cast<std::int64_t>(buf.size()));
      // One descriptor is opened and released per memo, so that cost is part of the time.
      tz::DestroyBlobDescriptor();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * kMemos * static_cast<std::int64_t>(kMemoBytes));
  RemoveTable(version);
}
BENCHMARK(BM_MemoBlob)->Arg(0x83)->Arg(0x8B)->Unit(benchmark::kMillisecond);

void BM_MemoPack(benchmark::State& state) {
  const auto version = static_cast<std::uint8_t>(state.range(0));
  // The blocks are not kept, as the pack works on the open table. From the second iteration on it
  // packs the result of the one before; every memo is named by a record, so the amount to copy
  // stays the same.
  OpenMemoTable(version);
  for (auto _ : state) {
    if (!tz::PackMemofile()) state.SkipWithError("PackMemofile");
  }
  state.SetBytesProcessed(state.iterations() * kMemos * static_cast<std::int64_t>(kMemoBytes));
  RemoveTable(version);
}
BENCHMARK(BM_MemoPack)->Arg(0x83)->Arg(0x8B)->Unit(benchmark::kMillisecond);

// The floor: each memo's bytes with one pread.
void BM_MemoPreadFloor(benchmark::State& state) {
  const auto version = static_cast<std::uint8_t>(state.range(0));
  const std::vector<std::int32_t> blocks = OpenMemoTable(version);
  tz::CloseAllAreas();
  const int fd = ::open((Stem(version) + ".dbt").c_str(), O_RDONLY);
  // Eight bytes more than the text, room for the header that precedes it in a dBASE IV memo.
  std::vector<char> buf(kMemoBytes + 8);
  for (auto _ : state) {
    std::int64_t bytes = 0;
    // A block number times the 512 bytes given to NewMemoFile is the offset: block 17 starts at
    // 8704. The cast comes first so that the product is not formed in 32 bits.
    for (std::int32_t b : blocks)
      bytes += ::pread(fd, buf.data(), buf.size(), static_cast<off_t>(b) * 512);
    benchmark::DoNotOptimize(bytes);
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * kMemos * static_cast<std::int64_t>(kMemoBytes));
  RemoveTable(version);
}
BENCHMARK(BM_MemoPreadFloor)->Arg(0x83)->Arg(0x8B)->Unit(benchmark::kMillisecond);

}  // namespace
