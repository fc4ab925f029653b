#include "base/datetime.h"

#include <gtest/gtest.h>

#include "base/numfmt.h"

namespace {

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { InitNumberFormatSettings(); }
  void TearDown() override {
    InitDateTime();
    InitNumberFormatSettings();
  }

  // A fixed clock that counts how often it is read.
  void FixClock(TLocalClockReading r) {
    SetLocalClock([this, r] {
      ++reads_;
      return r;
    });
  }
  int reads_ = 0;
};

TEST_F(DateTimeTest, DateFormatsByDateCode) {
  struct {
    std::uint16_t code;
    std::int32_t y, m, d;
    const char* expected;
  } const cases[] = {
      {1, 2003, 3, 7, "07.03.2003"}, {2, 2003, 3, 7, "03/07/2003"}, {3, 2003, 3, 7, "2003/03/07"},
      {4, 2003, 3, 7, "07/03/2003"}, {1, 999, 3, 7, "07.03.999"},   {3, 2024, 12, 31, "2024/12/31"},
      {9, 2003, 3, 7, "07.03.2003"},  // unknown code: the first format
  };
  for (const auto& c : cases) {
    NumberFormatSettings.DateCode = c.code;
    EXPECT_EQ(DateStr(c.y, c.m, c.d, 5), c.expected) << c.code;
  }
}

TEST_F(DateTimeTest, TimeOfDay) {
  struct {
    std::int32_t h, m;
    const char* expected;
  } const cases[] = {{9, 5, "9:05"}, {0, 0, "0:00"}, {14, 30, "14:30"}, {23, 59, "23:59"}};
  for (const auto& c : cases) {
    FixClock({2003, 3, 7, c.h, c.m, 59, 999});
    EXPECT_EQ(TimeStr(), c.expected);
  }
}

TEST_F(DateTimeTest, PartsComeFromOneReading) {
  FixClock({2003, 3, 7, 9, 5, 42, 987});
  std::uint16_t a, b, c, d;
  GetTimeParts(a, b, c, d);
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, 42);
  EXPECT_EQ(d, 98);  // truncated, not rounded
  GetDateParts(a, b, c, d);
  EXPECT_EQ(reads_, 2);
  EXPECT_EQ(a, 2003);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(d, 0);
  NumberFormatSettings.DateCode = 3;
  EXPECT_EQ(TodayStr(), "2003/03/07");
  EXPECT_EQ(reads_, 3);
}

TEST_F(DateTimeTest, SystemClockGivesAPlausibleDate) {
  InitDateTime();
  std::uint16_t y, m, d, w;
  GetDateParts(y, m, d, w);
  EXPECT_GE(y, 2020);
  EXPECT_GE(m, 1);
  EXPECT_LE(m, 12);
  EXPECT_GE(d, 1);
  EXPECT_LE(d, 31);
}

}  // namespace
