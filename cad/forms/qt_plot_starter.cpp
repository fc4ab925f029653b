/*
 * Hands program and arguments to StartDetachedProgram and returns its code unchanged.
 */
#include "cad/forms/qt_plot_starter.h"

#include "base/forms/start_program.h"

int QtStartPlotProgram(const std::string& program, const std::vector<std::string>& args) {
  return StartDetachedProgram(program, args);
}
