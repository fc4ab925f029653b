// Finding records by content and reading or writing single fields in the table file.
// All of them compare the stored text of the file, not the typed record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tz {

// A value searched for: text (C, M and dates), number or logical.
using LocateValueType = std::variant<std::string, double, std::int64_t, bool>;

// field: in the field to search (0 any), out the field of the find (0 none).
void Search(std::string_view text, std::uint8_t& field, bool from_start);
std::string Peek(std::uint8_t field, std::int32_t record);
void Poke(std::string_view text, std::uint8_t field, std::int32_t record);
bool Locate(std::string_view field, const LocateValueType& value, bool no_case, bool exact);
void Continue();
bool LocateMulti(std::string_view fields, const std::vector<LocateValueType>& values, bool no_case,
                 bool exact, bool move);
std::string FieldFileText(std::uint8_t field, std::int32_t record);
bool MemoContains(std::string_view reference, std::string_view value);

void ClearLocateState();

}  // namespace tz
