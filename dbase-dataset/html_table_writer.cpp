/*
 * Writes table rows straight to the open report output, asking for the report form anew at each
 * step. Init comes first: it stores the widths that decide how many columns a later Row writes,
 * and on the HTML device it opens the table that the destructor closes. Headings and data are cut,
 * stored in Text and then written by the same routine.
 */
#include "dbase-dataset/html_table_writer.h"

#include "report/report_lines.h"
#include "report/report_rules.h"
#include "report/report_state.h"

namespace {

constexpr std::string_view kHtmlTableLine = "<TABLE BORDER = \"1\" WIDTH= \"100%\">";

std::string Cut(std::string_view text) {
  return std::string(text.substr(0, HtmlTableWriter::kTextLength));
}

std::string Padded(const std::string& text, std::int32_t width) {
  std::string out = text;
  // Pads but does not cut: a text longer than its width stays whole and pushes the following
  // columns to the right.
  if (width > 0 && out.size() < static_cast<std::size_t>(width)) out.resize(width, ' ');
  return out;
}

}  // namespace

HtmlTableWriter::~HtmlTableWriter() {
  if (!RuleAfterRow && CurrentReportForm() == ReportForm::Text) OutLine(OutRule());
  if (CurrentReportForm() == ReportForm::Html) OutRawLine("</TABLE>");
}

int HtmlTableWriter::ColumnCount() const {
  // Counting starts at 2, so the first two widths are not tested. Widths 10, 0, 5, 0, 7 give 3
  // columns; the 7 is not reached.
  int n = 2;
  while (n < kColumns && Width[n] != 0) ++n;
  return n;
}

void HtmlTableWriter::Init(const Widths& widths, const Cells& headings) {
  for (int i = 0; i < kColumns; ++i) {
    Width[i] = widths[i];
    Text[i] = Cut(headings[i]);
  }
  Width[kColumns] = 0;
  // Set again by each Init, so a caller who wants a single closing rule must clear it afterwards.
  RuleAfterRow = true;
  if (CurrentReportForm() == ReportForm::Html) {
    // A report table still open would otherwise hold this one.
    OutTableEnd();
    OutRawLine(kHtmlTableLine);
  }
  const bool text_form = CurrentReportForm() == ReportForm::Text;
  if (text_form) OutLine(OutDoubleRule());
  WriteRow(true);
  if (text_form) OutLine(OutDoubleRule());
}

void HtmlTableWriter::Row(const Cells& texts) {
  for (int i = 0; i < kColumns; ++i) Text[i] = Cut(texts[i]);
  WriteRow(false);
  if (RuleAfterRow && CurrentReportForm() == ReportForm::Text) OutLine(OutRule());
}

void HtmlTableWriter::WriteRow(bool heading) {
  const int n = ColumnCount();
  switch (CurrentReportForm()) {
    case ReportForm::TabSeparated:
      OutText(Text[0]);
      for (int i = 1; i < n; ++i) OutRawText("\t" + Text[i]);
      OutRawLine("");
      return;
    case ReportForm::Html:
      // OutRawText converts code page 437 to Latin-1 on this device.
      for (int i = 0; i < n; ++i) {
        // Escaped after the cut to 60 characters, so an entity cannot be split.
        const std::string cell = HtmlEscape(Text[i]);
        if (heading)
          OutRawText((i == 0 ? "<TR><TD><CENTER>" : "<TD><CENTER>") + cell + "</CENTER></TD>");
        else if (i == 0)
          OutRawText("<TR><TD>" + cell + "</TD>");
        else
          OutRawText("<TD><DIV ALIGN=RIGHT>" + cell + "</DIV></TD>");
      }
      OutRawLine("</TR>");
      return;
    case ReportForm::Text:
      OutText(Padded(Text[0], Width[0]));
      for (int i = 1; i < n; ++i) OutRawText(Padded(Text[i], Width[i]));
      OutRawLine(" ");
      return;
  }
}
