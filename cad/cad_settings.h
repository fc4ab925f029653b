// Settings and state of the CAD output library: the configurable CAD settings (layers,
// text style, plotting-program command lines, decimals of CAD files), the 3-D view
// defaults, the state of the output in progress and the extents of the current drawing.
// InitCadSettings() sets the start values (module start, before the configuration file is
// read). Colours are CAD (AutoCAD) colour numbers; only the screen maps them to RGB.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/short_string.h"

struct TCadSettings {
  static constexpr int kPlotCommandSlots = 5;

  std::array<ShortString<32>, 6> LayerName;        // layers 0..5 ("Layer", 1..5 in the file)
  std::array<std::int32_t, 6> LayerColour{};       // layers 0..5 ("Farbe", 1..5 in the file)
  std::array<std::int32_t, 32> HighLayerColour{};  // indexed by layer number, 16..31 used
  std::array<std::int32_t, 32> HighLayerWidth{};   // indexed by layer number, 16..31 used
  ShortString<32> TextStyleName;                   // "Textstil CAD"
  long double TextWidthFactor = 1.0L;              // "Textbreitenfaktor CAD"
  long double ObliqueAngle = 0;                    // "Textwinkel", degrees
  std::uint16_t PlotCommandCount = 1;              // 1..5
  std::uint16_t SelectedPlotCommand = 1;
  std::array<PathText, kPlotCommandSlots + 1> PlotCommandLines;  // 1..5, never cut
  std::uint8_t MonochromeLayers = 0;                                    // "Layer Monochrom"
  std::array<std::int32_t, 6> LayerWidth{};  // "Line thickness Layer 0..5"
  std::string Row4Label;                     // fourth row of drawing info and title block
  std::int32_t Decimals = 6;                 // "Decimals DXF,TXT", 1..32
};

struct TViewSettings {
  std::array<long double, 3> DefaultViewAngles{};  // x, y, z in radians
  std::uint8_t Edit3DAngles = 1;                   // "Edit 3D x,y,z ?"
};

struct TInsertTransform {
  long double OffsetX = 0, OffsetY = 0;
  long double Angle = 0;  // degrees
  long double ScaleX = 1, ScaleY = 1;
};

struct TCadOutputState {
  long double CursorX = 0, CursorY = 0;  // no origin offset applied
  long double LastBulgeAngle = 0;        // radians
  ShortString<32> DxfLayerName = "0";
  std::uint8_t CurrentLayer = 0;
  long double TextAngle = 0;  // degrees
  long double TextHeight = 5.0L;
  long double TextWidthFactor = 1.0L;
  long double TextObliqueAngle = 0;  // degrees
  std::uint16_t CadCode = 3;         // 0 ask, 1 DXF, 2 IGES, 3 screen, 4 plotter, 5 text
  std::string FileName = std::string(59, ' ');  // never cut
  std::uint8_t PolylineOption = 1;
  std::int32_t VertexCount = 1;
  std::int32_t BlockLevel = 0;  // 0..4
  std::uint8_t InBlockDefinition = 0;
  TInsertTransform InsertTransform;
  std::uint16_t HatchOutlineMode = 1;
  long double OriginX = 0, OriginY = 0;
  long double LineSpacing = 1.0L;
  std::int32_t VertJustify = 0;  // 0 base line, 1 middle, 2 top
  std::int32_t HorJustify = 0;   // 0 left, 1 centre, 2 right
  long double DimScale = 1.0L;
};

struct TDrawingExtents {
  long double XMin = 0, XMax = 160, YMin = 0, YMax = 120, Width = 160, Height = 120;
};

extern TCadSettings CadSettings;
extern TViewSettings ViewSettings;
extern TCadOutputState CadOutputState;
extern TDrawingExtents DrawingExtents;

// The plotting-program command line every slot starts with.
inline constexpr const char* kDefaultPlotCommand = "C:\\KARVENO\\WKARVENO KARVENO.DXF /M1.0";

void InitCadSettings();
