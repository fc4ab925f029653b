#include "base/forms/placement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMessageBox>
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
std::function<QRect()> g_picture_area;
std::function<QRect(std::optional<QPoint>)> g_picture_room;
bool g_beside_picture = false;
bool g_picture_yielded = false;  // the picture is fitted into less than its window

// The picture the dialogs are to keep clear of now, or an empty rectangle.
QRect PictureToKeepClear() {
  return g_beside_picture ? PictureArea() : QRect();
}

// The main window counts once it is on the screen: during the start-up it exists only as
// an object, at a place and size the toolkit made up.
bool MainFormShown() { return g_main_form && g_main_form->isVisible(); }

FormRect MainRect() {
  if (MainFormShown()) {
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

// The frame of a window being shown is not known yet: the main window's frame stands for it.
QMargins FrameMargins(const QWidget* w) {
  const QWidget* framed = w->isVisible() ? w : g_main_form.data();
  if (!framed) return {};
  const QRect frame = framed->frameGeometry(), inner = framed->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

FormRect ToFormRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

bool Overlap(const FormRect& a, const FormRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// The picture area a form is to stand beside. When no side of it has room for the form on
// the screen (a 4:3 screen fills with the picture), the picture is fitted into less of its
// window: left of a form at the screen's right edge or above one at its bottom edge,
// whichever keeps the picture larger.
FormRect YieldRoom(const FormRect& framed, const QRect& picture, const FormRect& screen) {
  constexpr int kGap = 8;
  const FormRect area = ToFormRect(picture);
  if (!g_picture_room || !Overlap(BesideRect(framed, area, screen, kGap), area)) return area;
  const int right = screen.left + screen.width, bottom = screen.top + screen.height;
  const QPoint beside(right - framed.width - kGap, bottom);
  const QPoint below(right, bottom - framed.height - kGap);
  g_picture_yielded = true;
  // Each call fits the picture into the part it names; the last one made stays.
  const QRect left_part = g_picture_room(beside);
  const QRect top_part = g_picture_room(below);
  const auto size = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
  return ToFormRect(size(top_part) >= size(left_part) ? top_part : g_picture_room(beside));
}

// Places a dialog: centred on the main window, or beside the picture it asks about, and kept
// on the screen; a form with a remembered place keeps it.
void Place(QWidget* w, bool by_hint) {
  // A form laid out by its layout gets the size the layout asks for, not its least one.
  QSize hint = by_hint ? w->minimumSizeHint() : w->size();
  if (QLayout* layout = w->layout(); layout && by_hint) {
    layout->activate();
    hint = hint.expandedTo(w->sizeHint());
  }
  const FormRect asked{w->x(), w->y(), std::max(w->width(), hint.width()),
                       std::max(w->height(), hint.height())};
  FormRect r = asked;
  const FormRect screen = ScreenRect(g_main_form ? g_main_form.data() : w);
  if (!w->property(kKeepPlace).toBool()) {
    const QRect picture = PictureToKeepClear();
    if (picture.isEmpty()) {
      r = CenterOnMainRect(r, MainRect(), 100);
    } else {
      // A window's position is its frame's; its size is without the frame the window
      // manager adds.
      const QMargins m = FrameMargins(w);
      const FormRect framed{r.left, r.top, r.width + m.left() + m.right(),
                            r.height + m.top() + m.bottom()};
      const FormRect beside = BesideRect(framed, YieldRoom(framed, picture, screen), screen);
      r.left = beside.left;
      r.top = beside.top;
    }
  }
  r = KeepOnScreen(r, screen);
  if (r.width != w->width() || r.height != w->height()) w->resize(r.width, r.height);
  // While a window is being shown its position reads without the frame it is about to
  // get; moving it there would shift a remembered place by the frame on every showing.
  if (r.left != asked.left || r.top != asked.top) w->move(r.left, r.top);
}

// Every dialog is centred on the main window once its layout has given it its size, and
// kept on the screen; forms with a remembered place keep it, only brought on the screen.
class DialogPlacer : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->windowType() == Qt::Dialog && w != g_main_form) {
        if (qobject_cast<QMessageBox*>(w)) {
          // A message box finds its size (its text wrapped) only in its own show handling:
          // before it, it asks for the width of its text in one line.
          static_cast<QObject*>(w)->event(event);
          Place(w, false);
          return true;
        }
        Place(w, true);
      }
    }
    return false;
  }
};

DialogPlacer* g_placer = nullptr;

}  // namespace

// The placer watches the application only while there is a main window: without one,
// every form keeps the place its code gives it.
void SetMainForm(QWidget* main) {
  g_main_form = main;
  QCoreApplication* app = QCoreApplication::instance();
  if (!main) {
    delete g_placer;
    g_placer = nullptr;
    return;
  }
  if (!app) return;
  if (!g_placer) {
    g_placer = new DialogPlacer(app);
    app->installEventFilter(g_placer);
    QObject::connect(g_placer, &QObject::destroyed, [] { g_placer = nullptr; });
  }
  QObject::connect(main, &QObject::destroyed, [main] {
    if (!g_main_form || g_main_form.data() == main) SetMainForm(nullptr);
  });
}

void SetPictureArea(std::function<QRect()> area) { g_picture_area = std::move(area); }
void SetPictureRoom(std::function<QRect(std::optional<QPoint>)> room) {
  g_picture_room = std::move(room);
}
void PlaceBesidePicture(bool on) {
  g_beside_picture = on;
  if (!on && g_picture_yielded) {
    g_picture_yielded = false;
    if (g_picture_room) g_picture_room(std::nullopt);
  }
}
QRect PictureArea() { return g_picture_area ? g_picture_area() : QRect(); }

void KeepBesidePicture(QWidget* dialog) {
  if (g_beside_picture && g_placer && dialog->isVisible()) Place(dialog, false);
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
