#include "base/forms/qt_prompt_ui.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTranslator>
#include <filesystem>
#include <functional>
#include <fstream>

#include "base/codepage.h"
#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/translations.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class QtPromptUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitConfigSettings();
    InitPrompts();
    SetMainForm(nullptr);
    ProgramIdentity.ProgramTitle = "VYR1/VYR1+";
    ProgramIdentity.DataFileExt = "vyr";
    SetPromptUi(&ui_);
  }
  void TearDown() override { SetPromptUi(nullptr); }
  QtPromptUi ui_;
};

void FillOptions(int n) {
  for (int i = 1; i <= n; ++i) TextLineBuffer.TextLines[i] = "Wahl " + std::to_string(i);
}

TEST_F(QtPromptUiTest, SevenOptionsGoToTheRadioFormEightToTheList) {
  FillOptions(8);
  std::uint16_t choice = 0;
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<Tin_radiodialog*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Label1->text(), QString::fromUtf8("Übersetzung"));
    d->Buttons->button(6)->click();
    QTest::keyClick(d, Qt::Key_Return);
  });
  ChooseOption("Übersetzung"_cp437, 7, choice);
  EXPECT_EQ(choice, 7);

  // The list form: Enter takes the choice even with AbortFlag left set by an earlier cancel.
  RunFlags.AbortFlag = 1;
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<Tin_codedialog*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ListBox1->currentRow(), 6);
    d->ListBox1->setCurrentRow(7);
    QTest::keyClick(d->ListBox1, Qt::Key_Return);
  });
  ChooseOption("Auswahl", 8, choice);
  EXPECT_EQ(choice, 8);
  EXPECT_EQ(RunFlags.AbortFlag, 0);

  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  ChooseOption("Auswahl", 8, choice);
  EXPECT_EQ(choice, 8);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(QtPromptUiTest, YesNoBoxEscMeansCancel) {
  WhenModal([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "VYR1/VYR1+");
    EXPECT_EQ(box->text(), QString::fromUtf8("Datei löschen ?"));
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_FALSE(AskYesNo("Datei löschen ?"_cp437));
  EXPECT_EQ(RunFlags.AbortFlag, 1);

  RunFlags.AbortFlag = 0;
  WhenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
  EXPECT_TRUE(AskYesNo("?"));
}

// Enter answers a question with its preselected button: "Ja" as a rule, "Nein" where an
// existing file would be replaced.
TEST_F(QtPromptUiTest, EnterTakesThePreselectedAnswer) {
  TempDir dir;
  const std::string existing = dir / "alt.vyr";
  TempDir::Write(existing, "alt");
  auto enter = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); };
  WhenModal(enter);
  EXPECT_TRUE(AskYesNo("Weiter ?"));
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  WhenModal(enter);
  ConfirmOverwrite(existing);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(existing), "alt");
}

// With the toolkit's German texts the save question's buttons read Ja, Nein, Abbrechen.
TEST_F(QtPromptUiTest, StandardButtonsSpeakGerman) {
  QTranslator* german = InstallGermanTranslations(TestApp());
  ASSERT_NE(german, nullptr);
  QStringList texts;
  WhenModal([&texts](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
      texts << box->button(b)->text().remove('&');
    box->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(AskYesNo("Datei speichern (a.vyr) ?"));
  QCoreApplication::removeTranslator(german);
  delete german;
  EXPECT_EQ(texts, (QStringList{"Ja", "Nein", "Abbrechen"}));
}

TEST_F(QtPromptUiTest, OkCancelQuestionTakesEscAndTheCloseButtonAsCancel) {
  struct Case {
    const char* what;
    std::function<void(QMessageBox*)> act;
    bool ok;
  };
  const Case cases[] = {
      {"Esc", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
      {"close button", [](QMessageBox* b) { b->close(); }, false},
      {"Cancel", [](QMessageBox* b) { b->button(QMessageBox::Cancel)->click(); }, false},
      {"OK", [](QMessageBox* b) { b->button(QMessageBox::Ok)->click(); }, true},
      {"Return", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, true},
  };
  for (const Case& c : cases) {
    WhenModal([&c](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr) << c.what;
      EXPECT_EQ(box->text(), QString::fromUtf8("Datensatz löschen ?"));
      EXPECT_EQ(box->buttons().size(), 2);
      c.act(box);
    });
    EXPECT_EQ(ui_.AskOkCancel("", "Datensatz l\xF6schen ?"), c.ok) << c.what;
  }
}

TEST_F(QtPromptUiTest, NumberInputShowsTheRangeMessageAndAsksAgain) {
  long double value = 2;
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<Tin_textdialog*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->EditEinText->text(), "2");
    EXPECT_EQ(d->EditEinText->maxLength(), 30);
    d->EditEinText->setText("12");
    WhenModal([](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Fehler : ");
      EXPECT_EQ(box->text(), QString::fromUtf8("Gültiger Wertebereich: 0 .. 10 !"));
      WhenModal([](QWidget* w) {
        auto* d = qobject_cast<Tin_textdialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->EditEinText->text(), "12");
        d->EditEinText->setText("3,5");
        QTest::keyClick(d->EditEinText, Qt::Key_Enter);
      });
      box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(d->EditEinText, Qt::Key_Return);
  });
  InputExtended("Modul", value, 0, 10);
  EXPECT_EQ(value, 3.5L);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(QtPromptUiTest, TextInputComesBackInCodePage437) {
  std::string text = "alt";
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<Tin_textdialog*>(w);
    ASSERT_NE(d, nullptr);
    d->EditEinText->setText(QString::fromUtf8("Maß 5°"));
    d->button_ok->click();
  });
  InputText("Text", 20, text);
  EXPECT_EQ(text, std::string("Maß 5°"_cp437));
}

TEST_F(QtPromptUiTest, TextInputKeepsAGivenTextLongerThanItsLimit) {
  // The limit bounds typing; OK on a longer given text hands it back whole.
  const std::string given = "/opt/" + std::string(118, 'p');  // 123 characters
  std::string text = given;
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<Tin_textdialog*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->EditEinText->text().size(), 123);
    d->EditEinText->end(false);
    QTest::keyClicks(d->EditEinText, "xyz");  // no room left
    d->button_ok->click();
  });
  InputText("Kommandozeile", 80, text);
  EXPECT_EQ(text, given);
  EXPECT_EQ(RunFlags.AbortFlag, 0);

  text = "kurz";
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<Tin_textdialog*>(w);
    ASSERT_NE(d, nullptr);
    d->EditEinText->selectAll();
    QTest::keyClicks(d->EditEinText, "abcdefghij");
    d->button_ok->click();
  });
  InputText("Kommandozeile", 8, text);
  EXPECT_EQ(text, "abcdefgh");
}

TEST_F(QtPromptUiTest, FileDialogsGiveTheChosenFile) {
  const fs::path dir = fs::temp_directory_path() / ("qtprompt_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "bild.plt") << "IN;";
  std::string directory = dir.string() + "/";
  WhenModal([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->directory().absolutePath().toStdString(), dir.string());
    EXPECT_EQ(d->nameFilters(), QStringList{"*.plt (*.plt)"});
    d->selectFile(QString::fromStdString((dir / "bild.plt").string()));
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_EQ(OpenFileDialog(directory, "*.plt"), "bild");
  EXPECT_EQ(RunFlags.AbortFlag, 0);

  WhenModal([](QWidget* w) { qobject_cast<QFileDialog*>(w)->reject(); });
  EXPECT_EQ(OpenFileDialog(directory, "*.plt"), "");
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  fs::remove_all(dir);
}

TEST_F(QtPromptUiTest, SelectDirectoryGivesTheShownDirectory) {
  const fs::path dir = fs::temp_directory_path() / ("qtselect_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  std::string result;
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<TForm_selectDir*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    emit d->FileListView1->itemDoubleClicked(
        d->FileListView1->findItems("sub", Qt::MatchExactly).at(0));
    d->Button_ok->click();
  });
  SelectDirectory(dir.string(), result);
  EXPECT_EQ(result, (dir / "sub").string());
  EXPECT_FALSE(ui_.Busy());
  fs::remove_all(dir);
}

TEST_F(QtPromptUiTest, CursorAndTitle) {
  QWidget main;
  SetMainForm(&main);
  SetBusyCursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  CurrentProject.ProjectName = "test";
  std::string title;
  SetAppTitle(title);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(main.windowTitle(), "VYR1/VYR1+  -  test.vyr");
  SetMainForm(nullptr);
}

TEST(ToolkitFilterTest, PairsBecomeToolkitFilters) {
  EXPECT_EQ(ToolkitFilter("*.vyr|*.vyr"), "*.vyr (*.vyr)");
  EXPECT_EQ(ToolkitFilter("Projekte|*.vyr|Alle|*"), "Projekte (*.vyr);;Alle (*)");
  EXPECT_EQ(ToolkitFilter("*.txt"), "*.txt (*.txt)");
}

}  // namespace

namespace {

// Where each dialog of a start is shown while the main window exists only as an object: the
// login's text input, a long message box (its error and help boxes, the demonstration
// texts) and the usage screen.
struct StartDialog {
  const char* what;
  std::function<void()> open;
};

}  // namespace

TEST_F(QtPromptUiTest, BeforeTheMainWindowIsShownDialogsAreCentredOnTheScreen) {
  // The main window of a start-up: created, the toolkit's own place and size, not shown.
  QWidget main;
  SetMainForm(&main);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_NE(screen.size(), main.frameGeometry().size());
  const std::vector<StartDialog> dialogs = {
      {"login", [] {
         std::string user;
         InputText("Passwort (User) eingeben ...", 8, user);
       }},
      {"message", [] {
         std::string text = "Datei";
         for (int i = 0; i < 12; ++i) text += " /home/benutzer/daten";
         ShowMessageBox(text + " nicht gefunden oder kein Zugriffsrecht !");
       }},
      {"usage screen", [] { ShowStartScreen(); }},
  };
  for (const StartDialog& d : dialogs) {
    SCOPED_TRACE(d.what);
    QRect shown;
    WhenModal([&shown](QWidget* w) {
      shown = w->frameGeometry();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    d.open();
    ASSERT_TRUE(shown.isValid());
    // Centred across, 20 pixels low, never at the screen's left edge.
    EXPECT_NEAR(shown.center().x(), screen.center().x(), 2);
    EXPECT_NEAR(shown.center().y(), screen.center().y() + 20, 2);
    EXPECT_GT(shown.left(), screen.left());
  }
  SetMainForm(nullptr);
}

// A choice asked about a picture of the main window stands beside the picture; other
// questions are centred on the main window as before.
TEST_F(QtPromptUiTest, AChoiceAboutThePictureStandsBesideIt) {
  QWidget main;
  main.setGeometry(20, 40, 760, 500);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  SetMainForm(&main);
  const QRect picture(main.mapToGlobal(QPoint(0, 0)), QSize(420, 400));
  SetPictureArea([picture] { return picture; });
  FillOptions(6);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const bool beside : {true, false}) {
    SCOPED_TRACE(beside);
    QRect shown;
    WhenModal([&shown](QWidget* w) {
      shown = w->frameGeometry();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    std::uint16_t choice = 1;
    ui_.BesidePicture(beside);
    ChooseOption("Kontakttragbild", 6, choice);
    ui_.BesidePicture(false);
    ASSERT_TRUE(shown.isValid());
    EXPECT_TRUE(screen.contains(shown));
    EXPECT_EQ(shown.intersects(picture), !beside)
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
  }
  SetPictureArea(nullptr);
  SetMainForm(nullptr);
}
