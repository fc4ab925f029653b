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

constexpr GraphRgb kNightBlue{0x10, 0x20, 0x30};
constexpr GraphRgb kLightGrey{0xE0, 0xE0, 0xE0};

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
