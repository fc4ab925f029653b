// The work areas: every open table lives in one numbered area; one area is current and
// every command works on its table. This header holds the WorkArea record (the state of
// one open table) and the area table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/engine_hooks.h"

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
  // The DateFormat the typed record's date texts were written in: an unchanged date is
  // recognised as unchanged even when the format changed since.
  mutable int TypedDateFormat = -1;
};

inline constexpr int kAreaCount = 35;
inline constexpr int kSelectableAreas = 33;
inline constexpr int kTransferArea = 35;

// Slots 1..35 (0 unused).
inline std::array<std::unique_ptr<WorkArea>, kAreaCount + 1> WorkAreas;
inline std::uint8_t CurrentArea = 1;

// The table of the current area, or nullptr.
inline WorkArea* Current() { return WorkAreas[CurrentArea].get(); }

void SelectFirstArea();

}  // namespace tz

namespace tz {

// Module start: empties every area, clears the memo hooks, sets the shared open mode and
// registers the closing of all areas with the engine's halt. Module end: closes areas 34,
// 35 and then 1..33 when CloseAreasAtExit is on.
void InitWorkAreas();
void DoneWorkAreas();

// Guard of every command: reports 215 and answers true when the current area is empty.
bool AreaNotOpen(std::string_view routine);

void Select(int n);
std::uint8_t GetCurrentArea();
std::string CurrentDbfName();
std::uint8_t FieldCount();
char FieldType(int n);
std::uint8_t FieldLen(int n);
std::uint8_t FieldDec(int n);
std::string Field(int n);
std::uint8_t FieldNo(std::string_view name);
std::uint8_t* FieldAddress(int n);
std::string SField(int n);
void RecordToBuffer();
// false (reported) when a value does not fit its field; the record buffer is then unchanged.
bool BufferToRecord(bool keep_unchanged = true);
void ClearRecord();
void CloseAllAreas();

}  // namespace tz
