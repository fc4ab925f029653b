// Table throughput: appends and sequential reads through the file layer and the work
// areas, beside plain programs on the same bytes: the floor (buffered stdio, one header
// write, reads in large blocks with the fields parsed), the unbuffered pattern a shared
// table must keep (record with end mark, then header, per append) and a system call per
// record read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

const tz::FieldDef kDefs[] = {{"NAME", 'C', 20, 0}, {"PRICE", 'N', 10, 2}, {"QTY", 'N', 8, 0}};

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
    std::vector<char> header(129, 0), rec(40, ' ');
    rec.back() = 0x1A;
    (void)!::pwrite(fd, header.data(), header.size(), 0);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      std::memcpy(rec.data() + 1, &i, sizeof i);
      (void)!::pwrite(fd, rec.data(), rec.size(), 129 + i * 39);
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
    std::vector<char> header(129, 0), rec(39, ' ');
    std::fwrite(header.data(), 1, header.size(), f);
    char num[32];
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      const int len = std::snprintf(num, sizeof num, "Teil %lld", static_cast<long long>(i));
      std::memset(rec.data() + 1, ' ', 20);
      std::memcpy(rec.data() + 1, num, static_cast<std::size_t>(len));
      std::snprintf(num, sizeof num, "%10.2f%8lld", static_cast<double>(i % 100000) / 100.0,
                    static_cast<long long>(i));
      std::memcpy(rec.data() + 21, num, 18);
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

// The three fields of a 39-byte record parsed as a plain program would.
void ParsePlain(const char* rec, std::string& name, double& sum) {
  std::size_t len = 20;
  while (len > 0 && rec[len] == ' ') --len;
  name.assign(rec + 1, len);
  char num[11];
  std::memcpy(num, rec + 21, 10);
  num[10] = 0;
  sum += std::strtod(num, nullptr);
  std::memcpy(num, rec + 31, 8);
  num[8] = 0;
  sum += static_cast<double>(std::strtoll(num, nullptr, 10));
  benchmark::DoNotOptimize(name.data());
}

// The bytes of every record read below, plain and through the engine alike (the record
// is blank beforehand).
void FillRecord(char* rec) {
  std::memcpy(rec + 1, "Teil", 4);
  std::memcpy(rec + 21, "     12.50", 10);
  std::memcpy(rec + 31, "     123", 8);
}

// A file of n plain 39-byte records behind a 129-byte header.
std::string WritePlainRecords(std::int64_t n) {
  const std::string path = BenchPath();
  std::vector<char> all(129 + n * 39, ' ');
  for (std::int64_t r = 0; r < n; ++r) FillRecord(all.data() + 129 + r * 39);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  (void)!::pwrite(fd, all.data(), all.size(), 0);
  ::close(fd);
  return path;
}

// The floor for reading: large blocks, the three fields parsed as the engine parses them.
void BM_BufferedPlainRead(benchmark::State& state) {
  const std::string path = WritePlainRecords(state.range(0));
  std::vector<char> block(65536 / 39 * 39);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 129, SEEK_SET);
    double sum = 0;
    std::string name;
    std::size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), f)) >= 39)
      for (std::size_t at = 0; at + 39 <= got; at += 39) ParsePlain(block.data() + at, name, sum);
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
  const int fd = ::open(path.c_str(), O_RDONLY);
  char rec[39];
  for (auto _ : state) {
    double sum = 0;
    std::string name;
    for (std::int64_t r = 0; r < state.range(0); ++r) {
      (void)!::pread(fd, rec, sizeof rec, 129 + r * 39);
      ParsePlain(rec, name, sum);
    }
    benchmark::DoNotOptimize(sum);
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

void BM_SequentialRead(benchmark::State& state) {
  tz::SetErrorHandling(false);
  const std::string path = BenchPath();
  tz::WorkArea a;
  OpenNew(a, path, 0x12);
  std::vector<std::uint8_t> typed(tz::TypedRecordSizeOf(a.Fields), 0);
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    FillTyped(a, typed, i);
    tz::CopyBufferToRecord(a, typed.data());
    tz::AppendDbfRecord(a);
  }
  for (auto _ : state) {
    for (std::int32_t r = 1; r <= a.RecordCount; ++r) {
      tz::GetDbfRecord(a, r);
      tz::CopyRecordToBuffer(a, typed.data());
    }
    benchmark::DoNotOptimize(typed.data());
  }
  tz::CloseDbf(a);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove(path);
}

void BM_PlainRead(benchmark::State& state) {
  const std::string path = BenchPath();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  std::vector<char> all(129 + state.range(0) * 39, ' ');
  (void)!::pwrite(fd, all.data(), all.size(), 0);
  std::vector<char> rec(39);
  for (auto _ : state) {
    for (std::int64_t r = 0; r < state.range(0); ++r)
      (void)!::pread(fd, rec.data(), rec.size(), 129 + r * 39);
    benchmark::DoNotOptimize(rec.data());
  }
  ::close(fd);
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
  tz::USE(path + option, nullptr, 0);
  for (auto _ : state) {
    std::int64_t n = 0;
    for (tz::GoTop(); !tz::dEOF(); tz::SKIP(1)) ++n;
    if (n != state.range(0)) state.SkipWithError("lost records");
  }
  tz::CloseArea();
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
    std::vector<char> header(129, 0), rec(40, ' ');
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
      (void)!::pread(fd, &tail, 1, 129 + i * 39);
      std::memcpy(rec.data() + 1, &i, sizeof i);
      (void)!::pwrite(fd, rec.data(), rec.size(), 129 + i * 39);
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
