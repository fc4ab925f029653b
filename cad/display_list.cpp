#include "cad/display_list.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Next ';'-separated field of rest; with last set, the whole rest.
std::string_view NextField(std::string_view& rest, bool last) {
  if (last) {
    std::string_view f = rest;
    rest = {};
    return f;
  }
  const auto p = rest.find(';');
  if (p == std::string_view::npos) {
    std::string_view f = rest;
    rest = {};
    return f;
  }
  std::string_view f = rest.substr(0, p);
  rest.remove_prefix(p + 1);
  return f;
}

}  // namespace

std::string FormatRecordReal(long double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";
  // Eight significant digits, rounded once, decide the notation.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 7);
  std::string sci(buf, r.ptr);  // [-]d.dddddddE[+-]xx
  const bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  const auto epos = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + epos + 1);
  std::string digits = sci.substr(0, 1) + sci.substr(2, epos - 2);  // 8 digits
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (exponent < 8 && exponent >= -5) {
    if (exponent >= 0) {
      const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= int_len) {
        out = digits + std::string(int_len - digits.size(), '0');
      } else {
        out = digits.substr(0, int_len) + "." + digits.substr(int_len);
      }
    } else {
      out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += 'E';
    if (exponent < 0) out += '-';
    const int a = std::abs(exponent);
    if (a < 10) out += '0';
    out += std::to_string(a);
  }
  return negative ? "-" + out : out;
}

std::string DisplayRecord(DisplayListCode code, std::initializer_list<long double> reals) {
  std::string s = std::to_string(static_cast<int>(code));
  for (long double v : reals) {
    s += ';';
    s += FormatRecordReal(v);
  }
  return s;
}

long double ParseRecordReal(std::string_view s) {
  s = Trimmed(s);
  if (s.empty()) return 0;
  if (s.front() == '+') s.remove_prefix(1);
  long double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return 0;
  return v;
}

std::int32_t ParseRecordInt(std::string_view s) {
  s = Trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return 0;
  return v;
}

ParsedRecord ParseDisplayRecord(std::string_view record) {
  ParsedRecord p;
  std::string_view rest = record;
  const std::string_view code = NextField(rest, false);
  p.code = ParseRecordInt(code);
  int reals = 0;
  switch (p.code) {
    case dlMoveTo:
    case dlLineTo:
      reals = 2;
      break;
    case dlCircle:
      reals = 3;
      break;
    case dlLine:
    case dlTextStyle:
      reals = 4;
      break;
    case dlArc:
    case dlSolid:
    case dlWindow:
      reals = 8;
      break;
    case dlText:
      p.v[0] = ParseRecordReal(NextField(rest, false));
      p.v[1] = ParseRecordReal(NextField(rest, false));
      p.text = rest;
      return p;
    case dlColor:
    case dlLineStyle:
    case dlLineWidth:
    case dlSleep:
      p.n = ParseRecordInt(rest);
      return p;
    default:
      return p;
  }
  for (int i = 0; i < reals; ++i) p.v[i] = ParseRecordReal(NextField(rest, i == reals - 1));
  return p;
}
