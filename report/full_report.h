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

// Parts of the report.
inline constexpr std::uint16_t kReportGeometry = 1;
inline constexpr std::uint16_t kReportStrength = 2;
inline constexpr std::uint16_t kReportBoth = 3;

// Flank directions 1..3 as the report names them.
inline constexpr std::array<std::string_view, 3> FlankDirectionNames = {"rechtssteigend",
                                                                        "linkssteigend", "frei"};

// Writes the chosen parts to the output device. With CalcErrorFlag set it shows the
// message list instead, and with clutch toothing (z1 + z2 = 0) and a mode other than 1 it
// shows an error box; neither opens an output. True only when an output was written and
// delivered (no check refused it, nothing was cancelled, no write failed).
bool PrintFullReport(std::uint16_t mode);

// The text shown for the report's refusal of clutch toothing.
inline constexpr std::string_view kNoStrengthForClutchToothing =
    "Keine Festigkeitsberechnung bei Mitnehmeverzahnung !";

// Pieces of the report, each writing whole pages into the open output; false when
// AbortFlag stopped it (the report then writes nothing more).
bool OutGeometryPages();   // four geometry pages, then OutTolerancePages
bool OutTolerancePages();  // allowance and backlash, test dimensions, DIN 3961 deviations
bool OutStrengthPart();    // its own header, four pages and the messages page
// Closes a stopped report's output without delivering it; always false.
bool AbandonReport();
// Opens the configured output for a result report of the given mode. While CalcErrorFlag
// is set it shows the message list instead, and it refuses the load capacity of clutch
// toothing; false when no output is open.
bool OpenResultReport(std::uint16_t mode);

// Test-dimension block "PRÜFMASSE": the section and its rows, then OutPageEnd.
void OutTestDimensions();
// The larger / smaller of abs a and abs b.
Real AbsMaxOfTwo(Real a, Real b);
Real AbsMinOfTwo(Real a, Real b);

// Service-life rows below a safety: nothing while both safeties are 1 or more.
void OutRootLife(PerGear<Real> safety, PerGear<Real> life);
void OutPittingLife(PerGear<Real> safety, PerGear<Real> life_slight,
                    PerGear<Real> life_considerable);

// Header line 1 of a part: name, version, the given blanks and the title.
std::string ReportTitleLine(std::string_view blanks, std::string_view title);
// InitReport with that line, the drawing names and numbers of both gears and the project
// text lines, then the column headings (heading 4 as given).
void InitPartHeader(std::string_view line1, std::string_view heading4);
// "Werkstoff" line with both material names (12 characters each) and a rule.
void OutMaterialLine();
