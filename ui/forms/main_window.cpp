#include "ui/forms/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "base/codepage.h"
#include "base/config.h"
#include "base/explain.h"
#include "base/help_picture_list.h"
#include "base/forms/latin1.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/prompts.h"
#include "base/recent_files.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/forms/vyr1conf_form.h"
#include "cad/graph_device.h"
#include "cad/life_diagram.h"
#include "cad/mfg_drawing.h"
#include "cad/tooth_form_drawing.h"
#include "calc/gear_data.h"
#include "dbase/engine_error.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "tables/forms/material_db.h"
#include "tables/forms/printconf_form.h"
#include "report/changelog.h"
#include "report/excerpt_report.h"
#include "report/forms/help_install.h"
#include "report/full_report.h"
#include "report/report_messages.h"
#include "report/workshop.h"
#include "ui/forms/edit_commands.h"
#include "ui/forms/help_commands.h"
#include "ui/forms/settings_form.h"
#include "ui/menu_flow.h"
#include "ui/program_init.h"

Thh::Thh(QMainWindow* window)
    : TFtalvgra(window), MainMenu1(new QMenuBar(window)), window_(window), window_object_(window) {
  setObjectName("hh");
  MainMenu1->setObjectName("MainMenu1");
  window->setWindowTitle("VYR1/VYR1+");
  window->setMenuBar(MainMenu1);
  window->setCentralWidget(this);
  window->installEventFilter(this);
  BuildMainMenu(MainMenu1);
  SetCommand(Item("mi_fileexit"), [this] { mi_fileexitClick(); });
  InstallEditCommands(*this);
  ConnectCommands();
  InstallHelpCommands(this);
  SetCommand(Item("mi_fileConfig"), [this] { ShowSettingsForm(this); });
  FormVariables.MainForm = this;
  SetMainForm(window);
}

Thh::~Thh() {
  FormDestroy();
  MenuWindow = {};
  StartUpHooks.RedrawCurrentView = nullptr;
  StartUpHooks.ShowStartScreen = nullptr;
  if (MainForm() == parentWidget()) SetMainForm(nullptr);
}

StartUpOutcome Thh::FormCreate(const std::vector<std::string>& params) {
  SetMenuCaptions();
  device_ = std::make_unique<TGraphDevice>();
  device_->Init();
  GraphDevice = device_.get();
  InstallHelp();
  // The configuration's screen rule needs the real screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    ScreenSize = {screen->geometry().width(), screen->geometry().height()};
  ReadStartFiles();
  recent_.Init(Item("mi_fileexit"));
  recent_.Update();
  BrowseWindow = new Tdbf4(window_);
  const StartUpOutcome outcome = StartUp(params);
  if (!outcome.GoOn) return outcome;
  started_ = true;
  RunFlags.AbortFlag = 0;
  PlaceMainWindow();
  UpdateCaption();
  return outcome;
}

void Thh::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (started_) WriteSessionFile();
  delete BrowseWindow;
  BrowseWindow = nullptr;
  if (device_) {
    if (GraphDevice == device_.get()) GraphDevice = nullptr;
    device_->Done();
    device_.reset();
  }
}

bool Thh::FormCloseQuery() { return MainCloseQuery(); }

namespace {

// The drawing-settings form, modal over the main window; Cancel sets AbortFlag.
void RunDrawingSettingsForm() {
  TForm_vyr1conf form(MainForm());
  form.exec();
}

// The print settings form, modal over the main window; its OK prints the drawing.
void RunPrintForm() {
  TForm_printconf form(MainForm());
  form.exec();
}

}  // namespace

void Thh::ConnectCommands() {
  MenuWindow.SetErrorItem = [this](const std::string& caption, bool enabled) {
    QAction* item = Item("mi_viewErrorMessages");
    item->setText(L1(caption));
    item->setEnabled(enabled);
  };
  MenuWindow.UpdateCaption = [this] { UpdateCaption(); };
  MenuWindow.SetMenuCaptions = [this] { SetMenuCaptions(); };
  MenuWindow.RedrawCurrentView = &RedrawCurrentView;
  StartUpHooks.RedrawCurrentView = &RedrawCurrentView;
  StartUpHooks.ShowStartScreen = &ShowStartScreen;
  MenuWindow.ClearDevice = [this] {
    if (device_) device_->ClearDevice();
  };
  // The safeties of the new inputs replace the picture on this surface; the next redraw of
  // the current view brings the meshing picture back.
  MenuWindow.ShowSafetyDiagram = [] { ShowLifeDiagram(kSafetyDiagram, kCadScreen); };

  // Every command starts with a clear AbortFlag, so one left by an earlier command never
  // blocks it.
  auto command = [this](const char* name, std::function<void()> work) {
    SetCommand(Item(name), [work = std::move(work)] {
      RunFlags.AbortFlag = 0;
      work();
    });
  };
  command("mi_fileNew", FileNew);
  command("mi_fileOpen", FileOpen);
  command("mi_FileSave", FileSave);
  command("mi_FileSaveAs", FileSaveAs);
  command("mi_fileprint", RunPrintForm);
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "mi_file" + std::to_string(i);
    command(name.c_str(), [i] { OpenRecentFile(i); });
  }
  command("mi_ViewGeometrie", [] { PrintFullReport(1); });
  command("mi_viewFestigkeit", [] { PrintFullReport(2); });
  command("mi_viewgeometriefestigkeit", [] { PrintFullReport(3); });
  command("mi_ViewAuszugGeometrie", [] { PrintExcerptReport(1); });
  command("mi_viewAuszugFestigkeit", [] { PrintExcerptReport(2); });
  command("mi_viewWerkstattblatt", ShowWorkshopPrintout);
  // The tooth-form views: one picture on the window, nothing asked.
  auto view = [](std::uint16_t gear, std::uint16_t item) {
    return [gear, item] { ToothFormDrawing(kCadScreen, gear, item, kDirect); };
  };
  command("mi_viewzahn1", view(1, kItemGapEnvelope));
  // The internal gear's gap from its involutes: its envelope is the pinion's.
  command("mi_viewzahn2", [] {
    ToothFormDrawing(kCadScreen, 2, GearInput.z[2] < 0 ? kItemGap : kItemGapEnvelope, kDirect);
  });
  command("mi_viewzahnrad1", view(1, kItemGear));
  command("mi_viewzahnrad2", view(2, kItemGear));
  command("mi_viewplanetengetriebe", view(1, kItemGearPair));
  command("mi_viewsicherheit", [] { ShowLifeDiagram(kSafetyDiagram, kCadScreen); });
  command("mi_viewLebensdauer", [] { ShowLifeDiagram(kServiceLifeDiagram, kCadScreen); });
  // The complete manufacturing drawing of one gear: on the window from the View menu, to
  // a chosen target from the CAD menu; CAD/Fertigungszeichnung asks kind, gear and target.
  command("mi_viewZeichnungRad1", [] { ManufacturingDrawing(kCadScreen, 1, kMfgSheet); });
  command("mi_viewZeichnungRad2", [] { ManufacturingDrawing(kCadScreen, 2, kMfgSheet); });
  command("mi_cadFertigungszeichnung", [] { ManufacturingDrawing(kCadAsk, 0, 0); });
  command("mi_cadZeichnungRad1", [] { ManufacturingDrawing(kCadAsk, 1, kMfgSheet); });
  command("mi_cadZeichnungRad2", [] { ManufacturingDrawing(kCadAsk, 2, kMfgSheet); });
  command("mi_viewErrorMessages", PrintMessageReport);
  // The true root fillet instead of its arc: the check mark follows the setting.
  command("mi_viewPolylinieFussausrundung", [this] {
    std::uint8_t& fillet = GearGraphicsSettings.DrawRootFillet;
    fillet = fillet ? 0 : 1;
    Item("mi_viewPolylinieFussausrundung")->setChecked(fillet != 0);
    if (fillet)
      ShowMessageBox("Bitte beachten: Exakte Darstellung nicht für jede Zahnform möglich."_cp437);
    UpdateErrorMenu();
  });
  command("mi_cadZahnform", [] { ToothFormDrawing(kCadAsk, 0, 0, kInteractive); });
  command("mi_cadDiagramme", [] { ShowLifeDiagram(kLifeDiagramAsk, kCadAsk); });
  command("mi_cadconfig", RunDrawingSettingsForm);
  command("mi_vieweingriff", [] {
    MenuForms.MeshingSettings = RunDrawingSettingsForm;
    ViewMeshing();
  });
  // The material table for editing: nothing is taken into the pair.
  command("mi_dbfmaterial", [] {
    OpenMaterialDatabase(1, 0);
    RunFlags.AbortFlag = 0;
  });
  // The change history and drawing data are saved with the project.
  command("mi_docdrawinginfo", [] { DocumentCommand(ShowDrawingInfoForm); });
  command("mi_docuShowChanges1", [] { EditChanges(4); });
  command("mi_docuPrintChanges", [] { EditChanges(5); });
  command("mi_docuNewChange", [] { DocumentCommand([] { EditChanges(1); }); });
  command("mi_docuModifyChanges", [] { DocumentCommand([] { EditChanges(2); }); });
  command("mi_docudeleteChange", [] { DocumentCommand([] { EditChanges(3); }); });
  // The browser leaves AbortFlag set when it was ended with OK or Esc; that ends nothing else.
  command("mi_HelpHilfebild", [] {
    ShowHelpPicture();
    RunFlags.AbortFlag = 0;
  });
  command("mi_helpErrorMessages", ShowMessageList);
  command("mi_helphistory", ShowHistory);
}

void Thh::UpdateCaption() {
  std::string title;
  SetAppTitle(title);
  window_->setWindowTitle(Utf8(title));
  recent_.Update();
}

void Thh::SetMenuCaptions() { ::SetMenuCaptions(MainMenu1); }

void Thh::PlaceMainWindow() {
  MainFormLayout(this);
  // The window grows by the menu bar, so the surface keeps the configured size.
  const QSize surface = size();
  int menu_height = MainMenu1->heightForWidth(surface.width());
  if (menu_height < 0) menu_height = MainMenu1->sizeHint().height();
  window_->resize(surface.width(), surface.height() + menu_height);
  // The frame, title bar included, starts at the screen's usable top left: a position
  // given before the window exists would place its client area there instead.
  const QScreen* screen = window_->screen();
  const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint(0, 0);
  (void)window_->winId();  // the native window, so that the frame position applies
  if (QWindow* handle = window_->windowHandle()) {
    handle->setFramePosition(corner);
  } else {
    window_->move(corner);
  }
  // A window manager may still put the client area there (a native window made earlier,
  // for the start's dialogs, loses the frame position when shown): the frame is checked
  // once the manager has framed the window.
  frame_unchecked_ = true;
}

void Thh::KeepFrameOnScreen() {
  if (!frame_unchecked_ || !window_->isVisible()) return;
  const QRect frame = window_->frameGeometry();
  if (frame == window_->geometry()) return;  // not framed yet
  frame_unchecked_ = false;
  const QScreen* screen = window_->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QPoint corner(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
  // A move of a framed window places its frame.
  if (corner != frame.topLeft()) window_->move(corner);
}

QAction* Thh::Item(const char* name) const { return MenuItem(MainMenu1, name); }

void Thh::SetCommand(QAction* item, std::function<void()> command) {
  if (!item) return;
  disconnect(item, &QAction::triggered, this, nullptr);
  connect(item, &QAction::triggered, this,
          [this, command = std::move(command)] { RunCommand(command); });
  item->setEnabled(true);
}

void Thh::RunCommand(const std::function<void()>& command) {
  tz::RunEngineCommand(command);
  // The engine's halt has shown its box and closed the tables: the program ends.
  if (tz::HaltRequested()) QCoreApplication::exit(1);
}

bool Thh::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_object_ && event->type() == QEvent::Close && !FormCloseQuery()) {
    event->ignore();
    return true;
  }
  if (watched == window_object_ && frame_unchecked_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Show ||
       event->type() == QEvent::Resize || event->type() == QEvent::WindowActivate))
    KeepFrameOnScreen();
  return TFtalvgra::eventFilter(watched, event);
}

void Thh::mi_fileexitClick() { window_->close(); }
