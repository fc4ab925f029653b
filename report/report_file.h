// The report's output file: the one place where the engine opens, writes and closes it.
// Files are written whole: the target is replaced only when the report closes complete; a
// printer device is written in place.
#pragma once

#include <string>
#include <string_view>

bool ReportFileCreate(const std::string& path);
bool ReportFileOpenDevice(const std::string& path);
bool ReportFileIsOpen();
// A write of the open file failed.
bool ReportFileFailed();
// Why the last report file failed (errno of its first failed write or close), 0 when none.
int ReportFileError();
// Write errors set AbortFlag; later writes of the report then do nothing.
void ReportFileWriteLine(std::string_view line);
void ReportFileWriteText(std::string_view text);
// commit: deliver the file; otherwise abandon it (the target stays as it was). False when a
// write or the delivery failed.
bool ReportFileClose(bool commit);
