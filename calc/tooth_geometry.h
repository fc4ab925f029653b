// Tooth geometry of both gears and the checks of the finished pair.
#pragma once

#include "calc/gear_data.h"

// Tip values, tooth and tip thicknesses, tip form and active diameters, contact ratios,
// specific sliding and, for an internal pair, the tip interference measure.
void Unit2();
// Warnings about the finished design; only adds messages.
void CheckGearPair();

// Diameter where the chamfer flank of the tool meets the involute of gear i generated at
// profile shift xe; leaves the tip thickness there in GearResults.satChamfer[i].
Real ChamferTipFormDiameter(int i, Real xe);
// Specific sliding at the tips and at the lowest contact points (zetaA, zetaF).
void CalcSpecificSliding();
// Tip interference measure Y of an internal pair (negative: interference).
Real CalcInternalInterference();
