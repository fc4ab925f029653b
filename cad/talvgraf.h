// The graphics base window without its toolkit: the retained display list with its
// recording operations, the mapping of world coordinates onto the virtual screen and the
// printer page, zoom and pan, and the replay onto any GraphCanvas. The Qt window
// (cad/forms/talvgraf_form.h) derives from TGraphWindow and supplies the hooks; the main
// window derives from that.
//
// Module state lives for the whole run; InitGraphicsWindow() sets its start values
// (program start, before the configuration file is read: a configured zoom or pan factor
// then overrides the window's own 1.2 and 0.1).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "cad/display_list.h"
#include "cad/graph_canvas.h"

class TGraphWindow;

struct TFormVariables {
  TGraphWindow* MainForm = nullptr;  // the window all drawing goes to
};

struct TViewport {
  std::int32_t left = 0, top = 0, right = 1, bottom = 1;
  bool operator==(const TViewport&) const = default;
};

struct TWorldWindow {
  long double XMin = 0, YMin = 0, XMax = 1, YMax = 1;
  bool operator==(const TWorldWindow&) const = default;
};

extern TFormVariables FormVariables;
// Created and freed by the drawing device (cad/graph_device.h); nullptr before.
extern TDisplayList* DisplayList;
extern std::uint8_t PrintToPrinter;
extern TViewport Viewport;
extern TWorldWindow WorldWindow;
extern TViewport SavedViewport;
extern TWorldWindow SavedLimits;
extern long double ScaleX, ScaleY;
extern GraphPoint DragStart, DragEnd;
// Window pixels per pixel of the virtual screen, the same across and down: the window
// replays its picture fitted into its client area. 1 until a window sets it.
extern long double ScreenFit;

// The factor that fits the whole virtual screen (ResX + 1 by ResY + 1 pixels) into a client
// area of w by h pixels; 1 for an empty area.
long double ClientFit(std::int32_t w, std::int32_t h);

void InitGraphicsWindow();

// Keys of the window's pan and zoom commands; the toolkit's key codes map onto these.
enum class GraphKey : std::uint16_t {
  Other,
  Esc,
  F5,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  KeypadPlus,
  KeypadMinus,
};

enum class GraphMouseButton { Left, Right, Middle };

class TGraphWindow {
 public:
  TGraphWindow() = default;
  virtual ~TGraphWindow() = default;
  TGraphWindow(const TGraphWindow&) = delete;
  TGraphWindow& operator=(const TGraphWindow&) = delete;

  // Fields. A window that is not set up with FormCreate (the main window) starts at zero.
  std::int32_t TextSizeMode = 0;
  std::uint8_t Dragging = 0;
  std::uint8_t DoubleClicked = 0;
  std::int32_t CurrentColour = 0;
  std::uint16_t CurrentLineStyle = 0;
  std::uint16_t CurrentLineWidth = 0;
  std::uint8_t StepMode = 0;  // 1: every colour-0 record of a replay waits for the step form

  // Start values of a stand-alone graphics window, and the module's view values again.
  void FormCreate();

  // --- Recording (appends to DisplayList, draws nothing until the next replay) ---------
  void circle(long double x, long double y, long double r);
  void line(long double x1, long double y1, long double x2, long double y2);
  void Rectangle(long double x1, long double y1, long double x2, long double y2);
  void Arc(long double x, long double y, long double a1, long double a2, long double r);
  void OutTextXY(std::string_view text, long double x, long double y);
  void Solid(long double x1, long double y1, long double x2, long double y2, long double x3,
             long double y3, long double x4, long double y4);
  void SetColor(std::int32_t colour);
  void SetColorAcad(std::uint8_t acad_colour);
  void SetLineStyle(std::uint16_t style);
  void SetLineStyleName(std::string_view name);
  void SetLineWidth(std::uint16_t width);
  void SetTextStyle(std::int32_t font, long double angle, long double height, long double width);
  void SleepMs(std::int32_t ms);
  void SetWindow(std::uint8_t keep_aspect, std::uint8_t inset, long double vx1, long double vy1,
                 long double vx2, long double vy2, long double xmin, long double ymin,
                 long double xmax, long double ymax);
  void Header(long double xmin, long double ymin, long double xmax, long double ymax);
  void RestoreLimit();
  void ReSetWindow();
  void Regen();
  void DrawTalvornLogo();

  // --- View and window operations (no record) ------------------------------------------
  void SetScale(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void ResetZoom();
  void SaveViewPort();
  void RetrieveViewPort();
  void SaveLimit();
  void Clear();
  void ClearViewPort();
  // Drawn at once over the picture; the next repaint removes them.
  void MoveTo(long double x, long double y);
  void LineTo(long double x, long double y);
  void DrawRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void SetWaitCursor();
  void SetOldCursor();
  void SetTextSizeMode(std::int32_t mode) { TextSizeMode = mode; }

  // --- Queries -----------------------------------------------------------------------
  long double EinX(long double f) const;
  long double EinY(long double f) const;
  std::int32_t GetColor() const { return CurrentColour; }
  static std::uint8_t GetColorTurbo(std::uint8_t acad_colour);
  static std::int32_t GetDirection(long double angle);

  // --- Events ------------------------------------------------------------------------
  void processKey(GraphKey key);
  void FormKeyDown(GraphKey key) { processKey(key); }
  void FormMouseDown(GraphMouseButton button, std::int32_t x, std::int32_t y);
  void FormMouseMove(std::int32_t x, std::int32_t y);
  void FormMouseUp(GraphMouseButton button, std::int32_t x, std::int32_t y);
  void FormDblClick() { DoubleClicked = 1; }

  // The replay of the whole list onto the window's canvas and, while PrintToPrinter is 1
  // and a printer canvas is given, onto the printer page.
  void Replay(GraphCanvas& window, GraphCanvas* printer);

  // Mapping of the current view: world point to window pixels and to printer pixels of a
  // page pw x ph.
  static GraphPoint ScreenPoint(long double x, long double y);
  static std::int32_t ScreenLength(long double length);
  static GraphPoint PrinterPoint(long double x, long double y, std::int32_t pw, std::int32_t ph);
  static std::int32_t PrinterLength(long double length, std::int32_t pw);
  // The same lengths before rounding.
  static long double ScreenLengthReal(long double length);
  static long double PrinterLengthReal(long double length, std::int32_t pw);

 protected:
  // Hooks of the toolkit window; the core alone does nothing with them.
  virtual void RequestRepaint() {}
  virtual void SetBusyCursorShape(bool /*busy*/) {}
  virtual void ProcessPendingEvents() {}
  virtual void PauseMs(std::int32_t /*ms*/) {}
  // One stop of a stepped replay; true when the user asked to run to the end.
  virtual bool ShowStepForm() { return false; }
  virtual void OverlayLine(GraphPoint /*a*/, GraphPoint /*b*/) {}
  virtual void OverlayRectangle(GraphPoint /*a*/, GraphPoint /*b*/) {}
  // The rubber band between DragStart and DragEnd changed (or ended when not Dragging).
  virtual void DragChanged() {}
  // True when, during the replay's pass of events, another replay took its place (a print
  // asked for then): the replay stops there, the view being the other's.
  virtual bool ReplayTakenOver() const { return false; }
  virtual std::int32_t ClientWidth() const { return 0; }
  virtual std::int32_t ClientHeight() const { return 0; }
  // The colour that colour 0 draws with.
  virtual GraphRgb BackgroundRgb() const;

 private:
  // The replay, one step per kind of record; lines go in runs.
  struct ReplayPass;
  std::size_t ReplayLineRun(ReplayPass& pass, std::size_t i);  // the record after the run
  bool ReplayRecord(ReplayPass& pass, std::size_t i);          // false: the replay ends here
  void ReplayText(ReplayPass& pass, std::size_t i);
  void ReplayColour(ReplayPass& pass, std::int32_t n);

  void Record(std::string_view record);
  void RecordReals(DisplayListCode code, std::initializer_list<long double> reals);
  void CarryOutZoomCommand();
  long double pen_x_ = 0, pen_y_ = 0;
};
