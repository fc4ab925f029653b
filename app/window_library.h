// The window part of the program lives in a library of its own beside the program, loaded
// only when a start needs the toolkit: batch runs never map it, which makes most of their
// start-up time.
#pragma once

#include <string>
#include <vector>

// Loads the window part and runs the program with windows; its exit status. A library that
// cannot be loaded is reported on standard error and gives 1.
int RunWindowPart(int argc, char** argv, const std::vector<std::string>& params);

// Says on standard error, in German, that a window start finds no display to open its
// window on (the batch runs need none).
void ReportNoDisplay();

// The plotting program's starter of the window part (it starts programs through the
// toolkit), loading the part on first use; 4 when it cannot be loaded.
int StartPlotProgramThroughWindowPart(const std::string& program,
                                      const std::vector<std::string>& args);

// The entry points the window part exports (unmangled, found by name).
extern "C" {
using RunWindowEntry = int (*)(int argc, char** argv, const std::vector<std::string>* params);
using StartPlotEntry = int (*)(const std::string* program, const std::vector<std::string>* args);
}
inline constexpr const char* kWindowPartFile = "libvyr1_window.so";
inline constexpr const char* kRunWindowSymbol = "vyr1_run_window";
inline constexpr const char* kStartPlotSymbol = "vyr1_start_plot_program";
