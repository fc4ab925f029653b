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
  // Every output of the project then tells that part of its values were not in its file.
  if (GearPairData.CompletedFromLine > 0)
    AddCalcMessage(std::string("Ältere Datei: ab Zeile "_cp437) +
                   IntStr(GearPairData.CompletedFromLine) + std::string(" ergänzt"_cp437));
  // The inputs as given, before the chain adjusts some of them. The chain's own checks
  // name the values it cannot use; a value it could use but no pair can have is fatal after.
  const std::optional<TRangeViolation> outside = FirstInputOutOfRange(GearPairData);
  CalculateGeometry();
  if (!RunFlags.CalcErrorFlag) CalculateStrength();
  if (outside && !RunFlags.CalcErrorFlag) AddRangeFatal(*outside);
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
