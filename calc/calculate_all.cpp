#include "base/shared_state.h"
#include "calc/drawing_values.h"
#include "calc/geometry_chain.h"
#include "calc/strength.h"
#include "calc/test_dimensions.h"
#include "calc/tooth_geometry.h"

void CalculateAll() {
  RunFlags.AbortFlag = 0;
  ClearCalcMessages();
  CalculateGeometry();
  if (!RunFlags.CalcErrorFlag) CalculateStrength();
}

void CalculateGeometry() {
  Unit0();
  CalcWorkingPressureAngle();
  Unit1();
  if (RunFlags.AbortFlag) return;
  ApplyTipInputMode();
  Unit2();
  CalcTestDimensions();
  if (RunFlags.CalcErrorFlag) return;
  CheckGearPair();
  CalcCadMeanValues();
}
