// Byte and zero-terminated text routines shared by the engine's date, expression and
// index code. Key buffers and record fields are raw bytes, so these work on addresses;
// lengths are 16-bit as in the engine's buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tz {

inline char* PtrAdd(void* address, std::ptrdiff_t n) { return static_cast<char*>(address) + n; }
inline const char* PtrAdd(const void* address, std::ptrdiff_t n) {
  return static_cast<const char*>(address) + n;
}

// Number of characters before the zero byte.
std::size_t ZStrLen(const char* text);
// Copies text and zero byte; returns the address of the destination's terminating zero.
char* ZStrCopy(char* destination, const char* source);
// The text's characters, at most n of them.
std::string ZStrToString(const char* text, std::uint8_t n);
// Copies the characters and a zero byte; destination holds text.size() + 1 bytes.
void StringToZStr(char* destination, std::string_view text);

// 0 when the first n bytes are equal, else the first differing byte of a minus that of b
// (as unsigned bytes).
int CompareBytes(const void* a, const void* b, std::uint16_t n);
// Reverses n bytes in place.
void ReverseBytes(void* address, std::uint16_t n);
// Exchanges the block of `first` bytes at address with the `second` bytes that follow it.
void SwapBlocks(void* address, std::uint16_t first, std::uint16_t second);

// Decimal text of value with leading '0' up to at least width characters.
std::string ZeroPad(std::uint16_t value, int width);

// Characters from 1-based position pos, at most n of them; empty beyond the end.
inline std::string_view Mid(std::string_view s, std::size_t pos,
                            std::size_t n = std::string_view::npos) {
  return pos >= 1 && pos - 1 < s.size() ? s.substr(pos - 1, n) : std::string_view{};
}
// The value of a text of decimal digits only (at most 9); false for anything else.
bool ReadDigits(std::string_view s, int& value);
// The same, with 0 for a text that is not one.
inline int DigitsOrZero(std::string_view s) {
  int v = 0;
  return ReadDigits(s, v) ? v : 0;
}

inline bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
// a-z become A-Z, every other byte stays (texts of up to 255 characters).
std::string UpperCaseAscii(std::string_view text);

}  // namespace tz
