/*
 * Connects the help pictures to the procedural drawing device through an adapter that holds no
 * state. Each call tests the global GraphDevice again, so the adapter may be installed before that
 * device exists and outlive it.
 */
#include "cad/graph_help_device.h"

#include "base/help_device.h"
#include "cad/graph_device.h"

namespace {

class GraphHelpDevice : public HelpDrawingDevice {
 public:
  void ClearDevice() override {
    if (GraphDevice) GraphDevice->ClearDevice();
  }
  void Header(long double xmin, long double ymin, long double xmax, long double ymax) override {
    if (GraphDevice) GraphDevice->Header(xmin, ymin, xmax, ymax);
  }
  void SetColor(std::int32_t colour) override {
    if (GraphDevice) GraphDevice->SetColor(colour);
  }
  void Line(long double x1, long double y1, long double x2, long double y2) override {
    if (GraphDevice) GraphDevice->Line(x1, y1, x2, y2);
  }
  void Circle(long double x, long double y, long double r) override {
    if (GraphDevice) GraphDevice->Circle(x, y, r);
  }
  void Arc(long double x, long double y, long double start_deg, long double end_deg,
           long double r) override {
    if (GraphDevice) GraphDevice->Arc(x, y, start_deg, end_deg, r);
  }
  void SetTextStyle(std::int32_t font, long double angle, long double height,
                    long double width) override {
    if (GraphDevice) GraphDevice->SetTextStyle(font, angle, height, width);
  }
  void SetTextJustify(std::int32_t horizontal, std::int32_t vertical) override {
    if (GraphDevice) GraphDevice->SetTextJustify(horizontal, vertical);
  }
  void OutTextXY(std::string_view text, long double x, long double y) override {
    if (GraphDevice) GraphDevice->OutTextXY(text, x, y);
  }
  void SetWaitCursor() override {
    if (GraphDevice) GraphDevice->SetWaitCursor();
  }
  void CheckFile(const std::string& name) override {
    // Unlike a drawing call, the file test may not be dropped without a device: callers rely on
    // its outcome, so the base class then does the test.
    if (GraphDevice)
      GraphDevice->CheckFile(name);
    else
      HelpDrawingDevice::CheckFile(name);
  }
};

// Has static storage because SetHelpDevice receives its address, which must stay valid after
// InstallGraphHelpDevice has returned.
GraphHelpDevice g_graph_help_device;

}  // namespace

void InstallGraphHelpDevice() { SetHelpDevice(&g_graph_help_device); }
