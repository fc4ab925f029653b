#include "dbase/tzdate.h"

#include <gtest/gtest.h>

#include <string>

#include "base/codepage.h"
#include "dbase/engine_config.h"
#include "engine_fixture.h"

namespace tz {
namespace {

// The fixture's clock stands at 15 March 2026, so the century window is 1956-2055.
class DateTest : public tz_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InitDates();
  }
  static void Use(int format, bool century) {
    DbfEngineConfig.DateFormat = static_cast<std::uint8_t>(format);
    DbfEngineConfig.CenturyOn = century ? 1 : 0;
  }
};

TEST_F(DateTest, StartsWithWindowFrom1956) { EXPECT_EQ(DbfEngineState.EpochYear, 1956); }

struct TextCase {
  int format;
  bool century;
  std::string in;
  std::string out;
};

TEST_F(DateTest, NormalizeDateText) {
  const TextCase cases[] = {
      {5, false, "15.3.26", "03/15/26"},
      {5, true, "15.3.26", "03/15/2026"},
      {5, true, "1.1.60", "01/01/1960"},
      {5, true, "1.1.56", "01/01/1956"},
      {5, true, "1.1.55", "01/01/2055"},
      {5, true, " 1 . 1 . 5 ", "01/01/2005"},
      {5, false, "15.3.2026", "03/15/2026"},  // a four-digit year stays without century
      {0, true, "3/15/26", "03/15/2026"},
      {1, true, "26.3.15", "03/15/2026"},
      {2, false, "15/03/99", "03/15/99"},
      {3, true, "15-03-2026", "03/15/2026"},
      {8, true, "15.3.2026", "03/15/2026"},
      {5, false, "20260315", "20260315"},  // no separator: unchanged
      {5, false, "  .  .", "  /  /  "},
      {5, true, "  .  .", "  /  /    "},
      {5, false, std::string("15.3.26\0.77", 11), "03/15/26"},  // cut at the NUL
  };
  for (const auto& c : cases) {
    Use(c.format, c.century);
    std::string t = c.in;
    NormalizeDateText(t);
    EXPECT_EQ(t, c.out) << c.format << " " << c.century << " '" << c.in << "'";
  }
}

TEST_F(DateTest, DisplayFormsAndMasksOfEveryFormat) {
  struct Case {
    int format;
    const char* withCentury;
    const char* without;
    const char* maskWith;
    const char* maskWithout;
  } cases[] = {
      {0, "03/15/2026", "03/15/26", "  /  /    ", "  /  /  "},
      {1, "2026.03.15", "26.03.15", "    .  .  ", "  .  .  "},
      {2, "15/03/2026", "15/03/26", "  /  /    ", "  /  /  "},
      {3, "15-03-2026", "15-03-26", "  -  -    ", "  -  -  "},
      {4, "15.03.2026", "15.03.26", "  .  .    ", "  .  .  "},
      {5, "15.03.2026", "15.03.26", "  .  .    ", "  .  .  "},
      {6, "15.03.2026", "15.03.26", "  .  .    ", "  .  .  "},
      {7, "15.03.2026", "15.03.26", "  .  .    ", "  .  .  "},
      {8, "15.03.2026", "15.03.26", "  .  .    ", "  .  .  "},
      {9, "03/15/2026", "03/15/26", "  /  /    ", "  /  /  "},
  };
  for (const auto& c : cases) {
    for (bool century : {true, false}) {
      Use(c.format, century);
      std::string t = century ? "03/15/2026" : "03/15/26";
      ToDisplayDate(t);
      EXPECT_EQ(t, century ? c.withCentury : c.without) << c.format << " " << century;
      EXPECT_EQ(EmptyDateMask(c.format), century ? c.maskWith : c.maskWithout) << c.format;
      std::string empty = century ? "  /  /    " : "  /  /  ";
      ToDisplayDate(empty);
      EXPECT_EQ(empty, EmptyDateMask(c.format)) << c.format;
      EXPECT_EQ(StoredToDisplay("20260315"), century ? c.withCentury : c.without) << c.format;
      EXPECT_EQ(StoredToDisplay("        "), EmptyDateMask(c.format)) << c.format;
    }
  }
}

TEST_F(DateTest, IsValidDate) {
  const struct {
    int format;
    bool century;
    std::string in;
    bool valid;
    std::string out;  // the text afterwards
  } cases[] = {
      {0, true, "02/29/2027", false, "02/29/2027"},
      {0, true, "04/31/2026", false, "04/31/2026"},
      {0, true, "13/01/2026", false, "13/01/2026"},
      {0, true, "00/10/2026", false, "00/10/2026"},
      {0, true, "01/32/2026", false, "01/32/2026"},
      {0, true, "01/00/2026", false, "01/00/2026"},
      {0, true, "02/30/2028", false, "02/30/2028"},
      {0, true, "ab/cd/efgh", false, "ab/cd/efgh"},
      {0, true, "2026-03-15x", false, "2026-03-15x"},
      {0, true, "02/29/2028", true, "02/29/2028"},
      {0, true, "07/31/2026", true, "07/31/2026"},
      {0, true, "  3/ 5/2026 ", true, "03/05/2026"},
      {0, true, "02/29/2100", false, "02/29/2100"},  // not a leap year
      {0, true, "02/29/2000", true, "02/29/2000"},
      {5, true, "15.3.2026", true, "15.03.2026"},
      {5, false, "15.3.2026", true, "15.03.26"},  // century digits dropped
      {5, false, "29.2.00", true, "29.02.00"},    // 2000 by the window
      {5, false, "29.2.56", true, "29.02.56"},    // 1956
      {5, false, "29.2.57", false, "29.2.57"},
      {5, true, "  .  .", true, "  .  .    "},  // the empty date is valid
      {1, true, "2026.3.15", true, "2026.03.15"},
      {3, false, "31-12-99", true, "31-12-99"},
      {8, true, "1.2.2026", true, "01.02.2026"},
  };
  for (const auto& c : cases) {
    Use(c.format, c.century);
    std::string t = c.in;
    EXPECT_EQ(IsValidDate(t), c.valid) << c.format << " '" << c.in << "'";
    EXPECT_EQ(t, c.out) << c.format << " '" << c.in << "'";
  }
}

TEST_F(DateTest, CenturyWindow) {
  struct Case {
    const char* yy;
    int base;
  } cases[] = {{"55", 2000}, {"56", 1900}, {"99", 1900}, {"00", 2000}, {"  ", 2000}, {"26x", 2000}};
  for (const auto& c : cases) {
    EXPECT_EQ(CenturyBase(c.yy), c.base) << c.yy;
    EXPECT_EQ(CenturyDigits(c.yy), std::to_string(c.base / 100)) << c.yy;
  }
  Use(0, true);
  EXPECT_EQ(WidenYear("26"), "2026");
  EXPECT_EQ(WidenYear("60"), "1960");
  EXPECT_EQ(WidenYear("026"), "0026");
  EXPECT_EQ(WidenYear("1999"), "1999");
  Use(0, false);
  EXPECT_EQ(WidenYear("26"), "26");
  EXPECT_EQ(WidenYear("026"), "026");
}

TEST_F(DateTest, PartsOfADate) {
  Use(5, false);
  EXPECT_EQ(MONTH("15.03.26"), 3);
  EXPECT_EQ(DAY("15.03.26"), 15);
  EXPECT_EQ(YEAR("15.03.26"), 26);  // two digits stay two digits
  Use(5, true);
  EXPECT_EQ(YEAR("15.03.26"), 2026);
  EXPECT_EQ(MONTH("  .  ."), 0);
  EXPECT_EQ(DAY("  .  ."), 0);
  EXPECT_EQ(YEAR("  .  ."), 0);
}

TEST_F(DateTest, Weekdays) {
  Use(0, true);
  EXPECT_EQ(DOW("03/15/2026"), 1);  // a Sunday
  EXPECT_EQ(DOW("01/01/2000"), 7);  // a Saturday
  EXPECT_EQ(DOW("02/29/2000"), 3);
  EXPECT_EQ(DOW("10/15/1582"), 6);  // first Gregorian day, a Friday
  EXPECT_EQ(DOW("  /  /"), 0);
  Use(5, false);
  EXPECT_EQ(DOW("1.1.00"), 7);
  EXPECT_EQ(DOW("15.3.26"), 1);
}

TEST_F(DateTest, DayAndMonthNames) {
  const struct {
    int format;
    std::string day;    // of 15 March 2026, a Sunday
    std::string month;  // March
  } cases[] = {
      {0, "Sunday   ", "March    "},
      {1, "Sunday   ", "March    "},
      {2, "Sunday   ", "March    "},
      {3, "Domenica ", "Marzo    "},
      {4, "Dimanche", "Mars     "},
      {5, "Sonntag   ", std::string("M\x84rz     ")},  // ä in code page 437
      {6, "Domingo  ", "Marzo     "},
      {7, "Dimanche", "Mars     "},
      {8, std::string("Воскресенье"_cp866), std::string("\x8C\xA0\xE0\xE2    ")},  // Март, 866
  };
  for (const auto& c : cases) {
    Use(c.format, true);
    std::string date = "03/15/2026";
    ToDisplayDate(date);
    EXPECT_EQ(CDOW(date), c.day) << c.format;
    EXPECT_EQ(CMONTH(date), c.month) << c.format;
  }
  EXPECT_EQ(std::string("März"_cp437), "M\x84rz");
  Use(4, true);
  EXPECT_EQ(CMONTH("01.02.2026"), "F\x82vrier  ");
  EXPECT_EQ(CMONTH("01.08.2026"), "Ao\x96t     ");
  EXPECT_EQ(CMONTH("01.12.2026"),
            "D\x82"
            "cembre ");
  Use(5, false);
  EXPECT_EQ(CDOW("  .  ."), std::string(10, ' '));
  EXPECT_EQ(CMONTH("  .  ."), std::string(9, ' '));
  EXPECT_EQ(CMONTH("15.13.26"), std::string(9, ' '));
}

TEST_F(DateTest, Dtos) {
  const TextCase cases[] = {
      {5, true, "15.3.2026", "20260315"},   {5, false, "15.3.26", "20260315"},
      {5, false, "1.1.60", "19600101"},     {5, false, "1.1.55", "20550101"},
      {0, false, "12/31/1999", "19991231"}, {1, true, "2026.03.15", "20260315"},
      {5, true, "  .  .", "        "},      {5, false, "  .  .", "        "},
      {0, false, "  /  /", "        "},     {5, false, "abc", "        "},
  };
  for (const auto& c : cases) {
    Use(c.format, c.century);
    EXPECT_EQ(DTOS(c.in), c.out) << c.format << " " << c.century << " '" << c.in << "'";
  }
}

TEST_F(DateTest, SetDateFormat) {
  const struct {
    int value;
    bool century;
    int format;
    const char* shortFormat;
    char separator;
  } cases[] = {
      {0, false, 0, "MM/dd/yy", '/'},  {1, true, 1, "yyyy.MM.dd", '.'},
      {2, false, 2, "dd/MM/yy", '/'},  {3, true, 3, "dd-MM-yyyy", '-'},
      {5, true, 5, "dd.MM.yyyy", '.'}, {8, false, 8, "dd.MM.yy", '.'},
      {9, false, 0, "MM/dd/yy", '/'},  {255, true, 0, "MM/dd/yyyy", '/'},
  };
  for (const auto& c : cases) {
    Use(4, c.century);
    SetDateFormat(c.value);
    EXPECT_EQ(DbfEngineConfig.DateFormat, c.format) << c.value;
    EXPECT_EQ(ShortDateFormat, c.shortFormat) << c.value;
    EXPECT_EQ(DateSeparator, c.separator) << c.value;
  }
}

TEST_F(DateTest, ClockReadings) {
  const TodayDate today = GetDate();
  EXPECT_EQ(today.Year, 2026);
  EXPECT_EQ(today.Month, 3);
  EXPECT_EQ(today.Day, 15);
  EXPECT_EQ(today.DayOfWeek, 1);
  EXPECT_EQ(TimeSeconds(), tz_test::kFixedNow);
  const FileTimeParts f = UnpackFileTime(tz_test::kFixedNow);
  EXPECT_EQ(f.Year, 2026);
  EXPECT_EQ(f.Month, 3);
  EXPECT_EQ(f.Day, 15);
}

TEST_F(DateTest, FloorMod) {
  const struct {
    long a, n, r;
  } cases[] = {{10, 7, 3}, {0, 7, 0}, {-3, 7, 4}, {-8, 7, 6}, {-14, 7, 7}, {14, 7, 0}, {7, -7, -7}};
  for (const auto& c : cases) EXPECT_EQ(FloorMod(c.a, c.n), c.r) << c.a << " " << c.n;
}

}  // namespace
}  // namespace tz
