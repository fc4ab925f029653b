#include "ui/menu_flow.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "base/codepage.h"
#include "base/explain.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/tooth_form_drawing.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "calc/project_records.h"
#include "report/changelog.h"
#include "report/documents.h"
#include "report/report_delivery.h"
#include "ui/recent_list.h"
#include "ui/refused_input.h"

namespace fs = std::filesystem;

TMenuForms MenuForms;
TMenuWindow MenuWindow;

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

bool Aborted() { return RunFlags.AbortFlag != 0; }

bool PicturesShown() { return HelpState.HelpLevel > 0 && !RunFlags.DemoTourRunning; }

// What the project file stores of the pair: everything but the results.
TGearPairData Inputs() {
  TGearPairData d = GearPairData;
  d.GearResults = {};
  d.GearPairResults = {};
  return d;
}

// Everything the project file stores, as it stands when made: a command changed the
// project exactly when this differs before and after it.
struct TProjectState {
  TGearPairData inputs = Inputs();
  TProjectTexts texts = ProjectTexts;
  TChangeLog changes = ChangeLog;
  TDrawingInfo info = DrawingInfo;
  TDocumentList documents = DocumentList;

  bool operator==(const TProjectState&) const = default;
};

std::string DataFileExt() { return ProgramIdentity.DataFileExt.str(); }

// The recalculation of a command that recalculates whatever its dialog answered; a Cancel
// stays visible to the steps after it.
void CalculateKeepingCancel() {
  const bool cancelled = Aborted();
  CalculateAll();
  if (cancelled) RunFlags.AbortFlag = 1;
}

// The diagram only shows the new values: it is drawn after a cancelled material form too
// (a kept Cancel would stop the drawing before it starts), Esc in the message list it may
// show instead is no Cancel of the input, and its own recalculations do not undo one.
void ShowSafetyDiagram() {
  const std::uint8_t cancelled = RunFlags.AbortFlag;
  RunFlags.AbortFlag = 0;
  Call(MenuWindow.ShowSafetyDiagram);
  RunFlags.AbortFlag = cancelled;
}

void SafetyDiagramAfterInput() {
  if (!Aborted() && PicturesShown()) ShowSafetyDiagram();
}

}  // namespace

void UpdateErrorMenu() {
  if (MenuWindow.SetErrorItem)
    MenuWindow.SetErrorItem("&Fehlermeldungen (" + IntStr(CalcMessageList.Count) + ")",
                            CalcMessageList.Count > 0);
  // After a fatal message no picture may show values the data no longer hold.
  if (RunFlags.CalcErrorFlag) Call(MenuWindow.ClearDevice);
  // A value the user confirmed outside its range is named before the picture's place
  // lists the messages.
  if (RefusedInputOnce::Active()) SayRefusedInput();
  if (!Aborted() && PicturesShown()) Call(MenuWindow.RedrawCurrentView);
}

// --- Project file commands --------------------------------------------------------------

namespace {

// Both name one file (an empty name never does).
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec1, ec2;
  const fs::path pa = fs::weakly_canonical(a, ec1), pb = fs::weakly_canonical(b, ec2);
  return ec1 || ec2 ? a == b : pa == pb;
}

}  // namespace

bool SaveGearFile(std::string_view name) {
  auto& project = CurrentProject;
  // The project's name stands for its file.
  const std::string target =
      !name.empty() && name == project.ProjectName ? ProjectFilePath() : std::string(name);
  // The file the project came from or was saved as is replaced without a question; any
  // other existing one (a start-values project "demo", a name given for a new project)
  // may hold another project: asked, like a name chosen in the save dialog.
  if (SameFile(target, project.ProjectFile)) AskBeforeOverwrite = 0;
  RunFlags.AbortFlag = 0;
  SaveProjectFile(target);
  AskBeforeOverwrite = 1;
  if (Aborted()) return false;
  project.ProjectFile = target.empty() ? ProjectFilePath() : target;
  return true;
}

void CheckModified(YesNoCancel discard_preselected) {
  RunFlags.AbortFlag = 0;
  auto& project = CurrentProject;
  if (project.OpenedFromCommandLine && BlockConfig.ArchiveFlag) {
    project.ProjectModified = 0;
    return;
  }
  if (!project.ProjectModified) return;
  if (!project.ProjectName.empty()) {
    const std::string file = ProjectFilePath();
    const bool yes = AskYesNo("Datei speichern (" + file + ") ?");
    if (Aborted()) return;  // Cancel
    if (yes && !SaveGearFile(project.ProjectName)) {
      // The edits are offered again; the caller stops.
      RunFlags.AbortFlag = 1;
      return;
    }
    project.ProjectModified = 0;
    return;
  }
  if (AskYesNo("Bisherige Eingaben verwerfen ?", discard_preselected))
    project.ProjectModified = 0;
  else
    RunFlags.AbortFlag = 1;
}

void FileNew() {
  CheckModified();
  if (Aborted()) return;
  auto& project = CurrentProject;
  if (FileCanOpen(AddSlash(project.ProjectDir) + "NULL." + DataFileExt())) {
    LoadProjectFile("NULL");
    // Results follow the starting values; a refused defaults file leaves the previous
    // values as the start (its message has been shown).
    if (!Aborted()) CalculateAll();
    RunFlags.AbortFlag = 0;
  }
  project.ProjectName.clear();
  project.OpenedFromCommandLine = 0;
  project.NameIsFileName = 0;
  project.ProjectFile.clear();
  Call(MenuWindow.UpdateCaption);
  ResetChangeDocumentation();
  ResetProjectTexts();
  Call(MenuWindow.ClearDevice);
  InputCommand([] {
    QuickInput(0);
    if (!Aborted()) UpdateErrorMenu();
  });
  // A new project is unsaved, whatever its values.
  if (!Aborted()) CurrentProject.ProjectModified = 1;
}

void FileOpen() {
  CheckModified();
  if (Aborted()) return;
  LoadProjectFile("");
  const bool read = !Aborted();
  if (read) {
    CurrentProject.ProjectModified = 0;
    CurrentProject.OpenedFromCommandLine = 0;
    CurrentProject.NameIsFileName = 0;
    AddRecentFile(CurrentProject.ProjectName);
  }
  Call(MenuWindow.UpdateCaption);
  if (read) {
    CalculateAll();
    SayInputRefusedByRating();
    // The count belongs to the project now shown, at every help level.
    UpdateErrorMenu();
  }
}

void FileSave() {
  if (SaveGearFile(CurrentProject.ProjectName)) CurrentProject.ProjectModified = 0;
  Call(MenuWindow.UpdateCaption);
}

void FileSaveAs() {
  RunFlags.AbortFlag = 0;
  SaveProjectFile("");
  if (!Aborted()) {
    CurrentProject.ProjectModified = 0;
    CurrentProject.OpenedFromCommandLine = 0;
    CurrentProject.ProjectFile = ProjectFilePath();
    AddRecentFile(CurrentProject.ProjectName);
  }
  Call(MenuWindow.UpdateCaption);
}

void OpenRecentFile(int i) {
  if (i < 1 || i > 4) return;
  CheckModified();
  if (Aborted()) return;
  const std::string entry = RecentFiles[i];
  std::error_code ec;
  if (!std::filesystem::exists(entry, ec)) {
    DeleteRecentFile(i);
    Call(MenuWindow.SetMenuCaptions);
    // The items move up at once, so none of them names another file than it opens.
    Call(MenuWindow.UpdateCaption);
    ShowMessageBox("File " + entry + " not found !");
    return;
  }
  LoadProjectFile(entry);
  if (!Aborted()) {
    CurrentProject.ProjectName = FileBaseName(entry);
    CurrentProject.ProjectDir = ExtractPath(entry);
    CurrentProject.OpenedFromCommandLine = 0;
    CurrentProject.NameIsFileName = 0;
    AddRecentFile(CurrentProject.ProjectName);
    CalculateAll();
    SayInputRefusedByRating();
    CurrentProject.ProjectModified = 0;
    UpdateErrorMenu();
  }
  Call(MenuWindow.UpdateCaption);
}

bool DeleteTempFiles() {
  RunFlags.AbortFlag = 0;
  ShowStatus("Lösche temporäre Dateien ..."_cp437);
  DeleteFiles(AddSlash(Directories.TempDir), "$*.dx$");
  return true;
}

bool MainCloseQuery() {
  CheckModified();
  const bool can_close = !Aborted();
  if (can_close) DeleteTempFiles();
  return can_close;
}

void OfferProjectAtHalt() {
  // The project is no engine data: saving it after the halt is safe.
  for (;;) {
    CheckModified(YesNoCancel::No);
    if (!Aborted()) break;
    if (CurrentProject.ProjectName.empty()) FileSaveAs();
  }
  RunFlags.AbortFlag = 0;
}

// --- Input commands ---------------------------------------------------------------------

void InputCommand(const std::function<void()>& body) {
  const MessageListOnce once;
  const RefusedInputOnce said_once;
  RunFlags.AbortFlag = 0;
  const TProjectState before;
  const std::uint8_t modified = CurrentProject.ProjectModified;
  body();
  if (TProjectState() == before) {
    // A form confirmed as it was shown leaves nothing to save.
    CurrentProject.ProjectModified = modified;
    return;
  }
  if (Aborted()) {
    CalculateAll();
    UpdateErrorMenu();
    CurrentProject.ProjectModified = 1;
    RunFlags.AbortFlag = 1;
  }
}

void DocumentCommand(const std::function<void()>& body) {
  const TProjectState before;
  body();
  if (!(TProjectState() == before)) CurrentProject.ProjectModified = 1;
}

void QuickInput(int flag) {
  RunFlags.AbortFlag = 0;
  Call(MenuForms.DrawingNames);
  if (Aborted()) return;
  // A cancelled later step ends the pass with the values entered so far calculated.
  auto stopped = [] {
    if (!Aborted()) return false;
    CalculateAll();
    RunFlags.AbortFlag = 1;
    return true;
  };
  Call(MenuForms.Material);
  if (stopped()) return;
  (void)flag;  // the pre-dimensioning step has no form in this version
  Call(MenuForms.ToolProfile);
  if (stopped()) return;
  Call(MenuForms.Geometry);
  if (!Aborted() && PicturesShown()) UpdateErrorMenu();
  if (stopped()) return;
  for (const auto* form : {&MenuForms.Quality, &MenuForms.Measurement, &MenuForms.Drive,
                           &MenuForms.Strength}) {
    Call(*form);
    if (stopped()) return;
  }
}

void EditQuick() {
  InputCommand([] {
    QuickInput(1);
    if (!Aborted()) {
      UpdateErrorMenu();
      CurrentProject.ProjectModified = 1;
    }
  });
}

void EditText() {
  InputCommand([] {
    Call(MenuForms.DrawingNames);
    if (!Aborted()) CurrentProject.ProjectModified = 1;
  });
}

void EditToolProfile() {
  InputCommand([] {
    Call(MenuForms.ToolProfile);
    UpdateErrorMenu();
    if (!Aborted()) CurrentProject.ProjectModified = 1;
  });
}

void EditDimensions() {
  InputCommand([] {
    Call(MenuForms.Geometry);
    UpdateErrorMenu();
    if (!Aborted()) CurrentProject.ProjectModified = 1;
  });
}

void EditMaterial() {
  InputCommand([] {
    Call(MenuForms.Material);
    if (!Aborted()) CurrentProject.ProjectModified = 1;
    // The values a database choice stored before "Abbrechen" are calculated as well.
    CalculateKeepingCancel();
    UpdateErrorMenu();
    if (PicturesShown()) ShowSafetyDiagram();
  });
}

void EditQuality() {
  InputCommand([] {
    Call(MenuForms.Quality);
    if (!Aborted()) CurrentProject.ProjectModified = 1;
    UpdateErrorMenu();
  });
}

void EditMeasurement() {
  InputCommand([] {
    Call(MenuForms.Measurement);
    if (!Aborted()) CalculateAll();
    UpdateErrorMenu();
    if (!Aborted()) CurrentProject.ProjectModified = 1;
  });
}

void EditDrive() {
  InputCommand([] {
    Call(MenuForms.Drive);
    CalculateKeepingCancel();
    UpdateErrorMenu();
    SafetyDiagramAfterInput();
    if (!Aborted()) CurrentProject.ProjectModified = 1;
  });
}

void EditStrength() {
  InputCommand([] {
    Call(MenuForms.Strength);
    if (!Aborted()) CurrentProject.ProjectModified = 1;
    UpdateErrorMenu();
    SafetyDiagramAfterInput();
  });
}

// --- History ----------------------------------------------------------------------------

void ViewMeshing() {
  for (;;) {
    Call(MenuForms.MeshingSettings);  // Cancel sets AbortFlag: the drawing then stops at once
    ToothFormDrawing(kCadScreen, 1, kItemMesh, kDirect);
    if (Aborted() || RunFlags.DemoTourRunning || !MenuForms.MeshingSettings) return;
  }
}

void ShowHistory() {
  RunFlags.AbortFlag = 0;
  const std::string doc = AddSlash(Directories.PltDir) + ProgramIdentity.FileStem.str() + ".doc";
  // A failed conversion leaves the last report in the viewer file: it is not shown.
  if (!ConvertDosFile(doc, AddSlash(Directories.TempDir) + "outwin.txt")) {
    ShowErrorBox("Datei " + doc + " nicht gefunden oder kein Zugriffsrecht !");
    return;
  }
  Delivery().ShowTextViewer(doc);
}
