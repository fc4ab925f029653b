// The screen target for tools that draw without a window on the screen: the drawing device
// and a graphics window object of 640 x 480 virtual pixels, and the display list saved as a
// text file for dlist_png.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "tests/cad/virtual_screen.h"

// The modules a drawing needs, then the project read and calculated; false when the
// project cannot be read.
inline bool LoadCalculatedProject(const char* path) {
  InitSharedState();
  InitNumberFormatSettings();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitConfigSettings();
  InitPrompts();
  InitGearPairModule();
  InitCadSettings();
  InitCadOutput();
  InitGraphicsWindow();
  SetProductIdentity();
  if (ReadProjectFile(path).status != ProjectReadStatus::Ok) return false;
  CalculateAll();
  return true;
}

class ScreenSession {
 public:
  ScreenSession() {
    std::uint16_t width = 640, height = 480;
    // VYR1_SCREEN=WxH records for another virtual screen (a wide one, say).
    if (const char* s = std::getenv("VYR1_SCREEN")) {
      unsigned w = 0, h = 0;
      if (std::sscanf(s, "%ux%u", &w, &h) == 2 && w > 0 && h > 0 && w < 65535 && h < 65535) {
        width = static_cast<std::uint16_t>(w);
        height = static_cast<std::uint16_t>(h);
      }
    }
    screen_.Open(&window_, width, height);
  }
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

  // One record a line; false when the file could not be written.
  static bool SaveDisplayList(const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    for (std::string_view r : *DisplayList) out << r << '\n';
    return static_cast<bool>(out);
  }

 private:
  TGraphWindow window_;
  VirtualScreen screen_;
};
