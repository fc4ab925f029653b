// Memo files beside tables: the dBASE III, dBASE IV and FoxPro forms, opened and closed with
// their table, read as lines, new memos added at the end, memos copied between tables and the
// file compacted when the table is packed. The work-area layer reaches this module only
// through MemoHooks (InitMemoModule fills them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/engine_hooks.h"

namespace tz {

// The byte-stream view of one memo of an area (one per memo file).
struct BlobDescriptor {
  bool Active = false;
  std::uint8_t Mode = 0;         // 0 none, kBlobRead, kBlobWrite
  std::int64_t Size = -1;        // data length; -1 until known (a memo without block header)
  std::int64_t Start = 0;        // file position of the first data byte
  std::int32_t HeaderBytes = 0;  // 8 when the memo has a block header
  std::int64_t Position = 0;     // within the data
  std::int32_t Block = 0;
  std::int32_t Spare = 0;       // -1 when a stream opened it
  std::int64_t Written = 0;     // the furthest byte written
  std::int64_t Bound = 0;       // read mode: the length of the memo's own data
};
inline constexpr std::uint8_t kBlobRead = 1;
inline constexpr std::uint8_t kBlobWrite = 2;

// One memo file, owned by its work area (WorkArea::MemoFile) from USE to close.
struct MemoFileState {
  int Fd = -1;
  int LockFd = -1;  // carries the share lock: Fd, or its own for a read-only exclusive open
  bool ShareExclusive = false;
  std::string Path;
  std::uint8_t Kind = 0x8B;
  std::uint16_t BlockSize = 512;
  bool Locked = false;
  BlobDescriptor Blob;
};

// One line of a memo read by GetMemo: its text and how it ended (0x0D carriage return, 0x8D
// soft return, 0 wrapped or last).
struct MemoLine {
  std::string Text;
  std::uint8_t Mark = 0;
};

// Memo kind of a table's version byte (0x83, 0x8B, 0x8C, 0xF5; anything else the default).
std::uint8_t MemoKindOf(std::uint8_t version);
// The current area's memo file, nullptr when it has none.
MemoFileState* CurrentMemo();
std::uint8_t GetMemoType();
bool CreateMemofile(const std::string& path);

// Opens the memo file of the current area's table `table` (see MemoFileName).
std::uint16_t OpenMemofile(const std::string& table);
void CloseMemofile();

// Reads the memo of `block` (its magnitude) into the line table; block 0 is an empty memo.
bool GetMemo(std::int32_t block);
const std::vector<MemoLine>& MemoLines();

// Stores text as a new memo; its block number, 0 when nothing was stored.
std::int32_t AddMemo(std::string_view text);
// Stores text in place of the memo at `old_block`: the new block number, 0 for an empty text
// or on failure (error raised). The old memo is never written over: dBASE IV memos go to a run
// of another program's free list apart from it or to the end, the other forms to the end. No
// block is released: the record may point at the old memo until the caller writes the new
// number, and unused blocks wait for the next pack.
std::int32_t EditMemo(std::int32_t old_block, std::string_view text);
// The memo as a text written line by line: the line table is cleared, written text is cut into
// lines at CR, soft return and LF (CR LF is one end), and CloseMemo stores it with EditMemo.
// WriteMemoText is false past MemoLineLimit lines.
void BeginMemoText();
bool WriteMemoText(std::string_view text);
std::int32_t CloseMemo(std::int32_t old_block);
// Copies the memo of `block` in the source area's memo file into the current area's one:
// CopyMemoFrom to the end, CopyMemoTo under the same block number, so that a record copied
// as it is keeps its reference. That block must lie at or behind the end (no memo is written
// over another): else error 1005 and nothing is written. Both give the new block number.
// The stored text of `block` in the area's memo file; false (engine error raised) when it
// cannot be read. Block 0 is the empty text.
bool MemoTextOf(std::uint8_t area, std::int32_t block, std::string& text);
std::int32_t CopyMemoFrom(std::uint8_t source_area, std::int32_t block);
std::int32_t CopyMemoTo(std::uint8_t source_area, std::int32_t block);
bool PackMemofile();
// The crash-safe pack: the new memo file for the packed table, written before either file is
// renamed (see dbase/pack_marker.h).
bool PackMemoInto(const PackedTable& table);
void ZapMemofile();
// Attaches the memo of `block` for reading by lines; wrapped lines are joined.
bool AssignMemo(std::int32_t block, MemoTextReader& reader);

// BLOBs of the current area. CreateBlobDescriptor opens the memo at `block` for reading, or
// a new memo at the end of the file for writing, the memo lock held until
// DestroyBlobDescriptor; its block number, 0 on failure. DestroyBlobDescriptor gives a
// written memo its block header (dBASE III: its end marks; data that begins like a block
// header or with eight zero bytes is refused there, 1005), updates the header, which
// releases the lock, and is true when a memo was stored. Reads and writes give the bytes
// done; SeekBlobStream takes origin 0 (start), 1 (position) or 2 (end) and gives the new
// position.
BlobDescriptor* CurrentBlobDescriptor();
std::int32_t CreateBlobDescriptor(bool stream, std::int32_t block, std::uint8_t mode);
bool DestroyBlobDescriptor();
std::int64_t ReadBlobStream(void* buffer, std::int64_t count);
std::int64_t WriteBlobStream(const void* buffer, std::int64_t count);
std::int64_t SeekBlobStream(std::int64_t offset, int origin);

// True (after raising the error) when the current area has no table or no memo file.
bool CheckMemoField(std::string_view routine);

void InitMemoModule();

}  // namespace tz
