// The full results report: the geometry part ("Zahnradgeometrie", pages of basic data,
// angles and contact ratios, tool and profile shifts, pitches and thicknesses, then
// allowance and backlash, test dimensions and DIN 3961 deviations) and the load-capacity
// part ("Zahnradfestigkeit"). Every row is read from GearPairData as the last calculation
// left it and written through the report engine, so one call gives the text, tab-separated
// or HTML form of the configured device.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "calc/gear_data.h"
#include "report/result_report.h"

// Flank directions 1..3 as the report names them.
inline constexpr const std::array<std::string_view, 3>& FlankDirectionNames = HelixDirectionNames;

// Writes the chosen parts to the output device. With CalcErrorFlag set it shows the
// message list instead, and with clutch toothing (z1 + z2 = 0) and a mode other than 1 it
// shows an error box; neither opens an output. True only when an output was written and
// delivered (no check refused it, nothing was cancelled, no write failed).
bool PrintFullReport(std::uint16_t mode);

// Pieces of the report, each writing whole pages into the open output; false when
// AbortFlag stopped it (the report then writes nothing more).
bool OutGeometryPages();   // four geometry pages, then OutTolerancePages
bool OutTolerancePages();  // allowance and backlash, test dimensions, DIN 3961 deviations
bool OutStrengthPart();    // its own header, four pages and the messages page

// Test-dimension block "PRÜFMASSE": the section and its rows, then OutPageEnd.
void OutTestDimensions();
// The larger / smaller of abs a and abs b.
Real AbsMaxOfTwo(Real a, Real b);
Real AbsMinOfTwo(Real a, Real b);
// A row of finished or pre-machined extremes: gear 1 as stored, gear 2 (internal gears
// store negative dimensions) by magnitude.
void ExtremeRow(std::string_view text, std::string_view symbol, const PerGear<Real>& max_field,
                const PerGear<Real>& min_field, bool largest);

// Service-life rows below a safety: nothing while both safeties are 1 or more.
void OutRootLife(PerGear<Real> safety, PerGear<Real> life);
void OutPittingLife(PerGear<Real> safety, PerGear<Real> life_slight,
                    PerGear<Real> life_considerable);

// "Werkstoff" line with both material names (12 characters each) and a rule.
void OutMaterialLine();
