// The manufacturing drawing of one gear: the menu "Fertigungszeichnung" and one CAD output
// per kind (views, tables, the complete A4 sheet). MfgDrawingKind (cad/drawing_state.h)
// keeps the last kind, so a repeated menu preselects the entry after it.
#pragma once

#include <cstdint>

#include "cad/cad_output.h"

inline constexpr std::uint16_t kMfgFrontView = 1;
inline constexpr std::uint16_t kMfgSideView = 2;
inline constexpr std::uint16_t kMfgSection = 3;
inline constexpr std::uint16_t kMfgGearData = 4;
inline constexpr std::uint16_t kMfgTestDimensions = 5;
inline constexpr std::uint16_t kMfgTolerances = 6;
inline constexpr std::uint16_t kMfgSheet = 7;
inline constexpr std::uint16_t kMfgGearDataTest = 8;
inline constexpr std::uint16_t kMfgBack = 9;

// code: CAD code, 0 asks; gear 0 asks; kind 0 shows the menu again after every drawing
// until Esc or "zurück ..", a given kind asks nothing but a gear given as 0. With
// CalcErrorFlag set it shows the calculation messages and opens no output. The result is
// that of the last output (Cancelled when none was delivered).
CadOutcome ManufacturingDrawing(std::uint16_t code, std::uint16_t gear, std::uint16_t kind);
