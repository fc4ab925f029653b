// The work areas: every open table lives in one numbered area; one area is current and
// every command works on its table. This header holds the area table and the field
// accessors of the current area.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "dbase/table_state.h"

namespace tz {

inline constexpr int kAreaCount = 35;
inline constexpr int kSelectableAreas = 33;
inline constexpr int kTransferArea = 35;

// Slots 1..35 (0 unused).
inline std::array<std::unique_ptr<WorkArea>, kAreaCount + 1> WorkAreas;
inline std::uint8_t CurrentArea = 1;

// The table of the current area, or nullptr.
inline WorkArea* Current() { return WorkAreas[CurrentArea].get(); }

void SelectFirstArea();

// The code page of the current area's table texts (code page 437 without a table).
CodePage CurrentCodePage();

}  // namespace tz

namespace tz {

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

}  // namespace tz
