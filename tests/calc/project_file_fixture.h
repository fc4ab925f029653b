// A clean program state for project-file tests: the example gear pair, the project records
// at their start values, a fixed clock, scripted prompts and a temporary directory that is
// also the project directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/project_file.h"
#include "calc/project_records.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

// Everything a project file can change, to show that a refused file changed nothing.
struct ProjectSnapshot {
  TGearPairData gear = GearPairData;
  TProjectTexts texts = ProjectTexts;
  TChangeLog changes = ChangeLog;
  TDrawingInfo info = DrawingInfo;
  TDocumentList docs = DocumentList;

  bool SameAsProgram() const {
    return gear == GearPairData && texts.TextLine == ProjectTexts.TextLine &&
           texts.DrawingNo == ProjectTexts.DrawingNo &&
           texts.DrawingName == ProjectTexts.DrawingName &&
           texts.DrawingName2 == ProjectTexts.DrawingName2 && changes == ChangeLog &&
           info == DrawingInfo && docs == DocumentList;
  }
};

inline std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) (out += l) += '\n';
  return out;
}

// The shipped bytes of a project source (data/<stem>_vyr.txt): comment lines dropped, the
// rest in code page 437.
inline std::string ShippedBytes(const std::string& stem) {
  const std::string text =
      TempDir::Read(std::string(VYR1_SOURCE_DIR) + "/data/" + stem + "_vyr.txt");
  std::string out;
  for (const std::string& line : SplitLines(text))
    if (line.empty() || line[0] != '#') out += Utf8ToBytes(line, CodePage::Cp437) + "\n";
  return out;
}

class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    SetLocalClock([] { return TLocalClockReading{2003, 3, 7, 9, 5, 30, 0}; });
    InitSharedState();
    InitNumberFormatSettings();
    InitPrompts();
    InitGearPairModule();
    SetProductIdentity();
    InitProjectRecords();
    CurrentProject.ProjectName = "";
    CurrentProject.ProjectDir = dir_.path() + "/";
  }
  void TearDown() override { InitDateTime(); }

  std::string Path(const std::string& name) const { return dir_ / name; }

  // The program's current project as file bytes.
  std::string Saved(const std::string& name = "p.vyr") {
    EXPECT_TRUE(WriteProjectFile(Path(name)));
    return TempDir::Read(Path(name));
  }

  ProjectReadResult ReadBytes(const std::string& bytes, const std::string& name = "in.vyr") {
    TempDir::Write(Path(name), bytes);
    return ReadProjectFile(Path(name));
  }

  TempDir dir_;
  ScriptedPromptUi ui;
};
