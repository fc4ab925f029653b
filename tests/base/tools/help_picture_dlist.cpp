// Draws a help picture the way the help does (window cleared, world window 160 x 120)
// through the real drawing device and writes the display list, one record a line, for the
// display-list PNG tool. With --no-labels the text records are left out (other renderers
// have their own fonts).
//
//   help_picture_dlist PICTURE.plt OUT.txt [--no-labels]
//
// Exit status 1 when the picture cannot be read or the list cannot be written.
#include <cstdio>
#include <fstream>
#include <string>

#include "base/help.h"
#include "base/help_picture.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/graph_device.h"
#include "cad/graph_help_device.h"
#include "cad/talvgraf.h"
#include "tests/cad/virtual_screen.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "--no-labels")) {
    std::fprintf(stderr, "usage: help_picture_dlist PICTURE.plt OUT.txt [--no-labels]\n");
    return 2;
  }
  InitSharedState();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitGraphicsWindow();
  InitHelpPictures();
  TGraphWindow window;
  VirtualScreen screen;
  screen.Open(&window);
  InstallGraphHelpDevice();

  std::string picture = argv[1];
  if (picture.size() > 4 && picture.ends_with(".plt")) picture.resize(picture.size() - 4);
  PlotHelpPicture(picture);
  if (RunFlags.AbortFlag) return 1;

  std::ofstream out(argv[2], std::ios::binary);
  for (const auto& record : *DisplayList) {
    const bool label = record.starts_with("6;") || record.starts_with("9;");
    if (argc == 4 && label) continue;
    out << record << "\n";
  }
  out.close();
  return out ? 0 : 1;
}
