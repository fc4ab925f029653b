// The views of one gear (1 or 2) of the manufacturing drawing: front view, side view and
// side view in section, each drawn 1:1 in millimetres with the gear axis on the x axis, and
// the dimensioned, scaled section view of the complete sheet. Diameters of an internal gear
// keep their negative sign, so the same formulas draw both kinds of gear. Each expects an
// open CAD output with its entities begun and leaves its last layer current.
#pragma once

#include <cstdint>
#include <string>

void DrawGearFrontView(std::int32_t g);
// Both side views use the common face width.
void DrawGearSideView(std::int32_t g);
void DrawGearSection(std::int32_t g);
// The section view in the sheet's box (200 x 100 at (60, 190)), with the gear's own face
// width; every line clipped to the box.
void DrawSectionView(std::int32_t g);
// "Stirnrad, gerade" / "Stirnrad, schräg", ", " and "außenverzahnt" / "innenverzahnt" (code
// page 437).
std::string GearTypeText(std::int32_t g);
