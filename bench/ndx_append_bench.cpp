// Appends per second into a table N(10), C(20) with 0, 1 (the number) or 2 (number and
// text) open indexes, opened exclusively or shared (file lock held, semaphore protocol per
// append). Random keys, so that insertions land all over the trees. Report only.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_module.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace {

// A directory of this process alone, since FreshTable and BM_Append delete it whole.
std::string Dir() {
  return (std::filesystem::temp_directory_path() / ("tzndxappend_" + std::to_string(::getpid())))
      .string();
}

void Start() {
  static bool done = false;
  if (done) return;
  done = true;
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitExprModule();
  tz::IndexInit();
  // Failures are then read from LastErrorCode, which BM_Append checks after the set-up and after
  // every append.
  tz::SetErrorHandling(false);
}

// An empty table with its indexes, opened as asked.
void FreshTable(int indexes, bool shared) {
  tz::CloseAllAreas();
  std::filesystem::remove_all(Dir());
  std::filesystem::create_directories(Dir());
  // 32 bytes of header, two descriptors of 32 and the closing 0x0D make 97. The record count stays
  // zero.
  std::string b(97, '\0');
  b[0] = 0x03;
  b[8] = 97;
  // Record length: flag 1 + number 10 + text 20. Lengths below 256 need just the low byte of their
  // two.
  b[10] = 31;
  std::memcpy(&b[32], "N", 1);
  // Within a descriptor the type is at byte 11 and the width at byte 16, hence 43 and 48 here, 75
  // and 80 for the second field.
  b[43] = 'N';
  b[48] = 10;
  std::memcpy(&b[64], "T", 1);
  b[75] = 'C';
  b[80] = 20;
  b[96] = 0x0D;
  b += '\x1A';
  std::ofstream(Dir() + "/t.dbf", std::ios::binary).write(b.data(), static_cast<long>(b.size()));
  // The indexes are built in an exclusive area whatever was asked; the table is then closed and
  // reopened in the mode to be measured.
  tz::USE(Dir() + "/t.dbf EXCLUSIVE", nullptr, 0);
  if (indexes >= 1) tz::MakeIndex(Dir() + "/tn", "N", false, nullptr, false, false, 0);
  if (indexes >= 2) tz::MakeIndex(Dir() + "/tt", "T", false, nullptr, false, false, 0);
  tz::CloseAllAreas();
  tz::USE(Dir() + "/t.dbf" + (shared ? "" : " EXCLUSIVE"), nullptr, 0);
  if (indexes == 1) tz::Set_Index_To(Dir() + "/tn");
  if (indexes == 2) tz::Set_Index_To(Dir() + "/tn " + Dir() + "/tt");
  // Locked once, outside the timing, and held for the whole run.
  if (shared) tz::FLock();
}

void BM_Append(benchmark::State& state) {
  Start();
  const int indexes = static_cast<int>(state.range(0));
  const bool shared = state.range(1) != 0;
  FreshTable(indexes, shared);
  if (tz::Current() == nullptr || tz::DbfEngineConfig.LastErrorCode != 0) {
    state.SkipWithError(tz::DbfEngineConfig.LastErrorMessage.c_str());
    return;
  }
  // The fixed seed gives each combination of arguments the same keys in the same order.
  std::mt19937 rng(5);
  for (auto _ : state) {
    const std::int64_t v = static_cast<std::int64_t>(rng() % 1000000);
    // The number's slot holds a 64-bit integer, not the ten digits of the file.
    std::memcpy(tz::FieldAddress(1), &v, 8);
    const std::string text = "k" + std::to_string(v);
    std::uint8_t* slot = tz::FieldAddress(2);
    // The text's slot starts with a length byte. The longest text, k999999, has 7 characters and
    // fits the 20.
    slot[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
    tz::Append();
    if (tz::DbfEngineConfig.LastErrorCode != 0) {
      state.SkipWithError(tz::DbfEngineConfig.LastErrorMessage.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  tz::CloseAllAreas();
  std::filesystem::remove_all(Dir());
}
// A fixed count lets every combination grow its table from empty to the same 20,000 records; with
// a count chosen by the library, tree sizes would differ and the times would not compare.
BENCHMARK(BM_Append)
    ->ArgNames({"indexes", "shared"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
