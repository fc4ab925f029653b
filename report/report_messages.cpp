#include "report/report_messages.h"

#include "base/explain.h"
#include "base/prompts.h"
#include "base/shared_state.h"
#include "report/report_lines.h"
#include "report/report_output.h"
#include "report/report_rules.h"
#include "report/report_state.h"

namespace {

std::string Cause(int i) {
  std::string cause;
  GetMessageCause(static_cast<std::uint16_t>(i), cause);
  return cause;
}

std::string Remedy(int i) {
  std::string remedy;
  GetMessageRemedy(static_cast<std::uint16_t>(i), remedy);
  return remedy;
}

}  // namespace

void OutMessagesSection() {
  const int count = CalcMessageList.Count;
  if (count == 0) return;
  const ReportForm form = CurrentReportForm();
  OutRawLine("");
  OutLine("BEMERKUNGEN, WARNUNGEN, FEHLERMELDUNGEN");
  if (form != ReportForm::TabSeparated) {
    OutLine(OutDoubleRule());
    OutRawLine("");
    OutLine(OutRule());
  }
  if (form == ReportForm::Html) OutTableBegin();
  for (int i = 1; i <= count; ++i) {
    const std::string& message = CalcMessageList.Entries[i];
    if (form == ReportForm::TabSeparated) {
      OutRawLine(message.substr(0, TCalcMessageList::kMaxLength) + '\t' + Cause(i) + '\t' +
                 Remedy(i));
      continue;
    }
    OutCellRow(message);
    OutWrappedText(Cause(i));
    OutWrappedText(Remedy(i));
    const int mode = BlockConfig.TextPrintMode;
    if (form == ReportForm::Text && mode >= 1 && mode <= 3) OutLine(OutRule());
    if (form == ReportForm::Html) {
      OutTableEnd();
      OutLine("");
      OutTableBegin();
    }
  }
  if (form == ReportForm::Html) OutTableEnd();
}

void OutMessagesPage() {
  if (CalcMessageList.Count == 0) return;
  AskInsertSheet();
  if (RunFlags.AbortFlag) return;
  OutPageHeader(0);
  OutMessagesSection();
  OutPageEnd();
}

void PrintMessageReport() {
  if (CalcMessageList.Count == 0) {
    ShowMessageBox("Berechnung erfolgreich ohne Fehlermeldungen");
    return;
  }
  InitReport(ProgramIdentity.ProgramName.str() + " V" + ProgramIdentity.VersionText.str(),
             "Error Messages", ProjectTexts.TextLine[1], ProjectTexts.TextLine[2],
             ProjectTexts.TextLine[3], 1);
  if (RunFlags.CalcErrorFlag) {
    ShowMessageList();
    return;
  }
  OpenOutput(kDeviceConfigured, CurrentProject.ProjectName + ".txt");
  if (RunFlags.AbortFlag) return;
  OpenReportFile();
  if (RunFlags.AbortFlag) return;
  OutMessagesPage();
  CloseOutput();
}
