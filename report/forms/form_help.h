// Help of the change-documentation and documents forms: the help button shows a help text,
// labels carry a help text as their hint. The help module installs both; until then the
// buttons do nothing and the hints are empty.
#pragma once

#include <cstdint>
#include <string>

struct TReportFormHelp {
  void (*ShowHelpText)(std::uint16_t help_number) = nullptr;
  std::string (*HelpHint)(std::uint16_t help_number) = nullptr;  // Latin-1
};
extern TReportFormHelp ReportFormHelp;

void ShowReportFormHelp(std::uint16_t help_number);
std::string ReportFormHint(std::uint16_t help_number);
