// Texts of drawings on their way into CAD files and onto the screen. A control character,
// tab or line end inside a text would break the record structure of every target (a DXF
// value line, a tab-separated column, a display-list record), so each becomes a blank.
#pragma once

#include <string>
#include <string_view>

// text with every byte below 0x20 and 0x7F replaced by a blank.
std::string BlankControlChars(std::string_view text);
// A drawing's text (code page 437) as the files carry it: ConvertCadText by the CAD text
// mode, then control characters blanked.
std::string CadFileText(std::string_view text);
