// What the result reports (full, excerpt, workshop printout) share before their first page:
// the report modes, the header of a part and the opening of the output, and the way a
// stopped report ends. The pages of each report are written above this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which sections the report holds.
inline constexpr std::uint16_t kReportGeometry = 1;
inline constexpr std::uint16_t kReportStrength = 2;
inline constexpr std::uint16_t kReportBoth = 3;

// The text shown for the report's refusal of clutch toothing.
inline constexpr std::string_view kNoStrengthForClutchToothing =
    "Keine Festigkeitsberechnung bei Mitnehmeverzahnung !";

// Header line 1 of a part: name, version, the given blanks and the title.
std::string ReportTitleLine(std::string_view blanks, std::string_view title);
// InitReport with that line, the drawing names and numbers of both gears and the project
// text lines, then the column headings (heading 4 as given).
void InitPartHeader(std::string_view line1, std::string_view heading4);

// Opens the configured output for a result report of the given mode. While CalcErrorFlag
// is set it shows the message list instead, and it refuses the load capacity of clutch
// toothing; false when no output is open.
bool OpenResultReport(std::uint16_t mode);
// Closes a stopped report's output without delivering it; always false.
bool AbandonReport();
