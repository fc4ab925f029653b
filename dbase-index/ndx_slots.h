// The open indexes of the work areas as the walking, building and updating routines see
// them: the slots of an area (ndx_state.h), the natural order, and the key of the current
// record for an open index. Opening and closing are in ndx_index.h.
#pragma once

#include <string>

#include "dbase-index/ndx_state.h"

namespace tz {

AreaIndexState& IndexStateOf(int area);
// The index in a slot of the current area, nullptr when empty.
IndexControlBlock* IndexInSlot(int slot);
// The current area has indexes open but navigates in record order.
bool InNaturalOrder();

// The file (by device and inode) is open as an index in some area.
bool IndexFileOpenAnywhere(const std::string& path);

// The key of the table's current record for an open index: key length bytes.
std::string BlockKey(IndexControlBlock& ix);
// The key of the current record for the index in a slot: key length bytes.
const std::string& CurrentRecordKey(int slot);
// The key of the current record for the index in CurrentKeySlot.
const std::string& IndexKeyBuilder();

}  // namespace tz
