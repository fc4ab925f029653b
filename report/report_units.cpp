#include "report/report_units.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/numfmt.h"
#include "report/report_lines.h"

namespace {

constexpr long double kMmPerInch = 25.4L;
constexpr long double kPsiPerNPerMm2 = 145.037L;
constexpr long double kNewtonPerLbf = 4.44822L;

struct NumberShape {
  int length;  // L
  int mark;    // p: 1-based position of the later of ',' and '.', 0 when there is none
};

NumberShape Shape(std::string_view text) {
  const auto comma = text.rfind(',');
  const auto dot = text.rfind('.');
  int mark = 0;
  if (comma != std::string_view::npos) mark = static_cast<int>(comma) + 1;
  if (dot != std::string_view::npos) mark = std::max(mark, static_cast<int>(dot) + 1);
  return {static_cast<int>(text.size()), mark};
}

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

long double Value(std::string_view text) { return StrToRealOrZero(std::string(text)); }

bool Inch() { return NumberFormatSettings.UnitSystem == 1; }

}  // namespace

std::string ToInchText(std::string_view mm) {
  if (Blank(mm)) return "";
  const auto [l, p] = Shape(mm);
  const long double v = Value(mm) / kMmPerInch;
  if (p == 0) return RealToStr(l - 1, 1, v);
  return RealToStr(std::max(2, p - 2), l - p + 1, v);
}

std::string ToPsiText(std::string_view n_per_mm2) {
  if (Blank(n_per_mm2)) return "";
  const auto [l, p] = Shape(n_per_mm2);
  const long double v = Value(n_per_mm2) * kPsiPerNPerMm2;
  if (p == 0) return RealToStr(l, 0, v);
  return RealToStr(p, std::max(0, l - p - 2), v);
}

std::string ToLbfText(std::string_view newton) {
  if (Blank(newton)) return "";
  const auto [l, p] = Shape(newton);
  const long double v = Value(newton) / kNewtonPerLbf;
  if (p == 0) return RealToStr(l, 0, v);
  return RealToStr(std::max(1, p - 1), l - p + 1, v);
}

// 1 µm is 1000/25.4 µin, about 39: the values grow by one and a half digits, so one
// decimal fewer keeps the precision of the micrometre text.
std::string ToMicroInchText(std::string_view micron) {
  if (Blank(micron)) return "";
  const auto [l, p] = Shape(micron);
  const long double v = Value(micron) * 1000.0L / kMmPerInch;
  if (p == 0) return RealToStr(l + 2, 0, v);
  return RealToStr(p + 1, std::max(0, l - p - 1), v);
}

void OutLength(std::string_view text, std::string_view symbol, std::string_view value) {
  if (Inch())
    OutValueRow(text, symbol, "in", ToInchText(value));
  else
    OutValueRow(text, symbol, "mm", value);
}

void OutLengthPair(std::string_view text, std::string_view symbol, std::string_view value1,
                   std::string_view value2) {
  if (Inch())
    OutPairRow(text, symbol, "in", ToInchText(value1), ToInchText(value2));
  else
    OutPairRow(text, symbol, "mm", value1, value2);
}

void OutMicronPair(std::string_view text, std::string_view symbol, std::string_view value1,
                   std::string_view value2) {
  if (Inch())
    OutPairRow(text, symbol, "µin"_cp437, ToMicroInchText(value1), ToMicroInchText(value2));
  else
    OutPairRow(text, symbol, "µm"_cp437, value1, value2);
}

void OutStress(std::string_view text, std::string_view symbol, std::string_view value) {
  if (Inch())
    OutValueRow(text, symbol, "lbf/in²"_cp437, ToPsiText(value));
  else
    OutValueRow(text, symbol, "N/mm²"_cp437, value);
}

void OutStressPair(std::string_view text, std::string_view symbol, std::string_view value1,
                   std::string_view value2) {
  if (Inch())
    OutPairRow(text, symbol, "lbf/in²"_cp437, ToPsiText(value1), ToPsiText(value2));
  else
    OutPairRow(text, symbol, "N/mm²"_cp437, value1, value2);
}

void OutForce(std::string_view text, std::string_view symbol, std::string_view value) {
  if (Inch())
    OutValueRow(text, symbol, "lbf", ToLbfText(value));
  else
    OutValueRow(text, symbol, "N", value);
}
