// Saves a picture of each named form as NAME.png, as the user would see it.
//
//   vyr1_screenshots OUTPUT_DIRECTORY [NAME...]     (no name: every form of the table)
//
// Run under a real X server (xvfb-run), so that fonts and window decorations are those of
// a desktop; the test suite runs offscreen and checks the forms by their contents.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QScrollBar>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/demo_text.h"
#include "base/fileops.h"
#include "base/forms/explain_form.h"
#include "base/forms/help_picture_form.h"
#include "base/forms/text_viewer.h"
#include "cad/forms/anistep.h"
#include "calc/forms/viscosity_form.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "base/forms/latin1.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/qt_prompt_ui.h"
#include "base/forms/translations.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "cad/cad_settings.h"
#include "cad/forms/drawing_names_form.h"
#include "cad/forms/talvgraf_form.h"
#include "cad/forms/vyr1conf_form.h"
#include "cad/graph_device.h"
#include "tables/forms/printconf_form.h"
#include "tables/forms/vyrwst_form.h"
#include "report/forms/change_forms.h"
#include "report/forms/documents_form.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "ui/forms/about_box.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/geometry_form.h"
#include "ui/forms/main_window.h"
#include "ui/forms/measurement_form.h"
#include "ui/forms/online_form.h"
#include "ui/forms/plot_program_form.h"
#include "ui/forms/profile_forms.h"
#include "ui/forms/quality_form.h"
#include "ui/forms/settings_form.h"
#include "ui/forms/strength_forms.h"
#include "ui/menu_flow.h"
#include "ui/online_geometry.h"
#include "ui/online_input.h"
#include "ui/program_init.h"
#include "ui/startup.h"
#include "ui/strength_input.h"

namespace {

struct Shot {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

std::unique_ptr<QWidget> LoginDialog(const char* typed) {
  auto d = std::make_unique<Tin_textdialog>();
  d->Setup("Passwort (User) eingeben ...", typed, 8);
  return d;
}

// The login answered with the shipped user, every other question as the program asks it.
class LoginAsWunor : public QtPromptUi {
 public:
  std::optional<std::string> InputText(std::string_view, int, std::string_view) override {
    return "WUNOR";
  }
};

// The main window after a start in the build's data folder, with its start picture.
std::unique_ptr<QWidget> MainWindow() {
  static LoginAsWunor prompts;
  const QString data = QCoreApplication::applicationDirPath() + "/../../data";
  if (::chdir(QDir(data).absolutePath().toLocal8Bit().constData()) != 0)
    std::fprintf(stderr, "no data folder %s\n", data.toLocal8Bit().constData());
  InitAllModules();
  SetPromptUi(&prompts);
  auto window = std::make_unique<QMainWindow>();
  auto* hh = new Thh(window.get());
  if (!hh->FormCreate({}).GoOn) std::fprintf(stderr, "the start did not go on\n");
  return window;
}

// The login typed into the real dialog, as a user types it.
class TypedLogin : public QtPromptUi {
 public:
  std::optional<std::string> InputText(std::string_view prompt, int max_length,
                                       std::string_view preset) override {
    QTimer::singleShot(300, [] {
      if (auto* d = qobject_cast<Tin_textdialog*>(QApplication::activeModalWidget())) {
        d->EditEinText->setText("WUNOR");
        d->button_ok->click();
      }
    });
    return QtPromptUi::InputText(prompt, max_length, preset);
  }
};

// The main window of a login start, shown as the program shows it.
std::unique_ptr<QWidget> LoginStartWindow() {
  static TypedLogin prompts;
  const QString data = QCoreApplication::applicationDirPath() + "/../../data";
  if (::chdir(QDir(data).absolutePath().toLocal8Bit().constData()) != 0)
    std::fprintf(stderr, "no data folder %s\n", data.toLocal8Bit().constData());
  InitAllModules();
  SetPromptUi(&prompts);
  auto window = std::make_unique<QMainWindow>();
  auto* hh = new Thh(window.get());
  if (!hh->FormCreate({}).GoOn) std::fprintf(stderr, "the start did not go on\n");
  return window;
}

// A login start showing the meshing picture with its values, as after an input.
std::unique_ptr<QWidget> MeshingWindow() {
  std::unique_ptr<QWidget> window = LoginStartWindow();
  if (MenuWindow.RedrawCurrentView) MenuWindow.RedrawCurrentView();
  return window;
}

// The main window of a login start made smaller by the user: the whole picture, smaller.
std::unique_ptr<QWidget> ShrunkWindow() {
  std::unique_ptr<QWidget> window = MeshingWindow();
  window->show();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents();
  window->resize(window->width() * 3 / 5, window->height() * 3 / 5);
  return window;
}

// The main window right after its picture was printed (into a PDF file).
std::unique_ptr<QWidget> AfterPrint() {
  std::unique_ptr<QWidget> window = MeshingWindow();
  window->show();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QDir::temp().filePath("vyr1_screenshot_print.pdf"));
  if (!PrintGraphicsPage(printer)) std::fprintf(stderr, "the print failed\n");
  return window;
}

// The main window as an accepted drive, material or load-capacity input leaves it: the
// safety diagram of the pair.
std::unique_ptr<QWidget> MainWindowSafetyDiagram() {
  std::unique_ptr<QWidget> window = MainWindow();
  if (MenuWindow.ShowSafetyDiagram) MenuWindow.ShowSafetyDiagram();
  return window;
}

// The drawing-settings form on the example pair.
std::unique_ptr<QWidget> DrawingSettings() {
  InitSharedState();
  HelpState.HelpLevel = 0;
  InitGearPairModule();
  InitCadSettings();
  CalculateAll();
  return std::make_unique<TForm_vyr1conf>();
}

// One main window for the boxes shown over it; freed before the application ends.
std::unique_ptr<QWidget> shared_main_window;

QWidget* SharedMainWindow() {
  if (!shared_main_window) {
    shared_main_window = MainWindow();
    shared_main_window->show();
  }
  return shared_main_window.get();
}

// A text of the demonstration tour from the shipped file, in the tour's message box, over
// a main window of a fresh start (earlier pictures reset the program's identity).
std::unique_ptr<QWidget> DemoText(std::uint16_t n) {
  shared_main_window.reset();
  QWidget* main = SharedMainWindow();
  char c1 = '0', c2 = '0';
  std::string text;
  ReadDemoText(n, c1, c2, text);
  return std::make_unique<QMessageBox>(QMessageBox::NoIcon,
                                       L1(DosToAnsi(ProgramIdentity.ProgramName.str())),
                                       L1(DosToAnsi(text)), QMessageBox::Ok, main);
}

// The settings form on one of its tabs, from the built-in settings.
std::unique_ptr<QWidget> SettingsTab(int tab) {
  InitAllModules();
  auto form = std::make_unique<Tconfig>(nullptr, nullptr);
  form->Pagecontrol1->setCurrentIndex(tab);
  return form;
}

std::unique_ptr<QWidget> ColourPicker() {
  InitAllModules();
  FillColourNames();
  auto picker = std::make_unique<TForm_selectcolor>();
  picker->ListBox_colors->setCurrentRow(2);
  return picker;
}

std::unique_ptr<QWidget> PlotProgramForm() {
  InitAllModules();
  return std::make_unique<TForm_confkarveno>();
}

// The data forms on the example pair of a start.
template <typename Form>
std::unique_ptr<QWidget> DataForm() {
  SharedMainWindow();  // freed before the application ends
  return std::make_unique<Form>();
}

// The choice answered at once, so that the picture stays in the window.
class FirstOption : public LoginAsWunor {
 public:
  std::optional<int> Choose(std::string_view, const std::vector<std::string>&, int) override {
    return 0;
  }
};

std::unique_ptr<QWidget> PlmPicture(const char* name, int count) {
  static FirstOption prompts;
  std::unique_ptr<QWidget> window = MainWindow();
  window->show();
  QApplication::processEvents();
  SetPromptUi(&prompts);
  Directories.PltDir = QDir::currentPath().toStdString();
  for (int i = 1; i <= count; ++i)
    TextLineBuffer.TextLines[i] = std::string("Bild ") + static_cast<char>('a' + i - 1);
  std::uint16_t choice = 1;
  ShowPlmPicture("Bild", name, choice, count);
  return window;
}

// The geometry input after one pass on the example pair, with two messages listed.
std::unique_ptr<QWidget> OnlineWindow(bool small) {
  SharedMainWindow();  // freed before the application ends
  SetOnlineRunner(nullptr);  // the pass runs without a window and ends at once
  InputGeometryOnline();
  AddCalcMessage("Achsabstand angepa\xE1t !");
  AddCalcMessage("Fatal  : Achsabstand !");
  ConfigSettings.SmallOnlineWindow = small ? 1 : 0;
  auto form = std::make_unique<TForm_online>(nullptr, kGeometryOnlineHelp, 3);
  ConfigSettings.SmallOnlineWindow = 0;
  return form;
}

// The start logo alone on the main window.
std::unique_ptr<QWidget> Logo() {
  std::unique_ptr<QWidget> window = MainWindow();
  if (GraphDevice) {
    GraphDevice->ClearDevice();
    GraphDevice->DrawLogo();
  }
  return window;
}

// The question about unsaved changes as the prompt layer asks it, with the toolkit's
// German buttons.
std::unique_ptr<QWidget> SaveQuestion() {
  QWidget* main = SharedMainWindow();
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Question, L1(ProgramIdentity.ProgramTitle.str()),
      QString::fromUtf8("Datei speichern (/home/user1/GERADE.vyr) ?"),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, main);
  box->setDefaultButton(QMessageBox::Yes);
  return box;
}

// A text prompt of the prompt layer over the main window.
std::unique_ptr<QWidget> TextPrompt() {
  auto d = std::make_unique<Tin_textdialog>(SharedMainWindow());
  d->Setup("Name", "Satz 1", 25);
  return d;
}

std::unique_ptr<QWidget> ExplanationForm() {
  return std::make_unique<Thelperr>(SharedMainWindow(), "Fatal  : Achsabstand !",
                                    "Der Achsabstand ist mit den Profilverschiebungen nicht erreichbar.",
                                    "Achsabstand oder Profilverschiebungen \xE4ndern.");
}

// The choices and the yes/no question of the prompt layer over the main window.
std::unique_ptr<QWidget> ListPrompt() {
  auto d = std::make_unique<Tin_codedialog>(SharedMainWindow());
  d->Setup("Ausgabe der Zeichnung", {"Bildschirm", "Drucker", "Plotter", "DXF-Datei", "IGES-Datei",
                                     "HPGL-Datei", "Text-Datei", "Zwischenablage", "Ende"},
           1);
  return d;
}

std::unique_ptr<QWidget> RadioPrompt() {
  auto d = std::make_unique<Tin_radiodialog>(SharedMainWindow());
  d->Setup("Zahnrad", {"Rad 1", "Rad 2", "Rad 1 und Rad 2"}, 1);
  return d;
}

std::unique_ptr<QWidget> YesNoPrompt() {
  auto d = std::make_unique<Tin_janeindialog>(SharedMainWindow());
  d->Setup("Werte \xFC" "bernehmen ?", 'J');
  return d;
}

// The text screen with the command-line usage lines.
std::unique_ptr<QWidget> TextScreen() {
  QWidget* main = SharedMainWindow();
  for (int i = 1; i <= 22; ++i) TextLineBuffer.TextLines[i] = "";
  TextLineBuffer.TextLines[1] = "Aufruf: vyr1 [Projektdatei] [/B] [/?]";
  TextLineBuffer.TextLines[3] = "  /B   Berechnung und Ausdruck ohne Fenster";
  TextLineBuffer.TextLines[4] = "  /?   diese Hilfe";
  return std::make_unique<TShowScreen>(main);
}

std::unique_ptr<QWidget> DirectoryChoice() {
  auto d = std::make_unique<TForm_selectDir>(SharedMainWindow());
  d->SetDirectory(QDir::currentPath());
  return d;
}

// The text viewer on a short report.
std::unique_ptr<QWidget> TextViewer() {
  QWidget* main = SharedMainWindow();
  QFile out(QDir(QString::fromStdString(Directories.TempDir.str())).filePath("outwin.txt"));
  if (out.open(QIODevice::WriteOnly))
    out.write("Stirnradpaar nach DIN 3960\n\nNormalmodul        mn   =    4.000 mm\n"
              "Z\xE4hnezahl          z1   =   20\n");
  out.close();
  return std::make_unique<TForm_showtextfile>(main);
}

std::unique_ptr<QWidget> HelpPictures() {
  QWidget* main = SharedMainWindow();
  TextLineBuffer.TextLines[1] = "zahn    : Zahnform";
  TextLineBuffer.TextLines[2] = "eingriff: Eingriffsverh\x84ltnisse";
  auto d = std::make_unique<TForm_hilfebild>(main);
  d->EntryCount = 2;
  return d;
}

// The browse window on the shipped material table, choosing for gear 1.
std::unique_ptr<QWidget> MaterialTable() {
  QWidget* main = SharedMainWindow();
  auto browse = std::make_unique<Tdbf4>(main);
  browse->OpenTable(AddSlash(Directories.DbfDir.str()) + "vyrwst.dbf");
  browse->SetTitles("", "Zahnrad - Werkstoffdatenbank Rad 1");
  browse->PrepareTable(1);
  return browse;
}

// The browse window editing the shipped material table at its last record: every navigator
// button, the columns at their widths, the last row in view.
std::unique_ptr<QWidget> MaterialTableEdit() {
  QWidget* main = SharedMainWindow();
  auto browse = std::make_unique<Tdbf4>(main);
  browse->OpenTable(AddSlash(Directories.DbfDir.str()) + "vyrwst.dbf");
  browse->SetTitles("Werkstoffe", "Zahnrad - Werkstoffdatenbank");
  browse->PrepareTable(2);
  browse->GoRecord(browse->RecordCount());
  return browse;
}

template <typename Form>
std::unique_ptr<QWidget> OverMain() {
  return std::make_unique<Form>(SharedMainWindow());
}

const std::vector<Shot>& Shots() {
  static const std::vector<Shot> shots = {
      {"login", [] { return LoginDialog(""); }},
      {"login_demo", [] { return LoginDialog("WUNOR"); }},
      {"main_window", [] { return MainWindow(); }},
      {"screen_login_start", [] { return LoginStartWindow(); }},
      {"screen_shrunk_window", [] { return ShrunkWindow(); }},
      {"main_window_after_print", [] { return AfterPrint(); }},
      {"logo", [] { return Logo(); }},
      {"save_question", [] { return SaveQuestion(); }},
      {"text_prompt", [] { return TextPrompt(); }},
      {"explanation_form", [] { return ExplanationForm(); }},
      {"material_form", [] { return DataForm<TForm_vyrwst>(); }},
      {"drawing_names", [] { return OverMain<TForm_wneingabetext>(); }},
      {"print_form", [] { return OverMain<TForm_printconf>(); }},
      {"drawing_info", [] { return OverMain<TForm_zeichInfo>(); }},
      {"documents_form", [] { return OverMain<TForm_confDoku>(); }},
      {"main_window_safety", [] { return MainWindowSafetyDiagram(); }},
      {"vyr1conf", [] { return DrawingSettings(); }},
      {"about_box", [] { return std::make_unique<TAboutBox>(SharedMainWindow()); }},
      {"demo_text_4", [] { return DemoText(4); }},
      {"settings_directories", [] { return SettingsTab(0); }},
      {"settings_grafik", [] { return SettingsTab(1); }},
      {"settings_cad", [] { return SettingsTab(2); }},
      {"settings_farbe", [] { return SettingsTab(3); }},
      {"settings_drucker", [] { return SettingsTab(4); }},
      {"settings_ausdruck", [] { return SettingsTab(5); }},
      {"settings_einstellungen", [] { return SettingsTab(6); }},
      {"settings_karveno", [] { return SettingsTab(7); }},
      {"settings_extern", [] { return SettingsTab(8); }},
      {"colour_picker", [] { return ColourPicker(); }},
      {"plot_program", [] { return PlotProgramForm(); }},
      {"geometry_form", [] { return DataForm<TForm_vyr1geo>(); }},
      {"drive_form", [] { return DataForm<TForm_fest3>(); }},
      {"strength_form", [] { return DataForm<TForm_vyr1fest1>(); }},
      {"shaft_form", [] { return DataForm<TForm_vyr1fest2>(); }},
      {"profile_form", [] { return DataForm<TForm_vyr1prof>(); }},
      {"complement_form", [] { return DataForm<TForm_komplement>(); }},
      {"quality_form", [] { return DataForm<TForm_qual>(); }},
      {"measurement_form", [] { return DataForm<TForm_messen>(); }},
      {"plm_tragbild", [] { return PlmPicture("TRAGBILD", 6); }},
      {"plm_lagerung", [] { return PlmPicture("LAGERUNG", 5); }},
      {"online", [] { return OnlineWindow(false); }},
      {"online_small", [] { return OnlineWindow(true); }},
      {"list_prompt", [] { return ListPrompt(); }},
      {"radio_prompt", [] { return RadioPrompt(); }},
      {"yes_no_prompt", [] { return YesNoPrompt(); }},
      {"text_screen", [] { return TextScreen(); }},
      {"directory_choice", [] { return DirectoryChoice(); }},
      {"text_viewer", [] { return TextViewer(); }},
      {"help_pictures", [] { return HelpPictures(); }},
      {"material_table", [] { return MaterialTable(); }},
      {"material_table_edit", [] { return MaterialTableEdit(); }},
      {"change_form", [] { return std::make_unique<TForm_EinAend>(1, SharedMainWindow()); }},
      {"viscosity", [] { return OverMain<TForm_viskot>(); }},
      {"animation_step", [] { return OverMain<TForm_anistep>(); }},
  };
  return shots;
}

bool Save(const Shot& shot, const QString& dir) {
  std::unique_ptr<QWidget> w = shot.make();
  w->show();
  // Pictures are replayed from the event loop after the window has its size.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents();
  const QString file = QDir(dir).filePath(QString::fromLatin1(shot.name) + ".png");
  // "screen_" pictures show the whole screen, the window manager's frames included.
  const bool whole_screen = std::string(shot.name).rfind("screen_", 0) == 0;
  const QPixmap picture =
      whole_screen ? QGuiApplication::primaryScreen()->grabWindow(0) : w->grab();
  const bool saved = picture.save(file, "PNG");
  std::printf("%s %s\n", saved ? "saved" : "FAILED", file.toLocal8Bit().constData());
  return saved;
}

// The contact-pattern choice of the load-capacity input over its pictures, as the whole
// screen shows it while the user chooses ("screen_plm_choice.png"): the choice stands
// beside the pictures.
bool SavePlmChoice(const QString& dir) {
  std::unique_ptr<QWidget> window = MainWindow();
  window->show();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents();
  QtPromptUi prompts;
  SetPromptUi(&prompts);
  Directories.PltDir = QDir::currentPath().toStdString();
  for (int i = 1; i <= 6; ++i)
    TextLineBuffer.TextLines[i] = std::string("Bild ") + static_cast<char>('a' + i - 1);
  const QString file = QDir(dir).filePath("screen_plm_choice.png");
  bool saved = false;
  QTimer::singleShot(600, [&] {
    saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG");
    if (QWidget* d = QApplication::activeModalWidget()) d->close();
  });
  std::uint16_t choice = 1;
  ShowPlmPicture("Kontakttragbild", "TRAGBILD", choice, 6);
  SetPromptUi(nullptr);
  std::printf("%s %s\n", saved ? "saved" : "FAILED", file.toLocal8Bit().constData());
  return saved;
}

// The usage screen of a command-line start ("vyr1 /?"), before any main window exists, as
// the whole screen shows it ("screen_usage.png"); its scroll bar's range is printed, which
// is empty when the 22 lines are seen whole.
bool SaveUsageScreen(const QString& dir) {
  shared_main_window.reset();
  for (int i = 1; i <= 22; ++i) TextLineBuffer.TextLines[i] = "";
  const std::vector<std::string> lines = UsageLines();
  for (std::size_t i = 0; i < lines.size() && i < 22; ++i) TextLineBuffer.TextLines[i + 1] = lines[i];
  const QString file = QDir(dir).filePath("screen_usage.png");
  bool saved = false;
  QTimer::singleShot(600, [&] {
    saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG");
    if (QWidget* d = QApplication::activeModalWidget()) {
      if (auto* memo = d->findChild<QPlainTextEdit*>()) {
        const QScrollBar* bar = memo->verticalScrollBar();
        std::printf("usage screen: scroll bar %d of %d..%d (page %d), first line shown: %s\n",
                    bar->value(), bar->minimum(), bar->maximum(), bar->pageStep(),
                    memo->cursorForPosition(QPoint(2, 2)).block().text().toLocal8Bit().constData());
      }
      d->close();
    }
  });
  ShowStartScreen();
  std::printf("%s %s\n", saved ? "saved" : "FAILED", file.toLocal8Bit().constData());
  return saved;
}

// Each menu of the main window opened in turn, as "menu_<name>.png"; greyed items are the
// commands not there yet.
bool SaveMenus(const QString& dir) {
  std::unique_ptr<QWidget> window = MainWindow();
  window->show();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 300) QApplication::processEvents();
  auto* bar = window->findChild<QMenuBar*>("MainMenu1");
  bool ok = bar != nullptr;
  for (QAction* item : bar ? bar->actions() : QList<QAction*>{}) {
    QMenu* menu = item->menu();
    if (!menu) continue;
    menu->popup(window->mapToGlobal(bar->actionGeometry(item).bottomLeft()));
    t.restart();
    while (t.elapsed() < 200) QApplication::processEvents();
    const QString file = QDir(dir).filePath("menu_" + menu->objectName() + ".png");
    const bool saved = menu->grab().save(file, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "FAILED", file.toLocal8Bit().constData());
    ok = ok && saved;
    menu->hide();
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallGermanTranslations(app);
  if (argc < 2) {
    std::fprintf(stderr, "usage: vyr1_screenshots OUTPUT_DIRECTORY [NAME...]\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(dir);
  const std::vector<std::string> wanted(argv + 2, argv + argc);
  bool ok = true;
  int found = 0;
  for (const Shot& shot : Shots()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), shot.name) == wanted.end())
      continue;
    ++found;
    ok = Save(shot, dir) && ok;
  }
  if (wanted.empty() ||
      std::find(wanted.begin(), wanted.end(), "screen_plm_choice") != wanted.end()) {
    ++found;
    ok = SavePlmChoice(dir) && ok;
  }
  if (wanted.empty() ||
      std::find(wanted.begin(), wanted.end(), "screen_usage") != wanted.end()) {
    ++found;
    ok = SaveUsageScreen(dir) && ok;
  }
  if (wanted.empty() || std::find(wanted.begin(), wanted.end(), "menus") != wanted.end()) {
    ++found;
    ok = SaveMenus(dir) && ok;
  }
  shared_main_window.reset();
  if (found == 0) {
    std::fprintf(stderr, "vyr1_screenshots: no form of that name\n");
    return 2;
  }
  return ok ? 0 : 1;
}
