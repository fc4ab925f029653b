// Rebuilding the graphics window's cached picture: the replay of a drawing sheet of about
// 1,000 records (a few hundred of them texts) and of a 50,000-record tooth form through
// the Qt canvas into an image of the window's size. Goal for the sheet: under 16 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>

#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/forms/qt_canvas.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"

namespace {

void EnsureApp() {
  static QGuiApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_graph";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

struct Scene {
  TGraphDevice device;
  TGraphWindow window;
  Scene() {
    EnsureApp();
    InitSharedState();
    InitGraphicsDefaults();
    InitPrintDefaults();
    InitGraphicsWindow();
    BlockConfig.ResolutionHorizontal = 1014;
    BlockConfig.ResolutionVertical = 708;
    GraphicsDefaults.BackgroundColour = 0xFFFFFF;
    device.Init();
    window.FormCreate();
  }
  ~Scene() { device.Done(); }
};

// A sheet: frame, table grid, texts in its cells, a gear outline and dimension arcs.
void DrawSheet(TGraphWindow& w) {
  w.Header(0, 0, 420, 297);
  w.SetColor(15);
  w.Rectangle(5, 5, 415, 292);
  w.SetTextStyle(0, 0, 2.5L, 1);
  for (int row = 0; row < 45; ++row) {
    const long double y = 12 + row * 6;
    w.SetColor(7 + row % 2);
    w.line(250, y, 410, y);
    for (int col = 0; col < 6; ++col)
      w.OutTextXY("Zeile " + std::to_string(row) + "/" + std::to_string(col), 252 + col * 26,
                  y + 1);
    for (int col = 0; col < 5; ++col) w.line(250 + col * 40, y, 250 + col * 40, y + 6);
  }
  w.SetColor(9);
  for (int i = 0; i < 360; ++i) {
    const long double a = i * 2 * M_PIl / 360;
    w.line(120 + 80 * std::cos(a), 150 + 80 * std::sin(a), 120 + 86 * std::cos(a + 0.02L),
           150 + 86 * std::sin(a + 0.02L));
  }
  w.SetColor(13);
  for (int i = 0; i < 20; ++i) w.Arc(120, 150, i * 18, i * 18 + 10, 95);
  w.circle(120, 150, 20);
  w.SetLineStyle(2);
  w.line(20, 150, 220, 150);
  w.line(120, 50, 120, 250);
}

void DrawToothForm(TGraphWindow& w, int lines) {
  w.Header(-10, -10, 10, 10);
  w.SetColor(11);
  long double px = 8, py = 0;
  for (int i = 1; i <= lines; ++i) {
    const long double a = i * 2 * M_PIl / lines;
    const long double r = 8 + 0.6L * std::sin(a * 40);
    const long double x = r * std::cos(a), y = r * std::sin(a);
    w.line(px, py, x, y);
    px = x;
    py = y;
  }
}

void Rebuild(benchmark::State& state, TGraphWindow& w) {
  QImage picture(1015, 709, QImage::Format_RGB32);
  for (auto _ : state) {
    picture.fill(Qt::white);
    QtGraphCanvas canvas(&picture);
    w.Replay(canvas, nullptr);
  }
  state.counters["records"] = static_cast<double>(DisplayList->size());
}

void BM_RebuildSheet(benchmark::State& state) {
  Scene s;
  DrawSheet(s.window);
  Rebuild(state, s.window);
}
BENCHMARK(BM_RebuildSheet)->Unit(benchmark::kMillisecond);

void BM_RebuildToothForm(benchmark::State& state) {
  Scene s;
  DrawToothForm(s.window, 50000);
  Rebuild(state, s.window);
}
BENCHMARK(BM_RebuildToothForm)->Unit(benchmark::kMillisecond);

}  // namespace
