#include "base/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/codepage.h"
#include "base/mathx.h"

TNumberFormatSettings NumberFormatSettings;

void InitNumberFormatSettings() { NumberFormatSettings = TNumberFormatSettings{}; }

namespace {

constexpr std::int32_t kMaxText = 64;
// With fewer than 1e18 before the point, 19 characters and a point leave room for these.
constexpr std::int32_t kMaxDecimals = 40;
constexpr long double kTooLarge = 1e18L;

// 10^k for k >= 0; exact up to 10^27, which covers every decimal count used here.
long double PowerOfTen(std::int32_t k) {
  long double r = 1;
  long double base = 10;
  while (k > 0) {
    if (k & 1) r *= base;
    base *= base;
    k >>= 1;
  }
  return r;
}

// x * 10^k for any k, without overflowing the intermediate power.
long double ScaleByPowerOfTen(long double x, std::int32_t k) {
  while (k > 4000) {
    x *= 1e4000L;
    k -= 4000;
  }
  while (k < -4000) {
    x /= 1e4000L;
    k += 4000;
  }
  return k >= 0 ? x * PowerOfTen(k) : x / PowerOfTen(-k);
}

// Fixed-point text of a finite x below 1e18 with d decimals. The value is taken at its
// shortest decimal form (the digits that read back as x), then rounded there with halves
// away from zero, so 0.125 gives 0.13 and 2.675 gives 2.68.
std::string FixedText(long double x, std::int32_t d) {
  const bool negative = std::signbit(x) && x != 0;
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t ePos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, ePos))
    if (c != '.') digits += c;
  const int exp10 = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

  // Digit places from max(exp10, 0) down to -d; digits[i] has place exp10 - i.
  const int top = std::max(exp10, 0);
  const auto digitAt = [&](int place) {
    const long long i = static_cast<long long>(exp10) - place;
    return (i >= 0 && i < static_cast<long long>(digits.size())) ? digits[i] : '0';
  };
  std::string out;
  for (int place = top; place >= -d; --place) out += digitAt(place);
  if (digitAt(-d - 1) >= '5') {
    int i = static_cast<int>(out.size()) - 1;
    while (i >= 0 && out[i] == '9') out[i--] = '0';
    if (i >= 0)
      ++out[i];
    else
      out.insert(out.begin(), '1');
  }
  // No minus sign in front of a value that rounds to zero.
  const bool allZero = out.find_first_not_of('0') == std::string::npos;
  if (d > 0) out.insert(out.size() - static_cast<std::size_t>(d), 1, '.');
  if (negative && !allZero) out.insert(out.begin(), '-');
  return out;
}

std::string PadLeft(std::string s, std::int32_t width, char fill = ' ') {
  width = std::min(width, kMaxText);
  if (static_cast<std::int32_t>(s.size()) < width)
    s.insert(s.begin(), static_cast<std::size_t>(width) - s.size(), fill);
  return s;
}

// head + tail, built by appending (GCC 12 warns falsely on a literal + std::string).
std::string Prefixed(std::string head, const std::string& tail) {
  head += tail;
  return head;
}

bool Showable(long double x) { return std::isfinite(x) && std::fabs(x) < kTooLarge; }

std::string TooLarge(std::int32_t width) { return PadLeft("***", width); }

std::string SignedTol(long double x, std::int32_t k) {
  if (!std::isfinite(x)) return TooLarge(0);
  if (x < 0) return FmtRealSig(k, x);
  if (x > 0) return Prefixed("+", FmtRealSig(k, x));
  return "";
}

std::string Tolerance(long double upper, long double lower, bool inch) {
  if (upper == 0 && lower == 0) return "";
  const auto tol = [inch](long double v) {
    return inch ? SignedTol(MmToInch(v), 0) : SignedTol(v, 1);
  };
  if (std::fabs(upper + lower) < 1e-4L) {
    const std::string value = inch ? FmtRealSig(0, MmToInch(upper)) : FmtRealSig(1, upper);
    std::string head(" ");
    head += "±"_cp437;
    head += " ";
    return Prefixed(head, value);
  }
  if (upper == 0) return tol(lower);
  if (lower == 0) return tol(upper);
  return tol(upper) + "/" + tol(lower);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

}  // namespace

std::string RealToStr(std::int32_t w, std::int32_t d, long double x) {
  if (std::fabs(x) < 1e-8L) x = 0;  // a tiny negative value never shows a minus sign
  if (NumberFormatSettings.Decimals != 3) {
    const long long shifted = static_cast<long long>(NumberFormatSettings.Decimals) + d - 3;
    d = static_cast<std::int32_t>(std::clamp(shifted, 0LL, 10LL));
  }
  d = std::clamp(d, 0, kMaxDecimals);
  const long long target = d > 0 ? static_cast<long long>(w) + d + 1 : w;
  const std::int32_t width = static_cast<std::int32_t>(std::clamp(target, 0LL, 64LL));
  if (!Showable(x)) return TooLarge(width);
  std::string s = PadLeft(FixedText(x, d), width);
  if (NumberFormatSettings.DecimalMark == 2) DotToComma(s);
  return s;
}

void SigDigits(std::int32_t n, long double x, std::int32_t& w, std::int32_t& d) {
  n = std::clamp(n, 1, 16);  // keeps the digit test below inside 64 bits
  if (x == 0) x = 0.5L;
  x = std::fabs(x);
  if (!Showable(x)) {  // shown as "***" whatever the field
    w = 0;
    d = 0;
    return;
  }
  const std::int32_t e = Exponent10(x);
  if (n <= e) {
    w = e + 1;
    d = 0;
    return;
  }
  const bool below1 = e <= -1;
  w = below1 ? 0 : e + 1;
  d = below1 ? n - e - 1 : n - e;
  // Trailing zeros are dropped by the digits before RealToStr rounds: 1.2996 keeps three
  // decimals and shows as 1.300.
  const long double scaled = std::nearbyint(ScaleByPowerOfTen(x, d + 1));
  if (scaled >= 1 && scaled < 1.8e19L) {
    auto v = static_cast<std::uint64_t>(scaled);
    do {
      v /= 10;
      if (v % 10 == 0) --d;
    } while (v % 10 == 0 && v != 0);
  }
  if (d < 0) d = 0;
}

std::string FmtReal(long double x) { return FmtRealSig(0, x); }

std::string FmtRealSig(std::int32_t k, long double x) {
  if (std::fabs(x) < 1e-5L) return "0";
  std::int32_t w, d;
  SigDigits(3 - k, x, w, d);
  return RealToStr(w, d, x);
}

std::string FmtReal6(long double x) { return FmtRealSig(-3, x); }

std::string FmtRealD(std::int32_t d, long double x) {
  std::int32_t w, d0;
  SigDigits(3, x, w, d0);
  return RealToStr(w, d, x);
}

std::string FmtFixedDot(std::int32_t d, long double x) {
  d = std::clamp(d, 0, kMaxDecimals);
  // A reader of the file could not take "***" or "nan": a missing value reads as 0.
  if (!Showable(x)) x = 0;
  return FixedText(x, d);
}

std::string FmtRealW(std::int32_t totalWidth, long double x) {
  std::int32_t w0, d0;
  SigDigits(3, x, w0, d0);
  if (std::fabs(x) < 1e-6L) return PadLeft("0", totalWidth);
  const std::int32_t w = d0 > 0 ? totalWidth - d0 - 1 : totalWidth;
  return RealToStr(w, d0, x);
}

std::string FmtRealAuto(long double x) {
  if (std::fabs(x) < 1e-12L) x = 0;
  if (std::fabs(x) < 1e-5L || std::fabs(x) >= 10000) return FmtEng(x);
  return FmtReal(x);
}

std::string FmtEng(long double x) {
  if (!std::isfinite(x)) return TooLarge(0);
  const std::int32_t e = Exponent10(x);
  // Truncating division on purpose: small values keep mantissas below 1 (0.0123E-3).
  const std::int32_t k = (e / 3) * 3;
  const std::int32_t r = e % 3;
  if (e > 3) return FmtReal(ScaleByPowerOfTen(x, -(e - r))) + "E" + IntStr(k);
  if (e < -2) return FmtReal(ScaleByPowerOfTen(x, r - e)) + "E" + IntStr(k);
  return FmtReal(x);
}

std::string FmtSignedReal(std::int32_t d, long double x) {
  std::int32_t w, d0;
  SigDigits(3, x, w, d0);
  if (!std::isfinite(x)) return RealToStr(w, d, x);
  if (x < 0) return RealToStr(w, d, x);
  if (x > 0) return Prefixed("+", RealToStr(w, d, x));
  return "";
}

std::string FmtSignedTol(long double x) { return SignedTol(x, 1); }

std::string FmtSignedTolUnit(long double xMm) {
  if (NumberFormatSettings.UnitSystem == 1) return SignedTol(MmToInch(xMm), 0);
  return SignedTol(xMm, 1);
}

std::string FmtTolerance(long double upper, long double lower) {
  return Tolerance(upper, lower, false);
}

std::string FmtToleranceUnit(long double upperMm, long double lowerMm) {
  return Tolerance(upperMm, lowerMm, NumberFormatSettings.UnitSystem == 1);
}

std::string FmtDegMinSec(long double angleDeg) {
  const std::string degree("°"_cp437);
  if (!Showable(angleDeg)) return TooLarge(0) + degree;
  const long double a = std::fabs(angleDeg);
  long double deg = std::trunc(a);
  const long double m = (a - deg) * 60;
  if (std::nearbyint(m) == 0 && std::nearbyint(std::trunc(m) - m) == 0)
    return FmtRealW(9, angleDeg) + degree;
  long double minutes = std::trunc(m);
  long double seconds = std::nearbyint((m - minutes) * 60);
  // 59.6 seconds round to a full minute, and 60 minutes to a full degree.
  if (seconds >= 60) {
    seconds -= 60;
    minutes += 1;
  }
  if (minutes >= 60) {
    minutes -= 60;
    deg += 1;
  }
  std::string degText = RealToStr(3, 0, deg);
  if (angleDeg < 0) {
    // One sign in front of the whole angle, inside the degrees' field where it has room.
    const std::size_t first = degText.find_first_not_of(' ');
    if (first > 0 && first != std::string::npos)
      degText[first - 1] = '-';
    else
      degText.insert(degText.begin(), '-');
  }
  return degText + degree + FmtRealD(0, minutes) + "'" + FmtRealD(0, seconds) + "\"";
}

std::string FmtLength(long double xMm) {
  if (NumberFormatSettings.UnitSystem == 1) return FmtRealD(4, MmToInch(xMm));
  return FmtReal(xMm);
}

std::string UnitLabel() { return NumberFormatSettings.UnitSystem == 1 ? "in." : "mm"; }

std::string IntStr(std::int32_t i) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, i);
  return std::string(buf, res.ptr);
}

std::string IntStrZ(std::int32_t i, std::int32_t w) {
  std::string s = IntStr(i);
  if (i >= 0) return PadLeft(s, w, '0');
  // The zeros go after the sign: -7 in three places is -07.
  return Prefixed("-", PadLeft(s.substr(1), w - 1, '0'));
}

std::string IntStrR(std::int32_t i, std::int32_t w) { return PadLeft(IntStr(i), w); }

void DotToComma(std::string& s) { std::replace(s.begin(), s.end(), '.', ','); }

void CommaToDot(std::string& s) { std::replace(s.begin(), s.end(), ',', '.'); }

void ApplyTableDecimalMark(std::string& s) {
  if (NumberFormatSettings.TableDecimalMark == 1)
    CommaToDot(s);
  else
    DotToComma(s);
}

long double StrToRealOrZero(std::string_view text) {
  std::string s(text);
  if (const std::size_t comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  std::size_t i = SkipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t start = i;
  std::size_t mantissaDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return 0;
  }
  if (i != s.size()) return 0;
  // The sign was taken above (from_chars reads no leading '+').
  std::string body = s.substr(start);
  long double value = 0;
  const auto res = std::from_chars(body.data(), body.data() + body.size(), value);
  if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
    // Underflow reads as 0; an overflowing number is no number the program can use.
    return 0;
  }
  if (!std::isfinite(value)) return 0;
  return negative ? -value : value;
}

std::int32_t StrToIntOrZero(std::string_view s) {
  std::size_t i = SkipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || !IsDigit(s[i])) return 0;
  // Read as 64 bits so that -2147483648 is accepted and larger values are refused.
  long long value = 0;
  const auto res = std::from_chars(s.data() + i, s.data() + s.size(), value);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return 0;
  if (negative) value = -value;
  if (value < -2147483648LL || value > 2147483647LL) return 0;
  return static_cast<std::int32_t>(value);
}

long double ParseLength(std::string_view s) {
  const long double v = StrToRealOrZero(s);
  return NumberFormatSettings.UnitSystem == 1 ? InchToMm(v) : v;
}
