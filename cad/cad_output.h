// The CAD output library: every drawing is drawn once through these calls, whatever the
// target (CadOutputState.CadCode: 1 DXF, 2 IGES, 3 screen, 4 plotting program, 5 text).
// The library adds the origin to entity coordinates, places texts by their justification,
// maps layers for the screen and turns polylines into lines and arcs where the target has
// none, then hands each call to the target's writer (cad/cad_target.h).
//
// Calling order of a drawing:
//   if (OpenCadOutput(code, "name") != CadOutcome::Done) return;   // AbortFlag is set
//   BeginCadDrawing(xmin, ymin, xmax, ymax);
//   WriteCadTables(kind);
//   [BeginCadBlocks(); BeginCadBlock("B"); ...entities...; EndCadBlock(); EndCadBlocks();]
//   BeginCadEntities();
//   ...layers, styles, entities, InsertCadBlock...
//   EndCadBlocks();                 // ends the entity section of DXF-form outputs
//   CloseCadOutput();               // always, also after AbortFlag was set on the way
//
// Files are written whole: the old file is replaced only when CloseCadOutput delivers a
// complete one. With AbortFlag set, or after a failed write, CloseCadOutput drops the new
// content and the old file stays. Only one output is open at a time. Its file is opened
// here and handed to the target's writer (cad/cad_file_writer.h), which owns it until
// CloseCadOutput takes it back; the shared text file stays free meanwhile. Blocks on the
// screen are a step of this library (cad/cad_blocks.h), as are the logo blocks.
#pragma once

#include <cstdint>
#include <string_view>

#include "cad/cad_target.h"
#include "cad/drawn_boxes.h"

class CadFileWriter;

enum class CadOutcome {
  Done,       // opened / delivered
  Cancelled,  // the user cancelled, or the drawing ended with AbortFlag set: nothing written
  Failed,     // the file could not be created or written (message shown): the old one stays
};

// Lets the user choose the target (help 2050); Cancel sets AbortFlag.
void ChooseCadCode();
void SetCadCode(std::uint16_t code);
// code 0 asks. name is the drawing's short name (not used for the file name).
CadOutcome OpenCadOutput(std::uint16_t code, std::string_view name);
void BeginCadDrawing(long double xmin, long double ymin, long double xmax, long double ymax);
// kind 0 or 2: the DXF layer table (2 adds layers 16..31).
void WriteCadTables(std::uint16_t kind);
void BeginCadEntities();
CadOutcome CloseCadOutput();
// True while an output is open.
bool IsCadOutputOpen();
// Whether the last plotter output (code 4) wrote its file whole, before its program was
// started.
bool PlotterFileDelivered();
// Whether the last plotter output (code 4) was delivered and its program started.
bool PlotterStarted();
// Why the last plotter output (code 4) could not make its file in the temporary directory
// (an errno value), 0 when it made one or never tried.
int PlotterFileError();

void SetCadOrigin(long double x, long double y);
void DrawCadLine(long double x1, long double y1, long double x2, long double y2);
void DrawCadHorLine(long double x, long double y, long double length);
void DrawCadVertLine(long double x, long double y, long double length);
void DrawCadCircle(long double x, long double y, long double r);
// Angles in degrees, counter-clockwise; r = 0 draws nothing.
void DrawCadArc(long double x, long double y, long double start, long double end, long double r);
// Corners in DXF order (the fourth follows the second).
void DrawCadSolid(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4);
// The cursor has no origin offset.
void SetCadCursor(long double x, long double y);
void DrawCadLineTo(long double x, long double y);
void DrawCadRectangle(double x1, double y1, double x2, double y2);
void SetCadLayer(std::int32_t layer);
// 0 solid, 1 dotted, 2 dash-dot, 3 dashed: the screen only.
void SetCadLineStyle(std::uint16_t style);
// width 0: 0.7 x the configured text width factor; else width / height x that factor.
void SetCadTextStyle(std::int32_t font, double angle, double height, double width);
// horizontal 0 left, 1 centre, 2 right; vertical 0 base line, 1 middle, 2 top.
void SetCadTextJustify(std::int32_t horizontal, std::int32_t vertical);
void SetCadLineSpacing(double factor);
// text in code page 437; an empty text draws nothing.
void DrawCadText(std::string_view text, long double x, long double y);
// At the cursor, which then moves down by 1.6 x height x line spacing; an empty text does
// nothing.
void DrawCadTextLine(std::string_view text);
void BeginCadPolyline(std::uint8_t flags);
// included_angle: radians, of the segment from this vertex to the next (0 straight).
void AddCadVertex(long double x, long double y, long double included_angle);
void EndCadPolyline();
// Vertices every step degrees from start to end on an ellipse of radii r x fx, r x fy.
void DrawCadArcPolyline(long double cx, long double cy, long double start, long double end,
                        long double r, long double fx, long double fy, long double step);
void SetDimScale(long double scale);
bool IsCadOutputDone();

// Block calls. An insert of a block this output did not define is dropped with a message.
void BeginCadBlocks();
void BeginCadBlock(std::string_view name);
void EndCadBlock();
void EndCadBlocks();
// The insertion point gets no origin offset.
void InsertCadBlock(std::string_view name, double x, double y, double angle, double sx, double sy);
// Whether this output has defined the block (the screen's kept blocks aside).
bool CadBlockDefined(std::string_view name);
// The box of a logo block read for this output (from its file in the temporary directory),
// in the block's own units; false when it was not read or draws nothing.
bool CadLogoBox(std::string_view block, TBox& box);
// Says in the message list that the logo of this file was drawn at k (< 1) of its size.
void TellLogoMadeSmaller(std::string_view file, long double k);

// What the IGES and plotting-program modules plug in.
struct TCadOutputHooks {
  CadFileWriter* IgesWriter = nullptr;    // code 2; without it IGES outputs are refused
  void (*ChoosePlotCommand)() = nullptr;  // after code 4 was chosen in ChooseCadCode
  bool (*StartPlotter)() = nullptr;       // after the plotter file was delivered; started?
};
extern TCadOutputHooks CadOutputHooks;

// Every call goes to target instead of the code's own (files are still opened, handed to
// the code's writer and delivered). nullptr removes it. For tests that look at the calls
// themselves.
void SetCadTargetOverride(CadTarget* target);

// Module start.
void InitCadOutput();
