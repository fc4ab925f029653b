// Starts another program detached, through QProcess with an argument list, never a shell.
#pragma once

#include <string>
#include <vector>

// 0 started; 2 the program is missing or not executable; 4 + the process error otherwise.
// A name without a slash is looked up in PATH.
int StartDetachedProgram(const std::string& program, const std::vector<std::string>& args);
