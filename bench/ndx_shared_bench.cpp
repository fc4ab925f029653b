// 300 single key updates of a shared indexed table (record lock, Replace, unlock), alone and
// while another program walks the same index in order step by step without pause. Goal: with
// the walker within a small multiple of the time alone (a waiting writer is served before
// readers that arrive after it).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dbase-index/expr_module.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_module.h"
#include "dbase-index/ndx_walk.h"
#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/navigation.h"
#include "dbase/record_lock.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "bench/numeric_table.h"

namespace {

constexpr int kRecords = 200;
constexpr int kUpdates = 300;

std::string Dir() {
  return (std::filesystem::temp_directory_path() / ("tzndxshared_" + std::to_string(::getpid())))
      .string();
}

// Table N(10) of kRecords values with the index n.ndx, written once.
void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  std::filesystem::create_directories(Dir());
  WriteNumericTable(Dir() + "/t.dbf", kRecords, [](long i) { return i; });
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitExprModule();
  tz::IndexInit();
  tz::SetErrorHandling(false);
  tz::USE(Dir() + "/t.dbf EXCLUSIVE", nullptr, 0);
  tz::MakeIndex(Dir() + "/n", "N", false, nullptr, false, false, 0);
  tz::CloseAllAreas();
}

void OpenShared() {
  tz::USE(Dir() + "/t.dbf", nullptr, 0);
  tz::SetIndexTo(Dir() + "/n", 1, nullptr);
}

// A program that walks the index until it is killed.
pid_t StartWalker() {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  OpenShared();
  tz::GoTop();
  for (;;) {
    tz::SKIP(1);
    if (tz::dEOF()) tz::GoTop();
  }
}

void BM_SharedUpdates(benchmark::State& state, bool walker) {
  Prepare();
  const pid_t child = walker ? StartWalker() : -1;
  if (walker) ::usleep(100000);  // under way
  OpenShared();
  std::int64_t value = 1000;
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      tz::GO(i % kRecords + 1);
      while (!tz::RLock()) {
      }
      std::int64_t v = ++value;
      std::memcpy(tz::FieldAddress(1), &v, 8);
      tz::Replace();
      tz::Unlock();
      if (tz::DbfEngineConfig.LastErrorCode != 0) {
        state.SkipWithError(tz::DbfEngineConfig.LastErrorMessage.c_str());
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
  tz::CloseAllAreas();
  if (child > 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
}
BENCHMARK_CAPTURE(BM_SharedUpdates, alone, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SharedUpdates, beside_a_walker, true)->Unit(benchmark::kMillisecond);

struct Cleanup {
  ~Cleanup() {
    if (::getpid() == owner) std::filesystem::remove_all(Dir());
  }
  pid_t owner = ::getpid();
} cleanup;

}  // namespace
