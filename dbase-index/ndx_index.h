// Open NDX indexes of the work areas: the 16 index slots of every area, opening index
// files into them, the controlling index (slot 1) and the natural order, the header copy
// of an open index, and the installation of the index engine into the work-area layer.
//
// Slot 1 always holds the controlling index. When the index of order k (k > 1) controls,
// it sits in slot 1 and the index of order 1 in slot k; every other index sits in the slot
// of its own order number.
//
// An index whose table stamp is missing, cleared or differs from the table's record count
// is checked against the table before it is used; a sound one is stamped again, an
// unsound one rebuilt when the area can have the table to itself, else refused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbase-index/ndx_build.h"
#include "dbase-index/ndx_format.h"
#include "dbase-index/ndx_key.h"
#include "dbase-index/ndx_node.h"
#include "dbase/engine_hooks.h"
#include "dbase/work_area.h"

namespace tz {

inline constexpr int kIndexSlots = 16;
inline constexpr int kIndexAreas = 34;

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
  std::uint64_t Device = 0, Inode = 0;
  // Remembered before a Replace: the record's stored key, its record, and whether the
  // update began with a stamp equal to the table's count.
  std::string ReplaceKey;
  std::int32_t ReplaceRecord = 0;
  bool Restamp = false;

  int KeyLength() const { return Header.KeyLength; }
  NdxKeySpec Spec() const;
};

struct AreaIndexState {
  std::array<std::unique_ptr<IndexControlBlock>, kIndexSlots + 1> Slots;  // 1..16
  bool NaturalOrder = false;
  NdxPageCache Cache;  // of the controlling index
};

// The last move found a key, or the last search found the key.
inline std::uint8_t IndexFound = 0;
// The slot the walking routines work on (1 but while other slots are walked).
inline std::uint8_t CurrentIndexSlot = 1;
// The slot whose key the key builders produce.
inline std::uint8_t CurrentKeySlot = 1;

AreaIndexState& IndexStateOf(int area);
// The index in a slot of the current area, nullptr when empty.
IndexControlBlock* IndexInSlot(int slot);
// The current area has indexes open but navigates in record order.
bool InNaturalOrder();

// Opens a resolved path into an empty slot; LastErrorCode tells success.
void OpenIndex(const std::string& path, bool no_cache, bool soundex, const KeyMaker& key_maker,
               bool descending, int slot);
// Name with option words into a slot 1..16; true when the index is open.
bool SetIndexTo(std::string_view name, int slot, const KeyMaker& key_maker);
// Closes the area's indexes and opens the blank-separated names into slots 1, 2, ...
void Set_Index_To(std::string_view list);
void Set_Index_ToCB(std::string_view name, int slot, const KeyMaker& key_maker);
void Set_Index_ToLFN(std::string_view name, int slot);
void Set_Order_To(int n);
std::uint8_t CurrentOrder();

void ReadAnchorNodes();
// The header without the table stamp, which stays as it is on disk.
void WriteAnchorNode(int slot);
// The table stamp alone: the slot's StampCount, or cleared when that is -1.
void WriteAnchorStamp(int slot);
// The slot's StampCount from the stamp on disk.
void RereadAnchorStamp(int slot);
std::string IndexFileName(int slot);

// Closes one slot (the header written when changed); the area logs off its semaphore file
// with its last index.
void CloseIndex(int slot);
// Every slot of the current area, natural order left, semaphore LOGOUT.
void CloseAllIndexes();

// The file (by device and inode) is open as an index in some area.
bool IndexFileOpenAnywhere(const std::string& path);

// The key of the current record for the index in a slot: key length bytes.
const std::string& CurrentRecordKey(int slot);
// The key of the current record for the index in CurrentKeySlot.
const std::string& IndexKeyBuilder();

// Module start: fills IndexHooks and sets IndexUnitLinked (254 when already set). Module
// end: closes the indexes of every area and clears IndexUnitLinked.
void IndexInit();
void IndexDone();

}  // namespace tz
