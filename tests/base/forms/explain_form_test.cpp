#include "base/forms/explain_form.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "base/codepage.h"
#include "base/explain.h"
#include "base/shared_state.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

class ExplainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    InitSharedState();
    ProgramIdentity.FileStem = "vyr1";
    Directories.PltDir = dir.path();
    TempDir::Write(dir / "vyr1.err", std::string("Fehler : ZB\nZB zu groß\nZähne prüfen\n"_cp437));
    ClearCalcMessages();
    AddCalcMessage("Fehler : ZB");
    InstallExplanationForm();
  }
  void TearDown() override { SetExplanationForm(nullptr); }
  TempDir dir;
};

TEST_F(ExplainFormTest, ShowsTheTextsAndSavesAnEditAfterYes) {
  ScriptedPromptUi ui;
  ui.Queue(Answer::Yes());
  WhenModal([](QWidget* w) {
    auto* f = qobject_cast<Thelperr*>(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Edit_meldung->text(), "Fehler : ZB");
    EXPECT_TRUE(f->Edit_meldung->isReadOnly());
    EXPECT_EQ(f->Memo_ursache->toPlainText(), QString::fromUtf8("ZB zu groß"));
    EXPECT_FALSE(f->Modified());
    f->Memo_abhilfe->setPlainText(QString::fromUtf8("Zähnezahl erhöhen"));
    f->Button_ok->click();
  });
  ShowMessageDetail(1);
  EXPECT_EQ(TempDir::Read(dir / "vyr1.err"),
            std::string("Fehler : ZB\nZB zu groß\nZähnezahl erhöhen\n"_cp437));
  EXPECT_EQ(ui.Pending(), 0u);
}

TEST_F(ExplainFormTest, ClosingWithoutOkSavesNothing) {
  ScriptedPromptUi ui;
  WhenModal([](QWidget* w) {
    auto* f = qobject_cast<Thelperr*>(w);
    ASSERT_NE(f, nullptr);
    f->Memo_ursache->setPlainText("anders");
    f->reject();
  });
  ShowMessageDetail(1);
  EXPECT_EQ(TempDir::Read(dir / "vyr1.err"),
            std::string("Fehler : ZB\nZB zu groß\nZähne prüfen\n"_cp437));
}

}  // namespace
