#pragma once
// The spine of the main program: start-up (Main), the hand-over when the splash
// closes (ClosingSplash), the one shut-down path (EndProgram), the option
// broadcasts, document opening by type, the change checks and update broadcasts
// between documents, and the list of loaded document windows they all walk.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "common/Errors.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/ProgramState.h"

class QMessageBox;

namespace Shell {

class MDIFormMain;

struct StartOptions {
  std::string DataRoot;      // empty: DefaultDataRoot()
  std::string ShippedData;   // the shipped data to fill the root from
  std::string LogFile;       // empty: DefaultEventLogFile()
  std::string CommandLine;   // the arguments after the options, as one text
  bool ShowSplash = true;
  int SplashMilliseconds = 5000;
  bool AskForUser = true;    // the user dialog when the splash has closed
  // Who answers a trapped error; null: the error report dialog. Tests answer
  // without a window.
  Errors::ErrorPrompt* Prompt = nullptr;
};

// Starts the program: fills the data root, reads the settings, users and file
// types, shows the splash and the main window and opens the command line's
// document. Returns when the main window is shown; the rest runs on the event loop.
void Main(const StartOptions& options);
// Every library the program uses reports to the program's event log, with the
// program's report address and name: `follow` is given these three at every
// start, once the contact file has been read, and at once when the program has
// started already. Each area names the libraries it uses (by `name`, which a
// later call of the same name replaces) when it registers its windows.
using EventLogFollower =
    std::function<void(const std::string& logFile, const std::string& reportEMail, const std::string& appName)>;
void FollowProgramEventLog(const std::string& name, EventLogFollower follow);

// The splash has closed: enable the main window and ask who is working.
void ClosingSplash();
// Opens the document a command line names (at start, or handed over by a later
// start): one path, double quotes allowed. One that does not exist or is of no
// known type is reported, never dropped in silence.
void OpenNamedDocument(const std::string& commandLine);
// Closes the windows and, once per run, releases the program-wide state and
// writes the settings file. False when a window refused to close (its user
// cancelled a save question): the program then runs on.
bool EndProgram(bool keepMainWindow);
// Closes the document windows in creation order; false when one refused.
bool CloseDocumentWindows();
// True once the shut-down steps have run in this run.
bool ShutDownDone();

MDIFormMain* MainWindow();

// --- Option broadcasts ---
void SetUnitSystem(int32_t value);
void SetGravelUnits(int32_t value);
void SetTensionRange(int32_t value);
void SetSoilEquation(int32_t value);
void UpdateFileOptions();
void Deactivate();
void ActivateLCV();

// --- Loaded document windows, in creation order ---
struct LoadedWindow {
  std::string Name;           // the window's class name
  QPointer<QWidget> Widget;
};
std::vector<LoadedWindow> LoadedWindows();
// The class name of a loaded window ("" when it is not one).
std::string FormName(const QWidget* window);
// A new window of the class, placed in the main window's document area and
// listed, not yet shown; null (after saying so) when the class is unregistered.
QWidget* LoadForm(const std::string& className);
// Shows a loaded window modeless / brings it to the front with the focus.
void ShowForm(QWidget* window);
void SetFocusTo(QWidget* window);
// Forgets a window that has closed.
void UnlistForm(QWidget* window);

// --- Opening documents ---
// The document type word of a file by its extension (the file types file's
// "File Extensions"); empty when no known type has it.
std::string DocumentTypeOf(const std::string& fileName);
void OpenFile(const std::string& fileName);
// The Open procedure of a document type (by its type word). Only a regular file
// (or a link to one) opens: a path that names a folder, a device, a pipe or a
// socket is refused with NotRegularFileText, unread. A file open already, under
// this name or another of its names (a link, a linked folder), only brings its
// window forward.
void OpenDocument(const std::string& typeWord, const std::string& fileName);
// "\"<path>\" cannot be opened: it is not a regular file (...)".
QString NotRegularFileText(const std::string& path);
void OpenFieldProject(const std::string& fileName);
void OpenFieldManualRun(const std::string& fileName);
void OpenPondProject(const std::string& fileName);
void OpenPondManualRun(const std::string& fileName);
void OpenClimate(const std::string& fileName);
void OpenClimateData(const std::string& fileName);
void OpenEvaporationDefaults(const std::string& fileName);
void OpenCrop(const std::string& fileName);
void OpenManagement(const std::string& fileName);
void OpenSoil(const std::string& fileName);
void OpenLoamCurve();

// --- Change checks before reading a file another window may be editing ---
// Each returns false only when the user chose to save the open editor's changes
// and the file was not written (the save failed or was cancelled): the caller
// should then not read the file, which does not hold what the user wants. True
// when no editor holds unsaved changes of the file, when the user chose to read
// the file as it is on disk, and when the save wrote it. The editor holds the
// file also when it opened it under another of its names.
bool CheckClimateFileChange(const std::string& fileName);
bool CheckClimateDataFileChange(const std::string& fileName);
bool CheckEvapDefaultsFileChange(const std::string& fileName);
bool CheckCropFileChange(const std::string& fileName);
bool CheckManagementFileChange(const std::string& fileName);
bool CheckSoilFileChange(const std::string& fileName);

// --- Update broadcasts after a file was written ---
void UpdateClimate(const std::string& fileName);
void UpdateClimateData(const std::string& fileName);
void UpdateEvapDefaults(const std::string& fileName);
void UpdateCrop(const std::string& fileName);
void UpdateManagement(const std::string& fileName);
void UpdateSoil(const std::string& fileName);
void UpdateFieldRun(const std::string& fileName);
void UpdatePondRun(const std::string& fileName);

// The question a change check asks; the GUI shows a message box, tests answer.
// Returns true for Yes.
extern std::function<bool(const QString& title, const QString& text)> AskYesNo;
// An information message with an OK button; the GUI shows a message box.
extern std::function<void(const QString& title, const QString& text)> Inform;
// The message box Inform shows: an OK button, wide enough for its whole title
// (a short text such as "Text not found." would leave the title cut).
void ShowInformation(const QString& title, const QString& text);
// Widens a message box so that its title bar shows the whole title.
void WidenForTitle(QMessageBox& box);

// A message with an OK button and the critical icon: what the user entered
// cannot stand. The GUI shows ShowAlert's box, tests answer.
extern std::function<void(const QString& title, const QString& text)> Alert;
void ShowAlert(const QString& title, const QString& text);

// A question with OK (the default) and Cancel, with a warning or the critical
// icon; closing the box is Cancel. True for OK. The GUI shows ShowOkCancel's
// box, tests answer.
enum class MessageIcon { Warning, Critical };
extern std::function<bool(MessageIcon icon, const QString& title, const QString& text)> AskOkCancel;
bool ShowOkCancel(MessageIcon icon, const QString& title, const QString& text);

// The three-way question (Yes, No, Cancel) that every window asks before
// unsaved changes are lost; the GUI shows a message box (closing it is Cancel),
// tests answer.
enum class YesNoCancel { Yes, No, Cancel };
extern std::function<YesNoCancel(const QString& title, const QString& text)> AskYesNoCancel;

// A document window's save question on closing, asked through AskYesNoCancel
// with the program's title. Returns whether the window may close: No closes
// without saving; Yes runs `save` and closes only when it wrote the file; Cancel,
// and a save that failed or was cancelled, keep the window open with its changes.
bool SaveQuestionAllowsClose(const QString& text, const std::function<bool()>& save);

}  // namespace Shell
