#include "dbase-index/ndx_key.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "dbase-index/ndx_format.h"
#include "dbase-index/tzkeyutil.h"
#include "dbase/engine_hooks.h"
#include "dbase/engine_str.h"
#include "dbase/tzcalendar.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

constexpr std::size_t kMaxKeyText = 100;
constexpr std::size_t kMaxExprResult = 255;

// The two letters that replace a small umlaut or sharp s of the code page.
const char* Expansion(unsigned char c, CodePage cp) {
  const bool latin1 = cp == CodePage::Latin1;
  if (c == (latin1 ? 0xE4 : 0x84)) return "ae";
  if (c == (latin1 ? 0xF6 : 0x94)) return "oe";
  if (c == (latin1 ? 0xFC : 0x81)) return "ue";
  if (c == (latin1 ? 0xDF : 0xE1)) return "ss";
  return nullptr;
}

std::string Fit(std::string_view text, int length) {
  std::string s(text.substr(0, static_cast<std::size_t>(length)));
  s.resize(static_cast<std::size_t>(length), ' ');
  return s;
}

}  // namespace

std::uint8_t KeyFolding(CodePage cp) {
  return cp == CodePage::Latin1 ? kNdxFoldLatin1 : kNdxFoldCp437;
}

std::string LowerKeyText(std::string_view text, CodePage cp) {
  std::string s(text);
  for (char& ch : s) ch = LowCaseChar(ch, cp);
  return s;
}

std::string NormalizeKey(std::string_view text, int limit, CodePage cp) {
  std::string s = LowerKeyText(text.substr(0, kMaxKeyText), cp);
  const std::size_t lim = limit <= 0 ? s.size() : static_cast<std::size_t>(limit);
  for (std::size_t i = 0; i < s.size() && i < lim; ++i) {
    const char* two = Expansion(static_cast<unsigned char>(s[i]), cp);
    if (two == nullptr) continue;
    if (i + 1 == lim) {
      s[i] = two[0];  // no room for the second letter
      continue;
    }
    s = s.substr(0, i) + two + s.substr(i + 1);
    if (s.size() > lim) s.resize(lim);
  }
  return s;
}

int CompareCharKeys(const std::uint8_t* a, const std::uint8_t* b, int length) {
  for (int i = 0; i < length; ++i)
    if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
  return 0;
}

std::string ComplementKey(std::string_view text) {
  std::string s(text.substr(0, kMaxKeyText));
  for (char& c : s) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return s;
}

const std::string& CharKeyBuilder() {
  static std::string key;
  const void* v = ExprHooks.KeyEvalHook ? ExprHooks.KeyEvalHook() : nullptr;
  const char* text = v == nullptr ? "" : static_cast<const char*>(v);
  key = NormalizeKey(std::string_view(text, ::strnlen(text, kMaxExprResult)), 0, CurrentCodePage());
  return key;
}

std::string CharExprKey(std::string_view result, int key_length) {
  return Fit(NormalizeKey(result.substr(0, kMaxExprResult), 0, CurrentCodePage()), key_length);
}

std::string KeyMakerKey(std::string_view text, const NdxKeySpec& spec) {
  // Padded, never cut, before the Soundex code: the code is of the whole text.
  std::string s(text.substr(0, kMaxKeyText));
  if (static_cast<int>(s.size()) < spec.KeyLength) s.resize(spec.KeyLength, ' ');
  if (spec.Soundex) s = SoundexKey(s);
  if (spec.Descending) s = ComplementKey(s);
  return Fit(s, spec.KeyLength);
}

std::string NumKey(double value) {
  if (std::isnan(value)) value = 0;
  std::string k(8, '\0');
  std::memcpy(k.data(), &value, 8);
  return k;
}

double NumKeyValue(const std::uint8_t* key) {
  double v;
  std::memcpy(&v, key, 8);
  return v;
}

std::optional<std::string> PrepareSearchKey(std::string_view text, const NdxKeySpec& spec,
                                            bool exact) {
  std::string t(text.substr(0, kMaxKeyText));
  if (spec.UsesKeyMaker) {
    if (exact && static_cast<int>(t.size()) < spec.KeyLength) t.resize(spec.KeyLength, ' ');
    if (spec.Soundex) t = SoundexKey(t);
    if (spec.Descending) t = ComplementKey(t);
    if (static_cast<int>(t.size()) > spec.KeyLength) t.resize(spec.KeyLength);
    return t;
  }
  if (spec.KeyType == 'C') {
    if (exact && static_cast<int>(t.size()) < spec.KeyLength) t.resize(spec.KeyLength, ' ');
    t = NormalizeKey(t, spec.KeyLength, CurrentCodePage());
    if (static_cast<int>(t.size()) > spec.KeyLength) t.resize(spec.KeyLength);
    return t;
  }
  const std::string trimmed = AllTrim(t);
  if (spec.KeyType == 'D') {
    if (trimmed.empty()) return NumKey(0);  // the blank date
    const double day = DateTextToDayNumber(trimmed);
    if (day == 0) return std::nullopt;
    return NumKey(day);
  }
  double value = 0;
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (trimmed.empty() || ec != std::errc() || end != last || !std::isfinite(value))
    return std::nullopt;
  return NumKey(value);
}

}  // namespace tz
