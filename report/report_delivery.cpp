#include "report/report_delivery.h"

namespace {

class NoDelivery : public ReportDelivery {
 public:
  void ShowTextViewer(const std::string&) override {}
  void PrintTextFile(const std::string&) override {}
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return false; }
};

NoDelivery no_delivery;
ReportDelivery* installed = nullptr;

}  // namespace

ReportDelivery& Delivery() { return installed ? *installed : no_delivery; }

void SetReportDelivery(ReportDelivery* delivery) { installed = delivery; }
