// The plotting program's command line: chosen and edited when the plotter target is picked,
// built from the answers of the plot dialog, put into a batch file when too long for the
// stored lines, and started after the plotter file was delivered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TPlotDialogValues {
  std::uint16_t Program = 2;  // 1 WKARVENO, 2 KARVENO
  std::string ProgramDir;     // at most 40 characters
  std::uint16_t Format = 1;   // 1 HPL, 2 PS, 3 PLT, 4 PL2, 5 ART
  std::string PlotFile;
  std::uint16_t Interface = 2;  // 1 serial, 2 parallel, 3 file
  std::uint16_t Port = 1;
  std::string OutputFile;  // at most 30 characters
  double Scale = 1.0;      // 0 fits the sheet
  bool Rotate = false;
  double OffsetX = 0, OffsetY = 0;
  double TextWidth = 1.0;
  std::string Font;  // PostScript, at most 28 characters
};

// The dialog's start values for the given command line.
TPlotDialogValues DefaultPlotDialogValues(std::string_view command_line);
// The directory part of a command line: the text before the first blank, up to its last
// '\' or '/'; empty without one.
std::string PlotProgramDir(std::string_view command_line);
std::string PlotCommandLine(const TPlotDialogValues& v);

// The plot dialog; Cancel leaves the line as it was and sets AbortFlag.
void ConfigurePlotCommand(std::string& command_line);
// After the plotter target was chosen: the line to use, edited, stored (cut to 60).
void ChoosePlotCommand();

// Program and arguments of a command line, split at blanks.
std::vector<std::string> SplitCommandLine(std::string_view line);

// How a program is started (never through a shell). Results: 0 started, 2 not found or
// not executable, 4..31 other failures. The program installs the Qt one; without one
// nothing starts.
using PlotProgramStarter = int (*)(const std::string& program, const std::vector<std::string>& args);
void SetPlotProgramStarter(PlotProgramStarter starter);
// Runs the selected command line (a ".BAT" file: its one line) and reports a failure;
// true when the program was started.
bool StartPlotter();
// Puts the file of this hand-over into the plotting program's arguments in place of the
// configured plot file name, or first when the line names none.
void NamePlotFile(std::vector<std::string>& args, const std::string& file);
