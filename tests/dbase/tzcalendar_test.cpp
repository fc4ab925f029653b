#include "dbase/tzcalendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "dbase/engine_config.h"
#include "dbase/tzdate.h"
#include "engine_fixture.h"

namespace tz {
namespace {

class CalendarTest : public tz_test::EngineTest {
 protected:
  static void Use(int format, bool century) {
    DbfEngineConfig.DateFormat = static_cast<std::uint8_t>(format);
    DbfEngineConfig.CenturyOn = century ? 1 : 0;
  }
};

// An independent reckoning: the standard library's civil calendar, shifted so that
// 1970-01-01 is Julian day number 2440588.
double ChronoDayNumber(int y, int m, int d) {
  using namespace std::chrono;
  const sys_days days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
  return days.time_since_epoch().count() + 2440588.0;
}

// Julian day numbers of known dates (J2000.0 epoch, the Unix epoch, the Modified Julian
// Date origin, the first Gregorian day, the calendar's ends).
TEST_F(CalendarTest, KnownDayNumbers) {
  const struct {
    int y, m, d;
    double n;
  } cases[] = {
      {2000, 1, 1, 2451545},
      {1, 1, 1, 1721426},
      {9999, 12, 31, 5373484},
      {1970, 1, 1, 2440588},
      {1858, 11, 17, 2400001},
      {1582, 10, 15, 2299161},
      {2000, 2, 29, 2451604},
      {2026, 3, 15, 2461115},
      // Invalid dates give 0.
      {2001, 2, 29, 0},
      {1900, 2, 29, 0},
      {2026, 4, 31, 0},
      {2026, 13, 1, 0},
      {2026, 0, 1, 0},
      {2026, 1, 0, 0},
      // Year 0 would repeat the day numbers of year 1; beyond 9999 leaves the range.
      {0, 12, 31, 0},
      {0, 1, 1, 0},
      {10000, 1, 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DateToDayNumber(c.y, c.m, c.d), c.n) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(DayNumberToDtos(2451545), "20000101");
}

TEST_F(CalendarTest, CalendarPieces) {
  EXPECT_EQ(DayOfYear(2000, 12, 31), 366);
  EXPECT_EQ(DayOfYear(2001, 12, 31), 365);
  EXPECT_EQ(DayOfYear(2000, 3, 1), 61);
  EXPECT_EQ(DayOfYear(0, 1, 1), 1);
  EXPECT_EQ(DayOfYear(-1, 1, 1), -1);
  EXPECT_EQ(DayOfYear(2000, 2, 30), -1);
  EXPECT_EQ(DaysBeforeYear(0), 0);
  EXPECT_EQ(DaysBeforeYear(1), 0);
  EXPECT_EQ(DaysBeforeYear(2), 365);
  EXPECT_EQ(DaysBeforeYear(2001), 730485);
  const struct {
    int doy;
    bool leap;
    int m, d;
  } md[] = {{1, false, 1, 1}, {59, false, 2, 28},   {60, false, 3, 1},   {60, true, 2, 29},
            {61, true, 3, 1}, {365, false, 12, 31}, {366, true, 12, 31}, {32, true, 2, 1}};
  for (const auto& c : md) {
    const MonthDay r = MonthAndDay(c.doy, c.leap);
    EXPECT_EQ(r.Month, c.m) << c.doy << " " << c.leap;
    EXPECT_EQ(r.Day, c.d) << c.doy << " " << c.leap;
  }
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2026));
}

// Every day of the whole range: the day number matches the independent reckoning and goes
// through YYYYMMDD and back unchanged; weekdays agree with the date library's DOW.
TEST_F(CalendarTest, WholeRangeRoundTrip) {
  using namespace std::chrono;
  Use(0, true);
  int checkedDow = 0;
  for (sys_days d = sys_days{year{1} / January / 1}; d <= sys_days{year{9999} / December / 31};
       d += days{1}) {
    const year_month_day ymd{d};
    const int y = static_cast<int>(ymd.year());
    const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    const int dd = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const double n = DateToDayNumber(y, m, dd);
    ASSERT_EQ(n, ChronoDayNumber(y, m, dd)) << y << "-" << m << "-" << dd;
    const std::string s = DayNumberToDtos(n);
    ASSERT_EQ(DtosToDayNumber(s), n) << s;
    if (dd == 1 + y % 28) {  // a sample for the slower text routines
      ASSERT_EQ(DayNumberToDow(n), static_cast<int>(weekday{d}.c_encoding()) + 1) << s;
      ASSERT_EQ(DOW(DayNumberToDateText(n)), DayNumberToDow(n)) << s;
      ++checkedDow;
    }
  }
  EXPECT_GT(checkedDow, 100000);
}

TEST_F(CalendarTest, DtosReading) {
  EXPECT_EQ(DtosToDayNumber("20000101"), 2451545);
  EXPECT_EQ(DtosToDayNumber("20000101 and more"), 2451545);  // first 8 characters only
  EXPECT_EQ(DtosToDayNumber("        "), 0);
  EXPECT_EQ(DtosToDayNumber(""), 0);
  EXPECT_EQ(DtosToDayNumber("2000AB01"), 0);
  EXPECT_EQ(DtosToDayNumber("20000230"), 0);
  EXPECT_EQ(DtosToDayNumber("00000101"), 0);
}

TEST_F(CalendarTest, OutOfRangeNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double n : {0.0, 1721425.0, 1721425.9, 5373485.0, 5373484.5, -1.0, nan, inf, -inf, 1e300}) {
    EXPECT_EQ(DayNumberToDtos(n), "        ") << n;
    EXPECT_FALSE(DayNumberToDate(n).has_value()) << n;
    EXPECT_EQ(DayNumberToDow(n), 0) << n;
  }
  EXPECT_EQ(DayNumberToDtos(2451545.75), "20000101");  // the whole part counts
}

TEST_F(CalendarTest, DayNumberToDateText) {
  const struct {
    double n;
    int format;
    bool century;
    const char* text;
  } cases[] = {
      {2451545, 5, true, "01.01.2000"}, {2451545, 0, false, "01/01/00"},
      {2451545, 1, true, "2000.01.01"}, {2461115, 2, true, "15/03/2026"},
      {2461115, 3, false, "15-03-26"},  {2461115, 8, true, "15.03.2026"},
      {2461115, 9, true, "03/15/2026"}, {1721426, 0, true, "01/01/0001"},
      {0, 0, true, "  /  /    "},       {0, 0, false, "  /  /  "},
      {0, 1, true, "    .  .  "},       {0, 3, false, "  -  -  "},
      {0, 8, false, "  .  .  "},        {0, 5, true, "  .  .    "},
  };
  for (const auto& c : cases) {
    Use(c.format, c.century);
    EXPECT_EQ(DayNumberToDateText(c.n), c.text) << c.n << " " << c.format << " " << c.century;
  }
}

TEST_F(CalendarTest, DateTexts) {
  const struct {
    int format;
    bool century;
    const char* text;
    double n;
    const char* dtos;
  } cases[] = {
      {0, false, "01/01/2000", 2451545, "20000101"},
      {5, false, "1.1.00", 2451545, "20000101"},
      {5, true, "15.3.26", 2461115, "20260315"},
      {5, false, "1.1.60", 2436935, "19600101"},
      {5, false, "31.12.9999", 5373484, "99991231"},
      {1, false, "2026.03.15", 2461115, "20260315"},
      {0, false, "02/30/2000", 0, "20000230"},  // taken as they are, no calendar test
      {0, false, "", 0, "        "},
      {5, false, "  .  .", 0, "        "},
      {0, false, "no date", 0, "        "},
  };
  for (const auto& c : cases) {
    Use(c.format, c.century);
    EXPECT_EQ(DateTextToDayNumber(c.text), c.n) << c.format << " '" << c.text << "'";
    EXPECT_EQ(DateTextToDtos(c.text), c.dtos) << c.format << " '" << c.text << "'";
    EXPECT_EQ(DbfEngineConfig.CenturyOn, c.century ? 1 : 0);  // restored after the call
  }
}

// Day number -> date text -> day number in every format: with four-digit years over the
// whole range, with two-digit years over the century window.
TEST_F(CalendarTest, DateTextRoundTrip) {
  for (int format = 0; format <= 8; ++format) {
    Use(format, true);
    for (double n = kFirstDayNumber; n <= kLastDayNumber; n += 997)
      ASSERT_EQ(DateTextToDayNumber(DayNumberToDateText(n)), n) << format << " " << n;
    Use(format, false);
    const double first = DateToDayNumber(1956, 1, 1), last = DateToDayNumber(2055, 12, 31);
    for (double n = first; n <= last; n += 13)
      ASSERT_EQ(DateTextToDayNumber(DayNumberToDateText(n)), n) << format << " " << n;
  }
}

}  // namespace
}  // namespace tz
