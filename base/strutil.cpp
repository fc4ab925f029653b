#include "base/strutil.h"

#include <algorithm>
#include <array>

#include "base/numfmt.h"
#include "base/shared_state.h"

std::string UpperStr(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LowerStr(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace {

std::size_t Count(int n) { return n < 0 ? 0 : static_cast<std::size_t>(n); }

}  // namespace

std::string PadRight(std::string_view s, int n) {
  const std::size_t w = Count(n);
  std::string out(s.substr(0, w));
  out.resize(w, ' ');
  return out;
}

std::string PadLeft(std::string_view s, int n) {
  const std::size_t w = Count(n);
  if (s.size() >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}

std::string LeftChars(std::string_view s, int n) { return std::string(s.substr(0, Count(n))); }

std::string RightChars(std::string_view s, int n) {
  const std::size_t w = Count(n);
  return std::string(w >= s.size() ? s : s.substr(s.size() - w));
}

int LastPos(std::string_view sub, std::string_view s) {
  if (sub.empty() || sub.size() > s.size()) return 0;
  const std::size_t p = s.rfind(sub);  // rfind finds overlapping occurrences too
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

void ReplaceChar(char old_char, char new_char, std::string& s) {
  if (old_char == new_char) return;
  std::replace(s.begin(), s.end(), old_char, new_char);
}

void DeleteBlanks(std::string& s) { std::erase(s, ' '); }

std::string RemoveBlanks(std::string_view s) {
  std::string out(s);
  DeleteBlanks(out);
  return out;
}

std::string_view TrimLeftOf(std::string_view s, std::string_view chars) {
  const std::size_t first = s.find_first_not_of(chars);
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

std::string_view TrimRightOf(std::string_view s, std::string_view chars) {
  const std::size_t last = s.find_last_not_of(chars);
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

std::string_view TrimOf(std::string_view s, std::string_view chars) {
  return TrimLeftOf(TrimRightOf(s, chars), chars);
}

std::string_view TrimLineField(std::string_view s) {
  return TrimLeftOf(TrimRightOf(s, " \t\r"), " \t");
}

std::string TrimBlanks(std::string_view s) { return std::string(TrimOf(s, " ")); }

std::string TrimRightBlanks(std::string_view s) { return std::string(TrimRightOf(s, " ")); }

namespace {

bool IsSpaceOrControl(char c) { return static_cast<unsigned char>(c) < 33; }

}  // namespace

std::string_view TrimLeftSpaceAndControls(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpaceOrControl(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRightSpaceAndControls(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsSpaceOrControl(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view TrimSpaceAndControls(std::string_view s) {
  return TrimLeftSpaceAndControls(TrimRightSpaceAndControls(s));
}

void WrapToLines(std::string_view s, char sep, int w, int& longest, int& count) {
  const std::size_t width = w < 1 ? 1 : static_cast<std::size_t>(w);
  auto& lines = WrapLineBuffer.Lines;
  longest = 1;
  count = 0;
  do {
    ++count;
    std::size_t p = s.size();
    if (s.size() > width) {
      // The separator stays at the end of its line; column w itself is not searched.
      p = width;
      for (std::size_t i = width - 1; i >= 1; --i) {
        if (s[i - 1] == sep) {
          p = i;
          break;
        }
      }
    }
    longest = std::max(longest, static_cast<int>(p));
    if (static_cast<std::size_t>(count) >= lines.size()) lines.resize(count + 1);
    lines[count] = s.substr(0, p);
    s.remove_prefix(p);
  } while (!s.empty());
}

bool IsYesChar(char c) { return c == 'J' || c == 'Y'; }

char YesNoChar(bool b) { return b ? 'J' : 'N'; }

namespace {

using ByteTable = std::array<unsigned char, 256>;

constexpr ByteTable Identity() {
  ByteTable t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  return t;
}

struct Pair {
  unsigned char from, to;
};

// Code page 437 to Latin-1: the letters and signs of German and technical texts, and the
// report frames drawn with '¦', '+' and '-'. '|' stays '|' (it separates data fields).
constexpr Pair kDosToAnsiPairs[] = {
    {0x81, 0xFC},
    {0x82, 0xE9},
    {0x84, 0xE4},
    {0x86, 0xE5},
    {0x8E, 0xC4},
    {0x8F, 0xC5},
    {0x94, 0xF6},
    {0x99, 0xD6},
    {0x9A, 0xDC},
    {0xA0, 0xE1},
    {0xA1, 0xED},
    {0xA2, 0xF3},
    {0xA3, 0xFA},
    {0xA4, 0xF1},
    {0xE1, 0xDF},
    {0xE6, 0xB5},
    {0xF1, 0xB1},
    {0xF8, 0xB0},
    {0xFD, 0xB2},
    // vertical lines, tees and the single cross
    {0xB3, 0xA6},
    {0xB4, 0xA6},
    {0xB5, 0xA6},
    {0xB6, 0xA6},
    {0xB9, 0xA6},
    {0xBA, 0xA6},
    {0xC3, 0xA6},
    {0xC5, 0xA6},
    {0xC6, 0xA6},
    {0xC7, 0xA6},
    {0xCC, 0xA6},
    {0xD1, 0xA6},
    {0xD7, 0xA6},
    // corners and the double cross
    {0xB8, '+'},
    {0xBB, '+'},
    {0xBC, '+'},
    {0xBE, '+'},
    {0xBF, '+'},
    {0xC0, '+'},
    {0xC8, '+'},
    {0xC9, '+'},
    {0xCE, '+'},
    {0xD3, '+'},
    {0xD6, '+'},
    {0xD9, '+'},
    {0xDA, '+'},
    // horizontal lines
    {0xC4, '-'},
    {0xCD, '-'},
};

// Latin-1 to code page 437: the inverse of the letters above, except å, Å, í and ú.
constexpr Pair kAnsiToDosPairs[] = {
    {0xB0, 0xF8}, {0xB1, 0xF1}, {0xB2, 0xFD}, {0xB5, 0xE6}, {0xC4, 0x8E},
    {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1}, {0xE1, 0xA0}, {0xE4, 0x84},
    {0xE9, 0x82}, {0xF1, 0xA4}, {0xF3, 0xA2}, {0xF6, 0x94}, {0xFC, 0x81},
};

template <std::size_t N>
constexpr ByteTable MakeTable(const Pair (&pairs)[N]) {
  ByteTable t = Identity();
  for (const Pair& p : pairs) t[p.from] = p.to;
  return t;
}

constexpr ByteTable kDosToAnsi = MakeTable(kDosToAnsiPairs);
constexpr ByteTable kAnsiToDos = MakeTable(kAnsiToDosPairs);

std::string MapBytes(std::string_view s, const ByteTable& t) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
  return out;
}

// Plain-ASCII spelling of the code page 437 specials; nullptr: byte unchanged.
constexpr std::array<const char*, 256> MakeAsciiTable() {
  std::array<const char*, 256> t{};
  t[0x81] = "ue";
  t[0x82] = "e";
  t[0x84] = "ae";
  t[0x8E] = "Ae";
  t[0x94] = "oe";
  t[0x99] = "Oe";
  t[0x9A] = "Ue";
  t[0xA0] = "a";
  t[0xA3] = "u";
  t[0xA4] = "n";
  t[0xC4] = "-";
  t[0xCD] = "-";
  t[0xE1] = "ss";
  t[0xE6] = "u";
  t[0xF1] = "+/-";
  t[0xF8] = "deg";
  t[0xFD] = "2";
  return t;
}

constexpr std::array<const char*, 256> kDosToAscii = MakeAsciiTable();

}  // namespace

std::string DosToAnsi(std::string_view s) { return MapBytes(s, kDosToAnsi); }

std::string AnsiToDos(std::string_view s) { return MapBytes(s, kAnsiToDos); }

std::string DosToAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const char* r = kDosToAscii[static_cast<unsigned char>(c)];
    if (r)
      out += r;
    else
      out += c;
  }
  return out;
}

std::string ConvertCadText(std::string_view s, int cad_text_mode) {
  switch (cad_text_mode) {
    case 2:
      return DosToAnsi(s);
    case 3:
      return DosToAscii(s);
    default:
      return std::string(s);
  }
}

std::string ConvertCadText(std::string_view s) {
  return ConvertCadText(s, NumberFormatSettings.CadTextMode);
}
