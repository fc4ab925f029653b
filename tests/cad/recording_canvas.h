// A canvas that writes down what the replay draws, in device pixels, one line per call:
//   "pen 0 0 255", "line 10,20-30,40", "text 100,364 Rad", "polygon 1,2 3,4 5,6 7,8" ...
// Pen moves without drawing are not written; lines carry the pen position they start at.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "cad/graph_canvas.h"

class RecordingCanvas : public GraphCanvas {
 public:
  RecordingCanvas(int w = 640, int h = 480) : w_(w), h_(h) {}

  std::vector<std::string> calls;
  int text_height = 20;  // cell height TextHeight reports

  std::int32_t Width() const override { return w_; }
  std::int32_t Height() const override { return h_; }
  long double PixelsPerMillimetre() const override { return pixels_per_mm; }
  long double pixels_per_mm = 96 / 25.4L;
  void SetPenColour(GraphRgb c) override { calls.push_back("pen " + Rgb(c)); }
  void SetBrushColour(GraphRgb c) override { calls.push_back("brush " + Rgb(c)); }
  void SetFontColour(GraphRgb c) override { calls.push_back("font " + Rgb(c)); }
  void SetPenWidth(std::int32_t w) override { calls.push_back("width " + std::to_string(w)); }
  void SetPenStyle(GraphPenStyle s) override {
    calls.push_back("style " + std::to_string(static_cast<int>(s)));
  }
  void MoveTo(GraphPoint p) override { pen_ = p; }
  void LineTo(GraphPoint p) override {
    calls.push_back("line " + Pt(pen_) + "-" + Pt(p));
    pen_ = p;
  }
  void Ellipse(GraphPoint a, GraphPoint b) override {
    calls.push_back("ellipse " + Pt(a) + " " + Pt(b));
  }
  void Arc(GraphPoint a, GraphPoint b, GraphPoint s, GraphPoint e) override {
    calls.push_back("arc " + Pt(a) + " " + Pt(b) + " " + Pt(s) + " " + Pt(e));
  }
  void Polygon(const std::array<GraphPoint, 4>& c) override {
    calls.push_back("polygon " + Pt(c[0]) + " " + Pt(c[1]) + " " + Pt(c[2]) + " " + Pt(c[3]));
  }
  void SetFont(std::string_view name, std::int32_t size) override {
    calls.push_back("setfont " + std::string(name) + " " + std::to_string(size));
  }
  std::int32_t TextHeight(std::string_view) override { return text_height; }
  void TextOut(GraphPoint p, std::string_view text, double squeeze) override {
    calls.push_back("text " + Pt(p) + " " + std::string(text));
    // In hundredths, when narrower than the font.
    if (squeeze != 1) calls.push_back("squeeze " + std::to_string(std::lround(squeeze * 100)));
  }

  // The calls of one kind (the first word), in order.
  std::vector<std::string> Of(const std::string& kind) const {
    std::vector<std::string> r;
    for (const auto& c : calls)
      if (c.compare(0, kind.size() + 1, kind + " ") == 0) r.push_back(c);
    return r;
  }

 private:
  static std::string Pt(GraphPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  static std::string Rgb(GraphRgb c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
  }
  int w_, h_;
  GraphPoint pen_;
};
