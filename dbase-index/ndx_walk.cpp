/*
 * Moves a position through an index tree and keeps it in step with the current record of the area.
 * A search starts at the root, pushes each page it enters on the descent path and ends in a leaf.
 * Single steps stay in that leaf while they can and climb the path only at its edge. The path can
 * meanwhile have served another index, so each index also keeps its last key, from which a step
 * can find its place again. Results come back through IndexFound, the Bof and Eof flags and the
 * engine's last error code, which callers must test after each move.
 */
#include "dbase-index/ndx_walk.h"

#include <charconv>
#include <cstring>

#include "base/codepage.h"
#include "dbase-index/index_error.h"
#include "dbase-index/ndx_slots.h"
#include "dbase-index/semaphore.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// Outcome of one step through the tree.
enum class Step { Moved, None, Failed };

int Es(const IndexControlBlock& ix) { return ix.Header.EntrySize; }

// Position 0 can be read even in a node without keys: there it is the word that holds the only
// child of a branch, or 0 in an empty leaf.
bool IsBranch(const std::uint8_t* node, int es) { return EntryChild(NodeEntry(node, 0, es)) != 0; }

// The child at position i; position n (the key count) is the rightmost-child word, which a
// branch without keys keeps at offset 4.
std::int32_t ChildAt(const std::uint8_t* node, int i, int es) {
  return EntryChild(NodeEntry(node, i, es));
}

// CurrentEntry points into the current node, so the position must be set again whenever another
// page becomes current. A pos equal to the key count is allowed and means the place after the last
// entry.
void SetPos(IndexControlBlock& ix, int pos) {
  ix.File.CurrentPos = pos;
  ix.File.CurrentEntry = NodeEntry(ix.File.CurrentNode, pos, Es(ix));
}

int Keys(const IndexControlBlock& ix) { return NodeKeyCount(ix.File.CurrentNode); }

// The current position holds an entry (not the end entry, not the place after the last).
bool OnEntry(const IndexControlBlock& ix) {
  const NdxNodeFile& f = ix.File;
  return f.CurrentEntry != nullptr && !f.AtEnd() && f.CurrentPos >= 0 &&
         f.CurrentPos < NodeKeyCount(f.CurrentNode);
}

// Gives -1 at the end entry, 0 where the position holds no entry, otherwise the record number.
std::int32_t EntryRec(const IndexControlBlock& ix) {
  if (ix.File.AtEnd()) return -1;
  return OnEntry(ix) ? EntryRecord(ix.File.CurrentEntry) : 0;
}

// Only reports; the caller still has to return its own failure.
void Damaged(const IndexControlBlock& ix, const char* routine) {
  IndexError(254, std::string("Index-Datei besch\xE4"
                              "digt. ") +
                      ix.File.FileName + " [" + routine + "]");
}

// Pages one walk may enter: no sound tree needs more in one step.
std::int64_t EnterBudget(const IndexControlBlock& ix) {
  // Keeps a damaged tree with circular links from looping forever. With a next free page of 10 a
  // walk may enter 4 * 10 + 64 = 104 pages; widening before the multiplication avoids overflow.
  return 4 * static_cast<std::int64_t>(ix.File.NextFree) + 64;
}

// Makes the page current and pushes it on the path.
bool Enter(IndexControlBlock& ix, std::int32_t page, std::int64_t& budget) {
  if (--budget < 0) {
    Damaged(ix, "Enter");
    return false;
  }
  // A page that could not be read is not pushed. After success the top of the path is the current
  // page, which PathIsOurs tests.
  return GetNode(ix.File, page) && add_path(ix.File, page);
}

// From the current (entered) node down to its leftmost or rightmost leaf.
bool DescendEdge(IndexControlBlock& ix, bool first, std::int64_t& budget) {
  while (IsBranch(ix.File.CurrentNode, Es(ix))) {
    // Fetched anew on each turn because Enter makes another node current.
    const std::uint8_t* node = ix.File.CurrentNode;
    const std::int32_t child = ChildAt(node, first ? 0 : NodeKeyCount(node), Es(ix));
    if (!Enter(ix, child, budget)) return false;
  }
  return true;
}

// From the current leaf to the first entry of the next leaf (forward) or the last entry of
// the previous one, over leaves left without keys.
Step NeighbourLeaf(IndexControlBlock& ix, bool forward, std::int64_t& budget) {
  // Climbs until an ancestor has a child beside the one just left, then goes down that child along
  // its near edge.
  const int es = Es(ix);
  std::int32_t child = ix.File.CurrentPage;
  // Without a neighbour the index stays where it was (its path climbed away: the next
  // step finds its place again).
  NdxPage leaf;
  std::memcpy(leaf.data(), ix.File.CurrentNode, kNdxPageSize);
  const std::int32_t leaf_page = ix.File.CurrentPage;
  const int leaf_pos = ix.File.CurrentPos;
  for (;;) {
    const std::int32_t parent = pop_path(ix.File);
    if (parent == 0) {
      // The node must be in place before SetPos, which derives the entry pointer from it.
      ix.File.Node = leaf;
      ix.File.CurrentNode = ix.File.Node.data();
      ix.File.CurrentPage = leaf_page;
      SetPos(ix, leaf_pos);
      return Step::None;
    }
    // Read with GetNode and not Enter, because the parent is still on the path and must not be
    // pushed twice.
    if (!GetNode(ix.File, parent)) return Step::Failed;
    const std::uint8_t* node = ix.File.CurrentNode;
    const int n = NodeKeyCount(node);
    // The path keeps page numbers only, so the child's position is looked up in the parent,
    // including position n, the rightmost child. A parent that does not list the child means a
    // damaged file.
    int i = 0;
    while (i <= n && ChildAt(node, i, es) != child) ++i;
    if (i > n) {
      Damaged(ix, "NeighbourLeaf");
      return Step::Failed;
    }
    // With n = 3 the children are 0 to 3: forward from child 2 leads to 3, forward from child 3
    // has to climb further, as does backward from child 0.
    if (forward ? i < n : i > 0) {
      if (!Enter(ix, ChildAt(node, forward ? i + 1 : i - 1, es), budget)) return Step::Failed;
      if (!DescendEdge(ix, forward, budget)) return Step::Failed;
      const int k = Keys(ix);
      if (k > 0) {
        SetPos(ix, forward ? 0 : k - 1);
        return Step::Moved;
      }
      // The empty leaf is on top of the path now, so the next turn pops it and looks for its
      // neighbour. The budget is shared by all turns.
      child = ix.File.CurrentPage;  // an empty leaf: on to the next one
      continue;
    }
    child = parent;
  }
}

// One entry forward or back in the tree; None at the last (first) key.
Step StepEntry(IndexControlBlock& ix, bool forward) {
  std::int64_t budget = EnterBudget(ix);
  const int pos = ix.File.CurrentPos;
  if (forward && pos + 1 < Keys(ix)) {
    SetPos(ix, pos + 1);
    return Step::Moved;
  }
  // The position may lie after the last entry: with 5 keys and pos 5 the step goes to 4, the last
  // entry.
  if (!forward && pos > 0 && Keys(ix) > 0) {
    SetPos(ix, std::min(pos, Keys(ix)) - 1);
    return Step::Moved;
  }
  return NeighbourLeaf(ix, forward, budget);
}

// The descent path was built for this index and ends at its current node.
bool PathIsOurs(const IndexControlBlock& ix) {
  const NdxNodeFile& f = ix.File;
  return f.Path && f.Path->Handle() == f.HandleWord() && f.Path->Depth() > 0 &&
         f.Path->TopPage() == f.CurrentPage && f.CurrentEntry != nullptr && !f.AtEnd();
}

// Compares bytes, not key values. A length shorter than the key gives the prefix match that Find
// uses; key must hold at least that many bytes.
bool KeyEquals(const IndexControlBlock& ix, const std::string& key, int length) {
  return OnEntry(ix) && std::memcmp(EntryKey(ix.File.CurrentEntry), key.data(),
                                    static_cast<std::size_t>(length)) == 0;
}

// Off an entry the old key is kept, so CurrentKey still names the last place that FindPlaceAgain
// can return to.
void SaveEntryKey(IndexControlBlock& ix) {
  if (!OnEntry(ix)) return;
  ix.CurrentKey.assign(reinterpret_cast<const char*>(EntryKey(ix.File.CurrentEntry)),
                       static_cast<std::size_t>(ix.KeyLength()));
}

void SearchIn(IndexControlBlock& ix, const WorkArea& a, const std::string& key_in);

// Finds the position of the saved key and record again after the path served another
// index. False after an error.
bool FindPlaceAgain(IndexControlBlock& ix, const WorkArea& a, std::int32_t record,
                    const char* routine) {
  // Copied because the search can overwrite CurrentKey through FindEdgeIn.
  const std::string key = ix.CurrentKey;
  SearchIn(ix, a, key);
  if (DbfEngineConfig.LastErrorCode != 0) return false;
  // The search stops at the first of several equal keys. With the key held by records 3, 7 and 9
  // and record 7 wanted, one step is needed. The walk does not stop where the key changes, so a
  // missing record is noticed only at the end of the index.
  while (!ix.Eof && EntryRec(ix) != record) {
    const Step s = StepEntry(ix, true);
    if (s == Step::Failed) return false;
    if (s == Step::None) ix.Eof = true;
  }
  if (ix.Eof) {
    IndexError(254, std::string(" [") + routine + "]");
    return false;
  }
  return true;
}

// The first or last key of the index.
std::int32_t FindEdgeIn(IndexControlBlock& ix, const WorkArea& a, bool first) {
  // Returns the record of the edge entry, RecordCount + 1 when the index has no entries, and 0
  // after an error.
  IndexFound = 0;
  CheckIndexChanged();
  const std::int32_t past = a.RecordCount + 1;
  init_path(ix.File, false);
  std::int64_t budget = EnterBudget(ix);
  if (!Enter(ix, ix.Header.Root, budget)) return 0;
  if (!IsBranch(ix.File.CurrentNode, Es(ix)) && Keys(ix) == 0) {
    ix.Bof = ix.Eof = true;
    return past;
  }
  if (!DescendEdge(ix, first, budget)) return 0;
  // The leaf at the edge may have lost its keys, so the search goes on inwards: forward for the
  // first key, backward for the last. None then means that no leaf has a key.
  if (Keys(ix) == 0) {
    const Step s = NeighbourLeaf(ix, first, budget);
    if (s == Step::Failed) return 0;
    if (s == Step::None) {
      ix.Bof = ix.Eof = true;
      return past;
    }
  } else {
    SetPos(ix, first ? 0 : Keys(ix) - 1);
  }
  ix.Bof = ix.Eof = false;
  IndexFound = 1;
  SaveEntryKey(ix);
  return EntryRec(ix);
}

std::int32_t FindEdge(bool first) {
  IndexFound = 0;
  IndexControlBlock* ix = IndexInSlot(CurrentIndexSlot);
  const WorkArea* a = Current();
  if (ix == nullptr || a == nullptr) {
    EngineError(221,
                "Index nicht ge\xF6"
                "ffnet. (DBF=" +
                    (a ? a->FileName : std::string()) + ") [_FindFirst/LastRec]");
    return 0;
  }
  return FindEdgeIn(*ix, *a, first);
}

// An empty table gives record 1 with both flags set. Without an active index the record number
// itself is counted up or down and stays at 1 or the last record with the area's flag set;
// IndexFound remains 0 there.
std::int32_t FindAdjacent(bool forward) {
  IndexFound = 0;
  WorkArea* a = Current();
  IndexControlBlock* ix = IndexInSlot(CurrentIndexSlot);
  if (a == nullptr) return 0;
  if (a->RecordCount == 0) {
    if (ix) ix->Eof = ix->Bof = true;
    return a->RecordCount + 1;
  }
  if (InNaturalOrder() || ix == nullptr) {
    const std::int32_t n = a->CurrentRecord;
    if (forward) {
      if (n < a->RecordCount) return n + 1;
      a->AtEOF = true;
      return n;
    }
    if (n > 1) return n - 1;
    a->AtBOF = true;
    return 1;
  }
  if (forward) {
    ix->Bof = false;
    // Already past the end: the answer is the last record again. FindEdgeIn clears Eof, so it is
    // set once more afterwards.
    if (ix->Eof) {
      const std::int32_t r = FindEdgeIn(*ix, *a, false);
      if (DbfEngineConfig.LastErrorCode != 0) return r;
      GetNode(ix->File, -1);
      ix->Eof = true;
      return r;
    }
  } else {
    ix->Eof = false;
    // Going back from the end entry, or without any position, starts at the last key instead of
    // the one before it.
    if (ix->File.AtEnd() || ix->File.CurrentEntry == nullptr) return FindEdgeIn(*ix, *a, false);
    if (ix->Bof) return EntryRec(*ix);
  }
  // Must be read before the place is searched again, since that search moves the position.
  const std::int32_t remembered = OnEntry(*ix) ? EntryRec(*ix) : a->CurrentRecord;
  if (!PathIsOurs(*ix)) {
    if (!FindPlaceAgain(*ix, *a, remembered, forward ? "_FindNextRec" : "_FindPriorRec"))
      return 0;
    if (DbfEngineConfig.LastErrorCode != 0) return 0;
  }
  const Step s = StepEntry(*ix, forward);
  if (s == Step::Failed) return 0;
  // NeighbourLeaf has restored the old position, so a step beyond the last entry sets Eof and
  // still returns the last record.
  if (s == Step::None) {
    if (forward)
      ix->Eof = true;
    else
      ix->Bof = true;
  }
  IndexFound = forward ? !ix->Eof : !ix->Bof;
  SaveEntryKey(*ix);
  return EntryRec(*ix);
}

// Lower bound of the key among the node's entries: the position and the search result
// (0 equal, -1 before the first key, -2 after the last, else the position).
int NodeSearch(const IndexControlBlock& ix, const std::uint8_t* node, const std::uint8_t* key,
               int& result) {
  // For an equal key after the first entry the result is its position, not 0, so callers have to
  // compare the key themselves to know whether it was found.
  const int es = Es(ix), kl = ix.KeyLength(), n = NodeKeyCount(node);
  auto cmp = [&](int i) { return ix.Compare(key, EntryKey(NodeEntry(node, i, es)), kl); };
  if (n == 0) {
    result = -2;
    return 0;
  }
  const int c0 = cmp(0);
  if (c0 <= 0) {
    result = c0 == 0 ? 0 : -1;
    return 0;
  }
  if (cmp(n - 1) > 0) {
    result = -2;
    return n;
  }
  // The tests above leave entry 0 below the key and entry n - 1 not below it. For keys 10, 20, 30,
  // 40 and key 25, lo and hi start at 1 and 3; 30 sets hi to 2, 20 sets lo to 2, and the answer is
  // 2. Among equal keys this finds the leftmost.
  int lo = 1, hi = n - 1;  // the answer lies in [lo, hi]
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (cmp(mid) > 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  result = lo;
  return lo;
}

std::string KeyText(const IndexControlBlock& ix, const std::string& key, bool trim) {
  if (ix.CharKey) return trim ? RTrim(key) : key;
  char buf[32];
  // to_chars writes no terminating zero, so the length is taken from the returned pointer.
  const auto r = std::to_chars(buf, buf + sizeof buf,
                               NumKeyValue(reinterpret_cast<const std::uint8_t*>(key.data())));
  return std::string(buf, r.ptr);
}

}  // namespace

// Natural order gives record 1 even for an empty table; only IndexFound shows the difference.
// FindLastRec does the same.
std::int32_t FindFirstRec() {
  if (InNaturalOrder()) {
    const WorkArea* a = Current();
    IndexFound = a != nullptr && a->RecordCount != 0;
    return 1;
  }
  return FindEdge(true);
}

std::int32_t FindLastRec() {
  if (InNaturalOrder()) {
    const WorkArea* a = Current();
    IndexFound = a != nullptr && a->RecordCount != 0;
    return a != nullptr && a->RecordCount != 0 ? a->RecordCount : 1;
  }
  return FindEdge(false);
}

std::int32_t FindNextRec() { return FindAdjacent(true); }
std::int32_t FindPriorRec() { return FindAdjacent(false); }

namespace {

// The first key not less than the key, in the index.
void SearchIn(IndexControlBlock& ix, const WorkArea& a, const std::string& key_in) {
  // The search returns nothing, so callers tell an error by this code and it has to start at 0.
  DbfEngineConfig.LastErrorCode = 0;
  if (a.RecordCount == 0) {
    if (InNaturalOrder()) {
      IndexFound = 0;
      return;
    }
    FindEdgeIn(ix, a, true);
    return;
  }
  std::string key = key_in;
  // Compare reads the full key length: a short key is filled with zero bytes and so sorts before
  // its longer continuations in a character index.
  key.resize(static_cast<std::size_t>(ix.KeyLength()), '\0');
  const auto* k = reinterpret_cast<const std::uint8_t*>(key.data());
  ix.Bof = ix.Eof = false;
  IndexFound = 0;
  init_path(ix.File, false);
  std::int64_t budget = EnterBudget(ix);
  int result = 0;
  std::int32_t page = ix.Header.Root;
  for (;;) {
    if (!Enter(ix, page, budget)) return;
    const std::uint8_t* node = ix.File.CurrentNode;
    // In a branch the lower bound is also the child to enter, because a separator is the upper
    // bound of its child. A key above all separators gets position n, the rightmost child.
    const int pos = NodeSearch(ix, node, k, result);
    if (!IsBranch(node, Es(ix))) {
      SetPos(ix, pos);
      break;
    }
    page = ChildAt(node, pos, Es(ix));
  }
  // The key lies before the first entry of this leaf, so that entry is the next greater key. The
  // position stands and IndexFound stays 0.
  if (result == -1) return;
  if (result == -2) {
    // Past the last key of this leaf: the next key, when there is one, is the answer.
    const int n = Keys(ix);
    // A separator can be greater than the last key left in its leaf: separator 40 over a leaf
    // ending at 30 leads key 35 here, and the answer is the first entry of the next leaf. An empty
    // leaf has no entry to step from and asks for its neighbour directly.
    if (n > 0) SetPos(ix, n - 1);
    const Step s = n > 0 ? StepEntry(ix, true) : NeighbourLeaf(ix, true, budget);
    if (s == Step::Failed) return;
    if (s == Step::None) {
      ix.Eof = true;
      // Eof goes with the place after the last entry, so OnEntry is false here.
      SetPos(ix, Keys(ix));
      return;
    }
  }
  IndexFound = KeyEquals(ix, key, ix.KeyLength());
}

}  // namespace

void SearchKey(const std::string& key) {
  DbfEngineConfig.LastErrorCode = 0;
  IndexControlBlock* ix = IndexInSlot(CurrentIndexSlot);
  const WorkArea* a = Current();
  // Without an index or area the call ends here, and IndexFound keeps its former value.
  if (ix == nullptr || a == nullptr) return;
  SearchIn(*ix, *a, key);
}

void Find(std::string_view text) {
  IndexFound = 0;
  if (AreaNotOpen("Find")) return;
  IndexControlBlock* ix = IndexInSlot(1);
  if (ix == nullptr) {
    EngineError(221,
                "Index nicht ge\xF6"
                "ffnet. (DBF=" +
                    Current()->FileName + ") [Find]");
    return;
  }
  if (InNaturalOrder()) {
    EngineError(254,
                "Find() mit Index-Ordnung 0 (nat\xFC"
                "rliche Ordnung) nicht erlaubt [Find]");
    return;
  }
  if (text.empty()) return;
  DbfEngineConfig.LastErrorCode = 0;
  // FindNextRec works on the current index slot, so the filter loop below depends on this.
  CurrentIndexSlot = 1;
  ReadSection section;
  if (ix->File.CurrentPage == 0 || Current()->RecordCount == 0) {
    CheckIndexChanged();
    FindFirstRec();
    if (DbfEngineConfig.LastErrorCode != 0 || ix->Eof) return;
  }
  const std::optional<std::string> prepared = PrepareSearchKey(text, ix->Spec(), ExactFind != 0);
  if (!prepared) {
    SetIndexEndState();
    IndexFound = 0;
    return;
  }
  std::string key = *prepared;
  const int kl = ix->KeyLength();
  // Taken before the key is filled up. Without exact search a prepared "ME" in an index with
  // 10-byte keys compares 2 bytes, so "MEIER" counts as found; numeric keys and exact searches
  // compare the full length.
  const int compare_length =
      ix->CharKey && !ExactFind ? std::min(kl, static_cast<int>(key.size())) : kl;
  key.resize(static_cast<std::size_t>(kl), '\0');
  CheckIndexChanged();
  SearchIn(*ix, *Current(), key);
  if (DbfEngineConfig.LastErrorCode != 0) return;
  // Back onto the last entry, so that SaveEntryKey below has a key to store.
  if (ix->Eof && Keys(*ix) > 0) SetPos(*ix, Keys(*ix) - 1);
  if (!ix->Eof) {
    Dbf4RawGo(EntryRec(*ix));
    if (DbfEngineConfig.LastErrorCode != 0) return;
    // The loop runs on to the first record that passes the filter, even beyond the matching keys.
    // If "MEIER" is filtered out and "MUELLER" passes, the comparison after the loop reports "ME"
    // as not found.
    while (!RecordPassesFilter() && !ix->Eof) {
      const std::int32_t r = FindNextRec();
      if (DbfEngineConfig.LastErrorCode != 0) return;
      // At the end FindNextRec returns the last record again, which must not be loaded as a new
      // candidate.
      if (ix->Eof) break;
      Dbf4RawGo(r);
      if (DbfEngineConfig.LastErrorCode != 0) return;
    }
  }
  SaveEntryKey(*ix);
  IndexFound = !ix->Eof && KeyEquals(*ix, key, compare_length);
  if (IndexFound) {
    SyncRelation();
    if (DbfEngineConfig.LastErrorCode != 0) return;
    SaveIndexKeys(false, 1);
  } else {
    // A failed search leaves the area after its last record and the index at its end.
    SetIndexEndState();
    IndexFound = 0;
  }
}

void SyncIndex(bool all) {
  AreaIndexState& st = IndexStateOf(CurrentArea);
  const bool natural = st.NaturalOrder;
  const std::uint8_t slot_was = CurrentIndexSlot;
  // Natural order is switched off for the loop, as FindLastRec would otherwise return a record
  // number without positioning the index.
  st.NaturalOrder = false;
  // Runs on every return, including those after an error. CurrentKeySlot always goes back to 1,
  // not to its earlier value.
  struct Restore {
    AreaIndexState& st;
    bool natural;
    std::uint8_t slot;
    ~Restore() {
      st.NaturalOrder = natural;
      CurrentIndexSlot = slot;
      CurrentKeySlot = 1;
    }
  } restore{st, natural, slot_was};
  CheckIndexChanged();
  for (int slot = 1; slot <= (all ? kIndexSlots : 1); ++slot) {
    IndexControlBlock* ix = IndexInSlot(slot);
    if (ix == nullptr) continue;
    CurrentIndexSlot = CurrentKeySlot = static_cast<std::uint8_t>(slot);
    const WorkArea* a = Current();
    if (a == nullptr) return;
    const std::int32_t record = a->CurrentRecord;
    // No record, no key to search for: the index in slot 1 goes to its end state if it gives the
    // order, the others go to their last key.
    if (record < 1 || record > a->RecordCount) {
      if (slot == 1 && !natural)
        SetIndexEndState();
      else
        FindLastRec();
      if (DbfEngineConfig.LastErrorCode != 0) return;
      continue;
    }
    const std::string key = CurrentRecordKey(slot);
    CheckIndexChanged();
    SearchIn(*ix, *a, key);
    if (DbfEngineConfig.LastErrorCode != 0) return;
    if (!IndexFound) {
      // Restore acts only on return, so the order is put back by hand before the error is
      // reported.
      st.NaturalOrder = natural;
      EngineError(212, "Schl\xFCssel: \"" + KeyText(*ix, key, true) + "\" nicht im Index: " +
                           ix->File.FileName + ". [SyncIndex-1] Record: " + std::to_string(record));
      return;
    }
    // A unique index may hold this key under another record, so finding the key is enough.
    if (ix->Header.Unique) continue;
    // Walks through the equal keys only. With the key under records 3, 7 and 9 and record 9
    // current, two steps reach it; a changed key or the end means the entry is missing.
    while (!ix->Eof && KeyEquals(*ix, key, ix->KeyLength()) && EntryRec(*ix) != record) {
      const Step s = StepEntry(*ix, true);
      if (s == Step::Failed) return;
      if (s == Step::None) ix->Eof = true;
    }
    if (ix->Eof || !KeyEquals(*ix, key, ix->KeyLength()) || EntryRec(*ix) != record) {
      ix->Eof = false;
      st.NaturalOrder = natural;
      EngineError(212, "Datensatz mit Schl\xFCssel: \"" + KeyText(*ix, key, false) +
                           "\" nicht im Index: " + ix->File.FileName + ". [SyncIndex-2]");
      return;
    }
    SaveEntryKey(*ix);
  }
}

// Does for the index in slot 1 what SyncIndex does, but without its test of the record number, so
// the current record must exist.
void SoftSyncIndex() {
  CurrentKeySlot = 1;
  IndexControlBlock* ix = IndexInSlot(1);
  const WorkArea* a = Current();
  if (ix == nullptr || a == nullptr) return;
  const std::uint8_t slot_was = CurrentIndexSlot;
  CurrentIndexSlot = 1;
  const std::int32_t record = a->CurrentRecord;
  const std::string key = CurrentRecordKey(1);
  SearchIn(*ix, *a, key);
  if (DbfEngineConfig.LastErrorCode != 0) return;
  bool ok = IndexFound && ix->Header.Unique;
  if (IndexFound && !ok) {
    while (!ix->Eof && KeyEquals(*ix, key, ix->KeyLength()) && EntryRec(*ix) != record) {
      const Step s = StepEntry(*ix, true);
      if (s == Step::Failed) return;
      if (s == Step::None) ix->Eof = true;
    }
    // The loop also ends on another key or at the end, so all three conditions are tested again.
    ok = !ix->Eof && KeyEquals(*ix, key, ix->KeyLength()) && EntryRec(*ix) == record;
  }
  CurrentIndexSlot = slot_was;
  if (!ok)
    EngineError(212, "Datensatz mit Schl\xFCssel: \"" + KeyText(*ix, key, false) +
                         "\" nicht im Index: " + ix->File.FileName + ". [SoftSyncIndex]");
}

// Takes the keys from the current record and not from the tree, so no index position moves. With
// all set, count is ignored; otherwise it is capped at the number of slots.
void SaveIndexKeys(bool all, int count) {
  const WorkArea* a = Current();
  if (a == nullptr) return;
  const int last = all ? kIndexSlots : std::min(count, kIndexSlots);
  // Without a record there is no key to compute: character keys become spaces, the others zero
  // bytes.
  const bool blank = a->RecordCount == 0 || a->CurrentRecord == 0;
  for (int slot = 1; slot <= last; ++slot) {
    IndexControlBlock* ix = IndexInSlot(slot);
    if (ix == nullptr) continue;
    if (blank)
      ix->CurrentKey.assign(static_cast<std::size_t>(ix->KeyLength()), ix->CharKey ? ' ' : '\0');
    else
      ix->CurrentKey = CurrentRecordKey(slot);
  }
}

// Only the index in slot 1 is set to its end. A following FindNextRec returns the last record and
// keeps Eof.
void SetIndexEndState() {
  const WorkArea* a = Current();
  if (a == nullptr) return;
  RawGoRelated(a->RecordCount + 1);
  if (IndexControlBlock* ix = IndexInSlot(1)) {
    ix->Eof = true;
    GetNode(ix->File, -1);
  }
}

// Returns the previous setting so that the caller can restore it; ExactFindOff does the same.
std::uint8_t ExactFindOn() {
  const std::uint8_t was = ExactFind;
  ExactFind = 1;
  return was;
}

std::uint8_t ExactFindOff() {
  const std::uint8_t was = ExactFind;
  ExactFind = 0;
  return was;
}

}  // namespace tz
