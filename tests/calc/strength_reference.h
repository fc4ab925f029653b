// Independent evaluations for the load-capacity tests, in double precision and written from
// the textbook forms (DIN 3990 / ISO 6336) where the program follows the standard.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "calc/strength_factors.h"

#define EXPECT_REL(actual, expected, rel)                                 \
  EXPECT_NEAR(static_cast<double>(actual), static_cast<double>(expected), \
              std::fabs(static_cast<double>(expected)) * (rel) + 1e-12)

namespace strength_ref {

constexpr double kPi = 3.14159265358979323846;
inline double Rad(double deg) { return deg * kPi / 180; }
inline double Inv(double a) { return std::tan(a) - a; }

struct FormFactors {
  double YF = 0, YS = 0, qs = 0;
};

// Load at the outer point of single contact, ISO 6336-3 method B in normalised form, the
// fillet angle iterated to convergence. The program rounds sqrt 3 to 1.732, and internal
// gears take its own rules (dedendum of the gear, half the tool radius).
inline FormFactors CalcFormFactors(const TYFYSInput& in) {
  const double an = static_cast<double>(in.alphaRad), m = static_cast<double>(in.mn);
  const double zn = static_cast<double>(in.zn), x = static_cast<double>(in.x);
  const double d = static_cast<double>(in.d), df = static_cast<double>(in.df);
  const double hfP = static_cast<double>(in.haP0), rhoP = static_cast<double>(in.rhoaP0);
  const double spr = static_cast<double>(in.prP0);
  const double cosBb = std::cos(static_cast<double>(in.betaB));

  const double E = kPi / 4 * m - hfP * std::tan(an) + spr / std::cos(an) -
                   (1 - std::sin(an)) * rhoP / std::cos(an);
  const double G = rhoP / m - hfP / m + x;
  const double H = 2 / zn * (kPi / 2 - E / m) - kPi / 3;
  double th = kPi / 6;
  for (int i = 0; i < 200; ++i) th = 2 * G / zn * std::tan(th) - H;

  const double dn = zn * m, dbn = dn * std::cos(an);
  const double dan = dn + static_cast<double>(in.dFa) - d;
  const double epsAn = static_cast<double>(in.epsAlpha) / (cosBb * cosBb);
  const double pbn = kPi * m * std::cos(an);  // normal base pitch
  const double sgn = in.z > 0 ? 1 : -1;
  const double den =
      2 * sgn *
      std::sqrt(std::pow(std::sqrt(dan * dan / 4 - dbn * dbn / 4) - sgn * pbn * (epsAn - 1), 2) +
                dbn * dbn / 4);
  const double aen = std::acos(dbn / den);
  const double ge = (kPi / 2 + 2 * std::tan(an) * x) / zn + Inv(an) - Inv(aen);
  const double aFen = aen - ge;

  double sFn_m, hFe_m, rhoF_m;
  if (in.z > 0) {
    sFn_m = zn * std::sin(kPi / 3 - th) + 1.732 * (G / std::cos(th) - rhoP / m);
    rhoF_m = rhoP / m + 2 * G * G / (std::cos(th) * (zn * std::pow(std::cos(th), 2) - 2 * G));
    hFe_m = 0.5 * ((std::cos(ge) - std::sin(ge) * std::tan(aFen)) * den / m -
                   zn * std::cos(kPi / 3 - th) - G / std::cos(th) + rhoP / m);
  } else {
    const double hf = (d - df) / 2;
    sFn_m = 2 * (kPi / 4 + (hf - rhoP) / m * std::tan(an) + (rhoP - spr) / (m * std::cos(an)) -
                 rhoP / m * std::cos(kPi / 6));
    const double w = (den - (dn + df - d)) / (2 * m);
    hFe_m = w - (kPi / 4 + (hf / m - w) * std::tan(an)) * std::tan(an) - rhoP / m * 0.5;
    rhoF_m = rhoP / m / 2;
  }
  FormFactors out;
  out.YF = 6 * hFe_m * std::cos(aFen) / (sFn_m * sFn_m * std::cos(an));
  const double L = sFn_m / hFe_m;
  out.qs = sFn_m / (2 * rhoF_m);
  out.YS = (1.2 + 0.13 * L) * std::pow(out.qs, 1 / (1.21 + 2.3 / L));
  return out;
}

}  // namespace strength_ref
