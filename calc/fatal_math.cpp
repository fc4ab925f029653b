#include "calc/fatal_math.h"

#include <cmath>

#include "base/mathx.h"
#include "base/shared_state.h"

Real FatalArcCos(std::string_view ctx, Real x) {
  if (!(std::fabs(x) <= 1)) RunFlags.CalcErrorFlag = 1;
  return ArcCosCtx(ctx, x);
}

void FatalMessage(std::string_view text) {
  AddCalcMessage(text);
  RunFlags.CalcErrorFlag = 1;
}
