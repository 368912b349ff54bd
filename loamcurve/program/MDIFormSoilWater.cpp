/*
 * Builds the main window and its menus, and turns menu clicks into calls on the soil water windows
 * or on the shared settings module. The constructor registers the window with that module, builds
 * the menus, then opens the first child and applies the command line to it. A document command
 * goes to the form that ActiveForm finds; a setting goes to globals_, which calls the Update
 * methods back to set check marks and captions. Those methods find their actions by object name,
 * so BuildMenus has to run before them. Closing goes through EndProgram, which unloads the
 * children first.
 */
#include "loamcurve/program/MDIFormSoilWater.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "commongui/DataFolders.h"
#include "commongui/ErrorReport.h"
#include "commongui/HelpPages.h"
#include "commongui/MdiArrange.h"
#include "commongui/MenuIcons.h"
#include "loamcurve/FormSoilWater.h"
#include "loamcurve/program/CommandLine.h"
#include "loamcurve/program/SoilWaterGlobals.h"
#include "loamview/SoilWaterControl.h"

// The menu pictures live in the program library's resources.

namespace LoamCurve {

using Errors::Arg;

// Hands the body to Errors::Trap together with the class and procedure names that identify the
// call. The argument list stays empty because the slots that use it take no arguments; Arrange has
// one to pass on and calls Errors::Trap itself.
template <class F>
void MDIFormSoilWater::Trapped(const char* procedure, F&& body) {
  Errors::Trap(ProgramContext(), "MDIFormSoilWater", procedure, {}, std::forward<F>(body));
}

// These names must match the object names given in BuildMenus. ActivateLCV and Deactivate pass
// over a name they cannot find, so a misspelt one would leave its item enabled or disabled for
// good without a message.
const QStringList& MDIFormSoilWater::DocumentItems() {
  static const QStringList items = {"MenuClose",       "MenuSave",      "MenuSaveAs", "MenuSaveChart",
                                    "MenuSaveChartAs", "MenuSaveImage", "MenuSaveImageAs", "MenuPrint",
                                    "MenuPrintChart",  "MenuPrintImage"};
  return items;
}

MDIFormSoilWater::MDIFormSoilWater(SoilWaterGlobals& globals, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), globals_(globals) {
  setObjectName("MDIFormSoilWater");
  // NewWindow composes the caption of a maximised child from this same text, trailing blank
  // included; change the two together.
  setWindowTitle("Loam Curve ");
  setWindowIcon(CommonGui::MenuIcon("TextureTriangle"));
  area_ = new QMdiArea(this);
  CommonGui::FollowPaletteBackground(*area_);
  // A window larger than the frame (a large desktop font, tiled windows held to
  // their least size) is reached by scrolling.
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
  // Twips of the design size through the logical DPI.
  resize(9120 * logicalDpiX() / 1440, 6150 * logicalDpiY() / 1440);
  // Registered here and not only in SoilWaterGlobals::Main, which gets its pointer after this
  // constructor has returned: calls to the module while the first window opens can then already
  // reach the main window.
  globals_.SetMainWindow(this);
  BuildMenus();
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { SubWindowActivated(w); });
  Trapped("MDIForm_Load", [&] {
    FormSoilWater* first = NewWindow();
    // Words that are not numbers are listed before values out of range: "Sand=150 Clay=abc" gives
    // the line for Clay first, then the one for Sand.
    QStringList problems = CommandLine::Unreadable(arguments, *first);
    problems += CommandLine::Apply(CommandLine::Read(arguments), *first);
    // Said once, after the window stands (the program's message hook is set by then).
    if (!problems.isEmpty())
      QTimer::singleShot(0, this, [this, problems] {
        // Runs from the event loop after the constructor has returned, hence the captured copy of
        // the list. With this window as the timer's context, the call is dropped if the window is
        // destroyed first.
        const QString text = "The command line was not taken as given:\n" + problems.join('\n');
        if (ShowMessage) ShowMessage(text);
        else QMessageBox::information(this, globals_.AppName(), text);
      });
  });
  // Start from disabled document items and enable them only if the first window really opened and
  // is active; without one they would have nothing to act on.
  Deactivate();
  if (ActiveForm()) ActivateLCV();
}

// Clears the module's pointer so that later broadcasts do not reach a destroyed window. The test
// leaves the pointer alone if another main window has been registered since.
MDIFormSoilWater::~MDIFormSoilWater() {
  if (globals_.MainWindow() == this) globals_.SetMainWindow(nullptr);
}

// The object name is the key under which Item finds the action later; the caption is free to
// change, as the tension items do with the unit system.
QAction* MDIFormSoilWater::Add(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut) {
  auto* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

// Searches the menus and submenus too, since findChild is recursive. An unknown name gives null,
// and the Update methods use the result without a test, so the names they ask for must exist.
QAction* MDIFormSoilWater::Item(const QString& name) const { return findChild<QAction*>(name); }

void MDIFormSoilWater::BuildMenus() {
  auto icon = [](const char* name) { return CommonGui::MenuIcon(name); };
  // Makes the slot for a command that is a plain FormSoilWater method. The active form is looked
  // up at the click, not when the menu is built, and with no active form the click does nothing.
  // The name and the member pointer are captured by value because this lambda's parameters are
  // gone by then.
  auto route = [this](const char* procedure, void (FormSoilWater::*member)()) {
    return [this, procedure, member] {
      Trapped(procedure, [&] {
        if (FormSoilWater* form = ActiveForm()) (form->*member)();
      });
    };
  };

  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("MenuFile");
  QAction* item = Add(file, "MenuNew", "&New");
  item->setIcon(icon("TextureTriangle"));
  connect(item, &QAction::triggered, this, [this] { Trapped("MenuNew_Click", [&] { NewWindow(); }); });
  connect(Add(file, "MenuClose", "&Close"), &QAction::triggered, this, [this] {
    Trapped("MenuClose_Click", [&] {
      if (FormSoilWater* form = ActiveForm()) form->Unload();
    });
  });
  file->addSeparator();
  item = Add(file, "MenuSave", "&Save", QKeySequence("Ctrl+S"));
  item->setIcon(icon("Save"));
  connect(item, &QAction::triggered, this, route("MenuSave_Click", &FormSoilWater::SaveData));
  connect(Add(file, "MenuSaveAs", "Save &As ..."), &QAction::triggered, this,
          route("MenuSaveAs_Click", &FormSoilWater::SaveDataAs));
  file->addSeparator();
  connect(Add(file, "MenuSaveChart", "Save Chart (*.bmp)"), &QAction::triggered, this,
          route("MenuSaveChart_Click", &FormSoilWater::SaveChart));
  connect(Add(file, "MenuSaveChartAs", "Save Chart As (*.bmp) ..."), &QAction::triggered, this,
          route("MenuSaveChartAs_Click", &FormSoilWater::SaveChartAs));
  file->addSeparator();
  connect(Add(file, "MenuSaveImage", "Save Image (*.bmp)"), &QAction::triggered, this,
          route("MenuSaveImage_Click", &FormSoilWater::SaveImage));
  connect(Add(file, "MenuSaveImageAs", "Save Image As (*.bmp) ..."), &QAction::triggered, this,
          route("MenuSaveImageAs_Click", &FormSoilWater::SaveImageAs));
  file->addSeparator();
  item = Add(file, "MenuPrintSetup", "Print Set&up ...");
  item->setIcon(icon("PrintSetup"));
  connect(item, &QAction::triggered, this, [this] {
    Trapped("MenuPrintSetup_Click", [&] {
      QPrinter printer;
      QPageSetupDialog dialog(&printer, this);
      dialog.exec();  // the choice is not kept
    });
  });
  item = Add(file, "MenuPrint", "&Print ...", QKeySequence("Ctrl+P"));
  item->setIcon(icon("Print"));
  connect(item, &QAction::triggered, this, [this] {
    Trapped("MenuPrint_Click", [&] {
      if (FormSoilWater* form = ActiveForm()) form->PrintData();
    });
  });
  connect(Add(file, "MenuPrintChart", "Print Chart ..."), &QAction::triggered, this, [this] {
    Trapped("MenuPrintChart_Click", [&] {
      if (FormSoilWater* form = ActiveForm()) form->PrintChart();
    });
  });
  connect(Add(file, "MenuPrintImage", "Print Image ..."), &QAction::triggered, this, [this] {
    Trapped("MenuPrintImage_Click", [&] {
      if (FormSoilWater* form = ActiveForm()) form->PrintImage();
    });
  });
  file->addSeparator();
  connect(Add(file, "MenuExit", "E&xit", QKeySequence("Ctrl+Q")), &QAction::triggered, this,
          [this] { Trapped("MenuExit_Click", [&] { globals_.EndProgram(false); }); });

  QMenu* options = menuBar()->addMenu("&Options");
  options->setObjectName("MenuOptions");
  QMenu* units = options->addMenu("&Units");
  units->setObjectName("MenuUnits");
  // Makes a checkable item that gives a fixed value to a setter. Qt toggles the mark on a click by
  // itself: choosing English while English is set would uncheck it, and the setter, given the
  // current value, broadcasts nothing. The explicit updates after the call put the mark back.
  auto setting = [this](QAction* action, const char* procedure, void (SoilWaterGlobals::*setter)(int32_t),
                        int32_t value) {
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, procedure, setter, value] {
      Trapped(procedure, [&] { (globals_.*setter)(value); });
      // The check marks follow the program's setting, not the click.
      UpdateUnitSystem();
      UpdateGravelUnits();
      UpdateTensionRange();
      UpdateSoilEquation();
    });
  };
  setting(Add(units, "MenuUnitsEnglish", "&English", QKeySequence("Ctrl+E")), "MenuUnitsEnglish_Click",
          &SoilWaterGlobals::SetUnitSystem, 1);
  setting(Add(units, "MenuUnitsMetric", "&Metric", QKeySequence("Ctrl+M")), "MenuUnitsMetric_Click",
          &SoilWaterGlobals::SetUnitSystem, 2);
  units->addSeparator();
  setting(Add(units, "MenuUnitsGravelVolume", "Gravel: % &Volume"), "MenuUnitsGravelVolume_Click",
          &SoilWaterGlobals::SetGravelUnits, 1);
  setting(Add(units, "MenuUnitsGravelWeight", "Gravel: % &Weight"), "MenuUnitsGravelWeight_Click",
          &SoilWaterGlobals::SetGravelUnits, 2);
  QMenu* range = options->addMenu("&Chart Range");
  range->setObjectName("MenuChartRange");
  // The captions start in bar; UpdateUnitSystem rewrites them in kPa for metric units. Note the
  // values: 2 is the large range and 1 the small one.
  setting(Add(range, "MenuTensionLarge", "Tension: 0 - 15 bar"), "MenuTensionLarge_Click",
          &SoilWaterGlobals::SetTensionRange, 2);
  setting(Add(range, "MenuTensionSmall", "Tension: 0 - 0.5 bar"), "MenuTensionSmall_Click",
          &SoilWaterGlobals::SetTensionRange, 1);
  options->addSeparator();
  QMenu* equations = options->addMenu("Soil Equations");
  equations->setObjectName("MenuEquationSet");
  const char* equationNames[] = {"Saxton et al. 2006", "Saxton et al. 1986", "Rawls et al."};
  // The loop number is at once the setting's value, the end of the action's name, which
  // UpdateSoilEquation looks up, and the function key: 2 gives MenuSoilEquation2, Ctrl+F2 and
  // SetSoilEquation(2). Only the caption array counts from 0.
  for (int i = 1; i <= 3; ++i) {
    const QByteArray name = "MenuSoilEquation" + QByteArray::number(i);
    QAction* action = Add(equations, name.constData(), equationNames[i - 1], QKeySequence(QString("Ctrl+F%1").arg(i)));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, i] {
      Trapped("MenuSoilEquation_Click", [&] { globals_.SetSoilEquation(i); });
      UpdateSoilEquation();
    });
    // Disabled as well as hidden, so that Ctrl+F3 does nothing. The action must still exist
    // because UpdateSoilEquation looks up all three without testing for null.
    if (i == 3) {  // not offered
      action->setVisible(false);
      action->setEnabled(false);
    }
  }

  QMenu* window = menuBar()->addMenu("&Window");
  window->setObjectName("MenuWindow");
  const char* arrangeNames[] = {"MenuCascade", "MenuTileHorizontally", "MenuTileVertically", "MenuArrangeIcons"};
  const char* arrangeCaptions[] = {"&Cascade", "Tile &Horizontally", "Tile &Vertically", "&Arrange Icons"};
  // The codes are those of Arrange and index both arrays; their order here is the menu's order:
  // the two tilings, then cascade, then icons.
  for (int code : {1, 2, 0, 3})
    connect(Add(window, arrangeNames[code], arrangeCaptions[code]), &QAction::triggered, this,
            [this, code] { Arrange(code); });
  window->addSeparator();
  // The open windows, listed when the menu opens.
  connect(window, &QMenu::aboutToShow, this, [this, window] {
    // Removes the entries of the last opening, told from the fixed items by the windowEntry
    // property. Deleting an action takes it out of the menu, which is harmless to the loop because
    // actions() returns a copy of the list.
    for (QAction* action : window->actions())
      if (action->property("windowEntry").toBool()) delete action;
    int n = 0;
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
      // The number doubles as the access key, so the first window reads "&1" and its title. From
      // the tenth on only the first digit is the key: "&10" answers to 1 again.
      QAction* entry = window->addAction(QString("&%1 %2").arg(++n).arg(sub->windowTitle()));
      entry->setProperty("windowEntry", true);
      entry->setCheckable(true);
      entry->setChecked(sub == area_->activeSubWindow());
      connect(entry, &QAction::triggered, this, [this, sub] { area_->setActiveSubWindow(sub); });
    }
  });

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("MenuHelp");
  item = Add(help, "MenuHelpContents", "&Contents", QKeySequence(Qt::Key_F1));
  item->setIcon(icon("Help"));
  connect(item, &QAction::triggered, this, [this] { Trapped("MenuHelpContents_Click", [&] { HelpForm().HelpContents(); }); });
  item = Add(help, "MenuHelpIndex", "&Index");
  item->setVisible(false);
  connect(item, &QAction::triggered, this, [this] { Trapped("MenuHelpIndex_Click", [&] { HelpForm().HelpIndex(); }); });
  item = Add(help, "MenuHelpSearch", "&Search");
  item->setIcon(icon("HelpSearch"));
  connect(item, &QAction::triggered, this, [this] { Trapped("MenuHelpSearch_Click", [&] { HelpForm().HelpSearch(); }); });
  help->addSeparator();
  connect(Add(help, "MenuHelpSubmitReport", "Submit Error Report"), &QAction::triggered, this,
          [this] { Trapped("MenuHelpSubmitReport_Click", [&] { SubmitErrorReport(); }); });
  connect(Add(help, "MenuHelpClearLog", "Clear Event Log"), &QAction::triggered, this,
          [this] { Trapped("MenuHelpClearLog_Click", [&] { ClearEventLog(); }); });
  help->addSeparator();
  connect(Add(help, "MenuAbout", "&About"), &QAction::triggered, this,
          [this] { Trapped("MenuAbout_Click", [&] { HelpForm().About(); }); });
}

// Creates the form, wraps it in a frame of the MDI area and makes it the active one. The frame
// owns the form and deletes itself on closing, so callers must not keep the returned pointer
// beyond the window's life.
FormSoilWater* MDIFormSoilWater::NewWindow() {
  auto* form = new FormSoilWater(globals_);
  form->SWControl().OpenHelp = [this](const QString& page) { OpenHelpPage(page); };
  QMdiSubWindow* frame = area_->addSubWindow(form);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowIcon(windowIcon());
  // Set before the window is shown, since changing the flags of a visible widget hides it.
  frame->setWindowFlags(frame->windowFlags() & ~Qt::WindowMinimizeButtonHint);
  // Forgets a form that is unloading; otherwise the next activation would call FormDeactivate on a
  // form that may be gone.
  connect(form, &FormSoilWater::FormUnloading, this, [this, form] {
    if (lastActive_ == form) lastActive_ = nullptr;
  });
  // The frame's caption joins a maximised window's when it is maximised, and
  // not again when the window's caption changes later (the command line's
  // soil, a texture picked): it follows here.
  connect(frame, &QWidget::windowTitleChanged, this, [this, frame](const QString& title) {
    // A maximised window that is not the active one must not put its title on the main window.
    if (frame->isMaximized() && area_->activeSubWindow() == frame)
      setWindowTitle(QStringLiteral("%1 - [%2]").arg(QStringLiteral("Loam Curve "), title));
  });
  frame->showMaximized();
  area_->setActiveSubWindow(frame);
  return form;
}

QMdiSubWindow* MDIFormSoilWater::FrameOf(FormSoilWater* form) const {
  return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

// activeSubWindow is null while another window or program has the focus, so the area's current
// child stands in and a command still finds its form. A form that is no longer among the open
// windows counts as none.
FormSoilWater* MDIFormSoilWater::ActiveForm() const {
  QMdiSubWindow* active = area_->activeSubWindow();
  if (!active) active = area_->currentSubWindow();
  auto* form = active ? qobject_cast<FormSoilWater*>(active->widget()) : nullptr;
  return form && FormSoilWater::OpenWindows().contains(form) ? form : nullptr;
}

// Qt passes null when no child is active; the last form is then deactivated and none takes its
// place. A repeated signal for the same form is ignored. The old form is told before the new one,
// so that its deactivation cannot undo what the new one sets.
void MDIFormSoilWater::SubWindowActivated(QMdiSubWindow* window) {
  auto* form = window ? qobject_cast<FormSoilWater*>(window->widget()) : nullptr;
  if (form == lastActive_) return;
  if (lastActive_) lastActive_->FormDeactivate();
  lastActive_ = form;
  if (form) form->FormActivate();
}

void MDIFormSoilWater::ActivateLCV() {
  for (const QString& name : DocumentItems())
    if (QAction* action = Item(name)) action->setEnabled(true);
}

void MDIFormSoilWater::Deactivate() {
  for (const QString& name : DocumentItems())
    if (QAction* action = Item(name)) action->setEnabled(false);
}

// Only marks and captions change here, not the range setting: at 100 kPa to the bar, 15 bar reads
// 1500 kPa and 0.5 bar reads 50 kPa.
void MDIFormSoilWater::UpdateUnitSystem() {
  const bool si = globals_.UnitSystem() == 2;
  Item("MenuUnitsEnglish")->setChecked(!si);
  Item("MenuUnitsMetric")->setChecked(si);
  Item("MenuTensionLarge")->setText(si ? "Tension: 0 - 1500 kPa" : "Tension: 0 - 15 bar");
  Item("MenuTensionSmall")->setText(si ? "Tension: 0 - 50 kPa" : "Tension: 0 - 0.5 bar");
}

void MDIFormSoilWater::UpdateGravelUnits() {
  const bool volume = globals_.GravelUnits() == 1;
  Item("MenuUnitsGravelVolume")->setChecked(volume);
  Item("MenuUnitsGravelWeight")->setChecked(!volume);
}

void MDIFormSoilWater::UpdateTensionRange() {
  const bool small = globals_.TensionRange() == 1;
  Item("MenuTensionSmall")->setChecked(small);
  Item("MenuTensionLarge")->setChecked(!small);
}

void MDIFormSoilWater::UpdateSoilEquation() {
  for (int i = 1; i <= 3; ++i) Item(QString("MenuSoilEquation%1").arg(i))->setChecked(globals_.SoilEquation() == i);
}

void MDIFormSoilWater::Arrange(int code) {
  Errors::Trap(ProgramContext(), "MDIFormSoilWater", "Arrange", {Arg(code)},
               [&] { CommonGui::ArrangeSubWindows(*area_, code); });
}

// Help needs a form to carry it out, so asking for help with no window open opens one. The result
// is therefore never null.
FormSoilWater& MDIFormSoilWater::HelpForm() {
  const QList<FormSoilWater*> open = FormSoilWater::OpenWindows();
  return open.isEmpty() ? *NewWindow() : *open.first();
}

QString MDIFormSoilWater::HelpFolder() {
  return QString::fromStdString(CommonGui::ShippedDataFolder()) + "/Help/LoamCurve";
}

void MDIFormSoilWater::OpenHelpPage(const QString& page) {
  // The panel asks for "contents", "index" or "search"; the pages are Kova's own.
  CommonGui::OpenHelpPage(HelpFolder(), FormSoilWater::HelpPageOf(page), [this](const QString& text) {
    if (ShowMessage) ShowMessage(text);
    else QMessageBox::information(this, globals_.AppName(), text);
  });
}

// Tries both files even if the first cannot be deleted, and reports the failures in one message. A
// file that does not exist counts as cleared, so with no log at all the result is true and nothing
// is said.
bool MDIFormSoilWater::ClearEventLog() {
  // The log may be in the program folder or, when that was not writable, in the
  // user's state folder; both go.
  const LibraryContext& program = ProgramContext();
  QStringList paths = {QString::fromStdString(Errors::EventLogPath(program)),
                       QString::fromStdString(Errors::FallbackEventLogPath(program))};
  // An empty path is dropped, and when both locations are the same file it is handled once.
  paths.removeAll(QString());
  paths.removeDuplicates();
  QStringList kept;
  for (const QString& path : paths) {
    if (!QFileInfo::exists(path)) continue;
    QFile file(path);
    if (!file.remove()) kept << path + " (" + file.errorString() + ")";
  }
  if (kept.isEmpty()) return true;
  const QString text = "The event log cannot be deleted: " + kept.join(", ");
  if (ShowMessage) ShowMessage(text);
  else QMessageBox::warning(this, globals_.AppName(), text);
  return false;
}

// The address is read at the click, so a value given to SetReportEMail in the meantime is used.
void MDIFormSoilWater::SubmitErrorReport() {
  ErrorReport report(this);
  report.ErrorPrompt(globals_.LogFile().toStdString(), globals_.ReportEMail().toStdString(),
                     globals_.AppName().toStdString(), false, false);
}

// True tells EndProgram that this window is already closing, so it unloads the children but does
// not call close() again from inside the close event.
void MDIFormSoilWater::closeEvent(QCloseEvent* event) {
  globals_.EndProgram(true);
  QMainWindow::closeEvent(event);
}

}  // namespace LoamCurve
