#include "dbase/tzdate.h"

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>

#include "base/codepage.h"
#include "base/datetime.h"
#include "dbase/engine_config.h"
#include "dbase/engine_str.h"
#include "dbase/tzutil.h"

namespace tz {

std::string ShortDateFormat = "MM/dd/yy";
char DateSeparator = '/';

void InitDates() {
  ShortDateFormat = "MM/dd/yy";
  DateSeparator = '/';
}

namespace {

bool CenturyOn() { return DbfEngineConfig.CenturyOn != 0; }

std::string_view CutAtNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string PadLeftZero(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

struct Parts {
  std::string first, second, third;
  bool AllEmpty() const { return first.empty() && second.empty() && third.empty(); }
};

// Three parts at sep, each trimmed and kept to 4 characters; the third is the rest.
Parts SplitDate(std::string_view s, char sep) {
  std::string_view p[3];
  for (int i = 0; i < 2; ++i) {
    const std::size_t at = s.find(sep);
    p[i] = s.substr(0, at);
    s = at == std::string_view::npos ? std::string_view{} : s.substr(at + 1);
  }
  p[2] = s;
  auto part = [](std::string_view x) { return AllTrim(x).substr(0, 4); };
  return {part(p[0]), part(p[1]), part(p[2])};
}

bool IsEmptyInternal(std::string_view internal) { return RTrim(internal) == "  /  /"; }

struct NameTable {
  int dayWidth;
  std::array<std::string_view, 7> days;
  int monthWidth;
  std::array<std::string_view, 12> months;
};

const NameTable kEnglish = {
    9,
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    9,
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"}};
const NameTable kItalian = {
    9,
    {"Domenica", "Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato"},
    9,
    {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre",
     "Ottobre", "Novembre", "Dicembre"}};
const NameTable kFrench = {
    8,
    {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"},
    9,
    {"Janvier", "Février"_cp437, "Mars", "Avril", "Mai", "Juin", "Juillet", "Août"_cp437,
     "Septembre", "Octobre", "Novembre", "Décembre"_cp437}};
const NameTable kGerman = {
    10,
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
    9,
    {"Januar", "Februar", "März"_cp437, "April", "Mai", "Juni", "Juli", "August", "September",
     "Oktober", "November", "Dezember"}};
const NameTable kSpanish = {
    9,
    {"Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"},
    10,
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
     "Octubre", "Noviembre", "Diciembre"}};
const NameTable kRussian = {11,
                            {"Воскресенье"_cp866, "Понедельник"_cp866, "Вторник"_cp866,
                             "Среда"_cp866, "Четверг"_cp866, "Пятница"_cp866, "Суббота"_cp866},
                            8,
                            {"Январь"_cp866, "Февраль"_cp866, "Март"_cp866, "Апрель"_cp866,
                             "Май"_cp866, "Июнь"_cp866, "Июль"_cp866, "Август"_cp866,
                             "Сентябрь"_cp866, "Октябрь"_cp866, "Ноябрь"_cp866, "Декабрь"_cp866}};

const NameTable& NamesOf(int format) {
  switch (format) {
    case 3:
      return kItalian;
    case 4:
    case 7:
      return kFrench;
    case 5:
      return kGerman;
    case 6:
      return kSpanish;
    case 8:
      return kRussian;
    default:
      return kEnglish;
  }
}

std::string PadRight(std::string_view s, int width) {
  std::string r(s);
  if (static_cast<int>(r.size()) < width) r.append(width - r.size(), ' ');
  return r;
}

}  // namespace

namespace {

// Where month (0), day (1) and year (2) stand in a DateFormat's display form, and the
// mark between them.
struct DisplayLayout {
  char mark;
  int order[3];
};

DisplayLayout LayoutOf(int format) {
  switch (format) {
    case 1:
      return {'.', {2, 0, 1}};
    case 2:
      return {'/', {1, 0, 2}};
    case 3:
      return {'-', {1, 0, 2}};
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      return {'.', {1, 0, 2}};
    default:
      return {'/', {0, 1, 2}};
  }
}

}  // namespace

std::string AssembleDisplay(const std::string& m, const std::string& d, const std::string& y,
                            int format) {
  const DisplayLayout l = LayoutOf(format);
  const std::string* parts[] = {&m, &d, &y};
  return *parts[l.order[0]] + l.mark + *parts[l.order[1]] + l.mark + *parts[l.order[2]];
}

void DisplayDateTo(int year, int month, int day, int format, char* out) {
  const DisplayLayout l = LayoutOf(format);
  char parts[3][4];
  const int width[] = {2, 2, 4};
  const int value[] = {month, day, year};
  for (int p = 0; p < 3; ++p)
    for (int i = width[p] - 1, v = value[p]; i >= 0; --i, v /= 10)
      parts[p][i] = static_cast<char>('0' + v % 10);
  for (int k = 0; k < 3; ++k) {
    const int p = l.order[k];
    std::memcpy(out, parts[p], static_cast<std::size_t>(width[p]));
    out += width[p];
    if (k < 2) *out++ = l.mark;
  }
}

std::string EmptyDateMask(int format) {
  const std::string year(CenturyOn() ? 4 : 2, ' ');
  switch (format) {
    case 1:
      return year + ".  .  ";
    case 3:
      return "  -  -" + year;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
      return "  .  ." + year;
    default:  // 0, 2 and every value outside 1-8
      return "  /  /" + year;
  }
}

int CenturyBase(std::string_view text) {
  const int yy = DigitsOrZero(text.substr(0, 2));
  const int e = DbfEngineState.EpochYear;
  return e / 100 * 100 + (e % 100 > yy ? 100 : 0);
}

std::string CenturyDigits(std::string_view text) {
  return ZeroPad(static_cast<std::uint16_t>(CenturyBase(text) / 100), 2).substr(0, 2);
}

std::string WidenYear(std::string_view year) {
  std::string y(year.substr(0, 4));
  if (!CenturyOn()) return y;
  if (y.size() == 2) y = CenturyDigits(y) + y;
  return PadLeftZero(y, 4);
}

void NormalizeDateText(std::string& date) {
  const char sep = date.find('/') != std::string::npos   ? '/'
                   : date.find('-') != std::string::npos ? '-'
                   : date.find('.') != std::string::npos ? '.'
                                                         : '\0';
  if (sep == '\0') return;
  const Parts p = SplitDate(CutAtNul(date), sep);
  if (p.AllEmpty()) {
    date = EmptyDateMask(0);
    return;
  }
  const std::string a = PadLeftZero(p.first, 2), b = PadLeftZero(p.second, 2),
                    c = PadLeftZero(p.third, 2);
  std::string r;
  switch (DbfEngineConfig.DateFormat) {
    case 0:
      r = a + "/" + b + "/" + WidenYear(c);
      break;
    case 1:
      r = b + "/" + c + "/" + WidenYear(a);
      break;
    default:
      r = b + "/" + a + "/" + WidenYear(c);
      break;
  }
  date = r.substr(0, 10);
}

void ToDisplayDate(std::string& date) {
  const Parts p = SplitDate(CutAtNul(date), '/');
  if (p.AllEmpty()) {
    date = EmptyDateMask(DbfEngineConfig.DateFormat);
    return;
  }
  date = AssembleDisplay(PadLeftZero(p.first, 2), PadLeftZero(p.second, 2),
                         WidenYear(PadLeftZero(p.third, 2)), DbfEngineConfig.DateFormat);
}

bool LeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

bool IsValidDate(std::string& date) {
  std::string t = AllTrim(date).substr(0, 10);
  NormalizeDateText(t);
  if (t != EmptyDateMask(0)) {
    if ((t.size() != 8 && t.size() != 10) || t[2] != '/' || t[5] != '/') return false;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(Mid(t, 7), year) || !ReadDigits(Mid(t, 1, 2), month) ||
        !ReadDigits(Mid(t, 4, 2), day))
      return false;
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    if (month == 2 && day > 29) return false;
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return false;
    if (t.size() == 8) year += CenturyBase(Mid(t, 7));
    if (month == 2 && day == 29 && !LeapYear(year)) return false;
    if (t.size() == 10 && !CenturyOn()) t.erase(6, 2);
  }
  if (DbfEngineConfig.DateFormat != 0) ToDisplayDate(t);
  date = t;
  return true;
}

std::int64_t FloorMod(std::int64_t a, std::int64_t n) {
  if (n == 0) return a;
  std::int64_t q = a / n;
  // A negative real quotient is taken one lower, exact or not.
  if (a != 0 && ((a < 0) != (n < 0))) q -= 1;
  return a - n * q;
}

int DOW(std::string_view date) {
  std::string t(date);
  NormalizeDateText(t);
  int m = 0, d = 0, y = 0;
  if (!ReadDigits(Mid(t, 1, 2), m) || !ReadDigits(Mid(t, 4, 2), d) || !ReadDigits(Mid(t, 7), y))
    return 0;
  if (t.size() == 8) y += CenturyBase(Mid(t, 7));
  std::int64_t c = y / 100, j = y % 100;
  if (m < 3) {
    m += 12;
    if (j == 0) {
      j = 99;
      c -= 1;
    } else {
      j -= 1;
    }
  }
  const std::int64_t h = FloorMod(d + (26 * (m + 1)) / 10 + j + j / 4 + c / 4 - 2 * c, 7);
  return h == 0 ? 7 : static_cast<int>(h);
}

std::string CDOW(std::string_view date) {
  std::string t(date);
  NormalizeDateText(t);
  const int dow = IsEmptyInternal(t) ? 0 : DOW(date);
  if (dow < 1 || dow > 7) return std::string(10, ' ');
  const NameTable& n = NamesOf(DbfEngineConfig.DateFormat);
  return PadRight(n.days[dow - 1], n.dayWidth);
}

std::string CMONTH(std::string_view date) {
  std::string t(date);
  NormalizeDateText(t);
  int m = 0;
  if (IsEmptyInternal(t) || !ReadDigits(Mid(t, 1, 2), m) || m < 1 || m > 12)
    return std::string(9, ' ');
  const NameTable& n = NamesOf(DbfEngineConfig.DateFormat);
  return PadRight(n.months[m - 1], n.monthWidth);
}

std::uint16_t MONTH(std::string_view date) {
  std::string t(date);
  NormalizeDateText(t);
  return static_cast<std::uint16_t>(DigitsOrZero(Mid(t, 1, 2)));
}

std::uint16_t DAY(std::string_view date) {
  std::string t(date);
  NormalizeDateText(t);
  return static_cast<std::uint16_t>(DigitsOrZero(Mid(t, 4, 2)));
}

std::uint16_t YEAR(std::string_view date) {
  std::string t(date);
  NormalizeDateText(t);
  return static_cast<std::uint16_t>(DigitsOrZero(Mid(t, 7)));
}

std::string DTOS(std::string_view date) {
  std::string t(date);
  NormalizeDateText(t);
  // The empty date (and anything not in the internal form) is 8 blanks whatever the
  // century setting, so that it never stores as a half-blank date.
  if (IsEmptyInternal(t) || (t.size() != 8 && t.size() != 10) || t[2] != '/' || t[5] != '/')
    return std::string(8, ' ');
  std::string year(Mid(t, 7, 4));
  if (year.size() < 4) year = CenturyDigits(year) + year;
  return year + std::string(Mid(t, 1, 2)) + std::string(Mid(t, 4, 2));
}

std::string StoredToDisplay(std::string_view stored) {
  const std::string_view year = CenturyOn() ? Mid(stored, 1, 4) : Mid(stored, 3, 2);
  std::string t = std::string(Mid(stored, 5, 2)) + "/" + std::string(Mid(stored, 7, 2)) + "/" +
                  std::string(year);
  ToDisplayDate(t);
  return t;
}

void SetDateFormat(int value) {
  const int f = value < 0 || value > 8 ? 0 : value;
  DbfEngineConfig.DateFormat = static_cast<std::uint8_t>(f);
  const std::string year = CenturyOn() ? "yyyy" : "yy";
  switch (f) {
    case 0:
      ShortDateFormat = "MM/dd/" + year;
      DateSeparator = '/';
      break;
    case 1:
      ShortDateFormat = year + ".MM.dd";
      DateSeparator = '.';
      break;
    case 2:
      ShortDateFormat = "dd/MM/" + year;
      DateSeparator = '/';
      break;
    case 3:
      ShortDateFormat = "dd-MM-" + year;
      DateSeparator = '-';
      break;
    default:
      ShortDateFormat = "dd.MM." + year;
      DateSeparator = '.';
      break;
  }
}

TodayDate GetDate() {
  const TLocalClockReading r = ReadLocalClock();
  const std::chrono::year_month_day ymd{std::chrono::year{r.Year},
                                        std::chrono::month{static_cast<unsigned>(r.Month)},
                                        std::chrono::day{static_cast<unsigned>(r.Day)}};
  const unsigned weekday = std::chrono::weekday{std::chrono::sys_days{ymd}}.c_encoding();
  return {r.Year, r.Month, r.Day, static_cast<int>(weekday) + 1};
}

FileTimeParts UnpackFileTime(std::time_t stamp) {
  std::tm tm{};
  ::localtime_r(&stamp, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::int64_t TimeSeconds() {
  const TLocalClockReading r = ReadLocalClock();
  std::tm tm{};
  tm.tm_year = r.Year - 1900;
  tm.tm_mon = r.Month - 1;
  tm.tm_mday = r.Day;
  tm.tm_hour = r.Hour;
  tm.tm_min = r.Minute;
  tm.tm_sec = r.Second;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

}  // namespace tz
