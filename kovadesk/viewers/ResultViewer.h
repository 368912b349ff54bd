#pragma once
// What the two result viewers share: the document window members, the four
// events their owner receives (Qt signals, direct connections), and how those
// events follow the window's activation in the main window's document area.
//
// Active: the viewer became the active window (the shell's activation ends with
// ToggleMenu, which a viewer answers by raising Active so that its owner
// decides the View items), and after every resize. Deactivate: it stopped being
// the active window. Closing: it is closing (raised once, when the close goes
// ahead). PassToParent: a View menu request that reached the viewer, for its owner.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "kovadesk/shell/DocumentForm.h"

class QEvent;
class QMdiSubWindow;

namespace Viewers {

class ResultViewer : public QWidget,
                     public Shell::DocumentForm,
                     public Shell::ParentPassing,
                     public Shell::MenuToggling {
  Q_OBJECT
 public:
  explicit ResultViewer(QWidget* parent = nullptr);

  void PassToParent(std::string& text, double number, int32_t viewType) override;
  void ToggleMenu() override;
  // Closes the window (and its frame in the document area); false when it refused.
  bool CloseWindow();
  void CloseForm() override { CloseWindow(); }
  // The window's help page (a topic of the program's help).
  virtual std::string HelpTopic() const = 0;

 signals:
  void Active();
  void Closing();
  void Deactivate();
  void PassedToParent(std::string& text, double number, int32_t viewType);

 protected:
  // F1 is the window's own help, not the main window's shortcut.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Raises Closing once; the subclass calls it when its close goes ahead.
  void RaiseClosing();

 private:
  QPointer<QMdiSubWindow> frame_;
  bool closingRaised_ = false;
};

}  // namespace Viewers
