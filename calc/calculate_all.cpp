#include "base/shared_state.h"
#include "calc/geometry_chain.h"

void CalculateAll() {
  RunFlags.AbortFlag = 0;
  ClearCalcMessages();
  CalculateGeometry();
  // The load capacity (CalculateStrength) joins here, run only when the geometry found no
  // fatal error:
  //   if (!RunFlags.CalcErrorFlag) CalculateStrength();
}

void CalculateGeometry() {
  Unit0();
  CalcWorkingPressureAngle();
  Unit1();
  if (RunFlags.AbortFlag) return;
  ApplyTipInputMode();
  // Tooth geometry, test dimensions, pair checks and drawing values follow here.
}
