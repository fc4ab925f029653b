#include "cad/cad_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <numbers>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/mathx.h"
#include "base/strutil.h"
#include "cad/cad_format.h"
#include "tests/cad/cad_file_fixture.h"
#include "tests/cad/graph_window_fixture.h"
#include "tests/cad/recording_cad_target.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Calls = std::vector<std::string>;

// The library's calls as a target receives them (screen code, no window).
class CadCallsTest : public CadFileTest {
 protected:
  void SetUp() override {
    CadFileTest::SetUp();
    SetCadTargetOverride(&rec);
    ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
    rec.calls.clear();
  }
  RecordingCadTarget rec;
};

TEST_F(CadCallsTest, JustificationMovesTheTextPoint) {
  SetCadTextStyle(2, 0, 5, 5);  // width factor 1
  const struct {
    int h, v;
    const char* call;
  } cases[] = {{0, 0, "text ABCD @ 100 50"}, {1, 0, "text ABCD @ 90 50"},
               {2, 0, "text ABCD @ 80 50"},  {0, 1, "text ABCD @ 100 47.5"},
               {1, 2, "text ABCD @ 90 45"},  {3, 3, "text ABCD @ 100 50"}};
  for (const auto& c : cases) {
    rec.calls.clear();
    SetCadTextJustify(c.h, c.v);
    DrawCadText("ABCD", 100, 50);
    EXPECT_EQ(rec.calls, Calls{c.call}) << c.h << "," << c.v;
  }
}

TEST_F(CadCallsTest, FilesGetNoLineOfLengthZero) {
  // Six decimals: ends that the file writes as one point make no line; the screen draws all.
  const struct {
    std::uint16_t code;
    long double y2;
    bool written;
  } cases[] = {{kCadDxf, 1, false},          {kCadDxf, 1.0000004L, false},
               {kCadDxf, 1.000001L, true},   {kCadIges, 1, false},
               {kCadText, 1, false},         {kCadScreen, 1, true}};
  for (const auto& c : cases) {
    rec.calls.clear();
    SetCadCode(c.code);
    DrawCadLine(1, 1, 1, c.y2);
    EXPECT_EQ(rec.Of("line").size(), c.written ? 1u : 0u) << c.code << " " << static_cast<double>(c.y2);
  }
  SetCadCode(kCadScreen);
}

TEST_F(CadCallsTest, TextStyleWidthFactor) {
  CadSettings.TextWidthFactor = 0.8L;
  const struct {
    double height, width;
    long double factor;
  } cases[] = {{5, 0, 0.56L}, {5, 2.5, 0.4L}, {0, 3, 0.56L}};
  for (const auto& c : cases) {
    SetCadTextStyle(2, 30, c.height, c.width);
    EXPECT_NEAR(static_cast<double>(CadOutputState.TextWidthFactor), static_cast<double>(c.factor),
                1e-12);
  }
  EXPECT_EQ(CadOutputState.TextAngle, 30);
  EXPECT_EQ(CadOutputState.TextHeight, 0);
}

TEST_F(CadCallsTest, TextLinesMoveOnlyForATextAndTextsLoseControlCharacters) {
  SetCadTextStyle(2, 0, 5, 0);
  SetCadLineSpacing(1.5);
  SetCadCursor(10, 100);
  DrawCadTextLine("");
  DrawCadTextLine("a\tb\nc");
  DrawCadTextLine("x");
  DrawCadText("", 1, 1);
  EXPECT_EQ(rec.Of("text"), (Calls{"text a b c @ 10 100", "text x @ 10 88"}));
  EXPECT_EQ(CadOutputState.CursorY, 76);
}

TEST_F(CadCallsTest, OriginMovesEntitiesNotTheCursorOrInsertionPoints) {
  SetCadOrigin(10, 20);
  SetCadCursor(1, 1);
  DrawCadLineTo(2, 3);
  DrawCadCircle(0, 0, 4);
  DrawCadArc(0, 0, 0, 90, 0);  // radius 0: nothing
  DrawCadArc(0, 0, 0, 90, 2);
  DrawCadSolid(0, 0, 1, 0, 0, 1, 1, 1);
  SetCadCode(kCadDxf);  // a file target gets the insert itself (the screen expands it)
  BeginCadBlocks();
  BeginCadBlock("B");
  EndCadBlock();
  EndCadBlocks();
  InsertCadBlock("B", 5, 6, 90, 2, 2);
  InsertCadBlock("NONE", 5, 6, 0, 1, 1);
  EXPECT_EQ(rec.calls, (Calls{"line 11 21 12 23", "circle 10 20 4", "arc 10 20 0 90 2",
                              "solid 10 20 11 20 10 21 11 21", "blocks", "block B", "endblock",
                              "endsec", "insert B 5 6 90 2 2"}));
  EXPECT_EQ(CadOutputState.CursorX, 2);
  EXPECT_EQ(CalcMessageList.Entries[1], "Blockname NONE not found !");
}

TEST_F(CadCallsTest, PolylinesReachAPolylineTargetWithTheirAngles) {
  SetCadOrigin(1, 0);
  BeginCadPolyline(0);
  AddCadVertex(0, 0, 0);
  AddCadVertex(10, 0, kPi);
  AddCadVertex(20, 0, 0);
  EndCadPolyline();
  EXPECT_EQ(rec.calls, (Calls{"polyline 0", "vertex 1 0 0", "vertex 11 0 " + rec.N(kPi),
                              "vertex 21 0 0", "seqend"}));
}

TEST_F(CadCallsTest, PolylinesBecomeLinesAndArcsElsewhere) {
  RecordingCadTarget flat(false);
  SetCadTargetOverride(&flat);
  SetCadOrigin(1, 0);
  BeginCadPolyline(0);
  AddCadVertex(0, 0, 0);
  AddCadVertex(10, 0, kPi);   // straight to here, then a half circle to the right
  AddCadVertex(20, 0, -kPi);  // clockwise half circle after this one
  AddCadVertex(30, 0, 0);
  EndCadPolyline();
  ASSERT_EQ(flat.calls.size(), 3u);
  EXPECT_EQ(flat.calls[0], "line 1 0 11 0");
  // Centres (15, 0) and (25, 0) plus the origin, radius 5; counter-clockwise from 180 to 360
  // degrees for the positive angle, from 0 to 180 for the negative one.
  const struct {
    double cx, start, end;
  } arcs[] = {{16, 180, 0}, {26, 0, 180}};
  for (int i = 0; i < 2; ++i) {
    const std::vector<double> v = RecordingCadTarget::Numbers(flat.calls[i + 1]);
    ASSERT_EQ(v.size(), 5u) << flat.calls[i + 1];
    EXPECT_NEAR(v[0], arcs[i].cx, 1e-9);
    EXPECT_NEAR(v[1], 0, 1e-9);
    EXPECT_NEAR(std::fmod(v[2] + 360, 360), arcs[i].start, 1e-9);
    EXPECT_NEAR(std::fmod(v[3] + 360, 360), arcs[i].end, 1e-9);
    EXPECT_NEAR(v[4], 5, 1e-9);
  }
  EXPECT_EQ(CadOutputState.CursorX, 30);
}

TEST_F(CadCallsTest, ArcPolylineStepsAndEnds) {
  const struct {
    long double start, end, step;
    std::size_t vertices;
  } cases[] = {{0, 90, 30, 4}, {0, 100, 30, 5}, {0, 90, 0, 2}, {0, 90, -5, 2}, {0, 90, 1e-9L, 2},
               {90, 0, 30, 1}};
  for (const auto& c : cases) {
    rec.calls.clear();
    DrawCadArcPolyline(0, 0, c.start, c.end, 10, 1, 0.5L, c.step);
    EXPECT_EQ(rec.Of("vertex").size(), c.vertices) << c.start << " " << c.end << " " << c.step;
  }
  rec.calls.clear();
  DrawCadArcPolyline(0, 0, 0, 90, 0, 1, 1, 30);
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(CadCallsTest, RectangleRunsRoundFromTheFirstCorner) {
  DrawCadRectangle(0, 0, 2, 1);
  EXPECT_EQ(rec.calls, (Calls{"line 0 0 0 1", "line 0 1 2 1", "line 2 1 2 0", "line 2 0 0 0"}));
}

// --- Opening and delivering files -------------------------------------------------------

class CadOpenTest : public CadFileTest {
 protected:
  // A small complete drawing.
  static void Draw() {
    BeginCadDrawing(0, 0, 100, 50);
    WriteCadTables(0);
    BeginCadEntities();
    SetCadLayer(5);
    DrawCadLine(0, 0, 10, 10);
    EndCadBlocks();
  }
  std::size_t Entries() const { return static_cast<std::size_t>(dir_.EntryCount()); }
};

TEST_F(CadOpenTest, ChosenNamesGetTheExtensionOnlyWithoutADot) {
  std::filesystem::create_directory(dir_ / "proj.v2");
  Directories.CadDir = dir_.path();
  const struct {
    std::uint16_t code;
    std::string chosen, file;
  } cases[] = {{kCadDxf, dir_ / "proj.v2/gear", dir_ / "proj.v2/gear.dxf"},
               {kCadDxf, dir_ / "proj.v2/gear.old", dir_ / "proj.v2/gear.old"},
               {kCadText, dir_ / "rad", dir_ / "rad.txt"},
               {kCadDxf, dir_ / "a_rather_long_directory_name_that_goes_on_and_on_and_on_" +
                             "and_on_past_eighty_characters_x",
                dir_ / "a_rather_long_directory_name_that_goes_on_and_on_and_on_and_on_past_" +
                           "eighty_characters_x.dxf"}};
  for (const auto& c : cases) {
    ScriptedPromptUi ui;
    ui.Queue(Answer::File(c.chosen));
    ASSERT_EQ(OpenCadOutput(c.code, "zahn"), CadOutcome::Done);
    Draw();
    EXPECT_EQ(CloseCadOutput(), CadOutcome::Done);
    EXPECT_EQ(CadOutputState.FileName, c.file);
    EXPECT_TRUE(TempDir::Exists(c.file)) << c.file;
    ASSERT_FALSE(ui.events.empty());
    EXPECT_EQ(ui.events[0].kind, "save");
    EXPECT_EQ(ui.events[0].text, dir_.path() + "/");
    const std::string e = c.code == kCadDxf ? "dxf" : "txt";
    EXPECT_EQ(ui.events[0].caption, "*." + e + "|*." + e + "|*.*|*.*");
    EXPECT_FALSE(ui.busy);
  }
}

TEST_F(CadOpenTest, CancelledDialogWritesNothing) {
  const std::string old_file = dir_ / "gear.dxf";
  TempDir::Write(old_file, "old");
  ScriptedPromptUi ui;
  ui.busy = true;
  ui.Queue(Answer::File(std::nullopt));
  EXPECT_EQ(OpenCadOutput(kCadDxf, "zahn"), CadOutcome::Cancelled);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(CadOutputState.FileName, "");
  EXPECT_FALSE(ui.busy);
  EXPECT_FALSE(IsCadOutputOpen());
  EXPECT_EQ(CloseCadOutput(), CadOutcome::Cancelled);
  EXPECT_EQ(TempDir::Read(old_file), "old");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(CadOpenTest, BatchExportNamesTheFileAfterTheProjectWithoutAQuestion) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  ScriptedPromptUi ui;
  BatchCadExport = 1;
  CurrentProject.ProjectName = "SCHRAEG";
  Directories.CadDir = "/nowhere";
  const CadOutcome open = OpenCadOutput(kCadDxf, "zahn");
  Draw();
  const CadOutcome close = CloseCadOutput();
  std::filesystem::current_path(cwd);
  EXPECT_EQ(open, CadOutcome::Done);
  EXPECT_EQ(close, CadOutcome::Done);
  EXPECT_EQ(CadOutputState.FileName, "SCHRAEG.dxf");
  EXPECT_TRUE(TempDir::Exists(dir_ / "SCHRAEG.dxf"));
  EXPECT_TRUE(ui.events.empty());
}

TEST_F(CadOpenTest, EachPlotterHandOverGetsAFileOfItsOwn) {
  Directories.TempDir = dir_.path();
  CadOutputHooks.StartPlotter = [] { return true; };  // the plotting program started
  // A link planted at the old fixed name is not followed.
  std::filesystem::create_symlink(dir_ / "victim", dir_ / "KARVENO.DXF");
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
    Draw();
    ASSERT_EQ(CloseCadOutput(), CadOutcome::Done);
    names.push_back(CadOutputState.FileName);
    const std::string file = std::filesystem::path(names.back()).filename().string();
    EXPECT_EQ(std::filesystem::path(names.back()).parent_path(), std::filesystem::path(dir_.path()));
    EXPECT_TRUE(file.starts_with("KARVENO-") && file.ends_with(".DXF")) << file;
    const auto lines = SplitLines(TempDir::Read(names.back()));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.back(), "EOF");
    EXPECT_EQ(lines[lines.size() - 3], "ENDSEC");
  }
  EXPECT_NE(names[0], names[1]);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "victim"));
  // A drawing that stops on the way leaves no reserved file behind.
  ASSERT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
  const std::string stopped = CadOutputState.FileName;
  RunFlags.AbortFlag = 1;
  EXPECT_NE(CloseCadOutput(), CadOutcome::Done);
  EXPECT_FALSE(std::filesystem::exists(stopped));
}

// Hand-over files do not pile up: one whose program did not start goes at once; those of
// earlier plots go at the next plot once a day old, and only ours (name, plain file).
TEST_F(CadOpenTest, PlotterHandOverFilesDoNotPileUp) {
  Directories.TempDir = dir_.path();
  const auto age = [this](const std::string& name, time_t seconds) {
    const std::string path = dir_ / name;
    const timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0) << name;
  };
  constexpr time_t kDay = 24 * 60 * 60;
  struct Left {
    std::string name;
    time_t age;
    bool stays;
  } left[] = {
      {"KARVENO-old001.DXF", kDay + 60, false},
      {"KARVENO-young1.DXF", kDay - 60, true},
      {"KARVENO-old1.DXF", kDay + 60, true},     // not a name of ours
      {"ANDERES-old001.DXF", kDay + 60, true},
      {"KARVENO-old002.dxf", kDay + 60, true},
  };
  for (const Left& l : left) {
    TempDir::Write(dir_ / l.name, "0\nEOF\n");
    age(l.name, l.age);
  }
  std::filesystem::create_directory(dir_ / "KARVENO-olddir.DXF");
  age("KARVENO-olddir.DXF", kDay + 60);

  for (const bool started : {false, true}) {
    CadOutputHooks.StartPlotter = started ? +[] { return true; } : +[] { return false; };
    ASSERT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
    Draw();
    ASSERT_EQ(CloseCadOutput(), CadOutcome::Done);
    EXPECT_EQ(TempDir::Exists(CadOutputState.FileName), started) << CadOutputState.FileName;
    EXPECT_EQ(PlotterStarted(), started);
  }
  for (const Left& l : left) EXPECT_EQ(TempDir::Exists(dir_ / l.name), l.stays) << l.name;
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "KARVENO-olddir.DXF"));
}

// The plotting program's file defines each logo present ahead of the drawing's own blocks
// (in a BLOCKS section of their own when the drawing has none), drawn from its file at the
// block's origin, and inserts the sheet logos where the screen does, after the drawing's
// own entities (their place depends on them), on the layer of the entities' start; the
// logo files stay.
TEST_F(CadOpenTest, PlotterFileDefinesTheLogosItInserts) {
  Directories.TempDir = dir_.path();
  CadOutputHooks.StartPlotter = [] { return true; };  // the plotting program started
  TempDir::Write(dir_ / "$LOGO_2.dx$", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n480\n21\n0\n0\nEOF\n");
  TempDir::Write(dir_ / "$logo_1.dx$", "0\nCIRCLE\n8\n3\n10\n1\n20\n2\n40\n4\n0\nEOF\n");
  struct Group {
    std::string code, value;
  };
  // The groups of the file, the codes without their padding.
  const auto groups = [&] {
    const auto lines = SplitLines(TempDir::Read(CadOutputState.FileName));
    std::vector<Group> g;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
      const std::size_t b = lines[i].find_first_not_of(' ');
      g.push_back({b == std::string::npos ? "" : lines[i].substr(b), lines[i + 1]});
    }
    return g;
  };
  // The 0-groups from the first (code, value) on, each with its next group.
  const auto records = [](const std::vector<Group>& g) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < g.size(); ++i)
      if (g[i].code == "0")
        out.push_back(g[i].value + " " +
                      (i + 1 < g.size() ? g[i + 1].code + "=" + g[i + 1].value : ""));
    return out;
  };
  for (const bool own_blocks : {false, true}) {
    SCOPED_TRACE(own_blocks ? "with blocks of its own" : "without blocks");
    ASSERT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
    BeginCadDrawing(0, 0, 100, 50);
    WriteCadTables(0);
    SetCadOrigin(7, 7);  // the logos keep their own coordinates
    SetCadLayer(5);
    if (own_blocks) {
      BeginCadBlocks();
      BeginCadBlock("FRAME_1");
      InsertCadBlock("logo_1", 75, 10, 0, 1, 1);
      EndCadBlock();
      EndCadBlocks();
    }
    BeginCadEntities();
    DrawCadLine(0, 0, 10, 10);
    EndCadBlocks();
    ASSERT_EQ(CloseCadOutput(), CadOutcome::Done);
    const std::vector<Group> g = groups();
    std::vector<std::string> want = {
        "SECTION 2=BLOCKS", "BLOCK 8=5",  "LINE 8=0",   "ENDBLK ",   "BLOCK 8=5", "CIRCLE 8=3",
        "ENDBLK ",          "ENDSEC ",    "SECTION 2=ENTITIES", "LINE 8=5", "INSERT 8=5",
        "ENDSEC ",          "EOF "};
    if (own_blocks)
      want.insert(want.begin() + 7, {"BLOCK 8=5", "INSERT 8=5", "ENDBLK "});
    std::vector<std::string> got = records(g);
    got.erase(got.begin(), std::find(got.begin(), got.end(), "SECTION 2=BLOCKS"));
    for (std::string& r : got)
      if (r.starts_with("ENDBLK") || r.starts_with("ENDSEC") || r.starts_with("EOF"))
        r = r.substr(0, r.find(' ') + 1);
    EXPECT_EQ(got, want);
    // Names and numbers: the definitions at the block origin, the insert as on the screen.
    // Of the first (the logo's) or the last (the insert's) record holding (code, value).
    const auto value_after = [&](const std::string& code, const std::string& value,
                                 const std::string& wanted_code, bool last) {
      std::string found = "-";
      for (std::size_t i = 0; i < g.size(); ++i)
        if (g[i].code == code && g[i].value == value)
          for (std::size_t k = i + 1; k < g.size() && g[k].code != "0"; ++k)
            if (g[k].code == wanted_code) {
              if (!last) return g[k].value;
              found = g[k].value;
            }
      return found;
    };
    EXPECT_EQ(value_after("0", "LINE", "11", false), "480.000000");
    EXPECT_EQ(value_after("0", "CIRCLE", "10", false), "1.000000");
    // One scale for both directions on the 100 x 50 sheet, the smaller (50 / 360). At the
    // rule's place (x 94, 0.09 of a 480 sheet from the right edge) the logo, 480 wide, would
    // run off the sheet: it goes into the same corner, its right end 0.5 (a hundredth of
    // a 360 sheet) from the edge, 100 - 0.5 - 480 x 50 / 360, clear of the line drawn.
    EXPECT_EQ(value_after("2", "LOGO_2", "41", true), "0.138889");
    EXPECT_EQ(value_after("2", "LOGO_2", "42", true), "0.138889");
    EXPECT_EQ(value_after("2", "LOGO_2", "10", true), "32.833333");
    EXPECT_EQ(value_after("2", "LOGO_2", "20", true), "0.500000");
    std::vector<std::string> names;
    for (const Group& x : g)
      if (x.code == "2" && (x.value.starts_with("LOGO") || x.value.starts_with("logo")))
        names.push_back(x.value);
    // logo_1 is defined in every such file but inserted only by a title block.
    EXPECT_EQ(names, own_blocks ? (Calls{"LOGO_2", "logo_1", "logo_1", "LOGO_2"})
                                : (Calls{"LOGO_2", "logo_1", "LOGO_2"}));
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ / "$LOGO_2.dx$"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "$logo_1.dx$"));
  // Without logo files the file has no BLOCKS section it does not need.
  std::filesystem::remove(dir_ / "$LOGO_2.dx$");
  std::filesystem::remove(dir_ / "$logo_1.dx$");
  ASSERT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
  Draw();
  ASSERT_EQ(CloseCadOutput(), CadOutcome::Done);
  const std::string dxf = TempDir::Read(CadOutputState.FileName);
  EXPECT_EQ(dxf.find("BLOCKS"), std::string::npos);
  EXPECT_EQ(dxf.find("INSERT"), std::string::npos);
}

TEST_F(CadOpenTest, PlotterPrintBorderLandsInTheEntitySection) {
  Directories.TempDir = dir_.path();
  CadOutputHooks.StartPlotter = [] { return true; };  // the plotting program started
  PrintDefaults.PrintBorder = 1;
  ASSERT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
  Draw();  // layer 5 set after the entity section began
  ASSERT_EQ(CloseCadOutput(), CadOutcome::Done);
  const auto lines = SplitLines(TempDir::Read(CadOutputState.FileName));
  const auto entities = std::find(lines.begin(), lines.end(), "ENTITIES");
  ASSERT_NE(entities, lines.end());
  std::vector<std::string> layers;  // of the LINE records, in order
  for (auto it = lines.begin(); it + 3 < lines.end(); ++it)
    if (*it == "LINE") {
      EXPECT_GT(it, entities) << "an entity outside the entity section";
      layers.push_back(*(it + 2));
    }
  EXPECT_EQ(layers, (std::vector<std::string>{"19", "19", "19", "19", "5"}));
}

TEST_F(CadOpenTest, StyleLayerAndPolylineOptionCarryOverOriginAndJustificationDoNot) {
  Directories.TempDir = dir_.path();
  ASSERT_EQ(OpenCadOutput(kCadPlotter, "a"), CadOutcome::Done);
  SetCadOrigin(5, 5);
  SetCadTextJustify(1, 1);
  SetCadLineSpacing(2);
  SetCadLayer(17);
  SetCadTextStyle(2, 45, 7, 0);
  CadOutputState.PolylineOption = 0;
  Draw();
  SetCadLayer(17);
  ASSERT_EQ(CloseCadOutput(), CadOutcome::Done);

  RecordingCadTarget rec;
  SetCadTargetOverride(&rec);
  ASSERT_EQ(OpenCadOutput(kCadPlotter, "b"), CadOutcome::Done);
  EXPECT_EQ(CadOutputState.OriginX, 0);
  EXPECT_EQ(CadOutputState.HorJustify, 0);
  EXPECT_EQ(CadOutputState.VertJustify, 0);
  EXPECT_EQ(CadOutputState.LineSpacing, 1);
  EXPECT_EQ(CadOutputState.CurrentLayer, 17);
  EXPECT_EQ(CadOutputState.DxfLayerName.str(), "17");
  EXPECT_EQ(CadOutputState.TextHeight, 7);
  EXPECT_EQ(CadOutputState.TextAngle, 45);
  EXPECT_EQ(CadOutputState.PolylineOption, 0);
  EXPECT_EQ(PrintDefaults.SheetFrameKind, 0);
  CloseCadOutput();
}

// A drawing's file belongs to its writer: meanwhile the program's shared text file writes
// another file, and the drawing comes out as it does without that.
TEST_F(CadOpenTest, TheSharedTextFileStaysFreeWhileADrawingIsWritten) {
  SetLocalClock([] { return TLocalClockReading{2024, 1, 15, 10, 15, 30, 0}; });
  const std::string other = dir_ / "other.txt";
  for (const std::uint16_t code : {kCadDxf, kCadIges, kCadText}) {
    std::string written[2];
    for (const bool interleaved : {false, true}) {
      const std::string file = dir_ / "gear.out";  // the IGES file names itself
      ScriptedPromptUi ui;
      ui.Queue(Answer::File(file));
      ASSERT_EQ(OpenCadOutput(code, "zahn"), CadOutcome::Done) << code;
      BeginCadDrawing(0, 0, 100, 50);
      WriteCadTables(0);
      if (interleaved) {
        SharedTextFile.Assign(other);
        ASSERT_EQ(SharedTextFile.Rewrite(), 0);
        WriteLine("anderes");
      }
      BeginCadEntities();
      SetCadLayer(5);
      DrawCadLine(0, 0, 10, 10);
      if (interleaved) {
        EXPECT_EQ(SharedTextFile.Close(), 0);
      }
      DrawCadCircle(5, 5, 2);
      EndCadBlocks();
      EXPECT_EQ(CloseCadOutput(), CadOutcome::Done) << code;
      EXPECT_TRUE(ui.Messages().empty()) << code;
      written[interleaved] = TempDir::Read(file);
    }
    EXPECT_EQ(written[1], written[0]) << code;
    EXPECT_EQ(TempDir::Read(other), "anderes\n") << code;
  }
  SetLocalClock({});
}

TEST_F(CadOpenTest, AnAbortedDrawingKeepsTheOldFile) {
  const std::string file = dir_ / "gear.dxf";
  TempDir::Write(file, "old");
  ScriptedPromptUi ui;
  ui.Queue(Answer::File(file));
  ASSERT_EQ(OpenCadOutput(kCadDxf, "zahn"), CadOutcome::Done);
  Draw();
  RunFlags.AbortFlag = 1;  // e.g. a question cancelled on the way
  EXPECT_EQ(CloseCadOutput(), CadOutcome::Cancelled);
  EXPECT_EQ(TempDir::Read(file), "old");
  EXPECT_EQ(Entries(), 1u);
  EXPECT_TRUE(ui.Messages().empty());
}

constexpr std::string_view kOverTheLimit =
    "Datei größer als erlaubt (Dateigrößengrenze, ulimit -f)"_l1;

TEST_F(CadOpenTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const std::string file = dir_ / "gear.dxf";
  const std::string old(5000, 'o');
  TempDir::Write(file, old);
  ScriptedPromptUi ui;
  ui.Queue(Answer::File(file));
  ASSERT_EQ(OpenCadOutput(kCadDxf, "zahn"), CadOutcome::Done);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Draw();
  const CadOutcome close = CloseCadOutput();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(close, CadOutcome::Failed);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_EQ(TempDir::Read(file), old);
  EXPECT_EQ(Entries(), 1u);
  // The file and the reason, not just that something failed.
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Fehler bei Zugriff auf Diskette/Platte: " +
                                                    file + ": " + std::string(kOverTheLimit)});
}

// The plotter's file that cannot be written whole is named with the reason; its program is
// not started and the file does not stay.
TEST_F(CadOpenTest, APlotterFileOverTheSizeLimitIsNamedAndNotHandedOver) {
  Directories.TempDir = dir_.path();
  static bool asked_to_start;
  asked_to_start = false;
  CadOutputHooks.StartPlotter = [] { return asked_to_start = true; };
  ScriptedPromptUi ui;
  ASSERT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
  const std::string file = CadOutputState.FileName;
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  Draw();
  const CadOutcome close = CloseCadOutput();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(close, CadOutcome::Failed);
  EXPECT_FALSE(PlotterFileDelivered());
  EXPECT_FALSE(PlotterStarted());
  EXPECT_FALSE(asked_to_start);
  EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Fehler bei Zugriff auf Diskette/Platte: " +
                                                    file + ": " + std::string(kOverTheLimit)});
  EXPECT_EQ(Entries(), 0u);
}

// A hand-over file that cannot be made is no file: the message names the temporary
// directory and the reason, and the output names no file (nor the name's template).
TEST_F(CadOpenTest, AHandOverFileThatCannotBeMadeNamesItsDirectoryWithTheReason) {
  // The directory as the file system names it (UTF-8), and as the message box gets it (Latin-1).
  const struct {
    std::string dir, shown;
  } cases[] = {{"fehlt", "fehlt"}, {"für Müller", "f\xFCr M\xFCller"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    RunFlags.AbortFlag = 0;
    const std::string missing = dir_ / c.dir;
    Directories.TempDir = missing + "/";
    ScriptedPromptUi ui;
    EXPECT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Failed);
    EXPECT_EQ(RunFlags.AbortFlag, 1);
    EXPECT_FALSE(IsCadOutputOpen());
    EXPECT_EQ(CadOutputState.FileName, "");
    EXPECT_EQ(PlotterFileError(), ENOENT);
    EXPECT_EQ(ui.Messages(),
              std::vector<std::string>{"Im Verzeichnis " + DosToAnsi(NameInText(dir_.path())) +
                                       "/" + c.shown + "/" +
                                       " kann keine Datei f\xFCr das Plotprogramm angelegt "
                                       "werden: Verzeichnis nicht gefunden"});
    EXPECT_EQ(CloseCadOutput(), CadOutcome::Cancelled);
    EXPECT_EQ(Entries(), 0u);
  }
  // The next output that makes its file forgets the failure.
  Directories.TempDir = dir_.path() + "/";
  RunFlags.AbortFlag = 0;
  ScriptedPromptUi ui;
  EXPECT_EQ(OpenCadOutput(kCadPlotter, "zahn"), CadOutcome::Done);
  EXPECT_EQ(PlotterFileError(), 0);
  EXPECT_NE(CadOutputState.FileName, "");
  RunFlags.AbortFlag = 1;  // the drawing stopped: no file is handed over
  CloseCadOutput();
}

// Runs fn where the directory cannot be written: as root in a child that gives up root.
// The child's exit status is fn's result (0 success).
// Root writes into a directory whatever its mode says: the child it runs fn in gives up
// only that override, so the directory's own mode refuses the write wherever the temporary
// directory lies, and nothing outside the directory changes.
bool DropPermissionOverride() {
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &head, caps) != 0) return false;
  const auto bit = CAP_TO_MASK(CAP_DAC_OVERRIDE);
  caps[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~bit;
  caps[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].permitted &= ~bit;
  caps[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].inheritable &= ~bit;
  return ::syscall(SYS_capset, &head, caps) == 0;
}

int InUnwritableDir(const std::string& dir, const std::function<int()>& fn) {
  ::chmod(dir.c_str(), 0555);
  if (::geteuid() != 0) {
    const int r = fn();
    ::chmod(dir.c_str(), 0700);
    return r;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!DropPermissionOverride()) ::_exit(99);
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(dir.c_str(), 0700);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(CadOpenTest, AnUnwritableDirectoryKeepsTheOldFile) {
  const std::string file = dir_ / "gear.dxf";
  TempDir::Write(file, "old");
  ::chmod(file.c_str(), 0644);
  const int r = InUnwritableDir(dir_.path(), [&] {
    ScriptedPromptUi ui;
    ui.Queue(Answer::File(file));
    ui.Queue(Answer::Retry(false));
    const CadOutcome open = OpenCadOutput(kCadDxf, "zahn");
    const bool told = ui.events.size() == 2 && ui.events[1].kind == "retry";
    const bool ok = open == CadOutcome::Failed && RunFlags.AbortFlag == 1 && told &&
                    !IsCadOutputOpen() && CloseCadOutput() == CadOutcome::Cancelled;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(TempDir::Read(file), "old");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(CadOpenTest, IgesWithoutItsWriterIsRefused) {
  ScriptedPromptUi ui;
  CadOutputHooks.IgesWriter = nullptr;
  EXPECT_EQ(OpenCadOutput(kCadIges, "zahn"), CadOutcome::Failed);
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  EXPECT_TRUE(dir_.EntryCount() == 0);
}

TEST_F(CadOpenTest, ChooseCadCodeOffersTheTargets) {
  ScriptedPromptUi ui;
  ui.Queue(Answer::Choose(4));  // "TXT"
  ui.Queue(Answer::File(dir_ / "x"));
  CadOutputState.CadCode = 3;
  ASSERT_EQ(OpenCadOutput(kCadAsk, "zahn"), CadOutcome::Done);
  EXPECT_EQ(CadOutputState.CadCode, kCadText);
  EXPECT_EQ(ui.events[0].text, "CAD-Code\nDXF\nIGES\nKontrollausgabe auf Bildschirm\n"
                               "Ausgabe auf Laserprinter/Plotter mit KARVENO\nTXT");
  EXPECT_EQ(ui.events[0].help, 2050);
  EXPECT_EQ(ui.events[0].preselected, 2);
  CloseCadOutput();
  const auto lines = SplitLines(TempDir::Read(dir_ / "x.txt"));
  EXPECT_EQ(lines, (std::vector<std::string>{"EOF"}));
}

// --- The screen -----------------------------------------------------------------------------

class CadScreenTest : public GraphWindowTest {
 protected:
  void SetUp() override {
    GraphWindowTest::SetUp();
    InitNumberFormatSettings();
    InitCadSettings();
    InitCadOutput();
    ProgramIdentity.ProgramName = "VYR1";
    ProgramIdentity.VersionText = "2.1";
    ProgramIdentity.DataFileExt = "vyr";
    SetLocalClock([] { return TLocalClockReading{2024, 1, 15, 9, 5, 0, 0}; });
  }
  void TearDown() override {
    SetLocalClock({});
    GraphWindowTest::TearDown();
  }
  std::vector<std::string> Kind(const std::string& prefix) const {
    std::vector<std::string> r;
    for (const auto& rec : List())
      if (rec.rfind(prefix, 0) == 0) r.emplace_back(rec);
    return r;
  }
};

TEST_F(CadScreenTest, LayersSetStyleColourAndWidth) {
  CadSettings.LayerWidth = {9, 2, 3, 7, 4, 5};
  CadSettings.HighLayerWidth[16] = 60;
  CadSettings.HighLayerWidth[17] = 5;
  ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
  const struct {
    int layer;
    const char* width;
  } cases[] = {{3, "12;7"}, {0, "12;1"}, {17, "12;5"}, {16, "12;1"}, {1, "12;2"}, {7, "12;1"}};
  for (const auto& c : cases) {
    DisplayList->clear();
    win.CurrentLineWidth = 0;
    SetCadLayer(c.layer);
    EXPECT_EQ(Kind("12;"), std::vector<std::string>{c.width}) << c.layer;
  }
  CloseCadOutput();
}

TEST_F(CadScreenTest, ScreenDrawing) {
  CurrentProject.ProjectName = "gear";
  CurrentProject.ProjectDir = "/p";
  ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
  EXPECT_EQ(win.busy, 1);
  BeginCadDrawing(0, 0, 200, 100);
  BeginCadEntities();
  SetCadTextStyle(2, 0, 4, 2);
  DrawCadSolid(0, 0, 1, 0, 0, 1, 1, 1);
  DrawCadText("a\tb", 1, 2);
  DrawCadArc(5, 5, 360, 0, 2);  // a full turn, as in the files
  DrawCadArc(5, 5, 0, 90, 2);
  CloseCadOutput();
  EXPECT_EQ(win.busy, 0);
  EXPECT_EQ(Kind("6;"), (std::vector<std::string>{
                            "6;1;0.2;15.01.2024 9:05 - VYR1 V2.1 - /p/gear.vyr", "6;1;2;a b"}));
  EXPECT_EQ(Kind("9;").back(), "9;4;1.9;2;0");
  EXPECT_EQ(Kind("7;"), (std::vector<std::string>{"7;0;0;1;0;1;1;0;1"}));
  EXPECT_EQ(Kind("3;"), (std::vector<std::string>{"3;5;5;2"}));
  EXPECT_EQ(Kind("5;"), (std::vector<std::string>{"5;3;3;7;7;7;5;5;7"}));
}

TEST_F(CadScreenTest, StampAfterACommandLineStartNamesTheFileOnce) {
  CurrentProject.ProjectName = "SCHRAEG.vyr";
  CurrentProject.ProjectDir = "/p";
  CurrentProject.OpenedFromCommandLine = 1;
  ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
  BeginCadDrawing(0, 0, 200, 100);
  CloseCadOutput();
  CurrentProject.OpenedFromCommandLine = 0;
  EXPECT_EQ(Kind("6;"),
            (std::vector<std::string>{"6;1;0.2;15.01.2024 9:05 - VYR1 V2.1 - SCHRAEG.vyr"}));
}

// The screen picture's foot shows the file's UTF-8 name decoded, through the drawing's
// code page 437: a character without a counterpart there as '?'.
TEST_F(CadScreenTest, StampShowsTheFileNameDecoded) {
  const struct {
    const char* name;
    std::string shown;
  } cases[] = {{"Zahnräder Müller", std::string("/p/Zahnräder Müller.vyr"_l1)},
               {"Łódź €", std::string("/p/?ód? ?.vyr"_l1)}};
  for (const auto& c : cases) {
    CurrentProject.ProjectName = c.name;
    CurrentProject.ProjectDir = "/p";
    DisplayList->clear();
    ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
    BeginCadDrawing(0, 0, 200, 100);
    CloseCadOutput();
    EXPECT_EQ(Kind("6;"),
              (std::vector<std::string>{"6;1;0.2;15.01.2024 9:05 - VYR1 V2.1 - " + c.shown}));
  }
}

TEST_F(CadScreenTest, StampWithoutAProjectEndsAfterTheVersion) {
  CurrentProject.ProjectName.clear();
  ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
  BeginCadDrawing(0, 0, 200, 100);
  CloseCadOutput();
  EXPECT_EQ(Kind("6;"), (std::vector<std::string>{"6;1;0.2;15.01.2024 9:05 - VYR1 V2.1 - "}));
}

}  // namespace
