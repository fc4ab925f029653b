// A clean report engine in a temporary working directory, with scripted prompts and a
// delivery that records what would be shown, printed or started.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "report/report_delivery.h"
#include "report/report_messages.h"
#include "report/report_output.h"
#include "report/report_state.h"
#include "tests/support/scripted_prompt.h"

// A text split at its line ends.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct DeliveryCall {
  std::string kind;  // "viewer", "print", "start"
  std::string file;  // file to print / program
  std::vector<std::string> args;
  std::string content;      // bytes of the file at the time of the call (viewer, print)
  std::string latin1_copy;  // bytes of outwin.txt (viewer)
};

class RecordingDelivery : public ReportDelivery {
 public:
  RecordingDelivery() { SetReportDelivery(this); }
  ~RecordingDelivery() override { SetReportDelivery(nullptr); }

  void ShowTextViewer(const std::string& print_file) override {
    calls.push_back({"viewer", print_file, {}, ReadBytes(print_file), ReadBytes("outwin.txt")});
  }
  void PrintTextFile(const std::string& file) override {
    calls.push_back({"print", file, {}, ReadBytes(file), {}});
  }
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    calls.push_back({"start", program, args, {}, {}});
    return start_succeeds;
  }

  std::vector<DeliveryCall> calls;
  bool start_succeeds = true;
};

// The report engine of a program with fixed identity, project and clock, writing its files
// into the working directory: the output is the same from run to run.
inline void InitReportProgram() {
  InitSharedState();
  InitNumberFormatSettings();
  InitConfigSettings();
  InitPrompts();
  InitReportOutput();
  ProgramIdentity.ProgramName = "VYR1";
  ProgramIdentity.FileStem = "vyr1";
  ProgramIdentity.ProgramTitle = "VYR1/VYR1+";
  ProgramIdentity.DataFileExt = "vyr";
  ProgramIdentity.VersionText = "1.0";
  CurrentProject.ProjectName = "getriebe";
  CurrentProject.ProjectDir = "/daten/wunor";
  // The temporary directory is the working directory: file names in the output stay the
  // same from run to run.
  Directories.TempDir = "";
  Directories.PltDir = "";
  ConfigSettings.AskTextDevice = 0;
  SetLocalClock([] { return TLocalClockReading{2003, 3, 7, 9, 5, 30, 0}; });
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "vyr1-report-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);

    InitReportProgram();
  }

  void TearDown() override {
    InitDateTime();
    TextPrinterDevicePrefix = "/dev/lp";
    std::filesystem::current_path(old_cwd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Names of the files in the working directory, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
  std::filesystem::path old_cwd_;
  ScriptedPromptUi ui;
  RecordingDelivery delivery;
};
