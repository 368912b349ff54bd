#pragma once
// What the shell's tests share: a Qt application, a scratch data root with its
// own XDG folders and settings store, quiet message and browser hooks, a test
// document window registered under the document classes, and PNG output.

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/InterfaceGlobals.h"

namespace ShellTest {

// The application every test runs in (offscreen).
QApplication& Application();

// Processes events until `done` holds or `milliseconds` pass; returns done().
bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000);

// Runs `action` on the dialog of type T once it is the active modal window.
template <class T>
void WhenModal(std::function<void(T*)> action);

// The answer a test document gives to its save question on closing.
enum class SaveAnswer { Yes, No, Cancel };

// A document window of every document class: it remembers its path, can be
// marked changed, and answers its save question as the test says.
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

  std::string FileName() const override { return fileName_; }
  void SetFileName(const std::string& fileName) override;
  void CloseForm() override { close(); }
  bool Changed() const override { return changed_; }
  void SaveData() override;
  void SaveDataAs() override {}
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
  static SaveAnswer Answer;
  static std::vector<std::string> Calls;
  static int SaveQuestions;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string className_;
  std::string fileName_;
  bool changed_ = false;
  QLabel* label_;
};

// Registers TestDocument under the ten document classes and the soil water
// window; Unregister removes them again.
void RegisterTestDocuments();
void UnregisterTestDocuments();

// A scratch world: XDG folders, the settings store and a data root inside a
// temporary folder; hooks that answer instead of showing message boxes.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  std::string Root() const { return root_; }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  std::string LogFile() const { return base_.path().toStdString() + "/state/kova/KOVA.log"; }
  Shell::StartOptions Options(const std::string& commandLine = {}) const;
  std::vector<QString> Messages;  // what Inform was asked to show
  std::vector<QString> Questions;  // what AskYesNo was asked
  bool YesAnswer = true;

 private:
  QTemporaryDir base_;
  std::string root_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The bytes with CR, LF and TAB made visible, for failure messages.
std::string Visible(const std::string& bytes);
// The golden file of the tests' data folder.
std::string Golden(const std::string& name);
// The staged shipped data of the build.
std::string ShippedData();
// Saves a picture under build/<config>/screenshots/kovadesk/<name>.png.
void SaveScreenshot(const QImage& image, const std::string& name);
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

}  // namespace ShellTest
