// The engine's date library. A date has three forms:
//   stored    YYYYMMDD as in table records, 8 blanks when empty;
//   internal  MM/DD/YY, or MM/DD/YYYY with CenturyOn;
//   display   order and separator by DateFormat (0-8), year digits by CenturyOn.
// Two-digit years get their century from a window of 100 years starting at EpochYear.
// Day and month names are single-byte texts: French and German in code page 437, Russian
// in code page 866. Settings: DbfEngineConfig.DateFormat and .CenturyOn,
// DbfEngineState.EpochYear.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace tz {

// The system short date format and separator of the current DateFormat ("dd.MM.yyyy",
// '.'), as SetDateFormat left them; the dataset's date fields use them.
extern std::string ShortDateFormat;
extern char DateSeparator;
// Resets ShortDateFormat and DateSeparator to those of format 0 without century.
void InitDates();

// Turns a typed date (at most 10 characters) into the internal form.
void NormalizeDateText(std::string& date);
// Turns the internal form into the display form.
void ToDisplayDate(std::string& date);
// The empty-date mask of a DateFormat value (outside 1-8: that of 0).
std::string EmptyDateMask(int format);
// Display form of month, day and year texts in a DateFormat.
std::string AssembleDisplay(const std::string& m, const std::string& d, const std::string& y,
                            int format);
// The display form of a date (year 1..9999) in a DateFormat, four-digit year, written to
// out: 10 characters.
void DisplayDateTo(int year, int month, int day, int format, char* out);
// With CenturyOn a two-digit year gets its century digits, and any year is then padded
// with '0' to four digits; without CenturyOn the text is unchanged.
std::string WidenYear(std::string_view year);
// The first year of the century of the two-digit year at the start of text.
int CenturyBase(std::string_view text);
// The first two digits of CenturyBase, as text.
std::string CenturyDigits(std::string_view text);

// True for a valid date, which is then rewritten in display form; false leaves it as it
// was. The empty date is valid.
bool IsValidDate(std::string& date);
bool LeapYear(int year);

// 1 (Sunday) .. 7; 0 for an empty or unreadable date.
int DOW(std::string_view date);
// Name of the weekday or month in the language of DateFormat, padded to its table width;
// blanks for the empty date.
std::string CDOW(std::string_view date);
std::string CMONTH(std::string_view date);
std::uint16_t MONTH(std::string_view date);
std::uint16_t DAY(std::string_view date);
std::uint16_t YEAR(std::string_view date);
// Stored form; 8 blanks for the empty date (in both century settings) and for a text that
// is not a date.
std::string DTOS(std::string_view date);
std::string StoredToDisplay(std::string_view stored);

// Values above 8 become 0.
void SetDateFormat(int value);

struct TodayDate {
  int Year, Month, Day;
  int DayOfWeek;  // 1 = Sunday
};
TodayDate GetDate();
struct FileTimeParts {
  int Year, Month, Day, Hour, Minute, Second;
};
// Local time of a file's last-write stamp (seconds since 1970).
FileTimeParts UnpackFileTime(std::time_t stamp);
std::int64_t TimeSeconds();

// a - n*q with q rounded toward minus infinity, except that an exact negative quotient
// is taken one lower (so FloorMod(-14, 7) is 7).
std::int64_t FloorMod(std::int64_t a, std::int64_t n);

}  // namespace tz
