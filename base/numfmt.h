// Number formatting and parsing.
//
// Every number the program shows or writes as text passes RealToStr, which applies the
// user's "Dezimalstellen" shift and decimal mark. The formatters around it pick field width
// and decimals from the value itself. Parsers accept '.' and ',' and never fail: a text that
// is no number reads as 0.
//
// Nothing here depends on the C or Qt locale: digits come from std::to_chars/from_chars and
// our own rounding (halves away from zero, on the value's shortest decimal form). A
// non-finite value or one of magnitude 1e18 or more is shown as "***" in its field, and no
// formatter returns more than 64 characters.
//
// Texts are code page 437 bytes (the degree and plus-minus signs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TNumberFormatSettings {
  // 3 is neutral; every other value shifts each requested count of decimals by Decimals - 3.
  std::int32_t Decimals = 3;           // "Dezimalstellen"
  std::uint16_t DecimalMark = 1;       // "Dot=1 Komma=2": 2 gives ','
  std::uint16_t TableDecimalMark = 2;  // tab-separated and table exports: 1 gives '.'
  std::uint16_t UnitSystem = 0;        // "Metric Units=0,  English units=1"
  std::uint16_t DateCode = 1;          // "Date Code", 1..4
  std::uint16_t CadTextMode = 2;       // "CAD Text Mode": ANSI texts, read by other programs unasked
};

extern TNumberFormatSettings NumberFormatSettings;

// Start values of the settings.
void InitNumberFormatSettings();

// x right-aligned in w places before the decimal point (w + d + 1 characters when d > 0),
// with d decimals after the shift.
std::string RealToStr(std::int32_t w, std::int32_t d, long double x);
// Width (digits before the point, 0 below 1) and decimals that show x with n significant
// digits, trailing zeros dropped. A value RealToStr does not show gives 0 and 0.
void SigDigits(std::int32_t n, long double x, std::int32_t& w, std::int32_t& d);

std::string FmtReal(long double x);                     // 3 significant digits
std::string FmtRealSig(std::int32_t k, long double x);  // 3 - k significant digits
std::string FmtReal6(long double x);                    // 6 significant digits
std::string FmtRealD(std::int32_t d, long double x);    // given decimals
// Exactly d decimals (0..40) with '.', no shift and no mark: for files whose number format
// the format itself fixes (CAD files). A value that cannot be shown gives the text of 0.
std::string FmtFixedDot(std::int32_t d, long double x);
std::string FmtRealW(std::int32_t totalWidth, long double x);
std::string FmtRealAuto(long double x);
std::string FmtEng(long double x);  // 12346 gives 12.35E3
std::string FmtSignedReal(std::int32_t d, long double x);
std::string FmtSignedTol(long double x);
std::string FmtSignedTolUnit(long double xMm);
std::string FmtTolerance(long double upper, long double lower);
std::string FmtToleranceUnit(long double upperMm, long double lowerMm);
std::string FmtDegMinSec(long double angleDeg);
std::string FmtLength(long double xMm);
std::string UnitLabel();

std::string IntStr(std::int32_t i);
std::string IntStrZ(std::int32_t i, std::int32_t w);  // leading '0' characters up to w
std::string IntStrR(std::int32_t i, std::int32_t w);  // leading blanks up to w

void DotToComma(std::string& s);
void CommaToDot(std::string& s);
void ApplyTableDecimalMark(std::string& s);

// Leading blanks, an optional sign, digits, an optional '.' (or the first ',') with digits,
// an optional exponent; anything else gives 0.
long double StrToRealOrZero(std::string_view s);
std::int32_t StrToIntOrZero(std::string_view s);
// A length typed in the current unit, returned in millimetres.
long double ParseLength(std::string_view s);
