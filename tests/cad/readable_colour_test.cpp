// Colours as they read on a ground, and the pairs of colour and ground kept once worked out.
#include "cad/readable_colour.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string Text(GraphRgb c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// Hue in degrees, as the colour wheel counts it.
double Hue(GraphRgb c) {
  return std::atan2(std::sqrt(3.0) * (c.g - c.b), 2.0 * c.r - c.g - c.b) * 180 / M_PI;
}

constexpr GraphRgb kNightBlue{0x10, 0x20, 0x30};
constexpr GraphRgb kLightGrey{0xE0, 0xE0, 0xE0};

// What does not read on a ground is changed until it reads: darker on a light ground,
// lighter on a dark one, each in its own hue; what reads stays.
TEST(ReadableColourTest, FaintColoursReadOnEveryGround) {
  const struct {
    GraphRgb colour, ground;
    int change;  // -1 darker, 0 kept, +1 lighter
  } cases[] = {
      {GraphicsPalette[14], kWhitePaper, -1}, {GraphicsPalette[15], kWhitePaper, -1},
      {GraphicsPalette[7], kWhitePaper, -1},  {GraphicsPalette[11], kLightGrey, -1},
      {GraphicsPalette[1], kWhitePaper, 0},   {GraphicsPalette[12], kWhitePaper, 0},
      {kBlack, kWhitePaper, 0},               {kBlack, kBlack, +1},
      {GraphicsPalette[1], kBlack, +1},       {GraphicsPalette[5], kBlack, +1},
      {GraphicsPalette[6], kBlack, +1},       {GraphicsPalette[9], kBlack, +1},
      {GraphicsPalette[9], kNightBlue, +1},   {kBlack, kNightBlue, +1},
      {GraphicsPalette[12], kBlack, 0},       {GraphicsPalette[14], kBlack, 0},
      {GraphicsPalette[15], kBlack, 0},       {GraphicsPalette[8], kBlack, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Text(c.colour) + " on " + Text(c.ground));
    const GraphRgb shown = ReadableOn(c.colour, c.ground);
    if (c.change == 0) {
      EXPECT_EQ(shown, c.colour) << Text(shown);
      continue;
    }
    EXPECT_GE(ContrastRatio(shown, c.ground), 4.5) << Text(shown);
    // Not further from the colour than reading needs.
    EXPECT_LT(ContrastRatio(shown, c.ground), 5.0) << Text(shown);
    const int sum = shown.r + shown.g + shown.b, was = c.colour.r + c.colour.g + c.colour.b;
    EXPECT_EQ(sum > was ? 1 : -1, c.change) << Text(shown);
    if (c.colour.r == c.colour.g && c.colour.g == c.colour.b) {
      EXPECT_TRUE(shown.r == shown.g && shown.g == shown.b) << "grey stays grey: " << Text(shown);
    } else {
      EXPECT_NEAR(Hue(shown), Hue(c.colour), 2.0) << Text(shown);
    }
  }
}

// A picture alternates its colours at every layer (a user's layer colour next to the others);
// each pair of colour and ground is worked out the first time only, whichever pairs come
// between, on the screen's ground and on paper alike.
TEST(ReadableColourTest, NoPairPushesOutAnother) {
  const GraphRgb grounds[] = {kWhitePaper, kBlack, kNightBlue, kLightGrey};
  std::map<std::pair<int, int>, GraphRgb> first;
  const std::uint64_t before = ReadablePairsWorkedOut();
  for (int g = 0; g < 4; ++g)
    for (int n = 0; n < 16; ++n) first[{g, n}] = ReadableOn(GraphicsPalette[n], grounds[g]);
  const std::uint64_t worked_out = ReadablePairsWorkedOut() - before;
  EXPECT_LE(worked_out, 4u * 16);
  EXPECT_GT(worked_out, 0u);
  const std::uint64_t known = ReadablePairsWorkedOut();
  // Purple and yellow, dark red and grey on white; then every pair after every other one.
  for (int round = 0; round < 50; ++round) {
    for (const auto& [a, b] : {std::pair{5, 14}, std::pair{6, 8}}) {
      EXPECT_EQ(ReadableOn(GraphicsPalette[a], kWhitePaper), (first[{0, a}]));
      EXPECT_EQ(ReadableOn(GraphicsPalette[b], kWhitePaper), (first[{0, b}]));
    }
  }
  for (int g = 0; g < 4; ++g)
    for (int n = 0; n < 16; ++n)
      for (int h = 0; h < 4; ++h)
        for (int m = 0; m < 16; ++m) {
          ASSERT_EQ(ReadableOn(GraphicsPalette[n], grounds[g]), (first[{g, n}]));
          ASSERT_EQ(ReadableOn(GraphicsPalette[m], grounds[h]), (first[{h, m}]));
        }
  EXPECT_EQ(ReadablePairsWorkedOut(), known);
}

}  // namespace
