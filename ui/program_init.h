// What runs before the start-up: every module's start values, then the program identity
// and the two files read while the main window is created.
#pragma once

// Start values of every module in dependency order; reads no file.
void InitAllModules();
// Identity of this program, then the configuration file and the recent-files file; a
// missing file leaves the built-in values and does not cancel later steps.
void ReadStartFiles();
