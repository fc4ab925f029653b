#include "base/private_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/fileops.h"
#include "base/shared_state.h"

std::string SystemTempDir = "/tmp";

std::vector<std::string> PrivateDirParents() {
  std::vector<std::string> parents;
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir && *tmpdir) parents.emplace_back(tmpdir);
  parents.push_back(SystemTempDir);
  if (!Directories.TempDir.empty()) parents.push_back(Directories.TempDir.str());
  return parents;
}

bool PrivateDir::Make(const std::vector<std::string>& parents, const std::string& prefix,
                      std::size_t max_length) {
  Remove();
  reason_.clear();
  for (const std::string& parent : parents) {
    std::string templ = AddSlash(parent) + prefix + "XXXXXX";
    const bool fits = templ.size() < max_length;  // Path() adds the '/'
    if (fits && ::mkdtemp(templ.data())) {
      path_ = templ + "/";
      reason_.clear();
      return true;
    }
    const int err = fits ? errno : ENAMETOOLONG;
    if (!reason_.empty()) reason_ += ", ";
    reason_ += parent + ": " + std::strerror(err);
  }
  return false;
}

bool PrivateDir::Remove() {
  if (path_.empty()) return true;
  std::error_code ec;
  std::filesystem::remove_all(RemoveTrailingSlash(path_), ec);
  if (ec) return false;
  path_.clear();
  return true;
}
