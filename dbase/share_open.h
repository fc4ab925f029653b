// Opening a table, memo or index file under the share lock of the engine's convention: the
// share byte taken (retried as LockRetryCount says while another program holds it), then
// the path checked to still name the file held, and opened again when a pack or rebuild
// renamed a new file over it while we waited. Nobody works on a replaced file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tz {

struct SharedOpenFile {
  int Fd = -1;
  int LockFd = -1;  // carries the share lock; Fd itself unless a read-only file needs its own
  dev_t Device = 0;
  ino_t Inode = 0;
};

// 0 and the open file, or the engine's code (32 when the share byte stays taken or the path
// keeps changing) with nothing left open. With LockingEnabled off no lock is taken.
std::uint16_t OpenWithShareLock(const std::string& path, bool read_only, bool exclusive,
                                SharedOpenFile& out);

// Closes both descriptors.
void CloseSharedOpenFile(SharedOpenFile& f);

}  // namespace tz
