#include "dbase-index/ndx_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/codepage.h"
#include "base/prompt_ui.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_eval.h"
#include "dbase-index/index_error.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_rebuild.h"
#include "dbase-index/ndx_update.h"
#include "dbase-index/ndx_verify.h"
#include "dbase-index/ndx_walk.h"
#include "dbase-index/semaphore.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"
#include "dbase/engine_str.h"
#include "dbase/navigation.h"
#include "dbase/new_file.h"
#include "dbase/table_open.h"
#include "dbase/tzcalendar.h"

namespace tz {

namespace {

constexpr char kOpenTag[] = " [OpenIndex/Set_Index_To]";
constexpr int kReopenAttempts = 50;

std::array<AreaIndexState, kAreaCount + 1> g_areas;
// Closed blocks wait here until no routine can still hold a pointer into them: a halt
// inside a walk closes the areas under the walk's feet.
std::vector<std::unique_ptr<IndexControlBlock>> g_retired;
int g_depth = 0;
// The descent path shared by all indexes; it remembers whose path it is.
std::shared_ptr<NdxDescentPath> g_path;

std::shared_ptr<NdxDescentPath> SharedPath() {
  if (!g_path) g_path = std::make_shared<NdxDescentPath>();
  return g_path;
}

// Entry of a routine that walks indexes: retired blocks are freed when the outermost one
// ends.
struct Busy {
  Busy() { ++g_depth; }
  ~Busy() {
    if (--g_depth == 0) g_retired.clear();
  }
};

std::string TableName() {
  const WorkArea* a = Current();
  return a ? a->FileName : std::string();
}

bool AnyIndex(const AreaIndexState& st) {
  for (int s = 1; s <= kIndexSlots; ++s)
    if (st.Slots[s]) return true;
  return false;
}

// Keys of the block for the table's current record (key length bytes).
std::string BlockKey(IndexControlBlock& ix) {
  const int kl = ix.KeyLength();
  if (ix.Maker) return KeyMakerKey(ix.Maker(ix.Order), ix.Spec());
  CurrentKeyExpr = ix.Expr;
  if (ix.CharKey) {
    std::string k = CharKeyBuilder();
    k.resize(static_cast<std::size_t>(kl), ' ');
    return k;
  }
  const void* v = ExprHooks.KeyEvalHook ? ExprHooks.KeyEvalHook() : nullptr;
  double d = 0;
  if (v != nullptr) std::memcpy(&d, v, sizeof d);
  return NumKey(d);
}

// The key text of the blank record before padding: its length must be the key length.
std::string BlankRecordKeyText(IndexControlBlock& ix) {
  WorkArea& a = *Current();
  const std::vector<std::uint8_t> buffer = a.RecordBuffer;
  const std::int32_t record = a.CurrentRecord;
  std::fill(a.RecordBuffer.begin(), a.RecordBuffer.end(), ' ');
  a.CurrentRecord = a.RecordCount + 1;
  std::string text;
  try {
    if (ix.Maker) {
      text = ix.Spec().Soundex ? KeyMakerKey(ix.Maker(ix.Order), ix.Spec())
                               : ix.Maker(ix.Order).substr(0, kNdxMaxKeyLength);
    } else {
      CurrentKeyExpr = ix.Expr;
      text = CharKeyBuilder();
    }
  } catch (...) {
    a.RecordBuffer = buffer;
    a.CurrentRecord = record;
    throw;
  }
  a.RecordBuffer = buffer;
  a.CurrentRecord = record;
  return text;
}

void FreeBlockExpr(IndexControlBlock& ix) {
  if (ix.Expr != nullptr && ExprHooks.ExprFreeHook) ExprHooks.ExprFreeHook(ix.Expr);
  ix.Expr = nullptr;
}

// Forgets the path and closes the descriptor of a block leaving its slot.
void ReleaseBlock(std::unique_ptr<IndexControlBlock> ix) {
  if (!ix) return;
  if (g_path && ix->File.Fd >= 0 && g_path->Handle() == ix->File.HandleWord())
    g_path->Init(0, false);
  FreeBlockExpr(*ix);
  if (ix->File.Fd >= 0) ::close(ix->File.Fd);
  ix->File.Fd = -1;
  ix->File.Cache = nullptr;
  g_retired.push_back(std::move(ix));
}

// Places the blocks so that slot and cache fields agree with where they sit.
void Rewire(AreaIndexState& st, int area) {
  for (int s = 1; s <= kIndexSlots; ++s) {
    if (!st.Slots[s]) continue;
    NdxNodeFile& f = st.Slots[s]->File;
    f.Slot = s;
    f.Area = area;
    f.Cache = s == 1 ? &st.Cache : nullptr;
  }
}

bool HeaderUsable(const NdxHeader& h, char key_type) {
  if (h.KeyLength < 1 || h.KeyLength > kNdxMaxKeyLength) return false;
  if (key_type != 'C' && h.KeyLength != kNdxNumKeyLength) return false;
  if (h.EntrySize < h.KeyLength + 8 || h.KeysPerPage < 1 ||
      h.KeysPerPage * h.EntrySize > kNdxPageSize - 8)
    return false;
  return true;
}

// Opens the index file with the share byte of its mode and makes sure the path still
// names the file held (a rebuild renames a new file over it). -1 after a reported error.
int OpenIndexFile(const std::string& path, bool exclusive, bool read_only, struct stat& held) {
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
      EngineError(OsErrorCode(errno),
                  "Kann Index nicht \xF6"
                  "ffnen: " +
                      path + kOpenTag);
      return -1;
    }
    std::uint16_t rc = LockShareByte(fd, exclusive);
    if (rc == 0 && ::fstat(fd, &held) != 0) rc = OsErrorCode(errno);
    if (rc != 0) {
      ::close(fd);
      EngineError(rc == 33 ? 32 : rc,
                  "Kann Index nicht \xF6"
                  "ffnen: " +
                      path + kOpenTag);
      return -1;
    }
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      return fd;
    ::close(fd);
    if (attempt + 1 >= kReopenAttempts) {
      EngineError(32,
                  "Kann Index nicht \xF6"
                  "ffnen: " +
                      path + kOpenTag);
      return -1;
    }
  }
}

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

}  // namespace

NdxKeySpec IndexControlBlock::Spec() const {
  NdxKeySpec s;
  s.KeyType = Header.KeyType;
  s.KeyLength = Header.KeyLength;
  s.UsesKeyMaker = static_cast<bool>(Maker);
  s.Soundex = Soundex;
  s.Descending = Descending;
  return s;
}

AreaIndexState& IndexStateOf(int area) {
  return g_areas[static_cast<std::size_t>(area >= 0 && area <= kAreaCount ? area : 0)];
}

IndexControlBlock* IndexInSlot(int slot) {
  if (slot < 1 || slot > kIndexSlots) return nullptr;
  return IndexStateOf(CurrentArea).Slots[static_cast<std::size_t>(slot)].get();
}

bool InNaturalOrder() { return IndexStateOf(CurrentArea).NaturalOrder; }

bool IndexFileOpenAnywhere(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  for (int area = 1; area <= kIndexAreas; ++area)
    for (const auto& ix : g_areas[area].Slots)
      if (ix && ix->Device == st.st_dev && ix->Inode == st.st_ino) return true;
  return false;
}

const std::string& CurrentRecordKey(int slot) {
  static std::string key;
  IndexControlBlock* ix = IndexInSlot(slot);
  key = ix != nullptr ? BlockKey(*ix) : std::string();
  return key;
}

const std::string& IndexKeyBuilder() { return CurrentRecordKey(CurrentKeySlot); }

namespace {

// The header of a block, placed in a slot or not yet.
void WriteHeaderOf(IndexControlBlock& ix) {
  NdxPage page{};
  EncodeNdxHeader(ix.Header, page.data());
  std::memcpy(page.data() + kNdxExprOffset, ix.ExprText.data(),
              std::min<std::size_t>(ix.ExprText.size(), kNdxMaxExprLength));
  // The stamp stays as it is on disk: a cleared or stale one (perhaps another program's
  // unfinished update) must not be covered by this program's older copy.
  const std::uint16_t rc = WriteAll(ix.File.Fd, page.data(), kNdxStampCheckOffset, 0);
  if (rc != 0) {
    IndexError(
        rc, "Fehler beim Schreiben der Index-Datei:  " + ix.File.FileName + " [WriteAnchorNode]");
    return;
  }
  ix.HeaderChanged = false;
}

void WriteStampOf(const IndexControlBlock& ix) {
  NdxPage page{};
  if (ix.StampCount >= 0)
    WriteIndexStamp(page.data(), ix.StampCount, TableName());
  else
    WriteClearedStamp(page.data(), TableName());
  const std::uint16_t rc = WriteAll(ix.File.Fd, page.data() + kNdxStampCheckOffset,
                                    kNdxPageSize - kNdxStampCheckOffset, kNdxStampCheckOffset);
  if (rc != 0)
    IndexError(
        rc, "Fehler beim Schreiben der Index-Datei:  " + ix.File.FileName + " [WriteAnchorNode]");
}

std::int32_t PagesOf(std::int64_t size) {
  return size >= kNdxPageSize ? static_cast<std::int32_t>(std::min<std::int64_t>(
                                    (size - kNdxPageSize) / kNdxPageSize + 1, INT32_MAX))
                              : 0;
}

// Page 0 and the number of pages the file holds, read together.
std::uint16_t ReadHeaderPage(int fd, NdxPage& page, std::int32_t& pages) {
  const std::uint16_t rc = ReadAll(fd, page.data(), page.size(), 0);
  pages = PagesOf(FileSizeOf(fd));
  return rc;
}

}  // namespace

void WriteAnchorNode(int slot) {
  if (IndexControlBlock* ix = IndexInSlot(slot)) WriteHeaderOf(*ix);
}

void WriteAnchorStamp(int slot) {
  if (const IndexControlBlock* ix = IndexInSlot(slot)) WriteStampOf(*ix);
}

void RereadAnchorStamp(int slot) {
  IndexControlBlock* ix = IndexInSlot(slot);
  if (ix == nullptr) return;
  NdxPage page{};
  const std::uint16_t rc = ReadAll(ix->File.Fd, page.data() + kNdxStampCheckOffset,
                                   kNdxPageSize - kNdxStampCheckOffset, kNdxStampCheckOffset);
  if (rc != 0) {
    IndexError(rc,
               "Fehler beim Lesen der Index-Datei:  " + ix->File.FileName + " [ReadAnchorNodes]");
    return;
  }
  ix->StampCount = ReadIndexStamp(page.data()).RecordCount;
}

namespace {

// The index's entries against the table: the records' keys, all of them.
bool IndexMatchesTable(IndexControlBlock& ix) {
  const NdxCheck c = VerifyNdxTable(
      ix.File.FileName,
      [&ix] {
        RecordToBuffer();
        return BlockKey(ix);
      },
      false);
  return c.Ok;
}

bool StampSound(IndexControlBlock& ix, std::int32_t count) {
  return ix.StampCount >= 0 && ix.StampCount == count;
}

}  // namespace

void ReadAnchorNodes() {
  Busy busy;
  AreaIndexState& st = IndexStateOf(CurrentArea);
  // Pages kept from before the other program's change may no longer be true.
  st.Cache.Clear();
  if (g_path) g_path->Init(0, false);
  for (int s = 1; s <= kIndexSlots; ++s) {
    IndexControlBlock* ix = st.Slots[s].get();
    if (ix == nullptr) continue;
    if (ix->File.CurrentNode && ix->File.CurrentNode != ix->File.Node.data()) {
      ix->File.CurrentNode = ix->File.Node.data();
      ix->File.CurrentEntry = nullptr;
      ix->File.CurrentPage = 0;
    }
    NdxPage page{};
    const std::uint16_t rc = ReadAll(ix->File.Fd, page.data(), page.size(), 0);
    if (rc != 0) {
      IndexError(rc,
                 "Fehler beim Lesen der Index-Datei:  " + ix->File.FileName + " [ReadAnchorNodes]");
      return;
    }
    NdxHeader h = DecodeNdxHeader(page.data());
    h.KeyType = ix->Header.KeyType;
    ix->StampCount = ReadIndexStamp(page.data()).RecordCount;
    const std::int32_t pages = PagesOf(FileSizeOf(ix->File.Fd));
    const bool sound = HeaderUsable(h, ix->Header.KeyType) && h.KeyLength == ix->Header.KeyLength &&
                       h.Root >= 1 && h.Root < pages;
    // An update another program left half done shows as a cleared stamp; the check
    // counts the records the others appended.
    if (ix->StampCount < 0) RefreshRecCount();
    if (!sound || (ix->StampCount < 0 && !IndexMatchesTable(*ix))) {
      IndexError(222,
                 "Ung\xFCltiger dBASE-Schl\xFCsselausdruck oder Index-Datei besch\xE4"
                 "digt " +
                     ix->File.FileName + " [ReadAnchorNodes]");
      return;
    }
    h.NextFree = std::min(h.NextFree, pages);
    if (h.NextFree <= h.Root) h.NextFree = pages;
    ix->Header = h;
    ix->File.NextFree = h.NextFree;
  }
}

void OpenIndex(const std::string& path, bool no_cache, bool soundex, const KeyMaker& key_maker,
               bool descending, int slot) {
  Busy busy;
  WorkArea* a = Current();
  if (a == nullptr || slot < 1 || slot > kIndexSlots) return;
  const int area = CurrentArea;
  AreaIndexState& st = IndexStateOf(area);

  // 1. Already open: in another slot here, or in an area of another table.
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    for (int other = 1; other <= kIndexAreas; ++other) {
      const WorkArea* oa = WorkAreas[other].get();
      for (int s = 1; s <= kIndexSlots; ++s) {
        const IndexControlBlock* ix = g_areas[other].Slots[s].get();
        if (ix == nullptr || ix->Device != target.st_dev || ix->Inode != target.st_ino) continue;
        const bool same_table = oa != nullptr && oa->Device == a->Device && oa->Inode == a->Inode;
        if (other == area || !same_table) {
          EngineError(220,
                      "Index-Datei bereits ge\xF6"
                      "ffnet: " +
                          path + " f\xFCr " + (oa ? oa->FileName : std::string()) + "\n\r" +
                          "Versuch gleichnamigen Index zu setzen f\xFCr " + a->FileName + "." +
                          kOpenTag);
          return;
        }
      }
    }
  }
  // 2.
  if (st.Slots[slot]) {
    IndexError(254, std::string("Interner Fehler: IND-Zeiger bereits alloziiert") + kOpenTag);
    return;
  }

  bool rebuilt = false;
  for (;;) {
    // 3. The file, with the share byte of the area's mode.
    std::uint16_t mode = AreaShared(*a) ? kModeReadWriteShared : kModeReadWriteExclusive;
    if (DbfEngineConfig.ReadOnlyOpenMode != 0xFFFF) mode = DbfEngineConfig.ReadOnlyOpenMode & 0xFF;
    struct stat held {};
    const int fd = OpenIndexFile(path, !ModeIsShared(mode), ModeIsReadOnly(mode), held);
    if (fd < 0) return;
    auto ix = std::make_unique<IndexControlBlock>();
    // Until the block has its slot, every way out of this pass (errors raised on the way
    // included) closes the file again.
    struct Unplaced {
      std::unique_ptr<IndexControlBlock>& Block;
      ~Unplaced() {
        if (Block) ReleaseBlock(std::move(Block));
      }
    } unplaced{ix};
    ix->Order = static_cast<std::uint8_t>(slot);
    ix->File.Fd = fd;
    ix->File.FileName = path;
    ix->File.Area = area;
    ix->File.Slot = slot;
    ix->File.Path = SharedPath();
    ix->Device = held.st_dev;
    ix->Inode = held.st_ino;
    auto refuse = [&](std::uint16_t code, const std::string& text) {
      ReleaseBlock(std::move(ix));
      IndexError(code, text);
    };
    const std::string cannot_open =
        "Kann Index nicht \xF6"
        "ffnen: " +
        path + kOpenTag;
    const std::string damaged =
        "Ung\xFCltiger dBASE-Schl\xFCsselausdruck oder Index-Datei besch\xE4"
        "digt " +
        path + kOpenTag;
    if (FileSizeOf(fd) < 2 * kNdxPageSize) return refuse(222, cannot_open);

    // 4. The header, the pages the file holds and the table's count, read together inside
    // the read section: no other program is changing them meanwhile.
    NdxPage page{};
    std::int32_t pages = 0, count = 0;
    std::uint16_t rc = 0;
    {
      ReadSection section;
      if (Current() != a) return;
      if (DbfEngineConfig.LastErrorCode != 0) return;
      rc = ReadHeaderPage(fd, page, pages);
      RefreshRecCount();
      count = a->RecordCount;
    }
    if (Current() != a) return;
    if (rc != 0) return refuse(222, cannot_open);
    ix->Header = DecodeNdxHeader(page.data());
    ix->ExprText = NormalizeExprText(NdxHeaderExpression(page.data()));
    ix->StampCount = ReadIndexStamp(page.data()).RecordCount;

    // 5./6. Expression or KeyMaker.
    if (!key_maker) {
      if (ix->ExprText == KeyMakerMarker())
        return refuse(223, "KeyMaker-Funktion ben\xF6tigt, \"" + path +
                               "\" wurde von KeyMaker-Funktion erzeugt." + kOpenTag);
      if (ix->ExprText.empty() || !ExprHooks.ExprCompileHook) return refuse(222, damaged);
      ix->Expr = ExprHooks.ExprCompileHook(ix->ExprText);
      const CompiledExpression* ce = FindExpr(ix->Expr);
      if (ix->Expr == nullptr || ce == nullptr) return refuse(222, damaged);
      const char type = ce->ResultType;
      if (type != 'C' && type != 'D' && type != 'F' && type != 'N')
        return refuse(222, std::string(kOpenTag));
      ix->Header.KeyType = type;
    } else {
      if (ix->ExprText != KeyMakerMarker())
        return refuse(223,
                      "KeyMaker-Funktion mit durch dBase-Schl\xFCsselausdruck erzeugter "
                      "Index-Datei verwendet [OpenIndex/Set_Index_ToCB(" +
                          path + ")]");
      ix->Maker = key_maker;
      ix->Soundex = soundex;
      ix->Descending = descending;
      ix->Header.KeyType = 'C';
    }
    ix->CharKey = ix->Header.KeyType == 'C';
    ix->Compare = NdxCompareFor(ix->Header.KeyType);
    if (!HeaderUsable(ix->Header, ix->Header.KeyType)) return refuse(222, damaged);
    ix->File.EntrySize = ix->Header.EntrySize;
    ix->File.KeysPerPage = ix->Header.KeysPerPage;
    ix->NoCache = no_cache;

    // 10. A root beyond the pages the file holds is damage.
    if (ix->Header.Root < 1 || ix->Header.Root >= pages) return refuse(222, damaged);
    ix->File.NextFree = pages;

    // A stale page count is set right, and a stamp that does not vouch for the table is
    // renewed once the tree is checked against the table. Both inside the exclusive
    // section, from the header as it is there: another program may have changed it since
    // it was read, and its newer root must not be overwritten.
    // An index another program wrote (no stamp of ours, not even a cleared one) is never
    // rewritten behind that program's back: rebuilt with a message in an exclusive area,
    // refused with a message in a shared one, where the other program may use it now.
    const bool foreign = !rebuilt && ix->StampCount < 0 && !HasOwnStamp(page.data(), TableName());
    if (foreign && !a->Exclusive)
      return refuse(222, "Die Index-Datei " + path +
                             " wurde von einem anderen Programm geschrieben; sie muss in einer "
                             "exklusiv ge\xF6""ffneten Tabelle neu aufgebaut werden (REINDEX)" +
                             kOpenTag);
    if (foreign)
      Ui().Message("Hinweis", "Die Index-Datei " + path +
                                  " wurde von einem anderen Programm geschrieben und wird neu "
                                  "aufgebaut.");
    bool matches = !foreign;
    if (!foreign && (ix->Header.NextFree != pages || !StampSound(*ix, count))) {
      ExclusiveSection section;
      if (Current() != a) return;
      if (DbfEngineConfig.LastErrorCode != 0) return;
      rc = ReadHeaderPage(fd, page, pages);
      RefreshRecCount();
      count = a->RecordCount;
      if (rc != 0) return refuse(222, cannot_open);
      const NdxHeader now = DecodeNdxHeader(page.data());
      if (now.KeyLength != ix->Header.KeyLength || now.Root < 1 || now.Root >= pages)
        return refuse(222, damaged);
      ix->Header.Root = now.Root;
      ix->Header.NextFree = now.NextFree;
      ix->StampCount = ReadIndexStamp(page.data()).RecordCount;
      ix->File.NextFree = pages;
      bool stamp = false;
      if (!StampSound(*ix, count)) {
        matches = IndexMatchesTable(*ix);
        if (Current() != a) return;
        stamp = matches;
      }
      if (matches && (ix->Header.NextFree != pages || stamp)) {
        ix->Header.NextFree = pages;
        WriteHeaderOf(*ix);
        if (stamp && DbfEngineConfig.LastErrorCode == 0) {
          ix->StampCount = count;
          WriteStampOf(*ix);
        }
        if (Current() != a || DbfEngineConfig.LastErrorCode != 0) return;
      }
    }
    if (Current() != a) return;
    if (!matches) {
      if (rebuilt) return refuse(222, damaged);
      const bool had_it = a->Exclusive;
      const std::string expression = ix->Maker ? std::string() : ix->ExprText;
      const bool unique = ix->Header.Unique != 0;
      ReleaseBlock(std::move(ix));
      if (!had_it && ReopenDbf(true) != 0) return IndexError(222, damaged);
      MakeIndex(path, expression, soundex, key_maker, descending, unique,
                static_cast<std::uint8_t>(slot));
      const std::uint16_t made = DbfEngineConfig.LastErrorCode;
      if (!had_it && Current() == a) ReopenDbf(false);
      if (made != 0 || Current() != a) return;
      rebuilt = true;
      continue;
    }

    // 7./8. Into the slot; the controlling index gets the area's page cache.
    if (slot == 1) {
      if (st.Cache.Size() != 0)
        return refuse(254, "Interner Fehler: Cache bereits alloziiert " + std::string(kOpenTag));
      const bool cache = !no_cache && !DbfEngineConfig.LockingEnabled && !IndexCacheOff;
      st.Cache.SetSize(cache ? IndexCacheSize : 0);
    }
    ix->CurrentKey.assign(static_cast<std::size_t>(ix->KeyLength()), ix->CharKey ? ' ' : '\0');
    IndexControlBlock& placed = *ix;
    st.Slots[slot] = std::move(ix);
    Rewire(st, area);

    // 11. Position, and the blank record's key against the key length. The walk is a
    // move in index order: inside the read section, so that no writer changes the pages
    // under it (the headers are read again first when another program changed them).
    const std::uint8_t slot_was = CurrentIndexSlot;
    CurrentIndexSlot = static_cast<std::uint8_t>(slot);
    if (slot == 1 || count == 0) {
      ReadSection section;
      if (Current() == a && DbfEngineConfig.LastErrorCode == 0) {
        RefreshRecCount();
        if (a->RecordCount == 0) {
          placed.Bof = placed.Eof = true;
          CheckIndexChanged();
          if (Current() == a && DbfEngineConfig.LastErrorCode == 0)
            GetNode(placed.File, placed.Header.Root);
        } else if (slot == 1) {
          std::int32_t r = FindFirstRec();
          if (DbfEngineConfig.LastErrorCode == 0 && !placed.Eof) {
            Dbf4RawGo(r);
            while (DbfEngineConfig.LastErrorCode == 0 && !placed.Eof && !RecordPassesFilter()) {
              r = FindNextRec();
              if (!placed.Eof) Dbf4RawGo(r);
            }
            if (placed.Eof && DbfEngineConfig.LastErrorCode == 0) SetIndexEndState();
          }
        }
      }
    }
    CurrentIndexSlot = slot_was;
    if (Current() != a) return;
    if (DbfEngineConfig.LastErrorCode != 0) {
      CloseIndex(slot);
      return;
    }
    if (placed.CharKey) {
      const std::string blank = BlankRecordKeyText(placed);
      if (static_cast<int>(blank.size()) != placed.KeyLength()) {
        const std::string length = IntToStrWidth(placed.KeyLength(), 3);
        CloseIndex(slot);
        IndexError(266,
                   "Ung\xFCltige Schl\xFCssell\xE4nge von anwender-definiertem KeyMaker "
                   "geliefert.\n\rErwartete L\xE4nge= " +
                       length + "\n\rSchl\xFCssel= [" + blank + "] " + path +
                       " [SetIndexTo/OpenIndex]");
        return;
      }
    }
    placed.CurrentKey = a->CurrentRecord >= 1 && a->CurrentRecord <= a->RecordCount
                            ? BlockKey(placed)
                            : placed.CurrentKey;
    return;
  }
}

void CloseIndex(int slot) {
  Busy busy;
  const int area = CurrentArea;
  AreaIndexState& st = IndexStateOf(area);
  if (slot < 1 || slot > kIndexSlots || !st.Slots[slot]) return;
  IndexControlBlock& ix = *st.Slots[slot];
  if (ix.HeaderChanged && ix.File.Fd >= 0) {
    const WorkArea* a = Current();
    // Other programs read the header of a shared index: it is written under the index's
    // first byte.
    const bool shared = a != nullptr && !a->Exclusive;
    if (shared) {
      std::uint16_t rc = LockRegion(false, ix.File.Fd, 0, 1);
      if (rc != 0 && LockWithRetry(ix.File.Fd, 0, 1)) rc = 0;
      if (rc != 0) {
        IndexError(rc, "Konnte Index nicht sperren um Anchor-Knoten zu schreiben" + ix.File.FileName);
        return;
      }
    }
    SetLockSemaphoreProc(true);
    WriteAnchorNode(slot);
    SetLockSemaphoreProc(false);
    if (shared && Current() == a && st.Slots[slot] &&
        LockRegion(true, ix.File.Fd, 0, 1) != 0) {
      IndexError(254, "Konnte Index nicht entsperren nach Schreiben des Anchor-Knotens " +
                          ix.File.FileName);
    }
    if (Current() != a || !st.Slots[slot]) return;
  }
  if (slot == 1) {
    InvalidateNodeCache(ix.File);
    ix.File.Cache = nullptr;
    st.Cache.SetSize(0);
  }
  ReleaseBlock(std::move(st.Slots[slot]));
  if (!AnyIndex(st)) {
    st.NaturalOrder = false;
    if (Current() != nullptr) HandleSemafore(SemaphoreAction::Logout);
  }
}

void CloseAllIndexes() {
  Busy busy;
  AreaIndexState& st = IndexStateOf(CurrentArea);
  const bool any = AnyIndex(st);
  // Every slot: a failing header write of one index leaves none of the others open.
  for (int s = kIndexSlots; s >= 1; --s) {
    if (!st.Slots[s]) continue;
    try {
      CloseIndex(s);
    } catch (const ETzError&) {
      if (st.Slots[s]) ReleaseBlock(std::move(st.Slots[s]));
      if (s == 1) st.Cache.SetSize(0);
    }
  }
  st.NaturalOrder = false;
  if (any && Current() != nullptr) {
    try {
      HandleSemafore(SemaphoreAction::Logout);
    } catch (const ETzError&) {
    }
  }
}

bool SetIndexTo(std::string_view name_in, int slot, const KeyMaker& key_maker) {
  Busy busy;
  DbfEngineConfig.LastErrorCode = 0;
  CloseIndex(slot);
  if (DbfEngineConfig.LastErrorCode != 0) return false;
  std::string name(name_in);
  StripOption(" UNIQUE", name);  // uniqueness is the file's
  bool no_cache = StripOption(" NOCACHE", name);
  const bool soundex = StripOption(" SOUNDEX", name);
  const bool descending = StripOption(" DESCENDING", name);
  name = AllTrim(name);
  if (name.empty()) return false;
  const std::string path = IndexPath(name);
  const std::string where = "(<>," + path + "," + std::to_string(slot) + ")]";
  if (slot < 1 || slot > kIndexSlots) {
    EngineError(220,
                "Parameter Index-Ordnung au\xDF"
                "erhalb des zul\xE4ssigen Bereichs [SetIndexTo" +
                    where);
    return false;
  }
  if (Current() == nullptr) {
    EngineError(215,
                "\xD6"
                "ffnungsversuch von " +
                    path +
                    " Index-Datei ohne ge\xF6"
                    "ffnete DBF-Datei. [SetIndexTo" +
                    where);
    return false;
  }
  // A rebuild killed half-way left its new file beside the index.
  RemoveLeftoverNewFiles(path);
  if (!FileExistsStr(path)) {
    EngineError(2,
                "\xD6"
                "ffnungsversuch von " +
                    path + " [SetIndexTo(...," + std::to_string(slot) + ")]");
    return false;
  }
  if (DbfEngineConfig.LockingEnabled) no_cache = true;
  try {
    const std::uint16_t mode = DbfEngineConfig.ReadOnlyOpenMode;
    if (mode == 0xFFFF || (mode & 0x40) != 0) HandleSemafore(SemaphoreAction::Login);
    if (DbfEngineConfig.LastErrorCode != 0) return false;
    OpenIndex(path, no_cache, soundex, key_maker, descending, slot);
    if (DbfEngineConfig.LastErrorCode == 0 && IndexInSlot(slot) != nullptr) SaveIndexKeys(false, 1);
  } catch (const ETzError&) {
    if (Current() != nullptr) {
      const std::uint16_t code = DbfEngineConfig.LastErrorCode;
      try {
        CloseIndex(slot);
      } catch (const ETzError&) {
      }
      if (code != 0) DbfEngineConfig.LastErrorCode = code;
    }
  }
  // A halt closes the areas and clears the last error: the slot tells.
  return DbfEngineConfig.LastErrorCode == 0 && IndexInSlot(slot) != nullptr;
}

void Set_Index_To(std::string_view list_in) {
  Busy busy;
  if (Current() != nullptr) CloseAllIndexes();
  std::string list = LTrim(list_in).substr(0, 255);
  // Runs of blanks and tabs become one blank; the text keeps its case (directories of
  // this system's file names are case-sensitive).
  std::string normal;
  for (char c : list) {
    const bool blank = c == ' ' || c == '\t';
    if (blank) {
      if (!normal.empty() && normal.back() != ' ') normal += ' ';
    } else {
      normal += c;
    }
  }
  normal = RTrim(normal);
  if (normal.empty()) return;
  if (!DbfEngineConfig.ParserLinked) {
    EngineError(221, "TZParser-Unit nicht eingebunden. [Set_Index_To]");
    return;
  }
  int slot = 1;
  std::size_t at = 0;
  while (at < normal.size()) {
    const std::size_t blank = normal.find(' ', at);
    const std::string name =
        normal.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    at = blank == std::string::npos ? normal.size() : blank + 1;
    SetIndexTo(name, slot++, nullptr);
    if (Current() == nullptr) return;
  }
  // The failing name's message, which names its file, goes on with the list's tag.
  const std::uint16_t code = DbfEngineConfig.LastErrorCode;
  const std::string message = DbfEngineConfig.LastErrorMessage;
  Set_Order_To(1);
  if (code != 0) EngineError(code, message + " [SetIndexTo]");
}

void Set_Index_ToCB(std::string_view name, int slot, const KeyMaker& key_maker) {
  if (SetIndexTo(name, slot, key_maker)) Set_Order_To(1);
}

void Set_Index_ToLFN(std::string_view name, int slot) {
  if (SetIndexTo(name, slot, nullptr)) Set_Order_To(1);
}

namespace {

// Makes the index of order n the controlling one; false after an error.
bool ActivateOrder(int n) {
  WorkArea* a = Current();
  AreaIndexState& st = IndexStateOf(CurrentArea);
  st.NaturalOrder = false;
  if (a->RecordCount > 0 && a->CurrentRecord >= 1 && a->CurrentRecord <= a->RecordCount) {
    Dbf4RawGo(a->CurrentRecord);
    if (Current() != a || DbfEngineConfig.LastErrorCode != 0) return false;
  }
  IndexControlBlock* old = st.Slots[1].get();
  if (old != nullptr && old->Order == n) return true;
  int from = 0;
  for (int s = 1; s <= kIndexSlots; ++s)
    if (st.Slots[s] && st.Slots[s]->Order == n) from = s;
  if (from == 0) {
    IndexError(221,
               "Index nicht ge\xF6"
               "ffnet.. (DBF=" +
                   a->FileName + ") [Set_Order_To(" + std::to_string(n) + ")]");
    return false;
  }
  const bool old_at_end = old != nullptr && old->Eof;
  if (old != nullptr) InvalidateNodeCache(old->File);
  // Every index back to the slot of its order, then order n and order 1 change places.
  std::array<std::unique_ptr<IndexControlBlock>, kIndexSlots + 1> arranged;
  for (int s = 1; s <= kIndexSlots; ++s)
    if (st.Slots[s]) arranged[st.Slots[s]->Order] = std::move(st.Slots[s]);
  std::swap(arranged[1], arranged[static_cast<std::size_t>(n)]);
  st.Slots = std::move(arranged);
  Rewire(st, CurrentArea);
  if (!IndexCacheOff) st.Cache.Clear();
  IndexControlBlock& now = *st.Slots[1];
  init_path(now.File, false);
  now.File.CurrentNode = now.File.Node.data();
  now.File.CurrentEntry = nullptr;
  now.File.CurrentPage = 0;
  if (a->RecordCount == 0) {
    SaveIndexKeys(false, 1);
  } else if (old_at_end) {
    const std::uint8_t slot_was = CurrentIndexSlot;
    CurrentIndexSlot = 1;
    FindLastRec();
    CurrentIndexSlot = slot_was;
    if (Current() != a || DbfEngineConfig.LastErrorCode != 0) return false;
    SetIndexEndState();
    SaveIndexKeys(false, 1);
  }
  return true;
}

}  // namespace

void Set_Order_To(int n) {
  Busy busy;
  if (AreaNotOpen("Set_Order_To")) return;
  const WorkArea* a = Current();
  if (!AnyIndex(IndexStateOf(CurrentArea))) {
    EngineError(221,
                "Index nicht ge\xF6"
                "ffnet. (DBF=" +
                    a->FileName + ") [Set_Order_To(" + std::to_string(n) + ")]");
    return;
  }
  DbfEngineConfig.LastErrorCode = 0;
  if (n < 0 || n > kIndexSlots) {
    IndexError(220, "Ung\xFCltige Index-Ordnung angegeben: SET_ORDER_TO. [Set_Order_To(" +
                        std::to_string(n) + ")] (DBF=" + a->FileName + ")");
    return;
  }
  if (n == 0) {
    IndexStateOf(CurrentArea).NaturalOrder = true;
    return;
  }
  const std::uint8_t found = IndexFound;
  SetReadSemaphoreProc(true);
  try {
    if (ActivateOrder(n) && Current() == a) {
      const bool past = a->CurrentRecord < 1 || a->CurrentRecord > a->RecordCount;
      if (!past || !IndexInSlot(1)->Eof) SyncIndex(false);
      if (Current() == a && DbfEngineConfig.LastErrorCode == 0) SaveIndexKeys(false, 1);
    }
  } catch (const ETzError&) {
  }
  try {
    SetReadSemaphoreProc(false);
  } catch (const ETzError&) {
  }
  IndexFound = found;
}

std::uint8_t CurrentOrder() {
  if (AreaNotOpen("CurrentOrder")) return 0;
  const IndexControlBlock* ix = IndexInSlot(1);
  if (ix == nullptr || InNaturalOrder()) return 0;
  return ix->Order;
}

std::string IndexFileName(int slot) {
  const IndexControlBlock* ix = IndexInSlot(slot);
  return ix ? ix->File.FileName : std::string();
}

void IndexInit() {
  if (DbfEngineConfig.IndexUnitLinked) {
    EngineError(254, "Fehler: Index4- und (!) TzNdx-Unit eingebunden. [IndexInit]");
    return;
  }
  CurrentIndexSlot = CurrentKeySlot = 1;
  ExactFind = 0;
  IndexFound = 0;
  // Blocks of an earlier run of the module are forgotten without writing.
  for (auto& st : g_areas) {
    for (auto& ix : st.Slots)
      if (ix) ReleaseBlock(std::move(ix));
    st.NaturalOrder = false;
    st.Cache.SetSize(0);
  }
  g_retired.clear();
  g_path.reset();
  InitSemaphores();
  KeyMakerMarker();

  TIndexHooks& h = IndexHooks;
  h.HasIndex = [] { return IndexInSlot(1) != nullptr; };
  h.SyncIndex = [] {
    Busy busy;
    CurrentIndexSlot = 1;
    SyncIndex(false);
  };
  auto move = [](std::int32_t (*routine)()) {
    return [routine]() -> std::int32_t {
      Busy busy;
      try {
        CurrentIndexSlot = 1;
        return routine();
      } catch (const ETzError&) {
        return 0;
      }
    };
  };
  h.FindNextRec = move(&FindNextRec);
  h.FindPriorRec = move(&FindPriorRec);
  h.FindFirstRec = move(&FindFirstRec);
  h.FindLastRec = move(&FindLastRec);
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
  // Key maintenance: its errors stay in the last error, so that the caller still leaves
  // the semaphore section it entered.
  auto update = [](void (*routine)()) {
    return [routine] {
      Busy busy;
      try {
        routine();
      } catch (const ETzError&) {
      }
    };
  };
  h.AppendNewKey = update(&AppendNewKey);
  h.SaveKeysForReplace = update(&SaveKeysForReplace);
  h.CompareKeys = update(&CompareKeys);
  h.SetIndexBOF = [] {
    if (IndexControlBlock* ix = IndexInSlot(1)) ix->Bof = true;
  };
  h.SetIndexEOF = [] {
    if (IndexControlBlock* ix = IndexInSlot(1)) ix->Eof = true;
  };
  h.FoundFlag = &IndexFound;
  h.Reindex = [] {
    Busy busy;
    Reindex();
  };
  h.CloseAllIndexes = [] { CloseAllIndexes(); };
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
  h.ReadSemaphoreProc = [](bool enter) { SetReadSemaphoreProc(enter); };
  h.LockSemaphoreProc = [](bool enter) { SetLockSemaphoreProc(enter); };

  SemaphoreIndex.ReadAnchorNodes = [] { ReadAnchorNodes(); };
  SemaphoreIndex.InNaturalOrder = [] { return InNaturalOrder() || IndexInSlot(1) == nullptr; };
  SemaphoreIndex.SetIndexEOF = [] { SetIndexEndState(); };
  SemaphoreIndex.SoftSyncIndex = [] { SoftSyncIndex(); };

  DbfEngineConfig.IndexUnitLinked = 1;
}

void IndexDone() {
  if (DbfEngineConfig.IndexUnitLinked) {
    const std::uint8_t was = CurrentArea;
    try {
      for (int area = 1; area <= kIndexAreas; ++area) {
        CurrentArea = static_cast<std::uint8_t>(area);
        CloseAllIndexes();
      }
    } catch (...) {
    }
    CurrentArea = was;
  }
  DbfEngineConfig.IndexUnitLinked = 0;
  if (g_depth == 0) g_retired.clear();
}

}  // namespace tz
