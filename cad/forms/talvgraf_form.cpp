#include "cad/forms/talvgraf_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRubberBand>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "base/forms/placement.h"
#include "base/settings.h"
#include "cad/forms/anistep.h"
#include "cad/forms/qt_canvas.h"
#include "cad/readable_colour.h"

namespace {

GraphKey KeyOf(const QKeyEvent* e) {
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  switch (e->key()) {
    case Qt::Key_Escape:
      return GraphKey::Esc;
    case Qt::Key_F5:
      return GraphKey::F5;
    case Qt::Key_Up:
      return GraphKey::Up;
    case Qt::Key_Down:
      return GraphKey::Down;
    case Qt::Key_Left:
      return GraphKey::Left;
    case Qt::Key_Right:
      return GraphKey::Right;
    case Qt::Key_PageUp:
      return GraphKey::PageUp;
    case Qt::Key_PageDown:
      return GraphKey::PageDown;
    case Qt::Key_Plus:
      return keypad ? GraphKey::KeypadPlus : GraphKey::Other;
    case Qt::Key_Minus:
      return keypad ? GraphKey::KeypadMinus : GraphKey::Other;
    default:
      return GraphKey::Other;
  }
}

std::optional<GraphMouseButton> ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return GraphMouseButton::Left;
    case Qt::RightButton:
      return GraphMouseButton::Right;
    case Qt::MiddleButton:
      return GraphMouseButton::Middle;
    default:
      return std::nullopt;
  }
}

}  // namespace

TFtalvgra::TFtalvgra(QWidget* parent) : QWidget(parent) {
  setObjectName("FTalvgra");
  setWindowTitle("TalvGraf");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  band_ = new QRubberBand(QRubberBand::Rectangle, this);
  if (!FormVariables.MainForm) FormVariables.MainForm = this;
  // The picture of the current world window, as far as the window shows it.
  SetPictureArea([] {
    const TFtalvgra* w = MainGraphicsWindow();
    if (!w || !w->isVisible()) return QRect();
    const GraphPoint a = TGraphWindow::ScreenPoint(WorldWindow.XMin, WorldWindow.YMin);
    const GraphPoint b = TGraphWindow::ScreenPoint(WorldWindow.XMax, WorldWindow.YMax);
    const QRect shown = QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized() & w->rect();
    return shown.isEmpty() ? QRect() : QRect(w->mapToGlobal(shown.topLeft()), shown.size());
  });
  SetPictureRoom([](std::optional<QPoint> corner) {
    TFtalvgra* w = MainGraphicsWindow();
    if (!w) return QRect();
    const QPoint local = corner ? w->mapFromGlobal(*corner) : QPoint();
    w->FitPictureInto(corner ? QSize(std::max(1, local.x()), std::max(1, local.y())) : QSize());
    return PictureArea();
  });
}

QSize TFtalvgra::FittedSize() const { return room_.isEmpty() ? size() : room_.boundedTo(size()); }

void TFtalvgra::FitPictureInto(QSize room) {
  room_ = room;
  // The new fit holds at once for the picture's place; the picture follows from the loop.
  if (!replaying_) ScreenFit = ClientFit(FittedSize().width(), FittedSize().height());
  RequestRepaint();
}

TFtalvgra::~TFtalvgra() {
  if (FormVariables.MainForm == this) FormVariables.MainForm = nullptr;
}

QColor TFtalvgra::WindowBackground() const { return palette().color(backgroundRole()); }

GraphRgb TFtalvgra::BackgroundRgb() const {
  // Negative colour values name system colours: the window's own background.
  if (GraphicsDefaults.BackgroundColour >= 0) return TGraphWindow::BackgroundRgb();
  const QColor c = WindowBackground();
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}

TFtalvgra::View TFtalvgra::CurrentView() {
  return {Viewport, WorldWindow, GraphicsDefaults.ZoomWindow, ScaleX, ScaleY};
}

void TFtalvgra::RestoreView(const View& v) {
  Viewport = v.viewport;
  WorldWindow = v.world;
  GraphicsDefaults.ZoomWindow = v.zoom;
  ScaleX = v.scale_x;
  ScaleY = v.scale_y;
}

bool TFtalvgra::FormPaint(QPaintDevice* printer) {
  const bool print = printer && PrintToPrinter == 1;
  if (replaying_ && !print) {
    // A picture asked for while one is replayed follows it.
    RequestRepaint();
    return true;
  }
  // A print asked for from the pass of events of a running replay (a command run from
  // there) must not wait for it: it starts from the view that replay started from, and the
  // running one stops once the pass returns.
  const bool nested = replaying_;
  if (nested) RestoreView(view_at_start_);
  const View outer_start = view_at_start_;
  const std::uint64_t outer_running = running_replay_;
  QImage* const outer_building = building_;
  QtGraphCanvas* const outer_canvas = building_canvas_;
  const std::uint64_t mine = ++replays_started_;
  running_replay_ = mine;
  view_at_start_ = CurrentView();
  replaying_ = true;

  bool printed = true;
  ScreenFit = ClientFit(FittedSize().width(), FittedSize().height());
  QImage picture(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  picture.fill(WindowBackground());
  {
    QtGraphCanvas screen(&picture);
    std::optional<QtGraphCanvas> page;
    if (print) {
      page.emplace(printer);
      if (!page->Active()) {
        page.reset();
        printed = false;
      }
    }
    building_ = &picture;
    building_canvas_ = &screen;
    Replay(screen, page ? &*page : nullptr);
    // The job goes to the printer when its document ends; one that cannot end is no print.
    if (page && !page->End()) printed = false;
  }
  building_ = outer_building;
  building_canvas_ = outer_canvas;
  running_replay_ = outer_running;
  view_at_start_ = outer_start;
  replaying_ = nested;
  if (replays_started_ != mine) {
    // A print took this replay's place: the picture is replayed whole again afterwards.
    RequestRepaint();
    return printed;
  }
  image_ = picture;
  overlay_.clear();
  dirty_ = false;
  update();
  return printed;
}

void TFtalvgra::RebuildNow() {
  rebuild_queued_ = false;
  if (replaying_) {
    RequestRepaint();
    return;
  }
  FormPaint(nullptr);
}

void TFtalvgra::RequestRepaint() {
  dirty_ = true;
  if (rebuild_queued_) return;
  rebuild_queued_ = true;
  QTimer::singleShot(0, this, &TFtalvgra::RebuildNow);
}

void TFtalvgra::paintEvent(QPaintEvent*) {
  // Only shows the cached picture; a stale one is rebuilt from the event loop.
  if (!replaying_ && (dirty_ || image_.size() != size())) RequestRepaint();
  QPainter p(this);
  p.fillRect(rect(), WindowBackground());
  p.drawImage(0, 0, image_);
  if (!overlay_.empty()) {
    // Drawn at once in the last colour asked for, or in the black pen before any, in the
    // shade that reads on the ground as the replay's do.
    const std::int32_t c = CurrentColour;
    const GraphRgb ink =
        ReadableOn(c >= 0 && c <= 15 ? GraphicsPalette[c] : kBlack, BackgroundRgb());
    p.setPen(QColor(ink.r, ink.g, ink.b));
    for (const auto& o : overlay_) {
      if (o.rectangle) {
        p.drawRect(QRect(QPoint(o.a.x, o.a.y), QPoint(o.b.x, o.b.y)).normalized());
      } else {
        p.drawLine(o.a.x, o.a.y, o.b.x, o.b.y);
      }
    }
  }
}

void TFtalvgra::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  RequestRepaint();
}

void TFtalvgra::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Activation replays the picture, as a paint does.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) RequestRepaint();
}

void TFtalvgra::keyPressEvent(QKeyEvent* e) { FormKeyDown(KeyOf(e)); }

void TFtalvgra::mousePressEvent(QMouseEvent* e) {
  if (const auto b = ButtonOf(e->button())) {
    const QPoint p = e->position().toPoint();
    FormMouseDown(*b, p.x(), p.y());
  }
}

void TFtalvgra::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  FormMouseMove(p.x(), p.y());
}

void TFtalvgra::mouseReleaseEvent(QMouseEvent* e) {
  if (const auto b = ButtonOf(e->button())) {
    const QPoint p = e->position().toPoint();
    FormMouseUp(*b, p.x(), p.y());
  }
}

void TFtalvgra::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second click is a press too; the double click marks the next press.
  mousePressEvent(e);
  FormDblClick();
}

void TFtalvgra::SetBusyCursorShape(bool busy) {
  if (busy) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

void TFtalvgra::ProcessPendingEvents() { QApplication::processEvents(); }

void TFtalvgra::PauseMs(std::int32_t ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

bool TFtalvgra::ShowStepForm() {
  // Show the picture so far, then wait for the user; painting itself never waits.
  if (building_canvas_) building_canvas_->End();
  if (building_) image_ = *building_;
  overlay_.clear();
  repaint();
  bool end = false;
  {
    TForm_anistep form(this);
    form.exec();
    end = form.EndFlag == 1;
  }
  if (building_canvas_) building_canvas_->Begin();
  return end;
}

void TFtalvgra::OverlayLine(GraphPoint a, GraphPoint b) {
  overlay_.push_back({a, b, false});
  update();
}

void TFtalvgra::OverlayRectangle(GraphPoint a, GraphPoint b) {
  overlay_.push_back({a, b, true});
  update();
}

void TFtalvgra::DragChanged() {
  if (!Dragging) {
    band_->hide();
    return;
  }
  band_->setGeometry(
      QRect(QPoint(DragStart.x, DragStart.y), QPoint(DragEnd.x, DragEnd.y)).normalized());
  band_->show();
}

TFtalvgra* MainGraphicsWindow() { return dynamic_cast<TFtalvgra*>(FormVariables.MainForm); }

bool PrintGraphicsPage(QPrinter& printer) {
  TFtalvgra* win = MainGraphicsWindow();
  if (!win) return false;
  PrintToPrinter = 1;
  const bool printed = win->FormPaint(&printer);
  PrintToPrinter = 0;
  // Texts went to the page only: the window's picture is replayed whole again.
  win->FormPaint();
  return printed;
}
