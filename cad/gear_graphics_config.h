// The step menu "Konfiguration Zahnradgrafik" for the tooth-form pictures, and the
// backlash variants that the menu and the drawing-settings form offer for the generating
// profile shifts xee (drawn involute) and xeh (generated fillet and envelopes).
#pragma once

#include <string>

#include "calc/gear_data.h"

// Backlash variants 1..6 (pre-machined mean, min., max.; finished mean, min., max.): the
// generating profile shift of the gear. The smallest backlash belongs to the largest
// shift: "Min.theor." gives xemax(q), "Max.theor." xemin(q).
inline constexpr int kBacklashVariants = 6;
Real BacklashVariantShift(int gear, int variant);
// Their texts in the form's combo boxes (code page 437), variant 0 is "xe ...".
std::string BacklashVariantName(int variant);

// The menu, repeated after every entry until "zurück": accuracy of involutes and
// envelopes, generating profile shifts, centre distance, auxiliary lines. Ends with
// CalcDrawingGeometry of xee. Esc in the menu clears AbortFlag and leaves without the
// recalculation; Esc in a question leaves too (AbortFlag set).
void ConfigureGearGraphics();
