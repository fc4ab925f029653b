// The one writer of standard error. Each message leaves as one UTF-8 line, every piece
// converted once from the code page its text is held in; a name as the user typed it
// (a file name from the command line: bytes of the file system) is written unchanged.
//
//   WriteErrorLine({{"vyr1: ", CodePage::Latin1}, AsTyped(file),
//                   {": Projektdatei kann nicht gelesen werden", CodePage::Cp437}});
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/codepage.h"

struct ErrorPiece {
  std::string_view text;
  std::optional<CodePage> cp;  // none: written as it is
};

inline ErrorPiece AsTyped(std::string_view name) { return {name, std::nullopt}; }

// The line as it is written, without its line feed.
std::string ErrorLineText(std::initializer_list<ErrorPiece> pieces);
// Writes the line and its line feed in one write, so lines of messages never interleave.
void WriteErrorLine(std::initializer_list<ErrorPiece> pieces);
