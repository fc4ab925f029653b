// File names, directory search with name patterns, temporary files and free space, as the
// engine sees them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace tz {

// File names (at most 255 characters).
void SplitPath(std::string_view path, std::string& directory, std::string& name,
               std::string& extension);
std::string AddDefaultExt(std::string_view name, std::string_view default_ext);
std::string ForceExt(std::string_view name, std::string_view ext);
std::string StripExt(std::string_view name);
std::string FullPath(std::string_view name);

// Directory search with name patterns ('*', '?', as MatchesMask of base/fileops.h).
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

// A unique temporary file, created empty (exclusively) in the system's temporary directory.
std::string TempFileName();

// Free space: on this platform a constant, so the engine's free-space checks pass.
std::int32_t DiskFreeKB(std::string_view path);
std::int32_t DriveFreeKB(int drive);

}  // namespace tz
