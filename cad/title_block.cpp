#include "cad/title_block.h"

#include <algorithm>
#include <string>

#include "base/codepage.h"
#include "base/settings.h"
#include "cad/cad_blocks.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/drawing_table.h"
#include "cad/graph_device.h"
#include "calc/project_records.h"

namespace {

// Rows between the block's bottom text row and its top line at 43.
constexpr int kChangeRows = 8;

std::string ChangeIndex(int number) {
  if (ConfigSettings.ChangeIndexStyle == 1) return std::to_string(number);
  return std::string(1, static_cast<char>('a' + number - 1));
}

void Text(std::string_view s, double x, double y) { DrawCadText(s, x, y); }

// The logo's field of the title block: between its lines at x 73 and 116 and at y 9.4 and
// 22, the logo set in at (75, 10).
constexpr TBox kLogoField{73, 9.4L, 116, 22};
constexpr long double kLogoX = 75, kLogoY = 10;

// The logo at (75, 10) in its own size when it fits its field; a larger one made smaller
// (its shape kept) to fit with the same distances to the field's lines on every side, so
// that it never runs over the block's lines and texts.
void InsertTitleLogo() {
  long double x = kLogoX, y = kLogoY, s = 1;
  TBox box;
  if (CadLogoBox("logo_1", box) &&
      !BoxWithin(InsertedBox(box, x, y, 1), kLogoField)) {
    const long double room_x = kLogoField.XMax - kLogoField.XMin - 2 * (kLogoX - kLogoField.XMin);
    const long double room_y = kLogoField.YMax - kLogoField.YMin - 2 * (kLogoY - kLogoField.YMin);
    const long double w = box.XMax - box.XMin, h = box.YMax - box.YMin;
    if (w > room_x) s = room_x / w;
    if (h > room_y) s = std::min(s, room_y / h);
    x = kLogoX - box.XMin * s;
    y = kLogoY - box.YMin * s;
    if (s < 1) TellLogoMadeSmaller("$logo_1.dx$", s);
  }
  InsertCadBlock("logo_1", static_cast<double>(x), static_cast<double>(y), 0,
                 static_cast<double>(s), static_cast<double>(s));
}

}  // namespace

void DrawChangeHistoryRows() {
  const int count = std::min<int>(ChangeLog.ChangeCount, TChangeLog::kMaxChanges);
  if (count < 1) return;
  SetCadTextStyle(2, 0, 1.7, 1.3);
  SetCadLayer(3);
  // Older changes than the newest eight would stand above the block.
  const int first = std::max(1, count - kChangeRows + 1);
  for (int i = first; i <= count; ++i) {
    const TChangeRecord& c = ChangeLog.Changes[i];
    const double y = 6.5 + 4.2 * (i - first + 1);
    Text(ChangeIndex(i), 21, y);
    Text(c.Text.str(), 27, y);
    Text(c.Date.str(), 53, y);
    Text(c.Editor.str(), 66, y);
  }
}

void DrawTitleBlock(std::string_view name, std::string_view name2, std::string_view number) {
  PrintDefaults.SheetFrameKind = 2;

  SetCadLayer(5);
  DrawCadRectangle(18, 5, 205, 292);
  DrawCadLine(18, 43, 205, 43);

  SetCadLayer(4);
  DrawCadLine(73, 5, 73, 43);
  DrawCadLine(116, 5, 116, 43);
  DrawCadLine(73, 22, 205, 22);
  DrawCadLine(192, 9.4L, 192, 22);

  SetCadLayer(3);
  DrawCadRectangle(0, 0, 210, 297);
  DrawRuleLines(8, 18, 43, 55, 4.2);
  DrawRuleLines(4, 73, 43, 43, 4.2);
  DrawCadLine(26, 5, 26, 43);
  DrawCadLine(52, 5, 52, 43);
  DrawCadLine(65, 5, 65, 43);
  DrawCadLine(82, 22, 82, 43);
  DrawCadLine(98, 22, 98, 43);
  DrawCadLine(73, 9.4L, 205, 9.4L);
  DrawCadLine(160, 5, 160, 9.4L);
  DrawCadLine(192, 14, 205, 14);
  DrawCadLine(0, 148.5L, 15, 148.5L);

  SetCadTextStyle(2, 0, 1.6, 1.3);
  Text("Zust.", 19, 6);
  Text("Änderung"_cp437, 30, 6);
  Text("Datum", 54, 6);
  Text("Name", 65.6, 6);

  SetCadTextStyle(2, 0, 1.8, 1.5);
  Text("Datum", 85, 39.8);
  Text("Name", 100, 39.8);
  Text("Bearb.", 74, 35.6);
  Text("Gepr.", 74, 31.4);
  Text("Norm", 74, 27.2);
  Text(CadSettings.Row4Label, 74, 23.2);
  const TDrawingInfo& d = DrawingInfo;
  Text(d.DrawnDate.str(), 83.5, 35.6);
  Text(d.DrawnName.str(), 100, 35.6);
  Text(d.CheckedDate.str(), 83.5, 31.2);
  Text(d.CheckedName.str(), 100, 31.2);
  Text(d.StandardDate.str(), 83.5, 27.0);
  Text(d.StandardName.str(), 100, 27.0);
  Text(d.ExtraDate.str(), 83.5, 23.0);
  Text(d.ExtraName.str(), 100, 23.0);
  Text("Blatt", 194, 18);
  Text("Bl.", 200, 10.4);
  if (!d.ReplacesText.str().empty())
    Text((std::string("Ersatz für "_cp437) + std::string(d.ReplacesText.str())).substr(0, 26), 118,
         6.5);
  if (!d.ReplacedByText.str().empty())
    Text((std::string("Ersetzt durch ") + std::string(d.ReplacedByText.str())).substr(0, 29), 162,
         6.5);

  DrawChangeHistoryRows();

  SetCadLayer(5);
  SetCadTextStyle(2, 0, 5.0, 4.0);
  Text(name, 120, 32.5);
  Text(number, 120, 12.0);
  SetCadTextStyle(2, 0, 3.5, 2.8);
  Text(name2, 120, 25.0);
  SetCadTextStyle(2, 0, 1.5, 1.2);
  Text(DataFilePath(), 18, 1.0);

  // The plotting program's file defined the logo at the start of its blocks, when its file
  // was there; the other files get none.
  const std::uint16_t code = CadOutputState.CadCode;
  if ((code == kCadScreen && ReadLogoBlock("$logo_1.dx$", "logo_1")) ||
      (code == kCadPlotter && CadBlockDefined("logo_1")))
    InsertTitleLogo();
}
