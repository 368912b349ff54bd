#pragma once
// MDIFormSoilWater: the standalone program's main window, a multiple-document
// frame whose children are soil water windows. It owns the menus, opens the first
// window and applies the command line to it, routes the File commands to the
// active window, sets the display settings through the program module, arranges
// the children, offers help, the error report and Clear Event Log, and ends the
// program.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;

namespace LoamCurve {

class FormSoilWater;
class SoilWaterGlobals;

class MDIFormSoilWater : public QMainWindow {
  Q_OBJECT
 public:
  MDIFormSoilWater(SoilWaterGlobals& globals, const QStringList& arguments, QWidget* parent = nullptr);
  ~MDIFormSoilWater() override;

  // Called by the program module.
  void ActivateLCV();
  void Deactivate();
  void UpdateUnitSystem();
  void UpdateGravelUnits();
  void UpdateTensionRange();
  void UpdateSoilEquation();

  // A new soil water window, shown maximised.
  FormSoilWater* NewWindow();
  FormSoilWater* ActiveForm() const;
  // 0 cascade, 1 tile horizontally (one above the other), 2 tile vertically (side by side), 3 icons.
  void Arrange(int code);
  // Deletes the event log; says so when it cannot. Returns whether no log is left.
  bool ClearEventLog();
  void SubmitErrorReport();

  QMdiArea& Area() const { return *area_; }
  QMdiSubWindow* FrameOf(FormSoilWater* form) const;
  // A menu item by its name ("MenuSave", "MenuUnitsMetric", "MenuSoilEquation1" ...).
  QAction* Item(const QString& name) const;
  // The ten document items, enabled while a soil water window is active.
  static const QStringList& DocumentItems();

  // Hook for tests: a message to the user. (Help pages open through
  // CommonGui::OpenUrl, which tests replace too.)
  std::function<void(const QString& text)> ShowMessage;
  // The help folder (Kova's pages for this program, in the shipped data).
  static QString HelpFolder();
  void OpenHelpPage(const QString& page);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  QAction* Add(class QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {});
  template <class F>
  void Trapped(const char* procedure, F&& body);
  // The first soil water window, or a new one when none is open.
  FormSoilWater& HelpForm();
  void SubWindowActivated(QMdiSubWindow* window);

  SoilWaterGlobals& globals_;
  QMdiArea* area_ = nullptr;
  FormSoilWater* lastActive_ = nullptr;
};

}  // namespace LoamCurve
