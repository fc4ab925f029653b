#include "ui/batch_run.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/codepage.h"
#include "base/error_line.h"
#include "base/fileops.h"
#include "base/private_dir.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "report/full_report.h"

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

void ShowCalcMessagesOnStderr() {
  for (int i = 1; i <= CalcMessageList.Count; ++i) Fail(CalcMessageList.Entries[i]);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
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
  RunFlags.AbortFlag = 0;
  LoadProjectFile(file);
  if (RunFlags.AbortFlag) {
    Fail(file, "Projektdatei kann nicht gelesen werden");
    return kExitFailed;
  }
  CurrentProject.ProjectName = FileBaseName(file);
  CalculateAll();
  ConfigSettings.AskTextDevice = 0;
  ConfigSettings.TextDevice = 9;
  // Clutch toothing has no load capacity: its report is the geometry part alone.
  const std::uint16_t mode = GearInput.z[1] + GearInput.z[2] == 0 ? kReportGeometry : kReportBoth;
  const std::string target = CurrentProject.ProjectName + ".txt";
  if (!WriteReport(mode) || !IsRegularFile(target)) {
    if (RunFlags.CalcErrorFlag) ShowCalcMessagesOnStderr();
    Fail(target, "Bericht wurde nicht geschrieben");
    return kExitFailed;
  }
  return kExitOk;
}

int RunBatchDrawing(const std::string&, const std::string& option) {
  WriteErrorLine({{Stem() + "Zeichnungsausgabe ", CodePage::Latin1},
                  AsTyped(option),
                  {" ist in dieser Version nicht enthalten", CodePage::Latin1}});
  return kExitFailed;
}
