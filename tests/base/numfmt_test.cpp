#include "base/numfmt.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/shared_state.h"

namespace {

struct Settings {
  std::int32_t decimals = 3;
  std::uint16_t mark = 1;
  std::uint16_t unit = 0;
};

struct Case {
  const char* what;
  Settings settings;
  std::function<std::string()> format;
  std::string expected;
};

const std::string kPlusMinus(std::string(" ") + std::string("±"_cp437) + " ");
const std::string kDeg("°"_cp437);

// One table of formatter cases; run as it is and again under a German C locale.
std::vector<Case> FormatterCases() {
  const Settings std3{};
  const Settings dec0{0, 1, 0};
  const Settings dec1Comma{1, 2, 0};
  const Settings dec4{4, 1, 0};
  const Settings dec5{5, 1, 0};
  const Settings comma{3, 2, 0};
  const Settings inch{3, 1, 1};
  return {
      // RealToStr: width, shift, rounding of halves, the decimal mark.
      {"width w+d+1", std3, [] { return RealToStr(5, 2, 3.14159L); }, "    3.14"},
      {"shift to 0 decimals", dec0, [] { return RealToStr(5, 2, 3.14159L); }, "    3"},
      {"shift limited to 10", dec4, [] { return RealToStr(0, 12, 1.0L / 3); }, "0.3333333333"},
      {"neutral keeps 12", std3, [] { return RealToStr(0, 12, 1.0L / 3); }, "0.333333333333"},
      {"tiny negative has no sign", std3, [] { return RealToStr(1, 3, -0.000000001L); }, "0.000"},
      {"negative rounding to zero", std3, [] { return RealToStr(0, 2, -0.001L); }, "0.00"},
      {"half away from zero", std3, [] { return RealToStr(0, 2, 0.125L); }, "0.13"},
      {"negative half", std3, [] { return RealToStr(0, 2, -0.125L); }, "-0.13"},
      {"half on the decimal value", std3, [] { return RealToStr(0, 2, 2.675L); }, "2.68"},
      {"1.005 to two", std3, [] { return RealToStr(0, 2, 1.005L); }, "1.01"},
      {"just below half", std3, [] { return RealToStr(0, 2, 0.12499L); }, "0.12"},
      {"carry into new digit", std3, [] { return RealToStr(0, 1, 9.96L); }, "10.0"},
      {"no decimals half", std3, [] { return RealToStr(0, 0, 2.5L); }, "3"},
      {"no decimals, width", std3, [] { return RealToStr(4, 0, -12.5L); }, " -13"},
      {"longer text not cut", std3, [] { return RealToStr(1, 1, 12345.67L); }, "12345.7"},
      {"big value", std3, [] { return RealToStr(0, 0, 123456789012345678.0L); },
       "123456789012345678"},
      {"comma", comma, [] { return RealToStr(0, 3, 1.5L); }, "1,500"},
      {"too large", std3, [] { return RealToStr(5, 2, 1e18L); }, "     ***"},
      {"infinite", std3,
       [] { return RealToStr(0, 2, std::numeric_limits<long double>::infinity()); }, "***"},
      {"NaN", std3, [] { return RealToStr(3, 0, std::nanl("")); }, "***"},
      {"field at most 64", std3, [] { return RealToStr(1000, 0, 1.0L); },
       std::string(63, ' ') + "1"},
      // FmtReal and friends.
      {"FmtReal 0.1234", std3, [] { return FmtReal(0.1234L); }, "0.123"},
      {"FmtReal 0.01234", std3, [] { return FmtReal(0.01234L); }, "0.0123"},
      {"FmtReal 0.1", std3, [] { return FmtReal(0.1L); }, "0.1"},
      {"FmtReal 1.5", std3, [] { return FmtReal(1.5L); }, "1.5"},
      {"FmtReal 1.234", std3, [] { return FmtReal(1.234L); }, "1.234"},
      {"FmtReal 12.3456", std3, [] { return FmtReal(12.3456L); }, "12.35"},
      {"FmtReal 123.456", std3, [] { return FmtReal(123.456L); }, "123.5"},
      {"FmtReal 20", std3, [] { return FmtReal(20); }, "20"},
      {"FmtReal 99999", std3, [] { return FmtReal(99999); }, "99999"},
      {"FmtReal 0.000004", std3, [] { return FmtReal(0.000004L); }, "0"},
      {"FmtReal 0.00001", std3, [] { return FmtReal(0.00001L); }, "0.00001"},
      {"FmtReal -2.5", std3, [] { return FmtReal(-2.5L); }, "-2.5"},
      {"trailing-zero test before rounding", std3, [] { return FmtReal(1.2996L); }, "1.300"},
      {"FmtReal dec5 1.5", dec5, [] { return FmtReal(1.5L); }, "1.500"},
      {"FmtReal dec5 20", dec5, [] { return FmtReal(20); }, "20.00"},
      {"FmtReal dec1 comma", dec1Comma, [] { return FmtReal(1.234L); }, "1,2"},
      {"FmtReal NaN", std3, [] { return FmtReal(std::nanl("")); }, "***"},
      {"FmtReal6", std3, [] { return FmtReal6(3.14159265L); }, "3.141593"},
      {"FmtRealSig 2 digits", std3, [] { return FmtRealSig(1, 0.0234L); }, "0.023"},
      {"FmtRealD", std3, [] { return FmtRealD(4, 2.5L); }, "2.5000"},
      {"FmtRealW small", std3, [] { return FmtRealW(9, 0.0000001L); }, "        0"},
      {"FmtRealW", std3, [] { return FmtRealW(9, 20.5L); }, "     20.5"},
      {"FmtRealAuto mid", std3, [] { return FmtRealAuto(12.3456L); }, "12.35"},
      {"FmtRealAuto big", std3, [] { return FmtRealAuto(12346); }, "12.35E3"},
      {"FmtRealAuto tiny is 0", std3, [] { return FmtRealAuto(1e-13L); }, "0"},
      {"FmtEng 12346", std3, [] { return FmtEng(12346); }, "12.35E3"},
      {"FmtEng 1234567", std3, [] { return FmtEng(1234567); }, "1.235E6"},
      {"FmtEng 1.2345e-5", std3, [] { return FmtEng(1.2345e-5L); }, "0.0123E-3"},
      {"FmtEng 5e-6", std3, [] { return FmtEng(5e-6L); }, "5E-6"},
      {"FmtEng 1e30", std3, [] { return FmtEng(1e30L); }, "1E30"},
      {"FmtEng -12346", std3, [] { return FmtEng(-12346); }, "-12.35E3"},
      {"FmtEng middle", std3, [] { return FmtEng(123.456L); }, "123.5"},
      {"FmtEng inf", std3, [] { return FmtEng(-std::numeric_limits<long double>::infinity()); },
       "***"},
      // Signed values and tolerances.
      {"FmtSignedReal +", std3, [] { return FmtSignedReal(2, 1.5L); }, "+1.50"},
      {"FmtSignedReal -", std3, [] { return FmtSignedReal(2, -1.5L); }, "-1.50"},
      {"FmtSignedReal 0", std3, [] { return FmtSignedReal(2, 0); }, ""},
      {"FmtSignedTol +", std3, [] { return FmtSignedTol(0.0234L); }, "+0.023"},
      {"FmtSignedTol 0", std3, [] { return FmtSignedTol(0); }, ""},
      {"tolerance symmetric", std3, [] { return FmtTolerance(0.02L, -0.02L); },
       kPlusMinus + "0.02"},
      {"tolerance pair", std3, [] { return FmtTolerance(0.05L, -0.02L); }, "+0.05/-0.02"},
      {"tolerance lower only", std3, [] { return FmtTolerance(0, -0.03L); }, "-0.03"},
      {"tolerance upper only", std3, [] { return FmtTolerance(0.1L, 0); }, "+0.1"},
      {"tolerance none", std3, [] { return FmtTolerance(0, 0); }, ""},
      {"tolerance comma", comma, [] { return FmtTolerance(0.05L, -0.02L); }, "+0,05/-0,02"},
      {"tolerance inch symmetric", inch, [] { return FmtToleranceUnit(0.0254L, -0.0254L); },
       kPlusMinus + "0.001"},
      {"tolerance inch pair", inch, [] { return FmtToleranceUnit(0.127L, -0.0508L); },
       "+0.005/-0.002"},
      {"tolerance unit metric", std3, [] { return FmtToleranceUnit(0.05L, -0.02L); },
       "+0.05/-0.02"},
      {"signed tol inch", inch, [] { return FmtSignedTolUnit(-0.0254L); }, "-0.001"},
      // Degrees, minutes, seconds.
      {"whole degrees", std3, [] { return FmtDegMinSec(20); }, "       20" + kDeg},
      {"less than half a minute", std3, [] { return FmtDegMinSec(20.005L); }, "       20" + kDeg},
      {"deg min sec", std3, [] { return FmtDegMinSec(20.5125L); }, " 20" + kDeg + "30'45\""},
      {"60 seconds carry", std3, [] { return FmtDegMinSec(10 + 59.9999L / 60); },
       " 11" + kDeg + "0'0\""},
      {"negative one sign", std3, [] { return FmtDegMinSec(-20.5125L); }, "-20" + kDeg + "30'45\""},
      {"negative below one degree", std3, [] { return FmtDegMinSec(-0.75L); },
       " -0" + kDeg + "45'0\""},
      {"decimals above 3", dec4, [] { return FmtDegMinSec(20.5125L); },
       " 20.0" + kDeg + "30.0'45.0\""},
      // Lengths and units.
      {"FmtLength inch", inch, [] { return FmtLength(25.4L); }, "1.0000"},
      {"FmtLength metric", std3, [] { return FmtLength(25.4L); }, "25.4"},
      {"UnitLabel inch", inch, [] { return UnitLabel(); }, "in."},
      {"UnitLabel metric", std3, [] { return UnitLabel(); }, "mm"},
      // Integers.
      {"IntStr", std3, [] { return IntStr(-2147483647 - 1); }, "-2147483648"},
      {"IntStrZ", std3, [] { return IntStrZ(7, 3); }, "007"},
      {"IntStrZ longer", std3, [] { return IntStrZ(1234, 3); }, "1234"},
      {"IntStrZ negative", std3, [] { return IntStrZ(-7, 3); }, "-07"},
      {"IntStrR", std3, [] { return IntStrR(7, 3); }, "  7"},
  };
}

struct ParseCase {
  const char* text;
  long double expected;
};

const std::vector<ParseCase> kRealParses = {
    {"1,5", 1.5L}, {"1.5", 1.5L}, {"1.234,5", 0},   {" 2.5", 2.5L},   {"2.5 ", 0},
    {"", 0},       {"-3", -3},    {"+4.25", 4.25L}, {"1e3", 1000},    {"2.5E-2", 0.025L},
    {"1e", 0},     {"abc", 0},    {"1,5,0", 0},     {".5", 0.5L},     {"5.", 5},
    {".", 0},      {"-", 0},      {"inf", 0},       {"nan", 0},       {"1e99999", 0},
    {"0x10", 0},   {"\t7", 7},    {"1 000", 0},     {"-,25", -0.25L},
};

void Apply(const Settings& s) {
  InitNumberFormatSettings();
  NumberFormatSettings.Decimals = s.decimals;
  NumberFormatSettings.DecimalMark = s.mark;
  NumberFormatSettings.UnitSystem = s.unit;
}

void RunFormatterTable() {
  for (const Case& c : FormatterCases()) {
    Apply(c.settings);
    EXPECT_EQ(c.format(), c.expected) << c.what;
  }
  InitNumberFormatSettings();
  for (const ParseCase& p : kRealParses)
    EXPECT_EQ(StrToRealOrZero(p.text), p.expected) << '"' << p.text << '"';
}

class NumberFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitNumberFormatSettings();
  }
  void TearDown() override { InitNumberFormatSettings(); }
};

TEST_F(NumberFormatTest, FormatterAndParserTable) { RunFormatterTable(); }

// The same table under a German C locale (decimal comma): nothing may change.
TEST_F(NumberFormatTest, FormatterAndParserTableUnderGermanLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
  RunFormatterTable();
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(NumberFormatTest, SigDigitsWidthAndDecimals) {
  struct {
    std::int32_t n;
    long double x;
    std::int32_t w, d;
  } const cases[] = {
      {3, 0, 0, 1},        // 0 counts as 0.5
      {3, 1.2996L, 1, 3},  // digits before rounding decide
      {3, 20, 2, 0},       // trailing zeros dropped, never negative
      {3, 99999, 5, 0},    // more digits than n
      {3, 1e20L, 0, 0},    // not shown: no field
      {3, -0.0123L, 0, 4}, {1, 0.5L, 0, 1}, {6, 3.14159265L, 1, 6},
  };
  for (const auto& c : cases) {
    std::int32_t w = -1, d = -1;
    SigDigits(c.n, c.x, w, d);
    EXPECT_EQ(w, c.w) << c.x;
    EXPECT_EQ(d, c.d) << c.x;
  }
}

TEST_F(NumberFormatTest, NoFormatterReportsToTheMessageList) {
  // Zero, huge and non-finite values pass the decimal logarithm only when it is defined.
  FmtReal(0);
  FmtEng(0);
  FmtRealAuto(0);
  FmtReal(std::nanl(""));
  FmtEng(std::numeric_limits<long double>::infinity());
  FmtDegMinSec(std::nanl(""));
  EXPECT_EQ(CalcMessageList.Count, 0);
}

TEST_F(NumberFormatTest, EveryResultFitsSixtyFourCharacters) {
  const long double values[] = {0,
                                1e-30L,
                                1e17L,
                                -9.99999e17L,
                                1e18L,
                                1e4000L,
                                -1e-7L,
                                std::nanl(""),
                                std::numeric_limits<long double>::max()};
  NumberFormatSettings.Decimals = 9;
  for (long double v : values) {
    for (const std::string& s :
         {RealToStr(64, 40, v), FmtReal6(v), FmtRealW(200, v), FmtEng(v), FmtRealAuto(v),
          FmtDegMinSec(v), FmtTolerance(v, -v), FmtSignedReal(40, v)})
      EXPECT_LE(s.size(), 64u) << s;
  }
}

TEST_F(NumberFormatTest, IntegerParser) {
  struct {
    const char* text;
    std::int32_t expected;
  } const cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+5", 5},
      {"4.5", 0},
      {"", 0},
      {"12 ", 0},
      {"x1", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntOrZero(c.text), c.expected) << c.text;
}

TEST_F(NumberFormatTest, LengthsInTheCurrentUnit) {
  EXPECT_EQ(ParseLength("2"), 2);
  NumberFormatSettings.UnitSystem = 1;
  EXPECT_NEAR(static_cast<double>(ParseLength("2")), 50.8, 1e-12);
  EXPECT_NEAR(static_cast<double>(ParseLength("0,5")), 12.7, 1e-12);
}

TEST_F(NumberFormatTest, DecimalMarkRoutines) {
  std::string s = "1.5;2.25";
  DotToComma(s);
  EXPECT_EQ(s, "1,5;2,25");
  CommaToDot(s);
  EXPECT_EQ(s, "1.5;2.25");
  ApplyTableDecimalMark(s);  // start value 2: comma
  EXPECT_EQ(s, "1,5;2,25");
  NumberFormatSettings.TableDecimalMark = 1;
  ApplyTableDecimalMark(s);
  EXPECT_EQ(s, "1.5;2.25");
}

// A formatted number reads back as the value it shows, with either mark.
TEST_F(NumberFormatTest, FormattedValuesReadBack) {
  const long double values[] = {0.1234L, -2.5L, 12.35L, 99999, 0.00001L, 1e-9L, 123456.789L};
  for (std::uint16_t mark : {1, 2}) {
    NumberFormatSettings.DecimalMark = mark;
    for (long double v : values) {
      const std::string s = RealToStr(0, 10, v);
      EXPECT_NEAR(static_cast<double>(StrToRealOrZero(s)), static_cast<double>(v),
                  1e-8 + 1e-15 * std::fabs(static_cast<double>(v)))
          << s;
    }
  }
}

}  // namespace
