// The index module's state: the engine settings it reads (the page cache switch is with the
// cache, ndx_node.h), the flags its routines hand each other, the open indexes of every
// work area and the semaphore nesting of the areas (their semaphore blocks are the
// semaphore module's). IndexInit (ndx_module.h) sets it up; nothing else resets it.
//
// Per work area 16 index slots. Slot 1 always holds the controlling index. When the index
// of order k (k > 1) controls, it sits in slot 1 and the index of order 1 in slot k; every
// other index sits in the slot of its own order number.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbase-index/ndx_build.h"
#include "dbase-index/ndx_format.h"
#include "dbase-index/ndx_key.h"
#include "dbase-index/ndx_node.h"
#include "dbase/engine_hooks.h"
#include "dbase/work_area.h"

namespace tz {

inline constexpr int kIndexSlots = 16;
inline constexpr int kIndexAreas = 34;

// Engine settings (nothing in the program changes them).
// The option-word wrappers make every index unique when this is on.
inline bool UniqueByDefault = false;
// The page cache of an area's controlling index, in bytes.
inline constexpr std::uint16_t IndexCacheSize = 4096;

// Flags the routines hand each other.
// The last move found a key, or the last search found the key.
inline std::uint8_t IndexFound = 0;
// Find compares whole keys (blank-padded search texts) instead of leading characters.
inline std::uint8_t ExactFind = 0;
// The slot the walking routines work on (1 but while other slots are walked).
inline std::uint8_t CurrentIndexSlot = 1;
// The slot whose key the key builders produce.
inline std::uint8_t CurrentKeySlot = 1;
// The record whose entry RemoveKey takes out.
inline std::int32_t RemoveRecordNumber = 0;

// One open index.
struct IndexControlBlock {
  std::uint8_t Order = 1;  // the slot it was opened in
  NdxNodeFile File;        // descriptor, path and node state
  NdxHeader Header;        // copy of the first 24 header bytes
  std::string ExprText;    // as stored (the KeyMakerMarker for a KeyMaker index)
  NdxKeyCompare Compare = nullptr;
  bool HeaderChanged = false;
  bool CharKey = false;
  bool Bof = false, Eof = false;
  bool Soundex = false, Descending = false;
  bool NoCache = false;
  KeyMaker Maker;
  ExprHandle Expr = nullptr;     // private compiled key expression
  std::string CurrentKey;        // saved key, key length bytes
  std::int32_t StampCount = -1;  // the table count the header vouches for, -1: none
  std::uint8_t StampFolding = 0;  // how the stamp says the character keys were folded
  std::uint64_t Device = 0, Inode = 0;
  // Remembered before a Replace: the record's stored key, its record, and whether the
  // update began with a stamp equal to the table's count.
  std::string ReplaceKey;
  std::int32_t ReplaceRecord = 0;
  bool Restamp = false;

  int KeyLength() const { return Header.KeyLength; }
  NdxKeySpec Spec() const;
};

// The indexes of one work area.
struct AreaIndexState {
  std::array<std::unique_ptr<IndexControlBlock>, kIndexSlots + 1> Slots;  // 1..16
  bool NaturalOrder = false;
  NdxPageCache Cache;  // of the controlling index
};

// The module's tables, each indexed by work area.
struct IndexModuleState {
  std::array<AreaIndexState, kAreaCount + 1> Areas;
  // The descent path shared by all controlling indexes, made with the first.
  std::shared_ptr<NdxDescentPath> Path;

  // The nesting of SetReadSemaphoreProc and SetLockSemaphoreProc.
  std::array<std::int32_t, kAreaCount + 1> ReadNesting{};
  std::array<std::int32_t, kAreaCount + 1> LockNesting{};
};
inline IndexModuleState IndexModule;

}  // namespace tz
