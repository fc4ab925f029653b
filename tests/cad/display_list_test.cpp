#include "cad/display_list.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct RealCase {
  long double v;
  const char* text;
};

const RealCase kReals[] = {
    {0, "0"},
    {36.9L, "36.9"},
    {32, "32"},
    {-36.9L, "-36.9"},
    {16.5L, "16.5"},
    {12345678, "12345678"},
    {123456789, "1.2345679E08"},
    {-123456789, "-1.2345679E08"},
    {99999999.6L, "1E08"},
    {1e8L, "1E08"},
    {0.00001L, "0.00001"},
    {0.00005L, "0.00005"},
    {0.000012345678L, "0.000012345678"},
    {0.000001L, "1E-06"},
    {-0.000001L, "-1E-06"},
    {0.0000099999999999L, "0.00001"},
    {1.5e20L, "1.5E20"},
    {2.5e-123L, "2.5E-123"},
    {1.23456789L, "1.2345679"},
    {0.1L, "0.1"},
    {100, "100"},
    {-0.5L, "-0.5"},
};

void ExpectFormats() {
  for (const auto& c : kReals) EXPECT_EQ(FormatRecordReal(c.v), c.text) << c.text;
}

TEST(DisplayRecordText, RealsInRecordForm) { ExpectFormats(); }

TEST(DisplayRecordText, RealsIgnoreTheLocale) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no German locale";
  ExpectFormats();
  EXPECT_EQ(ParseRecordReal("36.9"), 36.9L);
  std::setlocale(LC_ALL, old.c_str());
}

TEST(DisplayRecordText, ReadBack) {
  for (const auto& c : kReals) {
    const long double back = ParseRecordReal(c.text);
    EXPECT_EQ(FormatRecordReal(back), c.text);
  }
  const struct {
    const char* text;
    long double v;
  } reads[] = {{" 2.5 ", 2.5L}, {"+3", 3},  {"1E-06", 1e-6L}, {"abc", 0},    {"", 0},
               {"1,5", 0},      {"NAN", 0}, {"INF", 0},       {"1E5000", 0}, {"2;3", 0}};
  for (const auto& r : reads) EXPECT_EQ(ParseRecordReal(r.text), r.v) << r.text;
  EXPECT_EQ(ParseRecordInt("16"), 16);
  EXPECT_EQ(ParseRecordInt("x"), 0);
  EXPECT_EQ(ParseRecordInt("99999999999"), 0);
}

TEST(DisplayRecordText, FieldsPerCode) {
  auto r = ParseDisplayRecord("10;1;1;639;479;-1;-1;19;16.5");
  EXPECT_EQ(r.code, 10);
  const long double want[8] = {1, 1, 639, 479, -1, -1, 19, 16.5L};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.v[i], want[i]) << i;

  r = ParseDisplayRecord("6;1.5;2;a;b;c");
  EXPECT_EQ(r.code, 6);
  EXPECT_EQ(r.v[0], 1.5L);
  EXPECT_EQ(r.text, "a;b;c");

  // The height is field 1, the angle field 4; the font between them is skipped.
  r = ParseDisplayRecord("9;3.5;2;7;90");
  EXPECT_EQ(r.v[0], 3.5L);
  EXPECT_EQ(r.v[3], 90);

  r = ParseDisplayRecord("8;16");
  EXPECT_EQ(r.n, 16);
  r = ParseDisplayRecord("12;x");
  EXPECT_EQ(r.n, 0);
  // The last field runs to the line end: a stray ';' there makes it no number.
  r = ParseDisplayRecord("4;1;2;3;4;5");
  EXPECT_EQ(r.v[3], 0);
  // Short records and foreign codes read as zeros.
  r = ParseDisplayRecord("5;1");
  EXPECT_EQ(r.code, 5);
  EXPECT_EQ(r.v[7], 0);
  EXPECT_EQ(ParseDisplayRecord("zz;1").code, 0);
  EXPECT_EQ(ParseDisplayRecord("").code, 0);
}

}  // namespace
