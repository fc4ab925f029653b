// Layout of the typed record: the current record as native values, one slot per field in
// field order after one leading byte (1 = deletion mark).
//
//   C             field length + 1  length byte, characters
//   D             11                length byte, up to 10 characters: the date in the
//                                   order of DateFormat, always with a four-digit year
//   N, F (dec>0)  8                 double
//   N, F (dec=0)  8                 int64
//   L             1                 1 true, 0 false
//   M             4                 int32 memo block (0 none)
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "dbase/table_state.h"

namespace tz {

std::uint16_t SlotSize(const FieldEntry& f);
// 1 + the slot sizes.
std::uint32_t TypedRecordSizeOf(std::span<const FieldEntry> fields);
// Offset of field n's slot (n = 0: the deletion byte).
std::uint32_t SlotOffset(std::span<const FieldEntry> fields, int n);

// One field's conversions. Stored bytes are the field's `Length` bytes.
// date_format: the DateFormat for date texts (-1: the current one).
void StoredToSlot(const FieldEntry& f, const std::uint8_t* stored, std::uint8_t* slot,
                  int date_format = -1);
// false with a reason when the value cannot be stored (too wide, invalid date).
bool SlotToStored(const FieldEntry& f, const std::uint8_t* slot, std::uint8_t* stored,
                  std::string& reason);
bool SlotsEqual(const FieldEntry& f, const std::uint8_t* a, const std::uint8_t* b);

// Date texts of the typed record: YYYYMMDD to the display order with four-digit year,
// and back (two-digit years by the century window). Empty text = empty date.
std::string StoredDateToTyped(std::string_view stored, int date_format = -1);
bool TypedDateToStored(std::string_view text, std::string& stored);

}  // namespace tz
