#include "ui/batch_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/error_line.h"
#include "base/fileops.h"
#include "base/private_dir.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/numfmt.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "report/full_report.h"
#include "ui/export_drawing.h"
#include "ui/refused_input.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

std::string Stem() { return ProgramIdentity.FileStem.str() + ": "; }

// "vyr1: <name as typed>: <reason>"
void Fail(const std::string& name, std::string_view reason) {
  WriteErrorLine({{Stem(), CodePage::Latin1},
                  AsTyped(name),
                  {": ", CodePage::Latin1},
                  {reason, CodePage::Cp437}});
}

void Fail(std::string_view reason) {
  WriteErrorLine({{Stem(), CodePage::Latin1}, {reason, CodePage::Cp437}});
}

std::vector<std::string> CalcMessages() {
  std::vector<std::string> messages;
  for (int i = 1; i <= CalcMessageList.Count; ++i) messages.push_back(CalcMessageList.Entries[i]);
  return messages;
}

void ShowCalcMessagesOnStderr() {
  for (int i = 1; i <= CalcMessageList.Count; ++i) Fail(CalcMessageList.Entries[i]);
}

// What a file looked like before a run: a run has written its output only when the file
// is there afterwards and is not the one that was there before (whole-file writes put a
// new file in place; an old file of the same name proves nothing).
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};

  static FileStamp Of(const std::string& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.mtime = st.st_mtim;
    return s;
  }
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

bool WrittenSince(const FileStamp& before, const std::string& path) {
  const FileStamp after = FileStamp::Of(path);
  return after.exists && !(after == before);
}

// Loads and calculates the project for a batch run; false (reason on standard error) when
// it cannot be read.
bool LoadBatchProject(const std::string& file) {
  RunFlags.AbortFlag = 0;
  LoadProjectFile(file);
  if (RunFlags.AbortFlag) {
    Fail(file, "Projektdatei kann nicht gelesen werden");
    return false;
  }
  CurrentProject.ProjectName = FileBaseName(file);
  CalculateAll();
  SayInputRefusedByRating();
  return true;
}

// The report through the program's temporary directory, which for this run is a private
// one: concurrent runs in one directory never share a scratch file, and nothing of the
// run's own is left behind, whatever way it ends.
bool WriteReport(std::uint16_t mode) {
  PrivateDir scratch;
  const std::string configured = Directories.TempDir;
  if (!scratch.Make(PrivateDirParents(), ProgramIdentity.FileStem.str() + "-",
                    decltype(Directories.TempDir)::kCapacity)) {
    WriteErrorLine({{Stem(), CodePage::Latin1},
                    {"kein Verzeichnis für temporäre Files anlegbar: "_cp437, CodePage::Cp437},
                    AsTyped(scratch.Reason())});
    return false;
  }
  Directories.TempDir = scratch.Path();
  const bool written = PrintFullReport(mode);
  Directories.TempDir = configured;
  if (!scratch.Remove())
    Fail(scratch.Path(), "temporäres Verzeichnis kann nicht entfernt werden"_cp437);
  return written;
}

}  // namespace

int RunBatchReport(const std::string& file) {
  if (!LoadBatchProject(file)) return kExitFailed;
  ConfigSettings.AskTextDevice = 0;
  ConfigSettings.TextDevice = 9;
  // Clutch toothing has no load capacity: its report is the geometry part alone.
  const std::uint16_t mode = GearInput.z[1] + GearInput.z[2] == 0 ? kReportGeometry : kReportBoth;
  const std::string target = CurrentProject.ProjectName + ".txt";
  const FileStamp before = FileStamp::Of(target);
  if (!WriteReport(mode) || !WrittenSince(before, target)) {
    if (RunFlags.CalcErrorFlag) ShowCalcMessagesOnStderr();
    Fail(target, "Bericht wurde nicht geschrieben");
    return kExitFailed;
  }
  return kExitOk;
}

namespace {

// The file a batch drawing for this target ends in.
std::string DrawingFile(std::uint16_t code) {
  switch (code) {
    case kCadDxf:
      return CurrentProject.ProjectName + "." + std::string(kCadExtDxf);
    case kCadIges:
      return CurrentProject.ProjectName + "." + std::string(kCadExtIges);
    case kCadText:
      return CurrentProject.ProjectName + "." + std::string(kCadExtText);
    case kCadPlotter:  // a new name in this directory each time
      return AddSlash(Directories.TempDir.str());
    default:
      return "";
  }
}

}  // namespace

int RunBatchDrawing(const std::string& file, const std::string& option) {
  // "/CADi:j": i is the fifth character, j the characters from the seventh on; the sixth
  // is not looked at.
  const auto code = static_cast<std::uint16_t>(
      option.size() > 4 ? StrToIntOrZero(std::string_view(option).substr(4, 1)) : 0);
  const std::int32_t number = option.size() > 6 ? StrToIntOrZero(std::string_view(option).substr(6)) : 0;
  const auto j = static_cast<std::uint16_t>(number >= 0 && number <= 0xFFFF ? number : 0);
  if (ExportDrawingRow(j).Kind == ExportKind::None) {
    Fail(option, "Zeichnungsnummer j muß zwischen 1 und 34 liegen"_cp437);
    return kExitFailed;
  }
  // Asking for the target and the screen need somebody in front of the screen.
  if (DrawingFile(code).empty()) {
    Fail(option, "CAD-Code i muß 1 (DXF), 2 (IGS), 4 (Plotter) oder 5 (TXT) sein"_cp437);
    return kExitFailed;
  }
  if (!LoadBatchProject(file)) return kExitFailed;
  if (RunFlags.CalcErrorFlag) {
    ShowCalcMessagesOnStderr();
    Fail(file, "Berechnung mit Fehlern: keine Zeichnung");
    return kExitFailed;
  }
  // The plotting program's file gets its own new name in this run.
  const bool plotter = code == kCadPlotter;
  const FileStamp before = plotter ? FileStamp{} : FileStamp::Of(DrawingFile(code));
  CadOutputState.FileName.clear();
  RunFlags.AbortFlag = 0;
  BatchCadExport = 1;
  const std::vector<std::string> before_messages = CalcMessages();
  const ExportOutcome outcome = ExportDrawing(code, j);
  BatchCadExport = 0;
  // What the drawing says (a logo made smaller or left out, say) the window lists; here
  // standard error is the list.
  for (const std::string& m : CalcMessages())
    if (std::find(before_messages.begin(), before_messages.end(), m) == before_messages.end())
      Fail(m);
  if (outcome == ExportOutcome::NotBuilt) {
    WriteErrorLine({{Stem() + "Zeichnungsausgabe ", CodePage::Latin1},
                    AsTyped(option),
                    {" ist in dieser Version nicht enthalten", CodePage::Latin1}});
    return kExitFailed;
  }
  const std::string target = plotter ? CadOutputState.FileName : DrawingFile(code);
  // A hand-over file whose program did not start is gone again.
  if (plotter && !target.empty() && PlotterFileDelivered() && !PlotterStarted()) {
    Fail(target, "Plotprogramm wurde nicht gestartet");
    return kExitFailed;
  }
  if (plotter && target.empty() && PlotterFileError() != 0) {
    // No hand-over file was made: its directory and why.
    Fail(DrawingFile(code),
         std::string("Zeichnung wurde nicht geschrieben, keine Datei für das Plotprogramm "
                     "anlegbar: "_cp437) +
             WriteFailureReason(PlotterFileError()));
    return kExitFailed;
  }
  if (target.empty() || !WrittenSince(before, target)) {
    Fail(target.empty() ? DrawingFile(code) : target, "Zeichnung wurde nicht geschrieben");
    return kExitFailed;
  }
  return kExitOk;
}
