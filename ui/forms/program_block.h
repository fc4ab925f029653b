// The program as the user works with it: the toolkit, the windows of the other libraries
// joined to their cores, the main window (whose creation runs the start-up) and the event
// loop until the main window closes.
#pragma once

#include <string>
#include <vector>

// Returns the exit status: the start-up's when it ended the program (no window shown),
// 1 when the dBASE engine halted, else 0. argc and argv are the toolkit's.
int RunWindowProgram(int argc, char** argv, const std::vector<std::string>& params);

// The part after the toolkit is up and the layers are installed: main window, start-up,
// event loop, end of the main window. Same status.
int RunMainWindow(const std::vector<std::string>& params);
