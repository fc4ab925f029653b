#include "dbase/engine_base.h"

#include "base/datetime.h"
#include "dbase/engine_config.h"

namespace tz {

// Registered by the hook tables and the work-area layer so that the base calls nothing
// above it directly.
void ClearEngineHooks();
void SelectFirstArea();

void EngineInit() {
  ClearEngineHooks();
  TDbfEngineConfig& c = DbfEngineConfig;
  c.CountryCode = 0;  // this platform gives no country
  c.DateFormat = c.CountryCode;
  if (c.CountryCode >= 3 && c.CountryCode <= 6) {
    c.DecimalPoint = ',';
    c.ThousandsSeparator = '.';
  } else if (c.CountryCode == 8) {
    c.DecimalPoint = '.';
    c.ThousandsSeparator = ' ';
  } else {
    c.DecimalPoint = '.';
    c.ThousandsSeparator = ',';
  }
  SelectFirstArea();
  DbfEngineState.EpochYear = static_cast<std::uint16_t>(EngineToday().year - 70);
  DbfEngineState.ProcessFileMode = kModeReadWriteExclusive;
}

void EngineDone() { DbfEngineConfig.LastErrorMessage.clear(); }

EngineDate EngineToday() {
  const TLocalClockReading r = ReadLocalClock();
  return {r.Year, r.Month, r.Day};
}

}  // namespace tz
