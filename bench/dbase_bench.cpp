// Table throughput: appends and sequential reads through the file layer, beside plain
// system calls with the same write pattern (record with end mark, then header, per append).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  return tz::OpenDbf(a);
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

// The same bytes with the same system calls, without the engine.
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
    std::memcpy(rec + 1, "Teil", 4);
    rec[a.RecordLength - 1] = '0' + r % 10;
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

}  // namespace
