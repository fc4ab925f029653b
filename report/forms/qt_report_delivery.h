// Delivery of finished reports in the running program: external programs start through
// QProcess with an argument list (never a shell); the text viewer and the system printer
// are the base library's, handed in by the program when it installs this delivery.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/report_delivery.h"

class QtReportDelivery : public ReportDelivery {
 public:
  using FileAction = std::function<void(const std::string&)>;

  // viewer: shows the Latin-1 copy, printing print_file on request; printer: prints a code
  // page 437 text file. An empty action does nothing.
  QtReportDelivery(FileAction viewer, FileAction printer);

  void ShowTextViewer(const std::string& print_file) override;
  void PrintTextFile(const std::string& file) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;

 private:
  FileAction viewer_;
  FileAction printer_;
};
