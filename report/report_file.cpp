#include "report/report_file.h"

#include <cerrno>

#include "base/shared_state.h"
#include "base/textfile.h"

// The report goes through the program's one shared text file, so writers that add their
// own lines to an open report (WriteStrLine) land in the same file.
namespace {

bool write_failed = false;
int failure = 0;  // errno of the first failure

bool Open(const std::string& path, bool device) {
  write_failed = false;
  failure = 0;
  SharedTextFile.Assign(path);
  const int rc = device ? SharedTextFile.RewriteDevice() : SharedTextFile.Rewrite();
  failure = rc;
  return rc == 0;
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
  if (!before && RunFlags.AbortFlag) {
    write_failed = true;
    if (failure == 0) failure = SharedTextFile.WriteError() != 0 ? SharedTextFile.WriteError() : EIO;
  }
}

}  // namespace

bool ReportFileCreate(const std::string& path) { return Open(path, false); }

// A device exists and is no regular file: the shared file writes it in place.
bool ReportFileOpenDevice(const std::string& path) { return Open(path, true); }

bool ReportFileIsOpen() { return SharedTextFile.OpenMode() == TSharedTextFile::Mode::Write; }

bool ReportFileFailed() { return write_failed; }

int ReportFileError() { return failure; }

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
  const int rc = SharedTextFile.Close();
  if (rc != 0 && failure == 0) failure = rc;
  return rc == 0;
}
