// Hatching of cut faces and freehand break lines.
//
// A cut face is collected point by point along its outline (ResetHatchPolygon, AddHatchPoint,
// DrawBreakLine with add set for a broken-off edge) and hatched with HatchCollectedPolygon:
// the closed outline on layer 5, parallel hatch lines on layer 3 drawn between pairs of
// their crossings with the outline. Every edge is half-open, so a hatch line through a
// corner crosses there once (or, touching it, twice at one point), and the pairs always
// span the inside. Outlines and crossings have no fixed limit.
//
// Coordinates are sheet millimetres as passed to the CAD output library.
#pragma once

#include <cstdint>
#include <vector>

struct THatchPoint {
  long double x = 0, y = 0;
};

// Points of the outline being collected: point k is HatchPoints[k - 1]. HatchPolygon may
// leave its closing point behind the collected ones.
extern std::vector<THatchPoint> HatchPoints;
// AddHatchPoint calls since the last ResetHatchPolygon.
extern std::int32_t HatchPointCount;

// Module start: no points, and the break lines' generator back at its first number.
void InitHatching();

void ResetHatchPolygon();
void AddHatchPoint(long double x, long double y);
// HatchPolygon over the collected points (n = 0) or the first n of them.
void HatchCollectedPolygon(std::int32_t n, long double spacing, long double angle);
// Outline and hatching of points 1..n. spacing: mm between neighbouring lines at right
// angles to them, 0 for ten strips across the outline; angle in degrees (0: outline only).
// A spacing that gives no positive, finite step (negative, an angle whose cosine is not
// positive, an outline without extent across the lines) draws the outline only and adds a
// message to the calculation message list.
void HatchPolygon(std::int32_t n, long double spacing, long double angle);

// Sorts values ascending and sets index[k] to the 1-based position the k-th smallest value
// held before (index gets as many entries as values).
void SortIndexed(std::vector<double>& values, std::vector<std::int32_t>& index);

// Freehand line from (x1, y1) to (x2, y2) on the current layer: six pieces whose five inner
// corners lie evenly along the chord, each off it by less than twice the amplitude. The
// offsets come from one pseudo-random sequence that starts alike in every run of the program.
// With add set the points also join the outline being collected.
void DrawBreakLine(bool add, long double x1, long double y1, long double x2, long double y2,
                   long double amplitude);
