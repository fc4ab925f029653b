// libFuzzer target: the marker of a half-done pack with arbitrary content beside a table
// with memo file, the pack's own temporary files and other files of the directory. Its
// recovery must end without a crash, and whatever the marker names, the other files of
// the directory stay as they are (a finding aborts).
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbase/engine_base.h"
#include "dbase/engine_error.h"
#include "dbase/pack_marker.h"
#include "dbase/table_open.h"
#include "dbase/work_area.h"
#include "fuzz_engine.h"

namespace {

std::string Dir() {
  static const std::string dir = ScratchDir() + "/pack/";
  return dir;
}

std::string ReadFile(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartQuietEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return 0;
  std::filesystem::remove_all(Dir());
  std::filesystem::create_directories(Dir());
  // Files nobody's pack may touch, with names a marker might give.
  const char* others[] = {"other.dbf", "other.dbt", "keep", ".other.dbf.new~abc123", "p.dbx"};
  for (const char* o : others) WriteFuzzFile(Dir() + o, o);
  WriteFuzzFile(Dir() + "p.dbf", "table");
  WriteFuzzFile(Dir() + "p.dbt", "memo");
  WriteFuzzFile(Dir() + ".p.dbf.new~abc123", "new table");
  WriteFuzzFile(Dir() + ".p.dbt.new~abc123", "new memo");
  WriteFuzzFile(Dir() + ".p.dbf.pack~", std::string_view(reinterpret_cast<const char*>(data), size));
  tz::RecoverPack(Dir() + "p.dbf");
  for (const char* o : others)
    if (ReadFile(Dir() + o) != o) std::abort();
  // The table is itself, or the pack's new one.
  const std::string table = ReadFile(Dir() + "p.dbf");
  if (table != "table" && table != "new table") std::abort();
  return 0;
}
