// The graphics base window on the screen. The picture is replayed into a cached image
// outside the paint event (when the list or the view changed), and paint only shows
// that image; the rubber band and the immediate lines lie over it. The main window
// derives from this class and sets FormVariables.MainForm to itself (the first window
// created does so too).
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "base/settings.h"
#include "cad/talvgraf.h"

class QPaintDevice;
class QPrinter;
class QRubberBand;
class QtGraphCanvas;

class TFtalvgra : public QWidget, public TGraphWindow {
  Q_OBJECT

 public:
  explicit TFtalvgra(QWidget* parent = nullptr);
  ~TFtalvgra() override;

  // The replay, now: into the cached image and, while PrintToPrinter is 1, onto printer.
  // False when printer was to be painted but could not begin or finish its document (the
  // window still is). Asked for while a replay lets events through, a print replaces that
  // replay (which stops) and a picture of the window only follows it.
  bool FormPaint(QPaintDevice* printer = nullptr);
  // The picture as it was last replayed.
  const QImage& Picture() const { return image_; }
  // That picture is the list's at the current view (no replay is due or running).
  bool PictureCurrent() const { return !dirty_ && !replaying_; }
  // The picture is fitted into room (from the window's top left) instead of the whole
  // window, so that a dialog can stand beside it; an empty size gives it the whole window.
  void FitPictureInto(QSize room);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

  void RequestRepaint() override;
  bool ReplayTakenOver() const override { return replays_started_ != running_replay_; }
  void SetBusyCursorShape(bool busy) override;
  void ProcessPendingEvents() override;
  void PauseMs(std::int32_t ms) override;
  bool ShowStepForm() override;
  void OverlayLine(GraphPoint a, GraphPoint b) override;
  void OverlayRectangle(GraphPoint a, GraphPoint b) override;
  void DragChanged() override;
  std::int32_t ClientWidth() const override { return width(); }
  std::int32_t ClientHeight() const override { return height(); }
  GraphRgb BackgroundRgb() const override;

 private:
  void RebuildNow();
  QColor WindowBackground() const;

  QSize FittedSize() const;

  QImage image_;
  QSize room_;  // empty: the whole client area
  QImage* building_ = nullptr;  // the image being replayed into
  QtGraphCanvas* building_canvas_ = nullptr;
  bool dirty_ = true;
  bool rebuild_queued_ = false;
  bool replaying_ = false;
  // Replays counted as they start, and the one whose pass of events runs now.
  std::uint64_t replays_started_ = 0;
  std::uint64_t running_replay_ = 0;
  // What a replay changes of the view, as the running replay found it when it started.
  struct View {
    TViewport viewport;
    TWorldWindow world;
    TZoomWindow zoom;
    long double scale_x = 1, scale_y = 1;
  };
  static View CurrentView();
  static void RestoreView(const View& v);
  View view_at_start_;
  QRubberBand* band_ = nullptr;
  struct Overlay {
    GraphPoint a, b;
    bool rectangle;
  };
  std::vector<Overlay> overlay_;
};

// The main window's graphics window (FormVariables.MainForm), nullptr without one.
TFtalvgra* MainGraphicsWindow();

// A graphics printout: with PrintToPrinter set, the list is replayed onto the window and
// onto one page of printer (the printer's document begins and ends here). False, with
// nothing printed, when there is no graphics window or the printer cannot begin a document.
bool PrintGraphicsPage(QPrinter& printer);
