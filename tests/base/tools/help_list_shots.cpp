// Screenshots of the help-picture browser over the graphics window for a look by eye
// (scripts/help-list-screenshots): the form on the first picture of the shipped list,
// then after one step down.
//   help_list_shots DATA_DIR OUT_DIR
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <string>

#include "base/forms/help_picture_form.h"
#include "base/help_picture.h"
#include "base/help_picture_list.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/forms/talvgraf_form.h"
#include "cad/graph_device.h"
#include "cad/graph_help_device.h"
#include "tests/cad/virtual_screen.h"

namespace {

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

int failures = 0;

// On the next browser form: a picture of the screen, then a step down or OK.
void ShootThen(const QString& file, bool step) {
  QTimer::singleShot(300, [file, step] {
    auto* form = qobject_cast<TForm_hilfebild*>(QApplication::activeModalWidget());
    if (!form) {
      ++failures;
      return;
    }
    Settle();
    failures += !QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG");
    if (step)
      form->SpinButton1Down->click();
    else
      form->Button_ok->click();
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[2]) + "/";
  InitSharedState();
  InitConfigSettings();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitGraphicsWindow();
  InitHelpPictures();
  ProgramIdentity.ProgramName = "VYR1";
  ProgramIdentity.FileStem = "VYR1";
  Directories.PltDir = argv[1];
  GraphicsDefaults.BackgroundColour = 0xFFFFFF;
  HelpPictureFormLeft = 100;
  HelpPictureFormTop = 20;
  VirtualScreen screen;
  screen.Open();
  InstallGraphHelpDevice();
  InstallHelpPictureForm();
  {
    TFtalvgra win;
    win.FormCreate();
    win.resize(641, 481);
    win.move(0, 0);
    win.show();
    Settle();
    ShootThen(out + "browser_first.png", true);
    QTimer::singleShot(1000, [&] { ShootThen(out + "browser_second.png", false); });
    ShowHelpPicture();
    Settle();
    failures += !win.grab().save(out + "last_picture.png", "PNG");
  }
  screen.Close();
  return failures ? 1 : 0;
}
