#include "report/report_lines.h"

#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/fileops.h"
#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "base/strutil.h"
#include "report/report_file.h"
#include "report/report_rules.h"
#include "report/report_state.h"

namespace {

constexpr char kTab = '\t';
constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kMargin = "       ";  // seven blanks before every text-form line
constexpr std::string_view kTableTag = "<TABLE BORDER = \"2\" WIDTH= \"100%\">";

// While a page break or a page header is being written no further page break starts, so a
// page shorter than its own header cannot recurse without end.
bool page_break_running = false;

TReportOutputState& S() { return ReportOutputState; }

bool Compressed() {
  const int mode = BlockConfig.TextPrintMode;
  return mode < 1 || mode > 3;
}

bool IsRuleLine(std::string_view line) {
  return line == kSkipLine || line == OutRule() || line == OutDoubleRule();
}

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Closing markup of an HTML comment must not appear inside it.
std::string CommentSafe(std::string text) {
  for (std::size_t p = text.find("--"); p != std::string::npos; p = text.find("--", p))
    text.replace(p, 2, "- -");
  return text;
}

std::string Cell(std::string_view text) { return "<TD>" + HtmlEscape(text) + "</TD>"; }

}  // namespace

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void OutRawLine(std::string_view line) {
  if (CurrentReportForm() == ReportForm::Html)
    ReportFileWriteLine(DosToAnsi(line));
  else
    ReportFileWriteLine(line);
}

void OutRawText(std::string_view text) {
  if (CurrentReportForm() == ReportForm::Html)
    ReportFileWriteText(DosToAnsi(text));
  else
    ReportFileWriteText(text);
}

void OutLine(std::string_view line) {
  auto& s = S();
  switch (CurrentReportForm()) {
    case ReportForm::TabSeparated:
      if (!IsRuleLine(line)) OutRawLine(line);
      return;
    case ReportForm::Html:
      OutTableEnd();
      ++s.LineNo;
      if (!IsRuleLine(line)) OutRawLine("<br>" + HtmlEscape(line));
      return;
    case ReportForm::Text:
      if (line == kSkipLine) return;
      ++s.LineNo;
      CheckPageBreak(s.HeaderKind);
      OutRawLine(std::string(kMargin) + std::string(line));
      return;
  }
}

void OutText(std::string_view text) {
  auto& s = S();
  switch (CurrentReportForm()) {
    case ReportForm::TabSeparated:
      OutRawText(text);
      return;
    case ReportForm::Html:
      // HTML has no pages: the line only counts.
      OutTableEnd();
      ++s.LineNo;
      OutRawText("<br>" + HtmlEscape(text));
      return;
    case ReportForm::Text:
      if (text == kSkipLine) return;
      ++s.LineNo;
      CheckPageBreak(s.HeaderKind);
      OutRawText(std::string(kMargin) + std::string(text));
      return;
  }
}

void OutTableBegin() {
  if (S().HtmlTableOpen) OutTableEnd();
  OutRawLine(kTableTag);
  S().HtmlTableOpen = 1;
}

void OutTableEnd() {
  if (!S().HtmlTableOpen) return;
  OutRawLine("</TABLE>");
  S().HtmlTableOpen = 0;
}

void OutCellRow(std::string_view text) {
  if (CurrentReportForm() == ReportForm::Html) {
    if (!S().HtmlTableOpen) OutTableBegin();
    OutRawLine("<TR>" + Cell(text) + "</TR>");
  } else {
    OutLine(text);
  }
}

void OutValueRow(std::string_view text, std::string_view symbol, std::string_view unit,
                 std::string_view value) {
  const auto& pos = S().ColumnPos;
  switch (CurrentReportForm()) {
    case ReportForm::TabSeparated: {
      std::string v(value);
      ApplyTableDecimalMark(v);
      OutRawLine(std::string(text) + kTab + std::string(symbol) + kTab + std::string(unit) + kTab +
                 v);
      return;
    }
    case ReportForm::Html:
      if (!S().HtmlTableOpen) OutTableBegin();
      OutRawLine("<TR>" + Cell(text) + Cell(symbol) + Cell(unit) + "<TD><DIV ALIGN=RIGHT>" +
                 HtmlEscape(value) + "</DIV></TD></TR>");
      return;
    case ReportForm::Text: {
      std::string line = Blanks(72);
      InsertField(line, text, 1);
      InsertField(line, symbol, pos[1]);
      InsertField(line, unit, pos[2]);
      InsertField(line, value, pos[5]);
      OutLine(line);
      if (!Compressed()) OutLine(OutRule());
      return;
    }
  }
}

void OutPairRow(std::string_view text, std::string_view symbol, std::string_view unit,
                std::string_view value1, std::string_view value2) {
  const auto& pos = S().ColumnPos;
  switch (CurrentReportForm()) {
    case ReportForm::TabSeparated: {
      std::string v1(value1), v2(value2);
      ApplyTableDecimalMark(v1);
      ApplyTableDecimalMark(v2);
      OutRawLine(std::string(text) + kTab + std::string(symbol) + kTab + std::string(unit) + kTab +
                 v1 + kTab + v2);
      return;
    }
    case ReportForm::Html:
      if (!S().HtmlTableOpen) OutColumnHeadings();
      OutRawLine("<TR>" + Cell(text) + Cell(symbol) + Cell(unit) + Cell(value1) + Cell(value2) +
                 "</TR>");
      return;
    case ReportForm::Text: {
      std::string line = Blanks(66);
      InsertField(line, text, 1);
      InsertField(line, symbol, pos[1]);
      InsertField(line, unit, pos[2]);
      InsertField(line, value1, pos[3]);
      InsertField(line, value2, pos[4]);
      OutLine(line);
      if (!Compressed()) OutLine(OutRule());
      return;
    }
  }
}

void OutWrappedText(std::string_view text) {
  if (text.empty()) return;
  if (CurrentReportForm() != ReportForm::Text || text.size() <= kReportLineWidth) {
    OutCellRow(text);
    return;
  }
  // Lines of at most 64 characters, broken after a blank; every piece is written, however
  // many lines the text needs.
  int longest = 0, count = 0;
  WrapToLines(text, ' ', 64, longest, count);
  // Copied first: a row writer may itself wrap.
  const std::vector<ShortString<64>> lines(WrapLineBuffer.Lines.begin() + 1,
                                           WrapLineBuffer.Lines.begin() + 1 + count);
  for (const auto& piece : lines) OutCellRow(piece);
}

void OutColumnHeadings() {
  const auto& s = S();
  switch (CurrentReportForm()) {
    case ReportForm::TabSeparated:
      OutLine(s.Heading0.str() + kTab + s.Headings[1].str() + kTab + s.Headings[2].str() + kTab +
              s.Headings[3].str() + kTab + s.Headings[4].str());
      return;
    case ReportForm::Html:
      OutTableBegin();  // closes an open table first
      OutRawLine("<TR><TD><CENTER>" + HtmlEscape(s.Heading0) + "</CENTER></TD>" +
                 Cell(s.Headings[1]) + Cell(s.Headings[2]) + Cell(s.Headings[3]) +
                 Cell(s.Headings[4]) + "</TR>");
      return;
    case ReportForm::Text: {
      const std::string side(1, FrameSideChar());
      std::string line = Blanks(69);
      InsertField(line, side, 1);
      InsertField(line, s.Heading0, 1);
      for (int i = 1; i <= 4; ++i) InsertField(line, s.Headings[i], s.ColumnPos[i]);
      InsertField(line, side, 70);
      OutLine(line);
      OutLine(OutFrameBottom());
      OutLine("");
      return;
    }
  }
}

std::string FormatNumberLine(std::string_view text, std::string_view number) {
  std::string line = Blanks(72);
  InsertField(line, text, 1);
  InsertField(line, "Nr.: " + std::string(number), 40);
  return line;
}

void AskInsertSheet() {
  if (!S().PausePerPage) return;
  if (!AskYesNo("Blatt in Drucker einlegen.  Fortfahren ?")) RunFlags.AbortFlag = 1;
}

namespace {

// The file's name as the file system holds it (UTF-8), in the report's code page: the
// tab-separated copy and the HTML file convert the whole text to Latin-1 afterwards.
std::string FileNameWithoutBlanks() {
  std::string name = NameInText(S().DeliveredName.empty() ? S().FileName : S().DeliveredName);
  std::erase(name, ' ');
  return name;
}

void TabPageHeader() {
  auto& s = S();
  if (s.Page != 0) return;
  OutLine(ProgramVersion(" V") + kTab + TodayStr() + kTab + TimeStr());
  OutLine(FileNameWithoutBlanks());
  for (int i = 1; i <= 3; ++i) OutLine(ProjectTexts.TextLine[i]);
  OutLine(" ");
  ++s.Page;
}

void HtmlPageHeader() {
  auto& s = S();
  if (s.Page != 0) return;
  const std::string title = HtmlEscape(ProgramVersion(" V"));
  OutRawLine("<!-- " + CommentSafe(FileNameWithoutBlanks()) + " -->");
  OutRawLine("<HTML>");
  OutRawLine(
      "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
      "<title>" +
      title + "</title></head>");
  OutRawLine("<BODY BGCOLOR=\"C0C0C0\">");
  OutRawLine("<hr>");
  OutTableEnd();
  ++s.LineNo;
  OutRawLine("<br><h4>" + title + "</h4>");
  OutRawLine("<hr>");
  for (int i = 2; i <= 5; ++i) OutRawLine("<h5>" + HtmlEscape(s.HeaderLines[i]) + "</h5>");
  OutRawLine("<hr>");
  ++s.Page;
}

// A framed line: side characters at 1 and 70, the text at 6.
std::string FramedLine(std::string_view text) {
  const std::string side(1, FrameSideChar());
  std::string line = Blanks(71);
  InsertField(line, side, 1);
  InsertField(line, text, 6);
  return line;
}

void CloseFramedLine(std::string& line) { InsertField(line, std::string(1, FrameSideChar()), 70); }

std::string ProjectText() {
  auto& project = CurrentProject;
  project.ProjectName = TrimBlanks(project.ProjectName);
  // The file system names files in UTF-8; the report shows them in its own code page, and
  // the width rule counts what it shows.
  const std::string name = NameInText(project.ProjectName);
  const std::string ext = ProgramIdentity.DataFileExt;
  if (project.OpenedFromCommandLine) return name;
  const std::string dir = NameInText(project.ProjectDir);
  if (dir.size() + name.size() > 50) return name + "." + ext;
  return AddSlash(dir) + name + "." + ext;
}

void TextPageHeader(std::int32_t kind) {
  auto& s = S();
  const int header_mode = ConfigSettings.PrintHeaderMode;
  AskInsertSheet();
  if (RunFlags.AbortFlag) return;
  if (header_mode == 2 && s.Page > 0) return;
  if (Compressed() && s.LineNo < BlockConfig.LinesPerPage / 2 && s.Page > 0) return;

  s.LineNo = 0;
  s.HeaderKind = kind;
  ++s.Page;
  const std::int32_t sheet = s.Page;

  if (Compressed()) OutLine("");
  for (int i = 0; i < ConfigSettings.HeaderSpaceLines; ++i) OutLine("");
  OutLine(OutFrameTop());
  if (RunFlags.AbortFlag) return;
  OutLine(OutFrameSide());

  std::string title = FramedLine(s.HeaderLines[1]);
  if (header_mode != 2) {
    if (s.TotalPages == 0)
      InsertField(title, PadRight("Blatt", 6) + IntStrR(sheet, 2), 60);
    else
      InsertField(title, "Bl." + IntStrR(sheet, 2) + " " + "v." + IntStrR(s.TotalPages, 2), 58);
  }
  CloseFramedLine(title);
  OutLine(title);
  OutLine(OutFrameSide());

  std::string project = FramedLine(ProjectText());
  InsertField(project, TodayStr(), 58);
  CloseFramedLine(project);
  OutLine(project);

  OutLine(OutFrameSide());
  OutLine(OutFrameMiddle());
  OutLine(OutFrameSide());
  for (int i = 2; i <= 5; ++i) {
    if (i == 5 && s.HeaderLines[5].empty()) continue;
    std::string line = FramedLine(s.HeaderLines[i]);
    CloseFramedLine(line);
    OutLine(line);
  }
  OutLine(OutFrameSide());
  if (kind == 1) {
    OutLine(OutFrameMiddle());
    OutColumnHeadings();
  } else {
    OutLine(OutFrameBottom());
  }
}

}  // namespace

void OutPageHeader(std::int32_t kind) {
  switch (CurrentReportForm()) {
    case ReportForm::TabSeparated:
      TabPageHeader();
      return;
    case ReportForm::Html:
      HtmlPageHeader();
      return;
    case ReportForm::Text: {
      const bool outer = !page_break_running;
      page_break_running = true;
      TextPageHeader(kind);
      if (outer) page_break_running = false;
      return;
    }
  }
}

void OutPageEnd() {
  auto& s = S();
  if (CurrentReportForm() != ReportForm::Text) return;
  if (Compressed() && s.LineNo < BlockConfig.LinesPerPage / 2) return;
  if (ConfigSettings.PrintHeaderMode == 2) return;
  if (s.Device == kDeviceScreen || s.Device == kDeviceSystemPrinter)
    OutRawLine(kFormFeed);
  else if (s.Device == kDeviceTextPrinter)
    OutRawText(kFormFeed);
  if (!Compressed()) s.LineNo = 0;
}

void CheckPageBreak(std::int32_t kind) {
  auto& s = S();
  if (page_break_running || CurrentReportForm() != ReportForm::Text) return;
  if (s.LineNo < BlockConfig.LinesPerPage) return;
  if (ConfigSettings.PrintHeaderMode == 2) {
    OutRawLine(kFormFeed);
    s.LineNo = 0;
    return;
  }
  page_break_running = true;
  OutPageEnd();
  OutPageHeader(kind);
  OutLine("");
  page_break_running = false;
}
