/*
 * Runs the program from start to shut-down and routes documents, option changes and save notices
 * between its windows. Main builds the state that Globals() holds, creates the main window
 * disabled and leaves it to ClosingSplash to enable it; EndProgram closes the document windows
 * first and then releases that state once. A document opens by its type word: OpenDocument looks
 * for a window that holds the file, else makes one through FormRegistry and lists it. Broadcasts
 * walk that list and reach a window when the heard set registered for its class covers the event
 * and the window implements the matching interface. Messages and questions go through replaceable
 * function objects, so the logic does not depend on a message box.
 */
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/FileTypeQueries.h"

#include <algorithm>
#include <map>

#include <QApplication>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QStyle>

#include "common/Errors.h"
#include "kovadesk/shell/ShellTrap.h"
#include "common/FileUtilities.h"
#include "common/LibraryContext.h"
#include "common/Registry.h"
#include "kovadesk/shell/DataRoot.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/ErrorReporting.h"
#include "kovadesk/shell/FormAbout.h"
#include "kovadesk/shell/FormUserOptions.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/Settings.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

#ifndef KOVA_REPORT_EMAIL
// A build can define the report address itself; this definition only lets the code compile where
// the build gives none.
#define KOVA_REPORT_EMAIL ""
#endif

namespace Shell {

namespace {

using Errors::Arg;

// The class name handed to Trapped together with the procedure name, so both must be kept in step
// when a function is renamed.
constexpr std::string_view kGlobalsClass = "InterfaceGlobals";

// A QPointer turns null by itself when the window is deleted, so a late MainWindow() call gets
// null and not a dangling pointer.
QPointer<MDIFormMain>& MainWindowPointer() {
  static QPointer<MDIFormMain> window;
  return window;
}

// The list itself, in creation order. It can hold entries whose widget has been deleted;
// LoadedWindows() drops these before it hands out a copy.
std::vector<LoadedWindow>& Windows() {
  static std::vector<LoadedWindow> windows;
  return windows;
}

// Set by EndProgram before it releases anything and cleared by Main, so that the release runs once
// for each start.
bool& ShutDown() {
  static bool done = false;
  return done;
}

// Keeps the start option beyond Main, since ClosingSplash reads it later from the event loop.
bool& AskUser() {
  static bool ask = true;
  return ask;
}

// Main does not clear this map: a follower registered before the start is kept and is told the log
// settings at each later start.
std::map<std::string, EventLogFollower>& EventLogFollowers() {
  static std::map<std::string, EventLogFollower> followers;
  return followers;
}

// The program's event log settings, for the program and every library it uses.
void ShareEventLog(const ProgramState& g) {
  // Called twice during start-up: first so that early errors have a log, then again once the
  // contact file has been read into the same state.
  Errors::SetEventLogInformation(ProgramContext(), g.LogFile, g.ReportEMail, g.AppName);
  Errors::SetEventLogInformation(TabulaContext(), g.LogFile, g.ReportEMail, g.AppName);
  Errors::SetEventLogInformation(UnitsContext(), g.LogFile, g.ReportEMail, g.AppName);
  for (const auto& [name, follow] : EventLogFollowers()) Errors::Step([&] { follow(g.LogFile, g.ReportEMail, g.AppName); });
}

// The windows whose kind hears `heard`, in creation order.
template <class F>
void ForEachWindow(HeardSet heard, F&& visit) {
  // The loop walks a copy of the list, so a visited window may open or close others. The QPointer
  // test skips a window that was deleted by an earlier visit.
  for (const LoadedWindow& window : LoadedWindows())
    if (window.Widget && FormRegistry::Hears(window.Name, heard)) visit(window.Widget.data());
}

}  // namespace

// Anything but Yes counts as no, however the box was closed.
std::function<bool(const QString& title, const QString& text)> AskYesNo = [](const QString& title,
                                                                             const QString& text) {
  return QMessageBox::information(QApplication::activeWindow(), title, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
};

void WidenForTitle(QMessageBox& box) {
  // A window manager cuts a caption wider than its window; the caption's room
  // is the text's width and, beside it, the title bar's icon and three buttons
  // with their spacing (some seven title bar heights on common desktops).
  const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
  // The box's own style is asked, as the title bar height differs from one desktop style to
  // another.
  const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
  // With a caption 200 pixels wide, a title bar of 24 and a font height of 16, the box needs 200 +
  // 7 * 24 = 368 pixels.
  const int needed = metrics.horizontalAdvance(box.windowTitle()) + 7 * std::max(titleBar, metrics.height());
  // The spacer has no height and spans all columns of a new last row, so it sets a minimum width
  // without moving the text or buttons. A layout of another kind is left as it is.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void ShowInformation(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, QApplication::activeWindow());
  box.setObjectName("Information");
  // Must come before exec, which does not return until the box is closed.
  WidenForTitle(box);
  box.exec();
}

// Callers use this object and not ShowInformation, so that replacing it redirects every message
// sent through it.
std::function<void(const QString& title, const QString& text)> Inform = [](const QString& title,
                                                                          const QString& text) {
  ShowInformation(title, text);
};

void ShowAlert(const QString& title, const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), title, text, QMessageBox::Ok);
}

std::function<void(const QString& title, const QString& text)> Alert = [](const QString& title,
                                                                         const QString& text) {
  ShowAlert(title, text);
};

bool ShowOkCancel(MessageIcon icon, const QString& title, const QString& text) {
  QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::Warning, title, text,
                  QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  // exec returns the button that ended the box; closing it yields the escape button, hence false.
  return box.exec() == QMessageBox::Ok;
}

std::function<bool(MessageIcon icon, const QString& title, const QString& text)> AskOkCancel =
    [](MessageIcon icon, const QString& title, const QString& text) { return ShowOkCancel(icon, title, text); };

std::function<YesNoCancel(const QString& title, const QString& text)> AskYesNoCancel = [](const QString& title,
                                                                                         const QString& text) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setEscapeButton(QMessageBox::Cancel);
  // Cancel needs no case of its own: the escape button and any unexpected result both fall to the
  // default, the answer that loses nothing.
  switch (box.exec()) {
    case QMessageBox::Yes: return YesNoCancel::Yes;
    case QMessageBox::No: return YesNoCancel::No;
    default: return YesNoCancel::Cancel;
  }
};

bool SaveQuestionAllowsClose(const QString& text, const std::function<bool()>& save) {
  // The name is empty until Main has set it; the box then still gets a title.
  switch (AskYesNoCancel(Q(Globals().AppName.empty() ? std::string("KOVA") : Globals().AppName), text)) {
    case YesNoCancel::No: return true;
    // With Yes and no save function the answer is false: the window stays open, since nothing was
    // written.
    case YesNoCancel::Yes: return save && save();
    case YesNoCancel::Cancel: break;
  }
  return false;
}

MDIFormMain* MainWindow() { return MainWindowPointer(); }

void FollowProgramEventLog(const std::string& name, EventLogFollower follow) {
  // An empty function is refused here, because ShareEventLog calls each stored follower without
  // testing it.
  if (!follow) return;
  const ProgramState& g = Globals();
  // A log file name in the globals is the sign that the program has started. The call has to come
  // before the move below, which leaves `follow` without its target.
  if (!g.LogFile.empty()) follow(g.LogFile, g.ReportEMail, g.AppName);
  EventLogFollowers()[name] = std::move(follow);
}

bool ShutDownDone() { return ShutDown(); }

// --- Start-up ---

void Main(const StartOptions& options) {
  // These resets let Main run more than once in a process: state, flags and window list of a
  // former run are gone before the new start begins.
  ResetGlobals();
  ShutDown() = false;
  AskUser() = options.AskForUser;
  Windows().clear();
  // The result is dropped on purpose; the call after the start files have been read is the one
  // whose answer the user sees.
  TakeSetAsideFiles();
  ProgramState& g = Globals();
  Trapped(kGlobalsClass, "Main", {}, [&] {
    // The data root stands for the program folder; a first start fills it.
    g.ReportEMail = KOVA_REPORT_EMAIL;
    g.AppName = "KOVA";
    // Name and log file are set before the data root is filled, so that an error while filling it
    // already has a log to go to.
    g.LogFile = options.LogFile.empty() ? DefaultEventLogFile() : options.LogFile;
    ShareEventLog(g);
    std::string root = options.DataRoot.empty() ? DefaultDataRoot() : options.DataRoot;
    FillReport fill;
    // The report is kept outside the step because the user is told of folders not made only after
    // the main window is up.
    Errors::Step([&] { fill = FillDataRoot(root, options.ShippedData); });
    if (!options.ShippedData.empty()) SetHelpFolder(options.ShippedData + "/Help");
    // Exit in an error report ends the program through the main window's closing.
    ProgramContext().CloseWindows = [] {
      // An error can be reported before the main window exists, hence the test.
      if (MDIFormMain* window = MainWindow()) window->close();
    };
    InstallErrorReporting(options.Prompt);
    // Inform is looked up when the message comes, so a replacement made after the start is used as
    // well.
    Registry::ShowMessage = [](const std::string& text) { Inform("KOVA", Q(text)); };
    g.AppPath = root;
    Errors::Step([&] { ReadContactInfo(g); });
    // From here on a trapped error of any library lands in the log that View Event Log shows.
    ShareEventLog(g);

    QPointer<FormAbout> splash;
    // The splash deletes itself on closing, which may happen while the start is still running. The
    // QPointer shows that, and each later use tests it. Its handler is set before it is shown, so
    // that no closing is missed.
    if (options.ShowSplash) {
      splash = new FormAbout;
      splash->setAttribute(Qt::WA_DeleteOnClose);
      splash->OnSplashClosed = [] { ClosingSplash(); };
      splash->ShowSplash(options.SplashMilliseconds);
    }

    Errors::Step([&] {
      std::string unitsFolder = DocumentPath("System");
      bool own = FileUtilities::FileExists(unitsFolder + "/Units.ini") &&
                 FileUtilities::FileExists(unitsFolder + "/Units.ftmp");
      // Both unit files must be present for the user's own folder to count: with Units.ini but no
      // Units.ftmp the conversion is given an empty folder name.
      g.SharedUnitConversion = std::make_shared<UnitConversion>(own ? unitsFolder : std::string());
      g.SharedUnitConversion->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
    });
    // Lives only as long as the start; the record sets read through it stay in the globals until
    // EndProgram releases them.
    Database db;
    db.SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
    Errors::Step([&] { ReadStartKeys(g); });
    Errors::Step([&] { ReadSettings(g, db); });
    // Makes sure there is a recent files table even when the settings gave none or could not be
    // read.
    if (!g.RecentFilesRS) g.RecentFilesRS = db.AddTable("Recent Files");
    Errors::Step([&] { ReadUsers(g, db); });

    auto* window = new MDIFormMain;
    // Stored at once, since the option setters below find the main window through MainWindow().
    MainWindowPointer() = window;
    // The user cannot work in the window while the start is still reading; ClosingSplash enables
    // it again.
    window->setEnabled(false);
    // The display choices that are not saved start from their defaults every time.
    SetUnitSystem(g.SavedUnitSystem);
    SetGravelUnits(Weight);
    SetTensionRange(Large);
    SetSoilEquation(Saxton2005Texture);
    window->show();
    if (splash) splash->raise();

    // The file types have to be read before the command line's document is opened, as its type is
    // found by its extension.
    Errors::Step([&] { ReadFileTypes(g, db); });
    Errors::Step([&] { ReadGenericFields(g, db); });
    // Start files that could not be used were set aside: the user hears of it once.
    if (const auto aside = TakeSetAsideFiles(); !aside.empty()) Inform(Q(g.AppName), Q(SetAsideMessage(aside)));
    if (fill.FoldersNotMade > 0) Inform(Q(g.AppName), Q(FoldersNotMadeMessage(fill)));

    OpenNamedDocument(options.CommandLine);

    // Both ways end in ClosingSplash. With a splash its closing handler makes the call; without
    // one the call is queued, so it runs from the event loop and not inside Main, and is dropped
    // if the window is deleted first.
    if (splash) splash->UnloadSplash();
    else QMetaObject::invokeMethod(window, [] { ClosingSplash(); }, Qt::QueuedConnection);
  });
}

QString NotRegularFileText(const std::string& path) {
  return "\"" + Q(path) + "\" cannot be opened: it is not a regular file (a folder, a device, a pipe or a socket is "
         "never a document).";
}

void OpenNamedDocument(const std::string& commandLine) {
  // The command line names one document, with or without double quotes.
  std::string path = commandLine;
  // The length test keeps a single quote character from counting as both ends. A pair of quotes
  // with nothing between them becomes empty and is ignored.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  if (path.empty()) return;
  // A document that cannot be opened is said so: a start that shows nothing
  // would leave the user guessing.
  const ProgramState& g = Globals();
  // The tests run from the path to the type, so the user is told the first reason that applies.
  // OpenFile says nothing about an unknown type, which is why the type is tested here.
  if (FileUtilities::NotRegularFile(path))
    Inform(Q(g.AppName), NotRegularFileText(path));
  else if (!FileUtilities::FileExists(path))
    Inform(Q(g.AppName), "The document named on the command line, \"" + Q(path) + "\", does not exist.");
  else if (DocumentTypeOf(path).empty())
    Inform(Q(g.AppName), "\"" + Q(path) + "\" cannot be opened: its extension is not one of the file types in " +
                             Q(ShownPath(StoredPath(g.FilesFile))) + ".");
  else
    OpenFile(path);
}

void ClosingSplash() {
  Trapped(kGlobalsClass, "ClosingSplash", {}, [&] {
    MDIFormMain* window = MainWindow();
    // A queued call or a closing splash can arrive when there is no main window.
    if (!window) return;
    // Enabled and activated before the dialog, whose exec holds this function until the user has
    // answered.
    window->setEnabled(true);
    window->activateWindow();
    window->MDIFormActivate();
    if (!AskUser()) return;
    FormUserOptions dialog;
    dialog.exec();
  });
}

bool CloseDocumentWindows() {
  // Every document window closes itself, asking its own save question; a
  // Cancel there stops the shut-down and the program runs on. The next window
  // is taken from the live list each time: a window that closes others (a
  // project window its result views) takes them off it, and they are not
  // asked again. A window is asked once, also when it stays listed.
  std::vector<QPointer<QWidget>> asked;
  // Each pass asks one window not asked before, including one opened meanwhile. A deleted window
  // leaves a null entry in `asked`, which matches no live window, so a new widget at the same
  // address is still asked.
  for (;;) {
    QWidget* widget = nullptr;
    for (const LoadedWindow& window : LoadedWindows())
      if (std::find(asked.begin(), asked.end(), window.Widget) == asked.end()) {
        widget = window.Widget;
        break;
      }
    if (!widget) return true;
    asked.emplace_back(widget);
    // A document normally sits in an MDI frame. Closing the frame passes the close on to the
    // widget inside, and a refusal there comes back as false.
    auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    if (!(sub ? sub->close() : widget->close())) return false;
  }
}

bool EndProgram(bool keepMainWindow) {
  // Only a window's refusal changes this. A second call after the shut-down also returns true when
  // no document window refuses.
  bool closed = true;
  Trapped(kGlobalsClass, "EndProgram", {Arg(keepMainWindow)}, [&] {
    if (!CloseDocumentWindows()) {
      closed = false;
      return;
    }
    // The main window goes only after the documents have agreed to close, so a Cancel leaves the
    // whole program standing.
    if (!keepMainWindow && MainWindow() && !ShutDown()) {
      if (!MainWindow()->close()) {
        closed = false;
        return;
      }
    }
    // Read again because closing the main window may have run the shut-down already.
    if (ShutDown()) return;
    // Set before the release, so that a call arriving during it does not start the release again.
    ShutDown() = true;
    ProgramState& g = Globals();
    g.SharedUnitConversion.reset();
    g.UsersRS.reset();
    g.FileTypesRS.reset();
    g.FileLocationsRS.reset();
    g.FileExtensionsRS.reset();
    g.GraphExtraFieldsRS.reset();
    g.ClimateDataExtraFieldsRS.reset();
    // The recent files table is still alive here and is released only after the settings have been
    // written; the other tables are gone by now.
    Errors::Step([&] { WriteSettings(g); });
    g.RecentFilesRS.reset();
    // Comes last, so that error reporting is still installed while the settings are written.
    UninstallErrorReporting();
  });
  return closed;
}

// --- Option broadcasts ---

namespace {

void Broadcast(int32_t& global, int32_t value, HeardSet heard, void (*update)(QWidget*),
               void (MDIFormMain::*mainUpdate)()) {
  // An unchanged value costs nothing: no busy cursor and no redraw. The value compared is the one
  // the setter has already brought into range.
  if (value == global) return;
  BusyCursor busy;
  // The global changes before anyone is told, because the update calls carry no value and a window
  // has to read the new one from the state.
  global = value;
  if (MDIFormMain* window = MainWindow()) (window->*mainUpdate)();
  ForEachWindow(heard, [&](QWidget* form) { update(form); });
}

}  // namespace

void SetUnitSystem(int32_t value) {
  Trapped(kGlobalsClass, "SetUnitSystem", {Arg::Type("UnitSystemEnum")}, [&] {
    // A value that is neither English nor SI, as a settings file may hold, becomes English before
    // it is compared and stored.
    Broadcast(Globals().UnitSystem, value == English || value == SI ? value : English,
              HearsUnitSystem,
              [](QWidget* form) {
                // A window registered for the event whose class lacks the interface is passed
                // over.
                if (auto* target = dynamic_cast<UnitSystemUpdating*>(form)) target->UpdateUnitSystem();
              },
              &MDIFormMain::UpdateUnitSystem);
  });
}

void SetGravelUnits(int32_t value) {
  Trapped(kGlobalsClass, "SetGravelUnits", {Arg::Type("PercentEnum")}, [&] {
    // Any value but Volume or Weight becomes Weight.
    Broadcast(Globals().GravelUnits, value == Volume || value == Weight ? value : Weight, HearsGravelUnits,
              [](QWidget* form) {
                if (auto* target = dynamic_cast<GravelUnitsUpdating*>(form)) target->UpdateGravelUnits();
              },
              &MDIFormMain::UpdateGravelUnits);
  });
}

void SetTensionRange(int32_t value) {
  Trapped(kGlobalsClass, "SetTensionRange", {Arg::Type("TenDisplayRangeEnum")}, [&] {
    // Any value but Small or Large becomes Large.
    Broadcast(Globals().TensionRange, value == Small || value == Large ? value : Large, HearsTensionRange,
              [](QWidget* form) {
                if (auto* target = dynamic_cast<SoilDisplayUpdating*>(form)) target->UpdateTensionRange();
              },
              &MDIFormMain::UpdateTensionRange);
  });
}

void SetSoilEquation(int32_t value) {
  Trapped(kGlobalsClass, "SetSoilEquation", {Arg::Type("SoilEquationEnum")}, [&] {
    // Tests a range and not single values, so a new equation must be numbered between these two
    // ends to be accepted.
    Broadcast(Globals().SoilEquation, value >= Saxton2005Texture && value <= RawlsMorphology ? value : Saxton2005Texture,
              HearsSoilEquation,
              [](QWidget* form) {
                // Shares its interface with the tension range but not its heard set, so a class
                // can be registered for one of the two alone.
                if (auto* target = dynamic_cast<SoilDisplayUpdating*>(form)) target->UpdateSoilEquation();
              },
              &MDIFormMain::UpdateSoilEquation);
  });
}

void UpdateFileOptions() {
  Trapped(kGlobalsClass, "UpdateFileOptions", {}, [&] {
    BusyCursor busy;
    // There is no value to compare here, so each call reaches all listening windows; the main
    // window is not told.
    ForEachWindow(HearsFileOptions, [](QWidget* form) {
      if (auto* target = dynamic_cast<FileOptionsUpdating*>(form)) target->UpdateFileOptions();
    });
  });
}

void Deactivate() {
  Trapped(kGlobalsClass, "Deactivate", {}, [&] {
    if (MDIFormMain* window = MainWindow()) window->Deactivate();
  });
}

void ActivateLCV() {
  Trapped(kGlobalsClass, "ActivateLCV", {}, [&] {
    if (MDIFormMain* window = MainWindow()) window->ActivateLCV();
  });
}

// --- Loaded windows ---

std::vector<LoadedWindow> LoadedWindows() {
  std::vector<LoadedWindow>& windows = Windows();
  windows.erase(std::remove_if(windows.begin(), windows.end(), [](const LoadedWindow& w) { return !w.Widget; }),
                windows.end());
  // Returned by value: callers can loop over it while windows are opened, closed or unlisted.
  return windows;
}

std::string FormName(const QWidget* window) {
  if (!window) return {};
  // The raw list will do here: an entry whose widget was deleted holds null and cannot equal the
  // pointer asked for.
  for (const LoadedWindow& loaded : Windows())
    if (loaded.Widget == window) return loaded.Name;
  return {};
}

QWidget* LoadForm(const std::string& className) {
  QWidget* window = FormRegistry::Create(className);
  if (!window) {
    Inform(Q(Globals().AppName), NotAvailableMessage(className));
    return nullptr;
  }
  // Listed before it is placed, so FormName already knows the window while the main window takes
  // it in.
  Windows().push_back({className, window});
  // Without a main window the new window gets no frame, and ShowForm then shows it as a window of
  // its own.
  if (MDIFormMain* main = MainWindow()) main->AddDocumentWindow(window);
  return window;
}

void ShowForm(QWidget* window) {
  if (!window) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (sub) {
    sub->show();
    MDIFormMain* main = MainWindow();
    if (!main) return;
    main->DocumentArea()->setActiveSubWindow(sub);
    // The main window's focus goes into the window shown. A document still
    // reading its file has no field that can take it yet; its frame holds it
    // then. Else the focus stays in the window that was active before, and when
    // the main window gets its activation back (a desktop gives it back some
    // time after a file dialog has closed) that window would take the focus,
    // become the active one again and, maximised, cover the new one.
    QWidget* focus = main->focusWidget();
    // Also true when nothing has the focus, as a null widget is inside no frame. When the focus is
    // already within the frame it stays on its field.
    if (focus != sub && !sub->isAncestorOf(focus)) sub->setFocus(Qt::OtherFocusReason);
  } else {
    window->show();
  }
}

void SetFocusTo(QWidget* window) { ShowForm(window); }

void UnlistForm(QWidget* window) {
  std::vector<LoadedWindow>& windows = Windows();
  // Drops entries of deleted windows along with the one named.
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [&](const LoadedWindow& w) { return !w.Widget || w.Widget == window; }),
                windows.end());
}

// --- Opening documents ---

std::string DocumentTypeOf(const std::string& fileName) {
  if (fileName.empty()) return {};
  std::string typeWord = TypeOfExtension(FileUtilities::FileExtension(fileName));
  // The file types file can name a type word the program does not know; such a file counts as
  // having no type.
  return FindDocumentType(typeWord) ? typeWord : std::string();
}

void OpenFile(const std::string& fileName) {
  Trapped(kGlobalsClass, "OpenFile", {Arg(fileName)}, [&] {
    std::string typeWord = DocumentTypeOf(fileName);
    if (!typeWord.empty()) OpenDocument(typeWord, fileName);
  });
}

namespace {

// The loaded window of class `formName` that holds the file at `path`
// (absolute), or null. Files are compared by identity, not by path text: an
// open file asked for under another of its names (a link to it, a linked
// folder, "./" or "../" on the way) finds the window that holds it.
QWidget* WindowHolding(std::string_view formName, const std::string& path) {
  for (const LoadedWindow& window : LoadedWindows()) {
    if (window.Name != formName) continue;
    auto* document = dynamic_cast<DocumentForm*>(window.Widget.data());
    if (!document) continue;
    const std::string held = document->FileName();
    // Equal text settles the question without looking at the disk; only differing names need the
    // comparison by identity.
    if (held == path || FileUtilities::SameFile(held, path)) return window.Widget;
  }
  return nullptr;
}

}  // namespace

void OpenDocument(const std::string& typeWord, const std::string& fileName) {
  const DocumentType* type = FindDocumentType(typeWord);
  // An unknown type word opens nothing and shows no message.
  if (!type) return;
  std::string procedure = "Open" + std::string(typeWord);
  // Builds the procedure name for the trap: "Field Manual Run" becomes "OpenFieldManualRun".
  procedure.erase(std::remove(procedure.begin(), procedure.end(), ' '), procedure.end());
  Trapped(kGlobalsClass, procedure.c_str(), {Arg(fileName)}, [&] {
    if (fileName.empty()) return;
    // Compared in the absolute form the windows keep, so that a stored
    // (relative) path finds the window that has the file open.
    std::string path = DocumentPath(fileName);
    // Only a regular file is a document: reading a device such as /dev/zero
    // would never end, opening a pipe would wait for a writer for ever.
    if (FileUtilities::NotRegularFile(path)) {
      Inform(Q(Globals().AppName), NotRegularFileText(path));
      return;
    }
    // An open file ends the call here, so its place in the recent files is not touched and no
    // second editor can hold the same file.
    if (QWidget* open = WindowHolding(type->FormName, path)) {
      SetFocusTo(open);
      return;
    }
    QWidget* window = LoadForm(std::string(type->FormName));
    if (!window) return;
    // The file name is given before the window is shown, and in absolute form, which WindowHolding
    // later compares with.
    if (auto* document = dynamic_cast<DocumentForm*>(window)) document->SetFileName(path);
    if (type->AddsToRecentFiles && MainWindow()) MainWindow()->UpdateRecent(path);
    ShowForm(window);
  });
}

// The type words here must match those of the document types exactly, or OpenDocument returns
// without opening anything.
void OpenFieldProject(const std::string& fileName) { OpenDocument("Field Project", fileName); }
void OpenFieldManualRun(const std::string& fileName) { OpenDocument("Field Manual Run", fileName); }
void OpenPondProject(const std::string& fileName) { OpenDocument("Pond Project", fileName); }
void OpenPondManualRun(const std::string& fileName) { OpenDocument("Pond Manual Run", fileName); }
void OpenClimate(const std::string& fileName) { OpenDocument("Climate", fileName); }
void OpenClimateData(const std::string& fileName) { OpenDocument("Climate Data", fileName); }
void OpenEvaporationDefaults(const std::string& fileName) { OpenDocument("Evaporation Defaults", fileName); }
void OpenCrop(const std::string& fileName) { OpenDocument("Crop", fileName); }
void OpenManagement(const std::string& fileName) { OpenDocument("Management", fileName); }
void OpenSoil(const std::string& fileName) { OpenDocument("Soil", fileName); }

void OpenLoamCurve() {
  Trapped(kGlobalsClass, "OpenLoamCurve", {}, [&] {
    // This window holds no file, so none is searched for and each call makes a new one.
    if (QWidget* window = LoadForm("FormSoilWater")) ShowForm(window);
  });
}

// --- Change checks ---

namespace {

// Finds the editor that holds the file, asks only if it has unsaved changes, and saves on Yes. The
// result starts as true and turns false only on the way through a save, so No, no editor and no
// changes all let the caller read the file.
bool CheckChange(const char* procedure, const char* opening, int typeIndex, const std::string& fileName) {
  bool readable = true;
  Trapped(kGlobalsClass, procedure, {Arg(fileName)}, [&] {
    if (fileName.empty()) return;
    QWidget* editor = WindowHolding(DocumentTypes()[static_cast<size_t>(typeIndex)].FormName, fileName);
    if (!editor) return;
    auto* changes = dynamic_cast<ChangeTracking*>(editor);
    if (!changes || !changes->Changed()) return;
    QString text = QString(opening) + " \"" + Q(DisplayPath(fileName, typeIndex)) + "\" is open and has changed.\r\n" +
                   "Save changes to the open file and use the new values?";
    if (AskYesNo(Q(Globals().AppName), text)) {
      // A save that throws past the window's own trap did not write the file either.
      readable = false;
      // An editor that cannot save leaves the answer false, just as a failed save does.
      if (auto* saving = dynamic_cast<DataSaving*>(editor)) readable = saving->SaveData();
    }
  });
  return readable;
}

void NotifyOpenWindows(const char* procedure, HeardSet heard, void (FileInfoUpdating::*member)(std::string&),
                       const std::string& fileName) {
  Trapped(kGlobalsClass, procedure, {Arg(fileName)}, [&] {
    if (fileName.empty()) return;
    ForEachWindow(heard, [&](QWidget* form) {
      if (auto* target = dynamic_cast<FileInfoUpdating*>(form)) {
        // The members take a string they may change, so each window gets its own copy and none
        // sees what another did to it.
        std::string path = fileName;
        (target->*member)(path);
      }
    });
  });
}

}  // namespace

bool CheckClimateFileChange(const std::string& f) {
  // The number is the position in DocumentTypes(), here and in the checks below (4 to 9).
  // Reordering that table means changing these too, or the wrong kind of editor is searched.
  return CheckChange("CheckClimateFileChange", "The climate file", 4, f);
}
bool CheckClimateDataFileChange(const std::string& f) {
  return CheckChange("CheckClimateDataFileChange", "The climate data file", 5, f);
}
bool CheckEvapDefaultsFileChange(const std::string& f) {
  return CheckChange("CheckEvapDefaultsFileChange", "The evaporation defaults file", 6, f);
}
bool CheckCropFileChange(const std::string& f) {
  return CheckChange("CheckCropFileChange", "The crop file", 7, f);
}
bool CheckManagementFileChange(const std::string& f) {
  return CheckChange("CheckManagementFileChange", "The management file", 8, f);
}
bool CheckSoilFileChange(const std::string& f) {
  return CheckChange("CheckSoilFileChange", "The soil file", 9, f);
}

void UpdateClimate(const std::string& f) {
  // The heard set picks the windows and the member is what they are called with; the two must name
  // the same event in each of these functions.
  NotifyOpenWindows("UpdateClimate", HearsClimateSaved, &FileInfoUpdating::UpdateClimateFileInfo, f);
}
void UpdateClimateData(const std::string& f) {
  NotifyOpenWindows("UpdateClimateData", HearsClimateDataSaved, &FileInfoUpdating::UpdateClimateDataFileInfo, f);
}
void UpdateEvapDefaults(const std::string& f) {
  NotifyOpenWindows("UpdateEvapDefaults", HearsEvapDefaultsSaved, &FileInfoUpdating::UpdateEvapDefaultsFileInfo, f);
}
void UpdateCrop(const std::string& f) {
  NotifyOpenWindows("UpdateCrop", HearsCropSaved, &FileInfoUpdating::UpdateCropFileInfo, f);
}
void UpdateManagement(const std::string& f) {
  NotifyOpenWindows("UpdateManagement", HearsManagementSaved, &FileInfoUpdating::UpdateManagementFileInfo, f);
}
void UpdateSoil(const std::string& f) {
  NotifyOpenWindows("UpdateSoil", HearsSoilSaved, &FileInfoUpdating::UpdateSoilFileInfo, f);
}
void UpdateFieldRun(const std::string& f) {
  NotifyOpenWindows("UpdateFieldRun", HearsFieldRun, &FileInfoUpdating::UpdateFieldFileInfo, f);
}
void UpdatePondRun(const std::string& f) {
  NotifyOpenWindows("UpdatePondRun", HearsPondRun, &FileInfoUpdating::UpdatePondFileInfo, f);
}

// --- Window registry ---

std::map<std::string, FormRegistry::Kind>& FormRegistry::Kinds() {
  // Created on first use, so classes can register from other files' static initialisers whatever
  // order these run in.
  static std::map<std::string, Kind> kinds;
  return kinds;
}
void FormRegistry::Register(const std::string& className, Factory factory, HeardSet hears) {
  // Replaces factory and heard set together, also for a name registered before.
  Kinds()[className] = Kind{std::move(factory), hears};
}
void FormRegistry::Register(const std::string& className, Factory factory) {
  // Changes only the factory; a heard set registered earlier for the name stays in force.
  Kinds()[className].Make = std::move(factory);
}
// Windows of the class that are open stay listed, but with no heard set left they no longer
// receive broadcasts.
void FormRegistry::Unregister(const std::string& className) { Kinds().erase(className); }
bool FormRegistry::IsRegistered(const std::string& className) {
  auto it = Kinds().find(className);
  return it != Kinds().end() && it->second.Make;
}
QWidget* FormRegistry::Create(const std::string& className) {
  auto it = Kinds().find(className);
  return it == Kinds().end() || !it->second.Make ? nullptr : it->second.Make();
}
HeardSet FormRegistry::Heard(const std::string& className) {
  auto it = Kinds().find(className);
  return it == Kinds().end() ? 0 : it->second.Hears;
}
bool FormRegistry::Hears(const std::string& className, HeardSet hears) {
  // Every bit asked for must be present: a class hearing 0110 passes for 0010 but not for 1010,
  // where only 0010 remains. An empty set passes for any class, registered or not.
  return (Heard(className) & hears) == hears;
}
std::vector<std::string> FormRegistry::Hearing(HeardSet hears) {
  std::vector<std::string> names;
  // The names come out in the map's sorted order, not in the order of registration.
  for (const auto& [name, kind] : Kinds())
    if ((kind.Hears & hears) == hears) names.push_back(name);
  return names;
}

QString NotAvailableMessage(const std::string& className) {
  return "This version of KOVA has no " + Q(className) + " window yet.";
}

}  // namespace Shell
