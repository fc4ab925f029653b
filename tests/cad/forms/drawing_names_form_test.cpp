// The drawing names form offscreen: OK stores code page 437 texts cut to their fields;
// Cancel, Esc and the title-bar close keep every field and set AbortFlag.
#include "cad/forms/drawing_names_form.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "base/codepage.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/support/scripted_prompt.h"

namespace {

// Fills the shared texts with known values, opens the form modally and lets a test act on it while
// it is open. The start values all differ, so a field read from or stored to the wrong place shows
// up.
class DrawingNamesFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    TProjectTexts& t = ProjectTexts;
    for (int g = 1; g <= 2; ++g) {
      t.DrawingName[g] = "Name " + std::to_string(g);
      t.DrawingNo[g] = "Nr " + std::to_string(g);
      t.DrawingName2[g] = "Zweite " + std::to_string(g);
    }
    t.TextLine[1] = "Eins";
    t.TextLine[2] = "Zwei";
  }
  void Run(const std::function<void(TForm_wneingabetext*)>& act) {
    // The action is registered first because ShowDrawingNamesForm does not return until the form
    // is closed.
    WhenModal([act](QWidget* w) {
      auto* f = qobject_cast<TForm_wneingabetext*>(w);
      ASSERT_NE(f, nullptr);
      act(f);
      // A form that act left open would keep the modal call waiting, so it is cancelled here.
      if (f->isVisible()) f->Button_cancel->click();
    });
    ShowDrawingNamesForm();
  }
  ScriptedPromptUi ui;
};

TEST_F(DrawingNamesFormTest, OkStoresCodePage437AndFillsFieldsToTheirLimit) {
  // Starts at 1 so that the 0 expected below must come from OK clearing it.
  RunFlags.AbortFlag = 1;
  Run([](TForm_wneingabetext* f) {
    EXPECT_EQ(f->Edit_zeichname1->text(), "Name 1");
    EXPECT_EQ(f->Edit_info2->text(), "Zwei");
    f->Edit_zeichname1->setText(QString::fromUtf8("Größe"));
    // Typing stops at the field's length.
    f->Edit_zeichnr2->clear();
    // Key presses are subject to the field's own limit: of 25 digits, 18 are kept.
    QTest::keyClicks(f->Edit_zeichnr2, QString(25, QChar('7')));
    f->Edit_info1->setText(QString(65, QChar('x')));
    f->Button_ok->click();
  });
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  // The editor holds Unicode, while the stored text has a single code page 437 byte for each of ö
  // and ß.
  EXPECT_EQ(ProjectTexts.DrawingName[1].str(), std::string("Größe"_cp437));
  EXPECT_EQ(ProjectTexts.DrawingNo[2].str(), std::string(18, '7'));
  EXPECT_EQ(ProjectTexts.TextLine[1].str(), std::string(65, 'x'));
  EXPECT_EQ(ProjectTexts.DrawingName2[2].str(), "Zweite 2");
}

TEST_F(DrawingNamesFormTest, CancelEscAndCloseKeepEveryFieldAndSetAbort) {
  const TProjectTexts before = ProjectTexts;
  const std::function<void(TForm_wneingabetext*)> ways[] = {
      [](TForm_wneingabetext* f) { f->Button_cancel->click(); },
      [](TForm_wneingabetext* f) { QTest::keyClick(f, Qt::Key_Escape); },
      [](TForm_wneingabetext* f) { f->close(); },
  };
  for (const auto& way : ways) {
    // Reset on each pass, so that every way of leaving has to set the flag itself.
    RunFlags.AbortFlag = 0;
    Run([&](TForm_wneingabetext* f) {
      // All eight fields are changed first, so one that is stored in spite of the cancel differs
      // from the copy taken before.
      for (QLineEdit* e : {f->Edit_zeichname1, f->Edit_zeichnr1, f->Edit_zeichname21,
                           f->Edit_zeichname2, f->Edit_zeichnr2, f->Edit_zeichname22,
                           f->Edit_info1, f->Edit_info2})
        e->setText("changed");
      way(f);
    });
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    for (int g = 1; g <= 2; ++g) {
      EXPECT_EQ(ProjectTexts.DrawingName[g].str(), before.DrawingName[g].str());
      EXPECT_EQ(ProjectTexts.DrawingNo[g].str(), before.DrawingNo[g].str());
      EXPECT_EQ(ProjectTexts.DrawingName2[g].str(), before.DrawingName2[g].str());
      EXPECT_EQ(ProjectTexts.TextLine[g].str(), before.TextLine[g].str());
    }
  }
}

}  // namespace
