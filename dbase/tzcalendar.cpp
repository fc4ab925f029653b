#include "dbase/tzcalendar.h"

#include <array>
#include <cmath>

#include "dbase/engine_config.h"
#include "dbase/tzdate.h"
#include "dbase/tzutil.h"

namespace tz {
namespace {

// Days before each month of a common year, and the year's length.
constexpr std::array<int, 13> kDaysBefore = {0,   31,  59,  90,  120, 151, 181,
                                             212, 243, 273, 304, 334, 365};
constexpr double kDayNumberOffset = 1721425;  // day number of the day before 0001-01-01

bool InRange(double dayNumber) {
  return dayNumber >= kFirstDayNumber && dayNumber <= kLastDayNumber;  // false for NaN
}

// Month, day and year of a date text read as MM/DD/YYYY.
CalendarDate ReadDateText(std::string_view text) {
  std::string t(text.substr(0, 10));
  const std::uint8_t century = DbfEngineConfig.CenturyOn;
  DbfEngineConfig.CenturyOn = 1;
  NormalizeDateText(t);
  DbfEngineConfig.CenturyOn = century;
  return {DigitsOrZero(Mid(t, 7, 4)), DigitsOrZero(Mid(t, 1, 2)), DigitsOrZero(Mid(t, 4, 2))};
}

std::string Dtos(int year, int month, int day) {
  return ZeroPad(static_cast<std::uint16_t>(year), 4) +
         ZeroPad(static_cast<std::uint16_t>(month), 2) +
         ZeroPad(static_cast<std::uint16_t>(day), 2);
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DayOfYear(int year, int month, int day) {
  if (year < 0 || month < 1 || month > 12 || day < 1) return -1;
  const bool leapFeb = IsLeapYear(year);
  const int length = kDaysBefore[month] - kDaysBefore[month - 1] + (month == 2 && leapFeb);
  if (day > length) return -1;
  return kDaysBefore[month - 1] + day + (month > 2 && leapFeb);
}

std::int32_t DaysBeforeYear(int year) {
  if (year < 2) return 0;
  const std::int32_t c = year - 1;
  return 365 * c + c / 4 - c / 100 + c / 400;
}

MonthDay MonthAndDay(int dayOfYear, bool leap) {
  int d = dayOfYear;
  if (leap) {
    if (d == 60) return {2, 29};
    if (d > 60) --d;
  }
  int m = 1;
  while (m < 12 && kDaysBefore[m] < d) ++m;
  return {m, d - kDaysBefore[m - 1]};
}

double DateToDayNumber(int year, int month, int day) {
  // Year 0 would share its day numbers with year 1; it is no date of this calendar.
  if (year < 1 || year > 9999) return 0;
  const int doy = DayOfYear(year, month, day);
  if (doy < 1) return 0;
  return doy + DaysBeforeYear(year) + kDayNumberOffset;
}

std::optional<CalendarDate> DayNumberToDate(double dayNumber) {
  if (!InRange(dayNumber)) return std::nullopt;
  const auto t = static_cast<std::int32_t>(std::floor(dayNumber) - kDayNumberOffset);
  int y = t / 366 > 1 ? t / 366 : 1;  // never past the year sought
  while (DaysBeforeYear(y + 1) < t) ++y;
  const MonthDay md = MonthAndDay(t - DaysBeforeYear(y), IsLeapYear(y));
  return CalendarDate{y, md.Month, md.Day};
}

int DayNumberToDow(double dayNumber) {
  if (!InRange(dayNumber)) return 0;
  // Day number 0 (noon reckoning) fell on a Monday.
  return static_cast<int>((static_cast<std::int64_t>(std::floor(dayNumber)) + 1) % 7) + 1;
}

double DtosToDayNumber(std::string_view text) {
  const std::string_view s = text.substr(0, 8);
  return DateToDayNumber(DigitsOrZero(Mid(s, 1, 4)), DigitsOrZero(Mid(s, 5, 2)),
                         DigitsOrZero(Mid(s, 7, 2)));
}

std::string DayNumberToDtos(double dayNumber) {
  const auto date = DayNumberToDate(dayNumber);
  return date ? Dtos(date->Year, date->Month, date->Day) : std::string(8, ' ');
}

std::string DayNumberToDateText(double dayNumber) {
  const auto date = DayNumberToDate(dayNumber);
  if (!date) return EmptyDateMask(DbfEngineConfig.DateFormat);
  std::string t =
      ZeroPad(static_cast<std::uint16_t>(date->Month), 2) + "/" +
      ZeroPad(static_cast<std::uint16_t>(date->Day), 2) + "/" +
      (DbfEngineConfig.CenturyOn ? ZeroPad(static_cast<std::uint16_t>(date->Year), 4)
                                 : ZeroPad(static_cast<std::uint16_t>(date->Year % 100), 2));
  ToDisplayDate(t);
  return t;
}

double DateTextToDayNumber(std::string_view text) {
  const CalendarDate d = ReadDateText(text);
  return DateToDayNumber(d.Year, d.Month, d.Day);
}

std::string DateTextToDtos(std::string_view text) {
  const CalendarDate d = ReadDateText(text);
  const std::string s = Dtos(d.Year, d.Month, d.Day);
  return s == "00000000" ? std::string(8, ' ') : s;
}

}  // namespace tz
