// Load capacity of the calculated gear pair after DIN 3990: speeds, torques and forces,
// mesh stiffness, reduced mass and resonance speed, the influence factors, contact and root
// stresses, the safeties SH and SF and the lives.
//
// Both routines work on GearPairData, add messages to the CalcMessageList and set
// CalcErrorFlag on a fatal check; they show nothing. Results computed before a fatal check
// stay in the data set.
#pragma once

// Rates the pair; needs the geometry of the same inputs (CalculateAll runs it after the
// geometry). Also called directly by the load-capacity input, the pre-dimensioning and
// the life and safety diagrams, which sweep the torque.
void CalculateStrength();

// The influence factors of StrengthMethod 1 (DIN 3990 Teil 1 to 3) and 2 (Teil 41), from
// the speeds, forces, stiffness and resonance speed of CalculateStrength. May replace an
// empty bearing distance, the pinion offset and a shaft diameter larger than the root
// circle.
void CalcInfluenceFactors();
