#include "base/mathx.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "base/shared_state.h"

namespace {

constexpr long double kLn10 = 2.30258509299404568401799145468436421L;

void CtxMessage(std::string_view ctx, std::string_view suffix) {
  if (ctx.empty()) return;
  std::string text(ctx);
  text += suffix;
  AddCalcMessage(text);
}

bool Finite(long double x) { return std::isfinite(x); }

}  // namespace

long double TanChecked(long double x) {
  // No finite extended value has a cosine of exactly 0, so only a non-finite argument
  // fails; tanl costs half of the sine and cosine it replaces (the involute inverse
  // calls it in a loop).
  if (!Finite(x)) {
    AddCalcMessage("Error: function tan in Unit math");
    return kInfiniteSubstitute;
  }
  return std::tan(x);
}

long double ArcSinChecked(long double x) {
  if (!(std::fabs(x) <= 1)) {  // NaN included
    AddCalcMessage("Error: ArcSin in unit math");
    return kPiHalf;
  }
  if (x == 1) return kPiHalf;
  if (x == -1) return -kPiHalf;
  return std::atan(x / std::sqrt(1 - x * x));
}

long double ArcCosChecked(long double x) {
  if (!(std::fabs(x) <= 1)) {
    AddCalcMessage("Error: function ArcCos in math");
    return 0;
  }
  if (x == 1) return 0;
  if (x == -1) return kPi;
  return kPiHalf - std::atan(x / std::sqrt(1 - x * x));
}

long double ArcCosCtx(std::string_view ctx, long double x) {
  if (!(std::fabs(x) <= 1)) {
    CtxMessage(ctx, " (acos)");
    return 0;
  }
  return ArcCosChecked(x);
}

long double SqrtCtx(std::string_view ctx, long double x) {
  if (!(x >= 0) || !Finite(x)) {
    CtxMessage(ctx, " (sqrt)");
    return 0;
  }
  return std::sqrt(x);
}

long double DivCtx(std::string_view ctx, long double a, long double b) {
  if (b == 0 || !Finite(a) || !Finite(b)) {
    CtxMessage(ctx, " (div)");
    return kInfiniteSubstitute;
  }
  const long double q = a / b;
  if (!Finite(q)) {  // overflow of a finite quotient
    CtxMessage(ctx, " (div)");
    return std::signbit(q) ? -kInfiniteSubstitute : kInfiniteSubstitute;
  }
  return q;
}

long double PowerCtx(std::string_view ctx, long double base, long double exponent) {
  if (!Finite(base) || !Finite(exponent)) {
    CtxMessage(ctx, " (pow)");
    return 0;
  }
  if (base < 0) CtxMessage(ctx, " (pow)");
  if (base == 0) return 0;
  // A negative base is taken by its magnitude and clamped like a positive one, so the
  // substitute never overflows.
  const long double t = exponent * std::log(std::fabs(base));
  if (t > 3000) return kPowerOverflow;
  if (t < -3000) return 0;
  return std::exp(t);
}

long double Log10Checked(long double x) {
  if (!(x > 0)) {
    AddCalcMessage("Error: function log in Unit math");
    return -kInfiniteSubstitute;
  }
  if (!Finite(x)) {
    AddCalcMessage("Error: function log in Unit math");
    return kInfiniteSubstitute;
  }
  const long double l = std::log10(x);
  // The x87 logarithm is an ulp off for some powers of ten on some processors (3 + 2e-19
  // for 1000); exact powers must give their exponent, or decade steps come out one off.
  const long double r = std::nearbyint(l);
  if (std::fabs(l - r) <= 1e-15L && std::fabs(r) <= 27) {
    long double p = 1;  // 10^27 < 2^64: every power up to it is exact
    for (int i = 0; i < std::fabs(r); ++i) p *= 10;
    if (x == (r >= 0 ? p : 1 / p)) return r;
  }
  return l;
}

long double Involute(long double a) { return TanChecked(a) - a; }

namespace {

// The bisection always starts on the same interval, so the midpoints of its first halvings
// are the same for every argument. Their involute values are computed once, heap-indexed
// (node 1 is the first midpoint; 2n and 2n+1 the midpoints below and above node n), with
// the very same midpoint arithmetic: the search gives bit-identical results, faster.
constexpr long double kArcInvLo = -1.57L;
constexpr long double kArcInvHi = 1.57L;
constexpr std::size_t kArcInvNodes = 1024;

struct ArcInvTable {
  long double inv[kArcInvNodes];
  ArcInvTable() { Fill(kArcInvLo, kArcInvHi, 1); }
  void Fill(long double lo, long double hi, std::size_t node) {
    if (node >= kArcInvNodes) return;
    const long double mid = (lo + hi) / 2;
    inv[node] = Involute(mid);
    Fill(lo, mid, 2 * node);
    Fill(mid, hi, 2 * node + 1);
  }
};

}  // namespace

long double ArcInvolute(long double y) {
  if (Finite(y)) {
    static const ArcInvTable table;
    long double lo = kArcInvLo;
    long double hi = kArcInvHi;
    std::size_t node = 1;  // kArcInvNodes once the search has left the table
    // The tolerance is on the involute value; the involute rises on the interval.
    for (int i = 1; i <= 800; ++i) {
      const long double mid = (lo + hi) / 2;
      const long double d = (node < kArcInvNodes ? table.inv[node] : Involute(mid)) - y;
      if (d < 0)
        lo = mid;
      else
        hi = mid;
      if (node < kArcInvNodes) node = 2 * node + (d < 0 ? 1 : 0);
      if (std::fabs(d) < 1e-7L) return mid;
    }
  }
  AddCalcMessage("Error: ArcInv in unit math");
  return 0;
}

long double RoundDecimals(long double x, std::int32_t n) {
  if (!Finite(x)) return x;
  const long double p = std::exp(n * kLn10);
  if (p == 0) return 0;
  const long double s = x * p;
  // Beyond 2^63 the scaled value has no fraction left to round (or p overflowed).
  if (!Finite(s) || std::fabs(s) >= 9.2e18L) return x;
  return std::nearbyint(s) / p;
}

long double IntPow(long double x, std::int32_t n) {
  if (n == 0) return 1;
  const std::int64_t m = n < 0 ? -static_cast<std::int64_t>(n) : n;
  if (n < 0 && x == 0) {
    AddCalcMessage("Error: IntPow in unit math");
    return kInfiniteSubstitute;
  }
  long double r;
  if (std::fabs(x) == 1) {
    r = (x < 0 && m % 2 != 0) ? -1.0L : 1.0L;
  } else {
    r = x;
    // Stops early once the product cannot change any more (0 or overflow).
    for (std::int64_t i = 1; i < m && r != 0 && Finite(r); ++i) r *= x;
  }
  if (!Finite(r)) r = std::signbit(r) ? -kPowerOverflow : kPowerOverflow;
  return n < 0 ? 1 / r : r;
}

long double Pow10(long double x) {
  const long double r = std::exp(x * kLn10);
  if (std::isinf(r)) return kPowerOverflow;
  return r;
}

long double HypotExt(long double a, long double b) {
  const long double r = std::sqrt(a * a + b * b);
  if (!Finite(r) && Finite(a) && Finite(b)) return std::hypot(a, b);  // squares overflowed
  return r;
}

long double ArcTanXY(long double x, long double y) {
  if (x == 0) return y >= 0 ? kPiHalf : -kPiHalf;
  const long double a = std::atan(y / x);
  return x < 0 ? a + kPi : a;
}

long double NormAngle2Pi(long double a) {
  const long double q = a / (2 * kPi);
  long double r = (q - std::trunc(q)) * 2 * kPi;
  if (r < 0) r += 2 * kPi;
  return r;
}

long double AngleDiffDeg(long double a, long double b) {
  const long double fa = a / 360 - std::trunc(a / 360);
  const long double fb = b / 360 - std::trunc(b / 360);
  long double r = (fb - fa) * 360;
  if (r < 0) r += 360;
  return r;
}

long double RadToDegree(long double x) { return x * 180 / kPi; }
long double DegreeToRad(long double x) { return x * kPi / 180; }
long double InchToMm(long double x) { return x * 25.4L; }
long double MmToInch(long double x) { return x / 25.4L; }
long double RoundToDouble(long double x) {
  return static_cast<long double>(static_cast<double>(x));
}

long double RotatedFrameX(long double a, long double b, long double phi) {
  return a * std::cos(phi) + b * std::sin(phi);
}

long double RotatedFrameY(long double a, long double b, long double phi) {
  return b * std::cos(phi) - a * std::sin(phi);
}

void RotatePoint(long double& xr, long double& yr, long double x, long double y, long double phi) {
  const long double c = std::cos(phi);
  const long double s = std::sin(phi);
  xr = x * c - y * s;
  yr = y * c + x * s;
}

void RotateDegTranslate(long double& xr, long double& yr, long double x0, long double y0,
                        long double angleDeg, long double x, long double y) {
  // Every point of an inserted block turns by the block's one angle: its cosine and sine are
  // kept for the next point (the same bits give the same values, signed zeros included).
  struct Turn {
    unsigned char deg[10] = {};
    long double c = 1, s = 0;
    bool known = false;
  };
  thread_local Turn last;
  if (!last.known || std::memcmp(last.deg, &angleDeg, sizeof last.deg) != 0) {
    const long double phi = DegreeToRad(angleDeg);
    last.c = std::cos(phi);
    last.s = std::sin(phi);
    std::memcpy(last.deg, &angleDeg, sizeof last.deg);
    last.known = true;
  }
  const long double c = last.c;
  const long double s = last.s;
  xr = x0 + x * c - y * s;
  yr = y0 + y * c + x * s;
}

void TransformPoint(long double& xr, long double& yr, long double sx, long double sy,
                    long double x0, long double y0, long double angleDeg, long double x,
                    long double y) {
  RotateDegTranslate(xr, yr, x0, y0, angleDeg, x * sx, y * sy);
}

bool SameExt(long double a, long double b) { return std::fabs(a - b) < 1e-5L; }

long double RelDeviation(long double reference, long double value) {
  if (reference == 0) return 0;
  return std::fabs((value - reference) / reference) * 100;
}

long double MaxExt(long double a, long double b) { return a > b ? a : b; }
long double MinExt(long double a, long double b) { return a < b ? a : b; }
long double ClampExt(long double lo, long double hi, long double x) {
  return MinExt(MaxExt(x, lo), hi);
}

std::int32_t MaxInteger(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
std::int32_t MinInteger(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t ClampInt(std::int32_t lo, std::int32_t hi, std::int32_t v) {
  return MinInteger(MaxInteger(v, lo), hi);
}

std::int32_t SignOfCount(long double x) { return x >= 1 ? 1 : -1; }
bool IsEven(std::int32_t n) { return n % 2 == 0; }

long double FloorExt(long double x) {
  long double t = std::trunc(x);
  if (x < 0) t -= 1;
  return t;
}

std::int32_t Exponent10(long double x) {
  if (x == 0 || !Finite(x)) return 0;
  // log10 of a finite non-zero long double lies within about +-4951: the cast is safe.
  return static_cast<std::int32_t>(FloorExt(Log10Checked(std::fabs(x))));
}

void NiceAxis(long double& loOut, long double& hiOut, long double& step, long double lo,
              long double hi, std::int32_t n) {
  if (!Finite(lo) || !Finite(hi)) {
    loOut = 0;
    hiOut = 1;
    step = 1;
    return;
  }
  if (n < 1) n = 1;
  if (lo == hi) {
    lo -= 1;
    hi += 1;
  }
  // A bound lying exactly on a step gains no further step.
  hi -= (hi - lo) * 1e-5L;
  const long double d = (hi - lo) / n;
  const std::int32_t e = Exponent10(d);
  const long double m = d / Pow10(e);
  long double f;
  if (m < 1.5L)
    f = 1;
  else if (m < 3)
    f = 2;
  else if (m < 8)
    f = 5;
  else
    f = 10;
  step = f * Pow10(e);
  hiOut = (FloorExt(hi / step) + 1) * step;
  loOut = FloorExt(lo / step) * step;
}

std::int32_t TruncToInt32(long double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0L) return std::numeric_limits<std::int32_t>::max();
  if (x <= -2147483648.0L) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(x);
}

std::int32_t RoundToInt32(long double x) {
  if (std::isnan(x)) return 0;
  return TruncToInt32(std::round(x));
}

std::int32_t RoundHalfEvenToInt32(long double x) {
  if (std::isnan(x)) return 0;
  if (std::fabs(x) >= 4294967296.0L) return TruncToInt32(x);
  const long double f = std::floor(x);
  const long double d = x - f;
  long double r = f;
  if (d > 0.5L || (d == 0.5L && std::fmod(f, 2.0L) != 0)) r = f + 1;
  return TruncToInt32(r);
}
