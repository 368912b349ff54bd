/*
 * Builds the program's main frame, a menu bar and tool bar around an area of document windows, and
 * routes commands to the window in front. The constructor fills three name-keyed maps of menus,
 * items and buttons, and later code reaches the controls through those names. When a window comes
 * to the front, SubWindowActivated first switches the document items off and then turns on those
 * that suit that window. A command asks ActiveForm for the target, checks by form name and
 * interface cast that it takes the command, and calls it. Closing the frame closes the documents
 * first, then stores the geometry and ends the program.
 */
#include "kovadesk/shell/MDIFormMain.h"

#include <algorithm>
#include <filesystem>
#include <QScreen>
#include <QGuiApplication>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

#include "commongui/MdiArrange.h"
#include "commongui/MenuIcons.h"
#include "common/Errors.h"
#include "kovadesk/shell/ShellTrap.h"
#include "common/FileUtilities.h"
#include "common/LibraryContext.h"
#include "kovadesk/shell/DataRoot.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/ErrorReporting.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/FormAbout.h"
#include "kovadesk/shell/FormUserOptions.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "tabula/RecordSet.h"

namespace Shell {

namespace {

using Errors::Arg;

constexpr std::string_view kMainFormClass = "MDIFormMain";

// The ten document windows: the windows of the document types.
bool IsDocumentWindow(const std::string& name) {
  for (const DocumentType& type : DocumentTypes())
    if (type.FormName == name) return true;
  return false;
}

// The run windows that take each result view: the field runs' views, the pond
// runs' views, and every run's others.
HeardSet RunWindowsFor(int32_t viewType) {
  // This test rests on the numeric order of the VT constants: a view type whose value lies between
  // VTAnnualChemical and VTIrrigation counts as a field view. Adding or renumbering a constant
  // inside that span changes which windows ViewCommand sends it to.
  if (viewType >= VTAnnualChemical && viewType <= VTIrrigation) return HearsFieldViews;
  if (viewType == VTDepthDuration || viewType == VTInundation) return HearsPondViews;
  // Both bits are set here, and ViewCommand tests for an overlap with what the window hears, so a
  // window with either bit takes the view.
  return HearsFieldViews | HearsPondViews;
}

// Window geometry is kept in the user's config folder.
QString GeometryStore() { return Q(UserConfigFolder() + "/kovadesk.ini"); }

// A key that may be a menu item's as well as a focused text box's: Ctrl and a letter.
bool IsMenuLetterKey(Qt::KeyboardModifiers modifiers, int key) {
  // The keypad bit is masked out before the comparison, and the rest must be Ctrl alone. Ctrl+S
  // passes, while Ctrl+Shift+S and Ctrl+F1 do not and keep their usual handling.
  return (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z;
}

// A menu item's key that a focused text box binds too (on Linux a line edit
// takes Ctrl+A, Ctrl+E and Ctrl+D before any shortcut) is the item's while
// the item is enabled: the text box is not offered the key. While the item is
// disabled the text box keeps it. Only Ctrl and a letter: F1 stays the window's
// own help, which its window takes before the Help menu's Contents.
class MenuKeysFirst : public QObject {
 public:
  // The frame is the filter's parent, so the filter is destroyed with the frame and the reference
  // it holds does not outlive its target.
  explicit MenuKeysFirst(MDIFormMain& main) : QObject(&main), main_(main) {}

  // Qt sends ShortcutOverride to the focused widget before it tries shortcuts, and a widget that
  // accepts it receives the key as ordinary input. The filter sits on the application, so it must
  // first narrow the event to widgets whose top-level window is this frame; text boxes in dialogs
  // keep their keys.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != &main_)
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsMenuLetterKey(key->modifiers(), key->key()) || !main_.EnabledItemFor(key->keyCombination()))
      return false;
    // Both steps are needed: the event is left unaccepted, so Qt goes on to match shortcuts, and
    // returning true keeps the text box from seeing it and accepting it after all.
    event->ignore();
    return true;
  }

 private:
  MDIFormMain& main_;
};
}  // namespace

// Searches the named items for an enabled one whose shortcut is exactly this key. Cut, Copy and
// Paste show their keys as caption text and have no shortcut set, so Ctrl+C finds nothing here and
// stays with the text box.
QAction* MDIFormMain::EnabledItemFor(QKeyCombination key) const {
  const QKeySequence sequence(key);
  for (const auto& [name, action] : items_)
    if (action->isEnabled() && action->shortcut() == sequence) return action;
  return nullptr;
}

// The order of construction matters: the area must exist before the menus connect to it, and the
// menus and buttons must exist before Deactivate looks them up by name.
MDIFormMain::MDIFormMain(QWidget* parent) : QMainWindow(parent) {
  InitShellResources();
  setObjectName("MDIFormMain");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(":/kova/icons/kova.svg"));
  area_ = new QMdiArea(this);
  area_->setObjectName("DocumentArea");
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The viewport is the widget that receives mouse events on the empty part of the area;
  // eventFilter below turns a right click there into the File menu.
  area_->viewport()->installEventFilter(this);
  qApp->installEventFilter(new MenuKeysFirst(*this));
  CommonGui::FollowPaletteBackground(*area_);
  setCentralWidget(area_);
  connect(area_, &QMdiArea::subWindowActivated, this, &MDIFormMain::SubWindowActivated);
  BuildMenus();
  BuildToolBar();
  // Comes after BuildMenus because the first-run size is widened to the menu bar's size hint,
  // which depends on the menus it holds.
  RestoreGeometry();

  // Load: nothing of the frame is usable until it is first activated.
  Trapped(kMainFormClass, "MDIForm_Load", {}, [&] {
    // Submenus are in menus_ too, but their parent is the menu that holds them. The parent test
    // picks out the top-level menus, so submenus keep their own state.
    for (const auto& entry : menus_)
      if (entry.second->parent() == menuBar()) entry.second->menuAction()->setEnabled(false);
    toolBar_->setEnabled(false);
    setWindowTitle(Q(Globals().AppName.empty() ? std::string("KOVA") : Globals().AppName));
    Deactivate();
    // An empty name adds no entry; the call just trims the stored list and fills the File menu
    // from it.
    UpdateRecent({});
  });
}

MDIFormMain::~MDIFormMain() = default;

// Adds one item and records it in items_ under its name. That name is a key used across this
// class: many callers use the result of Item without a null check, so renaming an item here means
// changing those lookups as well. An empty shortcut or icon leaves that property unset.
QAction* MDIFormMain::AddItem(QMenu* menu, const std::string& name, const QString& caption, const QString& shortcut,
                              const QString& icon) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(Q(name));
  if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
  if (!icon.isEmpty()) action->setIcon(CommonGui::MenuIcon(icon));
  items_[name] = action;
  return action;
}

// Creates the menus in display order and connects the items to their handlers. The lambdas top and
// sub also record the menu in menus_, which is how the window list, the recent files and the
// enabling code find it later.
void MDIFormMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto top = [&](const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    menus_[name] = menu;
    return menu;
  };
  auto sub = [&](QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(name);
    menus_[name] = menu;
    return menu;
  };

  QMenu* file = top("MenuFile", "&File");
  connect(AddItem(file, "MenuClose", "&Close", "Ctrl+W"), &QAction::triggered, this, [this] { MenuClose_Click(); });
  file->addSeparator();
  connect(AddItem(file, "MenuSave", "&Save", "Ctrl+S", "Save"), &QAction::triggered, this, [this] { MenuSave_Click(); });
  connect(AddItem(file, "MenuSaveAs", "Save &As ...", "Ctrl+Shift+S"), &QAction::triggered, this,
          [this] { MenuSaveAs_Click(); });
  file->addSeparator();
  connect(AddItem(file, "MenuSaveChart", "Save Chart (*.bmp)"), &QAction::triggered, this,
          [this] { MenuSaveChart_Click(); });
  connect(AddItem(file, "MenuSaveChartAs", "Save Chart As (*.bmp) ..."), &QAction::triggered, this,
          [this] { MenuSaveChartAs_Click(); });
  file->addSeparator();
  connect(AddItem(file, "MenuSaveImage", "Save Image (*.bmp)"), &QAction::triggered, this,
          [this] { MenuSaveImage_Click(); });
  connect(AddItem(file, "MenuSaveImageAs", "Save Image As (*.bmp) ..."), &QAction::triggered, this,
          [this] { MenuSaveImageAs_Click(); });
  file->addSeparator();
  connect(AddItem(file, "MenuPrintSetup", "Print Set&up ...", {}, "PrintSetup"), &QAction::triggered, this,
          [this] { MenuPrintSetup_Click(); });
  connect(AddItem(file, "MenuPrint", "&Print ...", "Ctrl+P", "Print"), &QAction::triggered, this,
          [this] { MenuPrint_Click(); });
  connect(AddItem(file, "MenuPrintChart", "Print Chart ..."), &QAction::triggered, this,
          [this] { MenuPrintChart_Click(); });
  connect(AddItem(file, "MenuPrintImage", "Print Image ..."), &QAction::triggered, this,
          [this] { MenuPrintImage_Click(); });
  // The recent files go between these two separators: UpdateRecent inserts its entries before
  // exitSeparator_, and hides recentSeparator_ when there is nothing to show, so that two
  // separators do not stand together.
  recentSeparator_ = file->addSeparator();
  recentSeparator_->setObjectName("MenuRecent0");
  exitSeparator_ = file->addSeparator();
  connect(AddItem(file, "MenuExit", "E&xit", "Ctrl+Q"), &QAction::triggered, this, [this] { MenuExit_Click(); });

  QMenu* edit = top("MenuEdit", "&Edit");
  // Cut, Copy and Paste have no commands of their own: a focused text box takes the keys.
  for (auto [name, caption, key] : {std::tuple{"Cut", "Cu&t", "Ctrl+X"}, std::tuple{"Copy", "&Copy", "Ctrl+C"},
                                    std::tuple{"Paste", "&Paste", "Ctrl+V"}}) {
    // The shortcut is passed empty on purpose. The key is put into the text after a tab, which a
    // menu draws in its shortcut column, so it is shown without being claimed from the text box.
    QAction* action = AddItem(edit, name, caption, {}, name);
    action->setShortcutVisibleInContextMenu(true);
    action->setText(QString(caption) + "\t" + key);
    action->setEnabled(false);
  }
  edit->addSeparator();
  connect(AddItem(edit, "MenuFind", "&Find ...", "Ctrl+F", "Find"), &QAction::triggered, this,
          [this] { MenuFind_Click(); });
  connect(AddItem(edit, "MenuFindNext", "Find &Next", "F3"), &QAction::triggered, this,
          [this] { MenuFindNext_Click(); });

  QMenu* options = top("MenuOptions", "&Options");
  QMenu* units = sub(options, "MenuUnits", "&Units");
  connect(AddItem(units, "MenuUnitsEnglish", "&English", "Ctrl+E"), &QAction::triggered, this,
          [] { SetUnitSystem(English); });
  connect(AddItem(units, "MenuUnitsMetric", "&Metric", "Ctrl+M"), &QAction::triggered, this, [] { SetUnitSystem(SI); });
  units->addSeparator();
  connect(AddItem(units, "MenuUnitsGravelWeight", "Gravel: % &Weight"), &QAction::triggered, this,
          [] { SetGravelUnits(Weight); });
  connect(AddItem(units, "MenuUnitsGravelVolume", "Gravel: % &Volume"), &QAction::triggered, this,
          [] { SetGravelUnits(Volume); });
  QMenu* range = sub(options, "MenuChartRange", "&Chart Range");
  connect(AddItem(range, "MenuTensionLarge", "Tension: 0 - 15 bar"), &QAction::triggered, this,
          [] { SetTensionRange(Large); });
  connect(AddItem(range, "MenuTensionSmall", "Tension: 0 - 0.5 bar"), &QAction::triggered, this,
          [] { SetTensionRange(Small); });
  options->addSeparator();
  QMenu* equations = sub(options, "MenuEquationSet", "Soil Equations");
  const char* equationCaptions[] = {"Saxton et al. 2006", "Saxton et al. 1986", "Rawls et al."};
  // The index is the equation number itself, from 1, while the captions count from 0. Index 2
  // gives the name MenuSoilEquation2, the second caption and the key Ctrl+F2, and passes 2 to
  // SetSoilEquation.
  for (int index = 1; index <= 3; ++index) {
    QAction* action = AddItem(equations, "MenuSoilEquation" + std::to_string(index), equationCaptions[index - 1],
                              QString("Ctrl+F%1").arg(index));
    // The index is captured by value, since the loop variable is gone by the time the item is
    // triggered.
    connect(action, &QAction::triggered, this, [index] {
      Errors::Trap(ProgramContext(), "MDIFormMain", "MenuSoilEquation_Click", {Arg(index)},
                   [&] { SetSoilEquation(index); });
    });
  }
  // The third item is hidden and disabled rather than left out, so Ctrl+F3 does not trigger it
  // while UpdateSoilEquation can still look up the three items by number.
  items_["MenuSoilEquation3"]->setVisible(false);
  items_["MenuSoilEquation3"]->setEnabled(false);
  // The items are checkable one by one and share no action group, so nothing in Qt makes them
  // exclusive. The Update methods do that by setting the marks of a whole set from one setting.
  for (const char* name : {"MenuUnitsEnglish", "MenuUnitsMetric", "MenuUnitsGravelWeight", "MenuUnitsGravelVolume",
                           "MenuTensionLarge", "MenuTensionSmall", "MenuSoilEquation1", "MenuSoilEquation2",
                           "MenuSoilEquation3"})
    items_[name]->setCheckable(true);
  options->addSeparator();
  connect(AddItem(options, "MenuUserInformation", "&User Information"), &QAction::triggered, this,
          [this] { MenuUserInformation_Click(); });
  connect(AddItem(options, "MenuProgramOptions", "&Program"), &QAction::triggered, this,
          [this] { MenuProgramOptions_Click(); });
  options->addSeparator();
  QMenu* manual = sub(options, "MenuManualRun", "&Manual Run");
  // The text given to OpenCommand is a document type word, not a caption. It is passed on to
  // FileSelection and OpenDocument, so its spelling and spaces matter.
  connect(AddItem(manual, "MenuFieldManualRun", "Field"), &QAction::triggered, this,
          [this] { OpenCommand("Field Manual Run"); });
  connect(AddItem(manual, "MenuPondManualRun", "Pond"), &QAction::triggered, this,
          [this] { OpenCommand("Pond Manual Run"); });

  QMenu* data = top("MenuData", "&Data");
  connect(AddItem(data, "MenuClimateData", "Climatic &Data"), &QAction::triggered, this,
          [this] { OpenCommand("Climate Data"); });
  connect(AddItem(data, "MenuEvaporationDefaults", "&Evaporation Defaults"), &QAction::triggered, this,
          [this] { OpenCommand("Evaporation Defaults"); });
  connect(AddItem(data, "MenuClimate", "Location C&limate", {}, "Climate"), &QAction::triggered, this,
          [this] { OpenCommand("Climate"); });
  data->addSeparator();
  connect(AddItem(data, "MenuSoil", "&Soil", {}, "Soil"), &QAction::triggered, this, [this] { OpenCommand("Soil"); });
  connect(AddItem(data, "MenuLoamCurve", "Loam Curve", {}, "TextureTriangle"), &QAction::triggered, this,
          [this] { MenuLoamCurve_Click(); });
  data->addSeparator();
  connect(AddItem(data, "MenuCrop", "&Crop", {}, "Crop"), &QAction::triggered, this, [this] { OpenCommand("Crop"); });
  connect(AddItem(data, "MenuManagement", "&Management", {}, "Management"), &QAction::triggered, this,
          [this] { OpenCommand("Management"); });

  QMenu* projects = top("MenuProjects", "&Projects");
  connect(AddItem(projects, "MenuFieldProject", "Field", {}, "Field"), &QAction::triggered, this,
          [this] { OpenCommand("Field Project"); });
  connect(AddItem(projects, "MenuPondProject", "Pond", {}, "Pond"), &QAction::triggered, this,
          [this] { OpenCommand("Pond Project"); });

  QMenu* view = top("MenuView", "&View");
  // One row for a result view. SeparatorBefore starts a new group in the menu, and Type is the
  // value that ViewCommand receives.
  struct ViewItem {
    const char* Name;
    const char* Caption;
    const char* Shortcut;
    int32_t Type;
    bool SeparatorBefore;
  };
  const ViewItem viewItems[] = {
      {"MenuViewGraph", "&Graph", "Ctrl+G", VTGraph, false},
      {"MenuViewAnnual", "&Annual Budget", "Ctrl+A", VTAnnual, true},
      {"MenuViewMonthly", "&Monthly Budget", "", VTMonthly, false},
      {"MenuViewDaily", "&Daily Budget", "Ctrl+D", VTDaily, false},
      {"MenuViewIrrigation", "I&rrigation Summary", "", VTIrrigation, false},
      {"MenuViewDepthDuration", "D&epth Duration", "", VTDepthDuration, true},
      {"MenuViewInundation", "I&nundation", "", VTInundation, false},
      {"MenuViewAnnualChemical", "Annual Chemical", "", VTAnnualChemical, true},
      {"MenuViewMonthlyChemical", "Monthly Chemical", "", VTMonthlyChemical, false},
      {"MenuViewDailyChemical", "Daily Chemical", "", VTDailyChemical, false},
      {"MenuViewDetailed", "De&tailed Hydrology", "", VTDetailed, true},
      {"MenuViewDetailedChemical", "Detailed Chemical", "", VTDetailedChemical, false},
      {"MenuViewInputDataFile", "&Input Data File", "", VTInputDataFile, false},
  };
  for (const ViewItem& item : viewItems) {
    if (item.SeparatorBefore) view->addSeparator();
    QAction* action = AddItem(view, item.Name, item.Caption, item.Shortcut,
                              std::string(item.Name) == "MenuViewGraph" ? "Chart" : "");
    // The number is copied out of the row because the array is local to this method; a lambda that
    // held a reference to the row would read a dead object when the item is clicked.
    int32_t type = item.Type;
    connect(action, &QAction::triggered, this, [this, type] { ViewCommand(type); });
  }

  QMenu* window = top("MenuWindow", "&Window");
  // The codes passed to Arrange are 0 for cascade, 1 for tiling horizontally, 2 for tiling
  // vertically and 3 for arranging icons.
  connect(AddItem(window, "MenuTileHorizontally", "Tile &Horizontally"), &QAction::triggered, this,
          [this] { Arrange(1); });
  connect(AddItem(window, "MenuTileVertically", "Tile &Vertically"), &QAction::triggered, this,
          [this] { Arrange(2); });
  connect(AddItem(window, "MenuCascade", "&Cascade"), &QAction::triggered, this, [this] { Arrange(0); });
  connect(AddItem(window, "MenuArrangeIcons", "&Arrange Icons"), &QAction::triggered, this, [this] { Arrange(3); });
  window->addSeparator();
  connect(AddItem(window, "MenuWindowSplit", "Spli&t", "Ctrl+T"), &QAction::triggered, this,
          [this] { MenuWindowSplit_Click(); });
  connect(AddItem(window, "MenuWindowRemoveSplit", "Remove Split"), &QAction::triggered, this,
          [this] { MenuWindowRemoveSplit_Click(); });
  // The list of open windows is built afresh as the menu opens, so windows may open, close or
  // change title without updating the menu themselves.
  connect(window, &QMenu::aboutToShow, this, &MDIFormMain::FillWindowList);

  QMenu* help = top("MenuHelp", "&Help");
  connect(help, &QMenu::aboutToShow, this, [this] { MenuHelp_Click(); });
  connect(AddItem(help, "MenuHelpContents", "&Contents", "F1", "Help"), &QAction::triggered, this,
          [this] { MenuHelpContents_Click(); });
  QAction* index = AddItem(help, "MenuHelpIndex", "&Index");
  index->setVisible(false);
  connect(index, &QAction::triggered, this, [this] { MenuHelpIndex_Click(); });
  connect(AddItem(help, "MenuHelpSearch", "&Search", {}, "HelpSearch"), &QAction::triggered, this,
          [this] { MenuHelpSearch_Click(); });
  help->addSeparator();
  connect(AddItem(help, "MenuHelpSubmitReport", "Submit Error Report"), &QAction::triggered, this,
          [this] { MenuHelpSubmitReport_Click(); });
  connect(AddItem(help, "MenuHelpViewLog", "View Event Log"), &QAction::triggered, this,
          [this] { MenuHelpViewLog_Click(); });
  connect(AddItem(help, "MenuHelpClearLog", "Clear Event Log"), &QAction::triggered, this,
          [this] { MenuHelpClearLog_Click(); });
  help->addSeparator();
  connect(AddItem(help, "MenuAbout", "&About"), &QAction::triggered, this, [this] { MenuAbout_Click(); });

  // Ctrl+Tab moves between the document windows, as elsewhere on the desktop.
  auto* next = new QAction(this);
  next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab)});
  connect(next, &QAction::triggered, area_, &QMdiArea::activateNextSubWindow);
  auto* previous = new QAction(this);
  // Qt commonly reports Shift with Tab as the separate key Backtab, so both spellings are bound to
  // reach the previous window.
  previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
  connect(previous, &QAction::triggered, area_, &QMdiArea::activatePreviousSubWindow);
  // These two actions stand in no menu. Adding them to the frame is what makes their shortcuts
  // work.
  addAction(next);
  addAction(previous);
}

// Builds the buttons from a table and records them in buttons_ by key. For the buttons that open
// documents the key is also the type word, which TBGeneral_ButtonClick passes on unchanged, so
// such a key cannot be reworded alone.
void MDIFormMain::BuildToolBar() {
  toolBar_ = addToolBar("General");
  toolBar_->setObjectName("TBGeneral");
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(16, 16));
  struct Button {
    const char* Key;
    const char* Tip;
    const char* Icon;
  };
  const Button buttons[] = {{"Save", "Save", "Save"},
                            {"Print", "Print", "Print"},
                            {nullptr, nullptr, nullptr},
                            {"Field Project", "Open Farm/Field", "Field"},
                            {"Pond Project", "Open Pond", "Pond"},
                            {nullptr, nullptr, nullptr},
                            {"Climate", "Open Climate", "Climate"},
                            {"Soil", "Open Soil", "Soil"},
                            {"Crop", "Open Crop", "Crop"},
                            {"Management", "Open Management", "Management"},
                            {nullptr, nullptr, nullptr},
                            {"Graph", "Open Graph", "Chart"},
                            {nullptr, nullptr, nullptr},
                            {"LoamCurve", "Open Loam Curve", "TextureTriangle"}};
  for (const Button& button : buttons) {
    // A row without a key stands for a separator and makes no button.
    if (!button.Key) {
      toolBar_->addSeparator();
      continue;
    }
    QAction* action = toolBar_->addAction(CommonGui::MenuIcon(button.Icon), button.Tip);
    action->setToolTip(button.Tip);
    action->setObjectName(QString("TBGeneral_") + button.Key);
    std::string key = button.Key;
    connect(action, &QAction::triggered, this, [this, key] { TBGeneral_ButtonClick(key); });
    buttons_[key] = action;
  }
}

// Returns null for an unknown name, as do Menu and ToolButton. They use find rather than the map's
// index operator, which would insert an empty entry.
QAction* MDIFormMain::Item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

QMenu* MDIFormMain::Menu(const std::string& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* MDIFormMain::ToolButton(const std::string& key) const {
  auto it = buttons_.find(key);
  return it == buttons_.end() ? nullptr : it->second;
}

QWidget* MDIFormMain::ActiveForm() const {
  // While a dialog of the program (the Find dialog) is in front, the document
  // area reports no active window: the last one activated is still the one the
  // commands act on.
  QMdiSubWindow* window = area_->activeSubWindow();
  // Without this fallback, Find Next pressed in the Find dialog could reach no viewer, since the
  // area may report no active window then. FindForm_FindNext depends on it.
  if (!window) window = lastActivated_;
  // Returns the document widget inside the sub window, not the sub window itself. The result is
  // null when there is no window or it is hidden, so callers must allow for null.
  return window && window->isVisible() ? window->widget() : nullptr;
}

namespace {
// A document area window that forgets its document window as soon as it has
// agreed to close, so that walks over the loaded windows never meet it again.
// It takes its size and place when first shown, once its document has loaded
// (what the document shows decides the size it asks for), and grows to hold
// its contents when the desktop font grows while there is room; grown so, it
// stays inside the area when the area then shrinks. A document that reads its
// file after it is shown is placed once more when the read has ended.
class DocumentSubWindow : public QMdiSubWindow {
 public:
  using QMdiSubWindow::QMdiSubWindow;

  // Its document has read its file: once its contents have asked for their
  // room, a window nobody has moved or sized since it opened takes its size
  // and place again, as a new window does.
  void PlaceOnceRead() {
    // The window must have been shown and must still be where it opened. The test is repeated
    // inside the timer, because the user may move or size the window between the two.
    if (!fitted_ || !Untouched()) return;
    // The zero delay lets pending layout requests run first, so the fit sees the room the freshly
    // read contents ask for. With this object as the timer's context, the call is dropped if the
    // window is destroyed meanwhile.
    QTimer::singleShot(0, this, [this] {
      if (!mdiArea() || !Untouched() || isMaximized() || isMinimized() || isShaded()) return;
      CommonGui::FitNewWindow(*mdiArea(), *this);
      // The new size and place become the reference, otherwise the window would count as moved by
      // the user from now on.
      openedSize_ = size();
      openedPlace_ = pos();
    });
  }

  // Follows the area's own resizing. The test is off until a first growth, because an unset QSize
  // counts as empty, and it fails once the user has chosen another size.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The area's viewport: a window still at the size the font gave it keeps
    // inside the area, down to the size it had before.
    if (event->type() == QEvent::Resize && mdiArea() && watched == mdiArea()->viewport() && !grownTo_.isEmpty() &&
        size() == grownTo_) {
      CommonGui::ShrinkIntoArea(*mdiArea(), *this, grownFrom_);
      // Remembering the shrunken size lets the next resize match again. Suppose a window grew from
      // 500x400 to 600x480 and is cut to 550x440: that becomes grownTo_, and further shrinking may
      // go on down to 500x400.
      grownTo_ = size();
    }
    return QMdiSubWindow::eventFilter(watched, event);
  }

 protected:
  bool event(QEvent* event) override {
    // The base class handles the event first, so the size hints read below belong to the layout it
    // has just brought up to date.
    const bool done = QMdiSubWindow::event(event);
    // Contents that ask for more room than the window has (a grid that took
    // its columns' widths once laid out, after the window took its size) get
    // it: a window is never smaller than its least size, or it cuts them.
    if (event->type() == QEvent::LayoutRequest && fitted_ && !isMaximized() && !isMinimized() && !isShaded()) {
      // Takes the larger value in each direction. With a minimum of 300x200 and a hint of 260x240
      // the least size is 300x240, and a window of 280x260 becomes 300x260: it gains width and
      // keeps its height.
      const QSize least = minimumSize().expandedTo(minimumSizeHint());
      if (width() < least.width() || height() < least.height()) resize(size().expandedTo(least));
      // A window nobody has sized since it opened keeps the size its contents
      // ask for as far as the area allows: its content may scroll, so its
      // least size alone would leave what grew after opening scrolled away.
      // Grown so, it stays inside the area when the area shrinks, as after
      // the font's growth.
      if (mdiArea() && size() == openedSize_) {
        const QSize before = size();
        CommonGui::FitToContents(*mdiArea(), *this);
        if (size() != before) {
          // Growth in several steps keeps the first size as the floor for shrinking. If 400x300
          // grew to 450x300 and now grows to 500x300, the size before equals grownTo_, so
          // grownFrom_ stays 400x300.
          if (before != grownTo_) grownFrom_ = before;
          grownTo_ = size();
        }
        // The growth came from the contents, not the user, so it is taken as the opened size. The
        // next layout request and PlaceOnceRead can then still treat the size as untouched.
        openedSize_ = size();
      }
    }
    return done;
  }
  // The base class asks the document to close and ignores the event if it refuses, so a document
  // that stays open also stays listed. Unlisting happens at once because deletion on close comes
  // later, and until then a walk over the loaded windows could still meet it.
  void closeEvent(QCloseEvent* event) override {
    QWidget* document = widget();
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && document) UnlistForm(document);
  }
  void showEvent(QShowEvent* event) override {
    QMdiSubWindow::showEvent(event);
    // A show event also comes when a hidden window appears again. The flag limits the fitting to
    // the first show inside an area, so later shows keep the size the user chose.
    if (fitted_ || !mdiArea()) return;
    fitted_ = true;
    CommonGui::FitNewWindow(*mdiArea(), *this);
    // Read back after the fit, since these must hold what the window really got; Untouched
    // compares against them exactly.
    openedSize_ = size();
    openedPlace_ = pos();
    // Lets eventFilter above see the area shrink. It is installed with the first fit, so it
    // happens once for a window.
    mdiArea()->viewport()->installEventFilter(this);
  }
  void changeEvent(QEvent* event) override {
    QMdiSubWindow::changeEvent(event);
    // After the contents have taken the new font and asked for their room.
    if (event->type() == QEvent::FontChange && fitted_)
      QTimer::singleShot(0, this, [this] {
        if (!mdiArea()) return;
        const QSize before = size();
        CommonGui::FitToContents(*mdiArea(), *this);
        if (size() == before) return;
        grownFrom_ = before;
        grownTo_ = size();
      });
  }

 private:
  bool Untouched() const { return size() == openedSize_ && pos() == openedPlace_; }

  // Set at the first show and not cleared again; layout, font and re-placing work is skipped while
  // it is false.
  bool fitted_ = false;
  QSize openedSize_;    // the size it opened at, while nothing else has sized it
  QPoint openedPlace_;  // and its place, while nobody has moved it
  QSize grownFrom_, grownTo_;  // the size before and after the font's growth
};
}  // namespace

// The window passed in is the document, whose parent is the sub window that holds it. For a window
// that is not in the document area the cast gives null and nothing happens.
void MDIFormMain::PlaceOnceRead(QWidget& window) {
  if (auto* sub = dynamic_cast<DocumentSubWindow*>(window.parentWidget())) sub->PlaceOnceRead();
}

// Wraps a document widget in a sub window and returns it without showing it; size and place are
// settled at the first show. The sub window becomes the widget's parent and deletes itself on
// close, so the document goes with it and the caller must not delete it separately.
QMdiSubWindow* MDIFormMain::AddDocumentWindow(QWidget* window) {
  auto* sub = new DocumentSubWindow;
  sub->setWidget(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(window->windowIcon().isNull() ? windowIcon() : window->windowIcon());
  // The File menu's Close (Ctrl+W) closes the active document window. The
  // frame's own menu keeps its items but not their keys: its Close, on Ctrl+W
  // too, would make the key ambiguous in every document window.
  if (QMenu* frameMenu = sub->systemMenu())
    for (QAction* action : frameMenu->actions()) action->setShortcuts({});
  area_->addSubWindow(sub);
  return sub;
}

// --- Recent files ---

void MDIFormMain::UpdateRecent(const std::string& fileName) {
  Trapped(kMainFormClass, "UpdateRecent", {Arg(fileName)}, [&] {
    ProgramState& g = Globals();
    RecordSet* rs = g.RecentFilesRS.get();
    if (!fileName.empty() && rs) {
      std::string stored = StoredPath(fileName);
      // A result below 1 means the path is not listed yet, so a record is added. Opening a listed
      // file again reuses its record, which avoids a duplicate.
      if (rs->Find("File", CompareEnum::Equal, VariantValue(stored), SearchDirectionEnum::Auto, true) < 1)
        rs->AddRecord(VariantValue("File"), VariantValue(stored));
      // Order numbers start at 1, so 0 marks this record as newer than the rest until the
      // renumbering below.
      rs->SetValueNumber(0, "Order");
    }
    if (!rs) return;
    // A list longer than its limit is cut in one pass (record by record, each
    // deletion would cost the length of the list): the newest entries are kept.
    if (rs->RecordCount() > g.NumberRecentFiles) {
      // The names to keep are copied out before ClearValues empties the set, then added back with
      // Order 1, 2, 3 and so on. With a limit of 4 and 9 records, the first 4 survive; a limit of
      // 0 keeps none.
      std::vector<std::string> kept;
      rs->MoveFirst();
      for (int32_t i = 1; i <= g.NumberRecentFiles && rs->AbsolutePosition() > 0; ++i, rs->MoveNext())
        kept.push_back(rs->ValueString("File"));
      rs->ClearValues();
      for (size_t i = 0; i < kept.size(); ++i) {
        rs->AddRecord(std::vector<VariantValue>{VariantValue("File"), VariantValue("Order")},
                      std::vector<VariantValue>{VariantValue(kept[i]), VariantValue(static_cast<int32_t>(i + 1))});
      }
    }
    // Renumbers by position from the end backwards. Orders 0, 1, 2, 3 become 1, 2, 3, 4 starting
    // with the last, so no two records share a number on the way; starting at the front would turn
    // 0 into 1 beside the existing 1.
    rs->MoveLast();
    while (rs->AbsolutePosition() > 0) {
      int32_t position = rs->AbsolutePosition();
      if (position > g.NumberRecentFiles) {
        rs->DeleteRecord();
      } else {
        rs->SetValueNumber(position, "Order");
        rs->MovePrevious();
      }
    }
    QMenu* file = menus_["MenuFile"];
    for (QAction* entry : recent_) {
      // Later: the entry may be the one whose command is running now.
      file->removeAction(entry);
      // The old entry lives on until the event loop deletes it. Clearing its object name keeps it
      // from sharing a name such as MenuRecent1 with the new entry made below.
      entry->setObjectName({});
      entry->deleteLater();
    }
    recent_.clear();
    // Turning off the display hides the entries and their separator, but the stored list is still
    // kept up to date above.
    if (rs->RecordCount() > 0 && g.ShowRecentFiles) {
      recentSeparator_->setVisible(true);
      rs->MoveFirst();
      for (int i = 1; rs->AbsolutePosition() > 0; ++i, rs->MoveNext()) {
        std::string stored = rs->ValueString("File");
        // A document under the data root is shown with the desktop's "/", whatever separator
        // the list stored; a drive, network or internet path is shown as stored.
        std::string absolute = DocumentPath(stored);
        std::string shown = g.DirectoryAccess == 1 ? FileUtilities::RelativePath(absolute, g.AppPath) : absolute;
        // The digit after the ampersand is the entry's access key, and ampersands in a path are
        // doubled so that they are shown instead of marking another one. A first file named
        // R&D.txt gets the text &1. R&&D.txt.
        auto* entry = new QAction(QString("&%1. ").arg(i) + Q(shown).replace("&", "&&"), file);
        entry->setObjectName(QString("MenuRecent%1").arg(i));
        // The stored path travels with the entry. MenuRecent_Click and RecentEntries read it from
        // here, because the text shown may be shortened and has its ampersands doubled.
        entry->setData(Q(stored));
        int index = i;
        connect(entry, &QAction::triggered, this, [this, index] { MenuRecent_Click(index); });
        file->insertAction(exitSeparator_, entry);
        recent_.push_back(entry);
      }
    } else {
      recentSeparator_->setVisible(false);
    }
  });
}

std::vector<std::string> MDIFormMain::RecentEntries() const {
  std::vector<std::string> entries;
  for (QAction* entry : recent_) entries.push_back(entry->data().toString().toStdString());
  return entries;
}

// --- Menu state ---

void MDIFormMain::SetEnabled(std::initializer_list<const char*> names, bool enabled) {
  // A name is looked up among the menu items first and then among the buttons; one found in
  // neither is passed over without an error, so a misspelt name shows itself just as an item that
  // does not change.
  for (const char* name : names) {
    if (QAction* action = Item(name)) action->setEnabled(enabled);
    else if (QAction* button = ToolButton(name)) button->setEnabled(enabled);
  }
}

// Makes the frame usable by enabling the top-level menus and the tool bar. The state of the
// separate items is left alone, so what Deactivate or an activation method chose for them still
// holds.
void MDIFormMain::MDIFormActivate() {
  Trapped(kMainFormClass, "MDIFormActivate", {}, [&] {
    for (const auto& entry : menus_)
      if (entry.second->parent() == menuBar()) entry.second->menuAction()->setEnabled(true);
    toolBar_->setEnabled(true);
  });
}

void MDIFormMain::MDIFormDeactivate() {
  Trapped(kMainFormClass, "MDIForm_Deactivate", {}, [&] {
    for (const auto& entry : menus_)
      if (entry.second->parent() == menuBar()) entry.second->menuAction()->setEnabled(false);
    toolBar_->setEnabled(false);
  });
}

// Switches off the commands that need a document window, leaving the menus themselves open. The
// activation methods rely on this having run first, because they mostly enable items and seldom
// disable them.
void MDIFormMain::Deactivate() {
  Trapped(kMainFormClass, "Deactivate", {}, [&] {
    SetEnabled({"MenuClose", "MenuSave", "MenuSaveAs", "MenuSaveChart", "MenuSaveChartAs", "MenuSaveImage",
                "MenuSaveImageAs", "MenuPrint", "MenuPrintChart", "MenuPrintImage", "MenuFind", "MenuFindNext",
                "MenuViewGraph", "MenuViewAnnual", "MenuViewMonthly", "MenuViewDaily", "MenuViewIrrigation",
                "MenuViewDepthDuration", "MenuViewInundation", "MenuViewAnnualChemical", "MenuViewMonthlyChemical",
                "MenuViewDailyChemical", "MenuViewDetailed", "MenuViewDetailedChemical", "MenuViewInputDataFile"},
               false);
    for (const char* key : {"Save", "Print", "Graph"}) ToolButton(key)->setEnabled(false);
    SetEnabled({"MenuWindowSplit", "MenuWindowRemoveSplit"}, false);
  });
}

namespace {
// An empty name means the document has no file yet: Save stays off for it, while Save As is
// offered regardless.
bool Writable(const std::string& fileName) {
  return !fileName.empty() && !FileUtilities::ReadOnly(fileName);
}
}  // namespace

void MDIFormMain::Activate(const std::string& fileName) {
  Trapped(kMainFormClass, "Activate", {Arg(fileName)}, [&] {
    MDIFormActivate();
    SetEnabled({"MenuClose", "MenuSaveAs"}, true);
    // There is no branch that disables Save. On a change from a writable document to a read-only
    // one, it is the Deactivate call in SubWindowActivated that has turned it off.
    if (Writable(fileName)) {
      Item("MenuSave")->setEnabled(true);
      ToolButton("Save")->setEnabled(true);
    }
  });
}

void MDIFormMain::ViewTextActivate(const std::string& fileName) {
  Trapped(kMainFormClass, "ViewTextActivate", {Arg(fileName)}, [&] {
    MDIFormActivate();
    Item("MenuClose")->setEnabled(true);
    if (Writable(fileName)) {
      Item("MenuSave")->setEnabled(true);
      ToolButton("Save")->setEnabled(true);
    }
    SetEnabled({"MenuSaveAs", "MenuPrint", "MenuFind", "MenuFindNext"}, true);
    ToolButton("Print")->setEnabled(true);
    QWidget* active = ActiveForm();
    if (FormName(active) == "FormViewText") {
      if (auto* viewer = dynamic_cast<TextFinding*>(active)) {
        // A text viewer allows one of the two split commands at a time: an already split viewer
        // offers Remove Split, an undivided one offers Split.
        bool split = viewer->Split();
        Item("MenuWindowRemoveSplit")->setEnabled(split);
        Item("MenuWindowSplit")->setEnabled(!split);
      }
    }
  });
}

void MDIFormMain::ViewGraphActivate() {
  Trapped(kMainFormClass, "ViewGraphActivate", {}, [&] {
    MDIFormActivate();
    // A graph viewer prints through its chart: Print, its button and Print Chart all reach it.
    SetEnabled({"MenuClose", "MenuSaveChart", "MenuSaveChartAs", "MenuPrint", "MenuPrintChart"}, true);
    ToolButton("Print")->setEnabled(true);
  });
}

void MDIFormMain::ActivateLCV() {
  Trapped(kMainFormClass, "ActivateLCV", {}, [&] {
    MDIFormActivate();
    SetEnabled({"MenuClose", "MenuSave", "MenuSaveAs", "MenuSaveChart", "MenuSaveChartAs", "MenuSaveImage",
                "MenuSaveImageAs", "MenuPrint", "MenuPrintChart", "MenuPrintImage"},
               true);
    ToolButton("Print")->setEnabled(true);
  });
}

void MDIFormMain::SubWindowActivated(QMdiSubWindow* window) {
  if (!window) {
    // The area reports no active window while another window is in front; the
    // document items keep their state through that.
    if (QApplication::activeWindow() != this) return;
    lastActivated_ = nullptr;
    Deactivate();
    return;
  }
  // The same window again (the program activated again after another
  // program had the focus) takes its state again: whatever the way out
  // disabled comes back.
  lastActivated_ = window;
  // Clears what the previous window enabled; the methods chosen below then switch on what this one
  // needs. The window's own ToggleMenu runs last, so its choices are not overwritten by them.
  Deactivate();
  QWidget* form = window->widget();
  std::string name = FormName(form);
  auto* document = dynamic_cast<DocumentForm*>(form);
  std::string fileName = document ? document->FileName() : std::string();
  if (IsDocumentWindow(name)) Activate(fileName);
  else if (name == "FormViewText") ViewTextActivate(fileName);
  else if (name == "FormViewGraph") ViewGraphActivate();
  else if (name == "FormSoilWater") ActivateLCV();
  // Then the items only the window itself knows about.
  if (auto* toggling = dynamic_cast<MenuToggling*>(form))
    Trapped(kMainFormClass, "ToggleMenu", {Arg(name)}, [&] { toggling->ToggleMenu(); });
}

void MDIFormMain::FillWindowList() {
  QMenu* window = menus_["MenuWindow"];
  // The separator was stored in windowList_ along with the entries, so this loop removes it as
  // well and repeated openings do not pile up separators.
  for (QAction* entry : windowList_) {
    window->removeAction(entry);
    entry->deleteLater();
  }
  windowList_.clear();
  const QList<QMdiSubWindow*> windows = area_->subWindowList(QMdiArea::CreationOrder);
  if (windows.isEmpty()) return;
  windowList_.push_back(window->addSeparator());
  int number = 1;
  for (QMdiSubWindow* sub : windows) {
    QString caption = sub->windowTitle();
    auto* entry = window->addAction(QString("&%1 ").arg(number++) + caption.replace("&", "&&"));
    entry->setCheckable(true);
    entry->setChecked(sub == area_->currentSubWindow());
    // The entry outlives the menu's closing, and its window may be gone before the click arrives.
    // The guarded pointer turns null in that case and the click does nothing.
    connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
      if (sub) area_->setActiveSubWindow(sub);
    });
    windowList_.push_back(entry);
  }
}

// --- Option check marks ---

void MDIFormMain::UpdateUnitSystem() {
  Trapped(kMainFormClass, "UpdateUnitSystem", {}, [&] {
    // Sets both unit marks from one setting, so exactly one of them is checked. The tension
    // captions change with it at 100 kPa to the bar: 15 bar reads 1500 kPa and 0.5 bar reads 50
    // kPa.
    bool si = Globals().UnitSystem == SI;
    Item("MenuUnitsMetric")->setChecked(si);
    Item("MenuUnitsEnglish")->setChecked(!si);
    Item("MenuTensionLarge")->setText(si ? "Tension: 0 - 1500 kPa" : "Tension: 0 - 15 bar");
    Item("MenuTensionSmall")->setText(si ? "Tension: 0 - 50 kPa" : "Tension: 0 - 0.5 bar");
  });
}

void MDIFormMain::UpdateGravelUnits() {
  Trapped(kMainFormClass, "UpdateGravelUnits", {}, [&] {
    bool volume = Globals().GravelUnits == Volume;
    Item("MenuUnitsGravelVolume")->setChecked(volume);
    Item("MenuUnitsGravelWeight")->setChecked(!volume);
  });
}

void MDIFormMain::UpdateTensionRange() {
  Trapped(kMainFormClass, "UpdateTensionRange", {}, [&] {
    bool small = Globals().TensionRange == Small;
    Item("MenuTensionSmall")->setChecked(small);
    Item("MenuTensionLarge")->setChecked(!small);
  });
}

void MDIFormMain::UpdateSoilEquation() {
  Trapped(kMainFormClass, "SoilEquation", {}, [&] {
    // Compares the item numbers with the stored equation, so at most one mark is set; a stored
    // value outside 1 to 3 leaves the three unchecked.
    for (int index = 1; index <= 3; ++index)
      Item("MenuSoilEquation" + std::to_string(index))->setChecked(index == Globals().SoilEquation);
  });
}

// --- Commands: files, saving and printing ---

template <class Capability, class Member>
void MDIFormMain::Forward(const char* procedure, HeardSet heard, Member member) {
  // The common path of the save, chart and image commands. The active form must be registered as
  // hearing the command and must also implement the interface the method belongs to. If either
  // fails, or there is no active form, the command does nothing.
  Trapped(kMainFormClass, procedure, {}, [&] {
    QWidget* active = ActiveForm();
    if (!active || !FormRegistry::Hears(FormName(active), heard)) return;
    if (auto* target = dynamic_cast<Capability*>(active)) (target->*member)();
  });
}

void MDIFormMain::MenuClose_Click() {
  Trapped(kMainFormClass, "MenuClose_Click", {}, [&] {
    QWidget* active = ActiveForm();
    if (!active || FormName(active).empty()) return;
    // Closing goes through the sub window rather than the document, so DocumentSubWindow's close
    // handling runs: the document may refuse, and it is unlisted if it agrees.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(active->parentWidget())) sub->close();
  });
}

void MDIFormMain::MenuSave_Click() { Forward<DataSaving>("MenuSave_Click", HearsSave, &DataSaving::SaveData); }
void MDIFormMain::MenuSaveAs_Click() { Forward<DataSaving>("MenuSaveAs_Click", HearsSave, &DataSaving::SaveDataAs); }
void MDIFormMain::MenuSaveChart_Click() {
  Forward<ChartOutput>("MenuSaveChart_Click", HearsChart, &ChartOutput::SaveChart);
}
void MDIFormMain::MenuSaveChartAs_Click() {
  Forward<ChartOutput>("MenuSaveChartAs_Click", HearsChart, &ChartOutput::SaveChartAs);
}
void MDIFormMain::MenuSaveImage_Click() {
  Forward<ImageOutput>("MenuSaveImage_Click", HearsImage, &ImageOutput::SaveImage);
}
void MDIFormMain::MenuSaveImageAs_Click() {
  Forward<ImageOutput>("MenuSaveImageAs_Click", HearsImage, &ImageOutput::SaveImageAs);
}
void MDIFormMain::MenuPrint_Click() {
  Trapped(kMainFormClass, "MenuPrint_Click", {}, [&] {
    QWidget* active = ActiveForm();
    std::string name = FormName(active);
    // The graph viewer is tested by name before the print registration, because its Print means
    // printing the chart through ChartOutput and not through DataPrinting.
    if (name == "FormViewGraph") {
      // A graph viewer prints its charts.
      if (auto* chart = dynamic_cast<ChartOutput*>(active)) chart->PrintChart();
    } else if (FormRegistry::Hears(name, HearsPrintData)) {
      if (auto* printing = dynamic_cast<DataPrinting*>(active)) printing->PrintData();
    }
  });
}
void MDIFormMain::MenuPrintChart_Click() {
  Forward<ChartOutput>("MenuPrintChart_Click", HearsChart, &ChartOutput::PrintChart);
}
void MDIFormMain::MenuPrintImage_Click() {
  Forward<ImageOutput>("MenuPrintImage_Click", HearsImage, &ImageOutput::PrintImage);
}

void MDIFormMain::MenuPrintSetup_Click() {
  Trapped(kMainFormClass, "MenuPrintSetup_Click", {}, [&] {
    // The dialog works on the shared printer, so what the user accepts stays set for later
    // printing with it. Nothing is printed here, whatever the dialog returns.
    QPrintDialog dialog(&SharedPrinter(), this);
    dialog.setWindowTitle("Print Setup");
    dialog.exec();
  });
}

void MDIFormMain::MenuRecent_Click(int index) {
  Trapped(kMainFormClass, "MenuRecent_Click", {Arg(index)}, [&] {
    // The index is the number shown in the menu, from 1, so entry 2 is recent_[1]. The range test
    // guards the subscript.
    if (index < 1 || index > static_cast<int>(recent_.size())) return;
    OpenFile(recent_[index - 1]->data().toString().toStdString());
  });
}

void MDIFormMain::MenuExit_Click() {
  Trapped(kMainFormClass, "MenuExit_Click", {}, [&] { EndProgram(false); });
}

void MDIFormMain::OpenCommand(const std::string& typeWord) {
  // Derives the procedure name for the trap from the type word: Field Manual Run becomes MenuField
  // Manual Run_Click, and with the spaces erased MenuFieldManualRun_Click. The string must live
  // until Trapped returns, since its characters are passed by pointer.
  std::string procedure = "Menu" + std::string(typeWord) + "_Click";
  procedure.erase(std::remove(procedure.begin(), procedure.end(), ' '), procedure.end());
  Trapped(kMainFormClass, procedure.c_str(), {}, [&] { OpenDocument(typeWord, FileSelection(typeWord, FOEOpen, {})); });
}

void MDIFormMain::MenuLoamCurve_Click() {
  Trapped(kMainFormClass, "MenuLoamCurve_Click", {}, [&] { OpenLoamCurve(); });
}

void MDIFormMain::OpenAdditional(const std::string& fileName) {
  Trapped(kMainFormClass, "OpenAdditional", {Arg(fileName)}, [&] { OpenNamedDocument(fileName); });
}

// --- Commands: views, windows, find and toolbar ---

void MDIFormMain::ViewCommand(int32_t viewType) {
  Trapped(kMainFormClass, "ViewCommand", {Arg(viewType)}, [&] {
    QWidget* active = ActiveForm();
    if (!active) return;
    std::string name = FormName(active);
    // A run window that hears this kind of view shows it itself. Otherwise a viewer registered for
    // it hands the request to its parent, with an empty text and the view type, so choosing a view
    // also works while a result viewer is in front. A window of neither kind ignores the command.
    if (FormRegistry::Heard(name) & RunWindowsFor(viewType)) {
      if (auto* run = dynamic_cast<ResultViewing*>(active)) run->View(viewType);
    } else if (FormRegistry::Hears(name, HearsPassToParent)) {
      if (auto* viewer = dynamic_cast<ParentPassing*>(active)) {
        std::string text;
        viewer->PassToParent(text, 0, viewType);
      }
    }
  });
}

void MDIFormMain::Arrange(int code) {
  Trapped(kMainFormClass, "Arrange", {Arg(code)}, [&] { CommonGui::ArrangeSubWindows(*area_, code); });
}

// Split and Remove Split: only a text viewer splits; the two items then swap.
void MDIFormMain::SetViewerSplit(const char* procedure, bool split) {
  Trapped(kMainFormClass, procedure, {}, [&] {
    QWidget* active = ActiveForm();
    if (FormName(active) != "FormViewText") return;
    if (auto* viewer = dynamic_cast<TextFinding*>(active)) {
      // The viewer is split before the two items change over, and the items follow the requested
      // state without asking the viewer again.
      viewer->SetSplit(split);
      Item("MenuWindowSplit")->setEnabled(!split);
      Item("MenuWindowRemoveSplit")->setEnabled(split);
    }
  });
}

void MDIFormMain::MenuWindowSplit_Click() { SetViewerSplit("MenuWindowSplit_Click", true); }
void MDIFormMain::MenuWindowRemoveSplit_Click() { SetViewerSplit("MenuWindowRemoveSplit_Click", false); }

void MDIFormMain::MenuFind_Click() {
  Trapped(kMainFormClass, "MenuFind_Click", {}, [&] {
    // One Find dialog serves the frame: it is created on first use, and later calls reuse it while
    // it is open.
    if (!FindForm) {
      QWidget* dialog = FormRegistry::Create("FormFind");
      if (!dialog) {
        Inform(windowTitle(), NotAvailableMessage("FormFind"));
        return;
      }
      // A registered form that is not a FindDialog could not report its searches, so it is deleted
      // here and FindForm stays unset.
      auto* find = dynamic_cast<FindDialog*>(dialog);
      if (!find) {
        delete dialog;
        return;
      }
      find->OnFindNext = [this](const std::string& what, bool matchCase, bool wholeWord) {
        FindForm_FindNext(what, matchCase, wholeWord);
      };
      find->OnUnloading = [this] { FindForm_Unloading(); };
      // The dialog deletes itself when closed. FindForm_Unloading clears the pointer at that
      // point, so the next Find creates a new dialog.
      dialog->setAttribute(Qt::WA_DeleteOnClose);
      FindForm = dialog;
    }
    // Changing a window flag in Qt hides a window that is visible, so the show call at the end is
    // needed for a reused dialog too.
    FindForm->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* find = dynamic_cast<FindDialog*>(FindForm.data());
    find->SetFindWhat(LastFindWhat);
    find->SetMatchCase(LastMatchCase);
    find->SetWholeWordOnly(LastWholeWordOnly);
    FindForm->show();
  });
}

void MDIFormMain::FindForm_FindNext(const std::string& findWhat, bool matchCase, bool wholeWordOnly) {
  Trapped(kMainFormClass, "FindForm_FindNext", {Arg(findWhat), Arg(matchCase), Arg(wholeWordOnly)}, [&] {
    // The search is remembered before the active window is checked, so Find Next can repeat it
    // later even if no text viewer was in front this time.
    LastFindWhat = findWhat;
    LastMatchCase = matchCase;
    LastWholeWordOnly = wholeWordOnly;
    QWidget* active = ActiveForm();
    if (FormName(active) != "FormViewText") return;
    if (auto* viewer = dynamic_cast<TextFinding*>(active)) {
      // Find gets a copy, so the caller's text and the remembered one keep their value whatever
      // the viewer does with its argument.
      std::string text = findWhat;
      viewer->Find(text, matchCase, wholeWordOnly);
      SetFocusTo(active);
    }
  });
}

void MDIFormMain::MenuFindNext_Click() {
  Trapped(kMainFormClass, "MenuFindNext_Click", {}, [&] {
    QWidget* active = ActiveForm();
    if (FormName(active) != "FormViewText") return;
    // With nothing searched for yet there is nothing to repeat, so the Find dialog is opened
    // instead.
    if (LastFindWhat.empty()) {
      MenuFind_Click();
      return;
    }
    if (auto* viewer = dynamic_cast<TextFinding*>(active)) {
      std::string text = LastFindWhat;
      viewer->Find(text, LastMatchCase, LastWholeWordOnly);
    }
  });
}

void MDIFormMain::FindForm_Unloading() {
  Trapped(kMainFormClass, "FindForm_Unloading", {}, [&] { FindForm = nullptr; });
}

void MDIFormMain::TBGeneral_ButtonClick(const std::string& key) {
  Trapped(kMainFormClass, "TBGeneral_ButtonClick", {Arg::Type("Button")}, [&] {
    // The buttons share the menu's code, so Print and Save obey the same checks on the active
    // window as the menu items. The document buttons pass their key as the type word, and an
    // unknown key does nothing.
    if (key == "Print") MenuPrint_Click();
    else if (key == "Save") MenuSave_Click();
    else if (key == "Climate" || key == "Crop" || key == "Field Project" || key == "Management" ||
             key == "Pond Project" || key == "Soil")
      OpenDocument(key, FileSelection(key, FOEOpen, {}));
    else if (key == "Graph") ViewCommand(VTGraph);
    else if (key == "LoamCurve") OpenLoamCurve();
  });
}

// --- Commands: options and help ---

void MDIFormMain::MenuUserInformation_Click() {
  Trapped(kMainFormClass, "MenuUserInformation_Click", {}, [&] {
    {
      // The inner block destroys the dialog before the wait cursor is set and the files are
      // updated. The update follows whether the user accepted or cancelled.
      FormUserOptions dialog(this);
      dialog.exec();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UpdateFileOptions();
    QApplication::restoreOverrideCursor();
  });
}

void MDIFormMain::MenuProgramOptions_Click() {
  Trapped(kMainFormClass, "MenuProgramOptions_Click", {}, [&] {
    QWidget* dialog = FormRegistry::Create("FormProgramOptions");
    if (!dialog) {
      Inform(windowTitle(), NotAvailableMessage("FormProgramOptions"));
      return;
    }
    // A new parent alone would make the form a child drawn inside the frame; the Dialog flag keeps
    // it a window of its own.
    dialog->setParent(this, Qt::Dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (auto* modal = qobject_cast<QDialog*>(dialog)) modal->exec();
    delete dialog;
    // The dialog may have changed how many recent files are kept or whether they are shown, so the
    // list is trimmed and the menu rebuilt.
    UpdateRecent({});
    UpdateFileOptions();
  });
}

void MDIFormMain::MenuHelp_Click() {
  Trapped(kMainFormClass, "MenuHelp_Click", {}, [&] {
    // The crash handler keeps the log open from the start, so an empty file
    // is no log yet.
    std::error_code error;
    // The overload with an error code reports a file that is absent through the code instead of
    // throwing. An absent log and one of 0 bytes then both leave the two items disabled.
    const auto size = std::filesystem::file_size(Globals().LogFile, error);
    const bool exists = !error && size > 0;
    Item("MenuHelpViewLog")->setEnabled(exists);
    Item("MenuHelpClearLog")->setEnabled(exists);
  });
}

// The soil water window opens its own help; any other window, or none, the program's.
void MDIFormMain::HelpCommand(const char* procedure, void (OwnHelp::*own)(), HelpRequest request) {
  Trapped(kMainFormClass, procedure, {}, [&] {
    QWidget* active = ActiveForm();
    // The cast comes after the name test, and the return stands outside it, so the program's own
    // help does not open while the soil water window is in front.
    if (FormName(active) == "FormSoilWater") {
      if (auto* window = dynamic_cast<OwnHelp*>(active)) (window->*own)();
      return;
    }
    ShowHelp(request);
  });
}

void MDIFormMain::MenuHelpContents_Click() { HelpCommand("MenuHelpContents_Click", &OwnHelp::HelpContents, HelpRequest::Contents); }

void MDIFormMain::MenuHelpIndex_Click() { HelpCommand("MenuHelpIndex_Click", &OwnHelp::HelpIndex, HelpRequest::Index); }

void MDIFormMain::MenuHelpSearch_Click() { HelpCommand("MenuHelpSearch_Click", &OwnHelp::HelpSearch, HelpRequest::Search); }

void MDIFormMain::MenuHelpSubmitReport_Click() {
  Trapped(kMainFormClass, "MenuHelpSubmitReport_Click", {}, [&] { SubmitErrorReport(); });
}

void MDIFormMain::MenuHelpViewLog_Click() {
  Trapped(kMainFormClass, "MenuHelpViewLog_Click", {}, [&] {
    const std::string& log = Globals().LogFile;
    // A viewer that already shows the log is brought forward, which avoids a second window on the
    // same file. Viewers of other files are told apart by their file name.
    for (const LoadedWindow& window : LoadedWindows()) {
      if (window.Name != "FormViewText") continue;
      auto* viewer = dynamic_cast<DocumentForm*>(window.Widget.data());
      if (viewer && viewer->FileName() == log) {
        SetFocusTo(window.Widget);
        return;
      }
    }
    QWidget* window = LoadForm("FormViewText");
    if (!window) return;
    // The file name is given before the window is shown, so the viewer has it when its first show
    // event arrives.
    if (auto* viewer = dynamic_cast<DocumentForm*>(window)) viewer->SetFileName(log);
    ShowForm(window);
  });
}

void MDIFormMain::MenuHelpClearLog_Click() {
  Trapped(kMainFormClass, "MenuHelpClearLog_Click", {}, [&] { FileUtilities::Delete(Globals().LogFile, true, false); });
}

void MDIFormMain::MenuAbout_Click() {
  Trapped(kMainFormClass, "MenuAbout_Click", {}, [&] {
    QWidget* active = ActiveForm();
    // The soil water window answers About itself, just as it does the help commands; for other
    // windows, or none, the program's box is shown modally.
    if (FormName(active) == "FormSoilWater") {
      if (auto* own = dynamic_cast<OwnHelp*>(active)) own->About();
      return;
    }
    FormAbout about(this);
    about.exec();
  });
}

// --- Window events ---

void MDIFormMain::closeEvent(QCloseEvent* event) {
  // If the shutdown has already been carried out, the close is accepted straight away; running the
  // steps below again would save and end twice.
  if (ShutDownDone()) {
    event->accept();
    return;
  }
  // The document windows close first; one whose user cancels its save question
  // keeps the program running.
  if (!CloseDocumentWindows()) {
    event->ignore();
    return;
  }
  Trapped(kMainFormClass, "MDIForm_Unload", {Arg(0)}, [&] {
    // Stored once the documents have agreed to close, while the frame still has its final size and
    // place. A cancelled close therefore writes nothing.
    SaveGeometry();
    if (FindForm) {
      FindForm->close();
      FindForm = nullptr;
    }
  });
  // Passing true distinguishes this call, made from inside the frame's own closing, from
  // MenuExit_Click, which passes false.
  EndProgram(true);
  event->accept();
}

void MDIFormMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    Trapped(kMainFormClass, "MDIForm_Activate", {}, [&] { MDIFormActivate(); });
    return;
  }
  // Only another window of this program (a modal dialog, the Find dialog)
  // disables the frame; switching to another program leaves it as it is.
  QTimer::singleShot(0, this, [this] {
    QWidget* active = QApplication::activeWindow();
    if (active && active != this) MDIFormDeactivate();
  });
}

bool MDIFormMain::eventFilter(QObject* watched, QEvent* event) {
  // A right click on the empty document area opens the File menu at the pointer. The event is not
  // swallowed: it goes on to the base class and the viewport as usual.
  if (watched == area_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    Trapped(kMainFormClass, "MDIForm_MouseUp", {Arg(static_cast<int>(mouse->button())), Arg(0)}, [&] {
      if (mouse->button() == Qt::RightButton) menus_["MenuFile"]->popup(mouse->globalPosition().toPoint());
    });
  }
  return QMainWindow::eventFilter(watched, event);
}

void MDIFormMain::SaveGeometry() const {
  QSettings store(GeometryStore(), QSettings::IniFormat);
  // Stores Qt's own geometry bytes under the key that RestoreGeometry reads; the two must stay the
  // same, or the saved place is lost.
  store.setValue("MainWindow/Geometry", saveGeometry());
}

QSize FitToScreen(QSize wanted, QSize available) {
  // The window's frame and the desktop's panels take some room besides the
  // available area's: a tenth of it is left free.
  const QSize room(available.width() * 9 / 10, available.height() * 9 / 10);
  // Reduces a size in each direction to nine tenths of the available one. On 1024x600 the room is
  // 921x540, so 900x640 becomes 900x540. The lower bound of 1x1 keeps the result valid when the
  // available area is empty.
  return wanted.boundedTo(room).expandedTo(QSize(1, 1));
}

QSize FirstSize(QSize design, int menuBarWidth, QSize available) {
  // Widens the design size so that the menu bar fits on one line, then applies the screen limit.
  // With a menu bar 980 wide, 900x640 becomes 980x640, and on a 1024x600 screen the limit makes
  // that 921x540.
  return FitToScreen(QSize(std::max(design.width(), menuBarWidth), design.height()), available);
}

void MDIFormMain::RestoreGeometry() {
  QSettings store(GeometryStore(), QSettings::IniFormat);
  QByteArray geometry = store.value("MainWindow/Geometry").toByteArray();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Without a screen to ask, the design size itself stands in for the available area.
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 900, 640);
  if (geometry.isEmpty() || !restoreGeometry(geometry)) {
    resize(FirstSize(QSize(900, 640), menuBar()->sizeHint().width(), available.size()));
    // The resize must come first, since rect gives the current size. On a 1920x1080 area at the
    // origin the centres are 959,539 and 449,319, so a 900x640 window is placed at 510,220.
    move(available.center() - rect().center());
  } else if (!isMaximized()) {
    // The stored size may come from a larger screen, so it is limited to the present one. A
    // maximized window is left out, because its size follows the screen already.
    resize(FitToScreen(size(), available.size()));
  }
}

}  // namespace Shell
