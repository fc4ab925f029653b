#include "report/report_state.h"

#include "report/report_lines.h"

TReportOutputState ReportOutputState;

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
