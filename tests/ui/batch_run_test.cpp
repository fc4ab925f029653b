// The batch report's scratch files: a private directory of the run's own, removed on every
// way out; the run fails with a reason when none can be made anywhere.
#include "ui/batch_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/private_dir.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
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

// The batch report names its file at the top of the geometry part and again at the top of
// the load-capacity part, blanks left out, in the report's Latin-1 as the user typed it.
TEST_F(BatchRunTest, ReportNamesItsFileAsTyped) {
  ASSERT_TRUE(WriteProjectFile(cwd_ / "Zahnräder Müller.vyr"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunBatchReport("Zahnräder Müller.vyr"), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::ifstream in(cwd_ / "Zahnräder Müller.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 2u) << err;
  const std::string shown("ZahnräderMüller.txt"_l1);
  EXPECT_EQ(lines[1], shown);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), shown), 2);
}

// A rectangle of w x h at the block's origin: a logo block file.
std::string LogoFile(double w, double h) {
  const auto line = [](double x1, double y1, double x2, double y2) {
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) +
           "\n11\n" + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
  };
  return line(0, 0, w, 0) + line(w, 0, w, h) + line(w, h, 0, h) + line(0, h, 0, 0) + "0\nEOF\n";
}

// A logo made smaller or left out to keep clear of the drawing is said on standard error,
// as the window lists it; the drawing is still handed over. Logos of the usual size on a
// sheet with room say nothing.
TEST_F(BatchRunTest, PlotterDrawingSaysWhichLogosWereMadeSmallerOrLeftOut) {
  CadOutputHooks.StartPlotter = [] { return true; };  // the plotting program started
  const struct {
    double size;  // times the usual 40 x 12
    int j;
    std::string err;
  } cases[] = {
      {1, 1, ""},
      {1, 33, ""},
      {5, 1,
       "vyr1: Logo verkleinert: $LOGO_2.dx$ (61%)\n"
       "vyr1: Logo verkleinert: $LOGO_3.dx$ (61%)\n"},
      {5, 25, "vyr1: Logo verkleinert: $LOGO_3.dx$ (84%)\n"},
      {5, 7, "vyr1: Logo verkleinert: $logo_1.dx$ (19%)\n"},  // in the title block
      {5, 33,  // a diagram, which gives its operating point's messages back
       "vyr1: Logo verkleinert: $LOGO_2.dx$ (39%)\n"
       "vyr1: Logo verkleinert: $LOGO_3.dx$ (26%)\n"},
      {8, 6,
       "vyr1: Logo $LOGO_2.dx$: kein Platz frei\n"
       "vyr1: Logo $LOGO_3.dx$: kein Platz frei\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " /CAD4:" + std::to_string(c.j));
    for (const char* file : {"$LOGO_2.dx$", "$LOGO_3.dx$", "$logo_1.dx$"})
      TempDir::Write(cwd_ / file, LogoFile(40 * c.size, 12 * c.size));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunBatchDrawing("pair.vyr", "/CAD4:" + std::to_string(c.j)), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
}

// A hand-over file that cannot be made is no file: the directory is named, with the reason,
// in the message and in the run's last line.
TEST_F(BatchRunTest, PlotterFileThatCannotBeMadeNamesItsDirectoryAndWhy) {
  CadOutputHooks.StartPlotter = [] { return true; };
  const std::string dir = cwd_ / "fehlt/";
  Directories.TempDir = dir;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunBatchDrawing("pair.vyr", "/CAD4:23"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Fehler :  Im Verzeichnis " + dir +
                " kann keine Datei für das Plotprogramm angelegt werden: Verzeichnis nicht "
                "gefunden\n"
                "vyr1: " + dir +
                ": Zeichnung wurde nicht geschrieben, keine Datei für das Plotprogramm anlegbar: "
                "Verzeichnis nicht gefunden\n");
  EXPECT_EQ(Entries(cwd_.path()), (std::vector<std::string>{"pair.vyr"}));
}

}  // namespace
