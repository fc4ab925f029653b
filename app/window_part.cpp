// Entry points of the window part (built as a library the program loads when it needs it).
#include <QCoreApplication>
#include <QtGlobal>
#include <unistd.h>

#include <cstdio>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/window_library.h"
#include "cad/forms/qt_plot_starter.h"
#include "ui/forms/program_block.h"

namespace {

// Until the toolkit has found its screen, its messages are held back: when it finds none
// (a display named but not reachable) it ends the process with a fatal message and an
// abort; the user gets the program's own German line and exit status 1 instead of the
// toolkit's English lines.
QtMessageHandler previous_handler = nullptr;
bool holding = false;
std::vector<std::pair<QtMsgType, QString>> held;

void Pass(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (previous_handler)
    previous_handler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void StartMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!holding) {
    Pass(type, context, text);
    return;
  }
  if (type == QtFatalMsg) {
    ReportNoDisplay();
    std::fflush(stderr);
    ::_exit(1);
  }
  held.emplace_back(type, text);
}

// Runs once the application object has its platform, that is a screen.
void ScreenFound() {
  holding = false;
  for (const auto& [type, text] : held) Pass(type, QMessageLogContext(), text);
  held.clear();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int vyr1_run_window(
    int argc, char** argv, const std::vector<std::string>* params) {
  holding = true;
  previous_handler = qInstallMessageHandler(&StartMessages);
  qAddPreRoutine(&ScreenFound);
  const int status = RunWindowProgram(argc, argv, *params);
  qInstallMessageHandler(previous_handler);
  return status;
}

extern "C" __attribute__((visibility("default"))) int vyr1_start_plot_program(
    const std::string* program, const std::vector<std::string>* args) {
  return QtStartPlotProgram(*program, *args);
}

static_assert(std::is_same_v<decltype(&vyr1_run_window), RunWindowEntry>);
static_assert(std::is_same_v<decltype(&vyr1_start_plot_program), StartPlotEntry>);
