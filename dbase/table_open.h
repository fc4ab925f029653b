// Opening, closing and packing tables in the current work area.
//
// USE takes a command text in the manner of xBase: a file name followed by option words
// (" EXCLUSIVE", " ALIAS name"). Pack writes the kept records into a new file beside the
// table and renames it over the old one, so an interrupted pack leaves the old table.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbase/table_state.h"

namespace tz {

void USE(std::string_view command, std::uint8_t* buffer, std::uint16_t size);
void UseWithTransform(std::string_view command, std::uint8_t* buffer, std::uint16_t size,
                      RecordTransform write_transform, RecordTransform read_transform);
void CloseArea();
void CloseAllAreas();
// Module start of the work areas: empties every area, clears the memo hooks, sets the
// shared open mode and registers the closing of all areas with the engine's halt. Module
// end: closes areas 34, 35 and then 1..33, each on its own, when CloseAreasAtExit is on.
void InitWorkAreas();
void DoneWorkAreas();
// 0 or the I/O code. Changes the share lock of the open file: no moment without it.
std::uint16_t ReopenDbf(bool exclusive);
bool Pack();

}  // namespace tz
