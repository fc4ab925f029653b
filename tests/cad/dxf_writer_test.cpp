/*
 * Runs DxfWriter calls through Written, which hands back the output as lines, and checks them as
 * DXF pairs: a group code on one line, its value on the next. The writer takes decimals, layer
 * names, text mode and text style from global settings, so the tests set these before they write.
 * Header variables are found by name and their values read at fixed offsets after it; entities are
 * compared line by line.
 */
#include "cad/dxf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "tests/cad/cad_file_fixture.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Lines = std::vector<std::string>;

class DxfWriterTest : public CadFileTest {
 protected:
  DxfWriter w;
};

TEST_F(DxfWriterTest, HeaderAndTablesMatchTheHandCheckedGolden) {
  NumberFormatSettings.DecimalMark = 2;  // never reaches a DXF real
  const Lines got = Written(w, [&] {
    w.Header(-1.5L, 0, 297, 210.25L);
    w.Tables(0);
  });
  EXPECT_EQ(got, Lines(SplitLines(
                     TempDir::Read(std::string(VYR1_TEST_DIR) + "/data/header_tables_kind0.dxf"))));
}

TEST_F(DxfWriterTest, HeaderNamesTheTextsCodePage) {
  // Modes 2 and 3 both name ANSI_1252, while mode 0 shares DOS437 with mode 1.
  const struct {
    std::uint16_t mode;
    const char* page;
  } cases[] = {{1, "DOS437"}, {2, "ANSI_1252"}, {3, "ANSI_1252"}, {0, "DOS437"}};
  for (const auto& c : cases) {
    NumberFormatSettings.CadTextMode = c.mode;
    const Lines got = Written(w, [&] { w.Header(0, 0, 1, 1); });
    const auto at = std::find(got.begin(), got.end(), "$DWGCODEPAGE");
    ASSERT_NE(at, got.end()) << c.mode;
    ASSERT_LT(at + 2, got.end());
    EXPECT_EQ(*(at + 1), "  3");
    EXPECT_EQ(*(at + 2), c.page) << c.mode;
  }
}

TEST_F(DxfWriterTest, HeaderNamesItsVersionSoThatReadersTakeTheCodePage) {
  // The start value of the CAD text mode writes Latin-1 texts: other programs read their
  // umlauts without being told the code page.
  InitNumberFormatSettings();
  const Lines got = Written(w, [&] { w.Header(0, 0, 1, 1); });
  ASSERT_GE(got.size(), 8u);
  EXPECT_EQ((Lines(got.begin() + 4, got.begin() + 12)),
            (Lines{"  9", "$ACADVER", "  1", "AC1009", "  9", "$DWGCODEPAGE", "  3", "ANSI_1252"}));
}

TEST_F(DxfWriterTest, ExtentsHoldEveryEntityAndTheSheet) {
  CadSettings.Decimals = 3;
  // Writes a whole drawing on a sheet of 100 x 50 and returns four strings of x and y from its
  // header. The header is written before fn draws anything, so its extents have to be filled in
  // from entities that come later.
  const auto extents = [&](const std::function<void()>& fn) {
    const Lines got = Written(w, [&] {
      w.Header(0, 0, 100, 50);
      w.Tables(0);
      fn();
      w.EndSection();
      w.End();
    });
    std::vector<std::string> v;
    for (const char* name : {"$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"}) {
      const auto at = std::find(got.begin(), got.end(), name);
      EXPECT_NE(at, got.end()) << name;
      // Fewer than four strings make the size check in the loop below fail for this case.
      if (at == got.end() || at + 4 >= got.end()) return v;
      v.push_back(*(at + 2) + " " + *(at + 4));
    }
    return v;
  };
  CadOutputState.TextHeight = 5;
  CadOutputState.TextWidthFactor = 0.8L;
  CadOutputState.TextAngle = 0;
  const struct {
    const char* what;
    std::function<void()> fn;
    const char* min;
    const char* max;
  } cases[] = {
      {"inside", [&] { w.BeginEntities(); w.Line(10, 10, 90, 40); },
       "0.000 0.000", "100.000 50.000"},
      {"a line beyond", [&] { w.BeginEntities(); w.Line(-5, 10, 90, 60); },
       "-5.000 0.000", "100.000 60.000"},
      // Five characters of 5 x 0.8 from x 90, descenders below the base line.
      {"a text", [&] { w.BeginEntities(); w.Text("Zahn\x8E", 90, 0); },
       "0.000 -2.000", "110.000 50.000"},
      {"a turned text", [&] {
         // Two characters of width 4 now run upward from y 45 to 53. The angle is global, so it
         // goes back to 0 for the cases that follow.
         CadOutputState.TextAngle = 90;
         w.BeginEntities();
         w.Text("ab", 50, 45);
         CadOutputState.TextAngle = 0;
       }, "0.000 0.000", "100.000 53.000"},
      // The quarter from 0 to 90 degrees reaches its top at 90 degrees.
      {"an arc", [&] { w.BeginEntities(); w.Arc(50, 40, 0, 90, 20); },
       "0.000 0.000", "100.000 60.000"},
      {"an arc across 180 degrees", [&] { w.BeginEntities(); w.Arc(10, 25, 90, 270, 20); },
       "-10.000 0.000", "100.000 50.000"},
      {"a circle", [&] { w.BeginEntities(); w.Circle(100, 0, 3); },
       "0.000 -3.000", "103.000 50.000"},
      {"a solid", [&] { w.BeginEntities(); w.Solid(0, 0, 1, 0, 0, -7, 1, 1); },
       "0.000 -7.000", "100.000 50.000"},
      // A half circle below the chord from (0, 0) to (10, 0), counter-clockwise.
      {"a bulge", [&] {
         w.BeginEntities();
         w.PolylineBegin(0);
         // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle: chord
         // 10, radius 5, lowest point at -5.
         w.WriteDxfVertex(0, 0, 1);
         w.WriteDxfVertex(10, 0, 0);
         w.PolylineEnd();
       }, "0.000 -5.000", "100.000 50.000"},
      {"a clockwise bulge", [&] {
         w.BeginEntities();
         w.PolylineBegin(0);
         w.WriteDxfVertex(0, 50, -1);
         w.WriteDxfVertex(10, 50, 0);
         w.PolylineEnd();
       }, "0.000 0.000", "100.000 55.000"},
      // A block's box placed by the insert: scaled by 2, turned by 90 degrees.
      {"an insert", [&] {
         w.BeginBlocks();
         w.BeginBlock("B");
         w.Line(0, 0, 10, 1);
         w.EndBlock();
         w.EndSection();
         w.BeginEntities();
         // The box of 10 x 1 grows to 20 x 2, and the turn takes (x, y) to (-y, x), so it covers x
         // 98 to 100 and y 40 to 60.
         w.Insert("B", 100, 40, 90, 2, 2);
       }, "0.000 0.000", "100.000 60.000"},
  };
  for (const auto& c : cases) {
    const auto got = extents(c.fn);
    ASSERT_EQ(got.size(), 4u) << c.what;
    EXPECT_EQ(got[0], c.min) << c.what;
    EXPECT_EQ(got[1], c.max) << c.what;
    // The limits stay the sheet.
    EXPECT_EQ(got[2], "0.000 0.000") << c.what;
    EXPECT_EQ(got[3], "100.000 50.000") << c.what;
  }
}

// The scale is 15 times the longer side over 297: a side of 420 gives 21.212, one of 5.94 gives
// 0.300. Turning the sheet changes nothing, and a sheet without size gets 15.
TEST_F(DxfWriterTest, LineTypesAreScaledToTheSheet) {
  CadSettings.Decimals = 3;
  const struct {
    long double w, h;
    const char* scale;
  } cases[] = {{297, 210, "15.000"}, {210, 297, "15.000"}, {420, 297, "21.212"},
               {5.94L, 4, "0.300"},   {0, 0, "15.000"}};
  for (const auto& c : cases) {
    const Lines got = Written(w, [&] { w.Header(-c.w / 2, 1, c.w / 2, 1 + c.h); });
    const auto at = std::find(got.begin(), got.end(), "$LTSCALE");
    ASSERT_NE(at, got.end());
    ASSERT_LT(at + 2, got.end());
    EXPECT_EQ(*(at + 1), " 40");
    EXPECT_EQ(*(at + 2), c.scale) << c.w << " x " << c.h;
  }
}

TEST_F(DxfWriterTest, TableKindsAndMonochrome) {
  const struct {
    std::uint16_t kind;
    std::uint8_t mono;
    const char* ltype_count;
    std::size_t layers;
  } cases[] = {{0, 0, "6", 22}, {2, 0, "23", 22}, {2, 1, "23", 22}};
  for (const auto& c : cases) {
    InitCadSettings();
    CadSettings.MonochromeLayers = c.mono;
    const Lines got = Written(w, [&] { w.Tables(c.kind); });
    std::vector<std::pair<std::string, std::string>> layers;  // name, colour
    // A layer record opens with code 0 and LAYER; its name is 3 lines and its colour 7 lines
    // further on. Testing the code too passes over the table's own name, which also reads LAYER.
    for (std::size_t i = 0; i + 7 < got.size(); ++i)
      if (got[i] == "  0" && got[i + 1] == "LAYER") layers.push_back({got[i + 3], got[i + 7]});
    ASSERT_EQ(layers.size(), c.layers) << c.kind;
    EXPECT_EQ(got[9], c.ltype_count);
    for (std::size_t i = 0; i < layers.size(); ++i) {
      // Layers 0 to 5 are followed by 16 to 31, which makes 22: index 6 is layer 16, index 21 is
      // layer 31.
      const int n = i < 6 ? static_cast<int>(i) : static_cast<int>(i) + 10;
      EXPECT_EQ(layers[i].first, std::to_string(n));
      // In monochrome each layer gets colour 1. Otherwise layer 0 has 1, layers 1 to 5 take the
      // configured colour, and 16 to 31 count from 1 to 16.
      const int colour = c.mono ? 1 : n == 0 ? 1 : n <= 5 ? CadSettings.LayerColour[n] : n - 15;
      EXPECT_EQ(layers[i].second, std::to_string(colour)) << "layer " << n;
    }
  }
}

// Coordinates, height and width factor have the 3 decimals of CadSettings, the angle has two and
// the oblique angle is a bare 0. The 5 decimals and the mark in NumberFormatSettings must not show
// in the output.
TEST_F(DxfWriterTest, TextStyleRealsFollowTheDecimalsSettingCoordinatesDoNot) {
  NumberFormatSettings.Decimals = 5;
  NumberFormatSettings.DecimalMark = 2;
  CadSettings.Decimals = 3;
  CadOutputState.TextHeight = 3.5L;
  CadOutputState.TextWidthFactor = 0.7L;
  CadOutputState.TextAngle = 90;
  CadOutputState.TextObliqueAngle = 0;
  SetDxfLayer(4);
  const Lines got = Written(w, [&] { w.Text("Rad", 12.3456L, -2); });
  EXPECT_EQ(got, (Lines{"  0", "TEXT", "  8", "4", " 10", "12.346", " 20", "-2.000", " 40", "3.500",
                        "  1", "Rad", "  7", "STANDARD", " 41", "0.700", " 50", "90.00", " 51",
                        "0"}));
  EXPECT_EQ(NumberFormatSettings.DecimalMark, 2);
}

// Halves round away from zero, so -12.5 gives -13. A value that rounds to zero loses its minus
// sign, as -0.0004 does. NaN and a number as large as 1e300 are written as zero, which keeps the
// value a plain decimal number.
TEST_F(DxfWriterTest, RealsHaveExactlyTheConfiguredDecimals) {
  const struct {
    std::int32_t d;
    long double x;
    const char* text;
  } cases[] = {{0, 12.6L, "13"},     {0, -12.5L, "-13"},      {2, 2.675L, "2.68"},
               {6, 0, "0.000000"},   {3, -0.0004L, "0.000"},  {1, 1e-30L, "0.0"},
               {4, 1e300L, "0.0000"}, {3, NAN, "0.000"}};
  for (const auto& c : cases) {
    CadSettings.Decimals = c.d;
    EXPECT_EQ(Written(w, [&] { w.WriteDxfReal(c.x); }), Lines{c.text}) << c.d << " " << c.x;
  }
}

// Equal angles count as a full turn, not as an empty arc. A gap of 0.000005 degrees still closes
// the circle, one of 0.01 keeps the arc.
TEST_F(DxfWriterTest, FullTurnsBecomeCircles) {
  CadSettings.Decimals = 1;
  const struct {
    long double start, end;
    bool circle;
  } cases[] = {{0, 360, true},      {360, 0, true},         {45, 45, true},
               {0, 359.999995L, true}, {0, 359.99L, false}, {30, 150, false}};
  for (const auto& c : cases) {
    const Lines got = Written(w, [&] { w.Arc(1, 2, c.start, c.end, 3); });
    if (c.circle)
      EXPECT_EQ(got, (Lines{"  0", "CIRCLE", "  8", "0", " 10", "1.0", " 20", "2.0", " 40", "3.0"}))
          << c.start << " " << c.end;
    else
      ASSERT_EQ(got.at(1), "ARC") << c.start << " " << c.end;
  }
}

// A straight vertex leaves out group 42 altogether. An angle of pi gives tan(pi / 4) = 1, the
// bulge of a half circle.
TEST_F(DxfWriterTest, VerticesCarryABulgeOnlyWhenCurved) {
  const Lines got = Written(w, [&] {
    w.PolylineBegin(0);
    w.WriteDxfVertex(0, 0, BulgeFromAngle(0));
    w.WriteDxfVertex(10, 0, BulgeFromAngle(std::numbers::pi_v<long double>));
    w.PolylineEnd();
  });
  EXPECT_EQ(got, (Lines{"  0", "POLYLINE", "  8", "0", " 66", "1", "  0", "VERTEX", "  8", "0",
                        " 10", "0.000000", " 20", "0.000000", "  0", "VERTEX", "  8", "0", " 10",
                        "10.000000", " 20", "0.000000", " 42", "1.000000", "  0", "SEQEND", "  8",
                        "0"}));
}

// A layer whose name is refused goes by its number, and so do 7, 30 and even -1, for which no name
// is set here.
TEST_F(DxfWriterTest, LayerNames) {
  CadSettings.LayerName[3] = "RAHMEN";
  CadSettings.LayerName[5] = "a:b";  // DXF refuses ':'
  CadSettings.LayerName[4] = "";
  const struct {
    std::int32_t layer;
    const char* name;
  } cases[] = {{0, "0"}, {3, "RAHMEN"}, {5, "5"}, {4, "4"}, {7, "7"}, {30, "30"}, {-1, "-1"}};
  for (const auto& c : cases) {
    SetDxfLayer(c.layer);
    EXPECT_EQ(CadOutputState.DxfLayerName.str(), c.name);
  }
  // Set up only now, so the single message counted below belongs to Tables and not to the
  // SetDxfLayer calls above.
  ScriptedPromptUi ui;
  const Lines got = Written(w, [&] { w.Tables(0); });
  EXPECT_NE(std::find(got.begin(), got.end(), "RAHMEN"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), "a:b"), got.end());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("a:b"), std::string::npos);
  EXPECT_EQ(CadSettings.LayerName[5].str(), "a:b");  // the configuration keeps it
}

// A line break left in a text would split its line and shift the code and value pairs after it.
// Each control character becomes one blank, so CR LF gives two. Mode 1 passes the byte 8E through,
// mode 2 turns it into C4.
TEST_F(DxfWriterTest, TextsAreConvertedAndLoseControlCharacters) {
  const struct {
    std::uint16_t mode;
    const char* in;
    const char* out;
  } cases[] = {{1, "Ma\x8E", "Ma\x8E"}, {2, "Ma\x8E", "Ma\xC4"}, {1, "a\tb\r\nc\x7F", "a b  c "}};
  for (const auto& c : cases) {
    NumberFormatSettings.CadTextMode = c.mode;
    // Index 11 is the text itself: five pairs for type, layer, x, y and height come first, then
    // its code.
    EXPECT_EQ(Written(w, [&] { w.Text(c.in, 0, 0); }).at(11), c.out);
  }
}

}  // namespace
