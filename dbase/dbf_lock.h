// Advisory byte-range locks on table, index and memo files: Linux open-file-description
// locks, so two work areas of one process exclude each other like two programs, and a
// lock is tied to the open file, not to the process. Offsets are 64-bit.
#pragma once

#include <cstdint>

namespace tz {

// One non-waiting request: write lock, or release. 0 or the engine's I/O code. With
// LockingEnabled off nothing is called and the result is 0. A range that would pass
// 0x7FFFFFFF (the end of the dBASE lock region) is refused with 220.
std::uint16_t LockRegion(bool release, int fd, std::int64_t offset, std::int64_t length);

// One non-waiting read-lock request: many holders may share it; it keeps out write locks.
// Released with LockRegion(true, ...). Same results and range rule as LockRegion.
std::uint16_t ReadLockRegion(int fd, std::int64_t offset, std::int64_t length);

// Whether any lock of another open file (of this process or another program) covers part
// of the range; locks held through fd itself do not count. False with LockingEnabled off;
// true when the system cannot tell (a holder is never declared gone on a guess).
bool RegionLockedByOthers(int fd, std::int64_t offset, std::int64_t length);
// The first byte of such a lock inside the range, or -1 when there is none (or LockingEnabled
// is off).
std::int64_t OthersLockIn(int fd, std::int64_t offset, std::int64_t length);

// The share byte above the lock region: a write lock for exclusive opens, a read lock for
// shared ones. 0 or the engine's I/O code (33 when another open conflicts).
std::uint16_t LockShareByte(int fd, bool exclusive);

// LockRegion with the retry policy of the settings (LockRetryCount, LockRetryDelay,
// LockRetryCallback).
bool LockWithRetry(int fd, std::int64_t offset, std::int64_t length);

}  // namespace tz
