#include "base/forms/placement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "base/form_geometry.h"
#include "base/settings.h"
#include "base/shared_state.h"

namespace {

QPointer<QWidget> g_main_form;

FormRect MainRect() {
  if (g_main_form) {
    const QRect r = g_main_form->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  return {r.x(), r.y(), r.width(), r.height()};
}

void TakeMainFont(QWidget* form) {
  if (g_main_form && form != g_main_form) form->setFont(g_main_form->font());
}

void Apply(QWidget* form, const FormRect& r) {
  form->resize(r.width, r.height);
  form->move(r.left, r.top);
}

FormRect ScreenRect(const QWidget* near) {
  const QScreen* screen = near ? near->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  return {r.x(), r.y(), r.width(), r.height()};
}

constexpr char kKeepPlace[] = "vyr1KeepPlace";

// Every dialog is centred on the main window once its layout has given it its size, and
// kept on the screen; forms with a remembered place keep it, only brought on the screen.
class DialogPlacer : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->windowType() == Qt::Dialog && w != g_main_form) Place(w);
    }
    return false;
  }

 private:
  static void Place(QWidget* w) {
    if (QLayout* layout = w->layout()) layout->activate();
    const QSize hint = w->minimumSizeHint();
    FormRect r{w->x(), w->y(), std::max(w->width(), hint.width()),
               std::max(w->height(), hint.height())};
    if (!w->property(kKeepPlace).toBool()) r = CenterOnMainRect(r, MainRect(), 100);
    r = KeepOnScreen(r, ScreenRect(g_main_form ? g_main_form.data() : w));
    Apply(w, r);
  }
};

}  // namespace

void SetMainForm(QWidget* main) {
  g_main_form = main;
  static DialogPlacer* placer = nullptr;
  if (main && !placer && QCoreApplication::instance()) {
    placer = new DialogPlacer(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(placer);
  }
}

void KeepPlace(QWidget* form) { form->setProperty(kKeepPlace, true); }
QWidget* MainForm() { return g_main_form; }

void CenterOnMainForm(QWidget* form) {
  const FormRect own{form->x(), form->y(), form->width(), form->height()};
  Apply(form, CenterOnMainRect(own, MainRect(), ConfigSettings.InputWindowScale));
  TakeMainFont(form);
}

void ScaleForm(QWidget* form) {
  const FormRect own{form->x(), form->y(), form->width(), form->height()};
  Apply(form, ScaleFormRect(own, ConfigSettings.InputWindowScale));
  TakeMainFont(form);
}

void PlaceFormAtSavedPosition(QWidget* form) {
  FormRect r = ScaleFormRect({form->x(), form->y(), form->width(), form->height()},
                             ConfigSettings.InputWindowScale);
  r.left = HelpPictureFormLeft;
  r.top = HelpPictureFormTop;
  Apply(form, r);
  KeepPlace(form);
  TakeMainFont(form);
}

void MainFormLayout(QWidget* main) {
  main->resize(BlockConfig.ResolutionHorizontal + 1, BlockConfig.ResolutionVertical + 1);
  main->move(0, 0);
  ApplyBackgroundColour(main);
  main->setToolTipDuration(100000);
}

void ApplyBackgroundColour(QWidget* main) {
  // Colour values are 0x00BBGGRR; negative ones name system colours, which the style has.
  const std::int32_t c = GraphicsDefaults.BackgroundColour;
  if (c >= 0) {
    QPalette pal = main->palette();
    pal.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    main->setPalette(pal);
    main->setAutoFillBackground(true);
  }
}
