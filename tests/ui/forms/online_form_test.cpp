// The online window offscreen: built from the table, driven by keys and buttons, checked
// against the table afterwards.
#include "ui/forms/online_form.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/forms/prompt_dialogs.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "report/forms/form_help.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "ui/online_input.h"

namespace {

// Records help number and mode of each help request. It sits at namespace scope because the
// handler in SetUp captures nothing.
std::vector<std::pair<std::uint16_t, int>> help_calls;

// Fills the global online table with ten inputs and eleven outputs, from which each form builds
// its widgets in the constructor. Keys and buttons then close the form, which writes the current
// field, the abort flag, the last key and the window position back to the globals. Settings,
// messages and table texts therefore have to be in place before a form is constructed.
class OnlineFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    InitConfigSettings();
    InitOnlineModule();
    ProgramIdentity.ProgramName = "VYR1";
    BeginOnlineInput("Geometrie", 10, 11);
    // Inputs read 101 to 110 and outputs 201 to 211, so a text in the wrong row or group shows up
    // at once.
    for (int i = 1; i <= 10; ++i) {
      OnlineInputState.FieldLabel[i] = "f" + std::to_string(i);
      OnlineInputState.FieldValue[i] = std::to_string(100 + i);
    }
    // 0xF8 is the degree sign in code page 437. The table holds such bytes and the label must show
    // the Unicode character.
    OnlineInputState.FieldLabel[1] = "alpha \xF8";
    for (int i = 1; i <= 11; ++i) {
      OnlineInputState.OutputName[i] = "o" + std::to_string(i);
      OnlineInputState.OutputValue[i] = std::to_string(200 + i);
    }
    RunFlags.AbortFlag = 0;
    help_calls.clear();
    SetDialogHelpHandler([](std::uint16_t n, int mode) {
      help_calls.emplace_back(n, mode);
      // Raises the flag on purpose, so a test can tell whether a help request leaks an abort into
      // the running input.
      RunFlags.AbortFlag = 1;
    });
    ReportFormHelp.HelpHint = [](std::uint16_t n) { return "Hilfe " + std::to_string(n); };
  }
  // The help hooks are global and would otherwise still be set for whatever runs next.
  void TearDown() override {
    SetDialogHelpHandler(nullptr);
    ReportFormHelp.HelpHint = nullptr;
    EndOnlineInput();
  }

  // Searches the whole widget tree by object name and returns null when nothing matches. Tests use
  // the null to prove that a widget was not built, and check the parent separately.
  template <class T>
  static T* Child(const QWidget& form, const QString& name) {
    return form.findChild<T*>(name);
  }
};

QRect R(int x, int y, int w, int h) { return QRect(x, y, w, h); }

TEST_F(OnlineFormTest, BuildsTheTableAtScale100) {
  TForm_online form(nullptr, 5900, 1);
  form.show();
  EXPECT_EQ(form.windowTitle(), "VYR1    Geometrie");
  EXPECT_EQ(form.pos(), QPoint(12, 26));
  EXPECT_EQ(form.GroupBox_eingabe->title(), "Eingabefeld");
  EXPECT_EQ(form.GroupBox_eingabe->geometry(), R(10, 5, 150, 10 * 27 + 30));
  EXPECT_EQ(form.GroupBox_ausgabe->geometry(), R(170, 5, 160, 11 * 27 + 30));
  EXPECT_EQ(form.GroupBox_fehler->geometry(), R(340, 5, 327, 260));
  EXPECT_EQ(form.GroupBox_ausgabe->title(), "Ausgabefeld");
  EXPECT_EQ(form.GroupBox_fehler->title(), "Fehlermeldungen");
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    auto* ed = Child<QLineEdit>(form, "ed_" + QString::number(i));
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->parentWidget(), &form);
    // Rows are 27 pixels apart. The edit is placed in form coordinates but its label inside the
    // group box at (10, 5), so label 1 at y 29 lies at 34 in the form, beside the edit at 32.
    EXPECT_EQ(ed->geometry(), R(90, 27 * i + 5, 65, 26));
    EXPECT_EQ(ed->text(), QString::number(100 + i));
    auto* lb = Child<QLabel>(form, "lb_" + QString::number(i));
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lb->parentWidget(), form.GroupBox_eingabe);
    EXPECT_EQ(lb->geometry(), R(8, 27 * i + 2, 70, 24));
    // Input help numbers go up in steps of 5 from the base given to the constructor: field 4 has
    // 5900 + 5 * 3 = 5915.
    EXPECT_EQ(lb->toolTip(), "Hilfe " + QString::number(5900 + 5 * (i - 1)));
  }
  EXPECT_EQ(Child<QLabel>(form, "lb_1")->text(), QString::fromUtf8("alpha °"));
  EXPECT_EQ(Child<QLineEdit>(form, "ed_11"), nullptr);
  for (int i = 1; i <= 11; ++i) {
    SCOPED_TRACE(i);
    auto* name = Child<QLabel>(form, "lbaz_" + QString::number(i));
    auto* value = Child<QLabel>(form, "lbaw_" + QString::number(i));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(name->parentWidget(), form.GroupBox_ausgabe);
    EXPECT_EQ(name->geometry(), R(8, 27 * i + 2, 70, 24));
    EXPECT_EQ(value->geometry(), R(80, 27 * i, 72, 24));
    EXPECT_EQ(name->text(), "o" + QString::number(i));
    EXPECT_EQ(value->text(), QString::number(200 + i));
    // Outputs count in steps of 2 from 5970, and the name and value of one row share a number:
    // output 11 has 5990.
    const QString hint = "Hilfe " + QString::number(5970 + 2 * (i - 1));
    EXPECT_EQ(name->toolTip(), hint);
    EXPECT_EQ(value->toolTip(), hint);
  }
  EXPECT_EQ(Child<QLabel>(form, "lbaz_12"), nullptr);
  const std::pair<QPushButton*, const char*> buttons[] = {
      {form.Button_ok, "OK"},           {form.Button_help, "&Hilfe"},
      {form.Button_hilfebild, "Hilfe&bild"}, {form.Button_showplt, "Hilfebil&der"},
      {form.Button_fehler, "&Fehlermeldungen"}, {form.Button_close, "&Schließen"}};
  for (const auto& [button, caption] : buttons) {
    EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_TRUE(form.rect().contains(button->geometry()));
  }
}

TEST_F(OnlineFormTest, SmallWindowBuildsOnlyTheInputGroup) {
  ConfigSettings.SmallOnlineWindow = 1;
  // With a message waiting, the missing lber_1 below is due to the small window and not to an
  // empty message list.
  AddCalcMessage("Fatal  : mn <= 0!");
  TForm_online form(nullptr, 5900, 1);
  form.show();
  EXPECT_NE(Child<QLineEdit>(form, "ed_10"), nullptr);
  EXPECT_NE(Child<QLabel>(form, "lb_10"), nullptr);
  EXPECT_EQ(Child<QLabel>(form, "lbaz_1"), nullptr);
  EXPECT_EQ(Child<QLabel>(form, "lbaw_1"), nullptr);
  EXPECT_EQ(Child<QLabel>(form, "lber_1"), nullptr);
  EXPECT_FALSE(form.GroupBox_ausgabe->isVisible());
  EXPECT_FALSE(form.GroupBox_fehler->isVisible());
  // In the full layout the output group ends at 170 + 160 = 330, so a narrower form has no room
  // left for it.
  EXPECT_LT(form.width(), 320);
}

TEST_F(OnlineFormTest, ScaledWindowStaysAtItsPosition) {
  ConfigSettings.InputWindowScale = 150;
  OnlineInputState.WindowLeft = 40;
  OnlineInputState.WindowTop = 60;
  TForm_online wide(nullptr, 5900, 1);
  // Changed only after the first form was built; that form keeps the scale it read in its
  // constructor.
  ConfigSettings.InputWindowScale = 100;
  TForm_online plain(nullptr, 5900, 1);
  // The scale applies to sizes only: the stored position 40, 60 is used as it is, not multiplied
  // by 1.5.
  EXPECT_EQ(wide.pos(), QPoint(40, 60));
  EXPECT_EQ(wide.width(), plain.width() * 3 / 2);
}

TEST_F(OnlineFormTest, MessageLabelsForEachMessage) {
  AddCalcMessage("Fatal  : mn <= 0!");
  AddCalcMessage("Fatal  : Achsabstand !");
  TForm_online form(nullptr, 5900, 1);
  form.show();
  auto* first = Child<QLabel>(form, "lber_1");
  auto* second = Child<QLabel>(form, "lber_2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Child<QLabel>(form, "lber_3"), nullptr);
  EXPECT_EQ(first->parentWidget(), form.GroupBox_fehler);
  EXPECT_EQ(first->text(), "Fatal  : mn <= 0!");
  EXPECT_EQ(second->text(), "Fatal  : Achsabstand !");
  // Message n sits at y = 27 * n inside its group, so the second one is at 54.
  EXPECT_EQ(first->geometry(), R(10, 27, 307, 24));
  EXPECT_EQ(second->geometry(), R(10, 54, 307, 24));
}

TEST_F(OnlineFormTest, MessageHintIsTheCauseOfTheMessage) {
  TempDir dir;
  ProgramIdentity.FileStem = "vyr1";
  Directories.PltDir = dir.path();
  // The form finds this file by directory and file stem. The line after a matching message is its
  // cause and becomes the hint; the line after that must not appear. The entry lacks the " !" of
  // the message added below and still has to match. The bytes are code page 437, the hint is
  // Unicode.
  TempDir::Write(dir / "vyr1.err", std::string("Fehlermeldungen\n"
                                               "Fatal  : Achsabstand\n"
                                               "Achsabstand paßt nicht zu den Zähnezahlen\n"
                                               "Achsabstand prüfen\n"_cp437));
  // Has no entry in the file, so its label gets the fallback text.
  AddCalcMessage("Warnung: unbekannt");
  AddCalcMessage("Fatal  : Achsabstand !");
  TForm_online form(nullptr, 5900, 1);
  EXPECT_EQ(Child<QLabel>(form, "lber_1")->toolTip(),
            QString::fromUtf8("keine Beschreibung dieser Fehlermeldung vorhanden."));
  EXPECT_EQ(Child<QLabel>(form, "lber_2")->toolTip(),
            QString::fromUtf8("Achsabstand paßt nicht zu den Zähnezahlen"));
}

// How a run ends: what the table holds afterwards and whether the input goes on.
TEST_F(OnlineFormTest, ClosingKeys) {
  struct Case {
    const char* what;
    std::function<void(TForm_online&)> close;
    const char* stored;  // FieldValue[2] afterwards
    int abort;
  };
  // Twelve characters, of which the table keeps nine. The edit itself accepts all twelve, so the
  // cut happens on storing.
  const std::string typed = "123456789012";
  const Case cases[] = {
      {"Enter stores cut to 9", [](TForm_online& f) { QTest::keyClick(f.FieldEdit(2), Qt::Key_Return); },
       "123456789", 0},
      {"OK stores", [](TForm_online& f) { f.Button_ok->click(); }, "123456789", 0},
      {"Esc keeps the old text", [](TForm_online& f) { QTest::keyClick(f.FieldEdit(2), Qt::Key_Escape); },
       "102", 1},
      {"Schließen stores and ends",  [](TForm_online& f) { f.Button_close->click(); }, "123456789", 1},
      {"the close button acts as Esc", [](TForm_online& f) { f.close(); }, "102", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier rows have stored into this field, so it is set back for the rows that must keep the
    // old text.
    OnlineInputState.FieldValue[2] = "102";
    // Starts as the opposite of the expected result, so a form that leaves the flag alone fails
    // the row.
    RunFlags.AbortFlag = c.abort ? 0 : 1;
    TForm_online form(nullptr, 5900, 2);
    form.show();
    form.move(33, 44);
    QLineEdit* ed = form.FieldEdit(2);
    ed->selectAll();
    QTest::keyClicks(ed, QString::fromStdString(typed));
    ASSERT_EQ(ed->text().toStdString(), typed);
    c.close(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(OnlineInputState.FieldValue[2], c.stored);
    // Only the current field may be written.
    EXPECT_EQ(OnlineInputState.FieldValue[3], "103");
    EXPECT_EQ(RunFlags.AbortFlag, c.abort);
    EXPECT_EQ(OnlineInputState.LastKey, 0);
    // Compared with the form's own position rather than 33 and 44, so the check also holds where
    // the window system places the window differently.
    EXPECT_EQ(OnlineInputState.WindowLeft, form.x());
    EXPECT_EQ(OnlineInputState.WindowTop, form.y());
  }
}

TEST_F(OnlineFormTest, ArrowKeysMoveTheFieldAndStore) {
  struct Case {
    int field, key, current, lastKey;
  };
  // An arrow closes the form, stores the field and reports the key for a move to the next field.
  // At the first and last field there is nowhere to go: the text is still stored, but the field
  // stays and the key is 0.
  const Case cases[] = {{3, Qt::Key_Down, 4, kOnlineKeyDown},
                        {3, Qt::Key_Up, 2, kOnlineKeyUp},
                        {10, Qt::Key_Down, 10, 0},
                        {1, Qt::Key_Up, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    OnlineInputState.FieldValue[c.field] = std::to_string(100 + c.field);
    RunFlags.AbortFlag = 1;
    TForm_online form(nullptr, 5900, c.field);
    form.show();
    // Puts the cursor at the end without a selection, so the 7 is appended: 103 becomes 1037.
    form.FieldEdit(c.field)->end(false);
    QTest::keyClicks(form.FieldEdit(c.field), "7");
    QTest::keyClick(form.FieldEdit(c.field), static_cast<Qt::Key>(c.key));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.CurrentField(), c.current);
    EXPECT_EQ(OnlineInputState.LastKey, c.lastKey);
    EXPECT_EQ(OnlineInputState.FieldValue[c.field], std::to_string(100 + c.field) + "7");
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
}

TEST_F(OnlineFormTest, ClickedFieldBecomesCurrentAndHelpFollowsIt) {
  TForm_online form(nullptr, 5900, 1);
  form.show();
  form.activateWindow();
  // The clicked field gets keyboard focus only in an active window, so the test waits for
  // activation before it clicks.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::mouseClick(form.FieldEdit(4), Qt::LeftButton);
  EXPECT_EQ(form.CurrentField(), 4);
  form.Button_help->click();
  form.Button_hilfebild->click();
  ASSERT_EQ(help_calls.size(), 2u);
  // Field 4 gives 5900 + 5 * 3 = 5915. The help button asks with mode 1, the help picture button
  // with mode 2.
  EXPECT_EQ(help_calls[0], std::make_pair(std::uint16_t{5915}, 1));
  EXPECT_EQ(help_calls[1], std::make_pair(std::uint16_t{5915}, 2));
  // The handler set this to 1; a help request must not end the input, so the form has to leave it
  // at 0.
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
