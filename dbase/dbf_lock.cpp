#include "dbase/dbf_lock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"

namespace tz {

namespace {

constexpr std::int64_t kLockRegionEnd = 0x80000000LL;  // first byte past the dBASE region

struct flock OfdRequest(short type, std::int64_t offset, std::int64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = length;
  fl.l_pid = 0;
  return fl;
}

std::uint16_t OfdLock(int fd, short type, std::int64_t offset, std::int64_t length) {
  struct flock fl = OfdRequest(type, offset, length);
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
  return OsErrorCode(errno);
}

}  // namespace

std::uint16_t LockRegion(bool release, int fd, std::int64_t offset, std::int64_t length) {
  if (!DbfEngineConfig.LockingEnabled) return 0;
  if (offset < 0 || length <= 0 || offset + length > kLockRegionEnd) return 220;
  return OfdLock(fd, release ? F_UNLCK : F_WRLCK, offset, length);
}

std::uint16_t ReadLockRegion(int fd, std::int64_t offset, std::int64_t length) {
  if (!DbfEngineConfig.LockingEnabled) return 0;
  if (offset < 0 || length <= 0 || offset + length > kLockRegionEnd) return 220;
  return OfdLock(fd, F_RDLCK, offset, length);
}

bool RegionLockedByOthers(int fd, std::int64_t offset, std::int64_t length) {
  if (!DbfEngineConfig.LockingEnabled) return false;
  // Asking for a write lock finds read and write locks alike; the own open file
  // description never conflicts with itself.
  struct flock fl = OfdRequest(F_WRLCK, offset, length);
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

std::int64_t OthersLockIn(int fd, std::int64_t offset, std::int64_t length) {
  if (!DbfEngineConfig.LockingEnabled) return -1;
  struct flock fl = OfdRequest(F_WRLCK, offset, length);
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return -1;
  return std::max<std::int64_t>(fl.l_start, offset);
}

std::uint16_t LockShareByte(int fd, bool exclusive) {
  if (!DbfEngineConfig.LockingEnabled) return 0;
  return OfdLock(fd, exclusive ? F_WRLCK : F_RDLCK, kShareLockOffset, 1);
}

bool LockWithRetry(int fd, std::int64_t offset, std::int64_t length) {
  const TDbfEngineConfig& c = DbfEngineConfig;
  int tries = 0;
  do {
    IdleHook();
    if (LockRegion(false, fd, offset, length) == 0) return true;
    if (tries < c.LockRetryCount)
      std::this_thread::sleep_for(std::chrono::milliseconds(c.LockRetryDelay));
    ++tries;
    if (tries > c.LockRetryCount && c.LockRetryCallback && c.LockRetryCallback()) tries = 0;
  } while (tries <= c.LockRetryCount);
  return false;
}

}  // namespace tz
