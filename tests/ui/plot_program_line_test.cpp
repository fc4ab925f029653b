/*
 * Checks the command line built for the plot program as one exact string per case. Each case
 * starts from the default controls for "vyr1", changes a few of them and compares the whole
 * result, so a changed switch order or a stray blank fails as well. A separate test pins the order
 * and the name lengths of the PostScript font list.
 */
#include "ui/plot_program_line.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct LineCase {
  // Becomes the end of the test's name, so it must be unique here and hold no blanks or
  // punctuation, which GoogleTest rejects.
  const char* name;
  std::function<void(TPlotProgramControls&)> change;
  std::string expected;
};

class PlotProgramLine : public testing::TestWithParam<LineCase> {};

TEST_P(PlotProgramLine, BuildsTheLineFromTheTypedValues) {
  TPlotProgramControls c = DefaultPlotProgramControls("vyr1");
  GetParam().change(c);
  EXPECT_EQ(BuildPlotCommandLine(c), GetParam().expected);
}

// The line of unchanged controls. Cases that alter the format or the output directory change its
// inside and spell out the full line instead.
const std::string kStart = "c:\\karveno\\wkarveno c:\\vyr1/karveno /CHPL";

// Scale text is parsed to choose the switch but written as typed: "1.0" adds nothing, "2,5" keeps
// its comma, and both "0" and "abc" give /M*.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotProgramLine,
    testing::Values(
        LineCase{"Defaults", [](TPlotProgramControls&) {}, kStart},
        LineCase{"FileInterface",
                 [](TPlotProgramControls& c) {
                   // Interface 2 gives /D3, and the directory then appears twice: before the plot
                   // name and again in /F.
                   c.Interface = 2;
                   c.OutDir = "c:\\temp\\";
                 },
                 "c:\\karveno\\wkarveno c:\\temp\\karveno /CHPL /D3 /Fc:\\temp\\karveno"},
        LineCase{"FileInterfaceBlankDirectory",
                 [](TPlotProgramControls& c) {
                   c.Interface = 2;
                   // A directory of blanks counts as none: the plot name stands alone and /F is
                   // dropped, while /D3 stays.
                   c.OutDir = "  ";
                 },
                 "c:\\karveno\\wkarveno karveno /CHPL /D3"},
        LineCase{"FitScale", [](TPlotProgramControls& c) { c.Scale = "0"; }, kStart + " /M*"},
        LineCase{"ScaleAsTyped", [](TPlotProgramControls& c) { c.Scale = "2,5"; },
                 kStart + " /M2,5"},
        LineCase{"ScaleOneWithPoint", [](TPlotProgramControls& c) { c.Scale = "1.0"; }, kStart},
        LineCase{"UnparsableScaleFits", [](TPlotProgramControls& c) { c.Scale = "abc"; },
                 kStart + " /M*"},
        LineCase{"PostScriptFont",
                 [](TPlotProgramControls& c) {
                   c.Format = 1;
                   c.PsFont = "Helvetica";
                 },
                 "c:\\karveno\\wkarveno c:\\vyr1/karveno /CPS /THelvetica"},
        LineCase{"FontOnlyForPostScript",
                 [](TPlotProgramControls& c) {
                   // The font is still set, but /T is written for format 1 and not for this one.
                   c.Format = 3;
                   c.PsFont = "Helvetica";
                 },
                 "c:\\karveno\\wkarveno c:\\vyr1/karveno /CPL2"},
        LineCase{"SerialPort",
                 [](TPlotProgramControls& c) {
                   // With interface 0 the port comes from ComPort; otherwise LptPort supplies /P.
                   c.Interface = 0;
                   c.ComPort = "3";
                 },
                 kStart + " /D1 /P3"},
        LineCase{"SerialPortOne", [](TPlotProgramControls& c) { c.Interface = 0; },
                 kStart + " /D1"},
        LineCase{"ParallelPort", [](TPlotProgramControls& c) { c.LptPort = "2"; },
                 kStart + " /P2"},
        LineCase{"ComPortIgnoredWhenParallel", [](TPlotProgramControls& c) { c.ComPort = "4"; },
                 kStart},
        LineCase{"UnparsablePortIsNotOne", [](TPlotProgramControls& c) { c.LptPort = "x"; },
                 kStart + " /P0"},
        LineCase{"OffsetsAsTyped",
                 [](TPlotProgramControls& c) {
                   c.OffsetX = "10,5";
                   c.OffsetY = "-3";
                 },
                 kStart + " /X10,5 /Y-3"},
        LineCase{"UnparsableOffsetsAddNothing",
                 [](TPlotProgramControls& c) {
                   // Offsets that don't parse are left out, unlike the text width, where "breit"
                   // is passed on.
                   c.OffsetX = "a";
                   c.OffsetY = "";
                 },
                 kStart},
        LineCase{"TextWidthThenRotation",
                 [](TPlotProgramControls& c) {
                   c.TextWidth = "0.8";
                   c.Rotate = true;
                 },
                 kStart + " /B0.8 /R"},
        LineCase{"UnparsableTextWidthAsTyped",
                 [](TPlotProgramControls& c) { c.TextWidth = "breit"; }, kStart + " /Bbreit"},
        LineCase{"TextWidthZero", [](TPlotProgramControls& c) { c.TextWidth = "0"; },
                 kStart + " /B0"}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(PlotProgramFonts, ListIsOrderedAndEndsWithOtherFonts) {
  // Positions matter: a font inserted before Helvetica fails the check of index 4.
  EXPECT_EQ(PostScriptFontNames.front(), "Times-Roman");
  EXPECT_EQ(PostScriptFontNames[4], "Helvetica");
  EXPECT_EQ(PostScriptFontNames.back(), "andere Schriften");
  for (auto name : PostScriptFontNames) EXPECT_LE(name.size(), 28u) << name;
}

}  // namespace
