#include "base/forms/prompt_dialogs.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "base/codepage.h"
#include "base/forms/placement.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Options(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("Option " + std::to_string(i));
  return v;
}

struct HelpCall {
  std::uint16_t number;
  int mode;
};
std::vector<HelpCall> g_help_calls;
void RecordHelp(std::uint16_t number, int mode) { g_help_calls.push_back({number, mode}); }

class PromptDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitConfigSettings();
    SetMainForm(nullptr);
    RunFlags.AbortFlag = 0;
    g_help_calls.clear();
    SetDialogHelpHandler(nullptr);
  }
};

void ExpectFrame(TPromptForm& d, const char* caption) {
  EXPECT_EQ(d.windowTitle(), caption);
  EXPECT_EQ(d.button_ok->text(), "OK");
  EXPECT_EQ(d.button_cancel->text(), "Abbrechen");
  EXPECT_EQ(d.Button_hilfetext->text(), "&Hilfetext");
  EXPECT_EQ(d.Button_hilfebild->text(), "Hilfe&bild");
}

TEST_F(PromptDialogsTest, ListDialogShowsOptionsAndEnterAcceptsEvenAfterACancel) {
  Tin_codedialog d;
  ExpectFrame(d, "Auswahl");
  EXPECT_EQ(d.size(), QSize(440, 316));
  d.Setup("W\xE4hlen", Options(8), 3);
  EXPECT_EQ(d.Label1->text(), QString::fromUtf8("Wählen"));
  ASSERT_EQ(d.ListBox1->count(), 8);
  EXPECT_EQ(d.ListBox1->currentRow(), 2);
  d.show();
  RunFlags.AbortFlag = 1;
  QTest::keyClick(d.ListBox1, Qt::Key_Down);
  QTest::keyClick(d.ListBox1, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Result(), 4);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
}

TEST_F(PromptDialogsTest, EscCancelAndTheCloseButtonSetAbortFlagInEveryPromptForm) {
  using Make = std::function<std::unique_ptr<QDialog>()>;
  const std::vector<std::pair<const char*, Make>> forms = {
      {"list", [] { return std::make_unique<Tin_codedialog>(); }},
      {"radio",
       [] {
         auto d = std::make_unique<Tin_radiodialog>();
         d->Setup("?", Options(3), 1);
         return d;
       }},
      {"text", [] { return std::make_unique<Tin_textdialog>(); }},
      {"janein", [] { return std::make_unique<Tin_janeindialog>(); }},
      {"selectDir", [] { return std::make_unique<TForm_selectDir>(); }},
  };
  for (const auto& [name, make] : forms) {
    for (int way = 0; way < 3; ++way) {
      RunFlags.AbortFlag = 0;
      auto d = make();
      d->show();
      if (way == 0) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.get(),
                        Qt::Key_Escape);
      } else if (way == 1) {
        for (auto* b : d->findChildren<QPushButton*>())
          if (b->text() == "Abbrechen") b->click();
      } else {
        d->close();
      }
      EXPECT_EQ(d->result(), QDialog::Rejected) << name << " way " << way;
      EXPECT_EQ(RunFlags.AbortFlag, 1) << name << " way " << way;
      EXPECT_FALSE(d->isVisible()) << name << " way " << way;
    }
  }
}

TEST_F(PromptDialogsTest, RadioDialogSizesItsGroupAndEnterKeepsAbortFlag) {
  Tin_radiodialog d;
  ExpectFrame(d, "Auswahl");
  EXPECT_EQ(d.size(), QSize(444, 328));
  d.Setup("Radart", Options(7), 5);
  EXPECT_EQ(d.RadioGroup1->height(), 200);
  EXPECT_EQ(d.Buttons->buttons().size(), 7);
  EXPECT_EQ(d.Buttons->button(0)->text(), "Option 1");
  EXPECT_EQ(d.Result(), 5);
  d.show();
  d.Buttons->button(1)->click();
  RunFlags.AbortFlag = 1;  // the caller's own business: the radio form leaves it
  QTest::keyClick(&d, Qt::Key_Enter);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Result(), 2);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(PromptDialogsTest, TextDialogLimitsTheLengthAndEnterInTheFieldAccepts) {
  Tin_textdialog d;
  ExpectFrame(d, "Eingabe");
  EXPECT_EQ(d.size(), QSize(329, 185));
  EXPECT_TRUE(d.Label1->wordWrap());
  d.Setup("Benennung", "Ma\xDF", 5);
  EXPECT_EQ(d.EditEinText->text(), QString::fromUtf8("Maß"));
  d.show();
  d.EditEinText->clear();
  QTest::keyClicks(d.EditEinText, "Zahnrad");
  EXPECT_EQ(d.Result(), "Zahnr");
  d.EditEinText->setText(QString::fromUtf8("Größe"));
  EXPECT_EQ(d.Result(),
            "Gr\xF6\xDF"
            "e");
  QTest::keyClick(d.EditEinText, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(PromptDialogsTest, JaNeinDialogPreselectsAndEnterCloses) {
  Tin_janeindialog d;
  ExpectFrame(d, "Eingabe");
  EXPECT_EQ(d.size(), QSize(309, 229));
  EXPECT_EQ(d.RadioGroup_janein->title(), "Auswahl");
  EXPECT_EQ(d.Ja->text(), "&Ja");
  EXPECT_EQ(d.Nein->text(), "&Nein");
  EXPECT_FALSE(d.button_ok->isDefault());
  d.Setup("Fortsetzen ?", 'n');
  EXPECT_EQ(d.Result(), 'N');
  d.show();
  d.Ja->click();
  QTest::keyClick(d.Ja, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Result(), 'J');
  Tin_janeindialog d2;
  d2.Setup("?", 'x');
  EXPECT_EQ(d2.Result(), 'J');
}

TEST_F(PromptDialogsTest, HelpButtonsCallTheHelpAndSomeClearAbortFlag) {
  SetDialogHelpHandler(&RecordHelp);
  HelpState.CurrentHelpNumber = 3055;
  Tin_textdialog text;
  RunFlags.AbortFlag = 1;
  text.Button_hilfetext->click();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  Tin_janeindialog janein;
  RunFlags.AbortFlag = 1;
  janein.Button_hilfebild->click();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(g_help_calls.size(), 2u);
  EXPECT_EQ(g_help_calls[0].number, 3055);
  EXPECT_EQ(g_help_calls[0].mode, 1);
  EXPECT_EQ(g_help_calls[1].mode, 2);
  // Without help installed the buttons do nothing.
  SetDialogHelpHandler(nullptr);
  Tin_codedialog list;
  list.Button_hilfetext->click();
  EXPECT_EQ(g_help_calls.size(), 2u);
}

TEST_F(PromptDialogsTest, DialogsAreScaledAndCentredOverTheMainWindow) {
  QWidget main;
  main.setGeometry(100, 50, 1000, 800);
  main.show();
  SetMainForm(&main);
  ConfigSettings.InputWindowScale = 150;
  const QRect frame = main.frameGeometry();
  Tin_codedialog list;
  EXPECT_EQ(list.size(), QSize(660, 474));
  EXPECT_EQ(list.pos(), QPoint(frame.x() + (frame.width() - 660) / 2,
                               frame.y() + (frame.height() - 474) / 2 + 20));
  // The text input is only scaled.
  Tin_textdialog text;
  EXPECT_EQ(text.size(), QSize(493, 277));
  SetMainForm(nullptr);
}

TEST_F(PromptDialogsTest, SavedPositionAndMainWindowLayout) {
  ConfigSettings.InputWindowScale = 200;
  HelpPictureFormLeft = 300;
  HelpPictureFormTop = 40;
  QWidget picture;
  picture.resize(200, 100);
  PlaceFormAtSavedPosition(&picture);
  EXPECT_EQ(picture.pos(), QPoint(300, 40));
  EXPECT_EQ(picture.size(), QSize(400, 200));

  BlockConfig.ResolutionHorizontal = 639;
  BlockConfig.ResolutionVertical = 479;
  GraphicsDefaults.BackgroundColour = 0x00FF8040;  // blue FF, green 80, red 40
  QWidget main;
  main.move(30, 30);
  MainFormLayout(&main);
  EXPECT_EQ(main.size(), QSize(640, 480));
  EXPECT_EQ(main.pos(), QPoint(0, 0));
  EXPECT_EQ(main.palette().color(QPalette::Window), QColor(0x40, 0x80, 0xFF));
}

TEST_F(PromptDialogsTest, TextScreenShowsExactly22Lines) {
  ProgramIdentity.ProgramName =
      "VYR1 Zahnr\x84"
      "der";
  for (int i = 1; i <= 30; ++i) TextLineBuffer.TextLines[i] = "Zeile " + std::to_string(i);
  TShowScreen screen;
  EXPECT_EQ(screen.windowTitle(), QString::fromUtf8("VYR1 Zahnräder"));
  const QStringList lines = screen.Memo1->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 22);
  EXPECT_EQ(lines.front(), "Zeile 1");
  EXPECT_EQ(lines.back(), "Zeile 22");
  EXPECT_EQ(screen.Memo1->font().pixelSize(), 13);
  EXPECT_EQ(screen.Button_ok->text(), "OK");
  EXPECT_TRUE(screen.Button_ok->isDefault());
}

// The 22 lines are seen whole at once: a screen to be scrolled showed its pale thumb as
// the light part of the track, so the dark rest below it read as a thumb at the bottom.
TEST_F(PromptDialogsTest, TextScreenShowsAll22LinesWithoutScrolling) {
  for (int i = 1; i <= 22; ++i) TextLineBuffer.TextLines[i] = "Zeile " + std::to_string(i);
  TShowScreen screen;
  screen.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
  QApplication::processEvents();
  EXPECT_EQ(screen.Memo1->verticalScrollBar()->maximum(), 0);
  EXPECT_FALSE(screen.Memo1->verticalScrollBar()->isVisible());
  QTextCursor last(screen.Memo1->document()->findBlockByNumber(21));
  EXPECT_TRUE(screen.Memo1->viewport()->rect().contains(screen.Memo1->cursorRect(last)));
  // The button stays below the text, on the form.
  EXPECT_GE(screen.Button_ok->y(), screen.Memo1->geometry().bottom());
  EXPECT_TRUE(screen.rect().contains(screen.Button_ok->geometry()));
}

TEST_F(PromptDialogsTest, DirectoryFormMovesIntoDirectoriesAndGivesTheShownOne) {
  const fs::path root = fs::temp_directory_path() / ("selectdir_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "unter");
  std::ofstream(root / "datei.txt") << "x";
  TForm_selectDir d;
  EXPECT_EQ(d.windowTitle(), "Select Directory");
  EXPECT_EQ(d.Button_cancel->text(), "Abbrechen");
  d.SetDirectory(QString::fromStdString(root.string()));
  QStringList names;
  for (int i = 0; i < d.FileListView1->count(); ++i) names << d.FileListView1->item(i)->text();
  EXPECT_EQ(names, (QStringList{"..", "unter", "datei.txt"}));
  const auto found = d.FileListView1->findItems("unter", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  emit d.FileListView1->itemDoubleClicked(found[0]);
  EXPECT_EQ(d.Directory().toStdString(), (root / "unter").string());
  emit d.FileListView1->itemDoubleClicked(d.FileListView1->findItems("..", Qt::MatchExactly)[0]);
  EXPECT_EQ(d.Directory().toStdString(), root.string());
  d.SetDirectory(QString());
  EXPECT_EQ(d.FileListView1->count(), 0);
  fs::remove_all(root);
}

}  // namespace
