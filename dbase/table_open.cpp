#include "dbase/table_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_format.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_hooks.h"
#include "dbase/engine_paths.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/new_file.h"
#include "dbase/pack_marker.h"
#include "dbase/record_lock.h"
#include "dbase/search.h"
#include "dbase/typed_record.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

RecordTransform g_pending_write, g_pending_read;

std::string UseTag(std::string_view command, std::uint16_t size) {
  return "[USE(" + std::string(command) + ", <Puffer>, " + std::to_string(size) + ")]";
}

}  // namespace

void USE(std::string_view command_in, std::uint8_t* buffer, std::uint16_t size) {
  DbfEngineConfig.LastErrorCode = 0;
  CloseArea();
  std::string command = AllTrim(command_in);
  if (command.empty()) return;
  command += ' ';
  if (StripOption(" LINKED LIST", command) || StripOption(" VIRTUAL FILE", command)) {
    EngineError(1101, UseTag(command_in, size));
    return;
  }
  if ((buffer != nullptr && size == 0) || (buffer == nullptr && size != 0)) {
    EngineError(220, "Puffer ist NIL oder Größe ist Null beim Öffnen von "_l1.data() +
                         std::string(command_in) + " [USE]");
    return;
  }
  bool exclusive = StripOption(" EXCLUSIVE", command);
  std::string alias;
  const std::size_t p = UpperCaseStr(command).find(" ALIAS ");
  if (p != std::string::npos) {
    alias = command.substr(p + 7, 64);
    alias = LTrim(alias);
    const std::size_t blank = alias.find(' ');
    if (blank != std::string::npos) alias.resize(blank);
    command.resize(p);
  }
  command = AllTrim(command);
  WorkArea fresh;
  fresh.FileName = AddDefaultExt(FullPath(command), "dbf");
  if (alias.empty()) alias = BareFileName(fresh.FileName);
  alias = UpperCaseStr(alias).substr(0, 64);

  std::uint16_t mode = DbfEngineState.DbfOpenMode;
  if (DbfEngineState.DbfOpenMode == kModeReadWriteExclusive) exclusive = true;
  if (exclusive) mode = kModeReadWriteExclusive;
  if (!DbfEngineConfig.LockingEnabled) {
    exclusive = true;
    mode = kModeReadWriteExclusive;
  }
  if (DbfEngineConfig.ReadOnlyOpenMode != 0xFFFF) mode = DbfEngineConfig.ReadOnlyOpenMode & 0xFF;
  if (!ModeIsShared(mode)) exclusive = true;  // an exclusive open needs no record locks
  fresh.TransformOn = !DbfEngineState.TransformSwitch;

  RecoverPack(fresh.FileName);
  const std::uint16_t saved_mode = DbfEngineState.ProcessFileMode;
  DbfEngineState.ProcessFileMode = mode;
  const bool opened = OpenDbf(fresh);
  DbfEngineState.ProcessFileMode = saved_mode;
  if (!opened) return;

  auto area = std::make_unique<WorkArea>(std::move(fresh));
  area->Alias = alias;
  area->IsVirtual = false;
  area->Exclusive = exclusive;
  area->BufferAppends = exclusive;
  const std::uint32_t typed_size = TypedRecordSizeOf(area->Fields);
  WorkAreas[CurrentArea] = std::move(area);
  WorkArea& a = *Current();
  if (typed_size > 0xFFFF) {
    CloseArea();
    EngineError(266, "Ungleiche Puffer- und Datensatzgröße der Datenbank: "_l1.data() +
                         std::string(command_in) + " [USE]");
    return;
  }
  if (buffer == nullptr) {
    size = static_cast<std::uint16_t>(typed_size);
    a.OwnedTypedRecord.assign(size, 0);
    buffer = a.OwnedTypedRecord.data();
    a.OwnsTypedRecord = true;
  }
  if (typed_size != size) {
    CloseArea();
    EngineError(266, std::string("Ungleiche Puffer- und Datensatzgröße der Datenbank: "_l1) +
                         std::string(command_in) + " [USE]\n\rRecord Size=" +
                         std::to_string(typed_size) + ", Buffer Size=" + std::to_string(size));
    return;
  }
  a.TypedRecord = buffer;
  a.TypedRecordSize = size;
  for (int i = 1; i <= kSelectableAreas; ++i) {
    if (i != CurrentArea && WorkAreas[i] && WorkAreas[i]->Alias == a.Alias) {
      const std::string dup = a.Alias;
      CloseArea();
      EngineError(220, "Alias-Name \"" + dup + "\" bereits benutzt. [USE]");
      return;
    }
  }
  a.WriteTransform = g_pending_write;
  a.ReadTransform = g_pending_read;
  if (a.RecordCount > 0) {
    GoTop();
  } else {
    std::memset(a.TypedRecord, 0, a.TypedRecordSize);
    ClearRecord();
    a.AtBOF = a.AtEOF = true;
  }
  WorkArea* now = Current();
  if (now == nullptr) return;
  now->SwapBuffer.assign(now->TypedRecordSize, 0);
  if (now->HasMemo && MemoHooks.OpenMemofile) {
    const std::uint16_t rc = MemoHooks.OpenMemofile(now->FileName);
    if (rc != 0) {
      const std::string memo = MemoFileName(now->FileName, now->Header[0]);
      CloseArea();
      EngineError(rc, "Problem beim Öffnen der Memo-Datei "_l1.data() + memo + " " +
                          UseTag(command_in, size));
    }
  }
}

void UseWithTransform(std::string_view command, std::uint8_t* buffer, std::uint16_t size,
                      RecordTransform write_transform, RecordTransform read_transform) {
  g_pending_write = std::move(write_transform);
  g_pending_read = std::move(read_transform);
  USE(command, buffer, size);
  g_pending_write = nullptr;
  g_pending_read = nullptr;
}

void CloseArea() {
  WorkArea* a = Current();
  if (a == nullptr) return;
  // Every index slot, also when the controlling one is empty (a list whose first name
  // failed leaves the others open).
  if (DbfEngineConfig.IndexUnitLinked && IndexHooks.CloseAllIndexes) IndexHooks.CloseAllIndexes();
  RefreshRecCount();
  Unlock();
  a->SwapBuffer.clear();
  if (a->HasMemo && MemoHooks.CloseMemofile) MemoHooks.CloseMemofile();
  if (ExprHooks.ExprFreeHook) {
    if (a->FilterExpr) ExprHooks.ExprFreeHook(a->FilterExpr);
    if (a->WhileExpr) ExprHooks.ExprFreeHook(a->WhileExpr);
  }
  CloseDbf(*a);
  WorkAreas[CurrentArea].reset();
}

void CloseAllAreas() {
  DbfEngineConfig.LastErrorCode = 0;
  for (int i = 1; i <= kSelectableAreas; ++i) {
    CurrentArea = static_cast<std::uint8_t>(i);
    CloseArea();
  }
  CurrentArea = 1;
}

void InitWorkAreas() {
  for (auto& slot : WorkAreas) slot.reset();
  CurrentArea = 1;
  ClearMemoHooks();
  DbfEngineState.DbfOpenMode = kModeReadWriteShared;
  DbfEngineConfig.CloseAreasAtExit = 1;
  SetHaltCloser([] { DoneWorkAreas(); });
}

void DoneWorkAreas() {
  if (DbfEngineConfig.CloseAreasAtExit) {
    // Each area on its own: a failed close costs its own table's unwritten records only.
    // The first failure is the halt's (its box); while that is under way the others are
    // only recorded, and the halt's closer comes back for an area left open.
    for (int n : {34, 35}) {
      CurrentArea = static_cast<std::uint8_t>(n);
      RunContained(CloseArea);
    }
    DbfEngineConfig.LastErrorCode = 0;
    for (int n = 1; n <= kSelectableAreas; ++n) {
      CurrentArea = static_cast<std::uint8_t>(n);
      RunContained(CloseArea);
    }
  }
  CurrentArea = 1;
  ClearLocateState();
}

std::uint16_t ReopenDbf(bool exclusive) {
  WorkArea* a = Current();
  if (a == nullptr) return 6;
  if (a->Exclusive && !DbfEngineState.ReopenedExclusive) return 5;
  if (!SettleTable(*a)) return DbfEngineConfig.LastErrorCode;
  if (ModeIsReadOnly(a->FileMode) && exclusive && a->LockFile == a->TableFile &&
      DbfEngineConfig.LockingEnabled)
    return 5;
  std::uint16_t rc = LockShareByte(a->LockFile, exclusive);
  if (rc == 33) rc = 5;
  if (rc != 0) return rc;
  // Exclusive areas trust their own count: take in what other programs appended while the
  // table was shared, or a pack or an append would drop or overwrite their records.
  if (exclusive) RefreshRecCount();
  // The table is taken to be rewritten (a pack, an index build): records a shared open found
  // past the header's count go into it with the next header write, as an exclusive open's do.
  if (exclusive && a->CountAdopted && a->HeaderState < 2) a->HeaderState = 3;
  DbfEngineState.ReopenedExclusive = exclusive ? 1 : 0;
  a->Exclusive = exclusive;
  const std::uint16_t rw = ModeIsReadOnly(a->FileMode) ? 0x00 : 0x02;
  a->FileMode = static_cast<std::uint16_t>((exclusive ? 0x10 : 0x40) | rw);
  a->KnownFileSize = -1;
  return 0;
}

namespace {

// A failure whose error the memo module has raised already.
constexpr std::uint16_t kReported = 0xFFFF;

// Writes the kept records of `a` into a new file beside it and renames it over the
// table. The area then works on the new file. Returns 0 or the I/O code; k = kept records.
std::uint16_t CompactIntoNewFile(WorkArea& a, std::int32_t& kept) {
  // The new file is exclusively ours before anybody can find it under the table's name.
  NewFile packed;
  if (std::uint16_t rc = packed.Create(a.FileName, true); rc != 0) return rc;
  const int fd = packed.fd();
  auto fail = [&](std::uint16_t rc) {
    packed.Discard();
    return rc;
  };
  std::vector<std::uint8_t> header(a.HeaderLength);
  if (std::uint16_t rc = ReadAll(a.TableFile, header.data(), header.size(), 0); rc != 0)
    return fail(rc);
  const std::size_t rl = a.RecordLength;
  constexpr std::size_t kChunkRecords = 4096;
  std::vector<std::uint8_t> in(rl * kChunkRecords), out;
  out.reserve(in.size() + 1);
  std::int64_t write_at = a.HeaderLength;
  kept = 0;
  for (std::int32_t r = 0; r < a.RecordCount;) {
    const std::int32_t n =
        static_cast<std::int32_t>(std::min<std::int64_t>(kChunkRecords, a.RecordCount - r));
    if (std::uint16_t rc = ReadAll(a.TableFile, in.data(), rl * n,
                                   a.HeaderLength + static_cast<std::int64_t>(r) * rl);
        rc != 0)
      return fail(rc == 100 ? 213 : rc);
    out.clear();
    for (std::int32_t i = 0; i < n; ++i) {
      const std::uint8_t* rec = in.data() + i * rl;
      if (rec[0] == dbf::kDeletedFlag) continue;
      out.insert(out.end(), rec, rec + rl);
      ++kept;
    }
    IdleHook();
    if (std::uint16_t rc = packed.WriteAt(out.data(), out.size(), write_at); rc != 0) return rc;
    write_at += static_cast<std::int64_t>(out.size());
    r += n;
  }
  const std::uint8_t mark = dbf::kEndMark;
  if (std::uint16_t rc = packed.WriteAt(&mark, 1, write_at); rc != 0) return rc;
  // The header with the new count and today's date.
  WorkArea probe = a;
  probe.RecordBuffer.clear();
  probe.RecordCount = kept;
  std::copy_n(header.begin(), dbf::kHeaderSize, probe.Header.begin());
  probe.TableFile = probe.LockFile = fd;
  probe.FileMode = kModeReadWriteExclusive;
  probe.ReadOnly = false;
  const bool saved = DbfEngineConfig.ErrorHandlingOn;
  DbfEngineConfig.ErrorHandlingOn = 0;
  std::uint16_t rc = packed.WriteAt(header.data(), header.size(), 0);
  if (rc == 0) rc = WriteDbfHeader(probe);
  DbfEngineConfig.ErrorHandlingOn = saved;
  if (rc != 0) return fail(rc);
  // Memo fields: the new memo file and the references into it are written and the memo file
  // renamed first; the marker lets the next USE finish or undo a pack killed in between.
  const bool memo_first = a.HasMemo && MemoHooks.PackMemoInto;
  if (memo_first && !MemoHooks.PackMemoInto({fd, kept, packed.TempPath()})) {
    packed.Discard();
    return kReported;
  }
  int table = -1;
  if (rc = packed.CommitKeepingOpen(table); rc != 0) return rc;
  if (memo_first) RemovePackMarker(a.FileName);
  // From here the area works on the new file; the old one goes with its descriptors.
  a.Window.Drop();
  if (a.LockFile >= 0 && a.LockFile != a.TableFile) ::close(a.LockFile);
  ::close(a.TableFile);
  a.TableFile = a.LockFile = table;
  struct stat nst {};
  ::fstat(table, &nst);
  a.Device = nst.st_dev;
  a.Inode = nst.st_ino;
  a.Header = probe.Header;
  a.LastUpdate = probe.LastUpdate;
  a.RecordCount = kept;
  a.KnownFileSize = write_at + 1;
  a.FileMode = kModeReadWriteExclusive;
  a.LockState = 0;
  a.LockCount = 0;
  a.LockList.clear();
  return 0;
}

}  // namespace

bool Pack() {
  DbfEngineConfig.LastErrorCode = 0;
  if (AreaNotOpen("Pack")) return false;
  WorkArea& a = *Current();
  if (!SettleTable(a)) return false;
  RefreshRecCount();  // a shared table may have grown since we last looked
  if (a.RecordCount == 0) return true;
  const bool was_shared = !a.Exclusive;
  bool result = false;
  if (was_shared) {
    if (const std::uint16_t rc = ReopenDbf(true); rc != 0) {
      // Other programs have the table open: the pack is refused, the table stays as it was.
      RecordEngineError(rc, std::string("Packen nicht möglich: "_l1) + a.FileName +
                                std::string(" ist von einem anderen Programm geöffnet. [Pack]"_l1));
      return false;
    }
  }
  std::function<void()> relation = std::move(a.RelationProc);
  a.RelationProc = nullptr;
  std::int32_t kept = 0;
  if (a.ReadOnly || ModeIsReadOnly(a.FileMode)) {
    a.RelationProc = std::move(relation);
    EngineError(5, "Fehler beim Packen von " + a.FileName);
  } else if (std::uint16_t rc = CompactIntoNewFile(a, kept); rc != 0) {
    a.RelationProc = std::move(relation);
    if (rc != kReported) EngineError(rc, "Fehler beim Packen von " + a.FileName);
  } else {
    a.RelationProc = std::move(relation);
    a.HeaderState = 1;
    bool ok = true;
    if (kept > 0) {
      ok = GetDbfRecord(a, 1);
      if (ok) {
        RecordToBuffer();
        a.CurrentRecord = 1;
        a.AtEOF = a.AtBOF = false;
      }
    } else {
      ClearRecord();
      a.AtEOF = a.AtBOF = true;
      a.CurrentRecord = 0;
    }
    if (ok && a.HasMemo && !MemoHooks.PackMemoInto && MemoHooks.PackMemofile)
      ok = MemoHooks.PackMemofile();
    if (ok && IndexActive() && IndexHooks.Reindex) IndexHooks.Reindex();
    result = ok;
  }
  if (was_shared) {
    if (std::uint16_t rc = ReopenDbf(false); rc != 0) {
      EngineError(rc, "Datenbank kann nicht Sharable wiedergeöffnet werden. "_l1.data() +
                          a.FileName + " [Pack]");
    } else {
      SyncRelation();
    }
  }
  return result;
}

}  // namespace tz
