// The retained picture of the graphics window: one text record per drawing operation,
// "code;field;field...". The text is the contract between recording and replay (and the
// files the PNG tool reads), so it never depends on a locale: reals carry 8 significant
// digits with '.' as decimal mark.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// One record: the code, then each field preceded by ';'.
using DisplayListRecord = std::string;
using TDisplayList = std::vector<DisplayListRecord>;

enum DisplayListCode : std::int32_t {
  dlMoveTo = 1,
  dlLineTo = 2,
  dlCircle = 3,
  dlLine = 4,
  dlArc = 5,
  dlText = 6,
  dlSolid = 7,
  dlColor = 8,
  dlTextStyle = 9,
  dlWindow = 10,
  dlLineStyle = 11,
  dlLineWidth = 12,
  dlSleep = 13,
};

// A real in record form: fixed notation while the value, rounded to 8 significant digits,
// has at most 8 integer digits and is at least 0.00001 in magnitude (trailing zeros and a
// trailing '.' dropped; zero is "0"), else "d.dddE[-]xx" with at least two exponent
// digits and no '+'.
std::string FormatRecordReal(long double v);

// One record: code, then each field preceded by ';'.
std::string DisplayRecord(DisplayListCode code, std::initializer_list<long double> reals);

// Reading a record back. A field that is no number reads as 0.
long double ParseRecordReal(std::string_view s);
std::int32_t ParseRecordInt(std::string_view s);

// A record split for the replay: the code and the fields after it. The field count a code
// takes is fixed; the last of them runs to the end of the line (so a text may hold ';').
struct ParsedRecord {
  std::int32_t code = 0;
  long double v[8] = {};
  std::int32_t n = 0;     // integer of codes 8, 11, 12, 13
  std::string_view text;  // code 6
};
ParsedRecord ParseDisplayRecord(std::string_view record);
