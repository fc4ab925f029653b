// Expression evaluation speed on a table record, and the heap allocations per evaluation
// (a counting global operator new; the steady state must allocate nothing).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_eval.h"
#include "dbase-index/expr_module.h"
#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string Padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// NR N(5), NAME C(20), PRICE N(10,2), QTY N(5), D D with one record.
std::string MakeTable() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("exprbench_" + std::to_string(::getpid()) + ".dbf"))
                               .string();
  struct F {
    const char* name;
    char type;
    int len, dec;
  } fields[] = {{"NR", 'N', 5, 0}, {"NAME", 'C', 20, 0}, {"PRICE", 'N', 10, 2},
                {"QTY", 'N', 5, 0}, {"D", 'D', 8, 0}};
  const int n = 5, hl = 32 + 32 * n + 1, rl = 1 + 5 + 20 + 10 + 5 + 8;
  std::vector<unsigned char> b(hl, 0);
  b[0] = 0x03;
  b[1] = 126;
  b[2] = 3;
  b[3] = 15;
  b[4] = 1;
  b[8] = hl & 0xFF;
  b[9] = hl >> 8;
  b[10] = rl;
  for (int i = 0; i < n; ++i) {
    std::snprintf(reinterpret_cast<char*>(&b[32 + 32 * i]), 11, "%s", fields[i].name);
    b[32 + 32 * i + 11] = fields[i].type;
    b[32 + 32 * i + 16] = fields[i].len;
    b[32 + 32 * i + 17] = fields[i].dec;
  }
  b[hl - 1] = 0x0D;
  const std::string rec = " " + std::string("   12") + Padded("Meier", 20) + "     19.95" +
                          "    3" + "20240229";
  b.insert(b.end(), rec.begin(), rec.end());
  b.push_back(0x1A);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
  return path;
}

void BM_Evaluate(benchmark::State& state, const char* text) {
  tz::InitEngineErrors();
  tz::SetHaltHandler([](const std::string&) {});
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitExprModule();
  tz::SetErrorHandling(false);
  const std::string path = MakeTable();
  tz::Select(1);
  tz::USE(path + " EXCLUSIVE", nullptr, 0);
  tz::ExprHandle h = tz::AssignExpr(text);
  if (h == nullptr) {
    state.SkipWithError("does not compile");
    return;
  }
  benchmark::DoNotOptimize(tz::Evaluate(h));  // the first evaluation may set up
  const long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(tz::Evaluate(h));
  const long allocations = g_allocations.load() - before;
  state.counters["allocs_per_eval"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  tz::FreeExpr(h);
  tz::CloseAllAreas();
  std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(BM_Evaluate, upper_name_dtos, "UPPER(NAME)+DTOS(D)");
BENCHMARK_CAPTURE(BM_Evaluate, str_nr_name, "STR(NR,5)+NAME");
BENCHMARK_CAPTURE(BM_Evaluate, qty_times_price, "QTY*PRICE");

}  // namespace
