// Delivery of finished reports in the running program: the base library's text viewer and
// system printing, and external programs started through QProcess with an argument list
// (never a shell).
//
//   static QtReportDelivery delivery;
//   SetReportDelivery(&delivery);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/report_delivery.h"

class QtReportDelivery : public ReportDelivery {
 public:
  using FileAction = std::function<void(const std::string&)>;

  // The text viewer TForm_showtextfile and PrintTextFile.
  QtReportDelivery();
  // Other actions: viewer shows the Latin-1 copy, printing print_file on request; printer
  // prints a code page 437 text file. An empty action does nothing.
  QtReportDelivery(FileAction viewer, FileAction printer);

  void ShowTextViewer(const std::string& print_file) override;
  void PrintTextFile(const std::string& file) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;

 private:
  FileAction viewer_;
  FileAction printer_;
};
