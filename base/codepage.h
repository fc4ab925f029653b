// Single-byte code pages of the program's texts.
//
// Calculation, report, CAD and help texts are stored in code page 437, window texts and
// the dBASE engine's messages in Latin-1, and a few engine names in code page 866. Source
// files are UTF-8; literals are converted once, at compile time, with the suffixes below:
//
//   std::string_view s = "Prüfmaß"_cp437;   // bytes 50 72 81 66 6D 61 E1
//
// A character the code page cannot hold is a compile error.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class CodePage { Cp437, Latin1, Cp866 };

namespace codepage_detail {

// Unicode code points of the bytes 0x80..0xFF; 0x00..0x7F are ASCII in every table.
using HighHalf = std::array<char32_t, 128>;

inline constexpr HighHalf kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

inline constexpr HighHalf kCp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Code point of one byte in a code page.
constexpr char32_t Decode(CodePage cp, unsigned char b) {
  if (b < 0x80 || cp == CodePage::Latin1) return b;
  return (cp == CodePage::Cp437 ? kCp437High : kCp866High)[b - 0x80];
}

// Byte of a code point, or -1 when the code page has none.
constexpr int Encode(CodePage cp, char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (cp == CodePage::Latin1) return c <= 0xFF ? static_cast<int>(c) : -1;
  const HighHalf& t = cp == CodePage::Cp437 ? kCp437High : kCp866High;
  for (int i = 0; i < 128; ++i)
    if (t[i] == c) return 0x80 + i;
  return -1;
}

// Next code point of a UTF-8 text; advances pos. Malformed input gives U+FFFD.
constexpr char32_t NextUtf8(std::string_view s, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(s[pos++]);
  int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = extra == 0 ? b0 : b0 & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(s[pos]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
    ++pos;
  }
  return c;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <std::size_t N>
struct EncodedLiteral {
  char bytes[N]{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
};

template <CodePage CP, std::size_t N>
consteval EncodedLiteral<N> EncodeLiteral(const Utf8Literal<N>& lit) {
  EncodedLiteral<N> out;
  const std::string_view s = lit.view();
  std::size_t pos = 0;
  while (pos < s.size()) {
    const int b = Encode(CP, NextUtf8(s, pos));
    if (b < 0) throw "character not in this code page";
    out.bytes[out.size++] = static_cast<char>(b);
  }
  return out;
}

// The bytes of a literal, kept in static storage. The literal arrives as a character pack
// (the GNU string-literal operator template): clang 14 crashes on class-type template
// arguments in some initialisers, and the fuzzing build uses clang.
template <CodePage CP, char... Cs>
struct Encoded {
  static constexpr char kText[sizeof...(Cs) + 1] = {Cs..., '\0'};
  static constexpr auto value = EncodeLiteral<CP>(Utf8Literal<sizeof...(Cs) + 1>(kText));
};

}  // namespace codepage_detail

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#ifdef __clang__
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#endif
template <typename T, T... Cs>
constexpr std::string_view operator""_cp437() {
  return codepage_detail::Encoded<CodePage::Cp437, Cs...>::value.view();
}
template <typename T, T... Cs>
constexpr std::string_view operator""_l1() {
  return codepage_detail::Encoded<CodePage::Latin1, Cs...>::value.view();
}
template <typename T, T... Cs>
constexpr std::string_view operator""_cp866() {
  return codepage_detail::Encoded<CodePage::Cp866, Cs...>::value.view();
}
#pragma GCC diagnostic pop

// Runtime conversions, for the widget boundary, standard error and tests.
std::string BytesToUtf8(std::string_view bytes, CodePage cp);
// Characters the code page cannot hold become `replacement`.
std::string Utf8ToBytes(std::string_view utf8, CodePage cp, char replacement = '?');
// A file name as the system holds it (UTF-8), for a code page 437 message: shown through
// the message's one conversion, it reads as typed.
inline std::string NameInText(std::string_view name) { return Utf8ToBytes(name, CodePage::Cp437); }
