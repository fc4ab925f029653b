// Starts the plotting program through QProcess with an argument list, never a shell.
#pragma once

#include <string>
#include <vector>

// 0 started; 2 the program is missing or not executable; 4 + the process error otherwise.
int QtStartPlotProgram(const std::string& program, const std::vector<std::string>& args);
