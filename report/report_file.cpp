#include "report/report_file.h"

#include "base/shared_state.h"
#include "base/textfile.h"

// The report goes through the program's one shared text file, so writers that add their
// own lines to an open report (WriteStrLine) land in the same file.
namespace {

bool write_failed = false;

bool Open(const std::string& path) {
  write_failed = false;
  SharedTextFile.Assign(path);
  return SharedTextFile.Rewrite() == 0;
}

// The line routines report an error only through AbortFlag.
template <typename F>
void Guarded(F write) {
  if (!SharedTextFile.IsOpen()) {
    RunFlags.AbortFlag = 1;
    return;
  }
  const bool before = RunFlags.AbortFlag != 0;
  write();
  if (!before && RunFlags.AbortFlag) write_failed = true;
}

}  // namespace

bool ReportFileCreate(const std::string& path) { return Open(path); }

// A device exists and is no regular file: the shared file writes it in place.
bool ReportFileOpenDevice(const std::string& path) { return Open(path); }

bool ReportFileIsOpen() { return SharedTextFile.OpenMode() == TSharedTextFile::Mode::Write; }

bool ReportFileFailed() { return write_failed; }

void ReportFileWriteLine(std::string_view line) {
  Guarded([&] { WriteLine(line); });
}

void ReportFileWriteText(std::string_view text) {
  Guarded([&] { WriteText(text); });
}

bool ReportFileClose(bool commit) {
  if (!ReportFileIsOpen()) return false;
  const bool failed = write_failed;
  write_failed = false;
  if (!commit || failed) {
    SharedTextFile.Discard();
    RunFlags.AbortFlag = 1;
    return false;
  }
  return SharedTextFile.Close() == 0;
}
