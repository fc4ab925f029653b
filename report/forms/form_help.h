// Hints of the document-setup labels: help texts that the help module provides. Until it
// installs HelpHint the hints are empty. (Help buttons go through CallDialogHelp.)
#pragma once

#include <cstdint>
#include <string>

struct TReportFormHelp {
  std::string (*HelpHint)(std::uint16_t help_number) = nullptr;  // Latin-1
};
extern TReportFormHelp ReportFormHelp;

std::string ReportFormHint(std::uint16_t help_number);
