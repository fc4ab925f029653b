// The pictures the tooth-form drawings are assembled from: labelled diameter arcs, the
// characteristic circles of one gear and their legend, the whole gear from its tooth
// blocks, the meshing picture of the pair and the planetary stage or gear pair.
//
// Frame and data as in cad/tooth_form.h: transverse section in millimetres, gear 1 about
// the origin, gear 2 about (0, CadCentreDistance); the values of CadDrawingData for the
// profile shift the caller set (xee). Angles in degrees. The caller opens the CAD output
// and defines the blocks the pictures insert ("EVOLV1", "EVOLV2", "RAD1", "RAD2", "ZAHN" +
// gear). Nothing is drawn while RunFlags.AbortFlag is set.
#pragma once

#include <string_view>

#include "calc/gear_data.h"

// The window of the meshing picture: frame (−W, yb)–(W, yt) around the contact zone.
struct TMeshWindow {
  Real W = 0, yb = 0, yt = 0;
};
TMeshWindow MeshWindow();

// An arc of the given diameter about (cx, cy) from direction − halfSweep to direction +
// halfSweep with its label in text style 2 (a negative diameter draws the opposite arc).
// inside: the label just inside the arc, else just outside.
void DrawLabelledArc(std::string_view text, bool inside, Real cx, Real cy, Real halfSweep,
                     Real diameter, Real direction);
// The same arc kept on the side of the line y = limitY its middle lies on; nothing when the
// circle does not reach the line.
void DrawClippedLabelledArc(std::string_view text, bool inside, Real cx, Real cy, Real halfSweep,
                            Real diameter, Real direction, Real limitY);

// The diameters of gear i as labelled arcs about (x, y) around the direction given.
void DrawDiameterCircles(int gear, Real direction, Real x, Real y);
// Full circles of the diameters of gear i about (x, y) and a text line per diameter.
void DrawDiameterLegend(int gear, Real x, Real y);

// "EVOLV" + gear at every tooth, with envelopes also "ZAHN" + gear in every gap.
void InsertGearTeeth(int gear, bool envelopes);

// The pair in mesh: three teeth of gear 1 turned by phi, four of gear 2, the frame with
// the legend box, the base (and, when the involute starts there, root) circle arcs, the
// line of action with the points A and E; with DrawingMode 2 also dFa and dNf.
void DrawMeshPicture(bool legend, const TMeshWindow& w, Real phi);

// The sun at the origin and planets planets about it; constellation 1: gear 2 is the sun,
// 2: gear 1 is. phi turns gear 1.
void DrawGearPairPicture(int planets, int constellation, Real phi);
