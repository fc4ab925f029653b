// Rules, frames and column insertion of the text form. The rule and frame texts depend on
// the text-print mode ("Mode für Textausdruck"): 1 '*' and '-' characters, 2 code page 437
// box characters, 3 blanks, anything else (4, compressed) the marker kSkipLine, which no
// writer ever puts out.
#pragma once

#include <string>
#include <string_view>

// A line that is not written in any form.
inline constexpr std::string_view kSkipLine = "$!$";
// Text-form lines never grow beyond this many characters.
inline constexpr std::size_t kReportLineWidth = 72;

std::string OutRule();
std::string OutDoubleRule();
std::string OutFrameTop();
std::string OutFrameMiddle();
std::string OutFrameBottom();
std::string OutFrameSide();
char FrameSideChar();

// Inserts piece at the 1-based column into line (the rest moves right; a column past the
// end appends) and cuts the line to its first 72 characters.
void InsertField(std::string& line, std::string_view piece, int column);
