// The program's drawing device on a virtual screen, without a toolkit: the screen's size
// in the block configuration, the device started and made the program's and, when one is
// given, a graphics window created as the main form. Close (or the end) undoes it.
#pragma once

#include <cstdint>

#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"

class VirtualScreen {
 public:
  VirtualScreen() = default;
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  ~VirtualScreen() { Close(); }

  void Open(TGraphWindow* main_window = nullptr, std::uint16_t width = 640,
            std::uint16_t height = 480) {
    BlockConfig.ResolutionHorizontal = width;
    BlockConfig.ResolutionVertical = height;
    device.Init();
    GraphDevice = &device;
    open_ = true;
    if (main_window != nullptr) {
      main_window->FormCreate();
      FormVariables.MainForm = main_window;
      main_window_ = true;
    }
  }
  void Close() {
    if (!open_) return;
    if (main_window_) FormVariables.MainForm = nullptr;
    GraphDevice = nullptr;
    device.Done();
    open_ = main_window_ = false;
  }

  TGraphDevice device;

 private:
  bool open_ = false;
  bool main_window_ = false;
};
