// The window program started as users start it: deep in the file system with the shipped
// configuration, or as a user whose directory name has an umlaut; the login's name then
// signs new changes.
#include <unistd.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/config.h"
#include "base/forms/prompt_dialogs.h"
#include "base/shared_state.h"
#include "calc/project_records.h"
#include "report/forms/change_forms.h"
#include "tests/base/forms/forms_test_support.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"
#include "ui/forms/main_window.h"
#include "ui/program_init.h"
#include "ui/startup.h"

namespace fs = std::filesystem;

namespace {

class StartLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    saved_cwd_ = fs::current_path().string();
  }
  void TearDown() override {
    if (hh_) hh_->FormDestroy();
    window_.reset();
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitAllModules();
  }

  // Starts the window program in dir with the shipped configuration and logs in as user
  // (typed as the dialog gives it).
  StartUpOutcome Start(const std::string& dir, const std::string& user) {
    fs::create_directories(dir);
    fs::copy_file(VYR1_DATA_BUILD_DIR "/vyr1.cfg", dir + "/vyr1.cfg");
    EXPECT_EQ(::chdir(dir.c_str()), 0);
    InitAllModules();
    ConfigFallbackDir = root_ / "no-fallback/";
    window_ = std::make_unique<QMainWindow>();
    hh_ = new Thh(window_.get());
    ui_.Queue(Answer::Input(user));
    return hh_->FormCreate({});
  }

  TempDir root_;
  std::string saved_cwd_;
  ScriptedPromptUi ui_;
  std::unique_ptr<QMainWindow> window_;
  Thh* hh_ = nullptr;
};

TEST_F(StartLoginTest, DeepStartDirectoryWorksWithTheShippedConfiguration) {
  std::string deep = root_.path();
  while (deep.size() < 150) deep += "/verzeichnis";
  fs::create_directories(deep + "/WUNOR");
  ASSERT_TRUE(Start(deep, "WUNOR").GoOn) << testing::PrintToString(ui_.Messages());
  EXPECT_TRUE(ui_.Messages().empty()) << testing::PrintToString(ui_.Messages());
  EXPECT_EQ(Directories.StartDir.str(), deep);
  EXPECT_TRUE(fs::equivalent(CurrentProject.ProjectDir, deep + "/WUNOR"));
  hh_->FormDestroy();
  EXPECT_TRUE(fs::is_regular_file(deep + "/vyr1.cff"));
}

TEST_F(StartLoginTest, UserDirectoryWithAnUmlautSignsNewChanges) {
  const std::string dir = root_ / "daten";
  fs::create_directories(dir + "/J\xc3\xb6rg");  // as mkdir makes it
  InstallChangeForms();
  ASSERT_TRUE(Start(dir, "J\xf6rg").GoOn) << testing::PrintToString(ui_.Messages());
  EXPECT_TRUE(fs::equivalent(CurrentProject.ProjectDir, dir + "/J\xc3\xb6rg"));
  QString editor;
  WhenModal([&editor](QWidget* w) {
    auto* form = qobject_cast<TForm_EinAend*>(w);
    ASSERT_NE(form, nullptr);
    editor = form->Edit_bearbeiter->text();
    QTest::keyClick(form, Qt::Key_Escape);
  });
  hh_->Item("mi_docuNewChange")->trigger();
  EXPECT_EQ(editor, QString::fromUtf8("J\xc3\xb6rg"));
}

// "/?" in the window program shows the usage in the start screen and still prints it.
TEST_F(StartLoginTest, UsageIsShownInTheStartScreen) {
  ASSERT_EQ(::chdir(root_.path().c_str()), 0);
  InitAllModules();
  ConfigFallbackDir = root_ / "no-fallback/";
  window_ = std::make_unique<QMainWindow>();
  hh_ = new Thh(window_.get());
  QString shown;
  WhenModal([&shown](QWidget* w) {
    auto* screen = qobject_cast<TShowScreen*>(w);
    ASSERT_NE(screen, nullptr);
    shown = screen->Memo1->toPlainText();
    QTest::mouseClick(screen->Button_ok, Qt::LeftButton);
  });
  ::testing::internal::CaptureStdout();
  const StartUpOutcome outcome = hh_->FormCreate({"/?"});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(outcome.GoOn);
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_TRUE(shown.startsWith("vyr1 Batch Mode\n\nWvyr1 Filename [/I] [/CADi:j] [/E]\n"))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains("/? : help"));
  EXPECT_NE(out.find("/? : help"), std::string::npos);
  hh_->FormDestroy();
  EXPECT_FALSE(fs::exists(root_ / "vyr1.cff"));
}

}  // namespace
