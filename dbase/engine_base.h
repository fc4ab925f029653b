// Engine base: start and end of the dBASE engine, its memory wrappers, platform queries,
// the engine clock and the file-name and directory-search routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tz {

// Start and end. EngineInit clears the hook tables, sets the number marks by country, makes
// work area 1 current, sets EpochYear and the default file mode.
void EngineInit();
void EngineDone();

// Memory. FreeMem of a null pointer reports error 9 and changes nothing.
void GetMem(void*& p, std::uint16_t size);
void FreeMem(void*& p, std::uint16_t size);
std::int32_t MemAvail();

// Free space: on this platform a constant, so the engine's free-space checks pass.
std::int32_t DiskFreeKB(std::string_view path);
std::int32_t DriveFreeKB(int drive);

// A unique temporary file, created empty (exclusively) in the system's temporary directory.
std::string TempFileName();

// The engine clock: seconds since 1970 (UTC). Tests install a fixed one; nullptr restores
// the system clock.
void SetEngineClock(std::function<std::time_t()> clock);
std::time_t EngineNow();
struct EngineDate {
  int year, month, day;
};
EngineDate EngineToday();  // local date

// File names (at most 255 characters).
void SplitPath(std::string_view path, std::string& directory, std::string& name,
               std::string& extension);
std::string AddDefaultExt(std::string_view name, std::string_view default_ext);
std::string ForceExt(std::string_view name, std::string_view ext);
std::string StripExt(std::string_view name);
std::string FullPath(std::string_view name);

// Directory search with name patterns ('*', '?').
struct TSearchRec {
  std::string Name;  // file name without directory
  std::int64_t Size = 0;
  std::uint8_t Attr = 0;  // 0x10 directory, 0x20 plain file
  std::time_t Time = 0;   // last write
  // Search state.
  std::vector<std::string> Pending;
  std::string Directory;
  std::uint8_t WantedAttr = 0;
};
int FindFirstFile(std::string_view pattern, std::uint8_t attributes, TSearchRec& rec);
int FindNextFile(TSearchRec& rec);
void FindCloseFile(TSearchRec& rec);
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace tz

namespace tz {
// The engine's input/output code (the numbers of the error table) for a system errno.
std::uint16_t OsErrorCode(int err, bool writing = false);
}  // namespace tz
