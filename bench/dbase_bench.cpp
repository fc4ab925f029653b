// Table throughput: appends and sequential reads through the file layer, beside plain
// system calls with the same write pattern (record with end mark, then header, per append).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dbase/dbf_file.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/typed_record.h"

namespace {

std::string BenchPath() {
  return (std::filesystem::temp_directory_path() / ("tzbench_" + std::to_string(::getpid()) + ".dbf"))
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

BENCHMARK(BM_AppendExclusive)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendShared)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAppend)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
