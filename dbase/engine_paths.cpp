#include "dbase/engine_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/fileops.h"
#include "base/strutil.h"
#include "dbase/engine_config.h"

namespace tz {

namespace {

std::size_t ExtensionPos(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return std::string_view::npos;
  if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
  return dot;
}

}  // namespace

std::int32_t DiskFreeKB(std::string_view) { return 16777215; }
std::int32_t DriveFreeKB(int) { return 16777215; }

std::string TempFileName() {
  std::error_code ec;
  std::string dir = std::filesystem::temp_directory_path(ec).string();
  if (ec || dir.empty()) dir = "/tmp";
  std::string templ = dir + "/tz" + std::to_string(::getpid()) + "_XXXXXX";
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) return {};
  ::close(fd);
  return templ;
}

void SplitPath(std::string_view path, std::string& directory, std::string& name,
               std::string& extension) {
  const std::size_t slash = path.find_last_of('/');
  std::string_view file = path;
  directory.clear();
  if (slash != std::string_view::npos) {
    directory = std::string(path.substr(0, slash + 1));
    file = path.substr(slash + 1);
  }
  const std::size_t dot = file.find_last_of('.');
  if (dot == std::string_view::npos) {
    name = std::string(file);
    extension.clear();
  } else {
    name = std::string(file.substr(0, dot));
    extension = std::string(file.substr(dot));
  }
}

std::string AddDefaultExt(std::string_view name, std::string_view default_ext) {
  if (ExtensionPos(name) != std::string_view::npos) return std::string(name);
  std::string s = TrimRightBlanks(name);
  s += '.';
  s += default_ext;
  return s;
}

std::string ForceExt(std::string_view name, std::string_view ext) {
  return StripExt(name) + "." + std::string(ext);
}

std::string StripExt(std::string_view name) {
  const std::size_t dot = ExtensionPos(name);
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string FullPath(std::string_view name) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(name), ec);
  if (ec) return std::string(name);
  return p.lexically_normal().string();
}

namespace {

int NextMatch(TSearchRec& rec) {
  while (!rec.Pending.empty()) {
    std::string name = std::move(rec.Pending.back());
    rec.Pending.pop_back();
    struct stat st {};
    const std::string full = rec.Directory + name;
    if (::stat(full.c_str(), &st) != 0) continue;
    const bool dir = S_ISDIR(st.st_mode);
    if (dir && !(rec.WantedAttr & 0x10)) continue;
    if (!dir && !S_ISREG(st.st_mode)) continue;
    rec.Name = name;
    rec.Size = st.st_size;
    rec.Attr = dir ? 0x10 : 0x20;
    rec.Time = st.st_mtime;
    return 0;
  }
  return 18;  // no more files
}

}  // namespace

int FindFirstFile(std::string_view pattern, std::uint8_t attributes, TSearchRec& rec) {
  rec = TSearchRec{};
  std::string dir, name, ext;
  SplitPath(pattern, dir, name, ext);
  rec.Directory = dir;
  rec.WantedAttr = attributes;
  const std::string file_pattern = name + ext;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  if (ec) {
    DbfEngineConfig.LastOsError = 3;
    return 3;
  }
  for (const auto& entry : it) {
    std::string n = entry.path().filename().string();
    if (MatchesMask(n, file_pattern)) rec.Pending.push_back(std::move(n));
  }
  std::sort(rec.Pending.rbegin(), rec.Pending.rend());
  const int r = rec.Pending.empty() ? 2 : NextMatch(rec);
  DbfEngineConfig.LastOsError = r;
  return r;
}

int FindNextFile(TSearchRec& rec) {
  const int r = NextMatch(rec);
  DbfEngineConfig.LastOsError = r;
  return r;
}

void FindCloseFile(TSearchRec& rec) { rec.Pending.clear(); }

}  // namespace tz
