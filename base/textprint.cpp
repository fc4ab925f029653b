#include "base/textprint.h"

#include <algorithm>

int FontStyleToInt(const TFontStyle& style) {
  return (style.Bold ? 1 : 0) | (style.Italic ? 2 : 0) | (style.Underline ? 4 : 0) |
         (style.StrikeOut ? 8 : 0);
}

TFontStyle IntToFontStyle(int n) {
  if (n < 0 || n > 15) return {};
  return {(n & 1) != 0, (n & 2) != 0, (n & 4) != 0, (n & 8) != 0};
}

int EffectiveLinesPerPage(int configured) { return configured < 1 ? 66 : configured; }

int PrintLineHeight(int page_height, int lines_per_page) {
  return std::max(1, page_height / EffectiveLinesPerPage(lines_per_page));
}

std::vector<std::vector<std::string>> PaginateText(const std::vector<std::string>& lines,
                                                   int lines_per_page, int lines_that_fit) {
  const std::size_t capacity = static_cast<std::size_t>(
      std::max(1, std::min(EffectiveLinesPerPage(lines_per_page), lines_that_fit)));
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '\f') {
      pages.emplace_back();
      continue;
    }
    if (pages.back().size() >= capacity) pages.emplace_back();
    pages.back().push_back(line);
  }
  // The report writes a form feed after its last page as well: no blank sheet for it.
  while (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}
