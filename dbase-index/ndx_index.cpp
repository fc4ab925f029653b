#include "dbase-index/ndx_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "base/atomic_file.h"
#include "base/codepage.h"
#include "base/prompt_ui.h"
#include "dbase-index/expr_compiler.h"
#include "dbase-index/expr_eval.h"
#include "dbase-index/index_error.h"
#include "dbase-index/ndx_key.h"
#include "dbase-index/ndx_make.h"
#include "dbase-index/ndx_slots.h"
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
#include "dbase/work_area.h"

namespace tz {

namespace {

constexpr char kOpenTag[] = " [OpenIndex/Set_Index_To]";
constexpr int kReopenAttempts = 50;

std::string CannotOpenText(const std::string& path) {
  return "Kann Index nicht \xF6"
         "ffnen: " +
         path + kOpenTag;
}

std::string DamagedText(const std::string& path) {
  return "Ung\xFCltiger dBASE-Schl\xFCsselausdruck oder Index-Datei besch\xE4"
         "digt " +
         path + kOpenTag;
}

// The descent path shared by all indexes; it remembers whose path it is.
std::shared_ptr<NdxDescentPath> SharedPath() {
  std::shared_ptr<NdxDescentPath>& path = IndexModule.Path;
  if (!path) path = std::make_shared<NdxDescentPath>();
  return path;
}

// The stamp's count and folding from a header page.
void TakeStamp(IndexControlBlock& ix, const std::uint8_t* page) {
  const NdxStamp stamp = ReadIndexStamp(page);
  ix.StampCount = stamp.RecordCount;
  ix.StampFolding = stamp.Folding;
}

std::string TableName() {
  const WorkArea* a = Current();
  return a ? a->FileName : std::string();
}

bool AnyIndex(const AreaIndexState& st) {
  for (int s = 1; s <= kIndexSlots; ++s)
    if (st.Slots[s]) return true;
  return false;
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
      EngineError(OsErrorCode(errno), CannotOpenText(path));
      return -1;
    }
    std::uint16_t rc = LockShareByte(fd, exclusive);
    if (rc == 0 && ::fstat(fd, &held) != 0) rc = OsErrorCode(errno);
    if (rc != 0) {
      ::close(fd);
      EngineError(rc == 33 ? 32 : rc, CannotOpenText(path));
      return -1;
    }
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      return fd;
    ::close(fd);
    if (attempt + 1 >= kReopenAttempts) {
      EngineError(32, CannotOpenText(path));
      return -1;
    }
  }
}

}  // namespace

void ReleaseIndexBlock(std::unique_ptr<IndexControlBlock> ix) {
  if (!ix) return;
  const std::shared_ptr<NdxDescentPath>& path = IndexModule.Path;
  if (path && ix->File.Fd >= 0 && path->Handle() == ix->File.HandleWord()) path->Init(0, false);
  FreeBlockExpr(*ix);
  if (ix->File.Fd >= 0) ::close(ix->File.Fd);
}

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
  const std::uint8_t folding = KeyFolding(CurrentCodePage());
  if (ix.StampCount >= 0)
    WriteIndexStamp(page.data(), ix.StampCount, TableName(), folding);
  else
    WriteClearedStamp(page.data(), TableName(), folding);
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

void WriteAnchorNode(IndexControlBlock& ix) { WriteHeaderOf(ix); }

void WriteAnchorStamp(int slot) {
  if (const IndexControlBlock* ix = IndexInSlot(slot)) WriteStampOf(*ix);
}

void WriteAnchorStamp(const IndexControlBlock& ix) { WriteStampOf(ix); }

void RereadAnchorStamp(int slot) {
  if (IndexControlBlock* ix = IndexInSlot(slot)) RereadAnchorStamp(*ix);
}

void RereadAnchorStamp(IndexControlBlock& ix) {
  NdxPage page{};
  const std::uint16_t rc = ReadAll(ix.File.Fd, page.data() + kNdxStampCheckOffset,
                                   kNdxPageSize - kNdxStampCheckOffset, kNdxStampCheckOffset);
  if (rc != 0) {
    IndexError(rc,
               "Fehler beim Lesen der Index-Datei:  " + ix.File.FileName + " [ReadAnchorNodes]");
    return;
  }
  TakeStamp(ix, page.data());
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

// A stamp vouches for the table only with its count and, for keys the engine folds, with
// the folding of the table's code page: an index built with other folding is checked
// against the table (and rebuilt when a key differs) like one with a stale count.
bool StampSound(IndexControlBlock& ix, std::int32_t count) {
  const bool folded = ix.CharKey && !ix.Maker;
  return ix.StampCount >= 0 && ix.StampCount == count &&
         (!folded || ix.StampFolding == KeyFolding(CurrentCodePage()));
}

}  // namespace

void ReadAnchorNodes() {
  AreaIndexState& st = IndexStateOf(CurrentArea);
  // Pages kept from before the other program's change may no longer be true.
  st.Cache.Clear();
  if (IndexModule.Path) IndexModule.Path->Init(0, false);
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
    TakeStamp(*ix, page.data());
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

namespace {

// One opening under way: what its steps share, and the block until it has its slot. Every
// way out before that (errors raised on the way included) lets the block go again.
struct Opening {
  const std::string& Path;
  WorkArea* Table;
  int Area = 0;
  int Slot = 0;
  bool NoCache = false, Soundex = false, Descending = false;
  const KeyMaker& Maker;
  std::unique_ptr<IndexControlBlock> Block;
  NdxPage Page{};
  std::int32_t Pages = 0;  // pages the file holds
  std::int32_t Count = 0;  // the table's record count, read with the header
  bool Rebuilt = false;

  Opening(const std::string& path, WorkArea* table, int slot, bool no_cache, bool soundex,
          bool descending, const KeyMaker& maker)
      : Path(path),
        Table(table),
        Area(CurrentArea),
        Slot(slot),
        NoCache(no_cache),
        Soundex(soundex),
        Descending(descending),
        Maker(maker) {}
  ~Opening() {
    if (Block) ReleaseIndexBlock(std::move(Block));
  }
  Opening(const Opening&) = delete;
  Opening& operator=(const Opening&) = delete;

  // The block goes first, then the error is raised; false.
  bool Refuse(std::uint16_t code, const std::string& text) {
    ReleaseIndexBlock(std::move(Block));
    IndexError(code, text);
    return false;
  }
};

// The path is open in another slot of this area, or in an area of another table (an area
// with the same table file may share it): error 220.
bool OpenElsewhere(const Opening& o) {
  struct stat target {};
  if (::stat(o.Path.c_str(), &target) != 0) return false;
  const WorkArea* a = o.Table;
  for (int other = 1; other <= kIndexAreas; ++other) {
    const WorkArea* oa = WorkAreas[other].get();
    const bool same_table = oa != nullptr && oa->Device == a->Device && oa->Inode == a->Inode;
    for (const auto& ix : IndexModule.Areas[other].Slots) {
      if (!ix || ix->Device != target.st_dev || ix->Inode != target.st_ino) continue;
      if (other != o.Area && same_table) continue;
      EngineError(220,
                  "Index-Datei bereits ge\xF6"
                  "ffnet: " +
                      o.Path + " f\xFCr " + (oa ? oa->FileName : std::string()) + "\n\r" +
                      "Versuch gleichnamigen Index zu setzen f\xFCr " + a->FileName + "." +
                      kOpenTag);
      return true;
    }
  }
  return false;
}

// The file, with the share byte of the area's mode, into a new block; a file shorter than
// header and root page is refused.
bool OpenBlockFile(Opening& o) {
  std::uint16_t mode = AreaShared(*o.Table) ? kModeReadWriteShared : kModeReadWriteExclusive;
  if (DbfEngineConfig.ReadOnlyOpenMode != 0xFFFF) mode = DbfEngineConfig.ReadOnlyOpenMode & 0xFF;
  struct stat held {};
  const int fd = OpenIndexFile(o.Path, !ModeIsShared(mode), ModeIsReadOnly(mode), held);
  if (fd < 0) return false;
  o.Block = std::make_unique<IndexControlBlock>();
  IndexControlBlock& ix = *o.Block;
  ix.Order = static_cast<std::uint8_t>(o.Slot);
  ix.File.Fd = fd;
  ix.File.FileName = o.Path;
  ix.File.Area = o.Area;
  ix.File.Slot = o.Slot;
  ix.File.Path = SharedPath();
  ix.Device = held.st_dev;
  ix.Inode = held.st_ino;
  if (FileSizeOf(fd) < 2 * kNdxPageSize) return o.Refuse(222, CannotOpenText(o.Path));
  return true;
}

// The header, the pages the file holds and the table's count, read together inside the
// read section: no other program is changing them meanwhile.
bool ReadHeader(Opening& o) {
  o.Page = {};
  std::uint16_t rc = 0;
  {
    ReadSection section;
    if (DbfEngineConfig.LastErrorCode != 0) return false;
    rc = ReadHeaderPage(o.Block->File.Fd, o.Page, o.Pages);
    RefreshRecCount();
    o.Count = o.Table->RecordCount;
  }
  if (rc != 0) return o.Refuse(222, CannotOpenText(o.Path));
  IndexControlBlock& ix = *o.Block;
  ix.Header = DecodeNdxHeader(o.Page.data());
  ix.ExprText = NormalizeExprText(NdxHeaderExpression(o.Page.data()));
  TakeStamp(ix, o.Page.data());
  return true;
}

// Without a KeyMaker the stored expression is compiled; its result type is the key type.
bool CompileKeyExpression(Opening& o) {
  IndexControlBlock& ix = *o.Block;
  if (ix.ExprText == KeyMakerMarker())
    return o.Refuse(223, "KeyMaker-Funktion ben\xF6tigt, \"" + o.Path +
                             "\" wurde von KeyMaker-Funktion erzeugt." + kOpenTag);
  if (ix.ExprText.empty() || !ExprHooks.ExprCompileHook) return o.Refuse(222, DamagedText(o.Path));
  ix.Expr = ExprHooks.ExprCompileHook(ix.ExprText);
  const CompiledExpression* ce = FindExpr(ix.Expr);
  if (ix.Expr == nullptr || ce == nullptr) return o.Refuse(222, DamagedText(o.Path));
  const char type = ce->ResultType;
  if (type != 'C' && type != 'D' && type != 'F' && type != 'N')
    return o.Refuse(222, std::string(kOpenTag));
  ix.Header.KeyType = type;
  return true;
}

// With a KeyMaker the file must be one a KeyMaker built; its keys are character keys.
bool TakeKeyMaker(Opening& o) {
  IndexControlBlock& ix = *o.Block;
  if (ix.ExprText != KeyMakerMarker())
    return o.Refuse(223,
                    "KeyMaker-Funktion mit durch dBase-Schl\xFCsselausdruck erzeugter "
                    "Index-Datei verwendet [OpenIndex/Set_Index_ToCB(" +
                        o.Path + ")]");
  ix.Maker = o.Maker;
  ix.Soundex = o.Soundex;
  ix.Descending = o.Descending;
  ix.Header.KeyType = 'C';
  return true;
}

// The comparison for the key type, and the header's sizes and root against the file.
bool TakeHeader(Opening& o) {
  IndexControlBlock& ix = *o.Block;
  ix.CharKey = ix.Header.KeyType == 'C';
  ix.Compare = NdxCompareFor(ix.Header.KeyType);
  if (!HeaderUsable(ix.Header, ix.Header.KeyType)) return o.Refuse(222, DamagedText(o.Path));
  ix.File.EntrySize = ix.Header.EntrySize;
  ix.File.KeysPerPage = ix.Header.KeysPerPage;
  ix.NoCache = o.NoCache;
  // A root beyond the pages the file holds is damage.
  if (ix.Header.Root < 1 || ix.Header.Root >= o.Pages) return o.Refuse(222, DamagedText(o.Path));
  ix.File.NextFree = o.Pages;
  return true;
}

// The header as it is now, read again inside the exclusive section: another program may
// have changed it since it was read, and its newer root must not be overwritten.
bool RereadHeader(Opening& o) {
  const std::uint16_t rc = ReadHeaderPage(o.Block->File.Fd, o.Page, o.Pages);
  RefreshRecCount();
  o.Count = o.Table->RecordCount;
  if (rc != 0) return o.Refuse(222, CannotOpenText(o.Path));
  IndexControlBlock& ix = *o.Block;
  const NdxHeader now = DecodeNdxHeader(o.Page.data());
  if (now.KeyLength != ix.Header.KeyLength || now.Root < 1 || now.Root >= o.Pages)
    return o.Refuse(222, DamagedText(o.Path));
  ix.Header.Root = now.Root;
  ix.Header.NextFree = now.NextFree;
  TakeStamp(ix, o.Page.data());
  ix.File.NextFree = o.Pages;
  return true;
}

// A stale page count is set right, and a stamp that does not vouch for the table is
// renewed once the tree is checked against the table, both inside the exclusive section.
// `matches` turns false when the tree does not match the table. False: stop.
bool RenewHeader(Opening& o, bool& matches) {
  ExclusiveSection section;
  if (DbfEngineConfig.LastErrorCode != 0) return false;
  if (!RereadHeader(o)) return false;
  IndexControlBlock& ix = *o.Block;
  bool stamp = false;
  if (!StampSound(ix, o.Count)) {
    matches = IndexMatchesTable(ix);
    stamp = matches;
  }
  if (!matches || (ix.Header.NextFree == o.Pages && !stamp)) return true;
  ix.Header.NextFree = o.Pages;
  WriteHeaderOf(ix);
  if (stamp && DbfEngineConfig.LastErrorCode == 0) {
    ix.StampCount = o.Count;
    WriteStampOf(ix);
  }
  return DbfEngineConfig.LastErrorCode == 0;
}

enum class Verdict { Ready, Rebuild, Stop };

// The header and stamp against the file and the table. An index another program wrote
// (no stamp of ours, not even a cleared one) is never rewritten behind that program's
// back: rebuilt with a message in an exclusive area, refused with a message in a shared
// one, where the other program may use it now.
Verdict CheckAgainstTable(Opening& o) {
  IndexControlBlock& ix = *o.Block;
  const bool foreign = !o.Rebuilt && ix.StampCount < 0 && !HasOwnStamp(o.Page.data(), TableName());
  if (foreign && !o.Table->Exclusive) {
    o.Refuse(222, "Die Index-Datei " + o.Path +
                      " wurde von einem anderen Programm geschrieben; sie muss in einer "
                      "exklusiv ge\xF6""ffneten Tabelle neu aufgebaut werden (REINDEX)" +
                      kOpenTag);
    return Verdict::Stop;
  }
  if (foreign)
    Ui().Message("Hinweis", "Die Index-Datei " + o.Path +
                                " wurde von einem anderen Programm geschrieben und wird neu "
                                "aufgebaut.");
  bool matches = !foreign;
  if (!foreign && (ix.Header.NextFree != o.Pages || !StampSound(ix, o.Count)) &&
      !RenewHeader(o, matches))
    return Verdict::Stop;
  return matches ? Verdict::Ready : Verdict::Rebuild;
}

// A tree that does not match its table is built anew, once, with the table to itself for
// the build; false when that failed.
bool RebuildFile(Opening& o) {
  if (o.Rebuilt) return o.Refuse(222, DamagedText(o.Path));
  WorkArea* a = o.Table;
  const bool had_it = a->Exclusive;
  const std::string expression = o.Block->Maker ? std::string() : o.Block->ExprText;
  const bool unique = o.Block->Header.Unique != 0;
  ReleaseIndexBlock(std::move(o.Block));
  if (!had_it && ReopenDbf(true) != 0) {
    IndexError(222, "Die Index-Datei " + o.Path + " passt nicht zur Tabelle " + a->FileName +
                        " und muss neu aufgebaut werden; das geht nicht, solange die Tabelle "
                        "in Benutzung ist. Exklusiv ge\xF6""ffnet wird der Index neu "
                        "aufgebaut." + kOpenTag);
    return false;
  }
  // A failed build is reported as this open's: the user never asked for a build.
  const IndexBuildFailure failed = BuildIndexFile(o.Path, expression, o.Soundex, o.Maker,
                                                  o.Descending, unique,
                                                  static_cast<std::uint8_t>(o.Slot));
  std::uint16_t made = DbfEngineConfig.LastErrorCode;
  if (!had_it) ReopenDbf(false);
  if (failed.Code != 0) {
    made = failed.Code;
    IndexError(failed.Code, "Die Index-Datei " + o.Path + " kann nicht neu aufgebaut werden: " +
                                (IsWriteProtected(o.Path) ? o.Path + " ist schreibgesch\xFCtzt"
                                                          : failed.Text) +
                                kOpenTag);
  }
  if (made != 0) return false;
  o.Rebuilt = true;
  return true;
}

// Into the slot; the controlling index gets the area's page cache.
IndexControlBlock* PlaceInSlot(Opening& o) {
  AreaIndexState& st = IndexStateOf(o.Area);
  if (o.Slot == 1) {
    if (st.Cache.Size() != 0) {
      o.Refuse(254, "Interner Fehler: Cache bereits alloziiert " + std::string(kOpenTag));
      return nullptr;
    }
    const bool cache = !o.NoCache && !DbfEngineConfig.LockingEnabled && !IndexCacheOff;
    st.Cache.SetSize(cache ? IndexCacheSize : 0);
  }
  IndexControlBlock& ix = *o.Block;
  ix.CurrentKey.assign(static_cast<std::size_t>(ix.KeyLength()), ix.CharKey ? ' ' : '\0');
  st.Slots[o.Slot] = std::move(o.Block);
  Rewire(st, o.Area);
  return &ix;
}

// The table on the first record in index order that passes the area's filter, or past its
// end.
void GoFirstPassing(IndexControlBlock& placed) {
  std::int32_t r = FindFirstRec();
  if (DbfEngineConfig.LastErrorCode != 0 || placed.Eof) return;
  Dbf4RawGo(r);
  while (DbfEngineConfig.LastErrorCode == 0 && !placed.Eof && !RecordPassesFilter()) {
    r = FindNextRec();
    if (!placed.Eof) Dbf4RawGo(r);
  }
  if (placed.Eof && DbfEngineConfig.LastErrorCode == 0) SetIndexEndState();
}

// The new index's position: an empty table leaves it at both ends on its root; the
// controlling index of a table with records moves the table to its first record. The walk
// is a move in index order: inside the read section, so that no writer changes the pages
// under it (the headers are read again first when another program changed them).
void PositionNewIndex(const Opening& o, IndexControlBlock& placed) {
  if (o.Slot != 1 && o.Count != 0) return;
  ReadSection section;
  if (DbfEngineConfig.LastErrorCode != 0) return;
  RefreshRecCount();
  if (o.Table->RecordCount == 0) {
    placed.Bof = placed.Eof = true;
    CheckIndexChanged();
    if (DbfEngineConfig.LastErrorCode == 0) GetNode(placed.File, placed.Header.Root);
  } else if (o.Slot == 1) {
    GoFirstPassing(placed);
  }
}

// A character key of the blank record must have the header's key length: else the index
// is closed again and error 266 raised.
bool BlankKeyFits(const Opening& o, IndexControlBlock& placed) {
  const std::string blank = BlankRecordKeyText(placed);
  if (static_cast<int>(blank.size()) == placed.KeyLength()) return true;
  const std::string length = IntToStrWidth(placed.KeyLength(), 3);
  // An expression index whose key no longer fits: a field of its expression changed width.
  const std::string source =
      placed.Maker ? std::string("anwender-definiertem KeyMaker geliefert.")
                   : "dBASE-Schl\xFCsselausdruck " + placed.ExprText +
                         " geliefert; der Index muss neu aufgebaut werden (REINDEX).";
  CloseIndex(o.Slot);
  IndexError(266, "Ung\xFCltige Schl\xFCssell\xE4nge von " + source + "\n\rErwartete L\xE4nge= " +
                      length + "\n\rSchl\xFCssel= [" + blank + "] " + o.Path +
                      " [SetIndexTo/OpenIndex]");
  return false;
}

}  // namespace

void OpenIndex(const std::string& path, bool no_cache, bool soundex, const KeyMaker& key_maker,
               bool descending, int slot) {
  WorkArea* a = Current();
  if (a == nullptr || slot < 1 || slot > kIndexSlots) return;
  Opening o(path, a, slot, no_cache, soundex, descending, key_maker);
  if (OpenElsewhere(o)) return;
  if (IndexStateOf(o.Area).Slots[slot]) {
    IndexError(254, std::string("Interner Fehler: IND-Zeiger bereits alloziiert") + kOpenTag);
    return;
  }
  for (;;) {
    if (!OpenBlockFile(o) || !ReadHeader(o)) return;
    if (!(key_maker ? TakeKeyMaker(o) : CompileKeyExpression(o)) || !TakeHeader(o)) return;
    const Verdict verdict = CheckAgainstTable(o);
    if (verdict == Verdict::Stop) return;
    if (verdict == Verdict::Ready) break;
    if (!RebuildFile(o)) return;
  }
  IndexControlBlock* placed = PlaceInSlot(o);
  if (placed == nullptr) return;
  const std::uint8_t slot_was = CurrentIndexSlot;
  CurrentIndexSlot = static_cast<std::uint8_t>(slot);
  PositionNewIndex(o, *placed);
  CurrentIndexSlot = slot_was;
  if (DbfEngineConfig.LastErrorCode != 0) {
    CloseIndex(slot);
    return;
  }
  if (placed->CharKey && !BlankKeyFits(o, *placed)) return;
  if (a->CurrentRecord >= 1 && a->CurrentRecord <= a->RecordCount)
    placed->CurrentKey = BlockKey(*placed);
}

void CloseIndex(int slot) {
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
    {
      // A failed write raises: the section is left all the same.
      ExclusiveSection section;
      WriteAnchorNode(slot);
    }
    if (shared && LockRegion(true, ix.File.Fd, 0, 1) != 0) {
      IndexError(254, "Konnte Index nicht entsperren nach Schreiben des Anchor-Knotens " +
                          ix.File.FileName);
    }
  }
  if (slot == 1) {
    InvalidateNodeCache(ix.File);
    ix.File.Cache = nullptr;
    st.Cache.SetSize(0);
  }
  ReleaseIndexBlock(std::move(st.Slots[slot]));
  if (!AnyIndex(st)) {
    st.NaturalOrder = false;
    if (Current() != nullptr) HandleSemafore(SemaphoreAction::Logout);
  }
}

void CloseAllIndexes() {
  AreaIndexState& st = IndexStateOf(CurrentArea);
  const bool any = AnyIndex(st);
  // Every slot: a failing header write of one index leaves none of the others open. A halt
  // goes on to its entry point only after the others are closed and the area logged out.
  std::optional<EngineHalt> halt;
  for (int s = kIndexSlots; s >= 1; --s) {
    if (!st.Slots[s]) continue;
    try {
      CloseIndex(s);
    } catch (const ETzError&) {
    } catch (const EngineHalt& h) {
      if (!halt) halt = h;
    }
    if (st.Slots[s]) {
      ReleaseIndexBlock(std::move(st.Slots[s]));
      if (s == 1) st.Cache.SetSize(0);
    }
  }
  st.NaturalOrder = false;
  if (any && Current() != nullptr) {
    try {
      HandleSemafore(SemaphoreAction::Logout);
    } catch (const ETzError&) {
    } catch (const EngineHalt& h) {
      if (!halt) halt = h;
    }
  }
  if (halt) throw *halt;
}

bool SetIndexTo(std::string_view name_in, int slot, const KeyMaker& key_maker) {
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
    const std::uint16_t code = DbfEngineConfig.LastErrorCode;
    try {
      CloseIndex(slot);
    } catch (const ETzError&) {
    }
    if (code != 0) DbfEngineConfig.LastErrorCode = code;
  }
  return DbfEngineConfig.LastErrorCode == 0 && IndexInSlot(slot) != nullptr;
}

void Set_Index_To(std::string_view list_in) {
  if (Current() != nullptr) CloseAllIndexes();
  const std::string list = LTrim(list_in);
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
  // Blanks separate the names, but a directory may have blanks in its name: a text that
  // names an existing index file as a whole is that one file.
  const std::string whole = AllTrim(list);
  if (FileExistsStr(IndexPath(whole))) {
    SetIndexTo(whole, 1, nullptr);
  } else {
    int slot = 1;
    std::size_t at = 0;
    while (at < normal.size()) {
      const std::size_t blank = normal.find(' ', at);
      const std::string name =
          normal.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
      at = blank == std::string::npos ? normal.size() : blank + 1;
      SetIndexTo(name, slot++, nullptr);
    }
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
    if (DbfEngineConfig.LastErrorCode != 0) return false;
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
    if (DbfEngineConfig.LastErrorCode != 0) return false;
    SetIndexEndState();
    SaveIndexKeys(false, 1);
  }
  return true;
}

}  // namespace

void Set_Order_To(int n) {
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
  try {
    ReadSection section;
    if (ActivateOrder(n)) {
      const bool past = a->CurrentRecord < 1 || a->CurrentRecord > a->RecordCount;
      if (!past || !IndexInSlot(1)->Eof) SyncIndex(false);
      if (DbfEngineConfig.LastErrorCode == 0) SaveIndexKeys(false, 1);
    }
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

}  // namespace tz
