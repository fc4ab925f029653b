// Open NDX indexes of the work areas: opening index files into the 16 index slots of an
// area (ndx_slots.h), the controlling index and the natural order, the header copy of an
// open index, and closing. The module's start and end, IndexInit and IndexDone, are in
// ndx_module.h.
//
// An index whose table stamp is missing, cleared or differs from the table's record count
// is checked against the table before it is used; a sound one is stamped again, an
// unsound one rebuilt when the area can have the table to itself, else refused.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dbase-index/ndx_key.h"
#include "dbase-index/ndx_slots.h"

namespace tz {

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
void WriteAnchorNode(IndexControlBlock& ix);
// The table stamp alone: the index's StampCount, or cleared when that is -1.
void WriteAnchorStamp(int slot);
void WriteAnchorStamp(const IndexControlBlock& ix);
// The index's StampCount from the stamp on disk.
void RereadAnchorStamp(int slot);
void RereadAnchorStamp(IndexControlBlock& ix);
std::string IndexFileName(int slot);

// Closes one slot (the header written when changed); the area logs off its semaphore file
// with its last index.
void CloseIndex(int slot);
// Every slot of the current area, natural order left, semaphore LOGOUT.
void CloseAllIndexes();

// Lets a block go without writing anything: its descriptor is closed, its expression
// freed, the shared path forgotten when it was the block's.
void ReleaseIndexBlock(std::unique_ptr<IndexControlBlock> ix);

}  // namespace tz
