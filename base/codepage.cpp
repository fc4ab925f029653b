#include "base/codepage.h"

std::string BytesToUtf8(std::string_view bytes, CodePage cp) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const char32_t c = codepage_detail::Decode(cp, static_cast<unsigned char>(ch));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToBytes(std::string_view utf8, CodePage cp, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const int b = codepage_detail::Encode(cp, codepage_detail::NextUtf8(utf8, pos));
    out += b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}
