// libFuzzer target: an arbitrary display-list file (records one a line) replayed onto a
// canvas that only checks its arguments gives no crash, undefined behaviour or hang,
// whatever the codes, numbers and window records say; the same for the printer mapping.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/settings.h"
#include "base/shared_state.h"
#include "cad/talvgraf.h"

namespace {

class NullCanvas : public GraphCanvas {
 public:
  std::int32_t Width() const override { return 2100; }
  std::int32_t Height() const override { return 2970; }
  void SetPenColour(GraphRgb) override {}
  void SetBrushColour(GraphRgb) override {}
  void SetFontColour(GraphRgb) override {}
  void SetPenWidth(std::int32_t) override {}
  void SetPenStyle(GraphPenStyle) override {}
  void MoveTo(GraphPoint) override {}
  void LineTo(GraphPoint) override {}
  void Ellipse(GraphPoint, GraphPoint) override {}
  void Arc(GraphPoint, GraphPoint, GraphPoint, GraphPoint) override {}
  void Polygon(const std::array<GraphPoint, 4>&) override {}
  void SetFont(std::string_view, std::int32_t size) override {
    if (size < 8) std::abort();
  }
  std::int32_t TextHeight(std::string_view) override { return 17; }
  void TextOut(GraphPoint, std::string_view, double) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  InitSharedState();
  InitGraphicsDefaults();
  InitPrintDefaults();
  InitGraphicsWindow();
  BlockConfig.ResolutionHorizontal = 640;
  BlockConfig.ResolutionVertical = 480;
  TDisplayList list;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      list.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  list.push_back(line);
  DisplayList = &list;
  TGraphWindow window;
  window.FormCreate();
  window.StepMode = 1;
  NullCanvas screen, page;
  window.Replay(screen, nullptr);
  PrintToPrinter = 1;
  PrintDefaults.PrintBorder = 1;
  window.Replay(screen, &page);
  // The zoom keys on whatever view the list left behind.
  for (GraphKey k : {GraphKey::KeypadMinus, GraphKey::KeypadPlus, GraphKey::Up, GraphKey::PageDown,
                     GraphKey::Left, GraphKey::Other})
    window.processKey(k);
  DisplayList = nullptr;
  return 0;
}
