#include "dbase/tzutil.h"

#include <algorithm>
#include <cstring>

namespace tz {

std::size_t ZStrLen(const char* text) { return std::strlen(text); }

char* ZStrCopy(char* destination, const char* source) {
  const std::size_t n = std::strlen(source);
  std::memcpy(destination, source, n + 1);
  return destination + n;
}

std::string ZStrToString(const char* text, std::uint8_t n) {
  std::size_t len = 0;
  while (len < n && text[len] != '\0') ++len;
  return std::string(text, len);
}

void StringToZStr(char* destination, std::string_view text) {
  std::memcpy(destination, text.data(), text.size());
  destination[text.size()] = '\0';
}

int CompareBytes(const void* a, const void* b, std::uint16_t n) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  for (std::uint16_t i = 0; i < n; ++i)
    if (pa[i] != pb[i]) return static_cast<int>(pa[i]) - static_cast<int>(pb[i]);
  return 0;
}

void ReverseBytes(void* address, std::uint16_t n) {
  auto* p = static_cast<unsigned char*>(address);
  std::reverse(p, p + n);
}

void SwapBlocks(void* address, std::uint16_t first, std::uint16_t second) {
  if (first == 0 || second == 0) return;
  // Three reversals move the blocks without a scratch buffer.
  ReverseBytes(address, first);
  ReverseBytes(PtrAdd(address, first), second);
  auto* p = static_cast<unsigned char*>(address);
  std::reverse(p, p + std::size_t{first} + second);
}

std::string ZeroPad(std::uint16_t value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

bool ReadDigits(std::string_view s, int& value) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string s(text.substr(0, 255));
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace tz
