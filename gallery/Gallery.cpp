/*
 * Supplies the parts gallery pages are built from: a list of page factories, a grid of captioned
 * widgets, a host sized by its children and a widget painted through a device context. The host is
 * driven by events, its own and, through an event filter, its children's. These either grow the
 * children and then measure them, or only measure; the result becomes its minimum size.
 */
#include "gallery/Gallery.h"

#include <QChildEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "platform/Screen.h"

namespace gallery {

std::shared_ptr<QImage> SamplePointerPicture(const QColor& color) {
  auto picture = std::make_shared<QImage>(24, 24, QImage::Format_ARGB32);
  picture->fill(Qt::transparent);
  QPainter painter(picture.get());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(color);
  // A drop of water.
  QPainterPath drop;
  drop.moveTo(12, 2);
  drop.cubicTo(16, 9, 20, 13, 20, 16);
  // The ellipse is centred on (12, 15); the negative sweep runs clockwise from (20, 15) through
  // the bottom (12, 22) to (4, 15).
  drop.arcTo(QRectF(4, 8, 16, 14), 0, -180);
  drop.cubicTo(4, 13, 8, 9, 12, 2);
  painter.drawPath(drop);
  return picture;
}

void Gallery::Add(const QString& module, const QString& name, std::function<QWidget*()> make,
                  std::function<std::vector<QString>(QWidget& page)> check) {
  pages_.push_back({module, name, std::move(make), std::move(check)});
}

// At least one column, because AddState divides by the count.
StatesPage::StatesPage(int columns, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)), columns_(std::max(1, columns)) {
  grid_->setSpacing(12);
  grid_->setContentsMargins(12, 12, 12, 12);
}

void StatesPage::AddState(const QString& caption, QWidget* widget) {
  // Each state takes two grid rows: with 3 columns, the fifth (count_ 4) has its caption at row 2,
  // column 1 and its widget in row 3.
  int row = (count_ / columns_) * 2, column = count_ % columns_;
  grid_->addWidget(new QLabel(caption, this), row, column, Qt::AlignLeft | Qt::AlignBottom);
  grid_->addWidget(widget, row + 1, column, Qt::AlignLeft | Qt::AlignTop);
  grid_->setRowStretch(row + 2, 1);
  ++count_;
}

Holder::Holder(QSize least, QWidget* parent) : QWidget(parent), least_(least) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMinimumSize(least_);
}

// Measures from the holder's origin, so a 100 x 20 child at (10, 5) needs 110 x 25. QRect's right
// and bottom are the last pixels inside, hence the + 1.
void Holder::Cover() {
  QRect covered(0, 0, 1, 1);
  for (QObject* child : children())
    if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisibleTo(this) && !widget->isWindow())
      covered = covered.united(widget->geometry());
  const QSize size = QSize(covered.right() + 1, covered.bottom() + 1).expandedTo(least_);
  if (size != minimumSize()) setMinimumSize(size);
}

bool Holder::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
        child->installEventFilter(this);
      break;
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::ApplicationFontChange:
      Fit();
      break;
    default: break;
  }
  return QWidget::event(event);
}

bool Holder::eventFilter(QObject* watched, QEvent* event) {
  // The filter stays installed on a child that moves to another parent; such a child no longer
  // counts.
  if (watched->parent() == this) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        Cover();
        break;
      case QEvent::LayoutRequest:
      case QEvent::FontChange:
        Fit();
        break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Only grows: an 80 x 20 child with a least size of 60 x 30 becomes 80 x 30.
void Holder::Fit() {
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow()) continue;
    const QSize least = widget->minimumSizeHint();
    if (least.isValid() && (widget->width() < least.width() || widget->height() < least.height()))
      widget->resize(widget->size().expandedTo(least));
  }
  Cover();
}

Canvas::Canvas(QSize size, std::function<void(platform::DeviceContext&)> draw, QWidget* parent)
    : QWidget(parent), draw_(std::move(draw)) {
  setFixedSize(size);
}

void Canvas::paintEvent(QPaintEvent*) {
  QImage image = platform::MakeSurface(size(), devicePixelRatioF());
  {
    platform::DeviceContext dc(image);
    draw_(dc);
  }
  QPainter(this).drawImage(QPoint(0, 0), image);
}

}  // namespace gallery
