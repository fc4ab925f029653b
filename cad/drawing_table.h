// Ruled tables of the drawing sheets: a heading row and up to seven text columns, every
// row 2 x h high with its texts 0.5 h above its bottom line and one blank from the left
// border. Coordinates are millimetres; the caller places a table with SetCadOrigin.
//
//   TDrawingTable t = BeginDrawingTable(x, y, h, {27, 9, 9}, {"Prüfmaß", "Wert", ""});
//   AddDrawingTableRow(t, {"W", "12.345", ""});
#pragma once

#include <array>
#include <string>
#include <string_view>

struct TDrawingTable {
  std::array<long double, 9> Borders{};  // 1..8: x of the column borders, [1] the left edge
  long double TopY = 0;
  long double LineY = 0;  // bottom line of the current row
  long double TextY = 0;  // base line of the current row's texts
  std::array<std::string, 8> Texts;  // 1..7, each at most 80 bytes
  long double TextHeight = 0;
  long double RowHeight = 0;
  int BorderCount = 0;  // 2..8
};

using TTableWidths = std::array<long double, 7>;  // in characters; unused columns 0, last
using TTableTexts = std::array<std::string_view, 7>;

// Draws the heading row (layer 17 lines, layer 18 texts) and sets the table's text style
// (font 2, height h, width 0.75 h), which its rows keep using.
TDrawingTable BeginDrawingTable(long double x, long double y, long double h,
                                const TTableWidths& widths, const TTableTexts& headings);
// The next row below the previous one, in whatever text style is current.
void AddDrawingTableRow(TDrawingTable& table, const TTableTexts& texts);
// Draws the current texts and moves down one row.
void WriteTableRowTexts(TDrawingTable& table);
// n horizontal lines from x to x + length at y - i x spacing, i = 1..n.
void DrawRuleLines(int n, double x, double y, double length, double spacing);
