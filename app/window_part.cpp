// Entry points of the window part (built as a library the program loads when it needs it).
#include <type_traits>

#include "app/window_library.h"
#include "cad/forms/qt_plot_starter.h"
#include "ui/forms/program_block.h"

extern "C" __attribute__((visibility("default"))) int vyr1_run_window(
    int argc, char** argv, const std::vector<std::string>* params) {
  return RunWindowProgram(argc, argv, *params);
}

extern "C" __attribute__((visibility("default"))) int vyr1_start_plot_program(
    const std::string* program, const std::vector<std::string>* args) {
  return QtStartPlotProgram(*program, *args);
}

static_assert(std::is_same_v<decltype(&vyr1_run_window), RunWindowEntry>);
static_assert(std::is_same_v<decltype(&vyr1_start_plot_program), StartPlotEntry>);
