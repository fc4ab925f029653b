// The engine as every fuzz target starts it: no halt ends the run, errors only recorded.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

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

// Puts the fuzzer's bytes (or a fixture's) into a file of the target's scratch directory.
inline void WriteFuzzFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The target's scratch directory, under TMPDIR (else /tmp) and named after the process, so
// that runs side by side keep apart; it goes with everything in it when the run ends.
inline const std::string& ScratchDir() {
  // Never destroyed: the removal at exit still needs the name.
  static const std::string* dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    auto* d = new std::string((tmp && *tmp ? std::string(tmp) : std::string("/tmp")) +
                              "/vyr1_fuzz_" + std::to_string(::getpid()));
    std::filesystem::remove_all(*d);
    std::filesystem::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return d;
  }();
  return *dir;
}
