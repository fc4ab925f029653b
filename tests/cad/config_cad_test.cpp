// The CAD settings in the configuration file, bound by the CAD library at its start.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "base/codepage.h"
#include "base/config.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_settings.h"
#include "tests/base/temp_dir.h"

namespace {

// Puts the global settings back to their start values before each test and sends the configuration
// to vyr1.cfg in a temporary directory. The settings belong to the whole process, so without SetUp
// a value left by one test would reach the next.
class CadConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitConfigSettings();
    InitCadSettings();
    ProgramIdentity.FileStem = "vyr1";
    Directories.ProgramPath = dir.path();
    ConfigFallbackDir = dir.path() + "/none/";
  }
  void TearDown() override { ConfigFallbackDir = "/home/talvorn/"; }
  // Drops the line ends but keeps blank lines as empty strings, so index i is line i + 1 of the
  // file and a value stays right behind its label.
  std::vector<std::string> Written() {
    WriteConfig();
    std::vector<std::string> lines;
    std::istringstream in(TempDir::Read(dir / "vyr1.cfg"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Gives each line its newline back, since getline took it off in Written. The abort flag is
  // global and ReadBack can run several times in one test, so each read starts with it cleared.
  void ReadBack(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    TempDir::Write(dir / "vyr1.cfg", s);
    RunFlags.AbortFlag = 0;
    ReadConfig();
  }
  // Returns the index behind the first line equal to the label; the search stops one line early so
  // that i + 1 stays valid. A missing label fails the test without ending it, and the caller goes
  // on with index 0.
  static std::size_t After(const std::vector<std::string>& lines, std::string_view label) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == label) return i + 1;
    ADD_FAILURE() << label;
    return 0;
  }
  TempDir dir;
};

TEST_F(CadConfigTest, CadValuesRoundTrip) {
  CadSettings.LayerName[2] = "KONTUR";
  CadSettings.LayerColour[5] = 7;
  CadSettings.HighLayerColour[20] = 12;
  CadSettings.HighLayerWidth[31] = 4;
  CadSettings.TextWidthFactor = 0.85L;
  CadSettings.PlotCommandCount = 3;
  CadSettings.PlotCommandLines[1] = "plot A";
  CadSettings.PlotCommandLines[3] = "plot C";
  CadSettings.LayerWidth[0] = 9;
  CadSettings.Row4Label = "Werkstoff";
  CadSettings.Decimals = 4;
  ViewSettings.Edit3DAngles = 0;
  const auto lines = Written();
  EXPECT_EQ(lines.size(), 225u);  // two more plotting command lines
  // Fixes the place as well as the text: an entry added among the first 25 lines would move the
  // factor away from index 25.
  EXPECT_EQ(lines[25], "0.85");   // three significant digits
  // Without this reset the checks below would find the values set above even if the read did
  // nothing.
  InitCadSettings();
  ReadBack(lines);
  EXPECT_EQ(CadSettings.LayerName[2], "KONTUR");
  EXPECT_EQ(CadSettings.LayerColour[5], 7);
  EXPECT_EQ(CadSettings.HighLayerColour[20], 12);
  EXPECT_EQ(CadSettings.HighLayerWidth[31], 4);
  EXPECT_EQ(CadSettings.TextWidthFactor, 0.85L);
  EXPECT_EQ(CadSettings.PlotCommandCount, 3);
  EXPECT_EQ(CadSettings.PlotCommandLines[1], "plot A");
  EXPECT_EQ(CadSettings.PlotCommandLines[3], "plot C");
  EXPECT_EQ(CadSettings.LayerWidth[0], 9);
  EXPECT_EQ(CadSettings.Row4Label, "Werkstoff");
  EXPECT_EQ(CadSettings.Decimals, 4);
  EXPECT_EQ(ViewSettings.Edit3DAngles, 0);
  // Angles in radians, seven decimals.
  EXPECT_NEAR(static_cast<double>(ViewSettings.DefaultViewAngles[0]), -0.2617994, 1e-9);
}

TEST_F(CadConfigTest, PlottingCommandLinesDeepInTheFileSystemAreKeptWhole) {
  // 6 + 150 + 26 = 182 characters, 185 with the switch, far beyond the 32 at which CadRepairRules
  // expects style and layer names to be cut.
  const std::string deep = "/home/" + std::string(150, 'd') + "/KARVENO /tmp/KARVENO /CPS";
  CadSettings.PlotCommandCount = 2;
  CadSettings.PlotCommandLines[1] = deep;
  CadSettings.PlotCommandLines[2] = deep + " /R";
  const auto lines = Written();
  InitCadSettings();
  ReadBack(lines);
  EXPECT_EQ(CadSettings.PlotCommandLines[1], deep);
  EXPECT_EQ(CadSettings.PlotCommandLines[2], deep + " /R");
}

TEST_F(CadConfigTest, CadRepairRules) {
  const auto base = Written();
  struct Case {
    std::string label, value;
    std::function<bool()> ok;
  } cases[] = {
      {"Decimals DXF,TXT", "0", [] { return CadSettings.Decimals == 6; }},
      {"Decimals DXF,TXT", "40", [] { return CadSettings.Decimals == 6; }},
      {"Decimals DXF,TXT", "32", [] { return CadSettings.Decimals == 32; }},
      {"Color Layer 16", "0", [] { return CadSettings.HighLayerColour[16] == 1; }},
      {"Textbreitenfaktor CAD", "0", [] { return CadSettings.TextWidthFactor == 1.0L; }},
      {"KARVENO-Kommandozeile", "", [] { return CadSettings.PlotCommandLines[1] == "kept"; }},
      {"Edit 3D x,y,z ?", "", [] { return ViewSettings.Edit3DAngles == 1; }},
      {"Textstil CAD", std::string(40, 'S'),
       [] { return CadSettings.TextStyleName == std::string(32, 'S'); }},
      {"Layer", std::string(40, 'L'),
       [] { return CadSettings.LayerName[1] == std::string(32, 'L'); }},
  };
  // Each case starts from the untouched lines and from values that are neither the start value nor
  // the expected repair. So 6 decimals prove a replacement of 9, while "kept" proves that an empty
  // command line leaves the old one alone.
  for (const auto& c : cases) {
    auto lines = base;
    lines[After(lines, c.label)] = c.value;
    CadSettings.Decimals = 9;
    CadSettings.HighLayerColour[16] = 5;
    CadSettings.TextWidthFactor = 2;
    CadSettings.PlotCommandLines[1] = "kept";
    ViewSettings.Edit3DAngles = 0;
    ReadBack(lines);
    EXPECT_TRUE(c.ok()) << c.label << " = " << c.value;
  }
  auto lines = base;
  // The six widths follow their label one to a line. Values outside 1..255 become 1 and are not
  // clamped to the nearer limit: 300 gives 1, not 255.
  const std::size_t w = After(lines, "Line thickness Layer 0..5");
  lines[w] = "0";
  lines[w + 1] = "300";
  lines[w + 2] = "255";
  ReadBack(lines);
  EXPECT_EQ(CadSettings.LayerWidth[0], 1);
  EXPECT_EQ(CadSettings.LayerWidth[1], 1);
  EXPECT_EQ(CadSettings.LayerWidth[2], 255);
}

// The reader keeps five commands but has to consume as many lines as the file announces. With a
// count of 7, stopping after c5 would leave c6 and c7 to be taken for the entries that follow.
TEST_F(CadConfigTest, PlottingCommandCountAboveFiveStaysInStep) {
  auto lines = Written();
  const std::size_t n = After(lines, "KARVENO Command lines (n, line 2 .. line n)");
  lines[n] = "7";
  const std::vector<std::string> extra = {"c2", "c3", "c4", "c5", "c6", "c7"};
  lines.insert(lines.begin() + static_cast<long>(n) + 1, extra.begin(), extra.end());
  // Looked up after the insertion, which has moved this entry down by six lines.
  lines[After(lines, "Archive Flag ?")] = "TRUE";
  ReadBack(lines);
  EXPECT_EQ(CadSettings.PlotCommandCount, 5);
  EXPECT_EQ(CadSettings.PlotCommandLines[2], "c2");
  EXPECT_EQ(CadSettings.PlotCommandLines[5], "c5");
  EXPECT_EQ(BlockConfig.ArchiveFlag, 1);  // the entries after it are still in step
  EXPECT_EQ(NumberFormatSettings.CadTextMode, 2);  // the start value: ANSI texts

  lines[n] = "0";  // no further line, one command
  // Takes out exactly the six lines inserted above, n + 1 to n + 6. The flag is then cleared so
  // that the 1 checked below must come from this second read.
  lines.erase(lines.begin() + static_cast<long>(n) + 1, lines.begin() + static_cast<long>(n) + 7);
  BlockConfig.ArchiveFlag = 0;
  ReadBack(lines);
  EXPECT_EQ(CadSettings.PlotCommandCount, 1);
  EXPECT_EQ(BlockConfig.ArchiveFlag, 1);
}

TEST_F(CadConfigTest, StartValueWritesAnsiTextsIntoCadFiles) {
  // The shipped configuration is written from the start values.
  InitNumberFormatSettings();
  const auto lines = Written();
  EXPECT_EQ(lines[After(lines, "CAD Text Mode")], "2");
}

}  // namespace
