// A table of up to seven columns in the open report output, in the form the device needs:
// tab-separated lines, an HTML table, or padded columns between rules. Columns 1 and 2 are
// always written; a further column only while its width is not 0 (the first zero width ends
// the row). Texts are byte strings in code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class HtmlTableWriter {
 public:
  static constexpr int kColumns = 7;
  static constexpr std::size_t kTextLength = 60;
  using Widths = std::array<std::int32_t, kColumns>;
  using Texts = std::array<std::string, kColumns>;
  using Cells = std::array<std::string_view, kColumns>;

  HtmlTableWriter() = default;
  HtmlTableWriter(const HtmlTableWriter&) = delete;
  HtmlTableWriter& operator=(const HtmlTableWriter&) = delete;
  // Ends the table: a closing rule without RuleAfterRow, "</TABLE>" on the HTML device.
  virtual ~HtmlTableWriter();

  // Stores the widths and headings and writes the heading row at once.
  void Init(const Widths& widths, const Cells& headings);
  // Stores the texts of one row and writes it.
  void Row(const Cells& texts);

  // Width[8] of the row layout: always 0, it ends the column list.
  std::array<std::int32_t, kColumns + 1> Width{};
  Texts Text;
  bool RuleAfterRow = false;

 private:
  // Number of columns a row has under the current widths.
  int ColumnCount() const;
  void WriteRow(bool heading);
};
