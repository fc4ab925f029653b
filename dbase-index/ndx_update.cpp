#include "dbase-index/ndx_update.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbase-index/index_error.h"
#include "dbase-index/ndx_format.h"
#include "dbase-index/ndx_index.h"
#include "dbase-index/ndx_node.h"
#include "dbase-index/ndx_walk.h"
#include "dbase-index/semaphore.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/le_bytes.h"
#include "dbase/navigation.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

struct Entry {
  std::int32_t Child = 0;
  std::int32_t Record = 0;
  std::string Key;
};

// A page taken apart: its entries and, in a branch, the rightmost child.
struct Node {
  std::vector<Entry> Entries;
  std::int32_t Right = 0;
  bool Leaf = true;
};

// One level of a descent: the page, its contents and the entry (or, at the entry count,
// the rightmost child or the place after the last key) taken there.
struct Frame {
  std::int32_t Page = 0;
  Node N;
  int Pos = 0;
};

// No sound tree is deeper; a deeper descent runs in a cycle.
constexpr int kMaxDepth = 64;

class TreeUpdate {
 public:
  TreeUpdate(IndexControlBlock& ix, const char* routine)
      : ix_(ix),
        es_(ix.Header.EntrySize),
        kl_(ix.KeyLength()),
        kpp_(ix.Header.KeysPerPage),
        routine_(routine) {}

  int Compare(const std::string& a, const std::string& b) const {
    return ix_.Compare(reinterpret_cast<const std::uint8_t*>(a.data()),
                       reinterpret_cast<const std::uint8_t*>(b.data()), kl_);
  }

  bool Damaged() {
    IndexError(254, std::string("Index-Datei besch\xE4"
                                "digt. ") +
                        ix_.File.FileName + " [" + routine_ + "]");
    return false;
  }

  bool Read(std::int32_t page, Node& n) {
    if (page < 1 || page >= std::max(ix_.Header.NextFree, ix_.File.NextFree)) return Damaged();
    NdxPage buf{};
    if (!SeekAndRead(ix_.File, page, buf.data())) return false;
    if (!NodeInRange(ix_.File, buf.data())) return Damaged();
    const int count = NodeKeyCount(buf.data());
    n.Entries.clear();
    for (int i = 0; i < count; ++i) {
      const std::uint8_t* e = NodeEntry(buf.data(), i, es_);
      n.Entries.push_back({EntryChild(e), EntryRecord(e),
                           std::string(reinterpret_cast<const char*>(EntryKey(e)),
                                       static_cast<std::size_t>(kl_))});
    }
    n.Right = NodeRightChild(buf.data(), count, es_);
    n.Leaf = count > 0 ? n.Entries[0].Child == 0 : n.Right == 0;
    if (!n.Leaf) {
      for (const Entry& e : n.Entries)
        if (e.Child == 0) return Damaged();
      if (n.Right == 0) return Damaged();
    }
    return true;
  }

  bool Write(std::int32_t page, const Node& n) {
    NdxPage buf{};
    SetNodeKeyCount(buf.data(), static_cast<int>(n.Entries.size()));
    for (std::size_t i = 0; i < n.Entries.size(); ++i) {
      std::uint8_t* e = NodeEntry(buf.data(), static_cast<int>(i), es_);
      PutLe32(e, static_cast<std::uint32_t>(n.Leaf ? 0 : n.Entries[i].Child));
      PutLe32(e + 4, static_cast<std::uint32_t>(n.Leaf ? n.Entries[i].Record : 0));
      std::memcpy(e + kNdxEntryKeyOffset, n.Entries[i].Key.data(), static_cast<std::size_t>(kl_));
    }
    if (!n.Leaf)
      PutLe32(NodeEntry(buf.data(), static_cast<int>(n.Entries.size()), es_),
              static_cast<std::uint32_t>(n.Right));
    return SeekAndWrite(ix_.File, page, buf.data());
  }

  bool WriteZeroed(std::int32_t page) {
    NdxPage buf{};
    return SeekAndWrite(ix_.File, page, buf.data());
  }

  std::int32_t NewPage() {
    const std::int32_t page = ix_.Header.NextFree++;
    ix_.File.NextFree = std::max(ix_.File.NextFree, ix_.Header.NextFree);
    header_changed_ = true;
    return page;
  }

  int LowerBound(const Node& n, const std::string& key) const {
    int pos = 0;
    while (pos < static_cast<int>(n.Entries.size()) && Compare(n.Entries[pos].Key, key) < 0) ++pos;
    return pos;
  }

  static std::int32_t ChildAt(const Node& n, int pos) {
    return pos < static_cast<int>(n.Entries.size()) ? n.Entries[pos].Child : n.Right;
  }

  // Pushes the frames from page down to a leaf, taking the first child at or after the
  // key (or the leftmost child when leftmost).
  bool Descend(std::int32_t page, const std::string* key) {
    for (;;) {
      if (static_cast<int>(path_.size()) >= kMaxDepth) return Damaged();
      for (const Frame& f : path_)
        if (f.Page == page) return Damaged();
      Frame f;
      f.Page = page;
      if (!Read(page, f.N)) return false;
      f.Pos = key ? LowerBound(f.N, *key) : 0;
      const bool leaf = f.N.Leaf;
      const std::int32_t child = ChildAt(f.N, f.Pos);
      path_.push_back(std::move(f));
      if (leaf) return true;
      page = child;
    }
  }

  // The greatest key below a page, down its rightmost path.
  bool GreatestKey(std::int32_t page, std::string& key) {
    for (int depth = 0; depth < kMaxDepth; ++depth) {
      Node n;
      if (!Read(page, n)) return false;
      if (n.Leaf) {
        if (n.Entries.empty()) return Damaged();
        key = n.Entries.back().Key;
        return true;
      }
      page = n.Right;
    }
    return Damaged();
  }

  // The leaf frame on to the next leaf in key order; false at the end (ended set) or
  // after an error.
  bool NextLeaf(bool& ended) {
    path_.pop_back();
    while (!path_.empty() && path_.back().Pos >= static_cast<int>(path_.back().N.Entries.size()))
      path_.pop_back();
    if (path_.empty()) {
      ended = true;
      return false;
    }
    Frame& f = path_.back();
    ++f.Pos;
    return Descend(ChildAt(f.N, f.Pos), nullptr);
  }

  // The parent's entry for the page at pos takes k2 and the entry (new page, k1) follows
  // it; an old rightmost child becomes a full entry.
  static void PlaceSplit(Node& n, int pos, const std::string& k2, std::int32_t fresh,
                         const std::string& k1) {
    if (pos < static_cast<int>(n.Entries.size())) {
      n.Entries[pos].Key = k2;
      n.Entries.insert(n.Entries.begin() + pos + 1, Entry{fresh, 0, k1});
    } else {
      n.Entries.push_back(Entry{n.Right, 0, k2});
      n.Right = fresh;
    }
  }

  int Insert(const std::string& key, std::int32_t record, bool unique) {
    if (!Descend(ix_.Header.Root, &key)) return -1;
    if (unique && !ix_.Header.Unique) unique = false;
    if (unique) {
      // The first key not less than the new one: in this leaf or the next ones.
      std::vector<Frame> saved = path_;
      bool ended = false;
      for (std::int64_t budget = 4LL * ix_.Header.NextFree + 64; budget > 0; --budget) {
        Frame& leaf = path_.back();
        if (leaf.Pos < static_cast<int>(leaf.N.Entries.size())) {
          if (Compare(leaf.N.Entries[leaf.Pos].Key, key) == 0) return 0;
          break;
        }
        if (!NextLeaf(ended)) {
          if (!ended) return -1;
          break;
        }
      }
      path_ = std::move(saved);
    }
    Frame& leaf = path_.back();
    Entry fresh{0, record, key};
    if (static_cast<int>(leaf.N.Entries.size()) < kpp_) {
      leaf.N.Entries.insert(leaf.N.Entries.begin() + leaf.Pos, fresh);
      if (!Write(leaf.Page, leaf.N)) return -1;
      return Finish();
    }
    // A full leaf: the upper half moves to a new page, then the key joins its half.
    const int n = static_cast<int>(leaf.N.Entries.size());
    const int keep = n - n / 2;
    Node upper;
    upper.Leaf = true;
    upper.Entries.assign(leaf.N.Entries.begin() + keep, leaf.N.Entries.end());
    leaf.N.Entries.resize(static_cast<std::size_t>(keep));
    if (leaf.Pos < keep)
      leaf.N.Entries.insert(leaf.N.Entries.begin() + leaf.Pos, fresh);
    else
      upper.Entries.insert(upper.Entries.begin() + (leaf.Pos - keep), fresh);
    std::int32_t old_page = leaf.Page;
    std::int32_t new_page = NewPage();
    // The new page first: until its parent names it, nothing reaches it.
    if (!Write(new_page, upper) || !Write(old_page, leaf.N)) return -1;
    std::string k2 = leaf.N.Entries.back().Key, k1 = upper.Entries.back().Key;
    path_.pop_back();
    while (!path_.empty()) {
      Frame& parent = path_.back();
      const int pn = static_cast<int>(parent.N.Entries.size());
      if (pn < kpp_) {
        PlaceSplit(parent.N, parent.Pos, k2, new_page, k1);
        if (!Write(parent.Page, parent.N)) return -1;
        return Finish();
      }
      // A full branch: the left page of the last kept entry becomes the old page's
      // rightmost child; the new page takes the rest with the rightmost child.
      const int bkeep = pn - pn / 2 - 1;
      Node left, right;
      left.Leaf = right.Leaf = false;
      left.Entries.assign(parent.N.Entries.begin(), parent.N.Entries.begin() + bkeep);
      left.Right = parent.N.Entries[bkeep].Child;
      right.Entries.assign(parent.N.Entries.begin() + bkeep + 1, parent.N.Entries.end());
      right.Right = parent.N.Right;
      if (parent.Pos <= bkeep)
        PlaceSplit(left, parent.Pos, k2, new_page, k1);
      else
        PlaceSplit(right, parent.Pos - bkeep - 1, k2, new_page, k1);
      old_page = parent.Page;
      new_page = NewPage();
      if (!Write(new_page, right) || !Write(old_page, left)) return -1;
      if (!GreatestKey(left.Right, k2) || !GreatestKey(right.Right, k1)) return -1;
      path_.pop_back();
    }
    // The root was split: a new root above the two halves.
    Node root;
    root.Leaf = false;
    root.Entries.push_back(Entry{old_page, 0, k2});
    root.Right = new_page;
    const std::int32_t root_page = NewPage();
    if (!Write(root_page, root)) return -1;
    ix_.Header.Root = root_page;
    return Finish();
  }

  int Remove(const std::string& key, std::int32_t record) {
    if (!Descend(ix_.Header.Root, &key)) return -1;
    bool ended = false, found = false;
    for (std::int64_t budget = 4LL * ix_.Header.NextFree * (kpp_ + 1) + 64; budget > 0; --budget) {
      Frame& leaf = path_.back();
      if (leaf.Pos < static_cast<int>(leaf.N.Entries.size())) {
        const Entry& e = leaf.N.Entries[leaf.Pos];
        if (Compare(e.Key, key) != 0) break;
        if (e.Record == record) {
          found = true;
          break;
        }
        ++leaf.Pos;
      } else if (!NextLeaf(ended)) {
        if (!ended) return -1;
        break;
      }
    }
    if (!found) {
      // A unique index holds a key once, for its first record: a record of a key held for
      // another one, or dropped with its holder, has no entry to lose.
      if (ix_.Header.Unique) return 0;
      return -1;
    }
    Frame& leaf = path_.back();
    const int n = static_cast<int>(leaf.N.Entries.size());
    const bool root = path_.size() == 1;
    if (n > 1) {
      const bool last = leaf.Pos == n - 1;
      leaf.N.Entries.erase(leaf.N.Entries.begin() + leaf.Pos);
      if (!Write(leaf.Page, leaf.N)) return -1;
      if (!last || root) return Finish();
      return Repair(static_cast<int>(path_.size()) - 2, leaf.N.Entries.back().Key);
    }
    // The leaf empties: it leaves its parent, and so does a branch left without a child.
    int level = static_cast<int>(path_.size()) - 1;
    for (;;) {
      if (!WriteZeroed(path_[static_cast<std::size_t>(level)].Page)) return -1;
      if (level == 0) {
        // The tree is empty: it grows again from page 1.
        if (path_[0].Page != 1 && !WriteZeroed(1)) return -1;
        ix_.Header.Root = 1;
        ix_.Header.NextFree = 2;
        header_changed_ = true;
        return Finish();
      }
      if (!path_[static_cast<std::size_t>(level) - 1].N.Entries.empty()) break;
      --level;
    }
    Frame& parent = path_[static_cast<std::size_t>(level) - 1];
    const int pn = static_cast<int>(parent.N.Entries.size());
    const bool parent_root = level == 1;
    const bool was_right = parent.Pos >= pn;
    std::string carried;
    if (!was_right) {
      parent.N.Entries.erase(parent.N.Entries.begin() + parent.Pos);
    } else {
      carried = parent.N.Entries.back().Key;
      parent.N.Right = parent.N.Entries.back().Child;
      parent.N.Entries.pop_back();
    }
    if (!Write(parent.Page, parent.N)) return -1;
    if (parent.N.Entries.empty()) {
      if (parent_root) {
        ix_.Header.Root = parent.N.Right;
        header_changed_ = true;
        return Finish();
      }
      // A branch left without a key: its one child's greatest key goes up.
      if (!GreatestKey(parent.N.Right, carried)) return -1;
      return Repair(level - 2, carried);
    }
    if (was_right && !parent_root) return Repair(level - 2, carried);
    return Finish();
  }

  // The separators above a subtree whose greatest key changed, up to the first level where
  // the subtree is not the rightmost.
  int Repair(int level, const std::string& key) {
    for (; level >= 0; --level) {
      Frame& f = path_[static_cast<std::size_t>(level)];
      if (f.Pos < static_cast<int>(f.N.Entries.size())) {
        f.N.Entries[f.Pos].Key = key;
        if (!Write(f.Page, f.N)) return -1;
        break;
      }
      if (level == 0) break;
    }
    return Finish();
  }

  int Finish() {
    if (header_changed_) ix_.HeaderChanged = true;
    return 0;
  }

  bool HeaderChanged() const { return header_changed_; }

 private:
  IndexControlBlock& ix_;
  int es_, kl_, kpp_;
  const char* routine_;
  std::vector<Frame> path_;
  bool header_changed_ = false;
};

// The walking state of an index after its pages changed under it.
void ForgetPosition(IndexControlBlock& ix) {
  init_path(ix.File, false);
  ix.File.CurrentNode = ix.File.Node.data();
  ix.File.CurrentEntry = nullptr;
  ix.File.CurrentPage = 0;
}

// Natural order is suspended while keys move, and the key slot returns to 1.
struct SuspendNatural {
  AreaIndexState& st;
  bool was;
  explicit SuspendNatural(AreaIndexState& s) : st(s), was(s.NaturalOrder) { s.NaturalOrder = false; }
  ~SuspendNatural() {
    st.NaturalOrder = was;
    CurrentKeySlot = 1;
  }
};

void Restamp(IndexControlBlock& ix, std::int32_t count) {
  ix.StampCount = count;
  WriteAnchorStamp(ix);
}

// The stamp as another program may have left it; in a table of its own the copy is true.
void RereadStamp(const WorkArea& a, IndexControlBlock& ix) {
  if (!a.Exclusive) RereadAnchorStamp(ix);
}

std::string Corrupt(const IndexControlBlock& ix, const char* routine) {
  return std::string("Index-Datei besch\xE4"
                     "digt. ") +
         ix.File.FileName + " [" + routine + "]";
}

}  // namespace

namespace {

// One change of one index: the key brought to the key length, the walking state dropped
// before and after, and root and next free page on disk after every change. An error
// raised on the way is an answer of -1: the caller rolls back.
template <class Change>
int UpdateIndex(IndexControlBlock& ix, const std::string& key_in, const char* routine,
                Change change) {
  std::string key = key_in;
  key.resize(static_cast<std::size_t>(ix.KeyLength()), ix.CharKey ? ' ' : '\0');
  ForgetPosition(ix);
  TreeUpdate t(ix, routine);
  int rc = -1;
  try {
    rc = change(t, key);
    if (rc == 0 && t.HeaderChanged()) {
      WriteAnchorNode(ix);
      if (DbfEngineConfig.LastErrorCode != 0 || ix.HeaderChanged) rc = -1;
    }
  } catch (const ETzError&) {
    rc = -1;
  }
  ForgetPosition(ix);
  return rc;
}

// The record's key into the index, before its equal keys.
int InsertKey(IndexControlBlock& ix, const std::string& key, const WorkArea& a) {
  return UpdateIndex(ix, key, "AppendIndex", [&a](TreeUpdate& t, const std::string& k) {
    return t.Insert(k, a.CurrentRecord, true);
  });
}

// The entry (key, RemoveRecordNumber) out of the index.
int RemoveEntry(IndexControlBlock& ix, const std::string& key) {
  return UpdateIndex(ix, key, "RemoveKey", [](TreeUpdate& t, const std::string& k) {
    return t.Remove(k, RemoveRecordNumber);
  });
}

}  // namespace

int AppendIndex(const std::string& key, int slot) {
  IndexControlBlock* ix = IndexInSlot(slot);
  const WorkArea* a = Current();
  if (ix == nullptr || a == nullptr) return -1;
  return InsertKey(*ix, key, *a);
}

int RemoveKey(const std::string& key, int slot) {
  IndexControlBlock* ix = IndexInSlot(slot);
  if (ix == nullptr || Current() == nullptr) return -1;
  return RemoveEntry(*ix, key);
}

void AppendNewKey() {
  WorkArea* a = Current();
  if (a == nullptr) return;
  AreaIndexState& st = IndexStateOf(CurrentArea);
  {
    SuspendNatural suspend(st);
    CheckIndexChanged();
    if (DbfEngineConfig.LastErrorCode != 0) return;
    const std::int32_t count = a->RecordCount;
    // Only an index that was sound before this record may vouch for the table after it.
    std::vector<IndexControlBlock*> restamp;
    int failed = 0;
    for (int slot = 1; slot <= kIndexSlots; ++slot) {
      IndexControlBlock* ix = IndexInSlot(slot);
      if (ix == nullptr) continue;
      RereadStamp(*a, *ix);
      if (DbfEngineConfig.LastErrorCode != 0) return;
      if (ix->StampCount >= 0 && ix->StampCount == count - 1) restamp.push_back(ix);
      CurrentKeySlot = static_cast<std::uint8_t>(slot);
      const std::string key = CurrentRecordKey(slot);
      if (InsertKey(*ix, key, *a) == -1) {
        failed = slot;
        break;
      }
    }
    if (failed != 0) {
      const std::uint16_t code = DbfEngineConfig.LastErrorCode;
      const std::string message = DbfEngineConfig.LastErrorMessage;
      RemoveRecordNumber = count;
      for (int slot = failed - 1; slot >= 1; --slot) {
        IndexControlBlock* ix = IndexInSlot(slot);
        if (ix == nullptr) continue;
        CurrentKeySlot = static_cast<std::uint8_t>(slot);
        const std::string key = CurrentRecordKey(slot);
        if (RemoveEntry(*ix, key) == -1) {
          IndexError(254, Corrupt(*ix, "AppendNewKey"));
          return;
        }
      }
      // The failure of the insertion is what the caller learns.
      if (code != 0) {
        DbfEngineConfig.LastErrorCode = code;
        DbfEngineConfig.LastErrorMessage = message;
      } else {
        IndexError(254, Corrupt(*IndexInSlot(failed), "AppendNewKey"));
      }
      return;
    }
    for (IndexControlBlock* ix : restamp) {
      Restamp(*ix, count);
      if (DbfEngineConfig.LastErrorCode != 0) return;
    }
  }
  SyncIndex(false);
  if (DbfEngineConfig.LastErrorCode == 0) SaveIndexKeys(false, 1);
}

void SaveKeysForReplace() {
  WorkArea* a = Current();
  if (a == nullptr) return;
  // Another program's changes: roots, stamps and the record count as they are now.
  CheckIndexChanged();
  if (DbfEngineConfig.LastErrorCode != 0) return;
  RefreshRecCount();
  for (int slot = 1; slot <= kIndexSlots; ++slot) {
    IndexControlBlock* ix = IndexInSlot(slot);
    if (ix == nullptr) continue;
    ix->ReplaceKey = CurrentRecordKey(slot);
    ix->ReplaceRecord = a->CurrentRecord;
    RereadStamp(*a, *ix);
    if (DbfEngineConfig.LastErrorCode != 0) return;
    // The record is written before the index: until both are done the index vouches for
    // nothing.
    ix->Restamp = ix->StampCount >= 0 && ix->StampCount == a->RecordCount;
    if (ix->StampCount >= 0) {
      ix->StampCount = -1;
      WriteAnchorStamp(*ix);
      if (DbfEngineConfig.LastErrorCode != 0) return;
    }
  }
}

void CompareKeys() {
  WorkArea* a = Current();
  if (a == nullptr) return;
  AreaIndexState& st = IndexStateOf(CurrentArea);
  SuspendNatural suspend(st);
  const std::int32_t record = a->CurrentRecord;
  for (int slot = 1; slot <= kIndexSlots; ++slot) {
    IndexControlBlock* ix = IndexInSlot(slot);
    if (ix == nullptr) continue;
    CurrentKeySlot = static_cast<std::uint8_t>(slot);
    const std::string key = CurrentRecordKey(slot);
    if (ix->ReplaceRecord != record && !ix->Header.Unique) {
      IndexError(254, "Datensatz Nr. " + std::to_string(record) + " nicht im Index gefunden. " +
                          ix->File.FileName + " [CompareKeys]");
      return;
    }
    if (key.compare(0, key.size(), ix->ReplaceKey) == 0) continue;
    CurrentIndexSlot = static_cast<std::uint8_t>(slot);
    RemoveRecordNumber = record;
    const std::string old_key = ix->ReplaceKey;
    if (RemoveEntry(*ix, old_key) == -1) {
      if (DbfEngineConfig.LastErrorCode == 0) IndexError(254, Corrupt(*ix, "CompareKeys"));
      CurrentIndexSlot = 1;
      return;
    }
    if (InsertKey(*ix, key, *a) == -1) {
      // The record keeps an entry: its old key goes back.
      const std::uint16_t code = DbfEngineConfig.LastErrorCode;
      const std::string message = DbfEngineConfig.LastErrorMessage;
      InsertKey(*ix, old_key, *a);
      if (code != 0) {
        DbfEngineConfig.LastErrorCode = code;
        DbfEngineConfig.LastErrorMessage = message;
      } else {
        IndexError(254, Corrupt(*ix, "CompareKeys"));
      }
      CurrentIndexSlot = 1;
      return;
    }
    ix->CurrentKey = key;
    ix->ReplaceKey = key;
    CurrentIndexSlot = 1;
  }
  for (int slot = 1; slot <= kIndexSlots; ++slot) {
    IndexControlBlock* ix = IndexInSlot(slot);
    if (ix == nullptr || !ix->Restamp) continue;
    ix->Restamp = false;
    Restamp(*ix, a->RecordCount);
    if (DbfEngineConfig.LastErrorCode != 0) return;
  }
  SaveIndexKeys(false, 1);
}

}  // namespace tz
