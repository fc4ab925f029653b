#include "cad/forms/qt_plot_starter.h"

#include "base/forms/start_program.h"
#include "cad/plot_command.h"

int QtStartPlotProgram(const std::string& program, const std::vector<std::string>& args) {
  return StartDetachedProgram(program, args);
}

void InstallQtPlotProgramStarter() { SetPlotProgramStarter(&QtStartPlotProgram); }
