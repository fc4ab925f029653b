// The main window offscreen: its menu bar against the German table, the print key, the
// placement of the drawing surface, the caption, the recent-file items and when the
// recent-files file is written, and the end of the event loop after an engine halt.
#include "ui/forms/main_window.h"

#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/config.h"
#include "base/numfmt.h"
#include "base/forms/help_picture_form.h"
#include "base/help_picture_list.h"
#include "base/forms/placement.h"
#include "base/help.h"
#include "base/recent_files.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/display_list.h"
#include "cad/drawing_state.h"
#include "cad/forms/drawing_names_form.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "cad/tooth_form_drawing.h"
#include "calc/gear_data.h"
#include "calc/project_file.h"
#include "calc/project_records.h"
#include "dbase/engine_error.h"
#include "dbase-dataset/forms/dbf4_form.h"
#include "tables/forms/printconf_form.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/calc/project_file_fixture.h"
#include "tests/report/report_fixture.h"
#include "tests/support/scripted_prompt.h"
#include "calc/geometry_chain.h"
#include "tables/forms/vyrwst_form.h"
#include "report/forms/change_forms.h"
#include "ui/forms/drive_form.h"
#include "ui/forms/geometry_form.h"
#include "ui/forms/measurement_form.h"
#include "ui/forms/profile_forms.h"
#include "ui/forms/quality_form.h"
#include "ui/forms/strength_forms.h"
#include "ui/forms/program_block.h"
#include "ui/menu_flow.h"
#include "ui/program_init.h"
#include "ui/recent_list.h"

namespace fs = std::filesystem;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

namespace {

// A start in a fresh directory: it is the program directory (configuration, recent-files
// file) and the default data directory holding the user directory "user1".
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    saved_cwd_ = fs::current_path().string();
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    fs::create_directories(root_ / "user1");
  }
  void TearDown() override {
    window_.reset();
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitAllModules();
  }

  void Create() {
    window_ = std::make_unique<QMainWindow>();
    hh_ = new Thh(window_.get());
  }
  // Creates the window and runs its start; the login is answered with user1 unless the
  // command line names a project.
  StartUpOutcome Start(const std::vector<std::string>& params = {}, bool login = true) {
    Create();
    if (login) ui_.Queue(Answer::Input("user1"));
    return hh_->FormCreate(params);
  }
  // Shown, laid out and active, as the user has it.
  void ShowActive() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  std::string SessionFile() const { return root_ / "vyr1.cff"; }
  QAction* Item(const char* name) const { return hh_->Item(name); }

  TempDir root_;
  std::string saved_cwd_;
  ScriptedPromptUi ui_;
  std::unique_ptr<QMainWindow> window_;
  Thh* hh_ = nullptr;
};

// One line of a menu as the user sees it: "-" for a visible separator, else name, caption
// between '|' and the shortcut.
std::vector<QString> Lines(const QMenu* menu) {
  std::vector<QString> out;
  for (const QAction* a : menu->actions()) {
    if (!a->isVisible()) continue;
    if (a->isSeparator()) {
      out.push_back("-");
      continue;
    }
    QString line = a->objectName() + " |" + a->text() + "|";
    if (!a->shortcut().isEmpty()) line += " " + a->shortcut().toString();
    out.push_back(line);
  }
  return out;
}

const QMenu* Menu(const QMenuBar* bar, const char* name) {
  return bar->findChild<QMenu*>(QString::fromLatin1(name));
}

TEST_F(MainWindowTest, MenuBarCarriesTheGermanCaptions) {
  ASSERT_TRUE(Start().GoOn);
  std::vector<QString> menus;
  for (const QAction* a : hh_->MainMenu1->actions())
    menus.push_back(a->objectName() + " " + a->text());
  EXPECT_EQ(menus, (std::vector<QString>{
                       "mi_file &Datei", "mi_Edit &Bearbeiten", "mi_View &Ansicht", "mi_CAD &CAD",
                       "mi_database Datenban&k", "mi_documentation D&okument", "mi_Help &Hilfe"}));

  // No recent file: no recent item and no separator above "&Beenden       ".
  EXPECT_EQ(
      Lines(Menu(hh_->MainMenu1, "mi_file")),
      (std::vector<QString>{
          U("mi_fileNew |&Neu...        | Ctrl+N"), U("mi_fileOpen |Ö&ffnen...     | Ctrl+O"),
          U("mi_FileSave |&Speichern...  | Ctrl+S"), U("mi_FileSaveAs |Speichern &Unter...  |"),
          "-", U("mi_fileprint |&Drucken...| Alt+P"), "-", U("mi_fileEdi |&EDI|"), "-",
          U("mi_fileConfig |E&instellungen |"), "-", U("mi_fileexit |&Beenden       |")}));
  // Documents 1 to 5 and the document set-up are never there.
  EXPECT_EQ(Lines(Menu(hh_->MainMenu1, "mi_documentation")),
            (std::vector<QString>{U("mi_docdrawinginfo |&Zeichnungsdaten|"), "-",
                                  U("mi_docuShowChanges1 |Änderungen - &Info|"),
                                  U("mi_docuPrintChanges |Änderungen - &Ausdruck|"),
                                  U("mi_docuNewChange |&Neue Änderung|"),
                                  U("mi_docuModifyChanges |Letzte Änderung &bearbeiten|"),
                                  U("mi_docudeleteChange |Letzte Änderung &löschen|")}));
  EXPECT_EQ(Item("mi_editqualitaet")->text(), U("Q&ualität"));
  EXPECT_EQ(Item("mi_cadconfig")->text(), "Config..");
  EXPECT_TRUE(Item("mi_viewPolylinieFussausrundung")->isCheckable());
  // Its caption comes with the first error-message update.
  EXPECT_EQ(Item("mi_viewErrorMessages")->text(), "Error Messages");
  // Every menu's items, separators included, in the order of the table.
  const std::vector<std::pair<const char*, int>> counts = {
      {"mi_file", 17},    {"mi_Edit", 17},         {"mi_View", 25}, {"mi_CAD", 8},
      {"mi_database", 3}, {"mi_documentation", 7}, {"mi_Help", 6}};
  for (const auto& [name, n] : counts)
    EXPECT_EQ(Menu(hh_->MainMenu1, name)->actions().size(), n) << name;
  const std::vector<QString> view = Lines(Menu(hh_->MainMenu1, "mi_View"));
  ASSERT_EQ(view.size(), 25u);
  EXPECT_EQ(view[21], "-");
  EXPECT_EQ(view[22], "mi_viewErrorMessages |Error Messages|");
}

// Alt and a letter reach one item: no two items of one menu (the error-message item
// included) and no two menus of the bar share their letter.
TEST_F(MainWindowTest, EveryItemOfAMenuHasALetterOfItsOwn) {
  ASSERT_TRUE(Start().GoOn);
  UpdateErrorMenu();
  std::vector<const QMenu*> menus;
  std::map<QChar, QString> bar;
  for (const QAction* a : hh_->MainMenu1->actions()) {
    ASSERT_NE(a->menu(), nullptr);
    menus.push_back(a->menu());
    const QChar m = Mnemonic(a->text());
    ASSERT_FALSE(m.isNull()) << a->text().toStdString();
    EXPECT_TRUE(bar.emplace(m, a->text()).second)
        << a->text().toStdString() << " and " << bar[m].toStdString();
  }
  for (const QMenu* menu : menus) {
    SCOPED_TRACE(menu->objectName().toStdString());
    std::map<QChar, QString> letters;
    for (const QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QChar m = Mnemonic(a->text());
      if (m.isNull()) continue;  // "Config.." has none
      EXPECT_TRUE(letters.emplace(m, a->text()).second)
          << a->text().toStdString() << " and " << letters[m].toStdString();
    }
  }
}

TEST_F(MainWindowTest, PrintAnswersAltPNeverCtrlP) {
  ASSERT_TRUE(Start().GoOn);
  for (const QAction* a : window_->findChildren<QAction*>())
    EXPECT_NE(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P)) << a->objectName().toStdString();
  int printed = 0;
  hh_->SetCommand(Item("mi_fileprint"), [&] { ++printed; });
  ShowActive();
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printed, 0);
  QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(printed, 1);
}

TEST_F(MainWindowTest, DrawingSurfaceTakesTheConfiguredResolutionPlusOne) {
  SetProductIdentity();
  BlockConfig.ResolutionHorizontal = 1023;
  BlockConfig.ResolutionVertical = 767;
  WriteConfig();
  ASSERT_TRUE(fs::exists(root_ / "vyr1.cfg"));
  InitAllModules();
  ConfigFallbackDir = root_ / "no-fallback/";

  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  EXPECT_EQ(hh_->size(), QSize(1024, 768));
  EXPECT_EQ(hh_->geometry().top(), hh_->MainMenu1->geometry().bottom() + 1);
  EXPECT_EQ(window_->pos(), QPoint(0, 0));
  EXPECT_EQ(FormVariables.MainForm, hh_);
  EXPECT_EQ(MainForm(), window_.get());
}

TEST_F(MainWindowTest, WithoutConfigurationTheScreenDecides) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // "Auflösung": screen width - 10 and height - 60; the surface one pixel more.
  EXPECT_EQ(hh_->size(), QSize(screen.width() - 9, screen.height() - 59));
}

TEST_F(MainWindowTest, CaptionWithoutAndWithAProject) {
  // The defaults project gives the values and leaves the project without a name.
  ASSERT_TRUE(WriteProjectFile(root_ / "user1/NULL.vyr"));
  ASSERT_TRUE(Start().GoOn);
  EXPECT_EQ(window_->windowTitle(), "VYR1 - Zahnradberechnung");
  // The start picture is in the display list before the window shows.
  ASSERT_NE(DisplayList, nullptr);
  EXPECT_FALSE(DisplayList->empty());
  window_.reset();
  InitAllModules();
  ConfigFallbackDir = root_ / "no-fallback/";

  const std::string project = root_ / "pair.vyr";
  ASSERT_TRUE(WriteProjectFile(project));
  ASSERT_TRUE(Start({project}, false).GoOn);
  EXPECT_EQ(window_->windowTitle(),
            QString::fromStdString("VYR1 - Zahnradberechnung  -  " + project));
  EXPECT_EQ(ui_.Pending(), 0u);
}

TEST_F(MainWindowTest, RecentItemsFollowTheList) {
  const std::string long_path = "/daten/konstruktion/projekte/getriebe/lange/ordner/gear.vyr";
  TempDir::Write(SessionFile(), "vyr1 Session\n/p/a&b.vyr\n" + long_path + "\n\n\n");
  ASSERT_TRUE(Start().GoOn);
  const TRecentMenu& recent = hh_->RecentMenu();
  ASSERT_NE(recent.Separator(), nullptr);
  // The items stand in front of the separator above the exit item.
  const QList<QAction*> file = Menu(hh_->MainMenu1, "mi_file")->actions();
  EXPECT_EQ(file.indexOf(recent.Items()[0]), file.indexOf(Item("mi_fileexit")) - 5);
  EXPECT_EQ(recent.Items()[0]->objectName(), "mi_file1");
  EXPECT_EQ(recent.Items()[3]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F4));
  auto shown = [&] {
    std::vector<QString> out;
    for (QAction* a : recent.Items()) out.push_back(a->isVisible() ? a->text() : "");
    out.push_back(recent.Separator()->isVisible() ? "-" : "");
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<QString>{"&1 /p/a&&b.vyr", "&2 /.../gear.vyr", "", "", "-"}));

  CurrentProject.ProjectDir = "/q";
  AddRecentFile("neu");
  hh_->UpdateCaption();
  EXPECT_EQ(shown(),
            (std::vector<QString>{"&1 /q/neu.vyr", "&2 /p/a&&b.vyr", "&3 /.../gear.vyr", "", "-"}));
  for (int i = 0; i < 3; ++i) DeleteRecentFile(1);
  hh_->UpdateCaption();
  EXPECT_EQ(shown(), (std::vector<QString>{"", "", "", "", ""}));
}

TEST_F(MainWindowTest, CloseWritesTheRecentFilesFile) {
  ASSERT_TRUE(Start().GoOn);
  CurrentProject.ProjectDir = root_ / "user1/";
  AddRecentFile("gear");
  ShowActive();
  Item("mi_fileexit")->trigger();
  EXPECT_FALSE(window_->isVisible());
  hh_->FormDestroy();
  RecentFiles = {};
  ReadSessionFile();
  EXPECT_EQ(RecentFiles[1], root_ / "user1/gear.vyr");
  // Once only.
  fs::remove(SessionFile());
  window_.reset();
  EXPECT_FALSE(fs::exists(SessionFile()));
}

// The browse window lives from the start to the end of the main window, owned by it.
TEST_F(MainWindowTest, BrowseWindowLivesAsLongAsTheMainWindow) {
  EXPECT_EQ(BrowseWindow, nullptr);
  ASSERT_TRUE(Start().GoOn);
  ASSERT_NE(BrowseWindow, nullptr);
  EXPECT_EQ(BrowseWindow->parentWidget(), window_.get());
  EXPECT_FALSE(BrowseWindow->isVisible());
  QPointer<Tdbf4> browse = BrowseWindow;
  hh_->FormDestroy();
  EXPECT_EQ(BrowseWindow, nullptr);
  EXPECT_TRUE(browse.isNull());
  window_.reset();
}

// The program block: how each way of ending gives the exit status, whether the window
// was shown and whether the recent-files file was written.
TEST_F(MainWindowTest, ProgramEndsAsTheStartAndTheCommandsSay) {
  struct Case {
    const char* what;
    std::optional<std::string> login;  // nullopt: Esc
    std::function<void(Thh&)> act;     // in the event loop; none: the loop never runs
    int status;
    bool written;
  };
  const Case cases[] = {
      {"Esc at the login", std::nullopt, nullptr, 0, false},
      {"a refused user", "nouser", nullptr, 0, false},
      {"Beenden", "user1", [](Thh& hh) { hh.Item("mi_fileexit")->trigger(); }, 0, true},
      {"the close button", "user1", [](Thh& hh) { hh.Window()->close(); }, 0, true},
      {"an engine halt in a command", "user1",
       [](Thh& hh) {
         hh.SetCommand(hh.Item("mi_fileEdi"),
                       [] { tz::EngineError(2, "Datei nicht gefunden [Test]"); });
         hh.Item("mi_fileEdi")->trigger();
       },
       1, true},
  };
  const std::string before = "vyr1 Session\n/p/a.vyr\n\n\n\n";
  for (const Case& c : cases) {
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    TempDir::Write(SessionFile(), before);
    ui_.events.clear();
    ui_.Queue(Answer::Input(c.login));
    bool shown = false;
    QTimer poll;
    if (c.act) {
      // Acts once the window is up.
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* hh = dynamic_cast<Thh*>(FormVariables.MainForm);
        if (!hh || !hh->Window()->isVisible()) return;
        poll.stop();
        shown = true;
        c.act(*hh);
      });
      poll.start(10);
    }
    QTimer guard;  // never hang the suite
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);

    EXPECT_EQ(RunMainWindow({}), c.status) << c.what;
    EXPECT_EQ(shown, c.act != nullptr) << c.what;
    EXPECT_EQ(TempDir::Read(SessionFile()) != before, c.written) << c.what;
    if (c.status == 1) {
      EXPECT_EQ(ui_.events.back().caption, "Programm angehalten.") << c.what;
    }
  }
}

// Which items work in this version: every command but those whose work this version does
// not have (data exchange, planetary stage, pre-dimensioning, load spectrum, animation and
// the database menu), which stay greyed.
TEST_F(MainWindowTest, OnlyTheBuiltCommandsAreEnabled) {
  ASSERT_TRUE(Start().GoOn);
  std::vector<QString> enabled;
  for (QAction* menu : hh_->MainMenu1->actions())
    for (const QAction* a : menu->menu()->actions())
      if (!a->isSeparator() && a->isEnabled() && a->isVisible()) enabled.push_back(a->objectName());
  EXPECT_EQ(enabled, (std::vector<QString>{
                         "mi_fileNew", "mi_fileOpen", "mi_FileSave", "mi_FileSaveAs",
                         "mi_fileprint", "mi_fileConfig", "mi_fileexit", "mi_EditQuick",
                         "mi_EditText", "mi_editVerzahnungswerkzeug",
                         "mi_editabmessungen", "mi_editqualitaet", "mi_editmessen",
                         "mi_editantrieb", "mi_EditMaterial", "mi_editfestigkeit",
                         "mi_ViewGeometrie", "mi_viewFestigkeit", "mi_viewgeometriefestigkeit",
                         "mi_ViewAuszugGeometrie", "mi_viewAuszugFestigkeit",
                         "mi_viewWerkstattblatt", "mi_vieweingriff", "mi_viewzahn1", "mi_viewzahn2",
                         "mi_viewzahnrad1", "mi_viewzahnrad2", "mi_viewplanetengetriebe",
                         "mi_viewZeichnungRad1", "mi_viewZeichnungRad2", "mi_viewsicherheit",
                         "mi_viewLebensdauer", "mi_viewErrorMessages",
                         "mi_viewPolylinieFussausrundung", "mi_cadFertigungszeichnung",
                         "mi_cadZahnform", "mi_cadDiagramme", "mi_cadZeichnungRad1",
                         "mi_cadZeichnungRad2", "mi_cadconfig", "mi_dbfmaterial",
                         "mi_docdrawinginfo",
                         "mi_docuShowChanges1", "mi_docuPrintChanges", "mi_docuNewChange",
                         "mi_docuModifyChanges", "mi_docudeleteChange", "mi_HelpHilfebild",
                         "mi_helpErrorMessages",
                         "mi_helphistory", "mi_helpDemo", "mi_HelpAbout"}));
}

// The tooth-form views draw their picture of their gear on the window without a question.
TEST_F(MainWindowTest, ToothFormViewsDrawTheirPictures) {
  ASSERT_TRUE(Start().GoOn);
  struct Case {
    const char* item;
    std::uint16_t drawn;
  };
  for (const Case& c : {Case{"mi_viewzahn1", 3}, Case{"mi_viewzahn2", 3},
                        Case{"mi_viewzahnrad1", 4}, Case{"mi_viewzahnrad2", 4},
                        Case{"mi_viewplanetengetriebe", 8}}) {
    ToothFormItem = 0;
    DisplayList->clear();
    ui_.events.clear();
    Item(c.item)->trigger();
    EXPECT_EQ(ToothFormItem, c.drawn) << c.item;
    EXPECT_GT(DisplayList->size(), 100u) << c.item;
    EXPECT_TRUE(ui_.events.empty()) << c.item;
  }
}

// The texts of the window's picture.
std::vector<std::string> ShownTexts() {
  std::vector<std::string> out;
  for (std::string_view r : *DisplayList) {
    const ParsedRecord p = ParseDisplayRecord(r);
    if (p.code == dlText) out.emplace_back(p.text);
  }
  return out;
}

bool Shows(const std::string& text) {
  const std::vector<std::string> texts = ShownTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const std::string kSafetyTitle = "          Sicherheit gegen Dauerbruch und Pitting";
const std::string kLifeTitle = "          Lebensdauer bis Dauerbruch und Pitting";

// The safety legend of the pair as it is now.
std::vector<std::string> SafetyLegend() {
  return {"SF1=" + RealToStr(2, 2, GearResults.SF[1]), "SF2=" + RealToStr(2, 2, GearResults.SF[2]),
          "SH1=" + RealToStr(2, 2, GearResults.SH[1]), "SH2=" + RealToStr(2, 2, GearResults.SH[2])};
}

// The View items draw their diagram on the window without a question; the pair is back at
// its operating point afterwards.
TEST_F(MainWindowTest, DiagramViewsDrawOnTheWindow) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  const TGearPairData before = GearPairData;
  struct Case {
    const char* item;
    const std::string& title;
    const std::string& other;
  };
  for (const Case& c : {Case{"mi_viewsicherheit", kSafetyTitle, kLifeTitle},
                        Case{"mi_viewLebensdauer", kLifeTitle, kSafetyTitle}}) {
    SCOPED_TRACE(c.item);
    ui_.events.clear();
    Item(c.item)->trigger();
    EXPECT_TRUE(Shows(c.title));
    EXPECT_FALSE(Shows(c.other));
    EXPECT_TRUE(ui_.events.empty());
    EXPECT_TRUE(GearPairData == before);
  }
  Item("mi_viewsicherheit")->trigger();
  for (const std::string& line : SafetyLegend()) EXPECT_TRUE(Shows(line)) << line;
}

// An accepted drive, material or load-capacity input shows the safeties of the new values
// on the window in place of the meshing picture; at help level 0 the picture stays. Either
// way the pair ends as the input left it.
TEST_F(MainWindowTest, InputCommandsShowTheSafetyDiagram) {
  struct Case {
    const char* item;
    std::function<void()> answer;  // changes a value and confirms
  };
  const Case cases[] = {
      {"mi_editantrieb",
       [] {
         WhenModal([](QWidget* w) {
           auto* form = qobject_cast<TForm_fest3*>(w);
           ASSERT_NE(form, nullptr);
           form->Edit_p->setText("250");
           QTest::mouseClick(form->Button_ok, Qt::LeftButton);
         });
       }},
      {"mi_EditMaterial",
       [] {
         WhenModal([](QWidget* w) {
           auto* form = qobject_cast<TForm_vyrwst*>(w);
           ASSERT_NE(form, nullptr);
           form->Edit_sighlim[1]->setText("1100");
           QTest::mouseClick(form->Button_ok, Qt::LeftButton);
         });
       }},
      {"mi_editfestigkeit",
       [this] {
         ui_.Queue(Answer::Choose(1));  // DIN 3990 Teil 41: one form, no shaft questions
         WhenModal([](QWidget* w) {
           auto* form = qobject_cast<TForm_vyr1fest1*>(w);
           ASSERT_NE(form, nullptr);
           form->Edit_kah->setText("1.75");
           QTest::mouseClick(form->Button_ok, Qt::LeftButton);
         });
       }},
  };
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  const TGearPairData start = GearPairData;
  for (const Case& c : cases) {
    std::optional<TGearPairData> without_picture;
    for (const std::uint16_t level : {0, 1}) {
      SCOPED_TRACE(std::string(c.item) + " at help level " + std::to_string(level));
      GearPairData = start;
      CalculateAll();
      ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
      HelpState.HelpLevel = 1;
      RedrawCurrentView();  // the meshing picture, as after an earlier input
      const TDisplayList meshing = *DisplayList;
      const std::vector<std::string> old_legend = SafetyLegend();
      HelpState.HelpLevel = level;
      CurrentProject.ProjectModified = 0;
      c.answer();
      Item(c.item)->trigger();
      EXPECT_EQ(ui_.Pending(), 0u);
      EXPECT_EQ(CurrentProject.ProjectModified, 1);
      const std::vector<std::string> legend = SafetyLegend();
      EXPECT_NE(legend, old_legend) << "the input changes a safety";
      if (level == 0) {
        EXPECT_EQ(*DisplayList, meshing);
        without_picture = GearPairData;
        continue;
      }
      EXPECT_TRUE(Shows(kSafetyTitle));
      for (const std::string& line : legend) EXPECT_TRUE(Shows(line)) << line;
      ASSERT_TRUE(without_picture);
      EXPECT_TRUE(GearPairData == *without_picture);
    }
  }
  HelpState.HelpLevel = 1;
}

// The material command calculates and shows the safeties even after "Abbrechen" (a
// database choice may have stored values before it); the Cancel stays a Cancel.
TEST_F(MainWindowTest, CancelledMaterialInputStillShowsTheSafetyDiagram) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  HelpState.HelpLevel = 1;
  CurrentProject.ProjectModified = 0;
  RedrawCurrentView();
  ASSERT_FALSE(Shows(kSafetyTitle));
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_vyrwst*>(w);
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->Button_cancel, Qt::LeftButton);
  });
  Item("mi_EditMaterial")->trigger();
  EXPECT_TRUE(Shows(kSafetyTitle));
  for (const std::string& line : SafetyLegend()) EXPECT_TRUE(Shows(line)) << line;
  EXPECT_EQ(CurrentProject.ProjectModified, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

// On a pair whose geometry fails, the pictures after a drive input list the messages
// instead, once. Esc in that list is no Cancel of the confirmed input: the project counts
// as changed and the list is not shown again.
TEST_F(MainWindowTest, DriveInputOnAFailedPairListsTheMessagesInsteadOfTheDiagram) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  GearInput.x[1] = -7;  // root circle below zero
  CalculateAll();
  ASSERT_EQ(RunFlags.CalcErrorFlag, 1);
  HelpState.HelpLevel = 1;
  CurrentProject.ProjectModified = 0;
  DisplayList->clear();
  ui_.events.clear();
  ui_.Queue(Answer::Choose(std::nullopt));  // the redrawn view's list: Esc
  WhenModal([](QWidget* w) {
    auto* form = qobject_cast<TForm_fest3*>(w);
    ASSERT_NE(form, nullptr);
    form->Edit_p->setText("250");
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  });
  Item("mi_editantrieb")->trigger();
  EXPECT_EQ(ui_.Pending(), 0u);
  EXPECT_EQ(ui_.events.size(), 1u);
  for (const PromptEvent& e : ui_.events)
    EXPECT_EQ(e.kind + " " + std::to_string(e.help), "choose 1210");  // the message list
  EXPECT_FALSE(Shows(kSafetyTitle));
  EXPECT_EQ(GearPairInput.P, 250);
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

// CAD/Diagramme asks for the diagram and the target and writes the chosen one.
TEST_F(MainWindowTest, DiagramCommandAsksKindAndTarget) {
  ASSERT_TRUE(Start().GoOn);
  const std::string file = root_ / "sicherheit.dxf";
  ui_.events.clear();
  ui_.Queue(Answer::Choose(1));  // "Sicherheit"
  ui_.Queue(Answer::Choose(0));  // DXF
  ui_.Queue(Answer::File(file));
  Item("mi_cadDiagramme")->trigger();
  EXPECT_EQ(ui_.Pending(), 0u);
  std::vector<std::string> asked;
  for (const auto& e : ui_.events) asked.push_back(e.kind + " " + std::to_string(e.help));
  EXPECT_EQ(asked, (std::vector<std::string>{"choose 0", "choose 2050", "save 2050"}));
  const std::string dxf = TempDir::Read(file);
  EXPECT_NE(dxf.find(kSafetyTitle), std::string::npos);
  EXPECT_EQ(dxf.find(kLifeTitle), std::string::npos);
}

// Whether a picture or file holds text.
bool Holds(const std::vector<std::string>& records, const std::string& text) {
  for (const std::string& r : records)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

// The manufacturing drawing items draw the complete sheet of their gear: the View items on
// the window without a question, the CAD items to the target asked; CAD/Fertigungszeichnung
// asks kind and gear as well and comes back until Esc.
TEST_F(MainWindowTest, DrawingItemsDrawTheSheetOfTheirGear) {
  ASSERT_TRUE(Start().GoOn);
  ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
  ASSERT_GT(GearPairInput.beta, 0);
  ProjectTexts.DrawingName[1] = "NAME-EINS";
  ProjectTexts.DrawingName[2] = "NAME-ZWEI";
  const std::string dxf = root_ / "blatt.dxf";
  struct Case {
    const char* item;
    std::vector<Answer> answers;
    bool to_file;  // else on the window
    int gear;
  };
  const Case cases[] = {
      {"mi_viewZeichnungRad1", {}, false, 1},
      {"mi_viewZeichnungRad2", {}, false, 2},
      {"mi_cadZeichnungRad1", {Answer::Choose(0), Answer::File(dxf)}, true, 1},
      {"mi_cadZeichnungRad2", {Answer::Choose(0), Answer::File(dxf)}, true, 2},
      // The complete sheet for gear 2 of the helical pair (its flank direction is asked) as
      // DXF, then Esc in the menu that comes back.
      {"mi_cadFertigungszeichnung",
       {Answer::Choose(6), Answer::Choose(1), Answer::Choose(0), Answer::Choose(0),
        Answer::File(dxf), Answer::Choose(std::nullopt)},
       true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    fs::remove(dxf);
    DisplayList->clear();
    ui_.events.clear();
    for (const Answer& a : c.answers) ui_.Queue(a);
    Item(c.item)->trigger();
    EXPECT_EQ(ui_.Pending(), 0u);
    EXPECT_TRUE(ui_.Messages().empty());
    std::vector<std::string> out = *DisplayList;
    if (c.to_file) {
      ASSERT_TRUE(fs::exists(dxf));
      EXPECT_TRUE(DisplayList->empty());
      out = {TempDir::Read(dxf)};
    }
    EXPECT_EQ(Holds(out, "NAME-EINS"), c.gear == 1);
    EXPECT_EQ(Holds(out, "NAME-ZWEI"), c.gear == 2);
  }
}

// Bearbeiten/Text and Quick open the drawing names form; File/New begins its guided input
// with it. OK stores the names and marks the project changed; Cancel there ends Quick and
// New with nothing recalculated, Cancel in the material form after it recalculates.
TEST_F(MainWindowTest, NamesFormBeginsTextQuickAndNew) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  using Act = std::function<void(QWidget*)>;
  const Act names_ok = [](QWidget* w) {
    auto* form = qobject_cast<TForm_wneingabetext*>(w);
    ASSERT_NE(form, nullptr);
    form->Edit_zeichname1->setText("Ritzelwelle");
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  };
  const Act names_cancel = [](QWidget* w) {
    auto* form = qobject_cast<TForm_wneingabetext*>(w);
    ASSERT_NE(form, nullptr);
    form->Edit_zeichname1->setText("Ritzelwelle");
    QTest::mouseClick(form->Button_cancel, Qt::LeftButton);
  };
  const Act material_cancel = [](QWidget* w) {
    auto* form = qobject_cast<TForm_vyrwst*>(w);
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->Button_cancel, Qt::LeftButton);
  };
  struct Case {
    const char* item;
    std::vector<Act> forms;  // the modal forms in their order
    bool stored;             // the name typed was stored
    bool modified;
    bool calculated;
    int abort;
  };
  const Case cases[] = {
      {"mi_EditText", {names_ok}, true, true, false, 0},
      {"mi_EditText", {names_cancel}, false, false, false, 1},
      {"mi_EditQuick", {names_cancel}, false, false, false, 1},
      // The names stored before the Cancel are the project's: closing offers to save them.
      {"mi_EditQuick", {names_ok, material_cancel}, true, true, true, 1},
      {"mi_fileNew", {names_cancel}, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ProjectTexts.DrawingName[1] = "alt";
    CurrentProject.ProjectModified = 0;
    GearPairResults.u = 0;  // a calculation gives it back
    std::size_t shown = 0;
    std::function<void(std::size_t)> next = [&](std::size_t i) {
      WhenModal([&, i](QWidget* w) {
        ++shown;
        if (i + 1 < c.forms.size()) next(i + 1);
        c.forms[i](w);
      });
    };
    next(0);
    Item(c.item)->trigger();
    EXPECT_EQ(shown, c.forms.size());
    EXPECT_EQ(ProjectTexts.DrawingName[1].str(), c.stored ? "Ritzelwelle" : "alt");
    EXPECT_EQ(CurrentProject.ProjectModified, c.modified ? 1 : 0);
    EXPECT_EQ(GearPairResults.u != 0, c.calculated);
    EXPECT_EQ(RunFlags.AbortFlag, c.abort);
  }
}

// Hilfe/Hilfebild draws the first picture of the list, then offers the list; its OK ends
// the browser and the command leaves no AbortFlag behind.
TEST_F(MainWindowTest, HelpPictureItemShowsTheBrowser) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  fs::create_directories(root_ / "plt");
  Directories.PltDir = root_ / "plt/";
  TempDir::Write(HelpPictureListName(), "\"zahn\",\"Zahnform\"\n");
  TempDir::Write(root_ / "plt/zahn.plt", "PU0,0;PD1000,0;PD1000,1000;");
  DisplayList->clear();
  std::size_t drawn = 0;
  QString listed;
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TForm_hilfebild*>(w);
    ASSERT_NE(form, nullptr);
    drawn = DisplayList->size();
    listed = form->ListBox1->itemText(0);
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  });
  RunFlags.AbortFlag = 1;
  Item("mi_HelpHilfebild")->trigger();
  EXPECT_GT(drawn, 0u);
  EXPECT_EQ(listed, "zahn    : Zahnform");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_TRUE(ui_.Messages().empty());
}

// The tool form's "Hilfe&bild" for a help entry without a picture keeps the window's
// picture and says that there is no help picture.
TEST_F(MainWindowTest, HelpPictureButtonWithoutPictureKeepsThePicture) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  fs::create_directories(root_ / "plt");
  Directories.PltDir = root_ / "plt/";
  TempDir::Write(HelpFileName(5400), "5400\nWerkzeugprofil\n5405\nanderes\n5410\nEnde\n");
  std::size_t before = 0, after = 0;
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TForm_vyr1prof*>(w);
    ASSERT_NE(form, nullptr);
    GraphDevice->ClearDevice();
    GraphDevice->DrawLogo();
    before = DisplayList->size();
    ui_.events.clear();
    QTest::mouseClick(form->Button_hilfebild, Qt::LeftButton);
    after = DisplayList->size();
    QTest::mouseClick(form->Button_cancel, Qt::LeftButton);
  });
  Item("mi_editVerzahnungswerkzeug")->trigger();
  EXPECT_GT(before, 0u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(ui_.Messages(),
            (std::vector<std::string>{"Hilfebild Nr 5400: kein Hilfebild vorhanden."}));
}

// "Pol&ylinie Fussausrundung" switches the true root fillet on (with its notice) and off,
// and its check mark follows.
TEST_F(MainWindowTest, RootFilletItemTogglesTheSetting) {
  ASSERT_TRUE(Start().GoOn);
  QAction* item = Item("mi_viewPolylinieFussausrundung");
  GearGraphicsSettings.DrawRootFillet = 0;
  ui_.events.clear();
  item->trigger();
  EXPECT_EQ(GearGraphicsSettings.DrawRootFillet, 1);
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(ui_.Messages(), (std::vector<std::string>{
                                "Bitte beachten: Exakte Darstellung nicht f\xfcr jede Zahnform m\xf6glich."}));
  item->trigger();
  EXPECT_EQ(GearGraphicsSettings.DrawRootFillet, 0);
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(ui_.Messages().size(), 1u);
}

// CAD/Zahnform offers the drawing menu, then the gear and the target; Esc in the target
// choice ends it without an output.
TEST_F(MainWindowTest, ToothFormCommandAsksItemGearAndTarget) {
  ASSERT_TRUE(Start().GoOn);
  ui_.events.clear();
  ui_.Queue(Answer::Choose(5));             // "Abwälzwerkzeug"
  ui_.Queue(Answer::Choose(0));             // gear 1
  ui_.Queue(Answer::Choose(std::nullopt));  // no target
  Item("mi_cadZahnform")->trigger();
  std::vector<std::string> asked;
  for (const auto& e : ui_.events) asked.push_back(e.kind + " " + std::to_string(e.help));
  EXPECT_EQ(asked, (std::vector<std::string>{"choose 8270", "choose 8220", "choose 2050"}));
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(ui_.Pending(), 0u);
}

// Edit, save through the menu, close with the question, and open again from the recent
// item: the same data and the same file.
TEST_F(MainWindowTest, SaveCloseAndReopenThroughTheMenu) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  CurrentProject.ProjectDir = root_ / "user1/";
  CurrentProject.ProjectName.clear();
  GearPairInput.P = 17;
  CalculateAll();
  CurrentProject.ProjectModified = 1;
  ui_.events.clear();
  ui_.Queue(Answer::File(root_ / "user1/paar.vyr"));
  Item("mi_FileSaveAs")->trigger();
  ASSERT_EQ(ui_.Pending(), 0u);
  const std::string file = TempDir::Read(root_ / "user1/paar.vyr");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(window_->windowTitle().contains("paar"), true);

  // Unsaved changes: Cancel keeps the window, Yes saves and closes.
  const TGearPairData saved = GearPairData;
  CurrentProject.ProjectModified = 1;
  ui_.Queue(Answer::Cancel());
  Item("mi_fileexit")->trigger();
  EXPECT_TRUE(window_->isVisible());
  ui_.Queue(Answer::Yes());
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(TempDir::Read(root_ / "user1/paar.vyr"), file);
  hh_->FormDestroy();
  window_.reset();

  InitAllModules();
  ConfigFallbackDir = root_ / "no-fallback/";
  ASSERT_TRUE(Start().GoOn);
  EXPECT_EQ(RecentFiles[1], root_ / "user1/paar.vyr");
  ASSERT_TRUE(Item("mi_file1")->isEnabled());
  Item("mi_file1")->trigger();
  EXPECT_EQ(CurrentProject.ProjectName, "paar");
  auto inputs = [](TGearPairData d) {
    d.GearResults = {};
    d.GearPairResults = {};
    return d;
  };
  EXPECT_TRUE(inputs(GearPairData) == inputs(saved));
  CurrentProject.ProjectModified = 0;
  Item("mi_FileSave")->trigger();
  EXPECT_EQ(TempDir::Read(root_ / "user1/paar.vyr"), file);
}

// The questions and dialogs the user met, without the caption updates.
std::vector<PromptEvent> Asked(const ScriptedPromptUi& ui) {
  std::vector<PromptEvent> out;
  for (const auto& e : ui.events)
    if (e.kind != "title") out.push_back(e);
  return out;
}

// A project file whose name holds more dots, or a backslash, keeps its whole name: in the
// caption, as the file Ctrl+S writes and in the recent-file items. The file whose name a
// cut at the first dot (or at the backslash) would give is never touched.
TEST_F(MainWindowTest, NamesWithDotsAndBackslashesStayWhole) {
  struct Case {
    const char* file;
    const char* shorter;  // the name of another project beside it
  } cases[] = {
      {"gear.v2.vyr", "gear.vyr"},
      {"gear.v1.vyr", "gear.vyr"},
      {"Getriebe 1.5.vyr", "Getriebe 1.vyr"},
      {"a\\b.vyr", "b.vyr"},
  };
  const fs::path dir = root_ / "user1";
  for (const Case& c : cases) TempDir::Write(dir / c.shorter, "fremd");
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  int k = 0;
  for (const Case& c : cases) {
    const std::string file = (dir / c.file).string();
    GearPairInput.P = 10 + k;
    ASSERT_TRUE(WriteProjectFile(file)) << c.file;
    CurrentProject.ProjectModified = 0;
    ui_.events.clear();
    ui_.Queue(Answer::File(file));
    Item("mi_fileOpen")->trigger();
    ASSERT_EQ(ui_.Pending(), 0u) << c.file;
    EXPECT_EQ(window_->windowTitle(),
              QString::fromStdString(std::string("VYR1 - Zahnradberechnung  -  ") + c.file));
    EXPECT_EQ(RecentFiles[1], file);
    EXPECT_TRUE(hh_->RecentMenu().Items()[0]->text().endsWith(QString::fromStdString(c.file)))
        << hh_->RecentMenu().Items()[0]->text().toStdString();

    GearPairInput.P = 50 + k;
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Asked(ui_).size(), 1u) << c.file << ": only the open dialog, no question";
    EXPECT_EQ(TempDir::Read(dir / c.shorter), "fremd") << c.file;
    InitGearPairModule();
    ASSERT_EQ(ReadProjectFile(file).status, ProjectReadStatus::Ok) << c.file;
    EXPECT_EQ(GearPairInput.P, 50 + k) << c.file;
    ++k;
  }
  // The oldest item opens the file it names, and Ctrl+S writes that file again.
  ASSERT_EQ(RecentFiles[4], (dir / cases[0].file).string());
  Item("mi_file4")->trigger();
  EXPECT_EQ(CurrentProject.ProjectName, "gear.v2");
  EXPECT_EQ(GearPairInput.P, 50);
  GearPairInput.P = 99;
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  InitGearPairModule();
  ASSERT_EQ(ReadProjectFile(dir / cases[0].file).status, ProjectReadStatus::Ok);
  EXPECT_EQ(GearPairInput.P, 99);
  for (const Case& c : cases) EXPECT_EQ(TempDir::Read(dir / c.shorter), "fremd") << c.shorter;
}

// The file system names files in UTF-8: the caption shows the name so decoded, the whole
// character set included; bytes that are not UTF-8 show as the replacement character. The
// file itself is opened and saved under its bytes as they are.
TEST_F(MainWindowTest, CaptionShowsTheFileNameAsTheFileSystemHoldsIt) {
  struct Case {
    std::string file;
    QString shown;
  } cases[] = {
      {"Zahnräder Müller.vyr", QStringLiteral(u"Zahnräder Müller.vyr")},
      {"Łódź €.vyr", QStringLiteral(u"Łódź €.vyr")},
      {"M\xFCller.vyr", QStringLiteral(u"M\uFFFDller.vyr")},
  };
  const fs::path dir = root_ / "user1";
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  int k = 0;
  for (const Case& c : cases) {
    const std::string file = (dir / c.file).string();
    GearPairInput.P = 10 + k;
    ASSERT_TRUE(WriteProjectFile(file)) << c.file;
    CurrentProject.ProjectModified = 0;
    ui_.events.clear();
    ui_.Queue(Answer::File(file));
    Item("mi_fileOpen")->trigger();
    ASSERT_EQ(ui_.Pending(), 0u) << c.file;
    EXPECT_EQ(window_->windowTitle(), "VYR1 - Zahnradberechnung  -  " + c.shown);
    EXPECT_EQ(GearPairInput.P, 10 + k) << c.file;

    GearPairInput.P = 50 + k;
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    InitGearPairModule();
    ASSERT_EQ(ReadProjectFile(file).status, ProjectReadStatus::Ok) << c.file;
    EXPECT_EQ(GearPairInput.P, 50 + k) << c.file;
    ++k;
  }
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".vyr") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"M\xFCller.vyr", "Zahnräder Müller.vyr", "Łódź €.vyr"}));
}

// A user directory without a defaults project starts the project "demo" with the start
// values. Its Ctrl+S must not replace a "demo.vyr" of the user's unasked: "Nein" is the
// preselected answer and keeps the file; after "Ja" the file is the project's own.
TEST_F(MainWindowTest, SaveAsksBeforeReplacingAFileTheSessionNeverRead) {
  const std::string demo = root_ / "user1/demo.vyr";
  TempDir::Write(demo, "fremd");
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  ASSERT_EQ(CurrentProject.ProjectName, "demo");
  const std::string question =
      demo + " existiert bereits.   " + std::string("überschreiben ?"_l1);
  ui_.events.clear();
  ui_.Queue(Answer::No());
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Asked(ui_).size(), 1u);
  EXPECT_EQ(Asked(ui_)[0].text, question);
  EXPECT_EQ(Asked(ui_)[0].preselected, static_cast<int>(YesNoCancel::No));
  EXPECT_EQ(TempDir::Read(demo), "fremd");

  ui_.Queue(Answer::Yes());
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(TempDir::Read(demo), "fremd");
  ui_.events.clear();
  GearPairInput.P = 33;
  QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Asked(ui_).empty());
  InitGearPairModule();
  ASSERT_EQ(ReadProjectFile(demo).status, ProjectReadStatus::Ok);
  EXPECT_EQ(GearPairInput.P, 33);
}

// "NAME /E" keeps NAME after the defaults project was read; its first Ctrl+S asks before
// it replaces an existing NAME.vyr, and writes a new one without a question.
TEST_F(MainWindowTest, NewProjectNamedOnTheCommandLineKeepsItsName) {
  GearPairInput.P = 7;
  ASSERT_TRUE(WriteProjectFile(root_ / "user1/NULL.vyr"));
  TempDir::Write(root_ / "user1/alt.vyr", "fremd");
  for (const bool exists : {false, true}) {
    const std::string name = exists ? "alt" : "neu";
    const std::string file = root_ / ("user1/" + name + ".vyr");
    window_.reset();
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    ui_.events.clear();
    ASSERT_TRUE(Start({name, "/E"}).GoOn);
    ShowActive();
    EXPECT_EQ(CurrentProject.ProjectName, name);
    EXPECT_EQ(GearPairInput.P, 7);
    EXPECT_EQ(window_->windowTitle(),
              QString::fromStdString("VYR1 - Zahnradberechnung  -  " + name + ".vyr"));
    ui_.events.clear();
    if (exists) ui_.Queue(Answer::No());
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Asked(ui_).size(), exists ? 1u : 0u) << name;
    EXPECT_EQ(TempDir::Read(file) == "fremd", exists) << name;
    EXPECT_TRUE(fs::exists(file)) << name;
  }
}

// "NAME /E" with a directory is saved there, a relative one taken from the directory the
// program started in (the login moves into the data directory); a bare name goes into the
// user's directory, with or without its extension.
TEST_F(MainWindowTest, NewProjectNamedOnTheCommandLineIsSavedWhereItsNameSays) {
  SetProductIdentity();
  Directories.DefaultDataDir = root_ / "daten/";
  WriteConfig();
  ASSERT_TRUE(fs::exists(root_ / "vyr1.cfg"));
  fs::create_directories(root_ / "daten/user1");
  fs::create_directories(root_ / "sub");
  fs::create_directories(root_ / "abs");
  struct Case {
    std::string param;
    std::string file;  // written by Ctrl+S
  } const cases[] = {
      {"sub/neu", root_ / "sub/neu.vyr"},
      {"sub/neu2.vyr", root_ / "sub/neu2.vyr"},
      {"./sub/neu3", root_ / "sub/neu3.vyr"},
      {root_ / "abs/neu", root_ / "abs/neu.vyr"},
      {"neu", root_ / "daten/user1/neu.vyr"},
      {"neu4.vyr", root_ / "daten/user1/neu4.vyr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    window_.reset();
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    ui_.events.clear();
    ASSERT_TRUE(Start({c.param, "/E"}).GoOn);
    ShowActive();
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Pending(), 0u);
    ASSERT_TRUE(fs::exists(c.file));
    EXPECT_EQ(CurrentProject.ProjectModified, 0);
    // Closing asks nothing more, and the question a change brings names that file.
    GearPairInput.P += 1;
    CurrentProject.ProjectModified = 1;
    ui_.events.clear();
    ui_.Queue(Answer::Cancel());
    Item("mi_fileexit")->trigger();
    ASSERT_EQ(Asked(ui_).size(), 1u);
    EXPECT_EQ(Asked(ui_)[0].text, "Datei speichern (" + c.file + ") ?");
  }
}

// The documentation commands store into the project: after them closing offers to save.
TEST_F(MainWindowTest, DocumentCommandsMarkTheProjectChanged) {
  RecordingDelivery delivery;
  InstallChangeForms();
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  // Types text into the form's first line (unless empty) and presses OK, or Abbrechen.
  auto form = [](const char* text, bool ok) {
    WhenModal([=](QWidget* w) {
      if (*text) w->findChildren<QLineEdit*>().first()->setText(QString::fromUtf8(text));
      for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == (ok ? "OK" : "Abbrechen")) b->click();
    });
  };
  struct Case {
    const char* what;
    const char* item;
    std::function<void()> act;  // before the item is triggered
    bool changed;
  } cases[] = {
      {"new change", "mi_docuNewChange", [&] { form("Welle", true); }, true},
      {"new change cancelled", "mi_docuNewChange", [&] { form("Nabe", false); }, false},
      {"edit of the last change", "mi_docuModifyChanges", [&] { form("Welle 2", true); }, true},
      {"edit left unchanged", "mi_docuModifyChanges", [&] { form("", true); }, false},
      {"drawing data", "mi_docdrawinginfo", [&] { form("Z-100", true); }, true},
      {"drawing data cancelled", "mi_docdrawinginfo", [&] { form("Z-200", false); }, false},
      {"delete of the last change", "mi_docudeleteChange", [] {}, true},
      {"delete without changes", "mi_docudeleteChange", [] {}, false},
  };
  for (const Case& c : cases) {
    CurrentProject.ProjectModified = 0;
    c.act();
    Item(c.item)->trigger();
    EXPECT_EQ(CurrentProject.ProjectModified, c.changed ? 1 : 0) << c.what;

  }
  // A new change, then Datei/Beenden: the question comes, and Abbrechen keeps the window.
  CurrentProject.ProjectModified = 0;
  form("Welle", true);
  Item("mi_docuNewChange")->trigger();
  ui_.events.clear();
  ui_.Queue(Answer::Cancel());
  Item("mi_fileexit")->trigger();
  ASSERT_EQ(Asked(ui_).size(), 1u);
  EXPECT_EQ(Asked(ui_)[0].text, "Datei speichern (" + (root_ / "user1/demo.vyr") + ") ?");
  EXPECT_TRUE(window_->isVisible());
}

// A form confirmed as it was shown leaves nothing to save: every input command, answered
// with OK (Return in the dimensions form, as a user does) and the values as they stand,
// on the built-in pair and on the shipped examples, keeps the project unchanged, and
// Beenden then asks nothing.
TEST_F(MainWindowTest, ConfirmingFormsUnchangedLeavesNothingToSave) {
  // Presses OK in the next forms, in the order they come; counts them.
  std::function<void(int, int*)> confirm = [&confirm](int forms, int* shown) {
    if (forms == 0) return;
    WhenModal([=, &confirm](QWidget* w) {
      ++*shown;
      confirm(forms - 1, shown);
      if (qobject_cast<TForm_vyr1geo*>(w)) {
        QTest::keyClick(w, Qt::Key_Return);
        return;
      }
      for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == "OK") return b->click();
      ADD_FAILURE() << "no OK in " << w->metaObject()->className();
    });
  };
  // The load-capacity questions before its forms, answered with what they show.
  auto strength_answers = [this] {
    ui_.Queue(Answer::Choose(StrengthMethod - 1));
    if (StrengthMethod != 1) return 1;
    ui_.Queue(Answer::Choose(GearPairInput.ContactPattern - 1));
    ui_.Queue(Answer::Choose(GearPairInput.BearingArrangement - 1));
    ui_.Queue(Answer::Input(FmtReal(GearPairInput.l)));
    ui_.Queue(Answer::Input(FmtReal(GearPairInput.s)));
    return 2;
  };
  struct Case {
    const char* item;
    std::function<int()> answers;  // queues the questions' answers; the forms that follow
  };
  const Case cases[] = {
      {"mi_editabmessungen", [] { return 1; }},
      {"mi_editantrieb", [] { return 1; }},
      {"mi_editVerzahnungswerkzeug", [] { return 1; }},
      {"mi_editqualitaet", [] { return 1; }},
      {"mi_editmessen", [] { return 1; }},
      {"mi_EditMaterial", [] { return 1; }},
      {"mi_EditText", [] { return 1; }},
      {"mi_editfestigkeit", strength_answers},
      // Names, material, tool, dimensions, quality, measurement, drive, then load capacity.
      {"mi_EditQuick", [&] { return 7 + strength_answers(); }},
  };
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  HelpState.HelpLevel = 1;
  // The examples calculate by DIN 3990 part 41; the last pass by part 1, with its shaft form.
  for (const std::string stem : {"", "GERADE", "SCHRAEG", "INNEN", "SCHRAEG part 1"}) {
    if (!stem.empty()) {
      const std::string name = stem.substr(0, stem.find(' '));
      const std::string file = root_ / (name + ".vyr");
      TempDir::Write(file, ShippedBytes(name));
      LoadProjectFile(file);
      ASSERT_EQ(RunFlags.AbortFlag, 0) << stem;
      if (name != stem) {
        StrengthMethod = 1;
        GearPairInput.ContactPattern = 3;
        GearPairInput.BearingArrangement = 2;
        GearPairInput.l = 180;
      }
      CalculateAll();
    }
    // The load-capacity input clears a contact pattern its method does not use, which
    // changes the file; these pairs hold one with DIN 3990 part 41.
    if (StrengthMethod != 1) GearPairInput.ContactPattern = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(stem + " " + c.item);
      ui_.events.clear();
      CurrentProject.ProjectModified = 0;
      const TGearPairData before = GearPairData;
      int shown = 0;
      const int forms = c.answers();
      confirm(forms, &shown);
      Item(c.item)->trigger();
      EXPECT_EQ(shown, forms);
      EXPECT_EQ(ui_.Pending(), 0u);
      EXPECT_EQ(RunFlags.AbortFlag, 0);
      EXPECT_EQ(CurrentProject.ProjectModified, 0);
      EXPECT_TRUE(GearPairData.GearPairInput == before.GearPairInput);
      EXPECT_TRUE(GearPairData.GearInput == before.GearInput);
    }
  }
  // Beenden after them asks nothing.
  ui_.events.clear();
  Item("mi_fileexit")->trigger();
  EXPECT_TRUE(Asked(ui_).empty());
  EXPECT_FALSE(window_->isVisible());
}

// Festigkeit with another method chosen, then Esc at a later step: the project stays as it
// was before the command, and Beenden asks nothing.
TEST_F(MainWindowTest, EscInTheStrengthStepsLeavesTheProjectAsItWas) {
  using Act = std::function<void(QWidget*)>;
  const Act esc = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };
  const Act typed_ok = [](QWidget* w) {
    auto* form = qobject_cast<TForm_vyr1fest1*>(w);
    ASSERT_NE(form, nullptr);
    form->Edit_kah->setText("1.75");
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  };
  // Method 1 (the pair starts with 2), its contact pattern, bearing, distance and offset.
  const std::vector<Answer> layout = {Answer::Choose(0), Answer::Choose(3), Answer::Choose(1),
                                      Answer::Input("180"), Answer::Input("5")};
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    std::vector<Act> forms;  // the modal forms in their order
  };
  const Case cases[] = {
      {"contact pattern", {Answer::Choose(0), Answer::Choose(std::nullopt)}, {}},
      {"offset", {Answer::Choose(0), Answer::Choose(3), Answer::Choose(1), Answer::Input("180"),
                  Answer::Input(std::nullopt)}, {}},
      {"strength form", layout, {esc}},
      {"pinion shaft form", layout, {typed_ok, esc}},
  };
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  HelpState.HelpLevel = 1;
  ASSERT_EQ(StrengthMethod, 2);
  const TGearPairData before = GearPairData;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.events.clear();
    CurrentProject.ProjectModified = 0;
    for (const Answer& a : c.answers) ui_.Queue(a);
    std::size_t shown = 0;
    std::function<void(std::size_t)> next = [&](std::size_t i) {
      if (i >= c.forms.size()) return;
      WhenModal([&, i](QWidget* w) {
        ++shown;
        next(i + 1);
        c.forms[i](w);
      });
    };
    next(0);
    Item("mi_editfestigkeit")->trigger();
    EXPECT_EQ(shown, c.forms.size());
    EXPECT_EQ(ui_.Pending(), 0u);
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_EQ(StrengthMethod, 2);
    EXPECT_TRUE(GearPairInput == before.GearPairInput);
    EXPECT_TRUE(GearInput == before.GearInput);
    EXPECT_EQ(CurrentProject.ProjectModified, 0);
  }
  ui_.events.clear();
  Item("mi_fileexit")->trigger();
  EXPECT_TRUE(Asked(ui_).empty());
  EXPECT_FALSE(window_->isVisible());
}

// Bearbeiten/Abmessungen opens the dimensions form; its OK calculates what was typed, and
// the error item then counts the messages of that calculation.
TEST_F(MainWindowTest, DimensionsItemOpensTheFormAndOkUpdatesTheErrorItem) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  ClearCalcMessages();
  for (int i = 0; i < 3; ++i) AddCalcMessage("alt " + std::to_string(i));
  UpdateErrorMenu();
  ASSERT_EQ(Item("mi_viewErrorMessages")->text(), "&Fehlermeldungen (3)");
  bool opened = false;
  WhenModal([&opened](QWidget* w) {
    auto* form = qobject_cast<TForm_vyr1geo*>(w);
    ASSERT_NE(form, nullptr);
    opened = true;
    form->Edit_z2->setText("57");
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  });
  Item("mi_editabmessungen")->trigger();
  EXPECT_TRUE(opened);
  EXPECT_EQ(GearInput.z[2], 57);
  EXPECT_EQ(RunFlags.CalcErrorFlag, 0);
  EXPECT_NEAR(static_cast<double>(GearPairResults.u), 57.0 / 16, 1e-12);  // calculated
  EXPECT_EQ(Item("mi_viewErrorMessages")->text(),
            QString::fromLatin1("&Fehlermeldungen (" + std::to_string(CalcMessageList.Count) + ")"));
  EXPECT_NE(CalcMessageList.Entries[1], "alt 0");
}

// Bearbeiten/Werkstoff opens the material form; its OK stores the values, the command
// calculates with them and marks the project changed.
TEST_F(MainWindowTest, MaterialItemOpensTheFormAndTheCommandCalculates) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  CurrentProject.ProjectModified = 0;
  bool opened = false;
  WhenModal([&opened](QWidget* w) {
    auto* form = qobject_cast<TForm_vyrwst*>(w);
    ASSERT_NE(form, nullptr);
    opened = true;
    form->Edit_sighlim[2]->setText("1250");
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  });
  Item("mi_EditMaterial")->trigger();
  EXPECT_TRUE(opened);
  EXPECT_EQ(MaterialData.SigmaHlim[2], 1250);
  EXPECT_EQ(CurrentProject.ProjectModified, 1);
  EXPECT_EQ(Item("mi_viewErrorMessages")->text(),
            QString::fromLatin1("&Fehlermeldungen (" + std::to_string(CalcMessageList.Count) + ")"));
}

// Bearbeiten/Bezugsprofil, Qualität and Messen open their forms; an input changed there and
// OK leave results that belong to the new inputs, and the error item counts their messages.
TEST_F(MainWindowTest, InputItemsOpenTheirFormsAndOkRecalculates) {
  struct Case {
    const char* item;
    std::function<void(QWidget*)> answer;  // changes one input and presses OK
    std::function<long double()> result;   // a result that follows the input
  };
  const Case cases[] = {
      {"mi_editVerzahnungswerkzeug",
       [](QWidget* w) {
         auto* form = qobject_cast<TForm_vyr1prof*>(w);
         ASSERT_NE(form, nullptr);
         form->ComboBox1->setCurrentIndex(2);  // protuberance tool: deeper tip
         QTest::mouseClick(form->Button_ok, Qt::LeftButton);
       },
       [] { return GearResults.df[1]; }},
      {"mi_editqualitaet",
       [](QWidget* w) {
         auto* form = qobject_cast<TForm_qual*>(w);
         ASSERT_NE(form, nullptr);
         form->ComboBox_tol1->setCurrentIndex(10);  // manual deviations
         form->Edit_asni1->setText("-0.4");
         QTest::mouseClick(form->Button_ok, Qt::LeftButton);
       },
       [] { return GearResults.xemin[1]; }},
      {"mi_editmessen",
       [](QWidget* w) {
         auto* form = qobject_cast<TForm_messen*>(w);
         ASSERT_NE(form, nullptr);
         form->Edit_k1->setText("5");  // more teeth spanned than the calculation takes
         QTest::mouseClick(form->Button_ok, Qt::LeftButton);
       },
       [] { return TestDimensions.W[1]; }},
  };
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    const long double before = c.result();
    AddCalcMessage("alt");
    UpdateErrorMenu();
    CurrentProject.ProjectModified = 0;
    bool opened = false;
    WhenModal([&](QWidget* w) {
      opened = true;
      c.answer(w);
    });
    ASSERT_TRUE(Item(c.item)->isEnabled());
    Item(c.item)->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    EXPECT_EQ(CurrentProject.ProjectModified, 1);
    EXPECT_NE(c.result(), before);
    const TGearPairData shown = GearPairData;
    CalculateAll();
    EXPECT_TRUE(GearPairData == shown);
    EXPECT_EQ(Item("mi_viewErrorMessages")->text(),
              QString::fromLatin1("&Fehlermeldungen (" + std::to_string(CalcMessageList.Count) + ")"));
  }
}

// Datei/Drucken opens the print settings form over the main window; its OK prints the
// window's drawing as one page.
TEST_F(MainWindowTest, PrintItemOpensThePrintFormAndOkPrintsThePicture) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  const std::string pdf = root_ / "bild.pdf";
  ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  ProgramPrinter().setOutputFileName(QString::fromStdString(pdf));
  bool opened = false;
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TForm_printconf*>(w);
    ASSERT_NE(form, nullptr);
    opened = true;
    EXPECT_EQ(form->parentWidget(), window_.get());
    QTest::mouseClick(form->Button_ok, Qt::LeftButton);
  });
  Item("mi_fileprint")->trigger();
  ProgramPrinter().setOutputFileName({});
  EXPECT_TRUE(opened);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_GT(fs::file_size(pdf), 0u);
  EXPECT_TRUE(ui_.Messages().empty());
}

TEST_F(MainWindowTest, ErrorItemFollowsTheMessageCount) {
  ASSERT_TRUE(Start().GoOn);
  ClearCalcMessages();
  for (int i = 0; i < 3; ++i) AddCalcMessage("Meldung " + std::to_string(i));
  UpdateErrorMenu();
  EXPECT_EQ(Item("mi_viewErrorMessages")->text(), "&Fehlermeldungen (3)");
  EXPECT_TRUE(Item("mi_viewErrorMessages")->isEnabled());
  ClearCalcMessages();
  UpdateErrorMenu();
  EXPECT_FALSE(Item("mi_viewErrorMessages")->isEnabled());
}

// The calculation-message lists an input command showed (help number of the list).
int ListsShown(const ScriptedPromptUi& ui) {
  int n = 0;
  for (const PromptEvent& e : ui.events) n += e.kind == "choose" && e.help == 1210;
  return n;
}

// Each input that ends in a fatal message shows its message list once. Esc ends the list,
// not the confirmed input, so neither a recalculation after it nor a later picture of the
// same command lists the same messages again.
TEST_F(MainWindowTest, AnInputListsItsMessagesOnce) {
  struct Case {
    const char* item;
    std::function<void(QWidget*)> answer;  // types a value that fails and confirms
  };
  const Case cases[] = {
      {"mi_editabmessungen",
       [](QWidget* w) {
         auto* form = qobject_cast<TForm_vyr1geo*>(w);
         ASSERT_NE(form, nullptr);
         form->Edit_mn->setText("0");
         QTest::mouseClick(form->Button_ok, Qt::LeftButton);
       }},
      {"mi_EditMaterial",
       [](QWidget* w) {
         auto* form = qobject_cast<TForm_vyrwst*>(w);
         ASSERT_NE(form, nullptr);
         form->Edit_sighlim[1]->setText("x");
         QTest::mouseClick(form->Button_ok, Qt::LeftButton);
       }},
      {"mi_editantrieb",
       [](QWidget* w) {
         auto* form = qobject_cast<TForm_fest3*>(w);
         ASSERT_NE(form, nullptr);
         form->Edit_p->setText("x");
         QTest::mouseClick(form->Button_ok, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    window_.reset();
    ASSERT_TRUE(Start().GoOn);
    ShowActive();
    HelpState.HelpLevel = 1;
    CurrentProject.ProjectModified = 0;
    ui_.events.clear();
    ui_.Queue(Answer::Choose(std::nullopt));  // Esc, as the list invites
    WhenModal(c.answer);
    Item(c.item)->trigger();
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    EXPECT_EQ(ListsShown(ui_), 1);
    EXPECT_EQ(ui_.Pending(), 0u);
    EXPECT_EQ(CurrentProject.ProjectModified, 1);
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
}

// A value typed outside its range, or teeth that make no pair, are named where they were
// confirmed: after the form's OK a box names the value with its range, before any list of
// the messages and once per command, and the list holds the one fatal line; nothing is
// computed from the value.
TEST_F(MainWindowTest, AValueConfirmedOutsideItsRangeIsNamedAtOk) {
  struct Case {
    const char* item;
    int level;
    std::function<void()> answer;  // types the value and confirms
    const char* named;                            // UTF-8
    const char* fatal;
  };
  const Case cases[] = {
      {"mi_editqualitaet", 0,
       [] {
         WhenModal([](QWidget* w) {
           auto* form = qobject_cast<TForm_qual*>(w);
           ASSERT_NE(form, nullptr);
           form->Edit_q1->setText("-0.5");
           QTest::mouseClick(form->Button_ok, Qt::LeftButton);
         });
       },
       "Bearbeitungszugabe q1 = -0.5 ist unmöglich. Gültiger Wertebereich: 0 .. 100 !",
       "Fatal  : Wertebereich q1 !"},
      {"mi_editabmessungen", 1,
       [] {
         WhenModal([](QWidget* w) {
           auto* form = qobject_cast<TForm_vyr1geo*>(w);
           ASSERT_NE(form, nullptr);
           form->Edit_z1->setText("-5");
           QTest::mouseClick(form->Button_ok, Qt::LeftButton);
         });
       },
       "Zähnezahl z1 = -5 ist unmöglich. Gültiger Wertebereich: 2 .. 100000 !",
       "Fatal  : Wertebereich z1 !"},
      {"mi_editabmessungen", 1,
       [] {
         WhenModal([](QWidget* w) {
           auto* form = qobject_cast<TForm_vyr1geo*>(w);
           ASSERT_NE(form, nullptr);
           form->Edit_z2->setText("-5");
           QTest::mouseClick(form->Button_ok, Qt::LeftButton);
         });
       },
       "Zähnezahl z2 = -5 ist unmöglich. Gültiger Wertebereich: 2 .. 100000, Hohlrad -100000 .. "
       "-17, Kupplung -16 !",
       "Fatal  : Wertebereich z2 !"},
      {"mi_editfestigkeit", 0,
       [this] {
         ui_.Queue(Answer::Choose(1));  // DIN 3990 Teil 41: one form
         WhenModal([](QWidget* w) {
           auto* form = qobject_cast<TForm_vyr1fest1*>(w);
           ASSERT_NE(form, nullptr);
           form->Edit_kah->setText("1e18");
           QTest::mouseClick(form->Button_ok, Qt::LeftButton);
         });
       },
       "Anwendungsfaktor Grübchentragfähigkeit KA H = 1E18 ist unmöglich. Gültiger "
       "Wertebereich: 0.1 .. 100 !",
       "Fatal  : Wertebereich KA H !"},
  };
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  const TGearPairData start = GearPairData;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    GearPairData = start;
    CalculateAll();
    ASSERT_EQ(RunFlags.CalcErrorFlag, 0);
    HelpState.HelpLevel = c.level;
    ui_.events.clear();
    c.answer();
    // The load-capacity input lists a failed pair at every level; the others at level 1.
    const bool listed = c.level > 0 || std::string(c.item) == "mi_editfestigkeit";
    if (listed) ui_.Queue(Answer::Choose(std::nullopt));  // Esc in the list
    Item(c.item)->trigger();
    EXPECT_EQ(ui_.Pending(), 0u);
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    EXPECT_EQ(CalcMessageList.Count, 1);
    EXPECT_EQ(CalcMessageList.Entries[1], c.fatal);
    std::vector<std::string> shown;  // boxes and lists, in order
    for (const PromptEvent& e : ui_.events) {
      if (e.kind == "message") shown.push_back(BytesToUtf8(e.caption + e.text, CodePage::Latin1));
      if (e.kind == "choose" && e.help == 1210) shown.push_back("list");
    }
    std::vector<std::string> expected = {std::string("Fehler : ") + c.named};
    if (listed) expected.push_back("list");
    EXPECT_EQ(shown, expected);
  }
}

// After a fatal message the window shows no picture of the values the data held before,
// at every help level.
TEST_F(MainWindowTest, AFatalInputClearsThePicture) {
  for (const int level : {0, 1}) {
    SCOPED_TRACE(level);
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    window_.reset();
    ASSERT_TRUE(Start().GoOn);
    ShowActive();
    HelpState.HelpLevel = 1;
    RedrawCurrentView();
    ASSERT_FALSE(ShownTexts().empty());
    HelpState.HelpLevel = level;
    if (level > 0) ui_.Queue(Answer::Choose(std::nullopt));
    WhenModal([](QWidget* w) {
      auto* form = qobject_cast<TForm_vyr1geo*>(w);
      ASSERT_NE(form, nullptr);
      form->Edit_mn->setText("0");
      QTest::mouseClick(form->Button_ok, Qt::LeftButton);
    });
    Item("mi_editabmessungen")->trigger();
    EXPECT_EQ(GearPairInput.mn, 0);
    EXPECT_EQ(RunFlags.CalcErrorFlag, 1);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(ui_.Pending(), 0u);
  }
}

// A recent file that vanished is dropped and the items move up at once: each item then
// opens the file its caption names.
TEST_F(MainWindowTest, AMissingRecentFileRenumbersTheItemsAtOnce) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  CurrentProject.ProjectDir = root_ / "user1/";
  for (const char* name : {"test1", "test2"}) {
    ui_.Queue(Answer::File(root_ / ("user1/" + std::string(name) + ".vyr")));
    Item("mi_FileSaveAs")->trigger();
  }
  ASSERT_EQ(ui_.Pending(), 0u);
  ASSERT_EQ(RecentFiles[1], root_ / "user1/test2.vyr");
  fs::remove(root_ / "user1/test2.vyr");
  CurrentProject.ProjectModified = 0;
  ui_.events.clear();
  Item("mi_file1")->trigger();
  ASSERT_EQ(ui_.Messages().size(), 1u);
  EXPECT_EQ(ui_.Messages()[0], "File " + root_ / "user1/test2.vyr" + " not found !");
  const TRecentMenu& recent = hh_->RecentMenu();
  EXPECT_TRUE(recent.Items()[0]->text().endsWith("/test1.vyr"))
      << recent.Items()[0]->text().toStdString();
  EXPECT_FALSE(recent.Items()[1]->isVisible());
  CurrentProject.ProjectName = "anders";
  Item("mi_file1")->trigger();
  EXPECT_EQ(CurrentProject.ProjectName, "test1");
}

// Datenbank/Werkstoff opens the material table in the browse window for editing; what is
// edited there is written to the table, and the pair's materials stay as they were.
TEST_F(MainWindowTest, MaterialDatabaseItemEditsTheTable) {
  ASSERT_TRUE(Start().GoOn);
  ShowActive();
  fs::create_directories(root_ / "db");
  fs::copy_file(fs::path(VYR1_DATA_BUILD_DIR) / "vyrwst.dbf", root_ / "db/vyrwst.dbf");
  Directories.DbfDir = root_ / "db/";
  auto records = [this] {
    const std::string t = TempDir::Read(root_ / "db/vyrwst.dbf");
    return t.size() < 8 ? -1
                        : static_cast<int>(static_cast<unsigned char>(t[4]) |
                                           static_cast<unsigned char>(t[5]) << 8);
  };
  const int before = records();
  ASSERT_GT(before, 0);
  const TGearPairData pair = GearPairData;
  CurrentProject.ProjectModified = 0;
  ASSERT_TRUE(Item("mi_dbfmaterial")->isEnabled());
  EXPECT_FALSE(Item("mi_dbfwerkstofftypLastkollektiv")->isEnabled());
  EXPECT_FALSE(Item("mi_dbfVerzahnungswerkzeug")->isEnabled());
  bool editable = false;
  WhenModal([&editable](QWidget* w) {
    auto* b = qobject_cast<Tdbf4*>(w);
    ASSERT_NE(b, nullptr);
    editable = b->mi_edit->menuAction()->isVisible();
    EXPECT_TRUE(b->AppendRecord());
    b->Button_ok->click();
  });
  Item("mi_dbfmaterial")->trigger();
  EXPECT_TRUE(editable);
  EXPECT_EQ(records(), before + 1);
  EXPECT_TRUE(GearPairData == pair);
  EXPECT_EQ(CurrentProject.ProjectModified, 0);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

}  // namespace
