#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/codepage.h"
#include "base/mathx.h"
#include "base/shared_state.h"
#include "calc/gear_data.h"
#include "calc/geometry_chain.h"
#include "calc/input_ranges.h"

namespace {

void Fatal(std::string_view text) {
  AddCalcMessage(text);
  RunFlags.CalcErrorFlag = 1;
}

std::string Gear(const char* name, int i, const char* rest) {
  return std::string("Fatal  : ") + name + std::to_string(i) + rest;
}

// The first failing check adds its message and sets CalcErrorFlag. Each is written as
// "not inside the accepted range", so a value that is no number fails too.
bool InputsAccepted() {
  const TGearPairInput& in = GearPairInput;
  if (!(in.alpha_n >= 5 && in.alpha_n <= 45)) {
    Fatal("Fatal  : alpha !");
    return false;
  }
  if (!(std::fabs(in.beta) <= 45)) {
    Fatal("Fatal  : beta > 45!");
    return false;
  }
  if (!(in.mn > 0)) {
    Fatal("Fatal  : mn <= 0!");
    return false;
  }
  if (!(in.b > 0)) {
    Fatal("Fatal  : b <= 0!");
    return false;
  }
  // Gear 1 is the pinion and external; only gear 2 may be internal.
  if (GearInput.z[1] < 2) {
    Fatal("Fatal  : z1 < 2!");
    return false;
  }
  if (std::llabs(static_cast<long long>(GearInput.z[2])) < 2) {
    Fatal("Fatal  : z2 < 2!");
    return false;
  }
  // An internal gear smaller than its pinion cannot hold it; the clutch (z1 + z2 = 0) stays.
  if (const std::optional<TRangeViolation> z2 = RangeViolationAt(&GearInput.z[2], GearInput.z[2]);
      z2 && !z2->range->joined(GearPairData).empty()) {
    AddRangeFatal(*z2);
    return false;
  }
  // Lengths no report can print, and widths that cannot be.
  if (!PrintableLength(in.mn)) {
    Fatal("Fatal  : mn > 100000!");
    return false;
  }
  if (!PrintableLength(in.b)) {
    Fatal("Fatal  : b > 100000!");
    return false;
  }
  if (!PrintableLength(in.a)) {
    Fatal("Fatal  : a > 100000!");
    return false;
  }
  for (int i = 1; i <= 2; ++i) {
    if (!(GearInput.b[i] >= 0)) {
      Fatal(Gear("b", i, " < 0!"));
      return false;
    }
    if (!PrintableLength(GearInput.b[i])) {
      Fatal(Gear("b", i, " > 100000!"));
      return false;
    }
    const long double d = in.mn * GearInput.z[i] / std::cos(in.beta * kPi / 180);
    if (!PrintableLength(d)) {
      Fatal(Gear("d", i, " > 100000!"));
      return false;
    }
  }
  // Test dimensions; 0 lets the calculation choose. A span reaches over at least one tooth
  // and never round the whole gear. An internal gear's count carries the sign of its z, as
  // its diameters do: a count typed without it (or kept from when the gear was external)
  // takes it here.
  for (int i = 1; i <= 2; ++i) {
    const long long z = GearInput.z[i];
    if (z < 0 && GearInput.k[i] > 0) GearInput.k[i] = -GearInput.k[i];
    const long long k = GearInput.k[i];
    const long long along = z < 0 ? -k : k;
    if (k != 0 && (along < 1 || along >= std::llabs(z))) {
      const std::string n = std::to_string(i);
      Fatal("Fatal  : k" + n + (z < 0 ? " nicht in z" + n + "+1..-1!" : " nicht in 1..z" + n + "-1!"));
      return false;
    }
    if (!(GearInput.Dm[i] >= 0)) {
      Fatal(Gear("Dm", i, " < 0!"));
      return false;
    }
    if (!PrintableLength(GearInput.Dm[i])) {
      Fatal(Gear("Dm", i, " > 100000!"));
      return false;
    }
  }
  return true;
}

// Element 2 of the helix direction follows element 1: an internal gear turns the same way,
// an external one the other way.
std::uint16_t MatingHelixDirection(std::uint16_t first, std::uint16_t second, bool internal) {
  switch (first) {
    case 1:
      return internal ? 1 : 2;
    case 2:
      return internal ? 2 : 1;
    case 3:
      return 3;
    default:
      return second;
  }
}

}  // namespace

void Unit0() {
  if (RunFlags.CalcErrorFlag) {
    AddCalcMessage("Fatal  : ungeprüft: Abmessungen"_cp437);
    return;
  }
  if (!InputsAccepted()) return;

  TGearPairInput& in = GearPairInput;
  TGearPairResults& pr = GearPairResults;

  for (int i = 1; i <= 2; ++i)
    if (GearInput.b[i] < in.b) GearInput.b[i] = in.b;

  for (int i = 1; i <= 2; ++i) {
    if (GearInput.alkP0[i] == 0) GearInput.alkP0[i] = in.alpha_n;
    if (GearInput.alkP0[i] == in.alpha_n) {
      ChamferFlank[i] = 0;
      GearInput.hFfP0_mn[i] = GearInput.hfP0_mn[i];
    } else {
      ChamferFlank[i] = 1;
    }
  }

  pr.alphaRad = DegreeToRad(in.alpha_n);
  pr.betaRad = DegreeToRad(in.beta);
  pr.Pn = 25.4L / in.mn;
  HelixDirection[2] =
      MatingHelixDirection(HelixDirection[1], HelixDirection[2], GearInput.z[2] < 0);
  const Real cosBeta = std::cos(pr.betaRad);
  pr.mt = in.mn / cosBeta;
  for (int i = 1; i <= 2; ++i) GearResults.d[i] = pr.mt * GearInput.z[i];
  pr.alphaT = std::atan(TanChecked(pr.alphaRad) / cosBeta);
  const Real sinAlpha = std::sin(pr.alphaRad);
  pr.zminTheor = 2 / (sinAlpha * sinAlpha);
  pr.zminPract = pr.zminTheor * 5 / 6;
  for (int i = 1; i <= 2; ++i)
    GearResults.xminUndercut[i] =
        (pr.zminPract - GearInput.z[i] / (cosBeta * cosBeta * cosBeta)) / pr.zminTheor;
}
