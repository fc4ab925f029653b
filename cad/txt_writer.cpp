#include "cad/txt_writer.h"

#include "base/numfmt.h"
#include "cad/cad_format.h"
#include "cad/cad_settings.h"
#include "cad/cad_text.h"
#include "cad/dxf_writer.h"

void TxtWriter::Record(std::string_view keyword, std::initializer_list<std::string> values) {
  std::string line(keyword);
  for (const std::string& v : values) {
    line += '\t';
    line += v;
  }
  PutLine(line);
}

std::string TxtNumber(long double x) {
  std::string s = FmtFixedDot(CadSettings.Decimals, x);
  if (NumberFormatSettings.DecimalMark == 2) DotToComma(s);
  return s;
}

void TxtWriter::Header(long double xmin, long double ymin, long double xmax,
                               long double ymax) {
  Record(kTxtMinMax, {TxtNumber(xmin), TxtNumber(ymin), TxtNumber(xmax), TxtNumber(ymax)});
}

void TxtWriter::BeginBlocks() { PutLine(kTxtSectionBlocks); }

void TxtWriter::BeginBlock(std::string_view name) { Record(kTxtBlock, {std::string(name)}); }

void TxtWriter::EndBlock() { PutLine(kTxtEndBlock); }

void TxtWriter::BeginEntities() { PutLine(kTxtSectionEntities); }

void TxtWriter::Line(long double x1, long double y1, long double x2, long double y2) {
  Record(kTxtLine, {TxtNumber(x1), TxtNumber(y1), TxtNumber(x2), TxtNumber(y2)});
}

void TxtWriter::Circle(long double x, long double y, long double r) {
  Record(kTxtCircle, {TxtNumber(x), TxtNumber(y), TxtNumber(r)});
}

void TxtWriter::Arc(long double x, long double y, long double start, long double end,
                            long double r) {
  if (IsFullTurnArc(start, end)) {
    Circle(x, y, r);
    return;
  }
  Record(kTxtArc, {TxtNumber(x), TxtNumber(y), TxtNumber(r), TxtNumber(start), TxtNumber(end)});
}

void TxtWriter::Text(std::string_view text, long double x, long double y) {
  Record(kTxtText, {TxtNumber(x), TxtNumber(y), CadFileText(text)});
}

void TxtWriter::Solid(long double x1, long double y1, long double x2, long double y2,
                              long double x3, long double y3, long double x4, long double y4) {
  Record(kTxtSolid, {TxtNumber(x1), TxtNumber(y1), TxtNumber(x2), TxtNumber(y2), TxtNumber(x3),
                     TxtNumber(y3), TxtNumber(x4), TxtNumber(y4)});
}

void TxtWriter::Insert(std::string_view name, long double x, long double y,
                               long double angle, long double sx, long double sy) {
  Record(kTxtInsert, {std::string(name), TxtNumber(x), TxtNumber(y), TxtNumber(angle),
                      TxtNumber(sx), TxtNumber(sy)});
}

void TxtWriter::Layer(std::int32_t layer) { SetDxfLayer(layer); }

void TxtWriter::End() { PutLine(kTxtEof); }
