#pragma once
// A graphics window of a full-HD screen's size on the offscreen platform, drawing a
// calculated pair: the set-up of the drawing benches.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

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

inline void EnsureBenchApp() {
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_drawing";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

struct DrawingScreen {
  TGraphDevice device;
  TGraphWindow window;
  // The start values' pair, or the project at `project` (a project that cannot be read
  // ends the bench).
  explicit DrawingScreen(const char* project = nullptr) {
    EnsureBenchApp();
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
    if (project && ReadProjectFile(project).status != ProjectReadStatus::Ok) {
      std::fprintf(stderr, "%s cannot be read\n", project);
      std::exit(1);
    }
    CalculateAll();
    BlockConfig.ResolutionHorizontal = 1014;
    BlockConfig.ResolutionVertical = 708;
    GraphicsDefaults.BackgroundColour = 0xFFFFFF;
    device.Init();
    GraphDevice = &device;
    window.FormCreate();
    FormVariables.MainForm = &window;
  }
  ~DrawingScreen() {
    FormVariables.MainForm = nullptr;
    GraphDevice = nullptr;
    device.Done();
  }
  DrawingScreen(const DrawingScreen&) = delete;
  DrawingScreen& operator=(const DrawingScreen&) = delete;
};
