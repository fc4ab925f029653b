/*
 * Converts a drawing's text first and blanks control bytes afterwards, so those the conversion
 * yields are caught too.
 */
#include "cad/cad_text.h"

#include "base/strutil.h"

std::string BlankControlChars(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = ' ';
  }
  return out;
}

std::string CadFileText(std::string_view text) { return BlankControlChars(ConvertCadText(text)); }
