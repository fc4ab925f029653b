#include "base/datetime.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "base/numfmt.h"

namespace {

TLocalClockReading SystemLocalClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  TLocalClockReading r;
  r.Year = tm.tm_year + 1900;
  r.Month = tm.tm_mon + 1;
  r.Day = tm.tm_mday;
  r.Hour = tm.tm_hour;
  r.Minute = tm.tm_min;
  r.Second = tm.tm_sec;
  r.Millisecond = static_cast<std::int32_t>(ms < 0 ? ms + 1000 : ms);
  return r;
}

LocalClock& Clock() {
  static LocalClock clock = SystemLocalClock;
  return clock;
}

std::uint16_t Part(std::int32_t v, std::int32_t lo, std::int32_t hi) {
  return static_cast<std::uint16_t>(v < lo ? lo : (v > hi ? hi : v));
}

}  // namespace

void SetLocalClock(LocalClock clock) {
  Clock() = clock ? std::move(clock) : LocalClock(SystemLocalClock);
}

void InitDateTime() { SetLocalClock(nullptr); }

TLocalClockReading ReadLocalClock() { return Clock()(); }

void GetDateParts(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
                  std::uint16_t& dayOfWeek) {
  const TLocalClockReading r = ReadLocalClock();
  year = Part(r.Year, 0, 65535);
  month = Part(r.Month, 0, 12);
  day = Part(r.Day, 0, 31);
  dayOfWeek = 0;
}

void GetTimeParts(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                  std::uint16_t& hundredths) {
  // Whole units from the clock's integer parts: a day fraction in floating point would turn
  // 9:05:00 into 9:04:59 when truncated.
  const TLocalClockReading r = ReadLocalClock();
  hour = Part(r.Hour, 0, 23);
  minute = Part(r.Minute, 0, 59);
  second = Part(r.Second, 0, 59);
  hundredths = Part(r.Millisecond / 10, 0, 99);
}

std::string DateStr(std::int32_t year, std::int32_t month, std::int32_t day,
                    std::int32_t /*dayOfWeek*/) {
  const std::string y = IntStr(year);
  const std::string m = IntStrZ(month, 2);
  const std::string d = IntStrZ(day, 2);
  switch (NumberFormatSettings.DateCode) {
    case 2:
      return m + "/" + d + "/" + y;
    case 3:
      return y + "/" + m + "/" + d;
    case 4:
      return d + "/" + m + "/" + y;
    default:
      return d + "." + m + "." + y;
  }
}

std::string TodayStr() {
  std::uint16_t year, month, day, dow;
  GetDateParts(year, month, day, dow);
  return DateStr(year, month, day, dow);
}

std::string TimeStr() {
  std::uint16_t hour, minute, second, hundredths;
  GetTimeParts(hour, minute, second, hundredths);
  return IntStr(hour) + ":" + IntStrZ(minute, 2);
}
