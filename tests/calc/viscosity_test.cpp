#include "calc/viscosity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "base/shared_state.h"

namespace {

class ViscosityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
  }
};

// Ubbelohde-Walther line with the slope 3.726, evaluated independently.
double Walther(double nu1, double T1, double T2) {
  const double w = std::log10(std::log10(nu1 + 0.8)) -
                   3.726 * (std::log10(T2 + 273.15) - std::log10(T1 + 273.15));
  return std::pow(10.0, std::pow(10.0, w)) - 0.8;
}

TEST_F(ViscosityTest, FollowsTheStraightLineOfTheChart) {
  const struct {
    double nu, T1, T2;
  } cases[] = {{100, 50, 40}, {100, 50, 60}, {320, 40, 50}, {46, 40, 100}, {5, 100, -20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nu);
    const double expected = Walther(c.nu, c.T1, c.T2);
    EXPECT_NEAR(static_cast<double>(ConvertViscosity(c.nu, c.T1, c.T2)), expected,
                expected * 1e-12);
  }
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(ViscosityTest, ColderIsThickerAndTheWayBackReturnsTheStart) {
  const long double at40 = ConvertViscosity(100, 50, 40);
  EXPECT_GT(at40, 100);
  EXPECT_LT(ConvertViscosity(100, 50, 60), 100);
  EXPECT_NEAR(static_cast<double>(ConvertViscosity(at40, 40, 50)), 100, 1e-12);
  EXPECT_NEAR(static_cast<double>(ConvertViscosity(68, 50, 50)), 68, 1e-13);
}

TEST_F(ViscosityTest, AViscosityOffTheChartReportsAndGoesOn) {
  const long double nu = ConvertViscosity(0.2L, 50, 40);
  EXPECT_TRUE(std::isfinite(nu));
  ASSERT_EQ(CalcMessageList.Count, 1);
  EXPECT_EQ(CalcMessageList.Entries[1], "Error: function log in Unit math");
}

TEST_F(ViscosityTest, DialogComputesFromTheGivenValue) {
  TViscosityDialogState s;
  s.Temp = "80";
  s.Recalculate();  // starts on the 50 °C value "100"
  EXPECT_EQ(s.nu50, 100);
  EXPECT_EQ(s.Visko40, FmtReal(ConvertViscosity(100, 50, 40)));
  EXPECT_EQ(s.ViskoX, FmtReal(ConvertViscosity(100, 50, 80)));

  s.Given = TViscosityDialogState::kGiven40;
  s.Visko40 = "220";
  s.Recalculate();
  EXPECT_EQ(s.nu50, ConvertViscosity(220, 40, 50));
  EXPECT_EQ(s.Visko50, FmtReal(s.nu50));
  EXPECT_EQ(s.ViskoX, FmtReal(ConvertViscosity(s.nu50, 50, 80)));

  s.Given = TViscosityDialogState::kGivenAtT;
  s.ViskoX = "12,5";  // the decimal comma is read too
  s.Recalculate();
  EXPECT_EQ(s.nu50, ConvertViscosity(12.5L, 80, 50));
  EXPECT_EQ(s.Visko50, FmtReal(s.nu50));
  EXPECT_EQ(s.Visko40, FmtReal(ConvertViscosity(s.nu50, 50, 40)));
}

TEST_F(ViscosityTest, ATemperatureChangeOnTheFiftyDegreeValueTouchesOnlyTheThirdValue) {
  TViscosityDialogState s;
  s.Recalculate();
  const std::string visko50 = s.Visko50, visko40 = s.Visko40, before = s.ViskoX;
  s.Temp = "100";
  s.Recalculate();
  EXPECT_EQ(s.Visko50, visko50);
  EXPECT_EQ(s.Visko40, visko40);
  EXPECT_NE(s.ViskoX, before);
  EXPECT_EQ(s.ViskoXCaption(), std::string("Schmierstoffviskosität nue 100"_l1));
}

TEST_F(ViscosityTest, AnEmptyEditCountsAsZero) {
  TViscosityDialogState s;
  s.Visko50 = "";
  s.Recalculate();
  EXPECT_EQ(s.nu50, 0);
  EXPECT_GT(CalcMessageList.Count, 0);  // 0 mm²/s lies off the chart
}

}  // namespace
