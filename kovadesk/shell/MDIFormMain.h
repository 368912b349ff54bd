#pragma once
// The main window: a document area that holds every document window, the menu
// bar, one toolbar, the recent files list, the menu state that follows the
// active window, and the commands of the menus and the toolbar.

#include <map>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "kovadesk/shell/DocumentForm.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace Shell {

class OwnHelp;
enum class HelpRequest;

// A window size held to a screen's available area (less a tenth for the frame
// and the desktop's panels), so that a window's first size never overflows it.
QSize FitToScreen(QSize wanted, QSize available);
// A main window's first size: its design size, wider where the desktop's font
// makes the menu bar longer (so that every menu shows rather than some behind
// the bar's extension button), held to the screen by FitToScreen.
QSize FirstSize(QSize design, int menuBarWidth, QSize available);

class MDIFormMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit MDIFormMain(QWidget* parent = nullptr);
  ~MDIFormMain() override;

  QMdiArea* DocumentArea() const { return area_; }
  // The enabled menu item whose shortcut is `key`, or null.
  QAction* EnabledItemFor(QKeyCombination key) const;
  // The active document window (also while a dialog of the program is active), or null.
  QWidget* ActiveForm() const;
  // Puts a window into the document area; it is deleted when closed.
  QMdiSubWindow* AddDocumentWindow(QWidget* window);
  // A document window in the area has read its file after it was shown (in
  // the background): its window takes its size and place once more, unless
  // the user has moved or sized it.
  static void PlaceOnceRead(QWidget& window);

  // --- Recent files ---
  void UpdateRecent(const std::string& fileName);
  // The paths the recent entries carry, in menu order.
  std::vector<std::string> RecentEntries() const;

  // --- Menu state for the active window ---
  void MDIFormActivate();
  void MDIFormDeactivate();
  void Deactivate();
  void Activate(const std::string& fileName);
  void ViewTextActivate(const std::string& fileName);
  void ViewGraphActivate();
  void ActivateLCV();

  // --- Option check marks ---
  void UpdateUnitSystem();
  void UpdateGravelUnits();
  void UpdateTensionRange();
  void UpdateSoilEquation();

  // Opens one further document by path (a second program on the same data root hands its file here).
  void OpenAdditional(const std::string& fileName);

  // Named items, for the commands that switch them and for the tests.
  QAction* Item(const std::string& name) const;
  QMenu* Menu(const std::string& name) const;
  QAction* ToolButton(const std::string& key) const;
  QToolBar* ToolBar() const { return toolBar_; }

  // The last search and the open Find dialog.
  std::string LastFindWhat;
  bool LastMatchCase = false;
  bool LastWholeWordOnly = false;
  QPointer<QWidget> FindForm;

  // --- Commands (public so that the toolbar, the tests and other windows reach them) ---
  void MenuClose_Click();
  void MenuSave_Click();
  void MenuSaveAs_Click();
  void MenuSaveChart_Click();
  void MenuSaveChartAs_Click();
  void MenuSaveImage_Click();
  void MenuSaveImageAs_Click();
  void MenuPrintSetup_Click();
  void MenuPrint_Click();
  void MenuPrintChart_Click();
  void MenuPrintImage_Click();
  void MenuRecent_Click(int index);
  void MenuExit_Click();
  void OpenCommand(const std::string& typeWord);
  void MenuLoamCurve_Click();
  void ViewCommand(int32_t viewType);
  void Arrange(int code);
  void MenuWindowSplit_Click();
  void MenuWindowRemoveSplit_Click();
  void MenuFind_Click();
  void MenuFindNext_Click();
  void FindForm_FindNext(const std::string& findWhat, bool matchCase, bool wholeWordOnly);
  void FindForm_Unloading();
  void TBGeneral_ButtonClick(const std::string& key);
  void MenuUserInformation_Click();
  void MenuProgramOptions_Click();
  void MenuHelp_Click();
  void MenuHelpContents_Click();
  void MenuHelpIndex_Click();
  void MenuHelpSearch_Click();
  void MenuHelpSubmitReport_Click();
  void MenuHelpViewLog_Click();
  void MenuHelpClearLog_Click();
  void MenuAbout_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  QAction* AddItem(QMenu* menu, const std::string& name, const QString& caption, const QString& shortcut = {},
                   const QString& icon = {});
  void SetEnabled(std::initializer_list<const char*> names, bool enabled);
  void SubWindowActivated(QMdiSubWindow* window);
  void FillWindowList();
  void SetViewerSplit(const char* procedure, bool split);
  void HelpCommand(const char* procedure, void (OwnHelp::*own)(), HelpRequest request);
  void SaveGeometry() const;
  void RestoreGeometry();
  // Calls `member` on the active window when its kind hears `heard`.
  template <class Capability, class Member>
  void Forward(const char* procedure, HeardSet heard, Member member);

  QMdiArea* area_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  std::map<std::string, QAction*> items_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, QAction*> buttons_;
  QAction* recentSeparator_ = nullptr;
  QAction* exitSeparator_ = nullptr;
  std::vector<QAction*> recent_;
  std::vector<QAction*> windowList_;
  QPointer<QMdiSubWindow> lastActivated_;
};

}  // namespace Shell
