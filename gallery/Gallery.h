#pragma once
// kova-gallery: one window that shows each control in its main states, page by
// page (tall pages scroll), so that a person can look at them on a desktop; with
// --screenshots DIR it saves every page as DIR/<module>/<page>.png instead, and
// again with a dark palette (DIR/dark/...) and a 14 pt font (DIR/large-font/...).
//
// A control module adds its pages in its own file under pages/ with one
// registration function, declared below and called from main.cpp:
//
//   void RegisterWidgetPackPages(Gallery& gallery) {
//     gallery.Add("widgetpack", "Slider", [] {
//       auto* page = new StatesPage;
//       page->AddState("Horizontal", new Slider(...));
//       return page;
//     });
//   }

#include <QString>
#include <QWidget>
#include <QColor>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "platform/DeviceContext.h"

class QGridLayout;

namespace gallery {

struct Page {
  QString Module;  // the module's folder name ("widgetpack")
  QString Name;    // the page's name, also its PNG's file name
  std::function<QWidget*()> Make;
  // What the page must show in every look, checked on the laid-out page before
  // it is saved: the faults, one a line (none when it shows what it should).
  std::function<std::vector<QString>(QWidget& page)> Check;
};

class Gallery {
 public:
  void Add(const QString& module, const QString& name, std::function<QWidget*()> make,
           std::function<std::vector<QString>(QWidget& page)> check = {});
  const std::vector<Page>& Pages() const { return pages_; }

 private:
  std::vector<Page> pages_;
};

// A page of labelled states: each state a caption above a widget, in rows of `columns`.
class StatesPage : public QWidget {
 public:
  explicit StatesPage(int columns = 3, QWidget* parent = nullptr);
  // Adds a state; the page takes the widget.
  void AddState(const QString& caption, QWidget* widget);

 private:
  QGridLayout* grid_;
  int columns_;
  int count_ = 0;
};

// A host that keeps each child where it was put, gives it at least its least
// size (minimumSizeHint) and is as large as its children cover, following them
// as they grow: a control that sizes itself to its font, or a window with a
// least size, is shown whole at any font. The page asks the holder, not the
// control, for a size, so the control's own size is what is shown.
class Holder : public QWidget {
 public:
  // `least`: the holder's own least size, however small its children are.
  explicit Holder(QSize least = QSize(0, 0), QWidget* parent = nullptr);
  QSize sizeHint() const override { return minimumSize(); }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();
  // Takes the size its children cover (at least `least_`) as its least size,
  // which its page's layout always reads anew.
  void Cover();
  QSize least_;
};

// A widget that draws through the device context: `draw` paints its whole area.
class Canvas : public QWidget {
 public:
  Canvas(QSize size, std::function<void(platform::DeviceContext&)> draw, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(platform::DeviceContext&)> draw_;
};

// A small picture for the states that show a control's MouseIcon: the pointer
// over such a control (MousePointer 99) on a desktop.
std::shared_ptr<QImage> SamplePointerPicture(const QColor& color);

// The registration functions of the modules.
void RegisterPlatformPages(Gallery& gallery);
void RegisterCommonGuiPages(Gallery& gallery);
void RegisterWidgetPackPages(Gallery& gallery);
void RegisterInkWellPages(Gallery& gallery);
void RegisterPaneKitPages(Gallery& gallery);
void RegisterCellMatPages(Gallery& gallery);
void RegisterLoamViewPages(Gallery& gallery);
void RegisterPlotKitPages(Gallery& gallery);

}  // namespace gallery
