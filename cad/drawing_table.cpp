#include "cad/drawing_table.h"

#include "cad/cad_output.h"

namespace {

constexpr std::size_t kTableTextMax = 80;

std::string Cut(std::string_view s, std::size_t n) { return std::string(s.substr(0, n)); }

void SetTexts(TDrawingTable& t, const TTableTexts& texts) {
  for (int i = 1; i <= 7; ++i) t.Texts[i] = Cut(texts[i - 1], kTableTextMax);
}

}  // namespace

TDrawingTable BeginDrawingTable(long double x, long double y, long double h,
                                const TTableWidths& widths, const TTableTexts& headings) {
  TDrawingTable t;
  t.Borders[1] = x;
  for (int i = 1; i <= 7; ++i) t.Borders[i + 1] = t.Borders[i] + h * widths[i - 1] * 0.9L;
  SetTexts(t, headings);
  t.TextHeight = h;
  t.RowHeight = 2 * h;
  t.TopY = y;
  t.LineY = y - 2 * h;
  t.TextY = y - 1.5L * h;
  // The first unused column ends the table.
  int used = 0;
  while (used < 7 && widths[used] > 0) ++used;
  t.BorderCount = used + 1;

  const int n = t.BorderCount;
  SetCadLayer(17);
  DrawCadRectangle(static_cast<double>(t.Borders[1]), static_cast<double>(t.TopY),
                   static_cast<double>(t.Borders[n]), static_cast<double>(t.TopY - t.RowHeight));
  for (int i = 1; i <= n; ++i)
    DrawCadLine(t.Borders[i], t.TopY, t.Borders[i], t.TopY - t.RowHeight);
  SetCadTextStyle(2, 0, static_cast<double>(h), static_cast<double>(0.75L * h));
  WriteTableRowTexts(t);
  return t;
}

void AddDrawingTableRow(TDrawingTable& t, const TTableTexts& texts) {
  SetTexts(t, texts);
  const int n = t.BorderCount;
  SetCadLayer(17);
  DrawCadLine(t.Borders[1], t.LineY, t.Borders[n], t.LineY);
  for (int i = 1; i <= n; ++i)
    DrawCadLine(t.Borders[i], t.LineY, t.Borders[i], t.LineY + t.RowHeight);
  WriteTableRowTexts(t);
}

void WriteTableRowTexts(TDrawingTable& t) {
  SetCadLayer(18);
  // The leading blank keeps an empty cell drawn, one blank from its border.
  for (int i = 1; i < t.BorderCount; ++i)
    DrawCadText(Cut(" " + t.Texts[i], kTableTextMax + 1), t.Borders[i], t.TextY);
  t.LineY -= t.RowHeight;
  t.TextY -= t.RowHeight;
}

void DrawRuleLines(int n, double x, double y, double length, double spacing) {
  for (int i = 1; i <= n; ++i) DrawCadLine(x, y - i * spacing, x + length, y - i * spacing);
}
