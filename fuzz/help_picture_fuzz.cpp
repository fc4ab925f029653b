// libFuzzer target: an arbitrary plotter file drawn as a help picture gives no crash,
// undefined behaviour or hang, and every value reaching the drawing device is finite;
// labels stay within 255 characters.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/help_device.h"
#include "base/help_picture.h"
#include "base/shared_state.h"
#include "fuzz_scratch.h"

namespace {

void Finite(std::initializer_list<long double> values) {
  for (long double v : values)
    if (!std::isfinite(v)) std::abort();
}

class CheckingDevice : public HelpDrawingDevice {
 public:
  void SetColor(std::int32_t) override {}
  void Line(long double a, long double b, long double c, long double d) override {
    Finite({a, b, c, d});
  }
  void Circle(long double x, long double y, long double r) override {
    Finite({x, y, r});
    if (r < 0) std::abort();
  }
  void Arc(long double x, long double y, long double s, long double e, long double r) override {
    Finite({x, y, s, e, r});
  }
  void SetTextStyle(std::int32_t, long double angle, long double h, long double w) override {
    Finite({angle, h, w});
  }
  void OutTextXY(std::string_view text, long double x, long double y) override {
    Finite({x, y});
    if (text.size() > 255) std::abort();
  }
};

CheckingDevice g_device;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  static const std::string path = ScratchDir() + "/picture.plt";
  WriteScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  InitSharedState();
  SetHelpDevice(&g_device);
  PlotHpglFile(path);
  if (RunFlags.AbortFlag != 0) std::abort();
  return 0;
}
