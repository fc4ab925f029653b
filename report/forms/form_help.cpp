#include "report/forms/form_help.h"

TReportFormHelp ReportFormHelp;

std::string ReportFormHint(std::uint16_t help_number) {
  return ReportFormHelp.HelpHint ? ReportFormHelp.HelpHint(help_number) : std::string();
}
