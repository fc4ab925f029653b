// A drawing on the screen as the user waits for it: the A4 manufacturing sheet of gear 1
// and the whole gear with its generating envelopes (tooth-form item 5), each drawn into
// the display list and then rebuilt into the graphics window's cached picture through the
// Qt canvas. Goal for each: under 16 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>

#include "base/numfmt.h"
#include "base/prompts.h"
#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/cad_format.h"
#include "cad/cad_output.h"
#include "cad/cad_settings.h"
#include "cad/forms/qt_canvas.h"
#include "cad/graph_device.h"
#include "cad/mfg_drawing.h"
#include "cad/talvgraf.h"
#include "cad/tooth_form_drawing.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "bench/drawing_screen.h"

namespace {

// The start values' pair, calculated, and a graphics window of a full-HD screen's size.
using Screen = DrawingScreen;

template <typename Draw>
void DrawAndRebuild(benchmark::State& state, Draw draw) {
  Screen s;
  QImage picture(1015, 709, QImage::Format_RGB32);
  for (auto _ : state) {
    RunFlags.AbortFlag = 0;
    draw();
    picture.fill(Qt::white);
    QtGraphCanvas canvas(&picture);
    s.window.Replay(canvas, nullptr);
  }
  if (RunFlags.CalcErrorFlag || DisplayList->empty()) state.SkipWithError("nothing drawn");
  state.counters["records"] = static_cast<double>(DisplayList->size());
}

// The picture alone, from the display list one drawing left: what a resize or an uncovered
// window costs.
template <typename Draw>
void RebuildOnly(benchmark::State& state, Draw draw) {
  Screen s;
  QImage picture(1015, 709, QImage::Format_RGB32);
  RunFlags.AbortFlag = 0;
  draw();
  for (auto _ : state) {
    picture.fill(Qt::white);
    QtGraphCanvas canvas(&picture);
    s.window.Replay(canvas, nullptr);
  }
  state.counters["records"] = static_cast<double>(DisplayList->size());
}

void BM_ManufacturingSheetOnScreen(benchmark::State& state) {
  DrawAndRebuild(state, [] { ManufacturingDrawing(kCadScreen, 1, kMfgSheet); });
}
BENCHMARK(BM_ManufacturingSheetOnScreen)->Unit(benchmark::kMillisecond);

void BM_GearWithEnvelopesOnScreen(benchmark::State& state) {
  DrawAndRebuild(state,
                 [] { ToothFormDrawing(kCadScreen, 1, kItemGearEnvelope, kDirect); });
}
BENCHMARK(BM_GearWithEnvelopesOnScreen)->Unit(benchmark::kMillisecond);

void BM_ManufacturingSheetRebuild(benchmark::State& state) {
  RebuildOnly(state, [] { ManufacturingDrawing(kCadScreen, 1, kMfgSheet); });
}
BENCHMARK(BM_ManufacturingSheetRebuild)->Unit(benchmark::kMillisecond);

void BM_GearWithEnvelopesRebuild(benchmark::State& state) {
  RebuildOnly(state, [] { ToothFormDrawing(kCadScreen, 1, kItemGearEnvelope, kDirect); });
}
BENCHMARK(BM_GearWithEnvelopesRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
