// Rebuilding the graphics window's cached picture: the replay of a drawing sheet of about
// 1,000 records (a few hundred of them texts) and of a 50,000-record tooth form through
// the Qt canvas into an image of the window's size. Goal for the sheet: under 16 ms.
//
// The largest picture, gear 2 of the helical example pair with its generating envelopes
// (about 200,000 records): its first drawing (the drawing into the display list and the replay),
// the replay alone, the replay onto a canvas that draws nothing (its own share), and the
// floor: Qt drawing the same lines, already in pixels, with the same pens (and the same
// arcs, circles and texts besides). Goals: replay within 1.5 times the floor, first drawing
// under 0.3 s, also with the user's logo files in the temporary directory, and with no more
// memory then than without them; the replay's ratio the same with a user's layer colour on
// either ground. The machine may be loaded: compare the ratios of one run.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/forms/qt_canvas.h"
#include "cad/graph_device.h"
#include "cad/talvgraf.h"
#include "cad/tooth_form_drawing.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/project_file.h"
#include "bench/drawing_screen.h"

namespace {


struct Scene {
  TGraphDevice device;
  TGraphWindow window;
  Scene() {
    EnsureBenchApp();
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

void BM_RebuildToothForm(benchmark::State& state) {
  Scene s;
  DrawToothForm(s.window, 50000);
  Rebuild(state, s.window);
}

// The helical example pair, calculated, drawing to a graphics window of a full-HD screen's
// size.
struct GearScreen : DrawingScreen {
  GearScreen() : DrawingScreen(VYR1_DATA_DIR "/SCHRAEG.vyr") {
    // The program has drawn texts before (its start picture): the toolkit's font set-up
    // is not part of this picture's time.
    QImage warm(64, 64, QImage::Format_RGB32);
    QtGraphCanvas canvas(&warm);
    canvas.SetFont(GraphicsDefaults.GraphicsTextStyle.str(), 10);
    canvas.TextOut({0, 0}, "x", 1);
  }
};

void DrawGear2WithEnvelopes() {
  RunFlags.AbortFlag = 0;
  ToothFormDrawing(kCadScreen, 2, kItemGearEnvelope, kDirect);
}

// A logo as users supply it: a frame with a few lines, an arc and a text, drawn for a
// 480 x 360 sheet.
std::string LogoGroups() {
  std::string g;
  const auto line = [&](double x1, double y1, double x2, double y2) {
    g += "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
         std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
  };
  line(0, 0, 40, 0), line(40, 0, 40, 12), line(40, 12, 0, 12), line(0, 12, 0, 0);
  for (int i = 1; i < 8; ++i) line(2 + i, 2, 10 + i, 10);
  g += "0\nARC\n8\n0\n10\n30\n20\n6\n40\n4\n50\n30\n51\n300\n";
  g += "0\nTEXT\n1\nGetriebebau\n8\n0\n10\n14\n20\n2\n40\n3\n";
  return g + "0\nEOF\n";
}

// The three logo files in a temporary directory of their own, for as long as it lives.
struct LogoFiles {
  std::filesystem::path dir;
  LogoFiles() {
    char name[] = "/tmp/graph_bench_logosXXXXXX";
    if (!mkdtemp(name)) std::exit(1);
    dir = name;
    for (const char* f : {"$LOGO_2.dx$", "$LOGO_3.dx$", "$logo_1.dx$"})
      std::ofstream(dir / f, std::ios::binary) << LogoGroups();
    Directories.TempDir = dir.string();
  }
  ~LogoFiles() { std::filesystem::remove_all(dir); }
};

double MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_minflt);
}

double HeapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

// The picture's first drawing, the drawing into the display list and its replay (and the
// share of each), with the logo files or without (logos). first:1 the process's first (run
// it alone, --benchmark_filter=first:1/logos:L, for the first of each kind and the process's
// peak_rss_mb), first:0 again and again (memory the earlier ones freed reused). faults: fresh
// pages per drawing; heap_mb: the heap held after the drawing beyond what it held before.
void BM_Gear2EnvelopesFirstDrawing(benchmark::State& state) {
  GearScreen s;
  std::unique_ptr<LogoFiles> logos;
  if (state.range(1)) logos = std::make_unique<LogoFiles>();
  QImage picture(1015, 709, QImage::Format_RGB32);
  double build_ms = 0, faults = 0, heap = 0;
  const double heap_before = HeapMb();
  for (auto _ : state) {
    const double f0 = MinorFaults();
    const auto t0 = std::chrono::steady_clock::now();
    DrawGear2WithEnvelopes();
    build_ms +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    picture.fill(Qt::white);
    QtGraphCanvas canvas(&picture);
    s.window.Replay(canvas, nullptr);
    faults += MinorFaults() - f0;
    heap = HeapMb() - heap_before;
  }
  if (RunFlags.CalcErrorFlag || DisplayList->empty()) state.SkipWithError("nothing drawn");
  state.counters["records"] = static_cast<double>(DisplayList->size());
  state.counters["build_ms"] = benchmark::Counter(build_ms, benchmark::Counter::kAvgIterations);
  state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
  state.counters["heap_mb"] = heap;
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_mb"] = static_cast<double>(u.ru_maxrss) / 1024;
}
BENCHMARK(BM_Gear2EnvelopesFirstDrawing)
    ->ArgNames({"first", "logos"})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gear2EnvelopesFirstDrawing)
    ->ArgNames({"first", "logos"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gear2EnvelopesFirstDrawing)
    ->ArgNames({"first", "logos"})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_Gear2EnvelopesReplay(benchmark::State& state) {
  GearScreen s;
  DrawGear2WithEnvelopes();
  Rebuild(state, s.window);
}
BENCHMARK(BM_Gear2EnvelopesReplay)->Unit(benchmark::kMillisecond);

// What the replay hands to Qt: every line in pixels with its pen, and the arcs, circles and
// texts, recorded once.
class LineCollector : public GraphCanvas {
 public:
  struct Arc {
    QRectF box;
    int from, span;  // 1/16 degree
  };
  struct Text {
    QPoint base;
    QString text;
    int pixels;
  };
  struct Run {
    QPen pen;
    std::vector<QLine> lines;
    std::vector<QRect> ellipses;
    std::vector<Arc> arcs;
    std::vector<Text> texts;
  };
  std::vector<Run> runs;

  std::int32_t Width() const override { return 1015; }
  std::int32_t Height() const override { return 709; }
  void SetPenColour(GraphRgb c) override { pen_.setColor(QColor(c.r, c.g, c.b)); }
  void SetBrushColour(GraphRgb) override {}
  void SetFontColour(GraphRgb) override {}
  void SetPenWidth(std::int32_t w) override { pen_.setWidth(w <= 1 ? 0 : w); }
  void SetPenStyle(GraphPenStyle) override {}
  void MoveTo(GraphPoint p) override { pos_ = QPoint(p.x, p.y); }
  void LineTo(GraphPoint p) override {
    Current().lines.emplace_back(pos_, QPoint(p.x, p.y));
    pos_ = QPoint(p.x, p.y);
  }
  void Ellipse(GraphPoint a, GraphPoint b) override {
    Current().ellipses.push_back(QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized());
  }
  void Arc(GraphPoint a, GraphPoint b, GraphPoint s, GraphPoint e) override {
    const QRectF box = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
    const QPointF c = box.center();
    const auto angle = [&](GraphPoint p) {
      return std::atan2(-(p.y - c.y()), p.x - c.x()) * 180.0 / M_PI;
    };
    double span = angle(e) - angle(s);
    while (span <= 0) span += 360;
    Current().arcs.push_back(
        {box, static_cast<int>(std::lround(angle(s) * 16)), static_cast<int>(std::lround(span * 16))});
  }
  void Polygon(const std::array<GraphPoint, 4>&) override {}
  void SetFont(std::string_view, std::int32_t size) override { font_pixels_ = size * 96 / 72; }
  std::int32_t TextHeight(std::string_view) override { return 0; }
  void TextOut(GraphPoint p, std::string_view t, double) override {
    Current().texts.push_back({QPoint(p.x, p.y), QString::fromLatin1(t.data(), static_cast<int>(t.size())),
                               font_pixels_});
  }

 private:
  Run& Current() {
    if (runs.empty() || runs.back().pen != pen_) runs.push_back({pen_, {}, {}, {}, {}});
    return runs.back();
  }
  QPen pen_{Qt::black, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
  QPoint pos_;
  int font_pixels_ = 10;
};

// The replay's own share: the same walk onto a canvas that draws nothing.
class NullCanvas : public GraphCanvas {
 public:
  std::int32_t Width() const override { return 1015; }
  std::int32_t Height() const override { return 709; }
  void SetPenColour(GraphRgb) override {}
  void SetBrushColour(GraphRgb) override {}
  void SetFontColour(GraphRgb) override {}
  void SetPenWidth(std::int32_t) override {}
  void SetPenStyle(GraphPenStyle) override {}
  void MoveTo(GraphPoint) override {}
  void LineTo(GraphPoint) override {}
  void Lines(const GraphPoint* ends, std::size_t count) override {
    benchmark::DoNotOptimize(ends);
    benchmark::DoNotOptimize(count);
  }
  void Ellipse(GraphPoint, GraphPoint) override {}
  void Arc(GraphPoint, GraphPoint, GraphPoint, GraphPoint) override {}
  void Polygon(const std::array<GraphPoint, 4>&) override {}
  void SetFont(std::string_view, std::int32_t) override {}
  std::int32_t TextHeight(std::string_view) override { return 0; }
  void TextOut(GraphPoint, std::string_view, double) override {}
};

void BM_Gear2EnvelopesReplayOwnShare(benchmark::State& state) {
  GearScreen s;
  DrawGear2WithEnvelopes();
  NullCanvas canvas;
  for (auto _ : state) s.window.Replay(canvas, nullptr);
}
BENCHMARK(BM_Gear2EnvelopesReplayOwnShare)->Unit(benchmark::kMillisecond);

// The floor: the picture's lines straight into QPainter, one drawLine each as the replay
// must draw them to keep every pixel (with mode 1: one drawLines per pen, which Qt
// rasterises slightly differently; with 2: one drawLine each, and the picture's arcs,
// circles and texts too, which the replay draws as well).
void DrawFloor(const LineCollector& collected, QImage& picture, QFont& font, int mode,
               QColor ground = Qt::white) {
  picture.fill(ground);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const auto& run : collected.runs) {
    p.setPen(run.pen);
    if (mode == 1) {
      p.drawLines(run.lines.data(), static_cast<int>(run.lines.size()));
    } else {
      for (const QLine& l : run.lines) p.drawLine(l);
    }
    if (mode != 2) continue;
    for (const QRect& e : run.ellipses) p.drawEllipse(e);
    for (const auto& a : run.arcs) p.drawArc(a.box, a.from, a.span);
    for (const auto& t : run.texts) {
      font.setPixelSize(t.pixels);
      p.setFont(font);
      p.drawText(t.base, t.text);
    }
  }
}

void BM_Gear2EnvelopesQtFloor(benchmark::State& state) {
  GearScreen s;
  DrawGear2WithEnvelopes();
  LineCollector collected;
  s.window.Replay(collected, nullptr);
  std::size_t lines = 0;
  for (const auto& run : collected.runs) lines += run.lines.size();
  QImage picture(1015, 709, QImage::Format_RGB32);
  QFont font(GraphicsDefaults.GraphicsTextStyle.str().c_str());
  for (auto _ : state) DrawFloor(collected, picture, font, static_cast<int>(state.range(0)));
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Gear2EnvelopesQtFloor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The replay and the floors one after the other in every iteration, so that a machine whose
// load changes from second to second slows all alike: the medians of the times and of the
// ratios replay / floor (lines alone: ratio, the whole picture: ratio_all).
void ReplayOverFloor(benchmark::State& state, TGraphWindow& window) {
  LineCollector collected;
  window.Replay(collected, nullptr);
  const GraphRgb g = RgbOfColourValue(GraphicsDefaults.BackgroundColour);
  const QColor ground(g.r, g.g, g.b);
  QImage picture(1015, 709, QImage::Format_RGB32);
  QFont font(GraphicsDefaults.GraphicsTextStyle.str().c_str());
  std::vector<double> replay, lines, all, ratio, ratio_all;
  const auto ms = [](auto a, auto b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    DrawFloor(collected, picture, font, 0, ground);
    const auto t1 = std::chrono::steady_clock::now();
    picture.fill(ground);
    {
      QtGraphCanvas canvas(&picture);
      window.Replay(canvas, nullptr);
    }
    const auto t2 = std::chrono::steady_clock::now();
    DrawFloor(collected, picture, font, 2, ground);
    const auto t3 = std::chrono::steady_clock::now();
    lines.push_back(ms(t0, t1));
    replay.push_back(ms(t1, t2));
    all.push_back(ms(t2, t3));
    ratio.push_back(replay.back() / lines.back());
    ratio_all.push_back(replay.back() / all.back());
  }
  state.counters["replay_ms"] = Median(replay);
  state.counters["floor_ms"] = Median(lines);
  state.counters["floor_all_ms"] = Median(all);
  state.counters["ratio"] = Median(ratio);
  state.counters["ratio_all"] = Median(ratio_all);
}

void BM_Gear2EnvelopesReplayOverFloor(benchmark::State& state) {
  GearScreen s;
  DrawGear2WithEnvelopes();
  ReplayOverFloor(state, s.window);
}
BENCHMARK(BM_Gear2EnvelopesReplayOverFloor)->Iterations(30)->Unit(benchmark::kMillisecond);

// The same with a user's layer colour (layer 5 in the configuration's colour 12, purple on
// the screen, beside the yellow of another layer, the picture switching between them), on
// the white ground and on the shipped black one.
void BM_Gear2EnvelopesUserLayersReplayOverFloor(benchmark::State& state) {
  GearScreen s;
  CadSettings.LayerColour[5] = 12;
  if (state.range(0)) GraphicsDefaults.BackgroundColour = 0x000000;
  DrawGear2WithEnvelopes();
  ReplayOverFloor(state, s.window);
}
BENCHMARK(BM_Gear2EnvelopesUserLayersReplayOverFloor)
    ->ArgNames({"black"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// After the largest picture, whose first drawing is the process's first.
BENCHMARK(BM_RebuildSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildToothForm)->Unit(benchmark::kMillisecond);

}  // namespace
