// Bulk transfers of the current area's table: appending another table's records,
// exporting as a delimited text file and appending from one.
//
// Delimited files: one line per record ended by LF, fields separated by DelimiterChar,
// character values enclosed in QuoteChar with quotes inside them doubled, 0x1A after the
// last line. The export is written to a new file renamed over the target when complete.
#pragma once

#include <functional>
#include <string_view>

namespace tz {

void AppendFrom(std::string_view source, std::function<bool()> condition);
void CopyToDelimited(std::string_view file_name);
void AppendFromDelimited(std::string_view file_name, bool show_progress);

}  // namespace tz
