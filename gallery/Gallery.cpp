#include "gallery/Gallery.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "platform/Screen.h"

namespace gallery {

void Gallery::Add(const QString& module, const QString& name, std::function<QWidget*()> make) {
  pages_.push_back({module, name, std::move(make)});
}

StatesPage::StatesPage(int columns, QWidget* parent)
    : QWidget(parent), grid_(new QGridLayout(this)), columns_(std::max(1, columns)) {
  grid_->setSpacing(12);
  grid_->setContentsMargins(12, 12, 12, 12);
}

void StatesPage::AddState(const QString& caption, QWidget* widget) {
  int row = (count_ / columns_) * 2, column = count_ % columns_;
  grid_->addWidget(new QLabel(caption, this), row, column, Qt::AlignLeft | Qt::AlignBottom);
  grid_->addWidget(widget, row + 1, column, Qt::AlignLeft | Qt::AlignTop);
  grid_->setRowStretch(row + 2, 1);
  ++count_;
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
