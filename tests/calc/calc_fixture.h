// Fresh shared state and the example gear pair (16/58 teeth, mn 6.5, beta 9°) per test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/shared_state.h"
#include "calc/gear_data.h"

class CalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitGearPairModule();
  }

  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (int i = 1; i <= CalcMessageList.Count; ++i) out.push_back(CalcMessageList.Entries[i]);
    return out;
  }
};

// Independent textbook formulas (DIN 3960 / ISO 21771), written here without the program's
// own routines.
namespace ref {

constexpr long double kPi = 3.14159265358979323846264338327950288L;
inline long double Rad(long double deg) { return deg * kPi / 180; }
inline long double Inv(long double a) { return std::tan(a) - a; }
// Newton iteration on the involute, to full precision.
inline long double InvInverse(long double y) {
  long double a = std::cbrt(3 * y);
  for (int k = 0; k < 60; ++k) a -= (Inv(a) - y) / (std::tan(a) * std::tan(a));
  return a;
}

}  // namespace ref

// The fixture's example pair: normal module 6.5 mm, pressure angle 20 degrees, helix angle 9.
namespace example {

inline const long double kAlpha = ref::Rad(20);
inline const long double kBeta = ref::Rad(9);
inline const long double kMn = 6.5L;
inline const long double kMt = kMn / std::cos(kBeta);
inline const long double kAlphaT = std::atan(std::tan(kAlpha) / std::cos(kBeta));

}  // namespace example

// Relative comparison for values of the calculation.
#define EXPECT_REL(actual, expected, rel)                                 \
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), \
              std::fabs(static_cast<double>(expected)) * (rel) + 1e-12)
