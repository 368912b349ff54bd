#include "kovadesk/viewers/ResultViewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QShowEvent>

#include "kovadesk/shell/HelpViewer.h"

namespace Viewers {

ResultViewer::ResultViewer(QWidget* parent) : QWidget(parent) {}

void ResultViewer::PassToParent(std::string& text, double number, int32_t viewType) {
  emit PassedToParent(text, number, viewType);
}

void ResultViewer::ToggleMenu() { emit Active(); }

bool ResultViewer::CloseWindow() {
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) return frame->close();
  return close();
}

bool ResultViewer::event(QEvent* event) { return Shell::TakeHelpKey(event) || QWidget::event(event); }

void ResultViewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Shell::ShowHelpTopic(HelpTopic());
    return;
  }
  QWidget::keyPressEvent(event);
}

void ResultViewer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!frame || frame == frame_) return;
  frame_ = frame;
  // Only another window of the program taking over is a deactivation: while
  // another program has the focus (the browser that F1 opened) the viewer
  // stays the program's active window and keeps its menu items.
  connect(frame, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    if (!(before & Qt::WindowActive) || (now & Qt::WindowActive)) return;
    if (QGuiApplication::applicationState() == Qt::ApplicationActive && QApplication::activeWindow() == window())
      emit Deactivate();
  });
}

void ResultViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) emit Active();
}

void ResultViewer::RaiseClosing() {
  if (closingRaised_) return;
  closingRaised_ = true;
  emit Closing();
}

}  // namespace Viewers
