// A directory of one run's own for its scratch files: made with mkdtemp (mode 0700, under
// a name no other program can take or have planted), removed with everything in it when
// its owner ends, on every way out. Entries are removed, never followed: a symbolic link
// inside goes, the file it names stays. Files written whole into it are not flushed to disk
// (MarkScratchDirectory): they never outlive the run.
//
// While its owner runs, the directory holds a file "lock" that the owner keeps locked (made
// as "lock.new", locked, then renamed). A run that was killed leaves its directory behind
// with one of them unlocked: the next Make in the same parent removes such directories of
// the same prefix, and never one whose lock is held or that has no lock file at all (its
// owner is still making it). Where the file system refuses locks (ENOLCK), Make goes on
// without a lock file: such a directory is never removed by others.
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

  // The name of the owner's lock file inside the directory.
  static constexpr const char* kLockName = "lock";
  // The lock file while it is being placed.
  static constexpr const char* kNewLockName = "lock.new";

 private:
  std::string path_;
  std::string reason_;
  int lock_fd_ = -1;
};
