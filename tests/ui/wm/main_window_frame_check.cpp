// The window program started with a login on a real X server under a window manager, as a
// user starts it: the login is centred on the screen, and the main window
// shows its whole frame, title bar included, on the screen. Run by under_wm.sh.
//
//   main_window_frame_check PATH/vyr1.cfg
//
// Exit status 0 when every check holds; each failed check is printed.
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/forms/prompt_dialogs.h"
#include "ui/forms/program_block.h"
#include "ui/program_init.h"

namespace fs = std::filesystem;

namespace {

int g_failures = 0;

void Check(bool ok, const char* what, const QRect& r, const QRect& screen) {
  std::printf("%s %s: %d,%d %dx%d on screen %d,%d %dx%d\n", ok ? "ok  " : "FAIL", what, r.x(),
              r.y(), r.width(), r.height(), screen.x(), screen.y(), screen.width(),
              screen.height());
  if (!ok) ++g_failures;
}

bool CentredOn(const QRect& r, const QRect& area) {
  // Centred across, somewhat low; a frame's size moves it by a few pixels.
  return std::abs(r.center().x() - area.center().x()) <= 12 &&
         std::abs(r.center().y() - (area.center().y() + 20)) <= 24;
}

// The steps of the user: the login, answered once the manager has framed it; once the main
// window is up and framed, its frame is measured and the program closed.
void Drive() {
  static bool logged_in = false;
  static QElapsedTimer since;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  if (!logged_in) {
    auto* login = qobject_cast<Tin_textdialog*>(QApplication::activeModalWidget());
    if (!login || !login->isVisible()) return;
    if (!since.isValid()) since.start();
    // The manager frames the dialog some time after it is shown (long on a loaded machine,
    // where ten seconds were once not enough): measure once the frame is larger than the
    // dialog, or after forty seconds.
    const bool framed = login->frameGeometry().height() > login->height();
    if (since.elapsed() < 300 || (!framed && since.elapsed() < 40000)) return;
    since.invalidate();
    Check(CentredOn(login->frameGeometry(), screen), "login centred on the screen",
          login->frameGeometry(), screen);
    login->EditEinText->setText("WUNOR");
    login->button_ok->click();
    logged_in = true;
    return;
  }
  QMainWindow* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) main = m;
  if (!main || !main->windowHandle() || !main->windowHandle()->isExposed()) return;
  if (!since.isValid()) since.start();
  // The manager's frame and any move it makes.
  if (since.elapsed() < 700 || (main->frameGeometry().top() >= main->geometry().top() &&
                                since.elapsed() < 10000))
    return;
  const QRect frame = main->frameGeometry();
  const QRect client = main->geometry();
  Check(frame.left() >= screen.left() && frame.top() >= screen.top(), "main window frame",
        frame, screen);
  Check(frame.top() < client.top(), "title bar above the client area", client, frame);
  std::fflush(stdout);
  QCoreApplication::exit(0);
}

void StartDriver() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, &Drive);
  timer->start(20);
}
Q_COREAPP_STARTUP_FUNCTION(StartDriver)

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: main_window_frame_check PATH/vyr1.cfg\n");
    return 2;
  }
  // A start directory of its own with the configuration and one user.
  char pattern[] = "/tmp/vyr1-frame-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (!dir) return 2;
  fs::copy_file(argv[1], fs::path(dir) / "vyr1.cfg");
  fs::create_directory(fs::path(dir) / "WUNOR");
  if (::chdir(dir) != 0) return 2;
  InitAllModules();
  int qt_argc = 1;
  const int status = RunWindowProgram(qt_argc, argv, {});
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (status != 0) {
    std::printf("FAIL the program ended with %d\n", status);
    ++g_failures;
  }
  return g_failures == 0 ? 0 : 1;
}
