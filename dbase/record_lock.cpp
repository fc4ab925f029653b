#include "dbase/record_lock.h"

#include <algorithm>
#include <string>

#include "base/codepage.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

std::int64_t RecordLockOffset(const WorkArea& a, std::int32_t n) {
  return static_cast<std::int64_t>(DbfEngineConfig.LockBase) + a.HeaderLength +
         (static_cast<std::int64_t>(n) - 1) * a.RecordLength;
}

bool TakesSystemLocks(const WorkArea& a) { return DbfEngineConfig.LockingEnabled && !a.Exclusive; }

bool LockKind(std::uint8_t kind, const char* routine) {
  if (AreaNotOpen(routine)) return false;
  WorkArea& a = *Current();
  if (a.LockState == kind) return true;
  if (a.LockState != 0) return false;
  if (TakesSystemLocks(a)) {
    const std::int64_t length = kind == 1 ? DbfEngineConfig.FileLockLength : 1;
    if (!LockWithRetry(a.TableFile, DbfEngineConfig.LockBase + 1LL, length)) return false;
  }
  a.LockState = kind;
  return true;
}

// Releases and removes entry i of the lock list; 0 or the release's code.
std::uint16_t Release(WorkArea& a, std::size_t i) {
  std::uint16_t rc = 0;
  if (TakesSystemLocks(a))
    rc = LockRegion(true, a.TableFile, RecordLockOffset(a, a.LockList[i].Record), a.RecordLength);
  a.LockList.erase(a.LockList.begin() + static_cast<std::ptrdiff_t>(i));
  if (a.LockCount > 0) --a.LockCount;
  if (a.LockCount == 0) a.LockState = 0;
  return rc;
}

void SilentError(std::uint16_t code, std::string message) {
  DbfEngineConfig.LastErrorCode = code;
  DbfEngineConfig.PendingErrorCode = code;
  DbfEngineConfig.LastErrorMessage = std::move(message);
}

}  // namespace

bool LockDatabase() {
  if (!DbfEngineConfig.LockingEnabled) return true;
  WorkArea* a = Current();
  if (a == nullptr) return false;
  return LockWithRetry(a->TableFile, DbfEngineConfig.LockBase, 1);
}

void UnlockDatabase() {
  WorkArea* a = Current();
  if (a == nullptr) return;
  const std::uint16_t rc = LockRegion(true, a->TableFile, DbfEngineConfig.LockBase, 1);
  DbfEngineConfig.LastErrorCode = rc;
  if (rc != 0)
    EngineError(rc, "Fehler beim Entsperren der Datei " + a->FileName + " in Bereich " +
                        std::to_string(CurrentArea));
}

bool FLock() { return LockKind(1, "FLock"); }
bool ALock() { return LockKind(2, "ALock"); }

bool RLock() {
  if (AreaNotOpen("RLock")) return false;
  WorkArea& a = *Current();
  const TDbfEngineConfig& c = DbfEngineConfig;
  if (c.MaxRecordLocks > 0 && a.LockCount >= c.MaxRecordLocks) {
    EngineError(212, std::string("Anzahl der gesperrten Datensätze zu groß [RLock]"_l1));
    return false;
  }
  if (a.LockState == 3 && IsLocked(a.CurrentRecord)) return true;
  if (a.LockState == 1 || a.LockState == 2) return false;
  // Only an existing record can be locked (the end-of-file position has no range).
  if (a.CurrentRecord < 1 || a.CurrentRecord > a.RecordCount) return false;
  if (TakesSystemLocks(a) &&
      !LockWithRetry(a.TableFile, RecordLockOffset(a, a.CurrentRecord), a.RecordLength))
    return false;
  a.LockList.insert(a.LockList.begin(), RecordLockEntry{a.CurrentRecord, 0xFFFF});
  a.LockState = 3;
  ++a.LockCount;
  return true;
}

bool IsLocked(std::int32_t n) {
  if (AreaNotOpen("IsLocked")) return false;
  const WorkArea& a = *Current();
  if (a.LockState == 1) return true;
  return std::any_of(a.LockList.begin(), a.LockList.end(),
                     [n](const RecordLockEntry& e) { return e.Record == n; });
}

bool UnlockRec(std::int32_t n) {
  DbfEngineConfig.LastErrorCode = 0;
  if (AreaNotOpen("UnlockRec")) return true;
  WorkArea& a = *Current();
  const std::string tag = "[UnlockRec(" + std::to_string(n) + ")]";
  if (n > 0) {
    const auto it = std::find_if(a.LockList.begin(), a.LockList.end(),
                                 [n](const RecordLockEntry& e) { return e.Record == n; });
    if (it == a.LockList.end()) {
      SilentError(220, "Record not locked. " + tag);
      return false;
    }
    const std::uint16_t rc = Release(a, static_cast<std::size_t>(it - a.LockList.begin()));
    DbfEngineConfig.LastErrorCode = rc;
    return rc == 0;
  }
  if (n == -1 || n == -2) {
    if (a.LockList.empty()) {
      SilentError(220, "Record not locked. " + tag);
      return false;
    }
    const std::uint16_t rc = Release(a, n == -2 ? 0 : a.LockList.size() - 1);
    DbfEngineConfig.LastErrorCode = rc;
    return rc == 0;
  }
  if (n == -3) {
    bool ok = true;
    while (!a.LockList.empty()) {
      const std::uint16_t rc = Release(a, 0);
      if (rc != 0) {
        DbfEngineConfig.LastErrorCode = rc;
        ok = false;
      }
    }
    a.LockCount = 0;
    a.LockState = 0;
    return ok;
  }
  SilentError(220, tag);
  return false;
}

void Unlock() {
  DbfEngineConfig.LastErrorCode = 0;
  if (AreaNotOpen("Unlock")) return;
  WorkArea& a = *Current();
  if (a.LockState == 0) return;
  if (a.LockState == 3) {
    UnlockRec(-3);
  } else if (TakesSystemLocks(a)) {
    const std::int64_t length = a.LockState == 1 ? DbfEngineConfig.FileLockLength : 1;
    DbfEngineConfig.LastErrorCode =
        LockRegion(true, a.TableFile, DbfEngineConfig.LockBase + 1LL, length);
  }
  a.LockState = 0;
}

}  // namespace tz
