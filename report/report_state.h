// State of the report output engine: the device of the current (or last) report, its
// output file, page and line counters, header lines, column headings and positions.
// One report is written at a time; the state lives for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/short_string.h"

// Report output device codes.
using OutputDevice = std::uint16_t;
inline constexpr OutputDevice kDeviceConfigured = 0;     // ConfigSettings.TextDevice, maybe asked
inline constexpr OutputDevice kDeviceScreen = 1;         // "Bildschirm"
inline constexpr OutputDevice kDeviceTextPrinter = 2;    // "Textdrucker"
inline constexpr OutputDevice kDeviceTextFile = 3;       // "Datei"
inline constexpr OutputDevice kDeviceSystemPrinter = 4;  // "Windows-Drucker"
inline constexpr OutputDevice kDeviceTextProgram = 5;    // "externes Textprogramm"
inline constexpr OutputDevice kDeviceTabFile = 6;        // "TXT File (Excel, QPRO ...)"
inline constexpr OutputDevice kDeviceHtmlFile = 7;       // "HTML File (Netscape, ...)"
inline constexpr OutputDevice kDeviceDosFile = 8;        // "OUTDOS.TXT"
inline constexpr OutputDevice kDeviceBatchTabFile = 9;   // tab-separated file of a batch run
inline constexpr OutputDevice kDeviceListOnly = 90;      // only fills the device list

struct TReportOutputState {
  std::array<ShortString<65>, 6> HeaderLines;  // 1..5
  ShortString<30> Heading0;
  std::array<ShortString<10>, 5> Headings;  // 1..4
  std::int32_t TotalPages = 0;
  std::uint8_t PausePerPage = 0;
  OutputDevice Device = kDeviceScreen;
  std::int32_t Page = 0;
  std::int32_t LineNo = 0;
  std::int32_t HeaderKind = 0;
  // Full path of the output file: a path is never cut, so the file is written where the
  // user asked for it.
  std::string FileName = "$out.tmp";
  // The file the user receives when it is not FileName (the batch report is written to a
  // scratch file first): the report's header names this one. Empty otherwise.
  std::string DeliveredName;
  std::uint8_t HtmlTableOpen = 0;
  ShortString<3> SavedExt;
  std::array<std::uint8_t, 6> ColumnPos{0, 35, 44, 51, 62, 56};  // 1..5
};

extern TReportOutputState ReportOutputState;

// Program title and version text joined by the separator.
std::string ProgramVersion(std::string_view separator);

// Header lines 1..5 of the next report (an empty first line: the program and version) and
// its page count; the page and line counters start again.
void InitReport(std::string_view line1, std::string_view line2, std::string_view line3,
                std::string_view line4, std::string_view line5, std::int32_t total_pages);
// Column headings of the next report at the standard column positions.
void SetColumnHeadings(std::string_view h0, std::string_view h1, std::string_view h2,
                       std::string_view h3, std::string_view h4);

// Module start: the start values, InitReport with empty lines, the default headings.
void InitReportOutput();

// The three forms every writer produces, chosen by the device.
enum class ReportForm { Text, TabSeparated, Html };
ReportForm CurrentReportForm();
