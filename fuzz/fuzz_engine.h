// The engine as every fuzz target starts it: no halt ends the run, errors only recorded.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "dbase/work_area.h"
#include "fuzz_scratch.h"

inline void StartQuietEngine() {
  tz::InitEngineErrors();
  tz::SetHaltHandler([](const std::string&) {});
  tz::EngineInit();
  tz::InitWorkAreas();
  tz::SetErrorHandling(false);
}

// Puts the fuzzer's bytes (or a fixture's) into a file of the target's scratch directory.
inline void WriteFuzzFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
