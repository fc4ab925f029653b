// Program start up to the point where a window would be needed: every module's start
// values, the program identity, the configuration and recent-files files, and the
// command-line modes that run without any window (the usage text and the batch report).
#pragma once

#include <optional>
#include <string>
#include <vector>

// Start values of every module; reads no file.
void InitAllModules();
// Identity of this program, then the configuration file and the recent-files file; a
// missing file leaves the built-in values and does not cancel later steps.
void ReadStartFiles();

// Evaluates the command line (the arguments after the program name). Returns the exit code
// when the mode ends the program here, or nothing when the program goes on with its
// window (no arguments, a project to open, "DEMO", "/E").
std::optional<int> RunWindowlessCommandLine(const std::vector<std::string>& args);

// The usage text of "/?", one line per entry (lines 1 to 14 of the start screen).
std::vector<std::string> UsageLines();
