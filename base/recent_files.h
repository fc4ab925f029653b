// The recent-files file ("vyr1.cff" beside the configuration file): a first line that is
// never read back, then RecentFiles[1..4] (settings.h), one full path per line, an empty
// entry as an empty line.
#pragma once

#include <string>

// AddSlash(ProgramPath) + FileStem + ".cff".
std::string SessionFileName();
// Fills RecentFiles; a missing file gives four empty entries, silently; missing lines
// give empty entries.
void ReadSessionFile();
// Writes the file from RecentFiles and the current data directory; a failure is shown,
// sets AbortFlag and keeps the old file.
void WriteSessionFile();
