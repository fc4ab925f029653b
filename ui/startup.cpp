#include "ui/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/codepage.h"
#include "base/config.h"
#include "base/fileops.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "base/user_login.h"
#include "cad/graph_device.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "calc/project_records.h"
#include "ui/batch_run.h"
#include "ui/demo_tour.h"
#include "ui/refused_input.h"

TStartUpHooks StartUpHooks;

namespace {

bool IsUsage(const std::string& p) { return p == "?" || p == "/?"; }
bool IsDemo(const std::string& p) { return UpperStr(p) == "DEMO"; }
bool IsNewProjectSwitch(const std::string& s) { return s == "/E" || s == "/e"; }
bool IsReportSwitch(const std::string& s) { return s == "/I" || s == "/i"; }
bool IsDrawingSwitch(const std::string& s) { return UpperStr(s.substr(0, 4)) == "/CAD"; }
bool IsBatchSwitch(const std::string& s) { return IsReportSwitch(s) || IsDrawingSwitch(s); }

// The usage text goes to the start screen's lines and, since it is asked for from a
// shell, to standard output.
void ShowUsage() {
  const auto lines = UsageLines();
  for (std::size_t i = 0; i < lines.size(); ++i) TextLineBuffer.TextLines[i + 1] = lines[i];
  std::printf("%s\n", ProgramIdentity.ProgramName.c_str());
  for (const auto& line : lines) std::printf("%s\n", TrimRightBlanks(line).c_str());
  std::fflush(stdout);
}

// Parameter 2 of a named project. Continue: the start goes on with that name (read, or
// new); otherwise the program ends.
StartUpOutcome NamedProject(const std::string& name, const std::string& option) {
  // A name given with an extension is the file itself; without one it is a project of the
  // user's data directory.
  CurrentProject.NameIsFileName = FileExtension(name).empty() ? 0 : 1;
  if (IsNewProjectSwitch(option)) return StartUpOutcome::Continue();
  if (IsReportSwitch(option)) return StartUpOutcome::Exit(RunBatchReport(name));
  if (IsDrawingSwitch(option)) return StartUpOutcome::Exit(RunBatchDrawing(name, option));
  if (FileExtension(name).empty()) {
    ShowError(std::string("Erweiterung .") + ProgramIdentity.DataFileExt.str() + " " +
              std::string("muß mit angegeben werden"_cp437));
    // "vyr1 /I" takes the switch for the project name: the output it asked for is missing.
    return StartUpOutcome::Exit(IsBatchSwitch(name) ? 1 : 0);
  }
  // A damaged file gives no box of its own here: the start treats it as a new project.
  RunFlags.ErrorBoxesEnabled = 0;
  LoadProjectFile(name);
  CurrentProject.OpenedFromCommandLine = 1;
  RunFlags.ErrorBoxesEnabled = 1;
  if (RunFlags.AbortFlag) {
    // Not read: the name becomes a new project, once the user agrees that a later save
    // may replace what is there and the name can be written at all.
    RunFlags.AbortFlag = 0;
    ConfirmOverwrite(name);
    if (RunFlags.AbortFlag) return StartUpOutcome::Exit(0);
  }
  return StartUpOutcome::Continue();
}

void DrawStartPicture() {
  if (!GraphDevice) return;  // no main window
  GraphDevice->SetViewPort(1, 1, 0.1L, 0.05L, 0.95L, 0.95L, 0, 0, 36.9L, 32.0L);
  GraphDevice->DrawLogo();
}

// The defaults project of the user's directory fills the inputs; it names the project
// only when no name was given for a new one ("NAME /E").
void LoadDefaultsProject(bool keep_name) {
  const std::string ext = ProgramIdentity.DataFileExt.str();
  if (!FileCanOpen(AddSlash(CurrentProject.ProjectDir) + "NULL." + ext)) return;
  LoadProjectFile("NULL");
  if (!keep_name) {
    CurrentProject.ProjectName = "";
    CurrentProject.NameIsFileName = 0;
  }
}

// A new project named on the command line ("NAME /E") lies where its name says: a name
// with a directory from the directory the program started in (the login has changed the
// working directory since), a bare name in the user's directory. A name with an extension
// of its own is its whole file name.
void PlaceNewProject(const std::string& name) {
  auto& project = CurrentProject;
  std::string dir = ExtractPath(name);
  if (dir.empty())
    dir = project.ProjectDir;
  else if (dir.front() != '/')
    dir = std::filesystem::path(AddSlash(Directories.StartDir) + dir).lexically_normal().string();
  const std::string ext = FileExtension(name);
  if (ext.empty() || ext == ProgramIdentity.DataFileExt.str()) {
    project.ProjectDir = dir;
    project.ProjectName = FileBaseName(name);
    project.NameIsFileName = 0;
  } else {
    project.ProjectName = AddSlash(dir) + name.substr(ExtractPath(name).size());
    project.NameIsFileName = 1;
  }
}

}  // namespace

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

StartKind ClassifyStart(const std::vector<std::string>& params) {
  if (params.empty()) return StartKind::Window;
  // Asked for from a desktop launcher, the usage text has nowhere to go but a window.
  if (IsUsage(params[0])) return DisplayAvailable() ? StartKind::Window : StartKind::Usage;
  if (IsDemo(params[0])) return StartKind::Window;
  // A switch in place of the project name still asks for a batch run, which then fails.
  const std::string& option = params.size() < 2 || IsBatchSwitch(params[0]) ? params[0] : params[1];
  if (IsNewProjectSwitch(option)) return StartKind::Window;
  if (IsReportSwitch(option)) return StartKind::BatchReport;
  if (IsDrawingSwitch(option)) return StartKind::BatchDrawing;
  return StartKind::Window;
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

StartUpOutcome StartUp(const std::vector<std::string>& params) {
  RunFlags.AbortFlag = 0;
  RunFlags.ErrorBoxesEnabled = 1;
  const StartKind kind = ClassifyStart(params);
  CheckConfigDirs(kind != StartKind::BatchReport && kind != StartKind::BatchDrawing);

  bool new_project_named = false;
  if (!params.empty()) {
    const std::string& name = params[0];
    if (IsUsage(name)) {
      ShowUsage();
      if (StartUpHooks.ShowStartScreen) StartUpHooks.ShowStartScreen();
      return StartUpOutcome::Exit(0);
    }
    CurrentProject.ProjectName = name;
    CurrentProject.ProjectDir = "";
    if (IsDemo(name)) {
      RunFlags.DemoTourRunning = 1;
      RestoreCursor();
      DemoTourIntro();
    } else {
      const std::string option = params.size() > 1 ? params[1] : "";
      const StartUpOutcome named = NamedProject(name, option);
      if (!named.GoOn) return named;
      new_project_named = IsNewProjectSwitch(option);
    }
  }

  if (CurrentProject.OpenedFromCommandLine) {
    CurrentProject.ProjectDir = "";
  } else {
    if (!UserLogin()) return StartUpOutcome::Exit(0);
    // The user's directory name signs his changes.
    LoginUserName = NameInText(CurrentProject.ProjectDir);
    SetBusyCursor();
    CurrentProject.ProjectDir = AddSlash(Directories.DefaultDataDir) + CurrentProject.ProjectDir;
    DrawStartPicture();
    if (!RunFlags.DemoTourRunning) LoadDefaultsProject(new_project_named);
    if (new_project_named) PlaceNewProject(params[0]);
  }

  // The first calculation's messages are not shown; an input it refused is.
  RunFlags.AbortFlag = 0;
  CalculateAll();
  SayInputRefusedByRating();
  RunFlags.AbortFlag = 0;
  CurrentProject.ProjectModified = 0;
  // The meshing picture needs the calculated pair.
  if (CurrentProject.OpenedFromCommandLine && StartUpHooks.RedrawCurrentView)
    StartUpHooks.RedrawCurrentView();
  return StartUpOutcome::Continue();
}
