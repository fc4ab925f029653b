// Service-life and safety diagrams: the lives until tooth breakage and pitting, or the
// safeties against them, of both gears plotted over the nominal torque T1 of gear 1. The
// load capacity is calculated again and again at rising torques, first to find how far the
// torque axis must reach, then in small steps along it. Power, torque and every result are
// back at the operating point afterwards, and only the operating point's messages stay.
#pragma once

#include <cstdint>
#include <string>

#include "cad/cad_output.h"

// Kinds of diagram.
inline constexpr std::uint16_t kLifeDiagramAsk = 0;
inline constexpr std::uint16_t kServiceLifeDiagram = 1;
inline constexpr std::uint16_t kSafetyDiagram = 2;

// The whole diagram of a kind to the CAD target code (0 asks for either). With
// CalcErrorFlag set the message list is shown instead. Done when the output was delivered;
// the pair, its results and the message list are as before on every way out.
CadOutcome ShowLifeDiagram(std::uint16_t kind, std::uint16_t code);

// How far the torque axis reaches: the current torque raised in steps of 20 % until a
// safety drops below 0.6 (pitting) or 0.4 (root) on either gear, at most 101 steps. Leaves
// power, torque and the load-capacity results at the last step.
long double LifeDiagramTorqueRange();

// The four curves, torque from a tenth of t_max in 2 % steps (lives) or from a 25th in
// 10 % steps (safeties) to the first step beyond t_max.
void DrawLifeCurves(long double t_max);
void DrawSafetyCurves(long double t_max);
void WriteLifeLegend(long double t1);
void WriteSafetyLegend(long double t1);
// Legend text of a life: "dauerfest" when fatigue-proof with a safety above 1, "Bruch !"
// (curves 1, 2) or "Pitting" (3, 4) when 0 with a safety below 1, else the hours.
std::string FormatLifeValue(int curve, long double life, long double safety);
