// Day-number calendar: dates counted in days on the proleptic Gregorian calendar, with
// 0001-01-01 as 1721426 and 9999-12-31 as 5373484 (the astronomers' Julian day numbers);
// 0 is the blank date. Index keys and expression values of dates are these numbers, kept
// as 64-bit reals. Invalid dates give 0, "        " or the empty date text; nothing here
// reports an error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tz {

inline constexpr double kFirstDayNumber = 1721426;  // 0001-01-01
inline constexpr double kLastDayNumber = 5373484;   // 9999-12-31

bool IsLeapYear(int year);
// 1..366, or -1 for a negative year, a month outside 1..12 or a day outside the month.
int DayOfYear(int year, int month, int day);
// Days from 0001-01-01 to 1 January of year (0 below year 2).
std::int32_t DaysBeforeYear(int year);
struct MonthDay {
  int Month, Day;
};
MonthDay MonthAndDay(int dayOfYear, bool leap);

struct CalendarDate {
  int Year, Month, Day;
};
// 0 for an invalid date and for years outside 1..9999.
double DateToDayNumber(int year, int month, int day);
// The date of a day number; nothing outside kFirstDayNumber..kLastDayNumber.
std::optional<CalendarDate> DayNumberToDate(double dayNumber);
// 1 (Sunday) .. 7 of a day number; 0 outside the calendar's range.
int DayNumberToDow(double dayNumber);

// From the first 8 characters YYYYMMDD (non-numeric parts count 0).
double DtosToDayNumber(std::string_view text);
// YYYYMMDD, 8 blanks outside the range.
std::string DayNumberToDtos(double dayNumber);
// The date text in the current DateFormat and CenturyOn settings.
std::string DayNumberToDateText(double dayNumber);
// A date text of the current DateFormat (first 10 characters) read with four-digit years.
double DateTextToDayNumber(std::string_view text);
// The same reading to YYYYMMDD, without a calendar test; all zeros become 8 blanks.
std::string DateTextToDtos(std::string_view text);

}  // namespace tz
