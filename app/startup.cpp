#include "app/startup.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/codepage.h"
#include "base/config.h"
#include "base/datetime.h"
#include "base/fileops.h"
#include "base/help_picture.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/recent_files.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/drawing_state.h"
#include "cad/talvgraf.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "dbase-index/expr_module.h"
#include "dbase/dataset/tz_fields.h"
#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "report/full_report.h"
#include "report/report_state.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

void Fail(const std::string& reason) {
  std::cerr << ProgramIdentity.FileStem.str() << ": " << BytesToUtf8(reason, CodePage::Cp437)
            << "\n";
}

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Identity of a written file, to tell a freshly written report from one left by an
// earlier run (a complete write replaces the file, so its inode changes).
struct FileStamp {
  bool exists = false;
  std::uintmax_t inode = 0;
  std::filesystem::file_time_type time{};
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return stamp;
  stamp.exists = true;
  stamp.time = std::filesystem::last_write_time(path, ec);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) stamp.inode = st.st_ino;
  return stamp;
}

void ShowCalcMessagesOnStderr() {
  for (int i = 1; i <= CalcMessageList.Count; ++i) Fail(CalcMessageList.Entries[i]);
}

// "/I": the full report of the project in the tab-separated batch file.
int RunBatchReport(const std::string& file) {
  RunFlags.AbortFlag = 0;
  LoadProjectFile(file);
  if (RunFlags.AbortFlag) {
    Fail(file + ": Projektdatei kann nicht gelesen werden");
    return kExitFailed;
  }
  CurrentProject.ProjectName = FileBaseName(file);
  CalculateAll();
  ConfigSettings.AskTextDevice = 0;
  ConfigSettings.TextDevice = 9;
  // Clutch toothing has no load capacity: its report is the geometry part alone.
  const std::uint16_t mode = GearInput.z[1] + GearInput.z[2] == 0 ? kReportGeometry : kReportBoth;
  const std::string target = CurrentProject.ProjectName + ".txt";
  const FileStamp before = StampOf(target);
  const bool written = PrintFullReport(mode);
  const FileStamp after = StampOf(target);
  if (!written || !after.exists || after == before) {
    if (RunFlags.CalcErrorFlag) ShowCalcMessagesOnStderr();
    Fail(target + ": Bericht wurde nicht geschrieben");
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

void InitAllModules() {
  InitSharedState();
  InitNumberFormatSettings();
  InitDateTime();
  InitConfigSettings();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitPrompts();
  InitGearPairModule();
  InitReportOutput();
  InitCadSettings();
  InitCadOutput();
  InitDrawingState();
  InitGraphicsWindow();
  InitHelpPictures();
  tz::InitEngineErrors();
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::InitExprModule();
  tzds::ApplySystemDateFormat();
}

void ReadStartFiles() {
  SetProductIdentity();
  ReadConfig();
  RunFlags.AbortFlag = 0;
  ReadSessionFile();
  RunFlags.AbortFlag = 0;
}

std::vector<std::string> UsageLines() {
  const std::string stem = ProgramIdentity.FileStem.str();
  return {stem + " Batch Mode",
          "",
          "W" + stem + " Filename [/I] [/CADi:j] [/E]",
          "",
          "/I : -> TXT file",
          "",
          "",
          "/CADi:j",
          "",
          "i: 1=DXF, 2=IGS, 5=TXT",
          "j: index",
          "",
          "",
          "/? : help"};
}

std::optional<int> RunWindowlessCommandLine(const std::vector<std::string>& args) {
  RunFlags.AbortFlag = 0;
  RunFlags.ErrorBoxesEnabled = 1;
  if (args.empty()) return std::nullopt;
  const std::string& name = args[0];
  if (name == "?" || name == "/?") {
    const auto lines = UsageLines();
    for (std::size_t i = 0; i < lines.size(); ++i) TextLineBuffer.TextLines[i + 1] = lines[i];
    std::printf("%s\n", ProgramIdentity.ProgramName.c_str());
    for (const auto& line : lines) std::printf("%s\n", RightTrimmed(line).c_str());
    return kExitOk;
  }
  if (UpperStr(name) == "DEMO") return std::nullopt;
  CurrentProject.ProjectName = name;
  CurrentProject.ProjectDir = "";
  const std::string option = args.size() > 1 ? args[1] : std::string();
  if (option == "/E" || option == "/e") return std::nullopt;
  if (option == "/I" || option == "/i") return RunBatchReport(name);
  if (UpperStr(option.substr(0, 4)) == "/CAD") {
    Fail("Zeichnungsausgabe " + option + " ist in dieser Version nicht enthalten");
    return kExitFailed;
  }
  if (name.find('.') == std::string::npos) {
    ShowError(std::string("Erweiterung .") + ProgramIdentity.DataFileExt.str() + " " +
              std::string("muß mit angegeben werden"_cp437));
    return kExitOk;
  }
  return std::nullopt;
}
