// Screenshots of the graphics window for a look by eye (scripts/graphics-screenshots):
// the logo, a fixture list, the fixture zoomed in by a key, and a stop of a stepped
// replay with its step form.
//   graph_shots LIST.txt OUT_DIR
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/forms/talvgraf_form.h"
#include "cad/graph_device.h"
#include "tests/cad/virtual_screen.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

bool Shot(QWidget& w, const QString& file) {
  Settle();
  return w.grab().save(file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[2]) + "/";
  InitSharedState();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitGraphicsWindow();
  GraphicsDefaults.BackgroundColour = 0xFFFFFF;
  VirtualScreen screen;
  screen.Open();
  int failures = 0;
  {
    TFtalvgra win;
    win.FormCreate();
    QPalette pal = win.palette();
    pal.setColor(QPalette::Window, Qt::white);
    win.setPalette(pal);
    win.resize(641, 481);
    win.show();

    GraphDevice->DrawLogo();
    GraphDevice->ClearViewPort();
    failures += !Shot(win, out + "logo.png");

    GraphDevice->ClearDevice();
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);) DisplayList->push_back(line);
    GraphDevice->ClearViewPort();
    failures += !Shot(win, out + "fixture.png");

    win.processKey(GraphKey::KeypadPlus);
    win.processKey(GraphKey::KeypadPlus);
    failures += !Shot(win, out + "fixture_zoomed.png");

    win.processKey(GraphKey::Esc);
    win.StepMode = 1;
    QTimer::singleShot(300, [&] {
      QWidget* form = QApplication::activeModalWidget();
      failures +=
          !QGuiApplication::primaryScreen()->grabWindow(0).save(out + "step_form.png", "PNG");
      if (form) form->close();
    });
    win.FormPaint();
  }
  screen.Close();
  return failures ? 1 : 0;
}
