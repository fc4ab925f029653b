// Time of one full calculation of the example gear pair (what every input triggers).
#include <benchmark/benchmark.h>

#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"

static void BM_CalculateAllExamplePair(benchmark::State& state) {
  InitSharedState();
  InitGearPairModule();
  CalculateAll();
  for (auto _ : state) {
    CalculateAll();
    benchmark::DoNotOptimize(GearPairData.GearPairResults.epsAlpha);
  }
}
BENCHMARK(BM_CalculateAllExamplePair);
