#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/drawing_values.h"
#include "calc/geometry_chain.h"
#include "calc/input_ranges.h"
#include "calc/strength.h"
#include "calc/test_dimensions.h"
#include "calc/tooth_geometry.h"

void CalculateAll() {
  RunFlags.AbortFlag = 0;
  ClearCalcMessages();
  // A value no pair can have is named first and alone: nothing is computed from it, so no
  // message of the chain (an arccosine, a tip diameter, a safety) can blame another value
  // before it, and the results stay those of the last pair that existed.
  const std::optional<TRangeViolation> outside = FirstInputOutOfRange(GearPairData);
  if (outside) AddRangeFatal(*outside);
  // Every output of the project then tells that part of its values were not in its file.
  if (GearPairData.CompletedFromLine > 0)
    AddCalcMessage(std::string("Ältere Datei: ab Zeile "_cp437) +
                   IntStr(GearPairData.CompletedFromLine) + std::string(" ergänzt"_cp437));
  if (outside) return;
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
