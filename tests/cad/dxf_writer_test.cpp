#include "cad/dxf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    w.WriteDxfHeader(-1.5L, 0, 297, 210.25L);
    w.WriteDxfTables(0);
  });
  EXPECT_EQ(got, Lines(SplitLines(
                     TempDir::Read(std::string(VYR1_TEST_DIR) + "/data/header_tables_kind0.dxf"))));
}

TEST_F(DxfWriterTest, HeaderNamesTheTextsCodePage) {
  const struct {
    std::uint16_t mode;
    const char* page;
  } cases[] = {{1, "DOS437"}, {2, "ANSI_1252"}, {3, "ANSI_1252"}, {0, "DOS437"}};
  for (const auto& c : cases) {
    NumberFormatSettings.CadTextMode = c.mode;
    const Lines got = Written(w, [&] { w.WriteDxfHeader(0, 0, 1, 1); });
    const auto at = std::find(got.begin(), got.end(), "$DWGCODEPAGE");
    ASSERT_NE(at, got.end()) << c.mode;
    ASSERT_LT(at + 2, got.end());
    EXPECT_EQ(*(at + 1), "  3");
    EXPECT_EQ(*(at + 2), c.page) << c.mode;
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
    const Lines got = Written(w, [&] { w.WriteDxfTables(c.kind); });
    std::vector<std::pair<std::string, std::string>> layers;  // name, colour
    for (std::size_t i = 0; i + 7 < got.size(); ++i)
      if (got[i] == "  0" && got[i + 1] == "LAYER") layers.push_back({got[i + 3], got[i + 7]});
    ASSERT_EQ(layers.size(), c.layers) << c.kind;
    EXPECT_EQ(got[9], c.ltype_count);
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const int n = i < 6 ? static_cast<int>(i) : static_cast<int>(i) + 10;
      EXPECT_EQ(layers[i].first, std::to_string(n));
      const int colour = c.mono ? 1 : n == 0 ? 1 : n <= 5 ? CadSettings.LayerColour[n] : n - 15;
      EXPECT_EQ(layers[i].second, std::to_string(colour)) << "layer " << n;
    }
  }
}

TEST_F(DxfWriterTest, TextStyleRealsFollowTheDecimalsSettingCoordinatesDoNot) {
  NumberFormatSettings.Decimals = 5;
  NumberFormatSettings.DecimalMark = 2;
  CadSettings.Decimals = 3;
  CadOutputState.TextHeight = 3.5L;
  CadOutputState.TextWidthFactor = 0.7L;
  CadOutputState.TextAngle = 90;
  CadOutputState.TextObliqueAngle = 0;
  SetDxfLayer(4);
  const Lines got = Written(w, [&] { w.WriteDxfText("Rad", 12.3456L, -2); });
  EXPECT_EQ(got, (Lines{"  0", "TEXT", "  8", "4", " 10", "12.346", " 20", "-2.000", " 40", "3.500",
                        "  1", "Rad", "  7", "STANDARD", " 41", "0.700", " 50", "90.00", " 51",
                        "0"}));
  EXPECT_EQ(NumberFormatSettings.DecimalMark, 2);
}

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

TEST_F(DxfWriterTest, FullTurnsBecomeCircles) {
  CadSettings.Decimals = 1;
  const struct {
    long double start, end;
    bool circle;
  } cases[] = {{0, 360, true},      {360, 0, true},         {45, 45, true},
               {0, 359.999995L, true}, {0, 359.99L, false}, {30, 150, false}};
  for (const auto& c : cases) {
    const Lines got = Written(w, [&] { w.WriteDxfArc(1, 2, c.start, c.end, 3); });
    if (c.circle)
      EXPECT_EQ(got, (Lines{"  0", "CIRCLE", "  8", "0", " 10", "1.0", " 20", "2.0", " 40", "3.0"}))
          << c.start << " " << c.end;
    else
      ASSERT_EQ(got.at(1), "ARC") << c.start << " " << c.end;
  }
}

TEST_F(DxfWriterTest, VerticesCarryABulgeOnlyWhenCurved) {
  const Lines got = Written(w, [&] {
    w.WriteDxfSeqStart(0);
    w.WriteDxfVertex(0, 0, BulgeFromAngle(0));
    w.WriteDxfVertex(10, 0, BulgeFromAngle(std::numbers::pi_v<long double>));
    w.WriteDxfSeqEnd();
  });
  EXPECT_EQ(got, (Lines{"  0", "POLYLINE", "  8", "0", " 66", "1", "  0", "VERTEX", "  8", "0",
                        " 10", "0.000000", " 20", "0.000000", "  0", "VERTEX", "  8", "0", " 10",
                        "10.000000", " 20", "0.000000", " 42", "1.000000", "  0", "SEQEND", "  8",
                        "0"}));
}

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
  ScriptedPromptUi ui;
  const Lines got = Written(w, [&] { w.WriteDxfTables(0); });
  EXPECT_NE(std::find(got.begin(), got.end(), "RAHMEN"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), "a:b"), got.end());
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_NE(ui.Messages()[0].find("a:b"), std::string::npos);
  EXPECT_EQ(CadSettings.LayerName[5].str(), "a:b");  // the configuration keeps it
}

TEST_F(DxfWriterTest, TextsAreConvertedAndLoseControlCharacters) {
  const struct {
    std::uint16_t mode;
    const char* in;
    const char* out;
  } cases[] = {{1, "Ma\x8E", "Ma\x8E"}, {2, "Ma\x8E", "Ma\xC4"}, {1, "a\tb\r\nc\x7F", "a b  c "}};
  for (const auto& c : cases) {
    NumberFormatSettings.CadTextMode = c.mode;
    EXPECT_EQ(Written(w, [&] { w.WriteDxfText(c.in, 0, 0); }).at(11), c.out);
  }
}

}  // namespace
