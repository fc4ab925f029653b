// Today's date and the time of day for reports, change records, drawings and file headers.
//
// The local clock is read once per call through an injectable source, so a date never mixes
// two readings (a day taken after midnight with the month of before) and tests can fix the
// time. Dates are formatted by NumberFormatSettings.DateCode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TLocalClockReading {
  std::int32_t Year = 0;
  std::int32_t Month = 0;  // 1..12
  std::int32_t Day = 0;    // 1..31
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;
  std::int32_t Millisecond = 0;
};

using LocalClock = std::function<TLocalClockReading()>;

// Installs the clock source; an empty one restores the system's local clock.
void SetLocalClock(LocalClock clock);
// The system's local clock restored.
void InitDateTime();
TLocalClockReading ReadLocalClock();

// The local date; the day of week is always 0.
void GetDateParts(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day,
                  std::uint16_t& dayOfWeek);
// The local time of day, every part truncated.
void GetTimeParts(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                  std::uint16_t& hundredths);
// The date in the format of DateCode: 1 DD.MM.YYYY, 2 MM/DD/YYYY, 3 YYYY/MM/DD,
// 4 DD/MM/YYYY; any other code gives format 1. The day of week is not part of the text.
std::string DateStr(std::int32_t year, std::int32_t month, std::int32_t day,
                    std::int32_t dayOfWeek);
std::string TodayStr();
// Hours without a leading zero, ":", minutes with two digits (9:05, 14:30).
std::string TimeStr();
