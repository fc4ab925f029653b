// The configuration and the recent-files file are read only when they are regular files
// of a sane size: a FIFO, a device or a huge file in their place is skipped with a message
// naming it, never waited on or read without end.
#include "base/start_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/config.h"
#include "base/recent_files.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace fs = std::filesystem;

namespace {

struct Place {
  const char* what;
  std::function<void(const std::string&)> make;
  const char* reason;  // empty: taken as a missing file, silently
};

const Place kPlaces[] = {
    {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     "keine gewöhnliche Datei"},
    {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
     "keine gewöhnliche Datei"},
    {"link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
     "keine gewöhnliche Datei"},
    {"file over 1 MB",
     [](const std::string& p) {
       TempDir::Write(p, "");
       fs::resize_file(p, kMaxStartFileBytes + 1);
     },
     "größer als 1 MB"},
    {"directory", [](const std::string& p) { fs::create_directory(p); }, ""},
};

class StartFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitConfigSettings();
    ProgramIdentity.FileStem = "vyr1";
    Directories.ProgramPath = dir.path();
    ConfigFallbackDir = dir / "no-fallback/";
  }
  void TearDown() override {
    InitSharedState();
    InitConfigSettings();
  }
  TempDir dir;
};

TEST_F(StartFileTest, OnlyRegularFilesOfASaneSizeAreRead) {
  for (const Place& place : kPlaces) {
    for (const char* file : {"vyr1.cfg", "vyr1.cff"}) {
      SCOPED_TRACE(std::string(place.what) + " as " + file);
      const std::string path = dir / file;
      place.make(path);
      ScriptedPromptUi ui;
      RunFlags.AbortFlag = 0;
      RecentFiles[1] = "stale";
      if (std::string(file) == "vyr1.cfg") {
        HelpState.HelpLevel = 2;
        ReadConfig();
        EXPECT_EQ(RunFlags.AbortFlag, 1);  // as without a file
        EXPECT_EQ(HelpState.HelpLevel, 2);
      } else {
        ReadSessionFile();
        EXPECT_EQ(RecentFiles[1], "");
      }
      const auto messages = ui.Messages();
      if (*place.reason) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Datei " + path + std::string(" wird übergangen: "_l1) +
                                   Utf8ToBytes(place.reason, CodePage::Latin1));
      } else {
        EXPECT_TRUE(messages.empty());
      }
      fs::remove(path);
    }
  }
}

TEST_F(StartFileTest, LinesOfARegularFile) {
  TempDir::Write(dir / "f", "a\r\nb\n\nc");
  const auto lines = ReadStartFile(dir / "f");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_FALSE(ReadStartFile(dir / "missing"));
}

// A line the program writes back (LF alone) reads as it was read the first time.
TEST_F(StartFileTest, EveryCarriageReturnBeforeALineEndGoes) {
  TempDir::Write(dir / "f", "a\r\r\n\r\r\nb\r\r");
  const auto lines = ReadStartFile(dir / "f");
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
