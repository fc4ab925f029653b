// Text printouts without a printer: the font style numbers kept in the configuration and
// the division of a text file's lines into printed pages.
#pragma once

#include <string>
#include <vector>

struct TFontStyle {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  friend bool operator==(const TFontStyle&, const TFontStyle&) = default;
};

// bold 1, italic 2, underline 4, strike-out 8.
int FontStyleToInt(const TFontStyle& style);
// The flags of the bits of n; a number outside 0..15 gives the plain style.
TFontStyle IntToFontStyle(int n);

// The lines per page that are used: a configured value below 1 counts as 66.
int EffectiveLinesPerPage(int configured);
// Printer units one line advances: page height div lines per page, at least 1.
int PrintLineHeight(int page_height, int lines_per_page);

// The printed pages of a text file. A line beginning with a form feed starts a new page
// (the rest of it is not printed); a page also ends after lines_per_page lines, or
// earlier when the next line would not fit below the ones on it (lines_that_fit). A form
// feed at the very end gives no empty last page.
std::vector<std::vector<std::string>> PaginateText(const std::vector<std::string>& lines,
                                                   int lines_per_page, int lines_that_fit);
