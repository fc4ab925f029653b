#include "report/report_state.h"

#include "base/shared_state.h"

TReportOutputState ReportOutputState;

std::string ProgramVersion(std::string_view separator) {
  return ProgramIdentity.ProgramTitle.str() + std::string(separator) +
         ProgramIdentity.VersionText.str();
}

void InitReport(std::string_view line1, std::string_view line2, std::string_view line3,
                std::string_view line4, std::string_view line5, std::int32_t total_pages) {
  auto& s = ReportOutputState;
  s.HeaderLines[1] = line1.empty() ? ProgramVersion("  V") : std::string(line1);
  s.HeaderLines[2] = line2;
  s.HeaderLines[3] = line3;
  s.HeaderLines[4] = line4;
  s.HeaderLines[5] = line5;
  s.TotalPages = total_pages;
  s.Page = 0;
  s.LineNo = 0;
}

void SetColumnHeadings(std::string_view h0, std::string_view h1, std::string_view h2,
                       std::string_view h3, std::string_view h4) {
  auto& s = ReportOutputState;
  s.ColumnPos = {0, 35, 44, 51, 62, 56};
  s.Heading0 = h0;
  s.Headings[1] = h1;
  s.Headings[2] = h2;
  s.Headings[3] = h3;
  s.Headings[4] = h4;
}

void InitReportOutput() {
  ReportOutputState = TReportOutputState{};
  InitReport("", "", "", "", "", 0);
  SetColumnHeadings("", "Zeichen", "Einheit", "1", "2");
}

ReportForm CurrentReportForm() {
  switch (ReportOutputState.Device) {
    case kDeviceTabFile:
    case kDeviceBatchTabFile:
      return ReportForm::TabSeparated;
    case kDeviceHtmlFile:
      return ReportForm::Html;
    default:
      return ReportForm::Text;
  }
}
