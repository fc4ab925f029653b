#include "base/help_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/shared_state.h"
#include "tests/base/recording_help_device.h"
#include "tests/base/temp_dir.h"
#include "tests/support/scripted_prompt.h"

namespace {

using Calls = std::vector<std::string>;

class HelpPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitHelpPictures();
  }
  // Draws the bytes as a picture file; returns what was drawn.
  Calls Plot(const std::string& bytes, const std::string& name = "p.plt") {
    TempDir::Write(dir / name, bytes);
    dev.calls.clear();
    PlotHpglFile(dir / name);
    return dev.Drawn();
  }

  TempDir dir;
  RecordingHelpDevice dev;
};

TEST_F(HelpPictureTest, DrawsTheSubset) {
  const struct {
    const char* picture;
    Calls drawn;
  } cases[] = {
      {"PU0,0;PD4000,0,4000,4000;", {"line 0 0 100 0", "line 100 0 100 100"}},
      // Lower case, blanks, line ends and stray ';' between the characters.
      {"pu 0,0;;\r\npd 4 0 , 0;", {"line 0 0 1 0"}},
      // 'P' and 'A' inside coordinates are ignored.
      {"PU0,0;PDP40,A40;", {"line 0 0 1 1"}},
      // An odd count stops after the x: the pen stays where the last pair left it.
      {"PU0,0;PD40,0,80;PD120,0;", {"line 0 0 1 0", "line 1 0 3 0"}},
      // "PA" keeps the pen state; "PU" moves without drawing.
      {"PU40,0;PA80,0;PD;PA120,0;", {"line 2 0 3 0"}},
      // "CI" draws about the pen (up or down) and does not move it.
      {"PU40,0;CI40;PD80,0;", {"circle 1 0 1", "line 1 0 2 0"}},
      // A second "CI" parameter is read as the next command's letters ("5;"), which is
      // skipped up to its ';' together with the "PD40,0" behind it.
      {"PU0,0;CI40,5;PD40,0;PD80,0;", {"circle 0 0 1", "line 0 0 2 0"}},
      // "LB" draws at the pen and does not move it; commands outside the subset, escape
      // sequences and stray numbers are skipped.
      {"PU40,0;IN;SC0,1,0,1;\x1B.N;19:;12,3;LBab\x03;PD80,0;", {"text 1 0 ab", "line 1 0 2 0"}},
      // A full turn (and whole turns) about the centre is a circle; the pen ends there.
      {"PU40,0;PD;AA0,0,360;PD40,0;", {"circle 0 0 1", "line 0 0 1 0"}},
      {"PU40,0;PD;AA0,0,-720;", {"circle 0 0 1"}},
      {"PU40,0;PD;AA0,0,90;", {"arc 0 0 0 90 1"}},
      // A negative sweep passes the pen's angle as start and the turned point's as end
      // (directions lie in (-90, 270]); the device draws counter-clockwise from one to the
      // other, so a quarter turn back draws the other three quarters.
      {"PU40,0;PD;AA0,0,-90;", {"arc 0 0 0 270 1"}},
      {"PU0,40;PD;AA0,0,-90;", {"arc 0 0 90 0 1"}},
      // With the pen up the arc only moves the pen to its centre.
      {"PU40,0;AA80,0,90;PD80,40;", {"line 2 0 2 1"}},
      // The end of the file inside a command keeps what the command had.
      {"PU0,0;PD40,0,80", {"line 0 0 1 0"}},
      {"PU0,0;PD40,0,80,", {"line 0 0 1 0", "line 1 0 2 0"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    InitHelpPictures();
    RunFlags.AbortFlag = 1;
    EXPECT_EQ(Plot(c.picture), c.drawn) << c.picture;
    EXPECT_EQ(RunFlags.AbortFlag, 0) << c.picture;
  }
}

TEST_F(HelpPictureTest, PensSelectTheirColours) {
  const struct {
    const char* select;
    int colour;
  } cases[] = {{"SP;", 12},  {"SP1;", 12}, {"SP2;", 14}, {"SP3;", 10},
               {"SP4;", 11}, {"SP5;", 9},  {"SP6;", 13}, {"SP7;", 15},
               {"SP0;", 0},  {"SP9;", 9},  {"SP x;", 0}, {"SP258;", 14}};
  for (const auto& c : cases) {
    Plot(std::string(c.select) + "PD40,0;");
    ASSERT_GE(dev.calls.size(), 2u) << c.select;
    EXPECT_EQ(dev.calls[dev.calls.size() - 2], "colour " + std::to_string(c.colour)) << c.select;
    EXPECT_EQ(PenColour(HelpPictureState.Pen), c.colour) << c.select;
  }
}

TEST_F(HelpPictureTest, LabelsTakeSizeDirectionAndUmlauts) {
  Plot("SP3;SI0.2,0.3;DI0,1;PU40,80;LBab\r\nc d\x03;");
  const Calls expected = {"colour 10", "style 2 90 3 2", "justify 0 0", "text 1 2 abc d"};
  ASSERT_GE(dev.calls.size(), 4u);
  EXPECT_EQ(Calls(dev.calls.end() - 4, dev.calls.end()), expected);

  const struct {
    const char* charset;
    const char* label;
    std::string text;
  } cases[] = {
      {"CS3;", "Zahnbru}cke",
       "Zahnbr\x81"
       "cke"},
      {"CS3;", "A}O}U}a}o}u}x}", "\x8E\x99\x9A\x84\x94\x81x"},
      {"CS3;", "}Anfang", "Anfang"},  // nothing before it to turn
      {"CS1;", "Zahnbru}cke", "Zahnbru}cke"},
  };
  for (const auto& c : cases) {
    const Calls drawn = Plot(std::string(c.charset) + "PU0,0;LB" + c.label + "\x03;");
    ASSERT_EQ(drawn.size(), 1u) << c.label;
    EXPECT_EQ(drawn[0], "text 0 0 " + c.text) << c.label;
  }
}

TEST_F(HelpPictureTest, OverlongLabelIsCutAndReadToItsEnd) {
  const Calls drawn = Plot("PU0,0;LB" + std::string(300, 'x') + "\x03;PD40,0;");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0], "text 0 0 " + std::string(255, 'x'));
  EXPECT_EQ(drawn[1], "line 0 0 1 0");
}

TEST_F(HelpPictureTest, EncodedPolyline) {
  // Plotter unit 40 is n = 80 (the lowest bit is the sign): base 64 "O" + 191 + 1,
  // base 32 "O" + "a"; -40 is n = 81; 0 is the end digit alone.
  const struct {
    std::string picture;
    Calls drawn;
  } cases[] = {
      {"PU40,40;PEO\xC0\xBF;", {"line 1 1 2 1"}},   // relative
      {"PU40,40;PE=O\xC0\xBF;", {"line 1 1 1 0"}},  // absolute for one pair
      {"PU40,40;PE=O\xC0\xBFO\xC0\xBF;", {"line 1 1 1 0", "line 1 0 2 0"}},
      {"PU0,0;PEP\xC0\xBF\xBFP\xC0;", {"line 0 0 -1 0", "line -1 0 -1 -1"}},  // negative
      {"PU0,0;PE7Oa_;", {"line 0 0 1 0"}},                                    // 7-bit
      {"PU0,0;PE7 O\r\na _ ;", {"line 0 0 1 0"}},          // blanks between digits
      {"PU0,0;PE<O\xC0\xBFO\xC0\xBF;", {"line 1 0 2 0"}},  // '<' lifts for one pair
      {"PU0,0;PE>AO\xC0\xBF;", {"line 0 0 1 0"}},          // fractional digit ignored
      // A ';' inside a number ends the command; what follows is read as commands.
      {"PU0,0;PEO;PD40,40;", {"line 0 0 1 1"}},
      // The shift is bounded: a run of continuation digits adds nothing beyond it.
      {"PU0,0;PE" + std::string(200, '~') + "\xBF\xBF;PD40,0;", {"line 0 0 1 0"}},
      {"PU0,0;PEO\xC0", {}},  // the file ends inside the pair
  };
  for (const auto& c : cases) {
    InitHelpPictures();
    const Calls drawn = Plot(c.picture);
    if (c.picture.find(std::string(200, '~')) != std::string::npos) {
      // The long number lands somewhere far away but finite; the next command still draws.
      ASSERT_EQ(drawn.size(), 2u);
      EXPECT_EQ(drawn[1].substr(0, 5), "line ");
      EXPECT_TRUE(drawn[1].ends_with(" 1 0")) << drawn[1];
      continue;
    }
    EXPECT_EQ(drawn, c.drawn) << c.picture;
    EXPECT_EQ(RunFlags.AbortFlag, 0);
  }
  // ':' selects the pen by the next character's code, limited to 1..15.
  Plot("PE:\x02O\xC0\xBF;");
  EXPECT_EQ(HelpPictureState.Pen, 2);
  EXPECT_EQ(dev.calls[dev.calls.size() - 2], "colour 14");
  Plot("PE:AO\xC0\xBF;");
  EXPECT_EQ(HelpPictureState.Pen, 15);
}

TEST_F(HelpPictureTest, StatePersistsFromPictureToPicture) {
  Plot("SP3;CS3;SI0.1,0.2;DI0,1;PU40,0;PD;", "a.plt");
  const Calls drawn = Plot("PD80,0;LBu}\x03;", "b.plt");
  EXPECT_EQ(drawn, (Calls{"line 1 0 2 0", "text 2 0 \x81"}));
  EXPECT_EQ(dev.calls[0], "wait");
  EXPECT_NE(std::find(dev.calls.begin(), dev.calls.end(), "colour 10"), dev.calls.end());
  EXPECT_NE(std::find(dev.calls.begin(), dev.calls.end(), "style 2 90 2 1"), dev.calls.end());
  EXPECT_EQ(HelpPictureState.CharsRead, 13);
}

TEST_F(HelpPictureTest, MissingFileIsReportedAndDrawsNothing) {
  ScriptedPromptUi ui;
  ProgramIdentity.ProgramTitle = "VYR1";
  RunFlags.AbortFlag = 0;
  dev.calls.clear();
  PlotHpglFile(dir / "kein bild.plt");
  EXPECT_EQ(dev.Drawn(), Calls{});
  EXPECT_EQ(RunFlags.AbortFlag, 1);
  ASSERT_EQ(ui.Messages().size(), 1u);
  std::string shown = dir / "kein bild.plt";
  shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
  EXPECT_EQ(ui.Messages()[0], shown + " nicht gefunden !");
}

}  // namespace
