/*
 * Moves the current work area to a record and appends, rewrites or marks the record there. A move
 * takes a record number from arithmetic or from the index hooks, loads it through ReadRecord, goes
 * on until RecordPassesFilter accepts it, then leaves the index section and runs the relation
 * procedure. The raw bytes live in RecordBuffer and the converted fields in TypedRecord, and the
 * two must be kept in step. A position past the end is CurrentRecord = RecordCount + 1 with AtEOF
 * set. LastErrorCode is shared with the hooks: it is cleared when a move, Append or Replace starts
 * and tested after the hook calls.
 */
#include "dbase/navigation.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_io.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_hooks.h"
#include "dbase/engine_str.h"
#include "dbase/record_lock.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// Read record n: the file layer, the idle hook, then the typed record.
bool ReadRecord(WorkArea& a, std::int32_t n) {
  // The idle hook runs even after a failed read, but the conversion does not, so a failed read is
  // not carried into the typed record.
  const bool ok = GetDbfRecord(a, n);
  IdleHook();
  if (ok) RecordToBuffer();
  return ok;
}

// Also the result when a table has records but none passes the filter: with 10 records
// CurrentRecord becomes 11 and both end flags are set.
void EmptyTableState(WorkArea& a) {
  ClearRecord();
  a.CurrentRecord = a.RecordCount + 1;
  a.AtEOF = a.AtBOF = true;
}

// The index read or exclusive section of the area current at the start, taken through the
// index module's hook when `take`: left by Leave, or on every other way out (an early
// return, an error raised as an exception), so no way out leaves the program counted as a
// reader or inside its exclusive section. An error on leaving that way is only recorded.
class IndexSection {
 public:
  using Hook = std::function<void(bool)> TIndexHooks::*;
  IndexSection(Hook hook, bool take) : hook_(hook), area_(CurrentArea) {
    // Without an index or without the hook the object stays inert, and Leave and the destructor
    // then do nothing.
    if (!take || !(IndexHooks.*hook_)) return;
    (IndexHooks.*hook_)(true);
    held_ = true;
  }
  ~IndexSection() {
    // A destructor may run while another exception unwinds the stack; letting a second one out
    // would terminate the program.
    try {
      Leave();
    } catch (const ETzError&) {
    } catch (const EngineHalt&) {
      // Still pending: the command's entry point ends it.
    }
  }
  IndexSection(const IndexSection&) = delete;
  IndexSection& operator=(const IndexSection&) = delete;

  void Leave() {
    if (!held_) return;
    // Cleared before the hook is called: if the hook throws, the destructor must not leave the
    // section a second time.
    held_ = false;
    if (!(IndexHooks.*hook_)) return;
    const std::uint8_t current = CurrentArea;
    // The section is left with the area current in which it was entered, even if another area has
    // been selected since; the caller's selection is put back on both ways out.
    CurrentArea = area_;
    try {
      (IndexHooks.*hook_)(false);
    } catch (...) {
      CurrentArea = current;
      throw;
    }
    CurrentArea = current;
  }

 private:
  // A pointer to the member of IndexHooks, not a copy of the hook, so each call uses whatever is
  // installed at that moment.
  Hook hook_;
  std::uint8_t area_;
  bool held_ = false;
};

struct IndexReadSection : IndexSection {
  explicit IndexReadSection(bool indexed) : IndexSection(&TIndexHooks::ReadSemaphoreProc, indexed) {}
};
struct IndexExclusiveSection : IndexSection {
  explicit IndexExclusiveSection(bool indexed)
      : IndexSection(&TIndexHooks::LockSemaphoreProc, indexed) {}
};

// The key is saved while the section still protects the index position. The relation runs only
// after the section is left, so moves it makes in other areas do not happen inside this one.
void MoveEnds(IndexSection& section, bool indexed) {
  if (indexed && IndexHooks.SaveCurrentKey) IndexHooks.SaveCurrentKey();
  section.Leave();
  SyncRelation();
}

void SyncIndexHook(bool indexed) {
  if (indexed && IndexHooks.SyncIndex) IndexHooks.SyncIndex();
}

// An index routine that failed ends the move at once (the read section is left on the way
// out): its error stays the one reported.
bool Failed() { return DbfEngineConfig.LastErrorCode != 0; }

std::string Quoted(const WorkArea& a) { return "Datenbank \"" + a.FileName + "\""; }

// With error handling switched off the code stays in LastErrorCode for the caller to look at.
void HandlerIfError() {
  if (DbfEngineConfig.LastErrorCode != 0 && DbfEngineConfig.ErrorHandlingOn) EngineErrorHandler();
}

}  // namespace

void RefreshRecCount() {
  WorkArea* a = Current();
  // Under exclusive use nobody else can append, so the known count holds and the file size need
  // not be asked for.
  if (a == nullptr || a->Exclusive || a->TableFile < 0) return;
  const std::int64_t size = FileSizeOf(a->TableFile);
  if (size >= 0) a->RecordCount = RecordsPresent(*a, size, a->RecordCount);
}

std::int32_t RecCount() {
  if (AreaNotOpen("RecCount")) return 0;
  RefreshRecCount();
  return Current()->RecordCount;
}

std::int32_t RecNo() {
  if (AreaNotOpen("RecNo")) return 0;
  return Current()->CurrentRecord;
}

std::uint16_t RecSize() {
  if (AreaNotOpen("RecSize")) return 0;
  return Current()->RecordLength;
}

bool dEOF() {
  if (AreaNotOpen("dEOF")) return true;
  WorkArea& a = *Current();
  // A shared table only grows while we hold it: the count matters only past the known end.
  if (a.CurrentRecord > a.RecordCount) RefreshRecCount();
  // The flag is only raised here, not lowered. When an index is in control its own answer is
  // returned instead, but AtEOF has been brought up to date by then.
  if (a.CurrentRecord > a.RecordCount) a.AtEOF = true;
  if (IndexActive() && IndexHooks.IndexEOF) return IndexHooks.IndexEOF();
  return a.AtEOF;
}

bool dBOF() {
  if (AreaNotOpen("dBOF")) return true;
  if (IndexActive() && IndexHooks.IndexBOF) return IndexHooks.IndexBOF();
  return Current()->AtBOF;
}

// The deletion mark is tested first, then FilterMethod, and FilterExpr only when no method is set.
// An area without a filter accepts the record; no open area rejects it.
bool RecordPassesFilter() {
  WorkArea* a = Current();
  if (a == nullptr) return false;
  if (a->HideDeleted && !a->RecordBuffer.empty() && a->RecordBuffer[0] == '*') return false;
  // A filter may select other areas to look things up, so the selection is put back afterwards.
  const std::uint8_t area = CurrentArea;
  bool pass = true;
  if (a->FilterMethod) {
    pass = a->FilterMethod();
  } else if (a->FilterExpr && ExprHooks.ExprEvalHook) {
    const void* r = ExprHooks.ExprEvalHook(a->FilterExpr);
    // The evaluator hands back a pointer to a byte that serves as the boolean; a null result
    // rejects the record.
    pass = r != nullptr && *static_cast<const std::uint8_t*>(r) != 0;
  }
  CurrentArea = area;
  return pass;
}

bool WhileConditionTrue() {
  WorkArea* a = Current();
  if (a == nullptr) return true;
  // With neither a method nor an expression set the answer stays true, so a loop that tests it is
  // not stopped.
  bool pass = true;
  if (a->WhileMethod) pass = a->WhileMethod();
  if (a->WhileExpr && ExprHooks.ExprEvalHook) {
    const void* r = ExprHooks.ExprEvalHook(a->WhileExpr);
    pass = r != nullptr && *static_cast<const std::uint8_t*>(r) != 0;
  }
  return pass;
}

bool IsWhileOn() {
  if (AreaNotOpen("IsWhileOn")) return false;
  const WorkArea& a = *Current();
  return static_cast<bool>(a.WhileMethod) || a.WhileExpr != nullptr;
}

// Returns the former procedure so that a caller can put it back later. A new one runs at once to
// bring the related areas into line with the current record; an empty one just ends the relation.
std::function<void()> SetRelationProc(std::function<void()> proc) {
  WorkArea* a = Current();
  if (a == nullptr) return {};
  std::function<void()> old = std::move(a->RelationProc);
  a->RelationProc = std::move(proc);
  if (a->RelationProc) SyncRelation();
  return old;
}

void SyncRelation() {
  WorkArea* a = Current();
  if (a == nullptr || !a->RelationProc) return;
  const std::uint8_t area = CurrentArea;
  const std::int32_t record = a->CurrentRecord;
  const std::uint8_t found = IndexHooks.FoundFlag ? *IndexHooks.FoundFlag : 0;
  std::function<void()> proc = std::move(a->RelationProc);
  // The procedure is taken out of the area while it runs: a move it makes in this same area would
  // otherwise call it again without end.
  a->RelationProc = nullptr;
  // Undoes what the procedure may have changed as a side effect: the selected area, the found flag
  // of the last search and the slot it was taken from. It also runs when the procedure throws, or
  // the relation would be lost.
  auto restore = [&] {
    CurrentArea = area;
    if (IndexHooks.FoundFlag) *IndexHooks.FoundFlag = found;
    if (WorkArea* b = Current()) b->RelationProc = proc;
  };
  try {
    proc();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  WorkArea* b = Current();
  // A relation may move other areas but not the one that drives it. If record 5 was current and 8
  // is afterwards, error 224 is set, unless an earlier error already stands.
  if (DbfEngineConfig.LastErrorCode == 0 && b && b->CurrentRecord != record)
    DbfEngineConfig.LastErrorCode = 224;
  if (DbfEngineConfig.LastErrorCode != 0)
    EngineError(DbfEngineConfig.LastErrorCode, CurrentDbfName());
}

void GoTop() {
  if (AreaNotOpen("GoTop")) return;
  DbfEngineConfig.LastErrorCode = 0;
  WorkArea& a = *Current();
  if (a.RecordCount == 0) return;
  const bool indexed = IndexActive();
  IndexReadSection section(indexed);
  std::int32_t n = 1;
  if (indexed) {
    n = IndexHooks.FindFirstRec();
    if (Failed()) return;
    // An index without any key answers with RecordCount + 1, for example 11 in a table of 10.
    if (n == a.RecordCount + 1) {
      EmptyTableState(a);
      section.Leave();
      SyncRelation();
      return;
    }
  }
  if (!ReadRecord(a, n)) return;
  // EmptyTableState sets AtEOF and thereby ends this loop. With 3 records that all fail the
  // filter, n runs 1, 2, 3, 4, and 4 lies past the count, so the area ends at record 4 with an
  // empty buffer.
  while (!RecordPassesFilter() && !a.AtEOF && DbfEngineConfig.LastErrorCode == 0) {
    if (indexed) {
      n = IndexHooks.FindNextRec();
      if (Failed()) return;
      // The index's end is translated into a number past the count, so one range test below serves
      // both orders.
      if (IndexHooks.IndexEOF && IndexHooks.IndexEOF()) n = a.RecordCount + 1;
    } else {
      ++n;
    }
    if (n <= a.RecordCount) {
      if (!ReadRecord(a, n)) return;
    } else {
      EmptyTableState(a);
      SyncIndexHook(indexed);
      if (Failed()) return;
    }
  }
  MoveEnds(section, indexed);
}

void GoBottom() {
  if (AreaNotOpen("GoBottom")) return;
  DbfEngineConfig.LastErrorCode = 0;
  // The last record of a shared table may be one that another program has appended, so the count
  // is taken afresh before it is used as the target.
  RefreshRecCount();
  WorkArea& a = *Current();
  if (a.RecordCount == 0) return;
  const bool indexed = IndexActive();
  IndexReadSection section(indexed);
  std::int32_t n = a.RecordCount;
  if (indexed) {
    n = IndexHooks.FindLastRec();
    if (Failed()) return;
    if (n == a.RecordCount + 1) {
      EmptyTableState(a);
      section.Leave();
      SyncRelation();
      return;
    }
  }
  if (!ReadRecord(a, n)) return;
  bool passed = false;
  while (!RecordPassesFilter() && !passed) {
    if (indexed) {
      n = IndexHooks.FindPriorRec();
      if (Failed()) return;
      passed = IndexHooks.IndexBOF && IndexHooks.IndexBOF();
    } else {
      passed = a.AtBOF;
      --n;
    }
    if (n > 0 && !passed) {
      if (!ReadRecord(a, n)) return;
      passed = indexed ? (IndexHooks.IndexBOF && IndexHooks.IndexBOF()) : a.AtBOF;
    } else {
      EmptyTableState(a);
      SyncIndexHook(indexed);
      if (Failed()) return;
      // dBOF and dEOF ask the index when one is in control, so its flags must tell the same as
      // AtBOF and AtEOF in the area.
      if (indexed && IndexHooks.SetIndexBOF) IndexHooks.SetIndexBOF();
      if (indexed && IndexHooks.SetIndexEOF) IndexHooks.SetIndexEOF();
      passed = true;
    }
  }
  MoveEnds(section, indexed);
}

void SKIP(std::int32_t n) {
  if (AreaNotOpen("SKIP()")) return;
  DbfEngineConfig.LastErrorCode = 0;
  WorkArea& a = *Current();
  // SKIP(0) reads the current record again, which replaces both buffers with what is stored. It
  // does not test the filter. Past the end the record is only cleared.
  if (n == 0) {
    if (a.RecordCount > 0 && !a.AtEOF) {
      if (!ReadRecord(a, a.CurrentRecord)) return;
    } else {
      ClearRecord();
    }
    SyncRelation();
    return;
  }
  // An empty table is reported as empty, not as being past its end.
  if (a.RecordCount == 0) {
    a.AtEOF = a.AtBOF = true;
    EngineError(212, Quoted(a) + " ist leer. [SKIP]");
    return;
  }
  // The two ends differ: going forward from past the end is an error, while going back from the
  // beginning returns quietly below.
  if (a.AtEOF && n > 0) {
    EngineError(212, Quoted(a) + " ist hinter EOF. [SKIP]");
    return;
  }
  if (n < 0 && dBOF()) return;
  const bool indexed = IndexActive();
  a.AtBOF = a.AtEOF = false;
  IndexReadSection section(indexed);
  std::int32_t counted = 0;
  bool counted_anew = false;  // the count is taken at most once per command
  bool passed = false;
  // Only records that pass the filter are counted, and the sign of n gives the direction. SKIP(2)
  // from record 4 with 6 filtered out reads 5 (counted 1), 6 (still 1) and 7 (counted 2).
  while (counted != n && !passed) {
    std::int32_t r;
    if (n > 0) {
      if (indexed) {
        const std::int32_t before = a.CurrentRecord;
        r = IndexHooks.FindNextRec();
        if (Failed()) return;
        // The index shows that it has no further key by giving the same record again.
        passed = r == before;
      } else {
        r = a.CurrentRecord + 1;
      }
      // With 10 known records, SKIP(1) from record 10 gives 11. If the fresh count is 12, record
      // 11 is read as usual; if it is still 10, the end has been passed. With an index the next
      // record comes from its keys, so no recount is made.
      if (r > a.RecordCount && !counted_anew && !indexed) {
        // Past the known end: other programs may have appended since.
        RefreshRecCount();
        counted_anew = true;
      }
      if (r > a.RecordCount) {
        passed = true;
        // The last real record is read once more because number 11 of 10 cannot be. It may even be
        // counted, but passed decides what follows and turns the position into the end state.
        r = a.RecordCount;
      }
    } else {
      if (indexed) {
        const std::int32_t before = a.CurrentRecord;
        r = IndexHooks.FindPriorRec();
        if (Failed()) return;
        passed = r == before;
      } else {
        r = a.CurrentRecord - 1;
        if (r <= 0) {
          passed = true;
          r = 1;
        }
      }
    }
    if (!ReadRecord(a, r)) return;
    if (RecordPassesFilter()) counted += n > 0 ? 1 : -1;
  }
  if (passed && n > 0) {
    a.CurrentRecord = a.RecordCount + 1;
    a.AtEOF = true;
    ClearRecord();
    SyncIndexHook(indexed);
    if (Failed()) return;
  } else if (passed && n < 0) {
    // Stepping back beyond the first record lands on the first one that passes the filter. GoTop
    // takes a read section of its own inside this one, so the hook is entered twice and left
    // twice.
    GoTop();
    if (Failed()) return;
    // Set after GoTop has finished moving, so that the caller sees the beginning although a valid
    // record is current.
    a.AtBOF = true;
    if (indexed && IndexHooks.SetIndexBOF) IndexHooks.SetIndexBOF();
    // GoTop found no record that passes, so there is nothing to show.
    if (a.AtEOF) ClearRecord();
  }
  MoveEnds(section, indexed);
}

// Goes to a record by number without testing the filter, so a hidden or deleted record can become
// current. LeaveInvisibleRecord can move off it.
void GO(std::int32_t n) {
  if (AreaNotOpen("GO()")) return;
  DbfEngineConfig.LastErrorCode = 0;
  WorkArea& a = *Current();
  // A number past the known count may belong to a record appended by another program since.
  if (n > a.RecordCount) RefreshRecCount();
  const std::string bad =
      std::string("Ungültige Datensatznr. = "_l1) + std::to_string(n) + " " + Quoted(a) + " [GO]";
  if (a.RecordCount == 0) {
    a.AtBOF = a.AtEOF = true;
    ClearRecord();
    EngineError(212, bad);
    return;
  }
  a.AtBOF = a.AtEOF = false;
  // GO(0) and GO(11) in a table of 10 both end at position 11 with AtEOF set and error 212.
  if (n < 1 || n > a.RecordCount) {
    a.CurrentRecord = a.RecordCount + 1;
    a.AtEOF = true;
    EngineError(212, bad);
    return;
  }
  const bool indexed = IndexActive();
  IndexReadSection section(indexed);
  if (ReadRecord(a, n) && indexed) {
    // The index has to stand on this record before its key is saved, or the key of the former
    // position would be kept.
    if (IndexHooks.SyncIndex) IndexHooks.SyncIndex();
    if (Failed()) return;
    if (IndexHooks.SaveCurrentKey) IndexHooks.SaveCurrentKey();
  }
  // A failed read also comes through here, so its error is reported after the section has been
  // left.
  section.Leave();
  HandlerIfError();
  SyncRelation();
}

// Moves by number alone: no index section, no recount and no relation. Past the end is not an
// error here, only the end state with a cleared record; a number below 1 gives 212.
void Dbf4RawGo(std::int32_t n) {
  DbfEngineConfig.LastErrorCode = 0;
  WorkArea* a = Current();
  if (a == nullptr) return;
  if (n > a->RecordCount) {
    a->CurrentRecord = a->RecordCount + 1;
    a->AtEOF = true;
    ClearRecord();
  } else if (n >= 1) {
    ReadRecord(*a, n);
  } else {
    DbfEngineConfig.LastErrorCode = 212;
  }
  if (DbfEngineConfig.LastErrorCode != 0)
    EngineError(DbfEngineConfig.LastErrorCode, "Datei:  " + a->FileName + " [Dbf4RawGo]");
}

void RawGoRelated(std::int32_t n) {
  Dbf4RawGo(n);
  SyncRelation();
}

// The result says that the number was in range, not that the read succeeded; that is told by
// LastErrorCode.
bool GoIfValid(std::int32_t n) {
  if (n >= 1 && n <= RecCount()) {
    GO(n);
    return true;
  }
  return false;
}

void GoFirstRecord() {
  // RecCount takes a fresh count first, which GoTop itself does not do: it returns at once on a
  // known count of 0.
  if (RecCount() > 0) GoTop();
}

void GoLastRecord() {
  if (RecCount() > 0) GoBottom();
}

// Moves off a current record that no longer passes the filter, forward if possible, otherwise
// back. With 5 records and 5 hidden, SKIP(1) reaches the end, GO(5) returns and SKIP(-1) finds 4
// if it passes. True means that a move was tried.
bool LeaveInvisibleRecord() {
  WorkArea* a = Current();
  if (a == nullptr || RecordPassesFilter()) return false;
  const std::int32_t old = a->CurrentRecord;
  // The lock belongs to the record being left, so it is given up before the position changes.
  Unlock();
  SKIP(1);
  if (a->AtEOF) {
    GoIfValid(old);
    SKIP(-1);
  }
  return true;
}

bool SetIgnoreDel(bool hide) {
  if (AreaNotOpen("SetIgnoreDel")) return false;
  WorkArea& a = *Current();
  const bool old = a.HideDeleted;
  a.HideDeleted = hide;
  // Reads the record again under the new setting but does not move, so a deleted record that has
  // just been hidden stays current until the next move.
  SKIP(0);
  return old;
}

namespace {

// The memo references of a raw record, one per memo field (0 for none).
std::vector<std::int64_t> MemoRefs(const WorkArea& a) {
  std::vector<std::int64_t> refs;
  for (const FieldEntry& f : a.Fields) {
    if (f.Type != 'M') continue;
    std::int64_t block = 0;
    // A field that would reach past the end of the buffer counts as having no memo instead of
    // being read.
    if (f.Offset + f.Length <= a.RecordBuffer.size())
      block = StrToIntClean(AllTrim(std::string(
          reinterpret_cast<const char*>(a.RecordBuffer.data() + f.Offset), f.Length)));
    refs.push_back(block);
  }
  return refs;
}

// A record appended from a buffer that still holds the current record's memo references gets
// its own copies of those memos: two records never share a memo block, which a rewrite in
// place would change for both. False after the error.
bool OwnMemoCopies(WorkArea& a, const std::vector<std::int64_t>& current) {
  if (!a.HasMemo || current.empty() || !MemoHooks.CopyMemoFrom) return true;
  // Both lists follow the field order and hold memo fields only, so one index i serves for both.
  const std::vector<std::int64_t> now = MemoRefs(a);
  std::size_t i = 0;
  for (const FieldEntry& f : a.Fields) {
    if (f.Type != 'M') continue;
    const std::int64_t block = now[i], held = current[i];
    ++i;
    // Only a reference equal to the current record's is copied. With current {12, 7} and now {12,
    // 30}, block 12 gets a copy and 30 stays as it is. Numbers the 32-bit hook cannot take are
    // passed over.
    if (block == 0 || block != held || block < INT32_MIN || block > INT32_MAX) continue;
    const std::int32_t copy = MemoHooks.CopyMemoFrom(CurrentArea, static_cast<std::int32_t>(block));
    if (DbfEngineConfig.LastErrorCode != 0) return false;
    std::string digits = std::to_string(copy);
    if (copy == 0) digits.clear();
    // The reference is stored as right-aligned text: copy 57 in a field of length 10 becomes eight
    // blanks and 57, and 0 becomes all blanks. The padding also ensures that f.Length bytes are
    // there to copy.
    digits.insert(0, f.Length > digits.size() ? f.Length - digits.size() : 0, ' ');
    std::memcpy(a.RecordBuffer.data() + f.Offset, digits.data(), f.Length);
  }
  return true;
}

}  // namespace

void Append() {
  if (AreaNotOpen("Append")) return;
  DbfEngineConfig.LastErrorCode = 0;
  WorkArea& a = *Current();
  // A shared table must be locked before anything is changed; lock states 0 and 3 do not suffice
  // for appending.
  if (!a.Exclusive && DbfEngineConfig.LockingEnabled && (a.LockState == 0 || a.LockState == 3)) {
    EngineError(
        5, std::string("Datei muß gesperrt sein zum Anhängen: "_l1) + a.FileName + " [APPEND]");
    return;
  }
  RefreshRecCount();
  // The record buffer still holds the current record as it was read.
  const std::vector<std::int64_t> current =
      a.CurrentRecord >= 1 && a.CurrentRecord <= a.RecordCount ? MemoRefs(a) : std::vector<std::int64_t>{};
  // From here on the raw buffer holds the new record's fields, which is why the memo references
  // were collected first.
  if (!BufferToRecord(false)) return;
  // Done before the write, so the record reaches the file with its own references.
  if (!OwnMemoCopies(a, current)) return;
  const bool indexed = IndexActive();
  IndexExclusiveSection section(indexed);
  // Index updates read the table: collected records go to the file first.
  const bool ok = AppendDbfRecord(a) && (!indexed || SettleTable(a));
  // Brings the typed record back into step with the raw one, including memo numbers that were just
  // replaced.
  RecordToBuffer();
  // The new record is current before its keys are built: a table that stood at its end
  // would otherwise give the blank record's keys.
  a.AtEOF = a.AtBOF = false;
  if (indexed) {
    // A key may only point to a record that was really written.
    if (ok && IndexHooks.AppendNewKey) IndexHooks.AppendNewKey();
    section.Leave();
  }
  HandlerIfError();
  SyncRelation();
}

bool StoredRecord(std::vector<std::uint8_t>& bytes) {
  if (AreaNotOpen("StoredRecord")) return false;
  WorkArea& a = *Current();
  return ReadStoredRecord(a, a.CurrentRecord, bytes);
}

void Replace() {
  if (AreaNotOpen("Replace")) return;
  DbfEngineConfig.LastErrorCode = 0;
  WorkArea& a = *Current();
  if (a.CurrentRecord <= 0) {
    EngineError(212, Quoted(a) + " ist leer. [REPLACE]");
    return;
  }
  if (a.CurrentRecord > a.RecordCount) {
    EngineError(212, Quoted(a) + " bei EOF angelangt. [REPLACE]");
    return;
  }
  const bool keys = DbfEngineConfig.ReplaceUpdatesIndexes && IndexActive();
  // Exclusive use, lock state 1 or a lock on this very record each permit the write.
  if (!a.Exclusive && a.LockState != 1 && !IsLocked(a.CurrentRecord)) {
    EngineError(1200,
                "Record #" + std::to_string(a.CurrentRecord) + " in " + a.FileName + " [REPLACE]");
    return;
  }
  // The swap buffer must be able to hold the whole typed record, because the new values are parked
  // there below.
  if (keys && a.SwapBuffer.size() < a.TypedRecordSize) {
    EngineError(254, a.FileName + " Tausch-Puffer ist NIL. [REPLACE]");
    return;
  }
  IndexExclusiveSection section(keys);
  if (keys) {
    // The index needs the old keys, which come from the stored record. So the new values are set
    // aside, the old record is read over them, its keys are remembered and the new values return.
    // The failure path restores them too, so the caller's edits are not lost.
    std::memcpy(a.SwapBuffer.data(), a.TypedRecord, a.TypedRecordSize);
    if (!ReadRecord(a, a.CurrentRecord)) {
      std::memcpy(a.TypedRecord, a.SwapBuffer.data(), a.TypedRecordSize);
      return;
    }
    if (IndexHooks.SaveKeysForReplace) IndexHooks.SaveKeysForReplace();
    std::memcpy(a.TypedRecord, a.SwapBuffer.data(), a.TypedRecordSize);
    // Without the old keys remembered (or the stamps cleared) the record stays as it is.
    if (DbfEngineConfig.LastErrorCode != 0) {
      section.Leave();
      HandlerIfError();
      return;
    }
  }
  if (!BufferToRecord()) return;
  const bool written = PutDbfRecord(a, a.CurrentRecord);
  IdleHook();
  // Converts back what was written, so that the typed fields show the values in their stored form.
  RecordToBuffer();
  // The keys move only when the record on disk carries them.
  if (written && keys && IndexHooks.CompareKeys) IndexHooks.CompareKeys();
  section.Leave();
  HandlerIfError();
  SyncRelation();
}

namespace {

void MarkCurrent(bool deleted) {
  const char* routine = deleted ? "DeleteRec" : "RecallRec";
  if (AreaNotOpen(routine)) return;
  WorkArea& a = *Current();
  // Unlike in Replace, lock state 2 is refused here without asking IsLocked.
  if (!a.Exclusive && a.LockState != 1 && (a.LockState == 2 || !IsLocked(a.CurrentRecord))) {
    EngineError(1200, a.FileName + " Datensatz nicht gesperrt [" + routine + "]");
    return;
  }
  if (!deleted) RefreshRecCount();
  if (a.CurrentRecord >= 1 && a.CurrentRecord <= a.RecordCount) {
    // The mark exists twice, as 1 or 0 in the typed record and as an asterisk or blank in the raw
    // one. RecordPassesFilter looks at the raw byte, so both have to change together.
    if (a.TypedRecord) a.TypedRecord[0] = deleted ? 1 : 0;
    a.RecordBuffer[0] = deleted ? '*' : ' ';
    MarkRecord(a, a.CurrentRecord);
  } else if (!deleted) {
    EngineError(1103, a.FileName + " at EOF [RecallRec]");
  }
}

}  // namespace

void DeleteRec() { MarkCurrent(true); }
void RecallRec() { MarkCurrent(false); }

}  // namespace tz
