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

// The lock of a run that is gone, held: the run that made a directory holds the lock of
// its file "lock" (or, while it places that file, of "lock.new") for as long as it lives.
// -1 when the run lives, or when the directory has neither file (its run may be making it,
// or runs without locks, see Make).
int LockOfGoneOwner(int parent_fd, const std::string& name) {
  for (const std::string file : {PrivateDir::kLockName, PrivateDir::kNewLockName}) {
    const std::string path = name + "/" + file;
    const int fd = ::openat(parent_fd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
    return -1;
  }
  return -1;
}

// Removes the directories of runs that are gone: ours by name and owner, with a lock file
// that nobody holds. The lock is held while the directory goes: a run that has just made
// "lock.new" and not yet locked it waits for it, then finds its directory gone and makes
// another. Errors leave a directory where it is.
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
    const int held = LockOfGoneOwner(parent_fd, name);
    if (held < 0) continue;
    std::error_code ec;
    std::filesystem::remove_all(AddSlash(parent) + name, ec);
    ::close(held);
  }
  ::closedir(dir);
}

// What placing the owner's lock gave.
enum class LockResult { Held, NoLocks, Failed };

// Puts the held lock in place: made under another name and locked first, so that nobody
// ever finds the lock file unlocked while its owner lives (an unlocked "lock.new" is one a
// killed run left). Where the file system refuses locks (ENOLCK) no lock file stays: the
// run goes on without one, and its directory is never taken for a left one.
LockResult TakeLock(const std::string& dir, int& lock_fd) {
  lock_fd = -1;
  const std::string made = dir + "/" + PrivateDir::kNewLockName;
  const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return LockResult::Failed;
  // Waits only while a sweep of another run holds it (it then removes the directory, and
  // the rename below fails).
  int locked;
  while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(made.c_str());
    errno = err;
    return err == ENOLCK ? LockResult::NoLocks : LockResult::Failed;
  }
  if (::rename(made.c_str(), (dir + "/" + PrivateDir::kLockName).c_str()) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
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
  // Unlocked only once it is gone: nobody else removes it meanwhile.
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  return true;
}
