#include "cad/forms/qt_canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

QColor ToQ(GraphRgb c) { return QColor(c.r, c.g, c.b); }
QPoint ToQ(GraphPoint p) { return QPoint(p.x, p.y); }

// Pen widths and font sizes beyond any drawing's need only cost time.
constexpr std::int32_t kMaxPenWidth = 1000;
constexpr std::int32_t kMaxPointSize = 2000;

// Qt angles: degrees counter-clockwise from 3 o'clock, with y downward on the device.
double AngleOf(QPointF centre, QPoint p) {
  return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / M_PI;
}

// The configured font, or a condensed sans-serif font when the system has no such family
// (fonts named for another system), so that texts keep about the width of their cells.
QFont FontOfFamily(const std::string& name) {
  const QString family = QString::fromLatin1(name.data(), static_cast<int>(name.size()));
  if (!family.isEmpty() && QFontDatabase::hasFamily(family)) return QFont(family);
  static const QString condensed = [] {
    QString any;
    for (const QString& f : QFontDatabase::families()) {
      if (!f.contains("Condensed", Qt::CaseInsensitive)) continue;
      if (f.contains("Sans", Qt::CaseInsensitive) && !f.contains("Mono", Qt::CaseInsensitive))
        return f;
      if (any.isEmpty()) any = f;
    }
    return any;
  }();
  if (!condensed.isEmpty()) return QFont(condensed);
  QFont f(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
  f.setStretch(QFont::Condensed);
  return f;
}

}  // namespace

QtGraphCanvas::QtGraphCanvas(QPaintDevice* device) : device_(device) {
  pen_ = QPen(Qt::black, 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  brush_colour_ = Qt::white;
  font_colour_ = Qt::black;
  Begin();
}

QtGraphCanvas::~QtGraphCanvas() { End(); }

bool QtGraphCanvas::End() {
  bool ended = true;
  if (painter_ && painter_->isActive()) ended = painter_->end();
  painter_.reset();
  return ended;
}

void QtGraphCanvas::Begin() {
  if (painter_) return;
  painter_ = std::make_unique<QPainter>(device_);
  if (!painter_->isActive()) return;
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setPen(pen_);
  painter_->setBrush(Qt::NoBrush);
}

bool QtGraphCanvas::Active() const { return painter_ && painter_->isActive(); }

std::int32_t QtGraphCanvas::Width() const { return device_->width(); }
std::int32_t QtGraphCanvas::Height() const { return device_->height(); }
long double QtGraphCanvas::PixelsPerMillimetre() const {
  const int dpi = device_->logicalDpiX();
  return dpi > 0 ? dpi / 25.4L : GraphCanvas::PixelsPerMillimetre();
}

void QtGraphCanvas::SetPenColour(GraphRgb c) {
  pen_.setColor(ToQ(c));
  pen_changed_ = true;
}

void QtGraphCanvas::SetBrushColour(GraphRgb c) { brush_colour_ = ToQ(c); }
void QtGraphCanvas::SetFontColour(GraphRgb c) { font_colour_ = ToQ(c); }

void QtGraphCanvas::SetPenWidth(std::int32_t w) {
  // Widths 0 and 1 are the one-pixel pen.
  pen_.setWidth(std::clamp(w, 0, kMaxPenWidth) <= 1 ? 0 : std::min(w, kMaxPenWidth));
  pen_changed_ = true;
}

void QtGraphCanvas::SetPenStyle(GraphPenStyle s) {
  switch (s) {
    case GraphPenStyle::Dotted:
      pen_.setStyle(Qt::DotLine);
      break;
    case GraphPenStyle::DashDot:
      pen_.setStyle(Qt::DashDotLine);
      break;
    case GraphPenStyle::Dashed:
      pen_.setStyle(Qt::DashLine);
      break;
    case GraphPenStyle::Solid:
      pen_.setStyle(Qt::SolidLine);
      break;
  }
  pen_changed_ = true;
}

void QtGraphCanvas::ApplyPen() {
  // A picture changes colour and width before every few lines: the painter, whose pen change
  // costs far more than a line, gets the pen only when something is drawn with it.
  if (!pen_changed_) return;
  pen_changed_ = false;
  if (painter_->pen() != pen_) painter_->setPen(pen_);
}

void QtGraphCanvas::MoveTo(GraphPoint p) { pos_ = ToQ(p); }

void QtGraphCanvas::LineTo(GraphPoint p) {
  ApplyPen();
  const QPoint to = ToQ(p);
  painter_->drawLine(pos_, to);
  pos_ = to;
}

void QtGraphCanvas::Lines(const GraphPoint* ends, std::size_t count) {
  if (count == 0) return;
  ApplyPen();
  // One drawLine per line, not one drawLines for all: Qt's stroker carries the last pixel of
  // a line into the next within one call and then sets pixels that lines drawn one by one
  // leave clear.
  for (std::size_t i = 0; i < count; ++i) painter_->drawLine(ToQ(ends[2 * i]), ToQ(ends[2 * i + 1]));
  pos_ = ToQ(ends[2 * count - 1]);
}

void QtGraphCanvas::Ellipse(GraphPoint a, GraphPoint b) {
  ApplyPen();
  painter_->setBrush(Qt::NoBrush);
  // The box from its own corners: the replay hands over lower-left and upper-right, and a
  // rectangle built the other way round and normalized comes out two pixels wider than tall.
  painter_->drawEllipse(QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                              QPoint(std::max(a.x, b.x), std::max(a.y, b.y))));
}

void QtGraphCanvas::Arc(GraphPoint a, GraphPoint b, GraphPoint start, GraphPoint end) {
  const QRectF box = QRectF(QPointF(ToQ(a)), QPointF(ToQ(b))).normalized();
  const QPointF c = box.center();
  const double from = AngleOf(c, ToQ(start));
  double span = AngleOf(c, ToQ(end)) - from;
  while (span <= 0) span += 360;  // equal rays: the whole ellipse
  while (span > 360) span -= 360;
  ApplyPen();
  painter_->setBrush(Qt::NoBrush);
  painter_->drawArc(box, static_cast<int>(std::lround(from * 16)),
                    static_cast<int>(std::lround(span * 16)));
}

void QtGraphCanvas::Polygon(const std::array<GraphPoint, 4>& corners) {
  QPolygon poly;
  for (const auto& p : corners) poly << ToQ(p);
  ApplyPen();
  painter_->setBrush(brush_colour_);
  painter_->drawPolygon(poly);
  painter_->setBrush(Qt::NoBrush);
}

void QtGraphCanvas::SetFont(std::string_view name, std::int32_t point_size) {
  if (name != font_name_) {
    font_name_ = std::string(name);
    fonts_.clear();
  }
  const std::int32_t size = std::clamp(point_size, 1, kMaxPointSize);
  auto it = fonts_.find(size);
  if (it == fonts_.end()) {
    QFont f = FontOfFamily(font_name_);
    // Sizes count points of a 96-dpi screen on every device, so that a printed text keeps
    // its size relative to the picture (points of the printer's resolution would blow it up
    // by the printer's dots per inch over 96).
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size * 96.0 / 72.0))));
    it = fonts_.emplace(size, f).first;
  }
  font_ = it->second;
}

std::int32_t QtGraphCanvas::TextHeight(std::string_view) {
  return QFontMetrics(font_, device_).height();
}

std::int32_t QtGraphCanvas::TextWidth(std::string_view text) const {
  return QFontMetrics(font_, device_)
      .horizontalAdvance(QString::fromLatin1(text.data(), static_cast<int>(text.size())));
}

void QtGraphCanvas::TextOut(GraphPoint p, std::string_view text, double squeeze) {
  painter_->setFont(font_);
  painter_->setPen(QPen(font_colour_));
  const QFontMetrics fm(font_, device_);
  const auto base = std::clamp<std::int64_t>(std::int64_t{p.y} + fm.ascent(), INT32_MIN, INT32_MAX);
  const QString s = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
  if (squeeze > 0 && squeeze < 1) {
    // Narrower, the height kept.
    painter_->save();
    painter_->translate(p.x, static_cast<qreal>(base));
    painter_->scale(squeeze, 1.0);
    painter_->drawText(QPoint(0, 0), s);
    painter_->restore();
  } else {
    painter_->drawText(QPoint(p.x, static_cast<int>(base)), s);
  }
  painter_->setPen(pen_);
}

void QtGraphCanvas::TurnedTextOut(GraphPoint pivot, std::int32_t rise, std::string_view text,
                                  double squeeze, double angle) {
  painter_->setFont(font_);
  painter_->setPen(QPen(font_colour_));
  const QFontMetrics fm(font_, device_);
  const QString s = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
  painter_->save();
  painter_->translate(pivot.x, pivot.y);
  // Counter-clockwise on the picture, whose y runs downward.
  painter_->rotate(-angle);
  if (squeeze > 0 && squeeze < 1) painter_->scale(squeeze, 1.0);
  painter_->drawText(QPointF(0, static_cast<qreal>(fm.ascent()) - rise), s);
  painter_->restore();
  painter_->setPen(pen_);
}
