// A graphics window without a toolkit on a 640 x 480 virtual screen, with its hooks
// counted, and the module state reset around each test.
#pragma once

#include <gtest/gtest.h>

#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "tests/cad/virtual_screen.h"

class TestGraphWindow : public TGraphWindow {
 public:
  int busy = 0;  // cursor: 1 hourglass, 0 arrow
  int repaints = 0;
  int step_stops = 0;
  int end_at_stop = 0;  // the stop at which the user asks to run to the end (1-based)
  std::vector<std::pair<GraphPoint, GraphPoint>> overlay;

 protected:
  void RequestRepaint() override { ++repaints; }
  void SetBusyCursorShape(bool b) override { busy = b ? 1 : 0; }
  bool ShowStepForm() override { return ++step_stops == end_at_stop; }
  void OverlayLine(GraphPoint a, GraphPoint b) override { overlay.push_back({a, b}); }
  std::int32_t ClientWidth() const override { return 640; }
  std::int32_t ClientHeight() const override { return 480; }
};

class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitGraphicsWindow();
    screen.Open(&win);
  }
  void TearDown() override { screen.Close(); }
  // A window of world units equal to virtual-screen pixels, y upward.
  void PixelWindow() { win.SetWindow(0, 0, 0, 0, 1, 1, 0, 0, 640, 480); }
  const TDisplayList& List() const { return *DisplayList; }

  TestGraphWindow win;
  VirtualScreen screen;
  TGraphDevice& device = screen.device;
};
