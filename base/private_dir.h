// A directory of one run's own for its scratch files: made with mkdtemp (mode 0700, under
// a name no other program can take or have planted), removed with everything in it when
// its owner ends, on every way out. Entries are removed, never followed: a symbolic link
// inside goes, the file it names stays. Files written whole into it are not flushed to disk
// (MarkScratchDirectory): they never outlive the run.
//
// While its owner runs, it holds a lock on the directory itself (flock on a descriptor of
// it), taken right after mkdtemp and let go only once the directory is gone: the clean-up
// removes the entries and the directory first. A directory of the prefix that nobody holds
// was left by a run that is gone, at whatever point it was killed (before its lock was
// taken, during its clean-up), and the next Make in the same parent removes it. A run that
// loses its new directory to such a sweep in the instant before its lock makes another.
// Directories of older runs that hold a lock file "lock" (or "lock.new") inside instead are
// kept while that file is held. Where the file system refuses locks (ENOLCK), Make goes on
// without a lock: such a directory is never removed by others, whose test fails alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The system's temporary directory, tried after $TMPDIR.
extern std::string SystemTempDir;  // "/tmp"

// Where a run's private directory is tried, in this order: $TMPDIR (when set), the
// system's temporary directory, then the configured temporary directory.
std::vector<std::string> PrivateDirParents();

class PrivateDir {
 public:
  PrivateDir() = default;
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;
  ~PrivateDir() { Remove(); }

  // Makes "<parent>/<prefix>XXXXXX" in the first parent where that works and whose Path()
  // stays within max_length bytes (for the program's fixed-size directory fields). false:
  // none did; Reason() names each parent tried and why it failed.
  bool Make(const std::vector<std::string>& parents, const std::string& prefix,
            std::size_t max_length = std::string::npos);
  // The directory with a final '/'; empty while none is made.
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }
  // Removes the directory and its entries; true when it is gone (or none was made).
  bool Remove();

  // The lock files of directories made by older runs, held while those runs live.
  static constexpr const char* kLockName = "lock";
  static constexpr const char* kNewLockName = "lock.new";

 private:
  std::string path_;
  std::string reason_;
  int lock_fd_ = -1;
};
