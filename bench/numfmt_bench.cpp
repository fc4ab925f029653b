// Formatting throughput: reports and CAD files pass every number through RealToStr.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/numfmt.h"

namespace {

std::vector<long double> Values() {
  std::vector<long double> v;
  long double x = 0.000123L;
  for (int i = 0; i < 256; ++i) {
    v.push_back(i % 2 ? x : -x);
    x *= 1.13L;
  }
  return v;
}

void BM_RealToStr(benchmark::State& state) {
  InitNumberFormatSettings();
  const auto values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RealToStr(10, 4, values[i++ & 255]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealToStr);

void BM_FmtReal(benchmark::State& state) {
  InitNumberFormatSettings();
  const auto values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FmtReal(values[i++ & 255]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FmtReal);

void BM_StrToRealOrZero(benchmark::State& state) {
  InitNumberFormatSettings();
  std::vector<std::string> texts;
  for (long double v : Values()) texts.push_back(RealToStr(0, 6, v));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StrToRealOrZero(texts[i++ & 255]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToRealOrZero);

}  // namespace
