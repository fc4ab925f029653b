#include "report/forms/qt_report_delivery.h"

#include "base/forms/start_program.h"
#include "base/forms/text_print.h"
#include "base/forms/text_viewer.h"

QtReportDelivery::QtReportDelivery()
    : QtReportDelivery(
          [](const std::string& print_file) {
            TForm_showtextfile viewer;
            viewer.PrintFileName = print_file;
            viewer.exec();
          },
          [](const std::string& file) { ::PrintTextFile(file); }) {}

QtReportDelivery::QtReportDelivery(FileAction viewer, FileAction printer)
    : viewer_(std::move(viewer)), printer_(std::move(printer)) {}

void QtReportDelivery::ShowTextViewer(const std::string& print_file) {
  if (viewer_) viewer_(print_file);
}

void QtReportDelivery::PrintTextFile(const std::string& file) {
  if (printer_) printer_(file);
}

bool QtReportDelivery::StartProgram(const std::string& program,
                                    const std::vector<std::string>& args) {
  return StartDetachedProgram(program, args) == 0;
}
