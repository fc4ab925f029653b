// Start and end of the dBASE engine, and its date. The engine reads the time through the
// program's injectable local clock (base/datetime.h), so tests fix it in one place.
#pragma once

namespace tz {

// Start and end. EngineInit clears the hook tables, sets the number marks by country, makes
// work area 1 current, sets EpochYear and the default file mode.
void EngineInit();
void EngineDone();

struct EngineDate {
  int year, month, day;
};
EngineDate EngineToday();  // local date

}  // namespace tz
