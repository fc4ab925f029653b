// Record and file locks of the current area. Locks lie far beyond the data (LockBase and
// up), so they never block reads or writes, only other lock requests:
//   database byte  LockBase, 1 byte (semaphore protocol of the index module)
//   file lock      LockBase + 1, FileLockLength bytes
//   append lock    LockBase + 1, 1 byte
//   record n       LockBase + HeaderLength + (n - 1) * RecordLength, RecordLength bytes
// An exclusive area takes no system lock (it holds the file through its share lock).
#pragma once

#include <cstdint>

namespace tz {

bool LockDatabase();
void UnlockDatabase();
bool FLock();
bool ALock();
bool RLock();
bool IsLocked(std::int32_t n);
// n > 0 the record, -1 the oldest lock, -2 the newest, -3 all.
bool UnlockRec(std::int32_t n);
void Unlock();

}  // namespace tz
