#include "base/forms/placement.h"

#include <QApplication>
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

}  // namespace

void SetMainForm(QWidget* main) { g_main_form = main; }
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
