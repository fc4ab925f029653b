// Opening and closing a report's output device. Every report runs:
//   InitReport, SetColumnHeadings; OpenOutput(device, name) and stop on AbortFlag;
//   OpenReportFile(); OutPageHeader, rows, OutPageEnd between sections; CloseOutput().
// CloseOutput delivers the result by device: the screen viewer, a printer, a file with
// its Latin-1 copy, or another program. An aborted report (AbortFlag set when it closes)
// is closed without delivery and leaves any existing target file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/report_state.h"

// Texts of the device choice "Ausgabe auf ..", devices 1 to 7.
inline constexpr int kDeviceChoiceCount = 7;

// Chooses (device 0: the configured device, asked when so configured) and prepares the
// output. Sets AbortFlag when the user cancels or the output cannot be used; device 90
// only fills the device list into TextLineBuffer.
void OpenOutput(OutputDevice device, std::string_view name);
// Opens the shared text file for the prepared output: the printer device (after the bytes
// of the printer control file "TEXT.TVP" when it exists) or the output file. AbortFlag and
// a message when it cannot be opened.
void OpenReportFile();
void CloseOutput();
OutputDevice GetOutputDevice();

// The first "$OUTn.TMP" (n = 1..11) of the temporary directory that can be created anew
// (never one another program holds); also stored in FileName. false when none can.
bool MakeTempOutputName(std::string& name);
// Copies the file byte for byte into the open output.
void CopyFileToOutput(std::string_view file_name);

// Directory of the Linux parallel printer devices: printer port n is this + (n - 1).
extern std::string TextPrinterDevicePrefix;  // "/dev/lp"
// Printer set-up bytes sent ahead of every text-printer report, in the current directory.
inline constexpr std::string_view kPrinterControlFile = "TEXT.TVP";
