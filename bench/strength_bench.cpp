// One full calculation of the example pair, and the torque sweep of the life diagram
// (100 load-capacity runs on one geometry).
#include <benchmark/benchmark.h>

#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/strength.h"

namespace {

void BM_CalculateAll(benchmark::State& state) {
  InitSharedState();
  InitGearPairModule();
  CalculateAll();  // the first run may replace the entered centre distance
  for (auto _ : state) {
    CalculateAll();
    benchmark::DoNotOptimize(GearResults.SH[1]);
  }
  state.counters["fatal"] = RunFlags.CalcErrorFlag;
  state.counters["SH1"] = static_cast<double>(GearResults.SH[1]);
}
BENCHMARK(BM_CalculateAll);

void BM_StrengthSweep100(benchmark::State& state) {
  InitSharedState();
  InitGearPairModule();
  CalculateAll();
  const long double P0 = GearPairInput.P;
  for (auto _ : state) {
    for (int k = 1; k <= 100; ++k) {
      GearPairInput.P = P0 * k / 50;
      ClearCalcMessages();
      CalculateStrength();
      benchmark::DoNotOptimize(GearResults.tH1[1]);
    }
    GearPairInput.P = P0;
  }
  state.counters["fatal"] = RunFlags.CalcErrorFlag;
  state.counters["runs"] =
      benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StrengthSweep100);

}  // namespace
