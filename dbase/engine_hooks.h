// Entry points through which the engine core reaches the expression, index and memo
// modules. Each optional module fills its table in its own initialisation; an empty entry
// leaves the feature absent. The core never calls those modules directly, so the `dbase`
// library does not depend on them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tz {

struct WorkArea;

// Index module (slots in the order of the table; slot 17 has no entry).
struct TIndexHooks {
  std::function<bool()> HasIndex;                        // 0
  std::function<void()> SyncIndex;                       // 1
  std::function<std::int32_t()> FindNextRec;             // 2
  std::function<std::int32_t()> FindPriorRec;            // 3
  std::function<std::int32_t()> FindFirstRec;            // 4
  std::function<std::int32_t()> FindLastRec;             // 5
  std::function<bool()> IndexEOF;                        // 6
  std::function<bool()> IndexBOF;                        // 7
  std::function<void()> AppendNewKey;                    // 8
  std::function<void()> SaveCurrentKey;                  // 9
  std::function<void()> SaveKeysForReplace;              // 10
  std::function<void()> CompareKeys;                     // 11
  std::function<void()> SetIndexBOF;                     // 12
  std::function<void()> SetIndexEOF;                     // 13
  std::uint8_t* FoundFlag = nullptr;                     // 14: the index module's IndexFound byte
  std::function<void()> Reindex;                         // 15
  std::function<void()> CloseAllIndexes;                 // 16
  std::function<std::string(std::uint8_t)> IndexNameOf;  // 18
  std::function<std::function<std::string()>(std::uint8_t)> KeyTextFuncOf;  // 19
  std::function<std::function<std::string()>()> CurrentKeyTextFunc;         // 20
  std::function<bool(std::uint8_t)> IsAscending;                            // 21
  std::function<bool(std::uint8_t)> IsSoundex;                              // 22
  std::function<void(bool)> ReadSemaphoreProc;                              // 23
  std::function<void(bool)> LockSemaphoreProc;                              // 24
};

// A memo attached for reading line by line.
struct MemoTextReader {
  std::function<bool(std::string& line)> ReadLine;  // false at the end
  std::function<void()> Close;
};

// The new table of a pack, written whole and not yet renamed over the old one.
struct PackedTable {
  int Fd = -1;
  std::int32_t Records = 0;
  std::string TempPath;
};

// Memo module.
struct TMemoHooks {
  // 0: attach the memo of the given block for reading line by line.
  std::function<bool(std::int32_t block, MemoTextReader& reader)> AssignMemo;
  std::function<bool()> PackMemofile;                                        // 1
  std::function<std::uint16_t(const std::string& table)> OpenMemofile;  // 2: 0 or a code
  std::function<void()> CloseMemofile;                                       // 3
  // 4: copy the memo of `block` in the source area's memo file; the new block number.
  std::function<std::int32_t(std::uint8_t source_area, std::int32_t block)> CopyMemoFrom;
  // 5: the same, under the source's block number
  std::function<std::int32_t(std::uint8_t source_area, std::int32_t block)> CopyMemoTo;
  std::function<void()> ZapMemofile;                                                     // 6
  std::function<std::int32_t(const std::string& text)> AddMemo;                          // 7
  // 8: a pack's new memo file and the new references in the packed table, the pack marker,
  // then the memo file renamed; the table's rename follows. Empty: PackMemofile afterwards.
  std::function<bool(const PackedTable& table)> PackMemoInto;
  // 9: the text of `block` in the given area's memo file, as stored; false (with the
  // engine's error) when it cannot be read.
  std::function<bool(std::uint8_t area, std::int32_t block, std::string& text)> MemoTextOf;
};

// Opaque handle of a compiled expression of the expression module.
using ExprHandle = void*;

struct TExprHooks {
  std::function<ExprHandle(const std::string& text)> ExprCompileHook;
  std::function<void(ExprHandle& handle)> ExprFreeHook;
  std::function<const void*(ExprHandle& handle)> ExprEvalHook;
  std::function<std::string(ExprHandle handle)> ExprTextHook;
  std::function<const void*()> KeyEvalHook;
};

inline TIndexHooks IndexHooks;
inline TMemoHooks MemoHooks;
inline TExprHooks ExprHooks;

// The engine base clears the index and expression tables; the work-area layer the memo one.
void ClearEngineHooks();
void ClearMemoHooks();

// The index module is linked and controls the current area.
bool IndexActive();

}  // namespace tz
