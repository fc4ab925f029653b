#include "dbase/engine_str.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "dbase/engine_base.h"
#include "dbase/engine_config.h"
#include "dbase/engine_error.h"
#include "dbase/engine_paths.h"

namespace tz {

// Table texts are code page 437: its letter pairs beside ASCII (ä/Ä, ö/Ö, ü/Ü, é/É, å/Å,
// æ/Æ, ç/Ç, ñ/Ñ). Every other byte, ß among them, has no other case.
constexpr std::pair<unsigned char, unsigned char> kCp437Pairs[] = {
    {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
    {0x86, 0x8F}, {0x91, 0x92}, {0x87, 0x80}, {0xA4, 0xA5}};

// Latin-1 tables pair every accented letter: à..þ with À..Þ, but for ÷ and ×; ß and ÿ
// have no upper case.
bool Latin1Lower(unsigned char b) { return b >= 0xE0 && b <= 0xFE && b != 0xF7; }
bool Latin1Upper(unsigned char b) { return b >= 0xC0 && b <= 0xDE && b != 0xD7; }

char UpCaseChar(char c, CodePage cp) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  if (cp == CodePage::Latin1) return Latin1Lower(b) ? static_cast<char>(b - 32) : c;
  for (const auto& [lower, upper] : kCp437Pairs)
    if (b == lower) return static_cast<char>(upper);
  return c;
}

char LowCaseChar(char c, CodePage cp) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  if (cp == CodePage::Latin1) return Latin1Upper(b) ? static_cast<char>(b + 32) : c;
  for (const auto& [lower, upper] : kCp437Pairs)
    if (b == upper) return static_cast<char>(lower);
  return c;
}

std::string UpperCaseStr(std::string_view s, CodePage cp) {
  std::string r(s);
  for (char& c : r) c = UpCaseChar(c, cp);
  return r;
}

std::string LowerCaseStr(std::string_view s, CodePage cp) {
  std::string r(s);
  for (char& c : r) c = LowCaseChar(c, cp);
  return r;
}

bool RecodeTableText(std::string& text, CodePage from, CodePage to, unsigned char* bad) {
  if (from == to) return true;
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    const int mapped = codepage_detail::Encode(to, codepage_detail::Decode(from, b));
    if (mapped < 0) {
      if (bad != nullptr) *bad = b;
      return false;
    }
    c = static_cast<char>(mapped);
  }
  return true;
}

int CountOccurrences(std::string_view needle, std::string_view text) {
  if (needle.empty() || text.empty()) return 0;
  if (needle.size() == 1) return static_cast<int>(std::count(text.begin(), text.end(), needle[0]));
  int n = 0;
  std::size_t from = 0;
  while (true) {
    const std::size_t p = text.find(needle, from);
    if (p == std::string_view::npos) return n;
    ++n;
    from = p + needle.size();
  }
}

std::string ReplicateChar(char c, int n) { return n <= 0 ? std::string() : std::string(n, c); }

std::string IIfStr(bool condition, std::string_view if_true, std::string_view if_false) {
  return std::string(condition ? if_true : if_false);
}

int PosNoCase(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  const std::size_t p = UpperCaseStr(text).find(UpperCaseStr(pattern));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string IntToStrWidth(std::int64_t value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

std::size_t FormatFixedTo(double value, int decimals, char* out) {
  if (!std::isfinite(value)) return 0;
  decimals = std::clamp(decimals, 0, 30);
  char sci[64];
  const char* const sci_end =
      std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const bool negative = sci[0] == '-';
  const char* const epos = std::find(static_cast<const char*>(sci), sci_end, 'e');
  int exponent = 0;
  std::from_chars(epos + 1 + (epos[1] == '+' ? 1 : 0), sci_end, exponent);
  // The digits d0 d1 d2 ... of d0.d1d2... x 10^exponent, with one place in front for a
  // carry: `point` digits stand before the decimal point.
  char digits[kFixedTextMax];
  std::size_t first = 1, count = 0;
  long point = exponent + 1;
  if (point <= 0) {
    count = static_cast<std::size_t>(1 - point);
    std::memset(digits + first, '0', count);
    point = 1;
  }
  for (const char* c = sci + (negative ? 1 : 0); c < epos; ++c)
    if (*c != '.') digits[first + count++] = *c;
  const std::size_t keep = static_cast<std::size_t>(point) + static_cast<std::size_t>(decimals);
  if (count < keep + 1) {
    std::memset(digits + first + count, '0', keep + 1 - count);
    count = keep + 1;
  }
  const bool round_up = digits[first + keep] >= '5';
  count = keep;
  if (round_up) {
    std::size_t i = keep;
    while (i > 0) {
      --i;
      if (digits[first + i] != '9') {
        ++digits[first + i];
        break;
      }
      digits[first + i] = '0';
      if (i == 0) {
        digits[--first] = '1';
        ++count;
        ++point;
      }
    }
  }
  const char* const d = digits + first;
  const auto whole = static_cast<std::size_t>(point);
  const bool nonzero = std::any_of(d, d + count, [](char c) { return c != '0'; });
  std::size_t n = 0;
  if (negative && nonzero) out[n++] = '-';
  std::size_t lead = 0;
  while (lead < whole && d[lead] == '0') ++lead;
  if (lead == whole) {
    out[n++] = '0';
  } else {
    std::memcpy(out + n, d + lead, whole - lead);
    n += whole - lead;
  }
  if (decimals > 0) {
    out[n++] = '.';
    std::memcpy(out + n, d + whole, count - whole);
    n += count - whole;
  }
  return n;
}

std::string FormatFixed(double value, int decimals) {
  char out[kFixedTextMax];
  return std::string(out, FormatFixedTo(value, decimals, out));
}

std::string FloatToText(double value, int width, int decimals) {
  std::string s = FormatFixed(value, decimals);
  if (s.empty()) s = "***";
  const char dp = DbfEngineConfig.DecimalPoint;
  if (dp != '.' && decimals > 0) std::replace(s.begin(), s.end(), '.', dp);
  width = std::min(width, 30);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

void CleanNumberText(std::string& s) {
  if (s.empty()) return;
  const char dp = DbfEngineConfig.DecimalPoint;
  std::erase(s, '$');
  auto drop_leading = [&s](std::string_view set) {
    const std::size_t i = s.find_first_not_of(set);
    s.erase(0, i == std::string::npos ? s.size() : i);
  };
  drop_leading(" +");
  if (!s.empty() && s[0] == '-') {
    drop_leading(" +-");
    if (s.empty()) return;
    if (s[0] == dp) s = "0" + s;
    s = "-" + s;
  }
  if (dp == '.') {
    std::erase(s, ',');
  } else {
    std::erase(s, '.');
    const std::size_t p = s.find(dp);
    if (p != std::string::npos) s[p] = '.';
  }
  if (!s.empty() && s[0] == '.') s = "0" + s;
  const std::size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  std::size_t n = 0;
  while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || s[n] == '.' || (n == 0 && s[n] == '-')))
    ++n;
  s.resize(n);
  if (!s.empty() && s.back() == '.') s.pop_back();
}

double StrToFloatClean(std::string_view text) {
  std::string s(text);
  CleanNumberText(s);
  if (s.empty() || s == "-") return 0.0;
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0.0;
  return v;
}

std::int64_t StrToIntClean(std::string_view text) {
  std::string s(text);
  CleanNumberText(s);
  const std::size_t p = s.find('.');
  if (p != std::string::npos) s.resize(p);
  if (s.empty() || s == "-") return 0;
  std::int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range)
    return s[0] == '-' ? std::numeric_limits<std::int64_t>::min()
                       : std::numeric_limits<std::int64_t>::max();
  return r.ec == std::errc() ? v : 0;
}

std::int16_t StrToSmallInt(std::string_view text) {
  std::string s = LTrim(text);
  if (!s.empty() && s[0] == '+') s = LTrim(s.substr(1));
  if (DbfEngineConfig.DecimalPoint == '.')
    std::erase(s, ',');
  else
    std::erase(s, '.');
  const std::size_t dollar = s.find('$');
  if (dollar != std::string::npos) s.erase(dollar, 1);
  const std::size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  std::size_t n = 0;
  while (n < s.size() && ((s[n] >= '0' && s[n] <= '9') || s[n] == '-')) ++n;
  s.resize(n);
  std::int64_t v = 0;
  if (!s.empty()) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range)
      v = s[0] == '-' ? -32768 : 32767;
    else if (r.ec != std::errc())
      v = 0;
  }
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

bool StripOption(std::string_view option, std::string& command) {
  if (option.empty()) return false;
  const std::string up_option = UpperCaseStr(option);
  bool found = false;
  std::size_t from = 0;
  while (true) {
    const std::string up = UpperCaseStr(command);
    const std::size_t p = up.find(up_option, from);
    if (p == std::string::npos) break;
    const std::size_t end = p + up_option.size();
    // A whole word: the option's own leading blank begins it, a blank or the end follows.
    const bool whole = (option.front() == ' ' || p == 0 || command[p - 1] == ' ') &&
                       (end == command.size() || command[end] == ' ' || option.back() == ' ');
    if (!whole) {
      from = p + 1;
      continue;
    }
    // An option ending in a blank leaves one blank between its neighbours.
    std::string rest = command.substr(end);
    command.resize(p);
    if (option.back() == ' ') command += ' ';
    command += rest;
    found = true;
    from = p;
  }
  command = AllTrim(command);
  return found;
}

bool FileExistsStr(std::string_view name) {
  struct stat st {};
  return ::stat(std::string(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::time_t FileDateOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    DbfEngineConfig.LastOsError = OsErrorCode(errno);
    return 0;
  }
  DbfEngineConfig.LastOsError = 0;
  return st.st_mtime;
}

bool FileDatedToday(std::string_view name) {
  struct stat st {};
  if (::stat(std::string(name).c_str(), &st) != 0) return false;
  std::tm file_tm{};
  const std::time_t t = st.st_mtime;
  ::localtime_r(&t, &file_tm);
  const EngineDate today = EngineToday();
  return file_tm.tm_year + 1900 == today.year && file_tm.tm_mon + 1 == today.month &&
         file_tm.tm_mday == today.day;
}

namespace {

// Takes the share byte's write lock through fd (held until fd is closed); false when
// another open holds the byte.
bool TakeExclusiveUse(int fd) {
  if (!DbfEngineConfig.LockingEnabled) return true;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareLockOffset;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

}  // namespace

std::uint16_t ProbeExclusiveUse(std::string_view name) {
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return OsErrorCode(errno);
  const bool free = TakeExclusiveUse(fd);
  ::close(fd);
  return free ? 0 : 5;
}

std::uint16_t DeleteOneFile(std::string_view name) {
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return OsErrorCode(errno);
  if (!TakeExclusiveUse(fd)) {
    ::close(fd);
    return 5;
  }
  const int rc = ::unlink(path.c_str());
  const int err = errno;
  ::close(fd);
  return rc == 0 ? 0 : OsErrorCode(err);
}

void EraseFiles(std::string_view mask) {
  if (mask.find_first_of("*?") == std::string_view::npos) {
    DbfEngineConfig.LastErrorCode = DeleteOneFile(mask);
    if (DbfEngineConfig.LastErrorCode != 0)
      EngineError(DbfEngineConfig.LastErrorCode,
                  std::string("Fehler beim L\xF6schen von ") + std::string(mask));
    return;
  }
  std::string dir, name, ext;
  SplitPath(FullPath(mask), dir, name, ext);
  TSearchRec rec;
  int r = FindFirstFile(dir + name + ext, 0x20, rec);
  DbfEngineConfig.LastErrorCode = static_cast<std::uint16_t>(r);
  int failures = 0;
  while (r == 0) {
    if (DeleteOneFile(dir + rec.Name) != 0) ++failures;
    r = FindNextFile(rec);
  }
  FindCloseFile(rec);
  if (failures > 0)
    EngineError(5, std::to_string(failures) + " Datei(en) mit Namen wie " + std::string(mask));
}

void IdleHook() {}

}  // namespace tz
