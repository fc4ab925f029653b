// The state of one open table: its file, header, fields, current record, locks and the
// record handed to the caller. The file layer works on this record alone; the numbered
// areas that hold these records are the work areas' business.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbase/engine_hooks.h"
#include "dbase/table_window.h"

namespace tz {

// One field of an open table.
struct FieldEntry {
  std::string Name;  // at most 10 characters, upper case
  char Type = 'C';   // C, D, F, L, M, N (B, G and P are kept as M)
  std::uint8_t Length = 0;
  std::uint8_t Decimals = 0;
  std::uint16_t Offset = 0;  // in the stored record; the first field is at 1
};

// Record transform: changes the record bytes after the deletion flag in place.
using RecordTransform = std::function<void(std::uint8_t* data, std::size_t length)>;

struct RecordLockEntry {
  std::int32_t Record = 0;
  std::uint16_t Tag = 0xFFFF;
};

struct WorkArea {
  std::string FileName;   // absolute path with extension
  std::string ShortName;  // at most 12 characters
  std::array<std::uint8_t, 32> Header{};
  bool HasMemo = false;
  bool HideDeleted = false;
  std::uint16_t HeaderLength = 0;
  std::uint16_t RecordLength = 0;
  std::uint8_t FieldCount = 0;
  std::vector<FieldEntry> Fields;
  std::uint8_t HeaderState = 0;  // 0 closed, 1 clean, 2 rewritten, 3 appended
  std::string LastUpdate;        // YYYYMMDD
  std::vector<std::uint8_t> RecordBuffer;
  std::int32_t RecordCount = 0;
  std::int32_t CurrentRecord = 0;
  bool AtEOF = false;
  bool AtBOF = false;
  std::uint16_t FileMode = 0;
  bool TransformOn = false;
  RecordTransform WriteTransform;
  RecordTransform ReadTransform;
  int TableFile = -1;
  bool IsVirtual = false;
  std::uint8_t* TypedRecord = nullptr;
  std::uint16_t TypedRecordSize = 0;
  bool OwnsTypedRecord = false;
  std::vector<std::uint8_t> OwnedTypedRecord;
  std::function<bool()> FilterMethod;
  ExprHandle FilterExpr = nullptr;
  std::function<void()> RelationProc;
  std::string Alias;
  std::function<bool()> WhileMethod;
  ExprHandle WhileExpr = nullptr;
  void* MemoFile = nullptr;    // the memo module's state
  std::uint8_t LockState = 0;  // 0 none, 1 file lock, 2 append lock, 3 record locks
  std::uint16_t LockCount = 0;
  std::vector<RecordLockEntry> LockList;  // front = newest
  std::vector<std::uint8_t> SwapBuffer;
  bool Exclusive = false;

  // Beyond the classic record: the descriptor that carries the share lock (the table file,
  // or a read-write descriptor of it for a read-only exclusive open), a table that may
  // only be read (its header promises more records than the file holds), the identity of
  // the opened file, and the file layer's knowledge of the file's tail.
  int LockFile = -1;
  bool ReadOnly = false;
  std::uint64_t Device = 0, Inode = 0;
  std::int64_t KnownFileSize = -1;  // exclusive areas: size after our own last write
  // A shared open counted records past the header's count; the area's first header write
  // puts them into it (a shared open itself never writes).
  bool CountAdopted = false;
  // Exclusive areas of the work areas collect appended records (from record PendingFirst
  // on) and write them with one header write; every reader or writer of the file writes
  // them out first (SettleTable). Reads ahead keep a window of whole records (from record
  // AheadFirst on), dropped on every write to the table.
  bool BufferAppends = false;
  std::vector<std::uint8_t> Pending;
  std::int32_t PendingFirst = 0;
  std::vector<std::uint8_t> Ahead;
  std::int32_t AheadFirst = 0, AheadCount = 0;
  std::int32_t LastRead = 0;  // the record read last, to tell a scan from single reads
  // Areas that cannot read ahead (other programs may write the table) copy the records of
  // a scan out of a window mapped on the file, which shows every change at once.
  TableWindow Window;
  std::vector<std::uint8_t> Scratch;
  // The DateFormat the typed record's date texts were written in: an unchanged date is
  // recognised as unchanged even when the format changed since.
  mutable int TypedDateFormat = -1;
};

}  // namespace tz
