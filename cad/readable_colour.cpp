#include "cad/readable_colour.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Below this a line or text is hard to make out; a darkened colour reaches the contrast
// readable text needs.
constexpr double kTooLight = 3.0;
constexpr double kReadable = 4.5;

double Linear(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(GraphRgb c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

GraphRgb Scaled(GraphRgb c, double k) {
  const auto s = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * k)); };
  return {s(c.r), s(c.g), s(c.b)};
}

}  // namespace

double ContrastRatio(GraphRgb a, GraphRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

namespace {

GraphRgb Darkened(GraphRgb colour, GraphRgb ground) {
  // Only a light ground makes light colours unreadable.
  if (Luminance(ground) < 0.5) return colour;
  if (ContrastRatio(colour, ground) >= kTooLight) return colour;
  // The brightest shade of the same hue that reads: darker steps until it does.
  double k = 1.0;
  GraphRgb c = colour;
  while (k > 0 && ContrastRatio(c, ground) < kReadable) {
    k -= 1.0 / 255;
    c = Scaled(colour, k > 0 ? k : 0);
  }
  return c;
}

std::uint32_t Packed(GraphRgb c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace

GraphRgb ReadableOn(GraphRgb colour, GraphRgb ground) {
  // The replay asks at every colour record of a picture, and the darkening takes up to 255
  // steps: each pair of colours is worked out once. A pair sharing a slot with another is
  // worked out again; the answer is the same.
  struct Known {
    std::uint64_t key = 0;  // 0: empty (a key has bit 48 set)
    GraphRgb rgb;
  };
  thread_local std::array<Known, 64> known;
  const std::uint64_t key =
      std::uint64_t{1} << 48 | std::uint64_t{Packed(colour)} << 24 | Packed(ground);
  Known& k = known[(key * 0x9E3779B97F4A7C15u) >> 58];
  if (k.key != key) k = {key, Darkened(colour, ground)};
  return k.rgb;
}
