#include "cad/cad_blocks.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator, which then stands in for the C library's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "cad/cad_format.h"
#include "tests/cad/cad_file_fixture.h"
#include "tests/cad/recording_cad_target.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Calls = std::vector<std::string>;
using Nums = std::vector<std::vector<double>>;

// The numbers of recorded calls (after the first word, or after "@" for texts).
Nums Numbers(const Calls& calls) {
  Nums all;
  for (std::string c : calls) {
    if (auto at = c.find(" @ "); at != std::string::npos) c = "text" + c.substr(at + 2);
    all.push_back(RecordingCadTarget::Numbers(c));
  }
  return all;
}

void ExpectNear(const Calls& calls, const Nums& want) {
  const Nums got = Numbers(calls);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << calls[i];
    for (std::size_t k = 0; k < got[i].size(); ++k)
      EXPECT_NEAR(got[i][k], want[i][k], 1e-9) << calls[i];
  }
}

// Blocks defined and inserted on the screen; the drawing calls of the expansion recorded.
class ScreenBlocksTest : public CadFileTest {
 protected:
  void SetUp() override {
    CadFileTest::SetUp();
    Directories.TempDir = tmp_.path();
    SetCadTargetOverride(&rec);
    ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
    BeginCadDrawing(0, 0, 480, 360);
    BeginCadBlocks();
  }
  void Define(const char* name, const std::function<void()>& entities) {
    BeginCadBlock(name);
    entities();
    EndCadBlock();
  }
  // Ends the definitions and starts recording the drawing's calls.
  void Draw() {
    EndCadBlocks();
    BeginCadEntities();
    rec.calls.clear();
  }
  ScriptedPromptUi ui;
  RecordingCadTarget rec;
  TempDir tmp_;
};

// The expansion is a step of the output library: it draws through the calls it is
// handed, here without any output open, and leaves the level and transform as it found
// them.
TEST(ScreenBlockStepTest, AnInsertDrawsThroughTheCallsItIsHanded) {
  InitSharedState();
  InitCadSettings();
  ClearScreenBlocks();
  DefineScreenBlock("B", ParseBlockGroups("0\nLINE\n8\n5\n10\n0\n20\n0\n11\n1\n21\n0\n"
                                          "0\nCIRCLE\n8\n3\n10\n1\n20\n0\n40\n2\n0\nEOF\n"));
  RecordingCadTarget draw;
  InsertScreenBlock("B", 10, 0, 90, 2, 2, draw);
  EXPECT_EQ(draw.Of("layer"), (Calls{"layer 5", "layer 3"}));
  ExpectNear(draw.Of("line"), {{10, 0, 10, 2}});
  ExpectNear(draw.Of("circle"), {{10, 2, 4}});
  EXPECT_EQ(draw.calls.size(), 4u);
  EXPECT_EQ(CadOutputState.BlockLevel, 0);
  EXPECT_EQ(CadOutputState.InsertTransform.ScaleX, 1);
  ClearScreenBlocks();
}

TEST_F(ScreenBlocksTest, InsertTurnsScalesAndMovesThenAddsTheOrigin) {
  Define("B", [] { DrawCadLine(0, 0, 1, 0); });
  Draw();
  InsertCadBlock("B", 10, 0, 90, 2, 2);
  ExpectNear(rec.Of("line"), {{10, 0, 10, 2}});
  SetCadOrigin(100, 50);
  rec.calls.clear();
  InsertCadBlock("B", 10, 0, 90, 2, 2);
  ExpectNear(rec.Of("line"), {{110, 50, 110, 52}});
}

TEST_F(ScreenBlocksTest, NestedInsertsMultiplyScalesAndKeepTheirOwnTransform) {
  Define("INNER", [] { DrawCadLine(0, 0, 1, 0); });
  Define("OUTER", [] {
    SetCadLayer(2);
    InsertCadBlock("INNER", 5, 0, 0, 3, 3);
    DrawCadLine(0, 0, 0, 1);  // after the nested insert: the outer transform again
  });
  Draw();
  InsertCadBlock("OUTER", 100, 0, 90, 2, 2);
  // inner start (5, 0) under the outer transform: (100, 10); length 1 x 3 x 2 along +y
  ExpectNear(rec.Of("line"), {{100, 10, 100, 16}, {100, 0, 98, 0}});
  EXPECT_EQ(CadOutputState.BlockLevel, 0);
  EXPECT_EQ(CadOutputState.InsertTransform.ScaleX, 1);
}

TEST_F(ScreenBlocksTest, EntitiesOfEveryKindComeBackTransformed) {
  CadSettings.TextWidthFactor = 1;
  Define("ALL", [] {
    DrawCadCircle(1, 0, 2);
    DrawCadArc(0, 0, 0, 90, 1);
    DrawCadArc(0, 0, 0, 90, 0);  // radius 0: nothing
    SetCadTextStyle(2, 10, 5, 5);
    DrawCadText("Zahn", 1, 1);
    DrawCadSolid(0, 0, 1, 0, 0, 1, 1, 1);
  });
  Draw();
  InsertCadBlock("ALL", 0, 0, 90, 2, 2);
  ExpectNear(rec.Of("circle"), {{0, 2, 4}});
  ExpectNear(rec.Of("arc"), {{0, 0, 90, 180, 2}});
  ExpectNear(rec.Of("textstyle"), {{2, 100, 10, 10}});
  ExpectNear(rec.Of("text"), {{-2, 2}});
  EXPECT_TRUE(rec.Of("text")[0].starts_with("text Zahn @"));
  ExpectNear(rec.Of("solid"), {{0, 0, 0, 2, -2, 0, -2, 2}});
}

TEST_F(ScreenBlocksTest, LayersByConfiguredNameOrNumberAndBackAfterANestedInsert) {
  CadSettings.LayerName[5] = "MITTE";
  Draw();
  const struct {
    const char* layer;
    int drawn;
  } cases[] = {{"MITTE", 5}, {"17", 17}, {"0", 0}};
  for (const auto& c : cases) {
    DefineScreenBlock("L", ParseBlockGroups(std::string("0\nLINE\n8\n") + c.layer +
                                            "\n10\n0\n20\n0\n11\n1\n21\n0\n0\nEOF\n"));
    rec.calls.clear();
    InsertCadBlock("L", 0, 0, 0, 1, 1);
    EXPECT_EQ(rec.Of("layer"), Calls{"layer " + std::to_string(c.drawn)}) << c.layer;
  }
  DefineScreenBlock("N", ParseBlockGroups("0\nINSERT\n8\n3\n2\nL\n10\n0\n20\n0\n0\nEOF\n"));
  SetCadLayer(4);
  rec.calls.clear();
  InsertCadBlock("N", 0, 0, 0, 1, 1);
  EXPECT_EQ(rec.Of("layer"), (Calls{"layer 3", "layer 0", "layer 4"}));
}

TEST_F(ScreenBlocksTest, UnknownEntitiesAndStrayGroupsAreSkipped) {
  DefineScreenBlock("P", ParseBlockGroups("999\nremark\n0\nPOINT\n8\n0\n10\n5\n20\n5\n"
                                          "0\nLINE\n10\n0\n20\n0\n11\n2\n21\n0\n0\nEOF\n"
                                          "0\nLINE\n10\n9\n20\n9\n11\n9\n21\n9\n"));
  Draw();
  InsertCadBlock("P", 0, 0, 0, 1, 1);
  EXPECT_EQ(rec.Of("line"), Calls{"line 0 0 2 0"});
}

TEST_F(ScreenBlocksTest, PolylineSegmentsAndAPolylineWithoutVertex) {
  // A bulge of 1 is a half circle from (0, 0) to (2, 0).
  DefineScreenBlock("PL", ParseBlockGroups("0\nPOLYLINE\n66\n1\n"
                                           "0\nVERTEX\n8\n1\n10\n0\n20\n0\n42\n1\n"
                                           "0\nVERTEX\n8\n2\n10\n2\n20\n0\n"
                                           "0\nVERTEX\n10\n2\n20\n3\n0\nSEQEND\n0\nEOF\n"));
  DefineScreenBlock("BAD", ParseBlockGroups("0\nPOLYLINE\n66\n1\n0\nLINE\n0\nEOF\n"));
  Draw();
  InsertCadBlock("PL", 0, 0, 0, 1, 1);
  // centre (1, 0), radius 1, from 180 to 360 (clockwise through the bottom) or 0 to 180
  ASSERT_EQ(rec.Of("arc").size(), 1u);
  const auto arc = Numbers(rec.Of("arc"))[0];
  EXPECT_NEAR(arc[0], 1, 1e-9);
  EXPECT_NEAR(arc[1], 0, 1e-9);
  EXPECT_NEAR(arc[4], 1, 1e-9);
  EXPECT_EQ(rec.Of("line"), Calls{"line 2 0 2 3"});
  InsertCadBlock("BAD", 0, 0, 0, 1, 1);
  EXPECT_EQ(ui.Messages().back(), "Error in DXF File");
}

TEST_F(ScreenBlocksTest, TooDeepNestingEndsTheDrawingNotTheProgram) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> blocks;
  } cases[] = {
      {"self", {{"SELF", "SELF"}}},
      {"five", {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "E"}, {"E", "-"}}},
  };
  Draw();
  for (const auto& c : cases) {
    for (const auto& [name, inner] : c.blocks)
      DefineScreenBlock(name, ParseBlockGroups(std::string("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n") +
                                               "0\nINSERT\n2\n" + inner + "\n0\nEOF\n"));
    RunFlags.AbortFlag = 0;
    InsertCadBlock(c.blocks[0].first, 0, 0, 0, 1, 1);
    EXPECT_EQ(ui.Messages().back(), "error blockno.5") << c.what;
    EXPECT_EQ(RunFlags.AbortFlag, 1) << c.what;
  }
  // The next insert starts at level 0 with the identity transform.
  RunFlags.AbortFlag = 0;
  DefineScreenBlock("OK", ParseBlockGroups("0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nEOF\n"));
  rec.calls.clear();
  InsertCadBlock("OK", 3, 0, 0, 1, 1);
  EXPECT_EQ(rec.Of("line"), Calls{"line 3 0 4 0"});
}

TEST_F(ScreenBlocksTest, BlockTextsStayAsPassedAndNothingLandsInTheTempDirectory) {
  const std::string text = "Gr\x94\xe1""e";  // code page 437
  Define("T", [&] { DrawCadText(text, 0, 0); });
  Draw();
  InsertCadBlock("T", 0, 0, 0, 1, 1);
  EXPECT_EQ(rec.Of("text"), Calls{"text " + text + " @ 0 0"});
  EndCadBlocks();
  CloseCadOutput();
  EXPECT_TRUE(std::filesystem::is_empty(tmp_.path()));
  EXPECT_FALSE(HasScreenBlock("T"));
}

TEST_F(ScreenBlocksTest, AbortedDefinitionEndsCleared) {
  RunFlags.AbortFlag = 1;
  BeginCadBlock("X");
  EndCadBlock();
  EXPECT_EQ(RunFlags.AbortFlag, 0);
  EXPECT_FALSE(HasScreenBlock("X"));
}

TEST_F(ScreenBlocksTest, LogoFilesAreInsertedAndKept) {
  const std::string logo = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n480\n21\n0\n0\nEOF\n";
  TempDir::Write(tmp_ / "$LOGO_2.dx$", logo);
  EndCadBlocks();
  rec.calls.clear();
  BeginCadEntities();
  // Inserted at the end of the entities, where the drawing left room; a logo wider than
  // the sheet is made smaller to fit its corner, 3.6 from the edges, less a hundredth:
  // 480 x 0.99 x 472.8 / 480.
  EXPECT_TRUE(rec.Of("line").empty());
  EndCadBlocks();
  ExpectNear(rec.Of("line"), {{476.4 - 0.99 * 472.8, 3.6, 476.4, 3.6}});
  EXPECT_TRUE(std::filesystem::exists(tmp_ / "$LOGO_2.dx$"));
  CloseCadOutput();
  EXPECT_TRUE(std::filesystem::exists(tmp_ / "$LOGO_2.dx$"));
}

// The bytes the program holds on the heap, as its allocator counts them.
long long HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long long>(m.uordblks + m.hblkhd);
#endif
}

TEST_F(ScreenBlocksTest, AWaitingLogoKeepsNothingOfWhatIsDrawn) {
  // A logo 40 x 12; a drawing of 200,000 short lines over the lower half of the sheet, as
  // many as the largest tooth form has.
  TempDir::Write(tmp_ / "$LOGO_2.dx$", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n40\n21\n12\n0\nEOF\n");
  EndCadBlocks();
  CadTarget quiet;
  SetCadTargetOverride(&quiet);
  BeginCadEntities();
  const long long before = HeapInUse();
  for (int i = 0; i < 200000; ++i) {
    const long double x = i % 4800 / 10.0L, y = i / 4800 * 4;
    DrawCadLine(x, y, x + 0.1L, y + 0.1L);
  }
  EXPECT_LT(HeapInUse() - before, 1 << 20);
  // Its usual place and the lower corners are taken: the upper right corner, 3.6 from the
  // edges.
  SetCadTargetOverride(&rec);
  rec.calls.clear();
  EndCadBlocks();
  ExpectNear(rec.Of("line"), {{436.4, 344.4, 476.4, 356.4}});
}

TEST_F(ScreenBlocksTest, EveryInsertReadsTheBlocksNumbersAlike) {
  // A tooth is inserted many times: each insert draws the same, a number that is none
  // complains at each insert, and a block defined again draws its new numbers.
  DefineScreenBlock("T", ParseBlockGroups("0\nLINE\n10\n1.5\n20\n-2e1\n11\n 3 \n21\nx4\n0\nEOF\n"));
  Draw();
  InsertCadBlock("T", 0, 0, 0, 1, 1);
  const std::size_t complaints = ui.Messages().size();
  EXPECT_GT(complaints, 0u);
  InsertCadBlock("T", 10, 0, 0, 1, 1);
  EXPECT_EQ(ui.Messages().size(), 2 * complaints);
  ExpectNear(rec.Of("line"), {{1.5, -20, 3, 0}, {11.5, -20, 13, 0}});
  DefineScreenBlock("T", ParseBlockGroups("0\nLINE\n10\n7\n20\n8\n11\n9\n21\n10\n0\nEOF\n"));
  rec.calls.clear();
  InsertCadBlock("T", 0, 0, 0, 1, 1);
  ExpectNear(rec.Of("line"), {{7, 8, 9, 10}});
}

}  // namespace

namespace {

// A logo keeps clear of what the drawing draws, judged by the drawn lines and arcs: at its
// full size where a place has room, else made smaller into the corner that holds it
// largest; where no corner holds a quarter of it, it is left out. The list says which.
TEST_F(ScreenBlocksTest, LogosGoWhereTheDrawingLeavesRoomOrAreLeftOut) {
  // A logo 40 x 12 (its diagonal); the sheet is 480 x 360, 3.6 the distance to its edges.
  TempDir::Write(tmp_ / "$LOGO_2.dx$", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n40\n21\n12\n0\nEOF\n");
  const struct {
    const char* what;
    std::function<void()> drawing;
    Nums logo;            // its line as drawn, none when left out
    std::string message;  // what the list says, if anything
  } cases[] = {
      {"a circle whose square covers every corner, a line over the usual place",
       [] {
         DrawCadCircle(240, 180, 235);
         DrawCadLine(400, 10, 478, 10);
       },
       {{3.6, 3.6, 43.6, 15.6}},
       ""},
      {"lines 10 apart from 10 to 350: 6.4 free at the corners, less further in",
       [] {
         for (int y = 10; y <= 350; y += 10) DrawCadLine(0, y, 480, y);
       },
       // 6.4 / 12 of it, less a hundredth, into the lower right corner.
       {{476.4 - 40 * 0.528, 3.6, 476.4, 3.6 + 12 * 0.528}},
       "Logo verkleinert: $LOGO_2.dx$ (52%)"},
      {"lines 2 apart over the whole sheet",
       [] {
         for (int y = 0; y <= 360; y += 2) DrawCadLine(0, y, 480, y);
       },
       {},
       "Logo $LOGO_2.dx$: kein Platz frei"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CalcMessageList = TCalcMessageList{};
    ASSERT_EQ(OpenCadOutput(kCadScreen, "t"), CadOutcome::Done);
    BeginCadDrawing(0, 0, 480, 360);
    BeginCadBlocks();
    Draw();
    c.drawing();
    rec.calls.clear();
    EndCadBlocks();
    ExpectNear(rec.Of("line"), c.logo);
    EXPECT_EQ(CalcMessageList.Count, c.message.empty() ? 0 : 1);
    EXPECT_EQ(CalcMessageList.Entries[1], c.message);
    CloseCadOutput();
  }
}

}  // namespace

namespace {

// An arc through every corner place (at each distance from the edges): the logo is made
// smaller up to the arc itself, not up to the circle's square (which covers the whole
// sheet).
TEST_F(ScreenBlocksTest, ALogoBesideAnArcIsMadeSmallerUpToTheArc) {
  TempDir::Write(tmp_ / "$LOGO_2.dx$", "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n40\n21\n12\n0\nEOF\n");
  CalcMessageList = TCalcMessageList{};
  Draw();
  DrawCadCircle(240, 180, 258);
  rec.calls.clear();
  EndCadBlocks();
  // A lower corner, 3.6 from the edges (the four are alike; the lower ones come first):
  // the logo's far corner (3.6 + 40 k, 3.6 + 12 k) from the left one reaches the circle at
  // (236.4 - 40 k)^2 + (176.4 - 12 k)^2 = 258^2, the right one's alike; it is made a
  // hundredth smaller still.
  const double b = 2 * (236.4 * 40 + 176.4 * 12), c = 236.4 * 236.4 + 176.4 * 176.4 - 258 * 258;
  const double k = (b - std::sqrt(b * b - 4 * 1744 * c)) / (2 * 1744) * 0.99;
  const Nums got = Numbers(rec.Of("line"));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 4u);
  const bool left = got[0][0] < 240;
  const std::vector<double> want = left ? std::vector{3.6, 3.6, 3.6 + 40 * k, 3.6 + 12 * k}
                                        : std::vector{476.4 - 40 * k, 3.6, 476.4, 3.6 + 12 * k};
  // The arc is followed by chords a thousandth of the logo's height off it.
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[0][i], want[i], 40 * 0.002);
  EXPECT_GT(k, 0.25);
  EXPECT_LT(k, 0.99);
  // Made smaller, it is said with the share of its size it keeps.
  ASSERT_EQ(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1],
            "Logo verkleinert: $LOGO_2.dx$ (" + std::to_string(static_cast<int>(k * 100)) + "%)");
}

}  // namespace
