#include "dbase/new_file.h"

#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"

namespace tz {

std::uint16_t NewFile::Failure(std::uint16_t rc) {
  writer_.Discard();
  return rc;
}

std::uint16_t NewFile::Create(const std::string& target, bool share_lock) {
  if (!writer_.Open(target, DbfEngineConfig.LockingEnabled != 0))
    return OsErrorCode(writer_.Error(), true);
  if (share_lock) {
    if (const std::uint16_t rc = LockShareByte(writer_.Fd(), true); rc != 0) return Failure(rc);
  }
  return 0;
}

std::uint16_t NewFile::WriteAt(const void* bytes, std::size_t n, std::int64_t offset) {
  if (writer_.Fd() < 0) return 6;
  const std::uint16_t rc = WriteAll(writer_.Fd(), bytes, n, offset);
  return rc == 0 ? 0 : Failure(rc);
}

std::uint16_t NewFile::Commit() {
  return writer_.Commit() ? 0 : OsErrorCode(writer_.Error(), true);
}

std::uint16_t NewFile::CommitKeepingOpen(int& fd) {
  return writer_.CommitKeepingOpen(fd) ? 0 : OsErrorCode(writer_.Error(), true);
}

void RemoveLeftoverNewFiles(const std::string& target) {
  if (DbfEngineConfig.LockingEnabled) RemoveLeftoverFiles(target);
}

}  // namespace tz
