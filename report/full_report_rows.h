// Row helpers shared by the result reports: each formats GearPairData values with the
// number formatters and hands the texts to the unit-aware writers of the report engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numfmt.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "report/report_lines.h"
#include "report/report_rules.h"
#include "report/report_units.h"

inline std::string Num(int w, int d, Real x) { return RealToStr(w, d, x); }

// A section heading: the title and a double rule.
inline void OutSection(std::string_view title) {
  OutLine(title);
  OutLine(OutDoubleRule());
}
inline void OutBlankLine() { OutLine(""); }

inline void RowValue(std::string_view text, std::string_view symbol, std::string_view unit, Real x,
                     int w, int d) {
  OutValueRow(text, symbol, unit, Num(w, d, x));
}
inline void RowPair(std::string_view text, std::string_view symbol, std::string_view unit,
                    const PerGear<Real>& v, int w, int d) {
  OutPairRow(text, symbol, unit, Num(w, d, v[1]), Num(w, d, v[2]));
}
inline void RowIntPair(std::string_view text, std::string_view symbol, std::string_view unit,
                       const PerGear<std::int32_t>& v, int w) {
  OutPairRow(text, symbol, unit, IntStrR(v[1], w), IntStrR(v[2], w));
}
inline void RowLength(std::string_view text, std::string_view symbol, Real x, int w, int d) {
  OutLength(text, symbol, Num(w, d, x));
}
inline void RowLengthPair(std::string_view text, std::string_view symbol, const PerGear<Real>& v,
                          int w, int d) {
  OutLengthPair(text, symbol, Num(w, d, v[1]), Num(w, d, v[2]));
}
inline void RowMicronPair(std::string_view text, std::string_view symbol, const PerGear<Real>& v,
                          int w, int d) {
  OutMicronPair(text, symbol, Num(w, d, v[1]), Num(w, d, v[2]));
}
inline void RowStress(std::string_view text, std::string_view symbol, Real x, int w, int d) {
  OutStress(text, symbol, Num(w, d, x));
}
inline void RowStressPair(std::string_view text, std::string_view symbol, const PerGear<Real>& v,
                          int w, int d) {
  OutStressPair(text, symbol, Num(w, d, v[1]), Num(w, d, v[2]));
}
inline void RowForce(std::string_view text, std::string_view symbol, Real x, int w, int d) {
  OutForce(text, symbol, Num(w, d, x));
}

// The page steps after which a report tests AbortFlag; false: stop the report.
inline bool ReportPageHeader() {
  OutPageHeader(1);
  return RunFlags.AbortFlag == 0;
}
inline bool ReportPageEnd() {
  OutPageEnd();
  return RunFlags.AbortFlag == 0;
}
