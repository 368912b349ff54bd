#pragma once
// What the tests of the main program's areas share, so that no area copies it:
//  - the Qt application (offscreen) and waiting for events or a modal dialog;
//  - Scratch: a data root, XDG folders and settings store inside a temporary
//    folder, with the shell's message and question hooks answering instead of
//    showing message boxes;
//  - TestDocument: a document window that stands for any window class, with a
//    save that can be made to fail and a close question through the shell's hook;
//  - golden files compared byte for byte with a readable difference;
//  - screenshots through platform/testing, each also with a dark palette and a
//    14 pt application font.

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/InterfaceGlobals.h"

namespace DeskTest {

// The application every test runs in (offscreen); it stays when its last window closes.
QApplication& Application();

// Processes events until `done` holds or `milliseconds` pass; returns done().
bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000);

// Runs `action` on the dialog of type T once it is the active modal window.
template <class T>
void WhenModal(std::function<void(T*)> action);

// A document window of any class: it remembers its path, can be marked
// changed, saves (or fails to, as the test says) and, when changed, asks its
// save question on closing through Shell::SaveQuestionAllowsClose (which the
// Scratch answers).
class TestDocument : public QWidget,
                     public Shell::DocumentForm,
                     public Shell::ChangeTracking,
                     public Shell::DataSaving,
                     public Shell::UnitSystemUpdating,
                     public Shell::GravelUnitsUpdating,
                     public Shell::SoilDisplayUpdating,
                     public Shell::FileOptionsUpdating,
                     public Shell::FileInfoUpdating {
 public:
  explicit TestDocument(std::string className);
  ~TestDocument() override;

  const std::string& ClassName() const { return className_; }
  std::string FileName() const override { return fileName_; }
  void SetFileName(const std::string& fileName) override;
  void CloseForm() override { close(); }
  bool Changed() const override { return changed_; }
  bool SaveData() override;
  bool SaveDataAs() override { return false; }
  void UpdateUnitSystem() override { Calls.push_back(className_ + ".UpdateUnitSystem"); }
  void UpdateGravelUnits() override { Calls.push_back(className_ + ".UpdateGravelUnits"); }
  void UpdateTensionRange() override { Calls.push_back(className_ + ".UpdateTensionRange"); }
  void UpdateSoilEquation() override { Calls.push_back(className_ + ".UpdateSoilEquation"); }
  void UpdateFileOptions() override { Calls.push_back(className_ + ".UpdateFileOptions"); }
  void UpdateCropFileInfo(std::string& fileName) override { Calls.push_back(className_ + ".UpdateCropFileInfo " + fileName); }
  void UpdateClimateDataFileInfo(std::string& fileName) override {
    Calls.push_back(className_ + ".UpdateClimateDataFileInfo " + fileName);
  }

  void SetChanged(bool changed) { changed_ = changed; }
  QLineEdit* Edit;  // a text box of the document

  // Shared by all test documents.
  static bool SaveWrites;  // false: every SaveData fails (and says so)
  static std::vector<std::string> Calls;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string className_;
  std::string fileName_;
  bool changed_ = false;
  QLabel* label_;
};

// The document classes of the shell (the ten document windows and the soil
// water window).
std::vector<std::string> DocumentClasses();
// Which window kinds of the program hear each broadcast and command of the
// shell, as the areas register them: a test document hears what the kind it
// stands for hears, and the program's tests hold the areas' registrations to
// this table.
struct HeardBy {
  Shell::HeardSet Hears;
  std::vector<std::string> Kinds;  // by name
};
const std::vector<HeardBy>& ProgramHearing();
// What the kind hears by that table.
Shell::HeardSet ProgramHeard(const std::string& kind);
// Registers TestDocument under `classes` (default: DocumentClasses()), each
// hearing what its kind hears in the program; Unregister removes them again.
void RegisterTestDocuments(const std::vector<std::string>& classes = DocumentClasses());
void UnregisterTestDocuments(const std::vector<std::string>& classes = DocumentClasses());

// A scratch world: XDG folders, the settings store and a data root inside a
// temporary folder; hooks that answer instead of showing message boxes. One at a
// time; its destructor closes what the program left open.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  std::string Base() const { return base_.path().toStdString(); }
  std::string LogFile() const { return Base() + "/state/kova/KOVA.log"; }
  // The errors reported so far: the error handler writes one line of an event
  // log for each (below the log's heading), in the program's log or in the log
  // of the library that trapped it.
  size_t ErrorReports() const;
  // Start options for Shell::Main on this data root: no splash, no user dialog,
  // trapped errors recorded instead of shown.
  Shell::StartOptions Options(const std::string& commandLine = {}) const;
  // Starts the program on the scratch root and waits until the main window is usable.
  void StartProgram(const std::string& commandLine = {});
  std::vector<QString> Messages;   // what Inform and Alert were asked to show
  std::vector<QString> Questions;  // what AskYesNo and AskOkCancel were asked
  bool YesAnswer = true;           // their answer: Yes, OK
  std::vector<QString> SaveQuestions;  // what AskYesNoCancel was asked
  Shell::YesNoCancel SaveAnswer = Shell::YesNoCancel::No;

 private:
  QTemporaryDir base_;
  std::string root_;
};

// A test of the running program: test documents registered under the shell's
// document classes, a Scratch, and the program started on it with the main
// window active, as on a desktop. Tests of an area register their own windows
// (Register<Area>Windows()) in place of the test documents where they need them.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a small file at `relative` under the data root and returns its absolute path.
  std::string Document(const std::string& relative);
  // The loaded window at `index` (creation order), and the class names of all.
  QWidget* Loaded(size_t index) const;
  std::vector<std::string> OpenNames() const;
  // Makes a loaded window the active one of the document area.
  void Activate(QWidget* window);
  bool Enabled(const char* item) const;

  std::unique_ptr<Scratch> scratch_;
};

// --- Files ---
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// Where two texts part, for a readable failure: the line of each that holds
// the first difference; empty when they are equal.
std::string Parting(const std::string& a, const std::string& b);
// Dates every regular file below `root` alike, some days before the folder's
// own time: a model input's files block then names the same times whoever
// writes it.
void PinFileTimes(const std::string& root);
// The output tables BasePath + extension that exist, by extension, without the
// lines that date the run ("Simulation Run Date"): what two runs of one input
// file share.
std::map<std::string, std::string> RunTables(const std::string& basePath, const std::vector<std::string>& extensions);
// Writes a copy of the file `from` at `to` (its folders made) with each
// (text, replacement) made once; fails naming a text the file lacks.
::testing::AssertionResult EditedCopy(const std::string& from, const std::string& to,
                                      const std::vector<std::pair<std::string, std::string>>& edits);
// Every regular file of a folder (not below it), by name, as its bytes: what
// a step that must write nothing is compared by.
std::map<std::string, std::string> FolderBytes(const std::string& folder);
// The bytes with CR, LF and TAB made visible, for failure messages.
std::string Visible(const std::string& bytes);
// `actual` against the golden file at `goldenPath`, byte for byte; on a
// difference the message names the first differing line and shows both, with
// CR, LF and TAB made visible. With KOVA_UPDATE_GOLDEN=1 in the environment a
// differing or missing golden file is rewritten instead (and the test fails, so
// that the change is seen).
::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenPath);
// The file at `path` against its golden file.
::testing::AssertionResult FileMatchesGolden(const std::string& path, const std::string& goldenPath);
// The staged shipped data of the build.
std::string ShippedData();

// --- Pictures ---
// Saves a picture under build/<config>/screenshots/<module>/<name>.png.
void SaveScreenshot(const QImage& image, const std::string& name, const std::string& module = "kovadesk");
// Saves the window as it looks now (<name>), with a dark palette
// (screenshots/dark/<module>/<name>) and with a 14 pt application font
// (screenshots/large-font/<module>/<name>, the window first sized as a user at
// that font would see it: platform::guitest::SaveScreenshotLooks); the
// application's palette, font and the windows' geometry are restored
// afterwards. The variants are taken after a live change of the application's
// palette and font, so a window that copied colours or fonts when it was built
// shows that here.
void SaveWindowScreenshots(QWidget& window, const std::string& name, const std::string& module = "kovadesk");

// The faults of a modal dialog's arrangement (platform::guitest::LayoutFaults) at
// each of the test font sizes: the application font is set, `open` shows the
// dialog (of class `className`) and waits for it, and once it is up it is
// checked, saved under screenshots/layout/<module>/<name>-<points>pt and
// cancelled. The application font is restored. One line a fault, prefixed by
// the size.
std::vector<std::string> ModalLayoutFaultsAtEverySize(const char* className, const std::function<void()>& open,
                                                      const std::string& name, const std::string& module = "kovadesk");

// Closes every window the program left open and forgets the program state.
void TearDownProgram();

template <class T>
void WhenModal(std::function<void(T*)> action) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      action(dialog);
    }
  });
  poll->start(10);
}

}  // namespace DeskTest
