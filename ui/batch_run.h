// The batch runs of the command line: no window, no question (the prompts answer with
// their cancel answer and write their texts to standard error). Each returns the exit
// status: 0 only when the requested output was written, 1 with the reason on standard
// error otherwise.
#pragma once

#include <string>

// "/I": the full report of the project file as the tab-separated file
// base name + ".txt" in the current directory.
int RunBatchReport(const std::string& project);
// "/CADi:j": drawing j (ui/export_drawing.h) of the project file for CadCode i (1 DXF,
// 2 IGES, 5 text: base name + extension in the current directory; 4 the plotting
// program's hand-over file, and the program started).
int RunBatchDrawing(const std::string& project, const std::string& option);
