// Test dimensions (span width, dimensions over balls and pins) and the DIN 3961/3962 gear
// deviations. Span width, teeth spanned and ball diameter are also the measurement form's
// proposals.
#pragma once

#include <cstdint>

#include "calc/gear_data.h"

// Span widths, ball and pin dimensions for x and the four generating profile shifts, and
// the deviations of both gears; nothing while CalcErrorFlag is set.
void CalcTestDimensions();
// Span width of gear i for the generating profile shift xe; proposes GearInput.k[i] first
// when it is 0.
Real CalcSpanWidth(int i, Real xe);
// Proposed number of teeth spanned (angles in radians); 0 with "Fatal: Zahnweite !" while
// an earlier fatal error is pending (the error stays pending).
std::int32_t CalcTeethSpanned(Real z, Real beta, Real alpha, Real x, Real mn, Real d, Real x2,
                              Real alphaT);
// Proposed ball diameter, rounded to one decimal (angles in radians); 0 with
// "Fatal: Kugelmaß !" while a fatal error is pending.
Real DmMess(Real z, Real beta, Real alpha, Real xe, Real mn);
// Dimension over balls of gear i for xe (between balls of an internal gear: negative).
Real DimensionOverBalls(int i, Real xe);
// Pin dimension belonging to a ball dimension of gear i.
Real PinsFromBalls(int i, Real mdk);
