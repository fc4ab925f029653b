// Speed, nominal torque and nominal power of gear 1: two are entered, the third follows.
//   P [kW] = T [Nm] · n [1/min] · 2π / 60000
#pragma once

#include <cstdint>
#include <optional>

// GearPairInput.DriveValueMode: which of the three is computed.
enum DriveValueModes : std::uint16_t { kSpeedComputed = 1, kTorqueComputed = 2, kPowerComputed = 3 };

// The computed value for mode, or nothing when it does not follow from the others (a
// speed needs T > 0, a torque needs n > 0) or the mode is none of the three.
std::optional<long double> ComputedDriveValue(std::uint16_t mode, long double n, long double T,
                                              long double P);
