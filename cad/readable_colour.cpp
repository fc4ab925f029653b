#include "cad/readable_colour.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Below this a line or text is hard to make out; a changed colour reaches the contrast
// readable text needs.
constexpr double kTooFaint = 3.0;
constexpr double kReadable = 4.5;

double Linear(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(GraphRgb c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

std::uint8_t Channel(double v) {
  return static_cast<std::uint8_t>(std::clamp<long>(std::lround(v), 0, 255));
}

GraphRgb Scaled(GraphRgb c, double k) {
  return {Channel(c.r * k), Channel(c.g * k), Channel(c.b * k)};
}

GraphRgb TowardsWhite(GraphRgb c, double t) {
  const auto m = [t](std::uint8_t v) { return Channel(v + t * (255 - v)); };
  return {m(c.r), m(c.g), m(c.b)};
}

}  // namespace

double ContrastRatio(GraphRgb a, GraphRgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

namespace {

// The brightest shade of the same hue that reads on a light ground: darker steps until it
// does.
GraphRgb Darkened(GraphRgb colour, GraphRgb ground) {
  double k = 1.0;
  GraphRgb c = colour;
  while (k > 0 && ContrastRatio(c, ground) < kReadable) {
    k -= 1.0 / 255;
    c = Scaled(colour, k > 0 ? k : 0);
  }
  return c;
}

// The darkest shade that reads on a dark ground: the same hue brighter up to its full
// strength, then paler towards white (black has no hue: grey).
GraphRgb Lightened(GraphRgb colour, GraphRgb ground) {
  const int top = std::max({colour.r, colour.g, colour.b});
  GraphRgb c = colour;
  for (int v = top + 1; top > 0 && v <= 255 && ContrastRatio(c, ground) < kReadable; ++v)
    c = Scaled(colour, static_cast<double>(v) / top);
  const GraphRgb full = c;
  for (int k = 1; k <= 255 && ContrastRatio(c, ground) < kReadable; ++k)
    c = TowardsWhite(full, k / 255.0);
  return c;
}

GraphRgb Readable(GraphRgb colour, GraphRgb ground) {
  if (ContrastRatio(colour, ground) >= kTooFaint) return colour;
  // A ground is light where black stands out on it more than white does.
  const bool light = ContrastRatio(kBlack, ground) >= ContrastRatio(kWhitePaper, ground);
  return light ? Darkened(colour, ground) : Lightened(colour, ground);
}

std::uint32_t Packed(GraphRgb c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// The pairs worked out so far, by their key. Nothing is ever pushed out: the table grows
// instead (a picture alternating two colours never has them worked out again). Only a
// caller with far more pairs than the 16 colours on a few grounds of any picture starts it
// over.
class KnownPairs {
 public:
  template <class Work>
  GraphRgb Get(std::uint64_t key, Work work) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.key == key) return s.rgb;
      if (s.key == 0) break;
    }
    const GraphRgb rgb = work();
    ++worked_out_;
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Place({key, rgb});
    return rgb;
  }
  std::uint64_t WorkedOut() const { return worked_out_; }

 private:
  struct Slot {
    std::uint64_t key = 0;  // 0: empty (a key has bit 48 set)
    GraphRgb rgb;
  };
  static constexpr int kFirstBits = 6;
  static constexpr int kMostBits = 17;

  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - bits_));
  }
  void Place(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(slot.key);
    while (slots_[i].key != 0) i = (i + 1) & mask;
    slots_[i] = slot;
    ++used_;
  }
  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    used_ = 0;
    if (bits_ >= kMostBits) {
      bits_ = kFirstBits;
      slots_.assign(std::size_t{1} << bits_, Slot{});
      return;
    }
    ++bits_;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    for (const Slot& s : old)
      if (s.key != 0) Place(s);
  }

  int bits_ = kFirstBits;
  std::vector<Slot> slots_ = std::vector<Slot>(std::size_t{1} << kFirstBits);
  std::size_t used_ = 0;
  std::uint64_t worked_out_ = 0;
};

thread_local KnownPairs known_pairs;

}  // namespace

GraphRgb ReadableOn(GraphRgb colour, GraphRgb ground) {
  // The replay asks at every colour record of a picture, and working a pair out takes up to
  // a few hundred steps of six powers each: each pair is worked out once and kept.
  const std::uint64_t key =
      std::uint64_t{1} << 48 | std::uint64_t{Packed(colour)} << 24 | Packed(ground);
  return known_pairs.Get(key, [&] { return Readable(colour, ground); });
}

std::uint64_t ReadablePairsWorkedOut() { return known_pairs.WorkedOut(); }
