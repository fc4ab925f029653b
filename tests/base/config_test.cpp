#include "base/config.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <sstream>
#include <vector>

#include "base/codepage.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Stand-in for the CAD library's settings, with valid values.
struct TestCad {
  ShortString<32> name[6] = {"0", "1", "2", "3", "4", "5"};
  std::int32_t colour[6] = {1, 2, 2, 2, 3, 1};
  std::int32_t width[6] = {3, 1, 1, 1, 2, 3};
  std::int32_t high_colour[32] = {}, high_width[32] = {};
  ShortString<32> style = "TXT8";
  long double width_factor = 1, oblique = 0;
  std::uint16_t plot_count = 1;
  PathText plot[6] = {"", "plot 1", "plot 2", "plot 3", "plot 4", "plot 5"};
  std::uint8_t mono = 0;
  std::string row4;
  std::int32_t decimals = 6;
  long double angles[3] = {-0.25L, 1.5L, 3.5L};
  std::uint8_t edit3d = 1;
  TestCad() {
    for (int n = 16; n <= 31; ++n) high_colour[n] = n - 15, high_width[n] = 1;
  }
  void Bind() {
    BindCadConfig({name, colour, width, high_colour, high_width, &style, &width_factor, &oblique,
                   &plot_count, plot, &mono, &row4, &decimals, angles, &edit3d});
  }
};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_cad.Bind();
    InitSharedState();
    InitNumberFormatSettings();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitConfigSettings();
    ProgramIdentity.FileStem = "vyr1";
    ProgramIdentity.VersionText = "14.93";
    Directories.ProgramPath = dir.path();
    ConfigFallbackDir = fallback.path() + "/";
    ScreenSize = {1280, 1024};
  }
  void TearDown() override {
    BindCadConfig({});
    ConfigFallbackDir = "/home/talvorn/";
    InitNumberFormatSettings();
  }
  std::string cfg() const { return dir / "vyr1.cfg"; }
  std::vector<std::string> WrittenLines() {
    RunFlags.AbortFlag = 0;
    WriteConfig();
    EXPECT_EQ(RunFlags.AbortFlag, 0);
    return SplitLines(TempDir::Read(cfg()));
  }
  // Index of the value line after a label line.
  static std::size_t ValueLine(const std::vector<std::string>& lines, const std::string& label) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == label) return i + 1;
    ADD_FAILURE() << "no label " << label;
    return 0;
  }
  void ReadBack(const std::vector<std::string>& lines) {
    TempDir::Write(cfg(), JoinLines(lines));
    RunFlags.AbortFlag = 0;
    ReadConfig();
  }
  TempDir dir, fallback;
  TestCad test_cad;
};

TEST_F(ConfigTest, DefaultFileHasTheFixedLayout) {
  const auto lines = WrittenLines();
  ASSERT_EQ(lines.size(), 223u);
  struct {
    std::size_t line;
    std::string text;
  } expect[] = {
      {1, "vyr1 Konfiguration"},
      {2, "Version 14.93"},
      {3, "Layer"},
      {5, "Farbe"},
      {23, "Textstil CAD"},
      {25, "Textbreitenfaktor CAD"},
      {29, "CAD Verzeichnis"},
      {41, std::string("Hardcopy um 90° gedreht ?"_cp437)},
      {42, "J"},
      {43, "Dezimalstellen"},
      {44, "3"},
      {47, "Farbgrafik"},
      {48, "TRUE"},
      {50, "1"},  // real3
      {59, std::string("Verzeichnis für temporäre Files"_cp437)},
      {69, std::string("Zeilen pro Seite für Drucker"_cp437)},
      {70, "66"},
      {71, "Zoomfaktor"},
      {72, "1.0200000"},
      {83, "Layer Monochrom"},
      {88, "gothic l"},
      {89, "Color Layer 16"},
      {119, "Color Layer 31"},
      {121, "Textprogramm"},
      {122, "C:\\WINDOWS\\WRITE.EXE"},
      {133, "Windows Screendump Border ?"},
      {134, "FALSE"},
      {137, "Enter Password ?"},
      {139, "KARVENO Command lines (n, line 2 .. line n)"},
      {141, "Archive Flag ?"},
      {145, "Date Code"},
      {157, "Dot=1 Komma=2"},
      {158, "1"},
      {159, "Default Data Directory"},
      {169, "Line thickness Layer 0..5"},
      {179, "10|40|700|440|"},
      {196, "3D - Default x,y,z"},
      {200, "0"},  // change index style
      {201, "2"},  // table decimal mark
      {202, ""},   // fourth title-block row label
      {203, "Decimals DXF,TXT"},
      {205, "CAD Text Mode"},
      {207, std::string("Strichstärke Layer 16..31"_cp437)},
  };
  for (const auto& e : expect) EXPECT_EQ(lines[e.line - 1], e.text) << "line " << e.line;
}

TEST_F(ConfigTest, ValuesReadBackAndRewriteIdentically) {
  NumberFormatSettings.Decimals = 4;
  NumberFormatSettings.UnitSystem = 1;
  NumberFormatSettings.DateCode = 3;
  HelpState.HelpLevel = 2;
  BlockConfig.LinesPerPage = 72;
  BlockConfig.HardcopyRotated = 'N';
  BlockConfig.ColourGraphics = 0;
  GraphicsDefaults.ZoomFactor = 1.2L;
  GraphicsDefaults.GraphicsTextStyle = "Arial";
  PrintDefaults.TextWindowLeft = 5;
  PrintDefaults.TextWindowHeight = 600;
  PrintDefaults.ScreendumpScale = 0.75;
  ConfigSettings.HtmlBrowserProgram = "firefox";
  ConfigSettings.SmallOnlineWindow = 1;
  ConfigSettings.ChangeIndexStyle = 1;
  Directories.PltDir = "/opt/vyr1/plt/";
  Directories.DefaultDataDir = "/srv/daten/";
  const std::string first = JoinLines(WrittenLines());

  InitNumberFormatSettings();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitConfigSettings();
  Directories.ProgramPath = dir.path();
  HelpState.HelpLevel = 1;
  BlockConfig = TBlockConfigValues{};
  ReadConfig();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(NumberFormatSettings.Decimals, 4);
  EXPECT_EQ(NumberFormatSettings.UnitSystem, 1);
  EXPECT_EQ(NumberFormatSettings.DateCode, 3);
  EXPECT_EQ(HelpState.HelpLevel, 2);
  EXPECT_EQ(BlockConfig.LinesPerPage, 72);
  EXPECT_EQ(BlockConfig.HardcopyRotated, 'N');
  EXPECT_EQ(BlockConfig.ColourGraphics, 0);
  EXPECT_EQ(GraphicsDefaults.ZoomFactor, 1.2L);
  EXPECT_EQ(GraphicsDefaults.GraphicsTextStyle, "Arial");
  EXPECT_EQ(PrintDefaults.TextWindowLeft, 5);
  EXPECT_EQ(PrintDefaults.TextWindowHeight, 600);
  EXPECT_EQ(PrintDefaults.ScreendumpScale, 0.75);
  EXPECT_EQ(ConfigSettings.HtmlBrowserProgram, "firefox");
  EXPECT_EQ(ConfigSettings.SmallOnlineWindow, 1);
  EXPECT_EQ(ConfigSettings.ChangeIndexStyle, 1);
  EXPECT_EQ(Directories.PltDir, "/opt/vyr1/plt/");
  EXPECT_EQ(Directories.DefaultDataDir, "/srv/daten/");
  // The screen rule filled the resolutions, which are then written as they are.
  EXPECT_EQ(BlockConfig.ResolutionHorizontal, 1270);
  EXPECT_EQ(BlockConfig.ResolutionVertical, 964);
  auto again = SplitLines(JoinLines(WrittenLines()));
  auto before = SplitLines(first);
  before[55] = "1270";
  before[57] = "964";
  ASSERT_EQ(again.size(), before.size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i], before[i]) << "line " << i + 1;
}

// A text longer than its field is cut; where the cut ends in CRs, the line it is written to
// would lose them on the next read, so the file would change with every read and write.
TEST_F(ConfigTest, ATextCutBeforeCarriageReturnsReadsBackAsItIsWritten) {
  const struct {
    const char* label;
    std::string value, kept;
  } cases[] = {
      {"Layer", std::string(30, 'a') + "\r\rbbb", std::string(30, 'a')},
      {"Layer", std::string(31, 'a') + "\r" + std::string(8, 'b'), std::string(31, 'a')},
      {"Layer", "a\rb", "a\rb"},  // a CR inside the value stays
      {"Textstil Grafik", std::string(59, 'g') + "\rx", std::string(59, 'g')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + std::string(" ") + c.value);
    auto lines = WrittenLines();
    lines[ValueLine(lines, c.label)] = c.value;
    ReadBack(lines);
    const auto first = WrittenLines();
    EXPECT_EQ(first[ValueLine(first, c.label)], c.kept);
    ReadBack(first);
    EXPECT_EQ(WrittenLines(), first);
  }
}

TEST_F(ConfigTest, CommaUserStillGetsPointsInTheFile) {
  NumberFormatSettings.DecimalMark = 2;
  GraphicsDefaults.PanFactor = 0.15L;
  const auto lines = WrittenLines();
  EXPECT_EQ(NumberFormatSettings.DecimalMark, 2);  // restored after writing
  EXPECT_EQ(lines[ValueLine(lines, "Pan-Faktor")], "0.1500000");
  EXPECT_EQ(lines[ValueLine(lines, "Dot=1 Komma=2")], "2");
  for (const auto& l : lines) EXPECT_EQ(l.find(",0"), std::string::npos) << l;
  NumberFormatSettings.DecimalMark = 1;
  ReadBack(lines);
  EXPECT_EQ(NumberFormatSettings.DecimalMark, 2);
  EXPECT_EQ(GraphicsDefaults.PanFactor, 0.15L);
}

TEST_F(ConfigTest, RepairRules) {
  const auto base = WrittenLines();
  struct Case {
    std::string label, value;
    std::function<bool()> ok;
  } cases[] = {
      {"Dezimalstellen", "0", [] { return NumberFormatSettings.Decimals == 3; }},
      {"Dezimalstellen", "10", [] { return NumberFormatSettings.Decimals == 3; }},
      {"Dezimalstellen", "9", [] { return NumberFormatSettings.Decimals == 9; }},
      {"Input Window Scale %", "5", [] { return ConfigSettings.InputWindowScale == 100; }},
      {"Input Window Scale %", "1000", [] { return ConfigSettings.InputWindowScale == 1000; }},
      {"Text Device", "10", [] { return ConfigSettings.TextDevice == 1; }},
      {"Text Device", "9", [] { return ConfigSettings.TextDevice == 9; }},
      {std::string("Zeilen pro Seite für Drucker"_cp437), "4",
       [] { return BlockConfig.LinesPerPage == 66; }},
      {std::string("Zeilen pro Seite für Drucker"_cp437), "5",
       [] { return BlockConfig.LinesPerPage == 5; }},
      {"Pan-Faktor", "0", [] { return GraphicsDefaults.PanFactor == 0.01L; }},
      {"Zoomfaktor", "0", [] { return GraphicsDefaults.ZoomFactor == 1.02L; }},
      {"Zoomfaktor", "1,5", [] { return GraphicsDefaults.ZoomFactor == 1.5L; }},
      {"Druckerschnittstelle", "0", [] { return BlockConfig.PrinterPort == 1; }},
      {"Druckerschnittstelle Hardcopy", "abc", [] { return BlockConfig.HardcopyPort == 1; }},
      {"Druckdicke vertikal", "5", [] { return BlockConfig.PrintThicknessVertical == 1; }},
      {std::string("Mode für Textausdruck 1:* 2:-"_cp437), "0",
       [] { return BlockConfig.TextPrintMode == 1; }},
      {"Windows-Druckmodus (1=mono 2=color)", "0",
       [] { return BlockConfig.WindowsPrintMode == 1; }},
      {"GrafikKorrekturFaktor horizontal", "0",
       [] { return GraphicsDefaults.GraphicsCorrectionX == 1.0L; }},
      {"Textbreitenfaktor Grafik", "0",
       [] { return GraphicsDefaults.GraphicsTextWidthFactor == 0.8L; }},
      {"Text Height Factor", "0.05", [] { return GraphicsDefaults.TextHeightFactor == 1.0L; }},
      {"Windows Screendump Scale", "0",
       [] {
         return PrintDefaults.ScreendumpScale == 1.0 && PrintDefaults.PrintScaleVertical == 1.0;
       }},
      {"Print Scale Vertical", "0",
       [] { return PrintDefaults.PrintScaleVertical == PrintDefaults.ScreendumpScale; }},
      // Beyond the range of the double setting: no number, not an infinite scale.
      {"Windows Screendump Scale", "1e400",
       [] {
         return PrintDefaults.ScreendumpScale == 1.0 && PrintDefaults.PrintScaleVertical == 1.0;
       }},
      {"Text window left/top/width/height", "0|0|0|0|",
       [] { return PrintDefaults.TextWindowLeft == 77 && PrintDefaults.TextWindowWidth == 777; }},
      {"Text window left/top/width/height", "1|2|300|200|",
       [] { return PrintDefaults.TextWindowLeft == 1 && PrintDefaults.TextWindowHeight == 200; }},
      {"Text Font Printout", "", [] { return PrintDefaults.PrintFontName == "Courier New"; }},
      {"Text Size Printout", "0", [] { return PrintDefaults.PrintFontSize == 10; }},
      {"Dot=1 Komma=2", "3", [] { return NumberFormatSettings.DecimalMark == 1; }},
      {"Date Code", "7", [] { return NumberFormatSettings.DateCode == 1; }},
      {"Date Code", "-4", [] { return NumberFormatSettings.DateCode == 1; }},
      {"Header Space Lines", "-5", [] { return ConfigSettings.HeaderSpaceLines == 0; }},
      {"Header Space Lines", "3", [] { return ConfigSettings.HeaderSpaceLines == 3; }},
      {"printout with header=1, header page 1 only=2", "3",
       [] { return ConfigSettings.PrintHeaderMode == 1; }},
      {"CAD Text Mode", "0", [] { return NumberFormatSettings.CadTextMode == 1; }},
      {"Enter Password ?", "true", [] { return ConfigSettings.EnterPassword == 1; }},
      {"Enter Password ?", "Ja", [] { return ConfigSettings.EnterPassword == 0; }},
      {"Default Data Directory", "",
       [] { return Directories.DefaultDataDir == Directories.StartDir.str() + "/"; }},
  };
  for (const auto& c : cases) {
    auto lines = base;
    lines[ValueLine(lines, c.label)] = c.value;
    // Values that differ from every repaired one, so that a value left alone shows.
    NumberFormatSettings.Decimals = 7;
    NumberFormatSettings.DecimalMark = 2;
    NumberFormatSettings.DateCode = 4;
    NumberFormatSettings.CadTextMode = 3;
    ConfigSettings.InputWindowScale = 333;
    ConfigSettings.TextDevice = 5;
    ConfigSettings.HeaderSpaceLines = 9;
    ConfigSettings.PrintHeaderMode = 2;
    BlockConfig.LinesPerPage = 50;
    GraphicsDefaults.PanFactor = 0.5L;
    PrintDefaults.TextWindowLeft = 77;
    PrintDefaults.TextWindowWidth = 777;
    PrintDefaults.ScreendumpScale = 0.5;
    Directories.DefaultDataDir = "/elsewhere/";
    ReadBack(lines);
    EXPECT_TRUE(c.ok()) << c.label << " = " << c.value;
  }
  // The unlabelled table decimal mark (line 201): 0 becomes 2.
  auto lines = base;
  lines[200] = "0";
  NumberFormatSettings.TableDecimalMark = 1;
  ReadBack(lines);
  EXPECT_EQ(NumberFormatSettings.TableDecimalMark, 2);
}

TEST_F(ConfigTest, ShorterFileKeepsTheMissingEntries) {
  auto lines = WrittenLines();
  lines[ValueLine(lines, "Hilfegrad")] = "2";
  lines.resize(120);  // up to "Color Layer 31"
  ConfigSettings.TextProgram = "kept";
  GraphicsDefaults.GraphicsTextStyle = "kept style";
  HelpState.HelpLevel = 0;
  ReadBack(lines);
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(HelpState.HelpLevel, 2);
  EXPECT_EQ(ConfigSettings.TextProgram, "kept");
  EXPECT_EQ(GraphicsDefaults.GraphicsTextStyle, "gothic l");  // line 88 was there
  EXPECT_EQ(BlockConfig.ResolutionHorizontal, 1270);          // the screen rule ran

  // A file cut between a label and its value keeps that entry's value.
  lines.resize(43);  // ends with the label "Dezimalstellen"
  NumberFormatSettings.Decimals = 5;
  ReadBack(lines);
  EXPECT_EQ(NumberFormatSettings.Decimals, 5);
}

TEST_F(ConfigTest, FileEndingAfterLayerMonochromTakesTheCadTextValues) {
  auto lines = WrittenLines();
  lines[25] = "1.7";  // CAD text width factor
  lines.resize(84);
  GraphicsDefaults.GraphicsTextWidthFactor = 0.3L;
  ReadBack(lines);
  EXPECT_EQ(GraphicsDefaults.GraphicsTextWidthFactor, 1.7L);
  EXPECT_EQ(GraphicsDefaults.GraphicsTextStyle, "Arial");
  EXPECT_EQ(BlockConfig.ResolutionVertical, 964);

  lines = WrittenLines();
  lines.resize(86);  // one more entry: no special case
  GraphicsDefaults.GraphicsTextStyle = "gothic l";
  ReadBack(lines);
  EXPECT_EQ(GraphicsDefaults.GraphicsTextStyle, "gothic l");
}

TEST_F(ConfigTest, TextWindowNeedsALineAfterIt) {
  auto lines = WrittenLines();
  const std::size_t v = ValueLine(lines, "Text window left/top/width/height");
  lines[v] = "1|2|300|200|";
  lines.resize(v + 1);
  ReadBack(lines);
  EXPECT_EQ(PrintDefaults.TextWindowWidth, 700);
}

TEST_F(ConfigTest, NoFileAnywhere) {
  ReadConfig();
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(PrintDefaults.TextWindowHeight, 1024 - 80);
  EXPECT_EQ(BlockConfig.ResolutionHorizontal, 1270);
  EXPECT_EQ(Directories.ProgramPath, dir.path());
}

TEST_F(ConfigTest, FileInTheFallbackDirectoryMovesTheProgramPath) {
  HelpState.HelpLevel = 2;
  Directories.ProgramPath = fallback.path() + "/";
  WrittenLines();
  HelpState.HelpLevel = 1;
  Directories.ProgramPath = dir.path();
  ReadConfig();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_EQ(HelpState.HelpLevel, 2);
  EXPECT_EQ(Directories.ProgramPath, ConfigFallbackDir);
}

TEST_F(ConfigTest, RelativeDirectoriesCountFromTheStartDirectory) {
  Directories.StartDir = "/start";
  auto lines = WrittenLines();
  lines[ValueLine(lines, "PLT Verzeichnis")] = "plt/";
  lines[ValueLine(lines, "DBF Verzeichnis")] = "/abs/dbf/";
  lines[ValueLine(lines, "Default Data Directory")] = "daten";
  ReadBack(lines);
  EXPECT_EQ(Directories.PltDir, "/start/plt/");
  EXPECT_EQ(Directories.DbfDir, "/abs/dbf/");
  EXPECT_EQ(Directories.DefaultDataDir, "/start/daten");
}

// A configured directory is shown as it is resolved (browse captions, report headers,
// the data directory of a login): without the "/./" of "." steps.
TEST_F(ConfigTest, ConfiguredDirectoriesCarryNoDotSteps) {
  Directories.StartDir = "/start";
  const struct {
    const char* configured;
    const char* resolved;
  } cases[] = {
      {"./", "/start/"},           {".", "/start/"},
      {"./dbf/", "/start/dbf/"},   {"a/./b/.", "/start/a/b/"},
      {"/abs/./x/", "/abs/x/"},    {"/abs/.hidden/./", "/abs/.hidden/"},
  };
  for (const auto& c : cases) {
    auto lines = WrittenLines();
    lines[ValueLine(lines, "DBF Verzeichnis")] = c.configured;
    lines[ValueLine(lines, "Default Data Directory")] = c.configured;
    ReadBack(lines);
    EXPECT_EQ(Directories.DbfDir, c.resolved) << c.configured;
    EXPECT_EQ(Directories.DefaultDataDir, c.resolved) << c.configured;
  }
}

TEST_F(ConfigTest, WriteFailureKeepsTheOldFileAndTells) {
  ScriptedPromptUi ui;
  TempDir::Write(cfg(), "old\n");
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved, small;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteConfig();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(cfg()), "old\n");
  EXPECT_EQ(dir.EntryCount(), 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], "Diskette/Platte voll");

  // With AbortFlag already set nothing is written.
  WriteConfig();
  EXPECT_EQ(TempDir::Read(cfg()), "old\n");
}

TEST_F(ConfigTest, CheckConfigDirs) {
  ScriptedPromptUi ui;
  Directories.StartDir = dir.path();
  Directories.CadDir = dir / "missing-cad";
  Directories.PltDir = " ";
  Directories.TempDir = dir / "missing-temp";
  Directories.DefaultDataDir = "";
  ui.Queue(Answer::Input(dir.path() + "/"));
  CheckConfigDirs();
  EXPECT_EQ(Directories.PltDir, dir.path() + "/");
  EXPECT_EQ(Directories.DbfDir, dir.path() + "/");
  EXPECT_EQ(Directories.DefaultDataDir, dir.path() + "/");
  EXPECT_EQ(Directories.CadDir, dir / "missing-cad");  // not completed
  EXPECT_EQ(Directories.TempDir, dir.path() + "/");    // as typed
  const auto msgs = ui.Messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0], std::string("ungültiges CAD Verzeichnis konfiguriert: \""_l1) +
                         (dir / "missing-cad") + "\"");
  EXPECT_EQ(msgs[1], std::string("ungültiges Verzeichnis für temporäre Files konfiguriert: \""_l1) +
                         (dir / "missing-temp") + "\"");
  EXPECT_EQ(ui.Pending(), 0u);
}

// Each warning names the directory it is about, so the user knows which entry to mend.
TEST_F(ConfigTest, CheckConfigDirsNamesEachUnusableDirectory) {
  const std::string plain = dir / "plain";
  TempDir::Write(plain, "x");
  auto& d = Directories;
  const struct {
    std::function<void(const std::string&)> set;
    std::string_view warning;
  } cases[] = {
      {[&](const std::string& v) { d.CadDir = v; }, "ungültiges CAD Verzeichnis konfiguriert"_l1},
      {[&](const std::string& v) { d.DbfDir = v; }, "ungültiges DBF Verzeichnis konfiguriert"_l1},
      {[&](const std::string& v) { d.PltDir = v; }, "ungültiges PLT Verzeichnis konfiguriert"_l1},
      {[&](const std::string& v) { d.TempDir = v; },
       "ungültiges Verzeichnis für temporäre Files konfiguriert"_l1},
      {[&](const std::string& v) { d.EdiDir = v; }, "ungültiges EDI Verzeichnis konfiguriert"_l1},
      {[&](const std::string& v) { d.DefaultDataDir = v; },
       "ungültiges Data Verzeichnis konfiguriert"_l1},
  };
  for (const std::string& bad : {dir / "missing/", plain + "/"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.warning) + " " + bad);
      for (const auto& other : cases) other.set(dir.path() + "/");
      c.set(bad);
      ScriptedPromptUi ui;
      if (&c == &cases[3]) ui.Queue(Answer::Input(std::nullopt));  // asked for again
      CheckConfigDirs();
      EXPECT_EQ(ui.Messages(),
                std::vector<std::string>{std::string(c.warning) + ": \"" + bad + "\""});
    }
  }
}

}  // namespace
