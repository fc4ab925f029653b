// Tolerance tables of the gear-pair calculation (ISO 286 fundamental tolerances for the
// centre distance, DIN 3967 tooth-thickness tolerances and upper deviations), the DIN 780
// module series and the tool reference-profile presets. Values in micrometres.
#pragma once

#include <cstdint>
#include <string_view>

#include "calc/gear_data.h"

// Size range 1..21 of a centre distance or diameter for the ISO 286 table; every upper
// bound belongs to its range (80.0 is range 7, 80.02 range 8). The sign is ignored.
int IsoSizeRange(Real a);
// ISO 286 fundamental tolerance IT4..IT11 for grade 1..8 (AaField js4..js11); 0 otherwise.
std::int32_t IsoTolerance(std::uint16_t grade, Real a);

// Diameter range 1..11 of the DIN 3967 tables (125.0 is range 3, 125.001 range 4).
int Din3967DiameterRange(Real d);
// Tooth-thickness tolerance Tsn for series 1..10 (= 21..30); 0 otherwise.
std::int32_t Din3967Tolerance(std::uint16_t series, Real d);
// Upper tooth-thickness deviation (magnitude) for series 1..11 (= a..h); 0 otherwise.
std::int32_t Din3967UpperDeviation(std::uint16_t series, Real d);

// Letter of an upper-deviation series 1..11 ("a" ... "h"); "" outside.
std::string_view AsneSeriesLetter(int series);
// Centre-distance tolerance text of AaField 1..8 ("js 4" ... "js11"); "" outside.
std::string_view AaFieldText(int field);

// DIN 780 module series, 34 values.
inline constexpr int kStandardModuleCount = 34;
Real StandardModule(int k);  // k = 1..34
// Mode 0: the nearest standard module not below m; +1 the next higher one; -1 the next
// lower one. 0 while AbortFlag is set.
Real NextStandardModule(std::int32_t mode, Real m);

// Applies the tool preset of gear i (GearInput.ToolPreset[i]) to its tool factors and
// ToolProfileName. alkP0 of a preset is the normal pressure angle.
void ApplyToolPreset(int i);
