#include "dbase/share_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"

namespace tz {

namespace {

constexpr int kReopenAttempts = 50;

}  // namespace

void CloseSharedOpenFile(SharedOpenFile& f) {
  if (f.LockFd >= 0 && f.LockFd != f.Fd) ::close(f.LockFd);
  if (f.Fd >= 0) ::close(f.Fd);
  f.LockFd = f.Fd = -1;
}

std::uint16_t OpenWithShareLock(const std::string& path, bool read_only, bool exclusive,
                                SharedOpenFile& out) {
  for (int attempt = 0;; ++attempt) {
    out.Fd = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (out.Fd < 0) return OsErrorCode(errno);
    out.LockFd = out.Fd;
    if (DbfEngineConfig.LockingEnabled) {
      bool write_share = exclusive;
      if (read_only && exclusive) {
        // A read-write descriptor can carry the exclusive share lock; without write access
        // a read lock still keeps exclusive opens out.
        const int rw = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (rw >= 0)
          out.LockFd = rw;
        else
          write_share = false;
      }
      // A file being packed or opened exclusively elsewhere may free up: wait as the lock
      // retry settings say.
      std::uint16_t rc = LockShareByte(out.LockFd, write_share);
      for (int tries = 0; rc == 33 && tries < DbfEngineConfig.LockRetryCount; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(DbfEngineConfig.LockRetryDelay));
        rc = LockShareByte(out.LockFd, write_share);
      }
      if (rc != 0) {
        CloseSharedOpenFile(out);
        return rc == 33 ? 32 : rc;
      }
    }
    // The path must still name the file we hold: a pack or rebuild may have renamed a new
    // file over it while we waited.
    struct stat held {
    }, named{};
    if (::fstat(out.Fd, &held) != 0) {
      const int err = errno;
      CloseSharedOpenFile(out);
      return OsErrorCode(err);
    }
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      out.Device = held.st_dev;
      out.Inode = held.st_ino;
      return 0;
    }
    CloseSharedOpenFile(out);
    if (attempt + 1 >= kReopenAttempts) return 32;
  }
}

}  // namespace tz
