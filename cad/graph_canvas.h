// What the replay of the display list draws on: the window's picture, a printer page, a
// PNG file, or a recorder in tests. Coordinates are device pixels, y downward; the canvas
// keeps its own pen position, pen, brush and font like a toolkit canvas.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct GraphRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const GraphRgb&) const = default;
};

inline constexpr GraphRgb kBlack{0, 0, 0};

// Colours of the colour numbers 0..15.
inline constexpr std::array<GraphRgb, 16> GraphicsPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x80},
    {0x00, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00},
    {0x80, 0x00, 0x80},
    {0x80, 0x00, 0x00},
    {0xC0, 0xC0, 0xC0},
    {0xB0, 0xB0, 0xB0},
    {0x00, 0x00, 0xFF},
    {0x00, 0xFF, 0x00},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00},
    {0xFF, 0x00, 0xFF},
    {0xFF, 0xFF, 0x00},
    {0xFF, 0xFF, 0xFF},
}};

// A colour value as the configuration stores it, 0x00BBGGRR.
inline GraphRgb RgbOfColourValue(std::int32_t value) {
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
          static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

struct GraphPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const GraphPoint&) const = default;
};

enum class GraphPenStyle { Solid, Dotted, DashDot, Dashed };

class GraphCanvas {
 public:
  virtual ~GraphCanvas() = default;

  // Size of the drawing surface (page size of a printer) in device pixels.
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  // Device pixels in a millimetre of the surface; a canvas that does not know takes a
  // 96-dpi screen's.
  virtual long double PixelsPerMillimetre() const { return 96 / 25.4L; }

  virtual void SetPenColour(GraphRgb c) = 0;
  virtual void SetBrushColour(GraphRgb c) = 0;
  virtual void SetFontColour(GraphRgb c) = 0;
  // Any number a record holds; 0 and 1 are the thinnest pen.
  virtual void SetPenWidth(std::int32_t w) = 0;
  virtual void SetPenStyle(GraphPenStyle s) = 0;

  virtual void MoveTo(GraphPoint p) = 0;
  virtual void LineTo(GraphPoint p) = 0;
  // count separate lines from ends[2i] to ends[2i + 1], each as MoveTo and LineTo would draw
  // it; the pen stays at the last end point. A canvas may draw them in one go.
  virtual void Lines(const GraphPoint* ends, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      MoveTo(ends[2 * i]);
      LineTo(ends[2 * i + 1]);
    }
  }
  // Outline of the ellipse in the box with corners a and b (any order), not filled.
  virtual void Ellipse(GraphPoint a, GraphPoint b) = 0;
  // Counter-clockwise arc of the ellipse in the box a-b, from the ray towards start to
  // the ray towards end.
  virtual void Arc(GraphPoint a, GraphPoint b, GraphPoint start, GraphPoint end) = 0;
  // Filled with the brush colour, outlined with the pen.
  virtual void Polygon(const std::array<GraphPoint, 4>& corners) = 0;

  // Size in points of a 96-dpi screen, whatever the device (texts scale with the picture).
  virtual void SetFont(std::string_view name, std::int32_t point_size) = 0;
  // Cell height of text in the current font.
  virtual std::int32_t TextHeight(std::string_view text) = 0;
  // Latin-1 text with its top-left corner at p, on a clear background, its width scaled
  // by squeeze (0 < squeeze <= 1; 1 draws the font as it is).
  virtual void TextOut(GraphPoint p, std::string_view text, double squeeze) = 0;
  // The same text turned by angle degrees counter-clockwise about pivot, a point of its
  // base line that lies rise pixels below its top-left corner. A canvas that cannot turn
  // text draws it unturned.
  virtual void TurnedTextOut(GraphPoint pivot, std::int32_t rise, std::string_view text,
                             double squeeze, double /*angle*/) {
    TextOut({pivot.x, pivot.y - rise}, text, squeeze);
  }
};
