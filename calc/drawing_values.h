// Profile-shift distribution for balanced specific sliding, and the mean values the
// drawings use.
#pragma once

#include <optional>

#include "calc/gear_data.h"

// x1 that splits GearPairResults.xSum so that the specific sliding at both lowest contact
// points is equal (bisection over x1 from -0.5 to 1.5). The caller sets x1 to the result,
// x2 to xSum minus it, and recalculates. On failure (a fatal error pending on entry or met
// on the way, AbortFlag, no balance within 100 halvings: "Fehler : GetXSpez.Gleit.") the
// result is empty and x1, x2, centre distance and tip values are as they were on entry;
// the other results then belong to a trial and the caller recalculates as well.
std::optional<Real> GetXSpezGleit();
// Last step of the chain: planet count, tooth angle, mean generating profile shifts,
// drawing centre distance and CalcDrawingGeometry of the mean shifts.
void CalcCadMeanValues();
// Tooth thickness, root and working diameter of each gear for the generating profile
// shifts xe[1], xe[2] at CadDrawingData.CadCentreDistance. A drawing centre distance the
// pair cannot reach sets CalcErrorFlag with "Fatal  : Zeichnung Achsabstand !".
void CalcDrawingGeometry(const PerGear<Real>& xe);
