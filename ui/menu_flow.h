// What the main menu's commands do, without the window: the project file commands, the
// question about unsaved changes, the close of the main window, the common follow-up of
// the input commands (recalculation, error-message item, redraw, modified flag) and the
// guided input sequence. The window (ui/forms/main_window.*) connects its items to these
// routines and installs MenuWindow; the input forms are reached through MenuForms.
//
// Form factory rule (for every input form that is added later): a form entry opens its
// form modally with the main window as owner and frees it; OK stores the values and
// leaves AbortFlag clear, Cancel (and the title-bar close button) sets AbortFlag.
// InputCommand compares everything the project file stores before and after: a command
// that changed none of it leaves ProjectModified as it was, whatever its form answered.
// Values the form wrote before Cancel may stay: when Cancel left them changed it
// recalculates, updates the error-message item and sets ProjectModified, so results
// always match the inputs. A form then only has to install its entry and enable its item
// (Thh::SetCommand with the routine below).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/prompt_ui.h"

// The input forms. An empty entry is a form not built yet: its item stays disabled and
// the guided input skips its step.
struct TMenuForms {
  std::function<void()> DrawingNames;  // names and numbers of the drawings
  std::function<void()> Material;      // materials of both gears
  std::function<void()> ToolProfile;   // tool reference profile
  std::function<void()> Geometry;      // dimensions (recalculates on its own OK)
  std::function<void()> Quality;       // quality (recalculates on its own OK)
  std::function<void()> Measurement;   // test dimensions
  std::function<void()> Drive;         // speed, torque and power
  std::function<void()> Strength;      // the load-capacity input sequence
  std::function<void()> MeshingSettings;  // the drawing settings form
};
extern TMenuForms MenuForms;

// What the flow needs of the main window. Empty entries do nothing.
struct TMenuWindow {
  std::function<void(const std::string& caption, bool enabled)> SetErrorItem;
  std::function<void()> UpdateCaption;
  std::function<void()> SetMenuCaptions;
  std::function<void()> RedrawCurrentView;  // the meshing picture on the screen
  std::function<void()> ClearDevice;        // empties the drawing surface
  // The diagram of the safety factors on the screen, after a drive, material or
  // load-capacity input. Called with a clear AbortFlag; the flow keeps its own across it.
  std::function<void()> ShowSafetyDiagram;
};
extern TMenuWindow MenuWindow;

// Caption "&Fehlermeldungen (" + count + ")" (code page 437), enabled while messages
// exist; inside an input command a value outside its range is named in a box (once per
// command, ui/refused_input.h); the current view is redrawn when AbortFlag is clear, the
// help level above 0 and no tour runs.
void UpdateErrorMenu();

// The question about unsaved changes; AbortFlag set afterwards means the caller stops.
// A failed save after "Ja" keeps ProjectModified and AbortFlag set. discard_preselected is
// the preselected answer of "Bisherige Eingaben verwerfen ?" (a project without a name).
void CheckModified(YesNoCancel discard_preselected = YesNoCancel::Yes);
// Writes the project under name (empty: save dialog; the project's name: its file); true
// when it was written. Only the file the project was read from or saved as in this
// session is replaced without a question; any other existing file is asked for, "No"
// preselected.
bool SaveGearFile(std::string_view name);

void FileNew();
void FileOpen();
void FileSave();
void FileSaveAs();
// Recent-file item i (1..4). Name and directory change only with a successful read.
void OpenRecentFile(int i);
// Whether the main window may close; when it may, the temporary block files are deleted.
bool MainCloseQuery();
// After a halt of the dBASE engine, which ends the program whatever is answered: a changed
// project is offered for saving as on closing, until it is saved or given up. Cancel and a
// failed save (which has said why) ask again; a project without a name that is not given
// up goes to the save dialog; for it "Nein" (keep) is preselected, since the user who
// confirms the halt's box with Enter may press Enter once more.
void OfferProjectAtHalt();
// Deletes "$*.dx$" of the temporary directory; always true.
bool DeleteTempFiles();

// Guided input: flag 0 with the pre-dimensioning step (none in this version), 1 without.
void QuickInput(int flag);

// Runs an input command: AbortFlag cleared, body, and the rules above. The body holds the
// command's own follow-up steps.
void InputCommand(const std::function<void()>& body);
// Runs a command of the Dokument menu: when it changed what the project file stores, the
// project counts as changed (closing then offers to save it).
void DocumentCommand(const std::function<void()>& body);

// The input commands of the Edit menu, each with its follow-up order.
void EditQuick();
void EditText();
void EditToolProfile();
void EditDimensions();
void EditMaterial();
void EditQuality();
void EditMeasurement();
void EditDrive();
void EditStrength();

// Ansicht/Zahneingriff: the drawing-settings form, then the meshing picture on the window,
// again until the form is cancelled; one pass during a tour or without the form.
void ViewMeshing();

// The change history of the program in the text viewer; a message instead when it cannot
// be read.
void ShowHistory();
