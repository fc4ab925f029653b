#include "base/private_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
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

namespace {

// A name as mkdtemp makes it from prefix + "XXXXXX".
bool MadeFrom(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      return false;
  }
  return true;
}

// The locks of a run that is gone, held: a live run holds the lock of its directory (a run
// of an older kind that of its file "lock" or "lock.new" inside). Empty while anybody holds
// one, or where locks cannot be taken.
std::vector<int> LocksOfGoneOwner(int parent_fd, const std::string& name) {
  std::vector<int> held;
  const int dir_fd =
      ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir_fd < 0) return held;
  held.push_back(dir_fd);
  bool gone = ::flock(dir_fd, LOCK_EX | LOCK_NB) == 0;
  for (const char* file : {PrivateDir::kLockName, PrivateDir::kNewLockName}) {
    if (!gone) break;
    const int fd = ::openat(dir_fd, file, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    held.push_back(fd);
    gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  }
  if (!gone) {
    for (const int fd : held) ::close(fd);
    held.clear();
  }
  return held;
}

// Removes the directories of runs that are gone: ours by name and owner, that nobody holds.
// The locks are held while the directory goes: a run that has just made it and not yet
// locked it waits for them, then finds its directory gone and makes another. Errors leave
// a directory where it is.
void RemoveStaleDirs(const std::string& parent, const std::string& prefix) {
  DIR* dir = ::opendir(parent.c_str());
  if (!dir) return;
  const int parent_fd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (!MadeFrom(name, prefix)) continue;
    struct stat st {};
    if (::fstatat(parent_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    const std::vector<int> held = LocksOfGoneOwner(parent_fd, name);
    if (held.empty()) continue;
    std::error_code ec;
    std::filesystem::remove_all(AddSlash(parent) + name, ec);
    for (const int fd : held) ::close(fd);
  }
  ::closedir(dir);
}

// What taking the owner's lock gave.
enum class LockResult { Held, NoLocks, Failed };

// Locks the directory just made. A sweep of another run may have taken it for a left one in
// the instant before: the lock then waits for the sweep, and the directory is gone (Failed
// with ENOENT). Where the file system refuses locks (ENOLCK) the run goes on without one.
LockResult TakeLock(const std::string& dir, int& lock_fd) {
  lock_fd = -1;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return LockResult::Failed;
  int locked;
  while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return err == ENOLCK ? LockResult::NoLocks : LockResult::Failed;
  }
  struct stat held {}, named {};
  if (::fstat(fd, &held) != 0 || held.st_nlink == 0 || ::lstat(dir.c_str(), &named) != 0 ||
      named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
    ::close(fd);
    errno = ENOENT;
    return LockResult::Failed;
  }
  lock_fd = fd;
  return LockResult::Held;
}

}  // namespace

bool PrivateDir::Make(const std::vector<std::string>& parents, const std::string& prefix,
                      std::size_t max_length) {
  Remove();
  reason_.clear();
  for (const std::string& parent : parents) {
    std::string templ = AddSlash(parent) + prefix + "XXXXXX";
    const bool fits = templ.size() < max_length;  // Path() adds the '/'
    if (fits) RemoveStaleDirs(parent, prefix);
    // A sweep of another run may take a directory for a left one in the instant between
    // its making and its lock; then it is gone and another one is made.
    for (int attempt = 0; fits && attempt < 3; ++attempt) {
      templ = AddSlash(parent) + prefix + "XXXXXX";
      if (!::mkdtemp(templ.data())) break;
      if (TakeLock(templ, lock_fd_) != LockResult::Failed) {
        path_ = templ + "/";
        MarkScratchDirectory(path_);
        reason_.clear();
        return true;
      }
      const int err = errno;
      std::error_code ec;
      std::filesystem::remove_all(templ, ec);
      errno = err;
      if (err != ENOENT) break;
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
  UnmarkScratchDirectory(path_);
  path_.clear();
  // Unlocked only once it is gone: nobody else removes it meanwhile, and a run killed on
  // the way leaves a directory that nobody holds, for the next run to sweep.
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  return true;
}
