// GraphCanvas on a Qt paint device: the window's cached picture, a printer page or a PNG
// image. Painting starts with the canvas; End() and Begin() let the owner show or hand
// over the device in between (a stop of a stepped replay) without losing pen or fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <map>
#include <memory>
#include <string>

#include "cad/graph_canvas.h"

class QPaintDevice;
class QPainter;

class QtGraphCanvas : public GraphCanvas {
 public:
  explicit QtGraphCanvas(QPaintDevice* device);
  ~QtGraphCanvas() override;

  // False when the device could not finish (a print job that was not handed over).
  bool End();
  void Begin();
  // Whether painting runs: a printer that cannot begin a document leaves it false.
  bool Active() const;

  std::int32_t Width() const override;
  std::int32_t Height() const override;
  long double PixelsPerMillimetre() const override;
  void SetPenColour(GraphRgb c) override;
  void SetBrushColour(GraphRgb c) override;
  void SetFontColour(GraphRgb c) override;
  void SetPenWidth(std::int32_t w) override;
  void SetPenStyle(GraphPenStyle s) override;
  void MoveTo(GraphPoint p) override;
  void LineTo(GraphPoint p) override;
  void Lines(const GraphPoint* ends, std::size_t count) override;
  void Ellipse(GraphPoint a, GraphPoint b) override;
  void Arc(GraphPoint a, GraphPoint b, GraphPoint start, GraphPoint end) override;
  void Polygon(const std::array<GraphPoint, 4>& corners) override;
  void SetFont(std::string_view name, std::int32_t point_size) override;
  std::int32_t TextHeight(std::string_view text) override;
  void TextOut(GraphPoint p, std::string_view text, double squeeze) override;
  void TurnedTextOut(GraphPoint pivot, std::int32_t rise, std::string_view text, double squeeze,
                     double angle) override;
  // Width of the text in the current font, as drawn without a cell.
  std::int32_t TextWidth(std::string_view text) const;

 private:
  QPaintDevice* device_;
  std::unique_ptr<QPainter> painter_;
  void ApplyPen();

  QPen pen_;
  bool pen_changed_ = false;  // pen_ not yet handed to the painter
  QColor brush_colour_;
  QColor font_colour_;
  QPoint pos_;
  std::string font_name_;
  std::map<std::int32_t, QFont> fonts_;  // one font per size
  QFont font_;
};
