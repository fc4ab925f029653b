// The calculation chain on GearPairData: CalculateAll brings every result up to date after
// an input. It shows nothing: it appends to the CalcMessageList and sets the RunFlags;
// callers show the list.
//
// The steps are entry points of their own for the input forms, which run parts of the chain
// after a field changes; a form that calls steps singly calls them in the chain's order.
// Unit0, Unit1 and Unit2 change nothing when CalcErrorFlag is already set; they add a fatal
// line naming the input form whose values they would have checked or computed
// ("Abmessungen", "Qualität"), so the user knows where the results are missing;
// CalcWorkingPressureAngle and CalcTestDimensions then return silently.
#pragma once

#include <cmath>

// The largest length (mm) the reports can print. A longer one, or one that is no number,
// makes the pair impossible: the checks of the chain stop it with a fatal message.
inline constexpr long double kMaxPrintableLength = 1e5L;
inline bool PrintableLength(long double x) { return std::fabs(x) <= kMaxPrintableLength; }

// Clears AbortFlag and the message list; an input outside its range (calc/input_ranges.h)
// is then fatal at once, and nothing is computed. Otherwise runs the geometry and then,
// unless CalcErrorFlag is set, the load capacity.
void CalculateAll();
// Unit0, CalcWorkingPressureAngle, Unit1, (AbortFlag: stop) ApplyTipInputMode, Unit2,
// CalcTestDimensions, (CalcErrorFlag: stop) CheckGearPair, CalcCadMeanValues.
void CalculateGeometry();

// Input checks and base quantities (module, reference diameters, transverse pressure angle,
// undercut limits).
void Unit0();
// Profile-shift sum that an entered centre distance needs; a = 0 clears alphaWt and xSum.
// False when no sum could be derived (CalcErrorFlag already set, or the centre distance
// leaves no working pressure angle): xSum is then stale or meaningless and must not be
// used to set a profile shift.
bool CalcWorkingPressureAngle();
// The two tip values of each gear that TipInputMode does not give. Then, unless
// CalcErrorFlag is set, a tip diameter beyond printing or a root circle at or above the tip
// circle is fatal ("Fatal  : da1 > 100000!", "Fatal  : df >= da (1)").
void ApplyTipInputMode();
// Step-by-step design: a from the numbers of teeth when 0, tip values where the tip
// clearance is practically zero.
void ProposeTipValues();
// Allowances, tool presets, working pressure angle from the profile shifts, generating
// profile shifts, backlash, pitches and main diameters; ends with a := (dw1 + dw2)/2.
void Unit1();
