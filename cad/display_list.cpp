#include "cad/display_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include <sys/mman.h>

#include "base/strutil.h"

namespace {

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

// The 8 significant digits of a > 0 (finite), rounded once from its exact value, as the
// integer n (10^7 <= n < 10^8) and the decimal exponent of the first digit. a scaled by an
// exact power of ten is off by at most one rounding, far below the digit's half, so only a
// result next to a half (or a power out of reach) is left to the general formatter: false.
bool QuickDigits(long double a, std::uint32_t& n, int& exponent) {
  // A first guess of the decimal exponent; the loop below corrects it by one either way.
  int x = 0;
  if (a >= 1) {
    while (x < kExactPow10 && a >= kPow10[static_cast<std::size_t>(x + 1)]) ++x;
  } else {
    x = -1;
    while (x > -kExactPow10 && a * kPow10[static_cast<std::size_t>(-x)] < 1) --x;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int k = x - 7;
    if (k > kExactPow10 || k < -kExactPow10) return false;
    const long double q = k >= 0 ? a / kPow10[static_cast<std::size_t>(k)]
                                 : a * kPow10[static_cast<std::size_t>(-k)];
    if (q < 1e7L) {
      --x;
      continue;
    }
    if (q >= 1e8L) {
      ++x;
      continue;
    }
    const auto whole = static_cast<std::uint32_t>(q);  // q is positive: the floor
    const long double frac = q - whole;
    if (std::fabs(frac - 0.5L) < 1e-6L) return false;
    n = whole + (frac > 0.5L ? 1u : 0u);
    exponent = x;
    if (n == 100000000u) {
      n = 10000000u;
      ++exponent;
    }
    return true;
  }
  return false;
}

// Writes the record form of v at p (at most kMaxRealChars characters); returns the end.
// With read set: *read := the value the list reads back from what was written (as
// FastRecordReal does), or *read stays and *read_known := false where only the general
// reader would know it.
constexpr std::size_t kMaxRealChars = 24;
char* WriteRecordReal(char* p, long double v, long double* read = nullptr,
                      bool* read_known = nullptr) {
  const auto put = [&p](std::string_view t) {
    for (char c : t) *p++ = c;
  };
  if (!std::isfinite(v) || v == 0) {
    // "NAN", "INF" and "-INF" read as no number, 0; "0" as 0.
    if (read) *read = 0;
    if (std::isnan(v)) {
      put("NAN");
    } else if (std::isinf(v)) {
      put(v < 0 ? "-INF" : "INF");
    } else {
      *p++ = '0';
    }
    return p;
  }
  // Eight significant digits, rounded once, decide the notation.
  char digits[9];
  int exponent = 0;
  std::uint32_t n = 0;
  if (QuickDigits(std::fabs(v), n, exponent)) {
    for (int i = 7; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
  } else {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 7);
    const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));  // d.dddddddE[+-]xx
    const auto epos = sci.find('e');
    const char* e = buf + epos + 1;
    if (*e == '+') ++e;
    std::from_chars(e, r.ptr, exponent);
    digits[0] = sci[0];
    for (std::size_t i = 2; i < epos && i < 9; ++i) digits[i - 1] = sci[i];
  }
  std::size_t len = 8;
  while (len > 1 && digits[len - 1] == '0') --len;
  const std::string_view d(digits, len);
  if (read) {
    // Whichever notation is written, the reader takes the digits written as one integer
    // and the place of the decimal point as a power of ten: one multiplication or division.
    std::uint64_t whole = 0;
    for (const char c : d) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    const int scale = exponent + 1 - static_cast<int>(len);
    if (scale > kExactPow10 || scale < -kExactPow10) {
      *read_known = false;
    } else {
      const long double r =
          scale >= 0 ? static_cast<long double>(whole) * kPow10[static_cast<std::size_t>(scale)]
                     : static_cast<long double>(whole) / kPow10[static_cast<std::size_t>(-scale)];
      *read = v < 0 ? -r : r;
    }
  }

  if (v < 0) *p++ = '-';
  if (exponent < 8 && exponent >= -5) {
    if (exponent >= 0) {
      const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
      if (d.size() <= int_len) {
        put(d);
        for (std::size_t i = d.size(); i < int_len; ++i) *p++ = '0';
      } else {
        put(d.substr(0, int_len));
        *p++ = '.';
        put(d.substr(int_len));
      }
    } else {
      put("0.");
      for (int i = 0; i < -exponent - 1; ++i) *p++ = '0';
      put(d);
    }
  } else {
    *p++ = d[0];
    if (d.size() > 1) {
      *p++ = '.';
      put(d.substr(1));
    }
    *p++ = 'E';
    if (exponent < 0) *p++ = '-';
    const int a = std::abs(exponent);
    if (a < 10) *p++ = '0';
    p = std::to_chars(p, p + 8, a).ptr;
  }
  return p;
}

}  // namespace

std::string FormatRecordReal(long double v) {
  char buf[kMaxRealChars];
  return std::string(buf, WriteRecordReal(buf, v));
}

std::string DisplayRecord(DisplayListCode code, std::initializer_list<long double> reals) {
  // Built in place and copied once, so that the record takes no more memory than its text.
  char small[16 + 8 * (kMaxRealChars + 1)];
  std::string large;
  char* buf = small;
  if (reals.size() > 8) {
    large.resize(16 + reals.size() * (kMaxRealChars + 1));
    buf = large.data();
  }
  char* p = std::to_chars(buf, buf + 16, static_cast<int>(code)).ptr;
  for (long double v : reals) {
    *p++ = ';';
    p = WriteRecordReal(p, v);
  }
  return std::string(buf, p);
}

long double ParseRecordReal(std::string_view s) {
  s = TrimLineField(s);
  if (s.empty()) return 0;
  if (s.front() == '+') s.remove_prefix(1);
  // The library's reader of long doubles looks for the end of a C string: it gets one.
  const std::string field(s);
  const char* const end = field.data() + field.size();
  long double v = 0;
  const auto r = std::from_chars(field.data(), end, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return 0;
  return v;
}

std::int32_t ParseRecordInt(std::string_view s) {
  s = TrimLineField(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return 0;
  return v;
}

namespace {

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

// How many reals a record of the code holds when it holds reals only; 0 for the others.
int RealFields(std::int32_t code) {
  switch (code) {
    case dlMoveTo:
    case dlLineTo:
      return 2;
    case dlCircle:
      return 3;
    case dlLine:
    case dlTextStyle:
      return 4;
    case dlArc:
    case dlSolid:
    case dlWindow:
      return 8;
    default:
      return 0;
  }
}

// The fields of a record by its code, each real read with read_real.
template <typename ReadReal>
ParsedRecord SplitRecord(std::string_view record, ReadReal read_real) {
  ParsedRecord p;
  std::string_view rest = record;
  const std::string_view code = NextField(rest, false);
  p.code = ParseRecordInt(code);
  switch (p.code) {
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
      break;
  }
  const int reals = RealFields(p.code);
  for (int i = 0; i < reals; ++i) p.v[i] = read_real(NextField(rest, i == reals - 1));
  p.reals = reals;
  return p;
}

}  // namespace

ParsedRecord ParseDisplayRecord(std::string_view record) {
  return SplitRecord(record, ParseRecordReal);
}

long double ReadRecordReal(std::string_view s) { return FastRecordReal(s); }

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kStartRecords = std::size_t{1} << 18;

void* MapHuge(std::size_t bytes) {
  // A mapping aligned to the huge page, trimmed of what the alignment left over.
  const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + size, end = start + size + kHugePage;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
#ifdef MADV_HUGEPAGE
  // Beyond the first huge page only: a short list keeps to small pages.
  if (size > kHugePage)
    madvise(reinterpret_cast<void*>(aligned + kHugePage), size - kHugePage, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void UnmapHuge(void* p, std::size_t bytes) {
  munmap(p, (bytes + kHugePage - 1) / kHugePage * kHugePage);
}

}  // namespace

template <typename T>
T* DisplayListAllocator<T>::allocate(std::size_t n) {
  if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
  const std::size_t bytes = n * sizeof(T);
  if (bytes >= kHugePage / 2) return static_cast<T*>(MapHuge(bytes));
  return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
}

template <typename T>
void DisplayListAllocator<T>::deallocate(T* p, std::size_t n) {
  const std::size_t bytes = n * sizeof(T);
  if (bytes >= kHugePage / 2) {
    UnmapHuge(p, bytes);
  } else {
    ::operator delete(p, std::align_val_t{alignof(T)});
  }
}

template struct DisplayListAllocator<char>;
template struct DisplayListAllocator<DisplayItem>;
template struct DisplayListAllocator<long double>;
template struct DisplayListAllocator<float>;

void TDisplayList::AddParsed(std::size_t offset) {
  const std::string_view record(text_.data() + offset, text_.size() - offset);
  const ParsedRecord p = SplitRecord(record, FastRecordReal);
  AddItem(offset, p.code,
          p.code == dlText ? static_cast<std::int32_t>(p.text.data() - record.data()) : p.n, p.v,
          p.reals);
}

void TDisplayList::AddItem(std::size_t offset, std::int32_t code, std::int32_t n,
                           const long double* v, int reals) {
  if (items_.capacity() < kStartRecords) {
    // Room for a long picture from the start: the kernel gives memory only to the pages that
    // are written, and the arrays are not copied (and faulted in anew) as the picture grows.
    items_.reserve(kStartRecords);
    text_.reserve(std::max(text_.capacity(), kStartRecords * 48));
    reals_.reserve(std::max(reals_.capacity(), kStartRecords * 4));
    floats_.reserve(std::max(floats_.capacity(), kStartRecords * 4));
  }
  if (text_.size() > std::numeric_limits<std::uint32_t>::max() ||
      reals_.size() + 8 > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("display list too long");
  DisplayItem item;
  item.code = code;
  item.n = n;
  item.first = static_cast<std::uint32_t>(reals_.size());
  item.text = static_cast<std::uint32_t>(offset);
  item.size = static_cast<std::uint32_t>(text_.size() - offset);
  for (int k = 0; k < reals; ++k) {
    reals_.push_back(v[k]);
    floats_.push_back(static_cast<float>(v[k]));
  }
  if (item.code == dlLine) {
    if (!items_.empty() && items_.back().code == dlLine) {
      ++items_[run_].n;
    } else {
      run_ = items_.size();
      item.n = 1;
    }
  }
  items_.push_back(item);
}

void TDisplayList::push_back(std::string_view record) {
  // A view of the list's own text is copied first: the text may move as it grows.
  if (!text_.empty() && record.data() >= text_.data() &&
      record.data() < text_.data() + text_.size()) {
    push_back(std::string(record));
    return;
  }
  const std::size_t offset = text_.size();
  text_.insert(text_.end(), record.begin(), record.end());
  AddParsed(offset);
}

void TDisplayList::AppendReals(DisplayListCode code, std::initializer_list<long double> reals) {
  const std::size_t offset = text_.size();
  text_.resize(offset + 16 + reals.size() * (kMaxRealChars + 1));
  char* const start = text_.data() + offset;
  char* p = std::to_chars(start, start + 16, static_cast<int>(code)).ptr;
  // A record of reals only, as the list reads them: the values read back are known from
  // their writing, and the text need not be read again.
  long double read[8] = {};
  bool known = static_cast<std::size_t>(RealFields(code)) == reals.size();
  std::size_t k = 0;
  for (long double v : reals) {
    *p++ = ';';
    p = known ? WriteRecordReal(p, v, &read[k++], &known) : WriteRecordReal(p, v);
  }
  text_.resize(offset + static_cast<std::size_t>(p - start));
  if (known)
    AddItem(offset, code, 0, read, static_cast<int>(reals.size()));
  else
    AddParsed(offset);
}

void TDisplayList::AppendText(long double x, long double y, std::string_view text) {
  const std::size_t offset = text_.size();
  text_.resize(offset + 16 + 2 * (kMaxRealChars + 1));
  char* const start = text_.data() + offset;
  char* p = std::to_chars(start, start + 16, static_cast<int>(dlText)).ptr;
  for (long double v : {x, y}) {
    *p++ = ';';
    p = WriteRecordReal(p, v);
  }
  text_.resize(offset + static_cast<std::size_t>(p - start));
  text_.push_back(';');
  text_.insert(text_.end(), text.begin(), text.end());
  AddParsed(offset);
}

void TDisplayList::assign(std::initializer_list<std::string_view> records) {
  clear();
  for (std::string_view r : records) push_back(r);
}

void TDisplayList::clear() {
  text_.clear();
  items_.clear();
  reals_.clear();
  floats_.clear();
  run_ = 0;
}

void TDisplayList::resize(std::size_t n) {
  if (n < items_.size()) {
    // Records lie in order in the text and the reals: what follows the nth goes with it.
    const DisplayItem& cut = items_[n];
    text_.resize(cut.text);
    reals_.resize(cut.first);
    floats_.resize(cut.first);
    items_.resize(n);
    // A run of lines cut short counts only the lines left.
    if (n > 0 && items_.back().code == dlLine) {
      run_ = n - 1;
      while (run_ > 0 && items_[run_ - 1].code == dlLine) --run_;
      items_[run_].n = static_cast<std::int32_t>(n - run_);
    }
  }
  while (items_.size() < n) push_back(std::string_view());
}

void TDisplayList::reserve(std::size_t n) { items_.reserve(n); }

bool TDisplayList::operator==(const TDisplayList& o) const {
  if (size() != o.size()) return false;
  for (std::size_t i = 0; i < size(); ++i)
    if ((*this)[i] != o[i]) return false;
  return true;
}

bool TDisplayList::operator==(const std::vector<std::string>& o) const {
  if (size() != o.size()) return false;
  for (std::size_t i = 0; i < size(); ++i)
    if ((*this)[i] != o[i]) return false;
  return true;
}
