/*
 * Solves the power relation for the value that mode names; 60000 is 60 s/min times 1000 W/kW, so
 * 9.55 Nm at 1000 1/min give about 1 kW.
 */
#include "ui/drive_values.h"

#include <numbers>

namespace {
constexpr long double kTwoPi = 2 * std::numbers::pi_v<long double>;
}

std::optional<long double> ComputedDriveValue(std::uint16_t mode, long double n, long double T,
                                              long double P) {
  switch (mode) {
    case kSpeedComputed:
      if (T > 0) return P * 60000 / (kTwoPi * T);
      return std::nullopt;
    case kTorqueComputed:
      if (n > 0) return P * 60000 / (kTwoPi * n);
      return std::nullopt;
    case kPowerComputed:
      return T * n * kTwoPi / 60000;
    default:
      return std::nullopt;
  }
}
