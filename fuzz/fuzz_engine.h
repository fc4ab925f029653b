// The engine as every fuzz target starts it: no halt ends the run, errors only recorded.
#pragma once

#include <string>

#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "dbase/work_area.h"

inline void StartQuietEngine() {
  tz::InitEngineErrors();
  tz::SetHaltHandler([](const std::string&) {});
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::SetErrorHandling(false);
}
