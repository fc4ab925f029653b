// The batch report's scratch files: a private directory of the run's own, removed on every
// way out; the run fails with a reason when none can be made anywhere.
#include "ui/batch_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/private_dir.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/project_file.h"
#include "tests/base/temp_dir.h"
#include "ui/program_init.h"

namespace fs = std::filesystem;

namespace {

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_cwd_ = fs::current_path().string();
    if (const char* t = std::getenv("TMPDIR")) saved_tmpdir_ = t;
    fs::create_directory(work_ / "scratch");
    ::setenv("TMPDIR", (work_ / "scratch").c_str(), 1);
    ASSERT_EQ(::chdir(cwd_.path().c_str()), 0);
    InitAllModules();
    SetProductIdentity();
    ASSERT_TRUE(WriteProjectFile(cwd_ / "pair.vyr"));
    Directories.TempDir = cwd_.path() + "/";
  }
  void TearDown() override {
    SystemTempDir = "/tmp";
    if (saved_tmpdir_)
      ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    InitAllModules();
  }
  int Run(std::string& err) {
    ::testing::internal::CaptureStderr();
    const int code = RunBatchReport("pair.vyr");
    err = ::testing::internal::GetCapturedStderr();
    return code;
  }
  static std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir cwd_, work_;
  std::string saved_cwd_;
  std::optional<std::string> saved_tmpdir_;
};

TEST_F(BatchRunTest, ScratchFilesGoToAPrivateDirectoryThatIsRemoved) {
  std::string err;
  EXPECT_EQ(Run(err), 0) << err;
  EXPECT_EQ(Entries(cwd_.path()), (std::vector<std::string>{"pair.txt", "pair.vyr"}));
  EXPECT_TRUE(Entries(work_ / "scratch").empty());
  EXPECT_EQ(Directories.TempDir, cwd_.path() + "/");  // the configured one again
}

TEST_F(BatchRunTest, PrivateDirectoryIsRemovedWhenTheReportFails) {
  fs::create_directory(cwd_ / "pair.txt");
  std::string err;
  EXPECT_EQ(Run(err), 1);
  EXPECT_NE(err.find("pair.txt: Is a directory"), std::string::npos) << err;
  EXPECT_NE(err.find("vyr1: pair.txt: Bericht wurde nicht geschrieben"), std::string::npos) << err;
  EXPECT_TRUE(Entries(work_ / "scratch").empty());
  EXPECT_EQ(Entries(cwd_.path()), (std::vector<std::string>{"pair.txt", "pair.vyr"}));
}

// With no place for the scratch files the report cannot be written: exit 1 and why.
TEST_F(BatchRunTest, NoPlaceForAPrivateDirectoryFailsWithTheReason) {
  ::setenv("TMPDIR", (work_ / "fehlt").c_str(), 1);
  SystemTempDir = work_ / "auch";
  Directories.TempDir = work_ / "nichts/";
  std::string err;
  EXPECT_EQ(Run(err), 1);
  EXPECT_EQ(err, "vyr1: kein Verzeichnis für temporäre Files anlegbar: " + (work_ / "fehlt") +
                     ": No such file or directory, " + (work_ / "auch") +
                     ": No such file or directory, " + (work_ / "nichts/") +
                     ": No such file or directory\n"
                     "vyr1: pair.txt: Bericht wurde nicht geschrieben\n");
  EXPECT_EQ(Entries(cwd_.path()), (std::vector<std::string>{"pair.vyr"}));
}

// Both batch outputs take the project file's name without its last extension: a name
// with more dots, or a backslash, is never reported under a shorter name.
TEST_F(BatchRunTest, OutputsKeepTheWholeNameBeforeTheExtension) {
  struct Case {
    const char* file;
    const char* stem;
  } cases[] = {
      {"gear.v2.vyr", "gear.v2"},
      {"gear.v1.vyr", "gear.v1"},
      {"Getriebe 1.5.vyr", "Getriebe 1.5"},
      {"a\\b.vyr", "a\\b"},
  };
  std::vector<std::string> expected = {"pair.vyr"};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteProjectFile(cwd_ / c.file)) << c.file;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunBatchReport(c.file), 0) << c.file;
    EXPECT_EQ(RunBatchDrawing(c.file, "/CAD1:17"), 0) << c.file;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_regular_file(cwd_ / (std::string(c.stem) + ".txt"))) << c.file << err;
    EXPECT_TRUE(fs::is_regular_file(cwd_ / (std::string(c.stem) + ".dxf"))) << c.file << err;
    for (const char* suffix : {".vyr", ".txt", ".dxf"}) expected.push_back(c.stem + std::string(suffix));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(cwd_.path()), expected);
}

}  // namespace
