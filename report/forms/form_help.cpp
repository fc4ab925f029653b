#include "report/forms/form_help.h"

TReportFormHelp ReportFormHelp;

void ShowReportFormHelp(std::uint16_t help_number) {
  if (ReportFormHelp.ShowHelpText) ReportFormHelp.ShowHelpText(help_number);
}

std::string ReportFormHint(std::uint16_t help_number) {
  return ReportFormHelp.HelpHint ? ReportFormHelp.HelpHint(help_number) : std::string();
}
