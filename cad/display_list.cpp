#include "cad/display_list.h"

#include <array>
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
  // An exhausted rest stays at the end of the record (a text's offset is taken from it).
  if (last) {
    std::string_view f = rest;
    rest = rest.substr(rest.size());
    return f;
  }
  const auto p = rest.find(';');
  if (p == std::string_view::npos) {
    std::string_view f = rest;
    rest = rest.substr(rest.size());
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

namespace {

// Powers of ten that a long double holds exactly (5^27 still fits its 64-bit mantissa).
constexpr int kExactPow10 = 27;
constexpr auto kPow10 = [] {
  std::array<long double, kExactPow10 + 1> p{};
  long double v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

// The reals the recording operations write, "[-]d[.d][E[-]d]" with at most 19 significant
// digits and a small exponent: the digits are an exact integer and the power of ten is
// exact, so one multiplication or division rounds exactly as the general reader does.
// Anything else (blanks, '+', long or far numbers, no number) is left to the general reader.
long double FastRecordReal(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int significant = 0, scale = 0;
  bool any = false;
  auto take = [&](bool fraction) {
    const char* start = p;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
      if (digits != 0 || *p != '0') {
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        ++significant;
      }
      if (fraction) --scale;
    }
    return p != start;
  };
  any = take(false);
  if (!any || significant > 19) return ParseRecordReal(s);
  if (p != end && *p == '.') {
    ++p;
    if (!take(true) || significant > 19) return ParseRecordReal(s);
  }
  if (p != end && *p == 'E') {
    ++p;
    const bool minus = p != end && *p == '-';
    if (minus) ++p;
    int e = 0;
    const char* start = p;
    for (; p != end && *p >= '0' && *p <= '9' && p - start < 4; ++p) e = e * 10 + (*p - '0');
    if (p == start) return ParseRecordReal(s);
    scale += minus ? -e : e;
  }
  if (p != end) return ParseRecordReal(s);
  long double v = static_cast<long double>(digits);
  if (digits != 0) {
    if (scale > kExactPow10 || scale < -kExactPow10) return ParseRecordReal(s);
    v = scale >= 0 ? v * kPow10[static_cast<std::size_t>(scale)]
                   : v / kPow10[static_cast<std::size_t>(-scale)];
  }
  return negative ? -v : v;
}

// The fields of a record by its code, each real read with read_real.
template <typename ReadReal>
ParsedRecord SplitRecord(std::string_view record, ReadReal read_real) {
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
      p.v[0] = read_real(NextField(rest, false));
      p.v[1] = read_real(NextField(rest, false));
      p.text = rest;
      p.reals = 2;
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
  for (int i = 0; i < reals; ++i) p.v[i] = read_real(NextField(rest, i == reals - 1));
  p.reals = reals;
  return p;
}

}  // namespace

ParsedRecord ParseDisplayRecord(std::string_view record) {
  return SplitRecord(record, ParseRecordReal);
}

long double ReadRecordReal(std::string_view s) { return FastRecordReal(s); }

void TDisplayList::push_back(DisplayListRecord record) {
  const ParsedRecord p = SplitRecord(record, FastRecordReal);
  DisplayItem item;
  item.code = p.code;
  item.n = p.code == dlText ? static_cast<std::int32_t>(p.text.data() - record.data()) : p.n;
  item.first = static_cast<std::uint32_t>(reals_.size());
  reals_.insert(reals_.end(), p.v, p.v + p.reals);
  items_.push_back(item);
  records_.push_back(std::move(record));
}

void TDisplayList::assign(std::initializer_list<DisplayListRecord> records) {
  clear();
  for (const auto& r : records) push_back(r);
}

void TDisplayList::clear() {
  records_.clear();
  items_.clear();
  reals_.clear();
}

void TDisplayList::reserve(std::size_t n) {
  records_.reserve(n);
  items_.reserve(n);
}
