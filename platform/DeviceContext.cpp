#include "platform/DeviceContext.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QStringList>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Screen.h"
#include "platform/SystemColors.h"

namespace platform {

namespace {

// How plainly a flat edge stands out from the face it closes: the classic
// shadow does by 2.2 on its grey face.
constexpr double FlatEdgeContrast = 2.0;

QRect DeviceRect(QPoint a, QPoint b) {
  // Right and bottom outside, either corner first.
  int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  return QRect(left, top, right - left, bottom - top);
}

double UnitsPerInch(MappingModeEnum mode) {
  switch (mode) {
    case MappingModeEnum::LoMetric: return 254;
    case MappingModeEnum::HIMetric: return 2540;
    case MappingModeEnum::LoEnglish: return 100;
    case MappingModeEnum::HiEnglish: return 1000;
    case MappingModeEnum::TWIPS: return 1440;
    case MappingModeEnum::Points: return 72;
    default: return 0;
  }
}

thread_local TextProbe* activeProbe = nullptr;

// The box `local` (in the painter's current coordinates) in the target's
// logical pixels, cut to the painter's clip region.
QRect DrawnBox(const QPainter& painter, const QRectF& local) {
  QRectF box = local;
  if (painter.hasClipping()) box &= painter.clipBoundingRect();
  return painter.transform().mapRect(box).toAlignedRect();
}

}  // namespace

TextProbe::TextProbe() : previous_(activeProbe) { activeProbe = this; }
TextProbe::~TextProbe() { activeProbe = previous_; }
void TextProbe::Note(DrawnText text) {
  if (activeProbe && !text.Box.isEmpty()) activeProbe->texts_.push_back(std::move(text));
}

bool HatchCell(FillStyleEnum style, int32_t x, int32_t y) {
  int cx = ((x % 8) + 8) % 8, cy = ((y % 8) + 8) % 8;
  bool horizontal = cy == 0, vertical = cx == 0;
  bool falling = cx == cy;           // top left to bottom right
  bool rising = (cx + cy) % 8 == 7;  // bottom left to top right
  switch (style) {
    case FillStyleEnum::HotizontalLine: return horizontal;
    case FillStyleEnum::VerticalLine: return vertical;
    case FillStyleEnum::UpwardDiagonal: return falling;
    case FillStyleEnum::DownwardDiagonal: return rising;
    case FillStyleEnum::Cross: return horizontal || vertical;
    case FillStyleEnum::DiagonalCross: return falling || rising;
    case FillStyleEnum::Solid: return true;
    default: return false;
  }
}

std::vector<double> PenPattern(PenLineStyleEnum style) {
  switch (style) {
    case PenLineStyleEnum::Dash: return {18, 6};
    case PenLineStyleEnum::Dot: return {3, 3};
    case PenLineStyleEnum::DashDot: return {9, 6, 3, 6};
    case PenLineStyleEnum::DashDotDot: return {9, 3, 3, 3, 3, 3};
    case PenLineStyleEnum::Alternate: return {1, 1};
    default: return {};
  }
}

DeviceContext::DeviceContext(QImage& image) : image_(image), painter_(&image) {
  dpr_ = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
  ScreenMetrics screen = PrimaryScreen();
  dpiX_ = screen.LogicalDpiX;
  dpiY_ = screen.LogicalDpiY;
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setBrushOrigin(0, 0);
}

DeviceContext::DeviceContext(QPaintDevice& device) : image_(noImage_), painter_(&device) {
  dpr_ = device.devicePixelRatio() > 0 ? device.devicePixelRatio() : 1;
  dpiX_ = device.logicalDpiX();
  dpiY_ = device.logicalDpiY();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setBrushOrigin(0, 0);
}

DeviceContext::~DeviceContext() { painter_.end(); }

// --- Mapping ---

MappingModeEnum DeviceContext::SetMapMode(MappingModeEnum mode) {
  MappingModeEnum previous = mapMode_;
  mapMode_ = mode;
  return previous;
}
void DeviceContext::SetWindowOrg(int32_t x, int32_t y) { windowOrg_ = QPoint(x, y); }
void DeviceContext::SetViewportOrg(int32_t x, int32_t y) { viewportOrg_ = QPoint(x, y); }
void DeviceContext::SetWindowExt(int32_t cx, int32_t cy) {
  if (cx != 0 && cy != 0) windowExt_ = QSize(cx, cy);
}
void DeviceContext::SetViewportExt(int32_t cx, int32_t cy) {
  if (cx != 0 && cy != 0) viewportExt_ = QSize(cx, cy);
}
void DeviceContext::SetLogicalDpi(double dpiX, double dpiY) {
  if (dpiX > 0) dpiX_ = dpiX;
  if (dpiY > 0) dpiY_ = dpiY;
}

QTransform DeviceContext::Mapping() const {
  double sx = 1, sy = 1;
  switch (mapMode_) {
    case MappingModeEnum::LoMetric:
    case MappingModeEnum::HIMetric:
    case MappingModeEnum::LoEnglish:
    case MappingModeEnum::HiEnglish:
    case MappingModeEnum::TWIPS:
      sx = dpiX_ / UnitsPerInch(mapMode_);
      sy = -dpiY_ / UnitsPerInch(mapMode_);
      break;
    case MappingModeEnum::Points:
      sx = dpiX_ / 72;
      sy = dpiY_ / 72;
      break;
    case MappingModeEnum::Characters:  // 120 twips across, 240 down
      sx = dpiX_ * 120 / 1440;
      sy = dpiY_ * 240 / 1440;
      break;
    case MappingModeEnum::Anisotropic:
    case MappingModeEnum::Isotropic:
      sx = static_cast<double>(viewportExt_.width()) / windowExt_.width();
      sy = static_cast<double>(viewportExt_.height()) / windowExt_.height();
      if (mapMode_ == MappingModeEnum::Isotropic) {
        double scale = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(scale, sx);
        sy = std::copysign(scale, sy);
      }
      break;
    default:
      break;
  }
  return QTransform::fromTranslate(-windowOrg_.x(), -windowOrg_.y()) * QTransform::fromScale(sx, sy) *
         QTransform::fromTranslate(viewportOrg_.x(), viewportOrg_.y());
}

QPointF DeviceContext::Map(int32_t x, int32_t y) const { return Mapping().map(QPointF(x, y)); }

QPoint DeviceContext::LogicalToDevice(int32_t x, int32_t y) const {
  if (mapMode_ == MappingModeEnum::Pixels) {
    // Pixels only move the origin: whole numbers stay whole, so the mapping
    // and its rounding come down to two sums (every point drawn is mapped).
    const int64_t dx = int64_t{x} - windowOrg_.x() + viewportOrg_.x(), dy = int64_t{y} - windowOrg_.y() + viewportOrg_.y();
    return QPoint(static_cast<int>(dx), static_cast<int>(dy));
  }
  QPointF p = Map(x, y);
  return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

QPoint DeviceContext::DeviceToLogical(int32_t x, int32_t y) const {
  QPointF p = Mapping().inverted().map(QPointF(x, y));
  return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

// --- Objects ---

Pen DeviceContext::SelectPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush DeviceContext::SelectBrush(const Brush& brush) { return std::exchange(brush_, brush); }
FontSpec DeviceContext::SelectFont(const FontSpec& font) { return std::exchange(font_, font); }
ColorValue DeviceContext::SetTextColor(ColorValue color) { return std::exchange(textColor_, color); }
ColorValue DeviceContext::SetBkColor(ColorValue color) { return std::exchange(bkColor_, color); }
BackgroundMode DeviceContext::SetBkMode(BackgroundMode mode) { return std::exchange(bkMode_, mode); }
int32_t DeviceContext::SetTextAlign(int32_t flags) { return std::exchange(textAlign_, flags); }

int32_t DeviceContext::PenPixels() const {
  if (pen_.Width <= 1) return 1;
  double scale = std::abs(Mapping().m11());
  return std::max(1, static_cast<int32_t>(std::lround(pen_.Width * scale)));
}

QPen DeviceContext::MakeQPen(bool forFigure) const {
  if (pen_.Style == PenLineStyleEnum::Invisible) return QPen(Qt::NoPen);
  QPen pen(ToQColor(pen_.Color));
  int32_t width = PenPixels();
  pen.setWidth(width);
  pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
  pen.setCapStyle(width > 1 || forFigure ? Qt::RoundCap : Qt::FlatCap);
  if (width == 1) {
    std::vector<double> pattern = PenPattern(pen_.Style);
    if (!pattern.empty()) pen.setDashPattern(QList<qreal>(pattern.begin(), pattern.end()));
  }
  return pen;
}

QBrush DeviceContext::MakeQBrush(const Brush& brush) const {
  if (brush.Style == FillStyleEnum::Transparent) return QBrush(Qt::NoBrush);
  QColor color = ToQColor(brush.Color);
  if (brush.Style == FillStyleEnum::Solid) return QBrush(color);
  int32_t style = static_cast<int32_t>(brush.Style);
  if (style < 0 || style > 5) return QBrush(color);  // an unknown style fills solid
  QImage cell(8, 8, QImage::Format_ARGB32_Premultiplied);
  QRgb gap = bkMode_ == BackgroundMode::Opaque ? ToQColor(bkColor_).rgb() : qRgba(0, 0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) cell.setPixel(x, y, HatchCell(brush.Style, x, y) ? color.rgb() : gap);
  return QBrush(cell);
}

// --- Lines and figures ---

QPoint DeviceContext::MoveTo(int32_t x, int32_t y) {
  styleOffset_ = 0;
  return std::exchange(position_, QPoint(x, y));
}

// The raster engine draws a one-pixel flat-capped line along its major axis in
// increasing order, setting the first pixel and leaving out the last. A line
// running the other way is drawn from its end, moved one pixel back along the
// major axis (both axes for a diagonal), so that its start pixel is set and its
// end pixel left out.
QLine DeviceContext::OnePixelLine(QPoint from, QPoint to) {
  const int dx = to.x() - from.x(), dy = to.y() - from.y();
  const int length = std::max(std::abs(dx), std::abs(dy));
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const bool reversed = xMajor ? dx < 0 : dy < 0;
  if (!reversed) return QLine(from, to);
  QPoint shift(std::abs(dx) == length ? (dx < 0 ? 1 : -1) : 0, std::abs(dy) == length ? (dy < 0 ? 1 : -1) : 0);
  return QLine(to + shift, from + shift);
}

void DeviceContext::StrokeLine(QPoint from, QPoint to) {
  if (from == to || pen_.Style == PenLineStyleEnum::Invisible) return;
  QPen pen = MakeQPen(false);
  int32_t width = pen.width();
  double length = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
  if (width > 1) {
    painter_.setPen(pen);
    painter_.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    return;
  }
  if (!pen.dashPattern().isEmpty()) pen.setDashOffset(styleOffset_);
  styleOffset_ += length;
  if (pen.dashPattern().isEmpty() && (from.x() == to.x() || from.y() == to.y()) && PixelExact()) {
    // A solid line along a pixel row or column (grid lines, ticks, axes): the
    // pixels the raster engine sets for it, filled as a rectangle, which costs
    // a fraction of stroking it.
    const QLine line = OnePixelLine(from, to);
    FillSolidDeviceRects({QRect(line.p1(), QSize(std::max(line.dx(), 1), std::max(line.dy(), 1)))}, pen.color());
    return;
  }
  auto draw = [&](const QPen& linePen) {
    painter_.setPen(linePen);
    if (dpr_ == 1) {
      painter_.drawLine(OnePixelLine(from, to));
    } else {
      // At a device pixel ratio the line is a one-unit band along the pixel row or
      // column, from the start pixel's edge to the end pixel's edge.
      QPointF a = QPointF(from) + QPointF(0.5, 0.5), b = QPointF(to) + QPointF(0.5, 0.5);
      QPointF direction = b - a;
      double norm = std::hypot(direction.x(), direction.y());
      QPointF half = direction / norm * 0.5;
      painter_.drawLine(a - half, b - half);
    }
  };
  if (bkMode_ == BackgroundMode::Opaque && !pen.dashPattern().isEmpty()) {
    QPen gaps(ToQColor(bkColor_));
    gaps.setWidth(1);
    gaps.setCapStyle(Qt::FlatCap);
    draw(gaps);
  }
  draw(pen);
}

void DeviceContext::LineTo(int32_t x, int32_t y) {
  QPoint from = LogicalToDevice(position_.x(), position_.y());
  QPoint to = LogicalToDevice(x, y);
  position_ = QPoint(x, y);
  StrokeLine(from, to);
}

void DeviceContext::Polyline(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  if (dpr_ == 1 && pen_.Style == PenLineStyleEnum::Solid && PenPixels() <= 1 && points.size() > 2) {
    // A solid one-pixel pen: the segments in one call, each drawn by the rule of
    // a single line (the raster engine strokes every line of a batch on its own,
    // as it strokes a single one), so a long polyline costs no call a segment.
    // A run of segments up and down one pixel column that another segment
    // follows paints every pixel between its highest and lowest point (each
    // segment its start pixel, the next one its end pixel): one rectangle.
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPoint& p : points) {
      const QPoint d = LogicalToDevice(p.x(), p.y());
      if (device.empty() || device.back() != d) device.push_back(d);
    }
    std::vector<QLine> lines;
    lines.reserve(device.size());
    std::vector<QRect> columns;
    const QColor color = ToQColor(pen_.Color);
    size_t i = 0;
    while (i + 1 < device.size()) {
      size_t j = i;
      while (j + 1 < device.size() && device[j + 1].x() == device[i].x()) ++j;
      if (j > i && j + 1 < device.size()) {
        int32_t top = device[i].y(), bottom = top;
        for (size_t k = i; k <= j; ++k) top = std::min(top, device[k].y()), bottom = std::max(bottom, device[k].y());
        columns.emplace_back(device[i].x(), top, 1, bottom - top + 1);
      } else {
        for (size_t k = i; k < j; ++k) lines.push_back(OnePixelLine(device[k], device[k + 1]));
      }
      if (j + 1 < device.size()) lines.push_back(OnePixelLine(device[j], device[j + 1]));
      i = j + 1;
    }
    FillSolidDeviceRects(columns, color);
    if (!lines.empty()) {
      painter_.setPen(MakeQPen(false));
      painter_.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    return;
  }
  QPoint saved = position_;
  double savedOffset = styleOffset_;
  MoveTo(points[0].x(), points[0].y());
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].x(), points[i].y());
  position_ = saved;
  styleOffset_ = savedOffset;
}

void DeviceContext::FillDeviceRect(const QRect& rect, const Brush& brush) {
  if (rect.isEmpty() || brush.Style == FillStyleEnum::Transparent) return;
  painter_.fillRect(rect, MakeQBrush(brush));
}

void DeviceContext::FillRect(const RectangleType& rect, const Brush& brush) {
  FillDeviceRect(DeviceRect(LogicalToDevice(rect.Left, rect.Top), LogicalToDevice(rect.Right, rect.Bottom)), brush);
}

void DeviceContext::FillRects(const std::vector<RectangleType>& rects, const Brush& brush) {
  if (brush.Style != FillStyleEnum::Solid || !PixelExact()) {
    for (const RectangleType& r : rects) FillRect(r, brush);
    return;
  }
  std::vector<QRect> device;
  device.reserve(rects.size());
  for (const RectangleType& r : rects) {
    const QRect d = DeviceRect(LogicalToDevice(r.Left, r.Top), LogicalToDevice(r.Right, r.Bottom));
    if (!d.isEmpty()) device.push_back(d);
  }
  FillSolidDeviceRects(device, ToQColor(brush.Color));
}

bool DeviceContext::PixelExact() const {
  const QPaintEngine* engine = painter_.paintEngine();
  return engine && engine->type() == QPaintEngine::Raster && dpr_ == 1 && !painter_.testRenderHint(QPainter::Antialiasing) &&
         painter_.compositionMode() == QPainter::CompositionMode_SourceOver &&
         painter_.transform().type() <= QTransform::TxTranslate;
}

void DeviceContext::FillSolidDeviceRects(const std::vector<QRect>& rects, const QColor& color) {
  if (rects.empty()) return;
  if (!PixelExact()) {
    for (const QRect& r : rects) painter_.fillRect(r, color);
    return;
  }
  if (color.alpha() == 255 && painter_.device() == &image_ && !painter_.hasClipping() &&
      painter_.transform().type() == QTransform::TxNone && image_.isDetached() &&
      (image_.format() == QImage::Format_RGB32 || image_.format() == QImage::Format_ARGB32_Premultiplied ||
       image_.format() == QImage::Format_ARGB32)) {
    // An opaque colour over whole pixels sets them: written straight into the
    // image the painter draws on (nothing of it is held back in the painter),
    // which for thin rectangles saves the engine's call for every pixel row.
    const QRgb pixel = color.rgba();
    const QRect bounds = image_.rect();
    const qsizetype stride = image_.bytesPerLine();
    uchar* bits = image_.bits();
    for (const QRect& r : rects) {
      const QRect c = r.intersected(bounds);
      if (c.isEmpty()) continue;
      for (int y = c.top(); y <= c.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(row + c.left(), row + c.right() + 1, pixel);
      }
    }
    return;
  }
  // Without a pen the raster engine fills each rectangle of a batch as
  // fillRect fills it, with one call for all of them.
  const QPen pen = painter_.pen();
  const QBrush brush = painter_.brush();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(color);
  painter_.drawRects(rects.data(), static_cast<int>(rects.size()));
  painter_.setPen(pen);
  painter_.setBrush(brush);
}

void DeviceContext::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  QRect box = DeviceRect(LogicalToDevice(left, top), LogicalToDevice(right, bottom));
  if (pen_.Style == PenLineStyleEnum::Invisible) {
    // Without a pen the filled figure is one pixel smaller on the right and bottom.
    FillDeviceRect(box.adjusted(0, 0, -1, -1), brush_);
    return;
  }
  FillDeviceRect(box, brush_);
  // The outline: as many nested one-pixel rings as the pen is wide, inside the box.
  int32_t rings = std::min(PenPixels(), std::max(1, std::min(box.width(), box.height()) / 2));
  Pen saved = pen_;
  pen_.Width = 1;
  double savedOffset = styleOffset_;
  for (int32_t k = 0; k < rings; ++k) {
    int l = box.left() + k, t = box.top() + k, r = box.left() + box.width() - 1 - k, b = box.top() + box.height() - 1 - k;
    if (r < l || b < t) break;
    styleOffset_ = 0;
    if (r == l || b == t) {
      painter_.fillRect(QRect(QPoint(l, t), QPoint(r, b)), ToQColor(pen_.Color));
      continue;
    }
    StrokeLine(QPoint(l, t), QPoint(r, t));
    StrokeLine(QPoint(r, t), QPoint(r, b));
    StrokeLine(QPoint(r, b), QPoint(l, b));
    StrokeLine(QPoint(l, b), QPoint(l, t));
  }
  pen_ = saved;
  styleOffset_ = savedOffset;
}

void DeviceContext::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  QRect box = DeviceRect(LogicalToDevice(left, top), LogicalToDevice(right, bottom));
  if (box.width() < 1 || box.height() < 1) return;
  painter_.setPen(MakeQPen(true));
  painter_.setBrush(MakeQBrush(brush_));
  painter_.drawEllipse(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
  painter_.setBrush(Qt::NoBrush);
}

void DeviceContext::Polygon(const std::vector<QPoint>& points) {
  if (points.size() < 2) return;
  QPolygon polygon;
  for (const QPoint& p : points) polygon << LogicalToDevice(p.x(), p.y());
  painter_.setPen(MakeQPen(true));
  painter_.setBrush(MakeQBrush(brush_));
  painter_.drawPolygon(polygon, Qt::OddEvenFill);
  painter_.setBrush(Qt::NoBrush);
}

void DeviceContext::Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2) {
  QRect box = DeviceRect(LogicalToDevice(left, top), LogicalToDevice(right, bottom));
  if (box.width() < 1 || box.height() < 1) return;
  QRectF ellipse(box.left(), box.top(), box.width() - 1, box.height() - 1);
  QPointF centre = ellipse.center();
  // Angles counter-clockwise from three o'clock on the screen (y grows downwards).
  auto angle = [&](int32_t x, int32_t y) {
    QPointF p = Map(x, y);
    return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180 / M_PI;
  };
  double start = angle(x1, y1), span = angle(x2, y2) - start;
  while (span <= 0) span += 360;
  painter_.setPen(MakeQPen(true));
  painter_.setBrush(MakeQBrush(brush_));
  painter_.drawPie(ellipse, static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16)));
  painter_.setBrush(Qt::NoBrush);
}

void DeviceContext::SetPixel(int32_t x, int32_t y, ColorValue color) {
  painter_.fillRect(QRect(LogicalToDevice(x, y), QSize(1, 1)), ToQColor(color));
}

ColorValue DeviceContext::GetPixel(int32_t x, int32_t y) const {
  QPoint p = LogicalToDevice(x, y);
  int px = static_cast<int>(std::floor(p.x() * dpr_)), py = static_cast<int>(std::floor(p.y() * dpr_));
  if (px < 0 || py < 0 || px >= image_.width() || py >= image_.height()) return 0xFFFFFFFFu;
  return FromQColor(QColor(image_.pixel(px, py)));
}

// --- Text ---

QFont DeviceContext::CurrentQFont() const { return ToQFont(font_, dpiY_); }

void DeviceContext::TextOut(int32_t x, int32_t y, const QString& text) {
  if (text.isEmpty()) return;
  QFont font = CurrentQFont();
  QFontMetricsF metrics(font);
  double width = metrics.horizontalAdvance(text);
  double dx = 0;
  switch (textAlign_ & TextAlignCenter) {
    case TextAlignRight: dx = -width; break;
    case TextAlignCenter: dx = -width / 2; break;
    default: break;
  }
  double baseline = 0;  // from the reference point down to the baseline
  switch (textAlign_ & TextAlignBaseline) {
    case TextAlignBottom: baseline = -metrics.descent(); break;
    case TextAlignBaseline: baseline = 0; break;
    default: baseline = metrics.ascent(); break;
  }
  painter_.save();
  painter_.translate(Map(x, y));
  if (font_.Escapement != 0) painter_.rotate(-font_.Escapement / 10.0);
  if (bkMode_ == BackgroundMode::Opaque)
    painter_.fillRect(QRectF(dx, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                      ToQColor(bkColor_));
  painter_.setFont(font);
  painter_.setPen(ToQColor(textColor_));
  painter_.drawText(QPointF(dx, baseline), text);
  if (activeProbe)
    TextProbe::Note({DrawnBox(painter_, QRectF(dx, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent())),
                     ResolveColor(textColor_), text});
  painter_.restore();
}

QSize DeviceContext::TextExtent(const QString& text) const {
  QFontMetrics metrics(CurrentQFont());
  return QSize(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
}

int32_t DeviceContext::TabbedTextWidth(const QString& text, int32_t tabWidth) const {
  QFontMetrics metrics(CurrentQFont());
  if (tabWidth <= 0) tabWidth = 8 * std::max(1, metrics.averageCharWidth());
  int32_t x = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\t') continue;
    x += metrics.horizontalAdvance(text.mid(start, i - start));
    if (i < text.size()) x = (x / tabWidth + 1) * tabWidth;
    start = i + 1;
  }
  return x;
}

int32_t DeviceContext::DrawText(const QString& text, RectangleType& rect, uint32_t format) {
  QFont font = CurrentQFont();
  QFontMetrics metrics(font);
  QRect box = DeviceRect(LogicalToDevice(rect.Left, rect.Top), LogicalToDevice(rect.Right, rect.Bottom));
  int flags = 0;
  if (format & DrawTextRight)
    flags |= Qt::AlignRight;
  else if (format & DrawTextCenter)
    flags |= Qt::AlignHCenter;
  else
    flags |= Qt::AlignLeft;
  bool single = format & DrawTextSingleLine;
  if (single && (format & DrawTextBottom))
    flags |= Qt::AlignBottom;
  else if (single && (format & DrawTextVCenter))
    flags |= Qt::AlignVCenter;
  else
    flags |= Qt::AlignTop;
  if (single) flags |= Qt::TextSingleLine;
  if ((format & DrawTextWordBreak) && !single) flags |= Qt::TextWordWrap;
  if (format & DrawTextExpandTabs) flags |= Qt::TextExpandTabs;
  if (!(format & DrawTextNoPrefix)) flags |= Qt::TextShowMnemonic;
  QString shown = text;
  if ((format & DrawTextEndEllipsis) && !(flags & Qt::TextWordWrap)) {
    QStringList lines = shown.split('\n');
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, std::max(0, box.width()));
    shown = lines.join('\n');
  }
  // The size the text takes: within the width when words are broken, else unbounded.
  QRect area(box.topLeft(), QSize((flags & Qt::TextWordWrap) ? std::max(1, box.width()) : 1 << 20, 1 << 20));
  QRect needed = metrics.boundingRect(area, flags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask), shown);
  if (format & DrawTextCalcRect) {
    QPoint end = DeviceToLogical(box.left() + needed.width(), box.top() + needed.height());
    rect.Right = (flags & Qt::TextWordWrap) ? rect.Right : end.x();
    rect.Bottom = end.y();
    return needed.height();
  }
  painter_.save();
  if (!(format & DrawTextNoClip)) painter_.setClipRect(box, Qt::IntersectClip);
  if (bkMode_ == BackgroundMode::Opaque) {
    QRect filled = QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
                                       needed.size(), box);
    painter_.fillRect(filled, ToQColor(bkColor_));
  }
  painter_.setFont(font);
  painter_.setPen(ToQColor(textColor_));
  painter_.drawText(box, flags, shown);
  if (activeProbe)
    TextProbe::Note({DrawnBox(painter_, painter_.boundingRect(QRectF(box), flags, shown)), ResolveColor(textColor_), shown});
  painter_.restore();
  return needed.height();
}

TextMetric DeviceContext::GetTextMetrics() const {
  QFont font = CurrentQFont();
  QFontMetrics metrics(font);
  TextMetric result;
  result.Ascent = metrics.ascent();
  result.Descent = metrics.descent();
  result.Height = result.Ascent + result.Descent;
  result.InternalLeading = std::max(0, result.Height - font.pixelSize());
  result.ExternalLeading = std::max(0, metrics.leading());
  result.AverageCharWidth = metrics.averageCharWidth();
  result.MaxCharWidth = metrics.maxWidth();
  return result;
}

// --- Edges, focus, pictures ---

namespace {
// A flat border's line: the window frame where it stands out (3:1) from both
// the face around the control and the window inside it, else the first tone
// from the frame toward the window text that does. On a dark palette the frame
// is as dark as both and the border would vanish; on a light one it stays.
ColorValue MonoLine() {
  const ColorValue frame = SysColor(ColorWindowFrame), face = SysColor(ColorButtonFace),
                   window = SysColor(ColorWindow), ink = SysColor(ColorWindowText);
  auto standsOut = [&](ColorValue line) { return ContrastRatio(line, face) >= 3 && ContrastRatio(line, window) >= 3; };
  if (standsOut(frame)) return frame;
  auto step = [](uint8_t a, uint8_t b, int i) { return static_cast<uint8_t>(a + (b - a) * i / 64); };
  for (int i = 1; i <= 64; ++i) {
    const ColorValue line = RGBColor(step(RedPart(frame), RedPart(ink), i), step(GreenPart(frame), GreenPart(ink), i),
                                     step(BluePart(frame), BluePart(ink), i));
    if (standsOut(line)) return line;
  }
  return ink;
}
}  // namespace

bool DeviceContext::DrawEdge(RectangleType& rect, uint32_t edge, uint32_t flags) {
  QRect box = DeviceRect(LogicalToDevice(rect.Left, rect.Top), LogicalToDevice(rect.Right, rect.Bottom));
  int l = box.left(), t = box.top(), r = box.left() + box.width(), b = box.top() + box.height();
  uint32_t outer = edge & 0x3, inner = edge & 0xC;
  bool both = outer != 0 && inner != 0;
  // The face the edges border, and each edge made to stand out from it (a dark
  // palette's 3-D roles barely differ from its face). A pressed button whose
  // shadow would vanish on its darker face is drawn flat, outlined in a tone that
  // shows: sunk or raised would look the same there.
  const bool pressed = (flags & BorderPressed) != 0;
  const ColorValue face = pressed ? PressedFace() : SysColor(ColorButtonFace);
  const ColorValue flatLine = OutlineOn(face, SysColor(ColorButtonShadow), SysColor(ColorGrayText), FlatEdgeContrast);
  if (pressed && flatLine != SysColor(ColorButtonShadow)) flags |= BorderFlat;
  auto shades = [&](uint32_t kind, bool isOuter) -> std::pair<ColorValue, ColorValue> {
    if (flags & BorderMono) return isOuter ? std::pair{MonoLine(), MonoLine()}
                                           : std::pair{SysColor(ColorWindow), SysColor(ColorWindow)};
    if (flags & BorderFlat) return isOuter ? std::pair{flatLine, flatLine} : std::pair{face, face};
    auto bevel = [&](int32_t index) { return BevelOn(face, index); };
    bool raised = kind == EdgeRaisedOuter || kind == EdgeRaisedInner;
    if (!both)  // a lone edge: the thin 3-D look
      return raised ? std::pair{bevel(ColorButtonHighlight), bevel(ColorButtonShadow)}
                    : std::pair{bevel(ColorButtonShadow), bevel(ColorButtonHighlight)};
    if (isOuter)
      return raised ? std::pair{bevel(Color3DLight), bevel(Color3DDarkShadow)}
                    : std::pair{bevel(ColorButtonShadow), bevel(ColorButtonHighlight)};
    return raised ? std::pair{bevel(ColorButtonHighlight), bevel(ColorButtonShadow)}
                  : std::pair{bevel(Color3DDarkShadow), bevel(Color3DLight)};
  };
  auto ring = [&](uint32_t kind, bool isOuter) {
    if (kind == 0 || r <= l || b <= t) return;
    auto [topLeft, bottomRight] = shades(kind, isOuter);
    QColor tl = ToQColor(topLeft), br = ToQColor(bottomRight);
    // Top and left first, then bottom and right over the two far corners.
    if (flags & BorderTop) painter_.fillRect(QRect(l, t, std::max(0, r - l - 1), 1), tl);
    if (flags & BorderLeft) painter_.fillRect(QRect(l, t, 1, std::max(0, b - t - 1)), tl);
    if (flags & BorderBottom) painter_.fillRect(QRect(l, b - 1, r - l, 1), br);
    if (flags & BorderRight) painter_.fillRect(QRect(r - 1, t, 1, b - t), br);
    if (flags & BorderLeft) ++l;
    if (flags & BorderTop) ++t;
    if (flags & BorderRight) --r;
    if (flags & BorderBottom) --b;
  };
  ring(outer, true);
  ring(inner, false);
  if ((flags & BorderMiddle) && r > l && b > t)
    painter_.fillRect(QRect(l, t, r - l, b - t), ToQColor(flags & BorderMono ? SysColor(ColorWindow) : face));
  if (flags & BorderAdjust) {
    QPoint topLeft = DeviceToLogical(l, t), bottomRight = DeviceToLogical(r, b);
    rect = RectangleType{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
  }
  return true;
}

void DeviceContext::DrawFocusRect(const RectangleType& rect) {
  QRect box = DeviceRect(LogicalToDevice(rect.Left, rect.Top), LogicalToDevice(rect.Right, rect.Bottom));
  if (box.isEmpty()) return;
  int l = box.left(), t = box.top(), r = box.left() + box.width() - 1, b = box.top() + box.height() - 1;
  // Dotted pixel by pixel, so only the part on the device is walked: a huge
  // rectangle costs no more than the device is large.
  const QPaintDevice* device = painter_.device();
  const QRect shown =
      device ? painter_.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height())).adjusted(-1, -1, 1, 1)
             : box;
  const int fromX = std::max(l, shown.left()), toX = std::min(r, shown.right());
  const int fromY = std::max(t + 1, shown.top()), toY = std::min(b - 1, shown.bottom());
  painter_.save();
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QColor invert(255, 255, 255);
  auto dot = [&](int x, int y) {
    if ((x + y) % 2 == 0) painter_.fillRect(QRect(x, y, 1, 1), invert);
  };
  for (int x = fromX; x <= toX; ++x) {
    dot(x, t);
    if (b != t) dot(x, b);
  }
  for (int y = fromY; y <= toY; ++y) {
    dot(l, y);
    if (r != l) dot(r, y);
  }
  painter_.restore();
}

void DeviceContext::DrawImage(int32_t x, int32_t y, const QImage& picture, int32_t width, int32_t height) {
  QPoint topLeft = LogicalToDevice(x, y);
  QSize size = picture.deviceIndependentSize().toSize();
  if (width >= 0) size.setWidth(width);
  if (height >= 0) size.setHeight(height);
  painter_.drawImage(QRect(topLeft, size), picture);
}

void DeviceContext::SetClipRect(const RectangleType& rect) {
  painter_.setClipRect(DeviceRect(LogicalToDevice(rect.Left, rect.Top), LogicalToDevice(rect.Right, rect.Bottom)));
}

void DeviceContext::ResetClip() { painter_.setClipping(false); }

}  // namespace platform
