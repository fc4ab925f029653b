#include "report/report_file.h"

#include <memory>

#include "base/atomic_file.h"
#include "base/shared_state.h"

namespace {

std::unique_ptr<AtomicFileWriter> writer;
bool device = false;

bool Open(const std::string& path, bool is_device) {
  device = is_device;
  writer = std::make_unique<AtomicFileWriter>();
  if (writer->Open(path)) return true;
  writer.reset();
  return false;
}

void Write(std::string_view bytes) {
  if (!writer) {
    RunFlags.AbortFlag = 1;
    return;
  }
  if (!writer->Write(bytes)) RunFlags.AbortFlag = 1;
}

}  // namespace

bool ReportFileCreate(const std::string& path) { return Open(path, false); }

// A device exists and is no regular file: the writer writes it in place.
bool ReportFileOpenDevice(const std::string& path) { return Open(path, true); }

bool ReportFileIsOpen() { return writer != nullptr; }

bool ReportFileFailed() { return writer && writer->Failed(); }

void ReportFileWriteLine(std::string_view line) {
  Write(line);
  Write("\n");
}

void ReportFileWriteText(std::string_view text) {
  Write(text);
  // Printer output is sent as it comes.
  if (device && writer && !writer->Flush()) RunFlags.AbortFlag = 1;
}

bool ReportFileClose(bool commit) {
  if (!writer) return false;
  bool ok = !writer->Failed();
  if (commit && ok)
    ok = writer->Commit();
  else
    writer->Discard();
  writer.reset();
  if (!ok) RunFlags.AbortFlag = 1;
  return ok;
}
