#include "dbase-index/memo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "base/file_io.h"
#include "base/prompt_ui.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_format.h"
#include "dbase/dbf_io.h"
#include "dbase/dbf_lock.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"
#include "dbase/engine_str.h"
#include "dbase/le_bytes.h"
#include "dbase/memo_format.h"
#include "dbase/new_file.h"
#include "dbase/pack_marker.h"
#include "dbase/share_open.h"
#include "dbase/table_state.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

using dbf::kDbase3Memo;
using dbf::kDbase4Memo;
using dbf::kFoxPro;
using dbf::kLevel7Memo;

constexpr std::uint8_t kEof = kMemoEndMark;
constexpr int kBlockHeader = kMemoBlockHeaderSize;
constexpr std::size_t kMaxLineChars = 254;

std::vector<MemoLine> g_lines;
// The text driver's last line, not yet ended, and whether the last character was a CR.
std::string g_pending;
bool g_pending_cr = false;
std::int64_t g_blocks_read = 0;

MemoFileState* StateOf(WorkArea* a) {
  return a == nullptr ? nullptr : static_cast<MemoFileState*>(a->MemoFile);
}

std::string RecordTag(const WorkArea* a) {
  return " Record # " + std::to_string(a == nullptr ? 0 : a->CurrentRecord);
}

void ReleaseLock(MemoFileState& m) {
  if (!m.Locked) return;
  m.Locked = false;
  if (LockRegion(true, m.Fd, kMemoLockByte, 1) != 0)
    EngineError(1018, m.Path);
}

// Releases the memo lock, then raises the error; the caller returns at once.
void MemoError(MemoFileState& m, std::uint16_t code, const std::string& text) {
  if (m.Locked) {
    m.Locked = false;
    LockRegion(true, m.Fd, kMemoLockByte, 1);
  }
  EngineError(code, text);
}

bool LockNeeded(const WorkArea& a) {
  return DbfEngineConfig.LockingEnabled != 0 && AreaShared(a);
}

// The memo lock: a short wait for another writer, up to ten seconds.
bool TakeMemoLock(const WorkArea& a, MemoFileState& m) {
  if (m.Locked || !LockNeeded(a)) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int pause_ms = 1;
  for (;;) {
    if (LockRegion(false, m.Fd, kMemoLockByte, 1) == 0) {
      m.Locked = true;
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    pause_ms = std::min(pause_ms * 2, 50);
  }
}

std::int64_t BlocksFor(std::int64_t bytes, std::uint16_t block_size) {
  return (bytes + block_size - 1) / block_size;
}

// The header's next free block (big-endian in the FoxPro form); -1 when it cannot be read.
std::int64_t HeaderMark(const MemoFileState& m) {
  std::uint8_t word[4];
  if (ReadAll(m.Fd, word, 4, kMemoNextFreeOffset) != 0) return -1;
  return m.Kind == kFoxPro ? Be32(word) : Le32(word);
}

// A file cut short (an interrupted copy, a full disk): its header names a next free block
// beyond the blocks the file holds. The memos past its end are missing.
bool CutShort(const MemoFileState& m, std::int64_t size) {
  return HeaderMark(m) > std::max<std::int64_t>(BlocksFor(std::max<std::int64_t>(size, 0), m.BlockSize), 1);
}

// Written where a cut file ends before the file grows past it: a block header whose length
// no memo can have. A memo that starts there reads as damaged by its length.
constexpr std::uint8_t kCutMark[kMemoBlockHeaderSize] = {0xFF, 0xFF, 0x08, 0x00,
                                                         0xFF, 0xFF, 0xFF, 0xFF};

// The region the locks cover (2 GB): no memo lies past it.
constexpr std::int64_t kMemoRegionEnd = 0x80000000LL;

// A header that names more blocks past the file's end than this (and more than the file holds)
// is damaged, not the mark of a file cut short: nothing is ever written behind its end.
constexpr std::int64_t kMemoFarGap = 16LL << 20;

// The memo blocks the records of the area's table name (by magnitude, 0 left out); false after
// raising the error when the table cannot be read.
bool ReferencedBlocks(WorkArea& a, MemoFileState& m, std::vector<std::int64_t>& blocks,
                      const std::string& routine) {
  blocks.clear();
  if (a.RecordLength == 0 || a.TableFile < 0) return true;
  const std::int64_t table_size = FileSizeOf(a.TableFile);
  const std::int64_t in_file =
      table_size > a.HeaderLength ? (table_size - a.HeaderLength) / a.RecordLength : 0;
  const std::int64_t records = std::min<std::int64_t>(std::max<std::int64_t>(a.RecordCount, 0), in_file);
  constexpr std::int64_t kBatch = 256;
  std::vector<std::uint8_t> buf;
  for (std::int64_t r = 0; r < records; r += kBatch) {
    const std::int64_t n = std::min(kBatch, records - r);
    buf.resize(static_cast<std::size_t>(n * a.RecordLength));
    if (std::uint16_t rc = ReadAll(a.TableFile, buf.data(), buf.size(),
                                   a.HeaderLength + r * a.RecordLength);
        rc != 0) {
      MemoError(m, rc, a.FileName + " [" + routine + "]");
      return false;
    }
    for (std::int64_t i = 0; i < n; ++i) {
      const std::uint8_t* rec = buf.data() + i * a.RecordLength;
      for (const FieldEntry& f : a.Fields) {
        if (f.Type != 'M' || f.Offset + f.Length > a.RecordLength) continue;
        const std::string field(reinterpret_cast<const char*>(rec + f.Offset), f.Length);
        const std::int64_t block = std::llabs(StrToIntClean(AllTrim(field)));
        if (block > 0) blocks.push_back(block);
      }
    }
  }
  return true;
}

// Whether the memo at `block`, which starts before `cut`, runs on past it: by its stored
// length, or a dBASE III memo for want of its end mark before the cut. A reference without
// block header in the other kinds may point into another memo (damaged): that memo's own
// bytes are never marked.
bool RunsPast(const MemoFileState& m, std::int64_t block, std::int64_t cut) {
  const std::int64_t pos = block * m.BlockSize;
  std::uint8_t head[kBlockHeader] = {};
  std::size_t got = 0;
  ReadAll(m.Fd, head, kBlockHeader, pos, &got);
  if (got == kBlockHeader && std::equal(head, head + kBlockHeader, kCutMark)) return false;
  if (got == kBlockHeader && (m.Kind == kFoxPro || IsMemo4BlockHeader(head))) {
    const std::int64_t stored = m.Kind == kFoxPro && !IsMemo4BlockHeader(head)
                                    ? Be32(head + kMemoLengthOffset)
                                    : static_cast<std::int64_t>(Le32(head + kMemoLengthOffset)) - kBlockHeader;
    return pos + kBlockHeader + stored > cut;
  }
  if (m.Kind != kDbase3Memo) return false;
  std::vector<char> buf(4096);
  for (std::int64_t at = pos; at < cut;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(4096, cut - at));
    std::size_t n = 0;
    ReadAll(m.Fd, buf.data(), want, at, &n);
    if (n == 0) return true;
    if (std::memchr(buf.data(), kEof, n) != nullptr) return false;
    at += static_cast<std::int64_t>(n);
  }
  return true;
}

// Takes the memo lock and pads the file to a block boundary; the byte position of the next
// memo, 0 on failure (error raised).
//
// A file cut short (an interrupted copy, a full disk) ends before the header's next free block,
// or, in the dBASE III form, inside a block. Its records may still name memos that ran across
// the cut or lay behind it. Those across it get the cut mark at their start, so that every way
// of reading them reports them lost rather than their rest and what is written behind the cut.
// Those behind it keep their blocks: the next memo goes behind the header's mark. A mark that
// lies far behind the end is a damaged header: the next memo goes to the end, and the file
// grows by no more than it, unless a record names a memo lost behind the end; then nothing is
// written.
std::int64_t LockMemoPadAndSeekEOF(WorkArea& a, MemoFileState& m, const std::string& routine) {
  if (!TakeMemoLock(a, m)) {
    MemoError(m, 1017, m.Path + " [" + routine + "]");
    return 0;
  }
  const std::int64_t size = FileSizeOf(m.Fd);
  if (size < 0) {
    MemoError(m, 100, m.Path + " [LockMemoPadAndSeekEOF]");
    return 0;
  }
  // A new dBASE III file: its end mark at 512 is overwritten by the first memo (its header
  // may count that mark as a block).
  const bool fresh3 = m.Kind == kDbase3Memo && size == kMemoDbase3NewFileSize;
  const std::int64_t end =
      fresh3 ? kMemoDbase3BlockSize : std::max<std::int64_t>(BlocksFor(size, m.BlockSize), 1) * m.BlockSize;
  const std::int64_t mark = HeaderMark(m);
  const bool behind = CutShort(m, size);
  // Every dBASE III memo fills whole blocks: a file that ends inside one was cut there.
  const bool inside = m.Kind == kDbase3Memo && end > size && size > kMemoDbase3BlockSize;
  std::int64_t pos = end;
  bool honour = false;
  std::vector<std::int64_t> across;
  if (behind || inside) {
    std::vector<std::int64_t> refs;
    if (!ReferencedBlocks(a, m, refs, routine)) return 0;
    bool lost_behind = false;
    for (const std::int64_t r : refs) {
      const std::int64_t at = r * m.BlockSize;
      if (at >= size) {
        lost_behind = lost_behind || (behind && r < mark);
      } else if (RunsPast(m, r, size)) {
        across.push_back(at);
      }
    }
    if (behind) {
      const std::int64_t gap = mark * m.BlockSize - end;
      const bool far = gap > std::max(end, kMemoFarGap) || mark * m.BlockSize >= kMemoRegionEnd;
      if (far && lost_behind) {
        MemoError(m, 1005, m.Path + " [" + routine + "]");
        return 0;
      }
      if (!far) {
        pos = mark * m.BlockSize;
        honour = true;
      }
    }
  }
  std::vector<std::uint8_t> pad(static_cast<std::size_t>(std::max<std::int64_t>(end - size, 0)), 0);
  // Where the lost blocks begin: a memo that started right there reads as lost, not as the
  // zeros of the gap.
  if (honour && pos - size >= static_cast<std::int64_t>(sizeof kCutMark)) {
    pad.resize(std::max(pad.size(), sizeof kCutMark), 0);
    std::memcpy(pad.data(), kCutMark, sizeof kCutMark);
  }
  if (!pad.empty()) {
    if (std::uint16_t rc = WriteAll(m.Fd, pad.data(), pad.size(), size); rc != 0) {
      MemoError(m, rc, m.Path + " [LockMemoPadAndSeekEOF]");
      return 0;
    }
  }
  for (const std::int64_t at : across) {
    if (std::uint16_t rc = WriteAll(m.Fd, kCutMark, sizeof kCutMark, at); rc != 0) {
      MemoError(m, rc, m.Path + " [LockMemoPadAndSeekEOF]");
      return 0;
    }
  }
  return pos;
}

bool IsDbase4(const MemoFileState& m) { return m.Kind != kDbase3Memo && m.Kind != kFoxPro; }

std::int64_t FileBlocks(const MemoFileState& m) {
  return std::max<std::int64_t>(BlocksFor(std::max<std::int64_t>(FileSizeOf(m.Fd), 0), m.BlockSize), 1);
}

// A run of released blocks of the dBASE IV free list.
struct FreeRun {
  std::int64_t First;
  std::int64_t Count;
};

constexpr int kMaxFreeRuns = 100;

// The free list as far as it is consistent: ascending runs inside the file, none starting
// like a stored memo. A list damaged further on is cut there (its blocks are lost until the
// next pack, never handed out twice). False after raising the error.
bool LoadFreeList(MemoFileState& m, std::vector<FreeRun>& runs, const std::string& tag) {
  runs.clear();
  const std::int64_t end = FileBlocks(m);
  std::uint8_t word[8];
  if (ReadAll(m.Fd, word, 4, kMemoNextFreeOffset) != 0) {
    MemoError(m, 30, m.Path + tag);
    return false;
  }
  std::int64_t b = Le32(word), floor = 1;
  while (b >= floor && b < end && runs.size() < kMaxFreeRuns) {
    if (ReadAll(m.Fd, word, 8, b * m.BlockSize) != 0) {
      MemoError(m, 30, m.Path + tag);
      return false;
    }
    if (StartsLikeStoredMemo(word)) break;
    const std::int64_t count = Le32(word + kMemoFreeCountOffset);
    if (count < 1 || count > end - b) break;
    runs.push_back({b, count});
    floor = b + count;
    b = Le32(word + kMemoFreeLinkOffset);
  }
  return true;
}

// Next free block, the dBASE IV block counter, then the lock released. Every form names the
// block past the end, so a dBASE IV free list another program left is given up here: released
// blocks are never linked into a list while a record may still point at them.
bool UpdateMemoHeader(MemoFileState& m) {
  const std::int64_t size = FileSizeOf(m.Fd);
  std::uint8_t word[4];
  // Never lowered: a mark beyond the end is kept until the file reaches it.
  const auto next = static_cast<std::uint32_t>(std::max<std::int64_t>(
      {BlocksFor(std::max<std::int64_t>(size, 0), m.BlockSize), 1, HeaderMark(m)}));
  if (m.Kind == kFoxPro)
    PutBe32(word, next);
  else
    PutLe32(word, next);
  if (WriteAll(m.Fd, word, 4, kMemoNextFreeOffset) != 0) {
    MemoError(m, 29, m.Path + " [UpdateMemoHeader()]");
    return false;
  }
  if (IsDbase4(m) && g_blocks_read > 0 && size >= kMemo4CounterOffset + 4) {
    if (ReadAll(m.Fd, word, 4, kMemo4CounterOffset) != 0) {
      MemoError(m, 30, m.Path + " [UpdateMemoHeader()]");
      return false;
    }
    PutLe32(word, Le32(word) + static_cast<std::uint32_t>(g_blocks_read));
    if (WriteAll(m.Fd, word, 4, kMemo4CounterOffset) != 0) {
      MemoError(m, 29, m.Path + " [UpdateMemoHeader()]");
      return false;
    }
    g_blocks_read = 0;
  }
  ReleaseLock(m);
  return true;
}

// The 8-byte block header of a dBASE IV or FoxPro memo of `length` data bytes.
void PutBlockHeader(std::uint8_t kind, std::uint8_t* out, std::size_t length) {
  if (kind == kFoxPro) {
    PutBe32(out, kMemoFoxTextType);
    PutBe32(out + kMemoLengthOffset, static_cast<std::uint32_t>(length));
  } else {
    std::memcpy(out, kMemo4BlockMark, sizeof kMemo4BlockMark);
    PutLe32(out + kMemoLengthOffset, static_cast<std::uint32_t>(length + kBlockHeader));
  }
}

// The stored bytes of a memo in the file's form.
std::vector<std::uint8_t> StoredForm(std::uint8_t kind, std::string_view text) {
  std::vector<std::uint8_t> out;
  if (kind == kDbase3Memo) {
    out.assign(text.begin(), text.end());
    out.push_back(kEof);
    out.push_back(kEof);
    return out;
  }
  out.resize(kBlockHeader + text.size());
  PutBlockHeader(kind, out.data(), text.size());
  std::copy(text.begin(), text.end(), out.begin() + kBlockHeader);
  return out;
}

// Eight zero bytes where a memo starts: no writer stores that, but a file cut short and then
// grown past its cut reads so in the blocks that were lost.
bool IsHole(const std::uint8_t* head, std::size_t got) {
  return got == kBlockHeader && std::all_of(head, head + kBlockHeader, [](std::uint8_t b) { return b == 0; });
}

// Whether the dBASE III form can hold these bytes: the memo ends at its first end mark, and
// it is told by its first bytes from a memo in the dBASE IV form (a block header) and from a
// memo lost in a file cut short (zeros).
bool Dbase3CanHold(std::string_view text) {
  if (text.find(static_cast<char>(kEof)) != std::string_view::npos) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  if (text.size() >= sizeof kMemo4BlockMark && IsMemo4BlockHeader(p)) return false;
  return !(text.size() >= kBlockHeader && IsHole(p, kBlockHeader));
}

// False (after raising the error) for text this area's memo file cannot take: nothing goes
// through a record transform, and a dBASE III memo only what its form can hold.
bool MemoWritable(const WorkArea& a, MemoFileState& m, std::string_view text, const std::string& routine) {
  if (a.WriteTransform || (m.Kind == kDbase3Memo && !Dbase3CanHold(text))) {
    MemoError(m, 1005, m.Path + " [" + routine + "]");
    return false;
  }
  return true;
}

// A new memo at the end, or at `at_block` when that is given: a block at or behind the end,
// never one below it, where other memos lie.
std::int32_t WriteNewMemo(WorkArea& a, MemoFileState& m, std::string_view text,
                          const std::string& routine, std::uint16_t write_code,
                          const std::string& write_tag, std::int64_t at_block = 0) {
  if (!MemoWritable(a, m, text, routine)) return 0;
  std::int64_t pos = LockMemoPadAndSeekEOF(a, m, routine);
  if (pos == 0) return 0;
  if (at_block != 0) {
    if (at_block * m.BlockSize < pos) {
      MemoError(m, 1005, m.Path + write_tag);
      return 0;
    }
    pos = at_block * m.BlockSize;
  }
  const std::int64_t block = pos / m.BlockSize;
  if (block > INT32_MAX) {
    MemoError(m, 1005, m.Path + " [" + routine + "]");
    return 0;
  }
  std::vector<std::uint8_t> bytes = StoredForm(m.Kind, text);
  // dBASE III memos fill their last block with zero bytes.
  if (m.Kind == kDbase3Memo) bytes.resize(BlocksFor(bytes.size(), m.BlockSize) * m.BlockSize, 0);
  if (std::uint16_t rc = WriteAll(m.Fd, bytes.data(), bytes.size(), pos); rc != 0) {
    MemoError(m, write_code != 0 ? write_code : rc, m.Path + write_tag);
    return 0;
  }
  if (!UpdateMemoHeader(m)) return 0;
  return static_cast<std::int32_t>(block);
}

// Blocks of the stored dBASE IV memo at `block` (header and text), 0 when no such memo
// starts there within the file.
std::int64_t StoredRunBlocks(MemoFileState& m, std::int64_t block) {
  const std::int64_t size = FileSizeOf(m.Fd);
  if (block < 1 || size < 0 || block >= BlocksFor(size, m.BlockSize)) return 0;
  std::uint8_t head[kBlockHeader];
  if (ReadAll(m.Fd, head, kBlockHeader, block * m.BlockSize) != 0) return 0;
  if (!IsMemo4BlockHeader(head)) return 0;
  const std::int64_t stored = Le32(head + kMemoLengthOffset);
  if (stored < kBlockHeader || stored > size - block * m.BlockSize) return 0;
  return BlocksFor(stored, m.BlockSize);
}

// dBASE IV rewrite: into the first run of a free list another program left that fits and
// lies apart from the old memo, or at the end; never over the old memo itself, which a kill
// in the middle of a write would leave neither old nor new. The old run is never released:
// until the caller has written the new block number into the record, the record still
// points at it, and a program killed in between must find its old memo there, not a free
// list link that the next rewrite hands to another record. Unused blocks wait for the pack.
std::int32_t RewriteDbase4(WorkArea& a, MemoFileState& m, std::int64_t old, std::string_view text) {
  const std::string tag = " [EditMemo/CloseMemo]";
  const std::int64_t end_pos = LockMemoPadAndSeekEOF(a, m, "EditMemo/CloseMemo");
  if (end_pos == 0) return 0;
  const std::vector<std::uint8_t> bytes = StoredForm(m.Kind, text);
  const std::int64_t needed = BlocksFor(static_cast<std::int64_t>(bytes.size()), m.BlockSize);
  std::vector<FreeRun> runs;
  if (!LoadFreeList(m, runs, tag)) return 0;
  // The list may name the old memo's own blocks (damaged, or stale): never write over them.
  const std::int64_t old_end = old + std::max<std::int64_t>(StoredRunBlocks(m, old), 1);
  std::int64_t target = 0;
  for (const FreeRun& r : runs)
    if (r.Count >= needed && (r.First + needed <= old || r.First >= old_end)) {
      target = r.First;
      break;
    }
  if (target == 0) target = end_pos / m.BlockSize;
  if (target > INT32_MAX) {
    MemoError(m, 1005, m.Path + tag);
    return 0;
  }
  if (WriteAll(m.Fd, bytes.data(), bytes.size(), target * m.BlockSize) != 0) {
    MemoError(m, 29, m.Path + tag);
    return 0;
  }
  if (!UpdateMemoHeader(m)) return 0;
  return static_cast<std::int32_t>(target);
}

// Where a memo's data lies in its file.
struct MemoExtent {
  std::int64_t Start = 0;   // the first data byte
  std::int64_t Length = 0;  // the data bytes
  bool Headed = false;      // behind a block header that stores the length
};

std::string_view CutMarkText() { return {reinterpret_cast<const char*>(kCutMark), sizeof kCutMark}; }

// A block inside the run of a dBASE IV memo that starts before it: a reference damaged to
// point into another memo. Asked only of blocks without a block header in a dBASE IV file,
// where every memo this engine writes has one, so the walk back ends at the memo before.
bool InsideEarlierMemo(const MemoFileState& m, std::int64_t b) {
  std::uint8_t head[kBlockHeader];
  for (std::int64_t j = b - 1; j >= 1; --j) {
    if (ReadAll(m.Fd, head, kBlockHeader, j * m.BlockSize) != 0) return false;
    if (!IsMemo4BlockHeader(head)) continue;
    const std::int64_t stored = std::max<std::int64_t>(Le32(head + kMemoLengthOffset), kBlockHeader);
    return j + BlocksFor(stored, m.BlockSize) > b;
  }
  return false;
}

// The first byte at or after `pos` that lies in a hole of the file (a range never written,
// left by a write far behind the end), or the file's end.
std::int64_t NextHole(const MemoFileState& m, std::int64_t pos, std::int64_t size) {
  const off_t hole = ::lseek(m.Fd, static_cast<off_t>(pos), SEEK_HOLE);
  return hole < 0 ? size : std::min<std::int64_t>(hole, size);
}

// Reads the memo at block `b` (above 0) of m's file through once: where its data lies and,
// with `text`, its bytes. Whatever is not this memo's own data is damage, given as its code
// (0 when the memo is sound): a start at or past the end of the file or in a hole (1003); a
// start at a cut, a block header that cannot be read whole, a stored length past the end of
// the file or over a hole, a FoxPro type no writer uses, and a memo without block header that
// runs into a hole or to the end of the file without its end mark (30).
//
// A memo's own bytes are never taken for damage: a stored length covers whatever it holds,
// and so does a dBASE III memo's run up to its end mark, which is the only form that file
// kind holds. A memo without block header in the other kinds was written by another program;
// there a reference into an earlier memo, a block header and the cut mark inside its run mean
// that it runs into other memos (30).
std::uint16_t ScanMemo(const MemoFileState& m, std::int64_t b, MemoExtent& e, std::string* text) {
  const std::int64_t size = FileSizeOf(m.Fd);
  const std::int64_t pos = b * m.BlockSize;
  if (size < 0 || pos >= size - 1) return 1003;
  std::uint8_t head[kBlockHeader] = {};
  std::size_t got = 0;
  ReadAll(m.Fd, head, kBlockHeader, pos, &got);
  if (IsHole(head, got)) return 1003;
  // A memo that starts at a cut is lost, also once the file has grown far past its mark
  // (then the mark's length would fit in the file).
  if (got == kBlockHeader && std::equal(head, head + kBlockHeader, kCutMark)) return 30;
  const bool dbase4_head = got == kBlockHeader && IsMemo4BlockHeader(head);
  const std::int64_t hole = NextHole(m, pos, size);
  e = MemoExtent{pos, -1, false};
  if (m.Kind == kFoxPro || dbase4_head) {
    if (got != kBlockHeader) return 30;
    const bool fox = m.Kind == kFoxPro && !dbase4_head;
    if (fox && Be32(head) > 2) return 30;  // 0 picture, 1 text, 2 object
    const std::int64_t stored = fox ? Be32(head + kMemoLengthOffset)
                                    : static_cast<std::int64_t>(Le32(head + kMemoLengthOffset)) - kBlockHeader;
    e.Start = pos + kBlockHeader;
    if (stored < 0 || stored > size - e.Start || e.Start + stored > hole) return 30;
    e.Length = stored;
    e.Headed = true;
    if (text == nullptr) return 0;
    text->resize(static_cast<std::size_t>(stored));
    if (ReadAll(m.Fd, text->data(), text->size(), e.Start) != 0) {
      text->clear();
      return 30;
    }
    g_blocks_read += BlocksFor(kBlockHeader + stored,
                               BlocksFor(512, m.BlockSize) * m.BlockSize);  // as read piecewise
    return 0;
  }
  const bool foreign = m.Kind != kDbase3Memo;
  if (got == 0 || (foreign && InsideEarlierMemo(m, b))) return 30;
  // Read in whole blocks from the memo's first block on, so that every piece after the first
  // starts at a block boundary, where another memo may start.
  const std::size_t chunk = static_cast<std::size_t>(BlocksFor(512, m.BlockSize)) * m.BlockSize;
  std::vector<char> buf(chunk);
  std::string tail;  // the last bytes of the piece before, for a cut mark across two pieces
  std::int64_t at = pos, done = 0;
  for (;;) {
    // Never through a hole: a memo without its end mark stops there as damaged.
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(chunk, hole - at));
    if (want == 0) return 30;
    std::size_t n = 0;
    ReadAll(m.Fd, buf.data(), want, at, &n);
    if (n == 0) return 30;  // the file ends before the memo's end mark
    if (text != nullptr) ++g_blocks_read;
    if (foreign && at != pos && n >= sizeof kMemo4BlockMark &&
        IsMemo4BlockHeader(reinterpret_cast<const std::uint8_t*>(buf.data())))
      return 30;
    std::size_t upto = n;
    bool ended = false;
    if (const void* mark = std::memchr(buf.data(), kEof, n); mark != nullptr) {
      upto = static_cast<std::size_t>(static_cast<const char*>(mark) - buf.data());
      ended = true;
    }
    const std::string_view piece(buf.data(), upto);
    if (foreign) {
      const std::string across = tail + std::string(piece.substr(0, std::min(piece.size(), sizeof kCutMark)));
      if (across.find(CutMarkText()) != std::string::npos || piece.find(CutMarkText()) != std::string_view::npos)
        return 30;
      tail.assign(piece.substr(piece.size() - std::min(piece.size(), sizeof kCutMark - 1)));
    }
    if (text != nullptr) text->append(piece);
    done += static_cast<std::int64_t>(piece.size());
    if (ended) break;
    at += static_cast<std::int64_t>(n);
  }
  e.Length = done;
  return 0;
}

// Reads the text of the memo at `block` in m's file (block 0: the empty text). False after
// raising the error of its damage.
bool ReadMemoText(MemoFileState& m, const WorkArea* a, std::int32_t block, std::string& text,
                  const std::string& tag) {
  text.clear();
  const std::int64_t b = block < 0 ? -static_cast<std::int64_t>(block) : block;
  if (b == 0) return true;
  MemoExtent e;
  if (const std::uint16_t rc = ScanMemo(m, b, e, &text); rc != 0) {
    text.clear();
    MemoError(m, rc, m.Path + RecordTag(a) + tag);
    return false;
  }
  return true;
}

// Cuts a memo's characters into lines of at most `width` characters.
class LineCutter {
 public:
  explicit LineCutter(std::size_t width) : width_(width) {}
  bool Feed(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<std::uint8_t>(text[i]);
      if (c == 0x0D || c == 0x8D) {
        if (!Emit(c)) return false;
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        continue;
      }
      if (line_.size() < width_) {
        line_.push_back(static_cast<char>(c));
        continue;
      }
      // The line is full: wrap after its last blank (the word that did not fit starts the
      // next line, so joining the lines gives the text back), or cut it.
      const std::size_t blank = line_.rfind(' ');
      std::string rest;
      if (blank != std::string::npos) {
        rest = line_.substr(blank + 1);
        line_.resize(blank + 1);
      }
      if (!Emit(0)) return false;
      line_ = rest;
      line_.push_back(static_cast<char>(c));
    }
    return true;
  }
  bool Finish() { return line_.empty() || Emit(0); }

 private:
  bool Emit(std::uint8_t mark) {
    if (g_lines.size() >= DbfEngineConfig.MemoLineLimit) return false;
    g_lines.push_back({std::move(line_), mark});
    line_.clear();
    return true;
  }
  std::size_t width_;
  std::string line_;
};

// The memo file under the share lock of its table: shared while the table is shared or held
// in the exclusive reopening of a pack, else exclusive.
std::uint16_t OpenMemoFd(const std::string& path, const WorkArea& a, MemoFileState& m) {
  const bool read_only = a.ReadOnly || ModeIsReadOnly(a.FileMode);
  m.ShareExclusive = !ModeIsShared(a.FileMode) && !DbfEngineState.ReopenedExclusive;
  SharedOpenFile held;
  if (std::uint16_t rc = OpenWithShareLock(path, read_only, m.ShareExclusive, held); rc != 0) return rc;
  m.Fd = held.Fd;
  m.LockFd = held.LockFd;
  return 0;
}

void CloseMemoFds(MemoFileState& m) {
  SharedOpenFile held;
  held.Fd = m.Fd;
  held.LockFd = m.LockFd;
  CloseSharedOpenFile(held);
  m.Fd = m.LockFd = -1;
}

}  // namespace

std::uint8_t MemoKindOf(std::uint8_t version) {
  switch (version) {
    case kDbase3Memo:
    case kDbase4Memo:
    case kLevel7Memo:
    case kFoxPro:
      return version;
    default:
      return DbfEngineConfig.DefaultMemoKind;
  }
}

MemoFileState* CurrentMemo() { return StateOf(Current()); }

std::uint8_t GetMemoType() {
  WorkArea* a = Current();
  if (a == nullptr) {
    EngineError(215, " [GetMemoType]");
    return DbfEngineConfig.DefaultMemoKind;
  }
  return MemoKindOf(a->Header[0]);
}

bool CreateMemofile(const std::string& path) {
  return NewMemoFile(path, DbfEngineConfig.DefaultMemoKind, DbfEngineConfig.MemoBlockSize,
                     "CreateMemofile()");
}

bool CheckMemoField(std::string_view routine) {
  WorkArea* a = Current();
  if (a == nullptr) {
    EngineError(215, " [" + std::string(routine) + "]");
    return true;
  }
  if (StateOf(a) == nullptr) {
    EngineError(1019, a->FileName + " No Memo Field [" + std::string(routine) + "]");
    return true;
  }
  return false;
}

std::uint16_t OpenMemofile(const std::string& table) {
  WorkArea* a = Current();
  if (a == nullptr) return 215;
  const std::uint8_t kind = MemoKindOf(a->Header[0]);
  const std::string path = MemoFileName(table, kind);
  if (StateOf(a) != nullptr) {
    EngineError(1007, path + " [USE]");
    return 1007;
  }
  auto m = std::make_unique<MemoFileState>();
  m->Path = path;
  m->Kind = kind;
  m->BlockSize = DbfEngineConfig.MemoBlockSize;
  if (std::uint16_t rc = OpenMemoFd(path, *a, *m); rc != 0) {
    EngineError(rc, "Memo-Datei nicht gefunden: " + path + " [USE]");
    return rc;
  }
  if (kind == kDbase3Memo) {
    m->BlockSize = kMemoDbase3BlockSize;
  } else {
    std::uint8_t head[kMemo4HeaderSize] = {};
    std::size_t got = 0;
    ReadAll(m->Fd, head, sizeof head, 0, &got);
    if (kind == kFoxPro && got >= kMemoFoxBlockSizeOffset + 2)
      m->BlockSize = Be16(head + kMemoFoxBlockSizeOffset);
    else if (kind != kFoxPro && got >= kMemo4BlockSizeOffset + 2)
      m->BlockSize = Le16(head + kMemo4BlockSizeOffset);
    if (m->BlockSize == 0) m->BlockSize = DbfEngineConfig.MemoBlockSize;
    if (m->BlockSize == 0) m->BlockSize = kMemoDbase3BlockSize;
  }
  if (CutShort(*m, FileSizeOf(m->Fd)))
    Ui().Message("Hinweis", "Die Memo-Datei " + path +
                                " ist besch\xE4""digt: sie endet vor ihrem n\xE4""chsten freien Block " +
                                std::to_string(HeaderMark(*m)) +
                                ". Memos hinter ihrem Ende fehlen.");
  a->MemoFile = m.release();
  return 0;
}

void CloseMemofile() {
  WorkArea* a = Current();
  MemoFileState* m = StateOf(a);
  if (m == nullptr) return;
  // A BLOB being written is stored as far as it got.
  if (m->Blob.Active && m->Blob.Mode == kBlobWrite) {
    DestroyBlobDescriptor();
  }
  a->MemoFile = nullptr;
  const std::string path = m->Path;
  if (m->Locked) LockRegion(true, m->Fd, kMemoLockByte, 1);
  if (m->LockFd >= 0 && m->LockFd != m->Fd) ::close(m->LockFd);
  const int rc = m->Fd >= 0 ? ::close(m->Fd) : 0;
  delete m;
  if (rc != 0) EngineError(5, path + " [CloseMemofile]");
}

const std::vector<MemoLine>& MemoLines() { return g_lines; }

bool GetMemo(std::int32_t block) {
  g_lines.clear();
  g_blocks_read = 0;
  WorkArea* a = Current();
  if (CheckMemoField("GetMemo")) return false;
  MemoFileState& m = *StateOf(a);
  std::string text;
  if (!ReadMemoText(m, a, block, text, " [GetMemo]")) return false;
  const std::size_t width = DbfEngineConfig.MemoWordWrap
                                ? std::clamp<std::size_t>(DbfEngineConfig.MemoLineWidth + 1u, 1, kMaxLineChars)
                                : kMaxLineChars;
  LineCutter cut(width);
  if (!cut.Feed(text) || !cut.Finish()) {
    g_lines.clear();
    MemoError(m, 217, "Reading memo field in " + m.Path);
    return false;
  }
  return true;
}

std::int32_t AddMemo(std::string_view text) {
  if (CheckMemoField("AddMemo")) return 0;
  WorkArea* a = Current();
  MemoFileState& m = *StateOf(a);
  const std::string t = RTrim(text);
  if (t.empty()) return 0;
  return WriteNewMemo(*a, m, t, "AddMemo()", 0, " [AddMemo]");
}

std::int32_t EditMemo(std::int32_t old_block, std::string_view text) {
  if (CheckMemoField("EditMemo/CloseMemo")) return 0;
  if (text.empty()) return 0;
  WorkArea* a = Current();
  MemoFileState& m = *StateOf(a);
  if (!MemoWritable(*a, m, text, "EditMemo/CloseMemo")) return 0;
  if (!IsDbase4(m))
    return WriteNewMemo(*a, m, text, "EditMemo/CloseMemo", 29, " [EditMemo/CloseMemo]");
  const std::int64_t old = old_block < 0 ? -static_cast<std::int64_t>(old_block) : old_block;
  return RewriteDbase4(*a, m, old, text);
}

void BeginMemoText() {
  g_lines.clear();
  g_pending.clear();
  g_pending_cr = false;
}

bool WriteMemoText(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    // The line feed of a CR LF belongs to the line end before it.
    if (c == 0x0A && g_pending_cr) {
      g_pending_cr = false;
      continue;
    }
    g_pending_cr = c == 0x0D || c == 0x8D;
    const bool line_end = c == 0x0D || c == 0x8D || c == 0x0A;
    if (!line_end && g_pending.size() < kMaxLineChars) {
      g_pending.push_back(ch);
      continue;
    }
    if (g_lines.size() >= DbfEngineConfig.MemoLineLimit) return false;
    // A line past 254 characters goes on in the next one.
    g_lines.push_back({std::move(g_pending), line_end ? (c == 0x8D ? std::uint8_t{0x8D} : std::uint8_t{0x0D}) : std::uint8_t{0}});
    g_pending.clear();
    if (!line_end) g_pending.push_back(ch);
  }
  return true;
}

std::int32_t CloseMemo(std::int32_t old_block) {
  std::string text;
  for (const MemoLine& l : g_lines) {
    text += l.Text;
    if (l.Mark != 0) {
      text.push_back(static_cast<char>(l.Mark));
      text.push_back('\n');
    }
  }
  text += g_pending;
  BeginMemoText();
  return EditMemo(old_block, text);
}

bool MemoTextOf(std::uint8_t area, std::int32_t block, std::string& text) {
  text.clear();
  if (block == 0) return true;
  WorkArea* source = area < WorkAreas.size() ? WorkAreas[area].get() : nullptr;
  MemoFileState* sm = StateOf(source);
  if (sm == nullptr) {
    EngineError(1019, (source ? source->FileName : std::string()) + " No Memo Field [AppendFrom/CopyTo]");
    return false;
  }
  return ReadMemoText(*sm, source, block, text, " [AppendFrom/CopyTo]");
}

namespace {

std::int32_t CopyMemo(std::uint8_t source_area, std::int32_t block, bool at_source_block) {
  if (block == 0) return 0;
  if (CheckMemoField("CopyMemo()")) return 0;
  WorkArea* a = Current();
  MemoFileState& m = *StateOf(a);
  std::string text;
  if (!MemoTextOf(source_area, block, text) || text.empty()) return 0;
  // A table of the other code page: the transfer has refused texts without counterparts.
  RecodeTableText(text, TableCodePage(*WorkAreas[source_area]), TableCodePage(*a));
  const std::int64_t at = at_source_block ? std::llabs(static_cast<std::int64_t>(block)) : 0;
  return WriteNewMemo(*a, m, text, "CopyMemo()", 1005, " [AppendFrom/CopyTo]", at);
}

}  // namespace

std::int32_t CopyMemoFrom(std::uint8_t source_area, std::int32_t block) {
  return CopyMemo(source_area, block, false);
}

std::int32_t CopyMemoTo(std::uint8_t source_area, std::int32_t block) {
  return CopyMemo(source_area, block, true);
}

bool AssignMemo(std::int32_t block, MemoTextReader& reader) {
  if (CheckMemoField("AssignMemo")) return false;
  if (!GetMemo(block)) return false;
  // The reader owns its lines: nothing points into the area or the shared line table.
  auto lines = std::make_shared<std::vector<MemoLine>>(std::move(g_lines));
  g_lines.clear();
  auto next = std::make_shared<std::size_t>(0);
  reader.ReadLine = [lines, next](std::string& out) {
    if (*next >= lines->size()) return false;
    out.clear();
    while (*next < lines->size()) {
      const MemoLine& l = (*lines)[(*next)++];
      if (l.Mark == 0x0D) {
        out.append(l.Text, 0, std::min<std::size_t>(l.Text.size(), kMaxLineChars - 1));
        break;
      }
      out += l.Text;
    }
    return true;
  };
  reader.Close = [lines] { lines->clear(); };
  return true;
}

namespace {

// A new reference: where its field lies in the table file, and the block.
struct NewRef {
  std::int64_t At;
  std::int32_t Block;
};

// Writes the live memos of the records 1..records of the table in `table_fd` (the area's
// layout) into `out`, in record order, with their new references. False after the error.
bool WritePackedMemo(WorkArea& a, MemoFileState& m, int table_fd, std::int32_t records,
                     NewFile& out, std::vector<NewRef>& refs) {
  const std::string& path = m.Path;
  if (std::uint16_t rc = out.Create(path); rc != 0) {
    MemoError(m, rc, path + " [PackMemofile]");
    return false;
  }
  // The empty file of this kind; a new dBASE III file's end mark is overwritten by the first memo.
  std::vector<std::uint8_t> header = MemoHeaderBytes(a.FileName, m.Kind, m.BlockSize);
  if (m.Kind == kDbase3Memo) header.resize(kMemoDbase3BlockSize);
  std::int64_t end = BlocksFor(static_cast<std::int64_t>(header.size()), m.BlockSize) * m.BlockSize;
  header.resize(static_cast<std::size_t>(end), 0);
  if (out.WriteAt(header.data(), header.size(), 0) != 0) {
    MemoError(m, 1005, path);
    return false;
  }
  std::vector<std::uint8_t> rec(a.RecordLength);
  for (std::int32_t r = 1; r <= records; ++r) {
    const std::int64_t at = a.HeaderLength + static_cast<std::int64_t>(r - 1) * a.RecordLength;
    if (std::uint16_t rc = ReadAll(table_fd, rec.data(), rec.size(), at); rc != 0) {
      MemoError(m, rc, path + " [PackMemo]");
      return false;
    }
    for (const FieldEntry& f : a.Fields) {
      if (f.Type != 'M' || f.Offset + f.Length > rec.size()) continue;
      const std::string field(reinterpret_cast<const char*>(rec.data() + f.Offset), f.Length);
      const std::int64_t old = std::llabs(StrToIntClean(AllTrim(field)));
      if (old == 0 || old > INT32_MAX) continue;
      std::string text;
      const std::int32_t saved = a.CurrentRecord;
      a.CurrentRecord = r;
      const std::int64_t size = FileSizeOf(m.Fd);
      bool ok = true;
      if (old * m.BlockSize >= size - 1) {
        EngineError(1003, path + " Memo block # " + std::to_string(old) + " Record # " +
                              std::to_string(r) + " [PackMemo]");
        ok = false;
      } else {
        ok = ReadMemoText(m, &a, static_cast<std::int32_t>(old), text, " [PackMemo]");
      }
      a.CurrentRecord = saved;
      std::int32_t block = 0;
      if (ok && !text.empty()) {
        std::vector<std::uint8_t> bytes = StoredForm(m.Kind, text);
        bytes.resize(BlocksFor(bytes.size(), m.BlockSize) * m.BlockSize, 0);
        if (out.WriteAt(bytes.data(), bytes.size(), end) != 0) {
          MemoError(m, 1005, path);
          return false;
        }
        block = static_cast<std::int32_t>(end / m.BlockSize);
        end += static_cast<std::int64_t>(bytes.size());
      }
      refs.push_back({at + f.Offset, block});
    }
  }
  std::uint8_t word[4];
  const auto next = static_cast<std::uint32_t>(end / m.BlockSize);
  if (m.Kind == kFoxPro)
    PutBe32(word, next);
  else
    PutLe32(word, next);
  if (out.WriteAt(word, 4, kMemoNextFreeOffset) != 0) {
    MemoError(m, 29, path + " [PackMemo]");
    return false;
  }
  return true;
}

// The new references, right-aligned in their fields (blanks for none).
std::uint16_t WriteRefs(int table_fd, const std::vector<NewRef>& refs) {
  for (const NewRef& ref : refs) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%*d", kMemoFieldWidth, ref.Block);
    const std::string field = ref.Block == 0 ? std::string(kMemoFieldWidth, ' ') : std::string(digits);
    if (std::uint16_t rc = WriteAll(table_fd, field.data(), kMemoFieldWidth, ref.At); rc != 0) return rc;
  }
  return 0;
}

// The area goes on with the new memo file, under the share lock the old one had.
void TakeNewMemoFd(MemoFileState& m, int fd) {
  CloseMemoFds(m);
  m.Fd = m.LockFd = fd;
  m.Locked = false;
  if (DbfEngineConfig.LockingEnabled) LockShareByte(fd, m.ShareExclusive);
}

}  // namespace

bool PackMemofile() {
  if (CheckMemoField("PackMemofile")) return false;
  WorkArea* a = Current();
  MemoFileState& m = *StateOf(a);
  NewFile out;
  std::vector<NewRef> refs;
  if (!WritePackedMemo(*a, m, a->TableFile, a->RecordCount, out, refs)) return false;
  int fd = -1;
  if (std::uint16_t rc = out.CommitKeepingOpen(fd); rc != 0) {
    MemoError(m, rc, "Memo-Datei nicht gefunden: " + m.Path + " [PackMemofile]");
    return false;
  }
  TakeNewMemoFd(m, fd);
  if (std::uint16_t rc = WriteRefs(a->TableFile, refs); rc != 0) {
    EngineError(rc, a->FileName + " [PackMemo]");
    return false;
  }
  if (a->CurrentRecord > 0 && a->CurrentRecord <= a->RecordCount) {
    if (GetDbfRecord(*a, a->CurrentRecord)) RecordToBuffer();
  }
  return true;
}

bool PackMemoInto(const PackedTable& table) {
  if (CheckMemoField("PackMemofile")) return false;
  WorkArea* a = Current();
  MemoFileState& m = *StateOf(a);
  NewFile out;
  std::vector<NewRef> refs;
  if (!WritePackedMemo(*a, m, table.Fd, table.Records, out, refs)) return false;
  if (std::uint16_t rc = WriteRefs(table.Fd, refs); rc != 0) {
    MemoError(m, rc, a->FileName + " [PackMemo]");
    return false;
  }
  // Both new files on disk before the marker names them.
  struct stat st {};
  if (Io().FSync(table.Fd) != 0 || Io().FSync(out.fd()) != 0 || ::fstat(out.fd(), &st) != 0) {
    MemoError(m, OsErrorCode(errno, true), m.Path + " [PackMemofile]");
    return false;
  }
  const PackMarker marker{table.TempPath, out.TempPath(), m.Path, st.st_ino};
  if (int err = WritePackMarker(a->FileName, marker); err != 0) {
    MemoError(m, OsErrorCode(err, true), m.Path + " [PackMemofile]");
    return false;
  }
  int fd = -1;
  if (std::uint16_t rc = out.CommitKeepingOpen(fd); rc != 0) {
    RemovePackMarker(a->FileName);
    MemoError(m, rc, "Memo-Datei nicht gefunden: " + m.Path + " [PackMemofile]");
    return false;
  }
  TakeNewMemoFd(m, fd);
  return true;
}

void ZapMemofile() {
  WorkArea* a = Current();
  MemoFileState* m = StateOf(a);
  if (m == nullptr) return;
  const std::string path = m->Path;
  const std::uint8_t kind = m->Kind;
  const std::uint16_t block_size = m->BlockSize;
  CloseMemofile();
  if (!NewMemoFile(path, kind, block_size, "CreateMemofile()")) return;
  OpenMemofile(a->FileName);
}

namespace {

// The error report of the BLOB routines: block, memo file, record and routine.
void BlobError(MemoFileState& m, std::uint16_t code, const std::string& routine) {
  const WorkArea* a = Current();
  MemoError(m, code, std::to_string(m.Blob.Block) + " " + m.Path + RecordTag(a) + " [" + routine + "]");
}

void ResetBlob(MemoFileState& m) { m.Blob = BlobDescriptor{}; }

// A failed BLOB write: the error releases the memo lock, so the BLOB is given up and stores
// nothing (its bytes lie unreferenced behind the end, as after any failed memo write).
void AbandonBlob(MemoFileState& m, std::uint16_t code) {
  BlobError(m, code, "WriteBlobStream");
  if (CurrentMemo() == &m) ResetBlob(m);
}

// The memo file state of the current area for a BLOB routine; nullptr after the guard's error.
MemoFileState* BlobMemo(const char* routine) {
  if (CheckMemoField(routine)) return nullptr;
  return StateOf(Current());
}

// The memo is read through once to learn where its own data ends: reads never pass it.
bool PrepareBlobRead(MemoFileState& m, BlobDescriptor& d) {
  if (d.Block == 0) {  // no memo: empty
    d.Size = d.Bound = 0;
    return true;
  }
  MemoExtent e;
  if (const std::uint16_t rc = ScanMemo(m, d.Block, e, nullptr); rc != 0) {
    BlobError(m, rc, "CreateBlobDescriptor");
    return false;
  }
  d.Start = e.Start;
  d.HeaderBytes = e.Headed ? kBlockHeader : 0;
  d.Size = e.Headed ? e.Length : -1;  // a memo without header: known once its end mark is met
  d.Bound = e.Length;
  return true;
}

}  // namespace

BlobDescriptor* CurrentBlobDescriptor() {
  MemoFileState* m = CurrentMemo();
  return m == nullptr ? nullptr : &m->Blob;
}

std::int32_t CreateBlobDescriptor(bool stream, std::int32_t block, std::uint8_t mode) {
  MemoFileState* mp = BlobMemo("CreateBlobDescriptor");
  if (mp == nullptr) return 0;
  MemoFileState& m = *mp;
  WorkArea& a = *Current();
  if (m.Blob.Active) DestroyBlobDescriptor();
  ResetBlob(m);
  BlobDescriptor& d = m.Blob;
  if (stream) d.Spare = -1;
  d.Block = block < 0 ? -block : block;
  d.Mode = mode;
  if (mode == kBlobRead) {
    if (!PrepareBlobRead(m, d)) {
      ResetBlob(m);
      return 0;
    }
  } else if (mode == kBlobWrite) {
    // Nothing goes through a record transform.
    if (a.WriteTransform || a.ReadTransform) {
      MemoError(m, 1005, m.Path + " [CreateBlobDescriptor]");
      ResetBlob(m);
      return 0;
    }
    const std::int64_t end = LockMemoPadAndSeekEOF(a, m, "CreateBlobDescriptor");
    if (end == 0 || end / m.BlockSize > INT32_MAX) {
      if (end != 0) MemoError(m, 1005, m.Path + " [CreateBlobDescriptor]");
      ResetBlob(m);
      return 0;
    }
    d.Block = static_cast<std::int32_t>(end / m.BlockSize);
    d.HeaderBytes = m.Kind == kDbase3Memo ? 0 : kBlockHeader;
    d.Start = end + d.HeaderBytes;
  } else {
    ResetBlob(m);
    return 0;
  }
  d.Active = true;
  return d.Block;
}

bool DestroyBlobDescriptor() {
  MemoFileState* mp = BlobMemo("DestroyBlobDescriptor");
  if (mp == nullptr) return false;
  MemoFileState& m = *mp;
  const BlobDescriptor d = m.Blob;
  ResetBlob(m);
  if (!d.Active || d.Mode != kBlobWrite) return false;
  bool wrote = d.Written > 0;
  if (wrote) {
    // dBASE III: the data and two end marks; the others: the block header before the data.
    std::uint16_t rc = 0;
    if (m.Kind == kDbase3Memo) {
      // Its first bytes must not read as another form or as a lost memo.
      std::uint8_t first[kBlockHeader] = {};
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(d.Written, kBlockHeader));
      rc = ReadAll(m.Fd, first, n, d.Start);
      if (rc == 0 && !Dbase3CanHold({reinterpret_cast<const char*>(first), n})) {
        m.Blob = d;
        BlobError(m, 1005, "DestroyBlobDescriptor");
        ResetBlob(m);
        return false;
      }
      const std::uint8_t marks[2] = {kEof, kEof};
      if (rc == 0) rc = WriteAll(m.Fd, marks, 2, d.Start + d.Written);
    } else {
      std::uint8_t head[kBlockHeader];
      PutBlockHeader(m.Kind, head, static_cast<std::size_t>(d.Written));
      rc = WriteAll(m.Fd, head, kBlockHeader, d.Start - kBlockHeader);
    }
    if (rc != 0) {
      m.Blob = d;
      BlobError(m, rc, "DestroyBlobDescriptor");
      return false;
    }
  }
  // Releases the memo lock; the next free block then lies behind the BLOB.
  if (!UpdateMemoHeader(m)) return false;
  return wrote;
}

std::int64_t ReadBlobStream(void* buffer, std::int64_t count) {
  MemoFileState* mp = BlobMemo("ReadBlobStream");
  if (mp == nullptr) return 0;
  MemoFileState& m = *mp;
  BlobDescriptor& d = m.Blob;
  if (!d.Active || d.Mode != kBlobRead || count <= 0) return 0;
  // Never past the memo's own data: its stored length, or a memo without header its end mark.
  count = std::min(count, std::max<std::int64_t>(d.Bound - d.Position, 0));
  if (count <= 0) {
    if (d.Size < 0) d.Size = d.Bound;  // at the end mark
    return 0;
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 32767));
    if (std::uint16_t rc = ReadAll(m.Fd, out + done, piece, d.Start + d.Position + done); rc != 0) {
      BlobError(m, rc, "ReadBlobStream");
      return 0;
    }
    done += static_cast<std::int64_t>(piece);
  }
  d.Position += done;
  if (d.Size < 0 && d.Position >= d.Bound) d.Size = d.Bound;
  return done;
}

std::int64_t WriteBlobStream(const void* buffer, std::int64_t count) {
  MemoFileState* mp = BlobMemo("WriteBlobStream");
  if (mp == nullptr) return 0;
  MemoFileState& m = *mp;
  BlobDescriptor& d = m.Blob;
  if (!d.Active || d.Mode != kBlobWrite || count <= 0) return 0;
  if (d.Size >= 0) count = std::min(count, std::max<std::int64_t>(d.Size - d.Position, 0));
  if (count <= 0) return 0;
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  // A dBASE III memo ends at its first end mark: data holding one cannot be stored there.
  if (m.Kind == kDbase3Memo && std::memchr(in, kEof, static_cast<std::size_t>(count)) != nullptr) {
    AbandonBlob(m, 1005);
    return 0;
  }
  std::int64_t done = 0;
  while (done < count) {
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count - done, 32767));
    if (std::uint16_t rc = WriteAll(m.Fd, in + done, piece, d.Start + d.Position + done); rc != 0) {
      AbandonBlob(m, rc);
      return 0;
    }
    done += static_cast<std::int64_t>(piece);
  }
  d.Position += done;
  d.Written = std::max(d.Written, d.Position);
  return done;
}

std::int64_t SeekBlobStream(std::int64_t offset, int origin) {
  MemoFileState* mp = BlobMemo("SeekBlobStream");
  if (mp == nullptr) return 0;
  BlobDescriptor& d = mp->Blob;
  if (!d.Active || d.Block == 0 || d.Mode == 0) return 0;
  std::int64_t to = d.Position;
  if (origin == 0) {
    to = offset;
  } else if (origin == 1) {
    to = d.Position + offset;
  } else if (origin == 2) {
    // A memo without header was read through to its end mark when it was opened.
    if (d.Size < 0 && d.Mode == kBlobRead) d.Size = d.Bound;
    if (d.Size >= 0) to = d.Size + offset;
    else if (d.Mode == kBlobWrite) to = d.Position;
  }
  d.Position = std::max<std::int64_t>(to, 0);
  return d.Position;
}

void InitMemoModule() {
  BeginMemoText();
  g_blocks_read = 0;
  MemoHooks.AssignMemo = [](std::int32_t block, MemoTextReader& reader) {
    return AssignMemo(block, reader);
  };
  MemoHooks.PackMemofile = [] { return PackMemofile(); };
  MemoHooks.OpenMemofile = [](const std::string& table) { return OpenMemofile(table); };
  MemoHooks.CloseMemofile = [] { CloseMemofile(); };
  MemoHooks.CopyMemoFrom = [](std::uint8_t area, std::int32_t block) {
    return CopyMemoFrom(area, block);
  };
  MemoHooks.CopyMemoTo = [](std::uint8_t area, std::int32_t block) {
    return CopyMemoTo(area, block);
  };
  MemoHooks.ZapMemofile = [] { ZapMemofile(); };
  MemoHooks.AddMemo = [](const std::string& text) { return AddMemo(text); };
  MemoHooks.PackMemoInto = [](const PackedTable& table) { return PackMemoInto(table); };
  MemoHooks.MemoTextOf = [](std::uint8_t area, std::int32_t block, std::string& text) {
    return MemoTextOf(area, block, text);
  };
}

}  // namespace tz
