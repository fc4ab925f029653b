// Report writers: every report writes its header, lines and table rows through these and
// never decides how a line looks on a device. From the same calls the device of the
// report gives the paged text form (margin, frames, form feeds), the tab-separated form
// or the HTML form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/report_state.h"

// Raw writers: the line as it is (HTML: converted to Latin-1), with and without line end.
void OutRawLine(std::string_view line);
void OutRawText(std::string_view text);

// kind 1: the header ends with the column-heading row; any other kind with the frame bottom.
void OutPageHeader(std::int32_t kind);
void OutPageEnd();
void CheckPageBreak(std::int32_t kind);

void OutLine(std::string_view line);
void OutText(std::string_view text);
void OutCellRow(std::string_view text);
void OutValueRow(std::string_view text, std::string_view symbol, std::string_view unit,
                 std::string_view value);
void OutPairRow(std::string_view text, std::string_view symbol, std::string_view unit,
                std::string_view value1, std::string_view value2);
void OutWrappedText(std::string_view text);
void OutColumnHeadings();
void OutTableBegin();
void OutTableEnd();

// Pause question before a printed page; any answer but Yes sets AbortFlag.
void AskInsertSheet();
// A 72-character header line with "Nr.: " + number at column 40.
std::string FormatNumberLine(std::string_view text, std::string_view number);

// Text with '&', '<' and '>' written as HTML entities.
std::string HtmlEscape(std::string_view text);
