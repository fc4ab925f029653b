#include "dbase/typed_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/codepage.h"
#include "base/strutil.h"
#include "dbase/engine_config.h"
#include "dbase/engine_str.h"
#include "dbase/tzdate.h"

namespace tz {

namespace {

constexpr std::uint16_t kDateSlot = 11;

// The field's text without blanks (bytes below 33) on either side, as AllTrim cuts it;
// a view, since every record read passes here.
std::string_view TrimmedField(const std::uint8_t* p, std::size_t n) {
  return TrimSpaceAndControls({reinterpret_cast<const char*>(p), n});
}

// 0 for a text that is no finite number.
double FiniteNumber(std::string_view s) {
  double d = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  return r.ec != std::errc() || !std::isfinite(d) ? 0.0 : d;
}

int DigitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return s.empty() ? -1 : v;
}

bool ValidDate(int y, int m, int d) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The display text of a stored date (YYYYMMDD) in out (10 characters); its length, 0 for
// a stored text that is no valid date.
std::size_t StoredDateDisplay(std::string_view stored, int date_format, char* out) {
  if (stored.size() != 8) return 0;
  const int y = DigitsValue(stored.substr(0, 4)), m = DigitsValue(stored.substr(4, 2)),
            d = DigitsValue(stored.substr(6, 2));
  if (!ValidDate(y, m, d)) return 0;
  DisplayDateTo(y, m, d, date_format < 0 ? DbfEngineConfig.DateFormat : date_format, out);
  return 10;
}

// A typed date text as its 8 stored characters (blanks for the empty date); false when
// it is no valid date.
bool TypedDateToStored8(std::string_view text, char* stored) {
  const std::string_view t = TrimSpaceAndControls(text);
  // Parts longer than four characters are refused below; only their length counts.
  char parts[3][4];
  std::size_t length[3] = {0, 0, 0};
  int n = 0;
  bool only_marks = true;
  for (char c : t) {
    if (c == '/' || c == '-' || c == '.') {
      if (++n > 2) return false;
    } else if (c == ' ') {
      continue;
    } else {
      if (length[n] < 4) parts[n][length[n]] = c;
      ++length[n];
      only_marks = false;
    }
  }
  if (only_marks) {  // empty text or an empty-date mask
    std::memset(stored, ' ', 8);
    return true;
  }
  if (n != 2) return false;
  int yi = 2, mi = 1, di = 0;  // day, month, year
  switch (DbfEngineConfig.DateFormat) {
    case 0:
      mi = 0;
      di = 1;
      yi = 2;
      break;
    case 1:
      yi = 0;
      mi = 1;
      di = 2;
      break;
    default:
      break;
  }
  if (length[yi] > 4 || length[mi] > 2 || length[di] > 2) return false;
  auto part = [&](int i) { return std::string_view(parts[i], length[i]); };
  int y = DigitsValue(part(yi));
  const int m = DigitsValue(part(mi)), d = DigitsValue(part(di));
  if (y < 0 || m < 0 || d < 0) return false;
  if (length[yi] <= 2) {
    // Century window: EpochYear .. EpochYear + 99.
    const int e = DbfEngineState.EpochYear;
    y += (e / 100) * 100 + ((e % 100) > y ? 100 : 0);
  }
  if (!ValidDate(y, m, d)) return false;
  const int value[] = {y, m, d};
  const int width[] = {4, 2, 2};
  for (int p = 0, at = 0; p < 3; at += width[p], ++p)
    for (int i = width[p] - 1, v = value[p]; i >= 0; --i, v /= 10)
      stored[at + i] = static_cast<char>('0' + v % 10);
  return true;
}

// A number's text right-aligned in the field; false with the reason when it is wider.
bool PutNumberText(const FieldEntry& f, const char* text, std::size_t n, std::uint8_t* stored,
                   std::string& reason) {
  if (n > f.Length) {
    reason = "Wert " + std::string(text, n) + " ist zu breit";
    return false;
  }
  std::memset(stored, ' ', f.Length - n);
  std::memcpy(stored + (f.Length - n), text, n);
  return true;
}

}  // namespace

std::uint16_t SlotSize(const FieldEntry& f) {
  switch (f.Type) {
    case 'C':
      return static_cast<std::uint16_t>(f.Length + 1);
    case 'D':
      return kDateSlot;
    case 'N':
    case 'F':
      return 8;
    case 'L':
      return 1;
    case 'M':
      return 4;
    default:
      return 0;
  }
}

std::uint32_t TypedRecordSizeOf(std::span<const FieldEntry> fields) {
  std::uint32_t n = 1;
  for (const FieldEntry& f : fields) n += SlotSize(f);
  return n;
}

std::uint32_t SlotOffset(std::span<const FieldEntry> fields, int n) {
  std::uint32_t off = 1;
  if (n <= 0) return 0;
  for (int i = 0; i < n - 1 && i < static_cast<int>(fields.size()); ++i) off += SlotSize(fields[i]);
  return off;
}

std::string StoredDateToTyped(std::string_view stored, int date_format) {
  char out[10];
  return std::string(out, StoredDateDisplay(stored, date_format, out));
}

bool TypedDateToStored(std::string_view text, std::string& stored) {
  char out[8];
  if (!TypedDateToStored8(text, out)) return false;
  stored.assign(out, 8);
  return true;
}

void StoredToSlot(const FieldEntry& f, const std::uint8_t* stored, std::uint8_t* slot,
                  int date_format) {
  switch (f.Type) {
    case 'C':
      slot[0] = f.Length;
      std::memcpy(slot + 1, stored, f.Length);
      break;
    case 'D': {
      std::memset(slot, 0, kDateSlot);
      slot[0] = static_cast<std::uint8_t>(
          StoredDateDisplay(std::string_view(reinterpret_cast<const char*>(stored), f.Length),
                            date_format, reinterpret_cast<char*>(slot + 1)));
      break;
    }
    case 'L': {
      const char c = static_cast<char>(stored[0]);
      slot[0] = (c == 'T' || c == 'Y' || c == 't' || c == 'y') ? 1 : 0;
      break;
    }
    case 'M': {
      const std::string_view s = TrimmedField(stored, f.Length);
      std::int32_t v = 0;
      std::from_chars(s.data(), s.data() + s.size(), v);
      std::memcpy(slot, &v, 4);
      break;
    }
    case 'N':
    case 'F': {
      std::string_view s = TrimmedField(stored, f.Length);
      if (!s.empty() && s[0] == '+') s.remove_prefix(1);
      if (f.Decimals > 0) {
        const double d = FiniteNumber(s);
        std::memcpy(slot, &d, 8);
      } else {
        std::int64_t v = 0;
        const auto ri = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ri.ec != std::errc() || ri.ptr != s.data() + s.size()) {
          // Not a plain integer (foreign decimals or exponent): truncate within range.
          constexpr double kLimit = 9.2e18;
          v = static_cast<std::int64_t>(std::clamp(std::trunc(FiniteNumber(s)), -kLimit, kLimit));
        }
        std::memcpy(slot, &v, 8);
      }
      break;
    }
    default:
      break;
  }
}

bool SlotToStored(const FieldEntry& f, const std::uint8_t* slot, std::uint8_t* stored,
                  std::string& reason) {
  switch (f.Type) {
    case 'C': {
      const std::size_t n = std::min<std::size_t>(slot[0], f.Length);
      std::memset(stored, ' ', f.Length);
      std::memcpy(stored, slot + 1, n);
      return true;
    }
    case 'D': {
      const std::string_view t(reinterpret_cast<const char*>(slot + 1),
                               std::min<std::size_t>(slot[0], 10));
      if (!TypedDateToStored8(t, reinterpret_cast<char*>(stored))) {
        reason = std::string("Ungültiges Datum "_l1) + std::string(t);
        return false;
      }
      return true;
    }
    case 'L':
      stored[0] = slot[0] ? 'T' : 'F';
      return true;
    case 'M': {
      std::int32_t v = 0;
      std::memcpy(&v, slot, 4);
      char text[16];
      const std::size_t n =
          v == 0 ? 0
                 : static_cast<std::size_t>(std::to_chars(text, text + sizeof text, v).ptr - text);
      return PutNumberText(f, text, n, stored, reason);
    }
    case 'N':
    case 'F':
      if (f.Decimals > 0) {
        double d = 0.0;
        std::memcpy(&d, slot, 8);
        char text[kFixedTextMax];
        const std::size_t n = FormatFixedTo(d, f.Decimals, text);
        if (n == 0) {
          reason = "Zahl ist keine endliche Zahl";
          return false;
        }
        return PutNumberText(f, text, n, stored, reason);
      } else {
        std::int64_t v = 0;
        std::memcpy(&v, slot, 8);
        char text[24];
        const std::size_t n =
            static_cast<std::size_t>(std::to_chars(text, text + sizeof text, v).ptr - text);
        return PutNumberText(f, text, n, stored, reason);
      }
    default:
      return true;
  }
}

bool SlotsEqual(const FieldEntry& f, const std::uint8_t* a, const std::uint8_t* b) {
  if (f.Type == 'C' || f.Type == 'D') {
    const std::size_t cap = f.Type == 'C' ? f.Length : 10;
    const std::size_t na = std::min<std::size_t>(a[0], cap), nb = std::min<std::size_t>(b[0], cap);
    return na == nb && std::memcmp(a + 1, b + 1, na) == 0;
  }
  if (f.Type == 'L') return (a[0] != 0) == (b[0] != 0);
  return std::memcmp(a, b, SlotSize(f)) == 0;
}

}  // namespace tz
