#include "base/user_login.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace fs = std::filesystem;

namespace {

class UserLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path().string();
    InitSharedState();
    InitConfigSettings();
    home_ = root_ / "home";
    for (const char* d : {"home/user1", "home/ a", "home/a\\b", "elsewhere/inside"})
      fs::create_directories(root_ / d);
    fs::create_symlink(root_ / "elsewhere/inside", root_ / "home/link");
    Directories.DefaultDataDir = home_ + "/";
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitSharedState();
    InitConfigSettings();
  }

  TempDir root_;
  std::string home_;
  std::string saved_cwd_;
};

// The entry is used as typed: blanks count, and only a name of one existing directory
// level below the data directory opens it.
TEST_F(UserLoginTest, EntriesAsTyped) {
  const struct {
    std::string entry;
    bool accepted;
  } cases[] = {
      {"user1", true},   {" a", true},      {"a\\b", true},    {"link", true},  {".", true},
      {"user1 ", false}, {"a", false},      {"USER1", false},  {"\\", false},   {"..", false},
      {"", false},       {"u:ser1", false}, {"user1/", false}, {"/tmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("entry '" + c.entry + "'");
    ASSERT_EQ(::chdir(root_.path().c_str()), 0);
    ScriptedPromptUi ui;
    ui.Queue(Answer::Input(c.entry));
    CurrentProject.ProjectDir = "old";
    EXPECT_EQ(UserLogin(), c.accepted);
    const auto messages = ui.Messages();
    if (c.accepted) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(CurrentProject.ProjectDir, c.entry);
      // Back in the data directory itself, also after a symbolic link to elsewhere.
      EXPECT_EQ(fs::current_path().string(), home_);
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], std::string("Ungültiges Passwort "_l1) + c.entry + " !");
    }
  }
}

TEST_F(UserLoginTest, PromptAndStartText) {
  for (const bool demo : {false, true}) {
    ScriptedPromptUi ui;
    RunFlags.DemoTourRunning = demo;
    RunFlags.AbortFlag = 1;  // left from earlier: the login asks all the same
    ui.Queue(Answer::Input("user1"));
    EXPECT_TRUE(UserLogin());
    ASSERT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(ui.events[0].text, "Passwort (User) eingeben ...");
    EXPECT_EQ(ui.events[0].caption, demo ? "WUNOR" : "");  // the text already typed
    EXPECT_EQ(ui.events[0].preselected, 8);                // at most 8 characters
    EXPECT_EQ(ui.events[0].help, 1120);
  }
}

TEST_F(UserLoginTest, CancelEndsWithoutMessage) {
  ScriptedPromptUi ui;
  ui.Queue(Answer::Input(std::nullopt));
  EXPECT_FALSE(UserLogin());
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(RunFlags.AbortFlag, 1);
}

TEST_F(UserLoginTest, UnreachableDataDirectoryRefusesEveryEntry) {
  ASSERT_EQ(::chdir(home_.c_str()), 0);  // "user1" exists relative to here
  Directories.DefaultDataDir = root_ / "missing/";
  ScriptedPromptUi ui;
  ui.Queue(Answer::Input("user1"));
  EXPECT_FALSE(UserLogin());
  const auto messages = ui.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Invalid Directory " + root_ / "missing/");
  EXPECT_EQ(messages[1], std::string("Ungültiges Passwort user1 !"_l1));
}

// An umlaut is typed in the program's code page and found as the file system holds the
// name (UTF-8, as mkdir makes it); a directory named with the code-page bytes is no user.
TEST_F(UserLoginTest, UmlautsMatchTheNamesAsTheFileSystemHoldsThem) {
  fs::create_directories(home_ + "/M\xc3\xbcller");
  fs::create_directories(home_ + "/G\x94tz");  // "Götz" in code page 437 bytes
  const struct {
    const char* typed;  // as the dialog gives it (Latin-1)
    bool accepted;
    const char* dir;
  } cases[] = {{"M\xfcller", true, "M\xc3\xbcller"}, {"G\xf6tz", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    ScriptedPromptUi ui;
    ui.Queue(Answer::Input(c.typed));
    EXPECT_EQ(UserLogin(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(CurrentProject.ProjectDir, c.dir);
    }
  }
}

}  // namespace
