// The login in the running program's dialogs: OK, Esc and the close button.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "base/forms/placement.h"
#include "base/forms/prompt_dialogs.h"
#include "base/forms/qt_prompt_ui.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/user_login.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class UserLoginFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    saved_cwd_ = fs::current_path().string();
    InitSharedState();
    InitConfigSettings();
    SetMainForm(nullptr);
    fs::create_directories(dir_ / "user1");
    Directories.DefaultDataDir = dir_.path() + "/";
    SetPromptUi(&ui_);
  }
  void TearDown() override {
    SetPromptUi(nullptr);
    fs::current_path(saved_cwd_);
  }
  QtPromptUi ui_;
  TempDir dir_;
  std::string saved_cwd_;
};

TEST_F(UserLoginFormTest, TypedUserIsAccepted) {
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<Tin_textdialog*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Label1->text(), "Passwort (User) eingeben ...");
    EXPECT_EQ(d->EditEinText->text(), "");
    EXPECT_EQ(d->EditEinText->maxLength(), 8);
    QTest::keyClicks(d->EditEinText, "user1");
    QTest::keyClick(d->EditEinText, Qt::Key_Return);
  });
  EXPECT_TRUE(UserLogin());
  EXPECT_EQ(CurrentProject.ProjectDir, "user1");
}

TEST_F(UserLoginFormTest, EscAndCloseButtonEndTheProgram) {
  for (const bool esc : {true, false}) {
    WhenModal([esc](QWidget* w) {
      auto* d = qobject_cast<Tin_textdialog*>(w);
      ASSERT_NE(d, nullptr);
      QTest::keyClicks(d->EditEinText, "user1");
      if (esc)
        QTest::keyClick(d->EditEinText, Qt::Key_Escape);
      else
        d->close();
    });
    EXPECT_FALSE(UserLogin());
    // Nothing else was shown: no box is waiting.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
