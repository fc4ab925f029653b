#include "dbase-index/ndx_module.h"

#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "dbase-index/expr_compiler.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_rebuild.h"
#include "dbase-index/ndx_state.h"
#include "dbase-index/ndx_update.h"
#include "dbase-index/ndx_walk.h"
#include "dbase-index/semaphore.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_hooks.h"
#include "dbase/engine_str.h"
#include "dbase/tzcalendar.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// The current record's key of the index in a slot of an area, as text.
std::function<std::string()> KeyTextFunction(int area, int slot) {
  return [area, slot]() -> std::string {
    IndexControlBlock* ix = IndexStateOf(area).Slots[static_cast<std::size_t>(slot)].get();
    if (ix == nullptr) return {};
    const std::uint8_t was = CurrentArea;
    CurrentArea = static_cast<std::uint8_t>(area);
    std::string text;
    if (ix->Maker) {
      text = ix->Maker(ix->Order);
    } else if (const CompiledExpression* ce = FindExpr(ix->Expr); ce && ExprHooks.ExprEvalHook) {
      const void* v = ExprHooks.ExprEvalHook(ix->Expr);
      double d = 0;
      if (v != nullptr && ce->ResultType != 'C') std::memcpy(&d, v, sizeof d);
      if (v == nullptr)
        text.clear();
      else if (ce->ResultType == 'D')
        text = DayNumberToDateText(d);
      else if (ce->ResultType == 'C')
        text =
            std::string(static_cast<const char*>(v), ::strnlen(static_cast<const char*>(v), 100));
      else
        text = FloatToText(d, ce->Width, ce->Decimals);
    }
    CurrentArea = was;
    return text;
  };
}

// The flags to their start values; indexes of an earlier start are let go without
// writing.
void ResetIndexState() {
  CurrentIndexSlot = CurrentKeySlot = 1;
  ExactFind = 0;
  IndexFound = 0;
  for (auto& st : IndexModule.Areas) {
    for (auto& ix : st.Slots)
      if (ix) ReleaseIndexBlock(std::move(ix));
    st.NaturalOrder = false;
    st.Cache.SetSize(0);
  }
  IndexModule.Path.reset();
}

// The moves of the navigation in index order, and the end flags.
void InstallMoveHooks(TIndexHooks& h) {
  h.HasIndex = [] { return IndexInSlot(1) != nullptr; };
  h.SyncIndex = [] {
    CurrentIndexSlot = 1;
    SyncIndex(false);
  };
  // A step from the current key (step set) first catches up with another program's change:
  // headers read again, the table's record read again and the index put back onto it.
  auto move = [](std::int32_t (*routine)(), bool step) {
    return [routine, step]() -> std::int32_t {
      try {
        CurrentIndexSlot = 1;
        if (step) {
          IndexFound = 0;
          RefreshIfChanged();
        }
        return routine();
      } catch (const ETzError&) {
        return 0;
      }
    };
  };
  h.FindNextRec = move(&FindNextRec, true);
  h.FindPriorRec = move(&FindPriorRec, true);
  h.FindFirstRec = move(&FindFirstRec, false);
  h.FindLastRec = move(&FindLastRec, false);
  h.IndexEOF = [] {
    const IndexControlBlock* ix = IndexInSlot(1);
    if (ix == nullptr || InNaturalOrder()) return Current() != nullptr && Current()->AtEOF;
    return ix->Eof;
  };
  h.IndexBOF = [] {
    const IndexControlBlock* ix = IndexInSlot(1);
    if (ix == nullptr || InNaturalOrder()) return Current() != nullptr && Current()->AtBOF;
    return ix->Bof;
  };
  h.SaveCurrentKey = [] { SaveIndexKeys(false, 1); };
  h.SetIndexBOF = [] {
    if (IndexControlBlock* ix = IndexInSlot(1)) ix->Bof = true;
  };
  h.SetIndexEOF = [] {
    if (IndexControlBlock* ix = IndexInSlot(1)) ix->Eof = true;
  };
  h.FoundFlag = &IndexFound;
}

// Key maintenance of Append and Replace, rebuilding, closing and the semaphore sections.
void InstallUpdateHooks(TIndexHooks& h) {
  // Key maintenance: its errors stay in the last error, so that the caller still leaves
  // the semaphore section it entered.
  auto update = [](void (*routine)()) {
    return [routine] {
      try {
        routine();
      } catch (const ETzError&) {
      }
    };
  };
  h.AppendNewKey = update(&AppendNewKey);
  h.SaveKeysForReplace = update(&SaveKeysForReplace);
  h.CompareKeys = update(&CompareKeys);
  h.Reindex = [] { Reindex(); };
  h.CloseAllIndexes = [] { CloseAllIndexes(); };
  h.ReadSemaphoreProc = [](bool enter) { SetReadSemaphoreProc(enter); };
  h.LockSemaphoreProc = [](bool enter) { SetLockSemaphoreProc(enter); };
}

// The names and key texts of the open indexes.
void InstallKeyTextHooks(TIndexHooks& h) {
  h.IndexNameOf = [](std::uint8_t slot) { return IndexFileName(slot); };
  h.KeyTextFuncOf = [](std::uint8_t slot) -> std::function<std::string()> {
    if (IndexInSlot(slot) == nullptr) return nullptr;
    return KeyTextFunction(CurrentArea, slot);
  };
  h.CurrentKeyTextFunc = []() -> std::function<std::string()> {
    if (IndexInSlot(1) == nullptr) return nullptr;
    if (!InNaturalOrder()) return KeyTextFunction(CurrentArea, 1);
    const int area = CurrentArea;
    return [area]() -> std::string {
      const WorkArea* a = WorkAreas[static_cast<std::size_t>(area)].get();
      return ("Rec:" + IntToStrWidth(a ? a->CurrentRecord : 0, 10)).substr(0, 14);
    };
  };
  h.IsAscending = [](std::uint8_t slot) {
    const IndexControlBlock* ix = IndexInSlot(slot);
    return ix != nullptr && !ix->Descending;
  };
  h.IsSoundex = [](std::uint8_t slot) {
    const IndexControlBlock* ix = IndexInSlot(slot);
    return ix != nullptr && ix->Soundex;
  };
}

void LinkSemaphores() {
  SemaphoreIndex.ReadAnchorNodes = [] { ReadAnchorNodes(); };
  SemaphoreIndex.InNaturalOrder = [] { return InNaturalOrder() || IndexInSlot(1) == nullptr; };
  SemaphoreIndex.SetIndexEOF = [] { SetIndexEndState(); };
  SemaphoreIndex.SoftSyncIndex = [] { SoftSyncIndex(); };
}

}  // namespace

void IndexInit() {
  if (DbfEngineConfig.IndexUnitLinked) {
    EngineError(254, "Fehler: Index4- und (!) TzNdx-Unit eingebunden. [IndexInit]");
    return;
  }
  ResetIndexState();
  InitSemaphores();
  KeyMakerMarker();
  InstallMoveHooks(IndexHooks);
  InstallUpdateHooks(IndexHooks);
  InstallKeyTextHooks(IndexHooks);
  LinkSemaphores();
  DbfEngineConfig.IndexUnitLinked = 1;
}

void IndexDone() {
  if (DbfEngineConfig.IndexUnitLinked) {
    const std::uint8_t was = CurrentArea;
    // Each area on its own: a failing close keeps its first failure for the halt's box (the
    // entry point ends it), and every other area's indexes still close and log out.
    for (int area = 1; area <= kIndexAreas; ++area) {
      CurrentArea = static_cast<std::uint8_t>(area);
      RunContained([] { CloseAllIndexes(); });
    }
    CurrentArea = was;
  }
  DbfEngineConfig.IndexUnitLinked = 0;
}

}  // namespace tz
