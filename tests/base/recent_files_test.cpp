#include "base/recent_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "base/codepage.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitConfigSettings();
    ProgramIdentity.FileStem = "vyr1";
    Directories.ProgramPath = dir.path();
    CurrentProject.ProjectDir = "/daten/WUNOR";
  }
  TempDir dir;
};

TEST_F(RecentFilesTest, WithoutAFileTheListIsEmptyAndIsWrittenWithFiveLines) {
  RecentFiles[2] = "stale";
  ReadSessionFile();
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(RecentFiles[i], "");
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  WriteSessionFile();
  EXPECT_EQ(TempDir::Read(dir / "vyr1.cff"), "vyr1 Session /daten/WUNOR\n\n\n\n\n");
}

TEST_F(RecentFilesTest, EntriesRoundTripAndTheFirstLineIsIgnored) {
  RecentFiles[1] = "/daten/WUNOR/getriebe.vyr";
  RecentFiles[3] = "/daten/WUNOR/a b.vyr";
  WriteSessionFile();
  TempDir::Write(dir / "vyr1.cff", "hand edited, anything\n/x/neu.vyr\n\n/y/alt.vyr\n");
  ReadSessionFile();
  EXPECT_EQ(RecentFiles[1], "/x/neu.vyr");
  EXPECT_EQ(RecentFiles[2], "");
  EXPECT_EQ(RecentFiles[3], "/y/alt.vyr");
  EXPECT_EQ(RecentFiles[4], "");  // missing line
}

TEST_F(RecentFilesTest, FailedWriteKeepsTheOldFile) {
  ScriptedPromptUi ui;
  TempDir::Write(dir / "vyr1.cff", "old\n");
  Directories.ProgramPath = dir / "missing";
  ui.Queue(Answer::Retry(false));  // the user gives up
  WriteSessionFile();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "retry");
  EXPECT_EQ(ui.events[0].text, dir / "missing/vyr1.cff" + ": Verzeichnis nicht gefunden (I/O-Error 2)");
  Directories.ProgramPath = dir.path();
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved, small;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  small = saved;
  small.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteSessionFile();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(dir / "vyr1.cff"), "old\n");
  EXPECT_EQ(ui.Messages().size(), 1u);
}

// The list is written when the window has gone; a FIFO there (with a reader here, so that
// a writer would not hang the test) is refused with its name, never opened.
TEST_F(RecentFilesTest, AFifoInPlaceOfTheFileIsRefusedUnopened) {
  ScriptedPromptUi ui;
  const std::string fifo = dir / "vyr1.cff";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  RecentFiles[1] = "/daten/WUNOR/getriebe.vyr";
  ui.Queue(Answer::Retry(false));
  WriteSessionFile();
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);
  ::close(reader);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, "retry");
  EXPECT_EQ(ui.events[0].text, fifo + std::string(" ist keine gewöhnliche Datei"_l1));
}

}  // namespace
