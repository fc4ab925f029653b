// Opening, closing and packing tables in the current work area.
//
// USE takes a command text in the manner of xBase: a file name followed by option words
// (" EXCLUSIVE", " ALIAS name"). Pack writes the kept records into a new file beside the
// table and renames it over the old one, so an interrupted pack leaves the old table.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbase/work_area.h"

namespace tz {

void USE(std::string_view command, std::uint8_t* buffer, std::uint16_t size);
void UseWithTransform(std::string_view command, std::uint8_t* buffer, std::uint16_t size,
                      RecordTransform write_transform, RecordTransform read_transform);
void CloseArea();
// 0 or the I/O code. Changes the share lock of the open file: no moment without it.
std::uint16_t ReopenDbf(bool exclusive);
bool Pack();

}  // namespace tz
