#include "dbase-index/ndx_key.h"

#include <algorithm>
#include <array>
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

// What each byte of a key becomes in a code page: its lower-case letter and, for a letter
// that lowers to a small umlaut or sharp s, the two letters written instead (none: 0).
// Built once, so a key folds with two lookups a byte.
struct KeyFold {
  std::array<unsigned char, 256> Lower;
  std::array<std::array<char, 2>, 256> Two;
};

KeyFold MakeKeyFold(CodePage cp) {
  KeyFold f{};
  for (int b = 0; b < 256; ++b) {
    f.Lower[b] = static_cast<unsigned char>(LowCaseChar(static_cast<char>(b), cp));
    if (const char* two = Expansion(f.Lower[b], cp)) f.Two[b] = {two[0], two[1]};
  }
  return f;
}

const KeyFold& KeyFoldOf(CodePage cp) {
  static const KeyFold cp437 = MakeKeyFold(CodePage::Cp437);
  static const KeyFold latin1 = MakeKeyFold(CodePage::Latin1);
  return cp == CodePage::Latin1 ? latin1 : cp437;
}

// The folded key of text (cut to 100 characters) in out, which holds kFoldedMax bytes;
// its length. Letters are lowered; an umlaut or sharp s within the first `limit` places
// (0: the text's length) becomes its two letters, and once one did, the text is cut to
// `limit`: the last characters fall off, and at the last place only the first letter fits.
constexpr std::size_t kFoldedMax = 2 * kMaxKeyText + 1;
std::size_t FoldKey(std::string_view text, int limit, CodePage cp, char* out) {
  const KeyFold& f = KeyFoldOf(cp);
  const std::size_t n = std::min(text.size(), kMaxKeyText);
  const std::size_t lim = limit <= 0 ? n : static_cast<std::size_t>(limit);
  std::size_t o = 0;
  bool grew = false;
  for (std::size_t j = 0; j < n; ++j) {
    const auto b = static_cast<unsigned char>(text[j]);
    const std::array<char, 2>& two = f.Two[b];
    if (two[0] == 0 || o >= lim) {
      out[o++] = static_cast<char>(f.Lower[b]);
      continue;
    }
    out[o++] = two[0];
    if (o == lim) continue;
    out[o++] = two[1];
    grew = true;
    if (o >= lim) break;  // the rest falls off
  }
  return grew ? std::min(o, lim) : o;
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
  const KeyFold& f = KeyFoldOf(cp);
  std::string s(text);
  for (char& ch : s) ch = static_cast<char>(f.Lower[static_cast<unsigned char>(ch)]);
  return s;
}

std::string NormalizeKey(std::string_view text, int limit, CodePage cp) {
  char out[kFoldedMax];
  return std::string(out, FoldKey(text, limit, cp, out));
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

namespace {

// The folded key of CurrentKeyExpr's text for the current record in out (kFoldedMax
// bytes); its length.
std::size_t FoldCurrentKey(char* out) {
  const void* v = ExprHooks.KeyEvalHook ? ExprHooks.KeyEvalHook() : nullptr;
  const char* text = v == nullptr ? "" : static_cast<const char*>(v);
  return FoldKey(std::string_view(text, ::strnlen(text, kMaxExprResult)), 0, CurrentCodePage(),
                 out);
}

}  // namespace

const std::string& CharKeyBuilder() {
  static std::string key;
  char out[kFoldedMax];
  key.assign(out, FoldCurrentKey(out));
  return key;
}

void CharKeyInto(std::uint8_t* key, int key_length) {
  char out[kFoldedMax];
  const std::size_t n = std::min(FoldCurrentKey(out), static_cast<std::size_t>(key_length));
  std::memcpy(key, out, n);
  std::memset(key + n, ' ', static_cast<std::size_t>(key_length) - n);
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
