/*
 * Runs the shell's windows in a world of their own, so that tests neither touch the user's files
 * nor wait for a person. Building a Scratch starts the shared application, points the XDG folders
 * and the settings store into a temporary folder and swaps the shell's message, question and
 * browser hooks for recorders; its Options then start the program on that root. Test documents
 * reach the program through the form registry, which a test fills separately, and log their calls
 * in static members that each new Scratch clears.
 */
#include "ShellTestSupport.h"

#include <QElapsedTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Registry.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"

namespace ShellTest {

QApplication& Application() {
  // QApplication keeps a reference to argc and the argv pointer, so all three must live as long as
  // it does.
  static int argc = 1;
  static char name[] = "shell_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    auto* app = new QApplication(argc, argv);
    // Tests close every window and carry on, so the last one closing must not quit the
    // application.
    QApplication::setQuitOnLastWindowClosed(false);
    Shell::InitShellResources();
    return app;
  }();
  return *application;
}

// The condition is tested before any event is processed and once more at the end, so `done` must
// bear repeated calls. With 0 milliseconds no events run.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Outside a running event loop processEvents leaves deleteLater objects alive; without this,
    // waiting for a window to vanish would time out.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

SaveAnswer TestDocument::Answer = SaveAnswer::No;
std::vector<std::string> TestDocument::Calls;
int TestDocument::SaveQuestions = 0;

TestDocument::TestDocument(std::string className) : className_(std::move(className)) {
  setObjectName(QString::fromStdString(className_));
  label_ = new QLabel(this);
  // Wrapping makes the window's height depend on its width, which the layout tests measure.
  label_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  Edit = new QLineEdit(this);
  layout->addWidget(Edit);
  resize(420, 220);
}

TestDocument::~TestDocument() = default;

void TestDocument::SetFileName(const std::string& fileName) {
  // The first name stays: empty names and later calls are ignored.
  if (!fileName_.empty() || fileName.empty()) return;
  fileName_ = Shell::DocumentPath(fileName);
  setWindowTitle(QString::fromStdString(className_ + ": " + Shell::StoredPath(fileName_)));
  label_->setText(QString::fromStdString("A document of the class " + className_ + "\n\n" + fileName_));
}

void TestDocument::SaveData() {
  Calls.push_back(className_ + ".SaveData");
  changed_ = false;
}

// Every close of a changed document counts as a question, also a cancelled one. Cancel keeps the
// window open and changed, Yes logs a SaveData call, and No closes without one.
void TestDocument::closeEvent(QCloseEvent* event) {
  if (changed_) {
    ++SaveQuestions;
    if (Answer == SaveAnswer::Cancel) {
      event->ignore();
      return;
    }
    if (Answer == SaveAnswer::Yes) SaveData();
  }
  event->accept();
}

namespace {
std::vector<std::string> TestClasses() {
  std::vector<std::string> classes;
  for (const Shell::DocumentType& type : Shell::DocumentTypes()) classes.emplace_back(type.FormName);
  classes.emplace_back("FormSoilWater");
  return classes;
}
}  // namespace

void RegisterTestDocuments() {
  // The factory copies the name because it runs long after this list is gone.
  for (const std::string& name : TestClasses())
    Shell::FormRegistry::Register(name, [name]() -> QWidget* { return new TestDocument(name); });
}

void UnregisterTestDocuments() {
  for (const std::string& name : TestClasses()) Shell::FormRegistry::Unregister(name);
}

Scratch::Scratch() {
  Application();
  std::string base = base_.path().toStdString();
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("XDG_STATE_HOME", (base + "/state").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  Registry::SetStoreFile(base + "/config/kova/registry.ini");
  // The root is only named, not created, so the program can meet it as missing.
  root_ = base + "/root";
  Shell::Inform = [this](const QString&, const QString& text) { Messages.push_back(text); };
  Shell::AskYesNo = [this](const QString&, const QString& text) {
    // YesAnswer is read at each question, so a test may change it between two of them.
    Questions.push_back(text);
    return YesAnswer;
  };
  Shell::OpenUrl = [this](const QUrl& url) {
    Messages.push_back("open " + url.toString());
    return true;
  };
  TestDocument::Answer = SaveAnswer::No;
  TestDocument::Calls.clear();
  TestDocument::SaveQuestions = 0;
}

Scratch::~Scratch() {
  // Ending the program can still call the hooks and use the store, so it comes before the store is
  // released and the members are destroyed.
  TearDownProgram();
  Registry::SetStoreFile({});
}

Shell::StartOptions Scratch::Options(const std::string& commandLine) const {
  Shell::StartOptions options;
  // A trapped error is recorded, never shown in a dialog that would wait for a person.
  static Errors::RecordingPrompt prompt;
  // The options hold only a pointer, so the prompt is static to outlive them.
  options.Prompt = &prompt;
  options.DataRoot = root_;
  options.ShippedData = ShippedData();
  options.LogFile = LogFile();
  options.CommandLine = commandLine;
  options.ShowSplash = false;
  options.AskForUser = false;
  return options;
}

// Binary mode keeps CR LF as stored. A missing file gives an empty string, just as an empty one
// does.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string Visible(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) {
    if (c == '\r') shown += "<CR>";
    else if (c == '\n') shown += "<LF>\n";
    else if (c == '\t') shown += "<TAB>";
    else shown += c;
  }
  return shown;
}

std::string Golden(const std::string& name) { return ReadBytes(std::string(KOVA_SHELL_TEST_DATA) + "/" + name); }

std::string ShippedData() { return KOVA_STAGED_DATA_DIR; }

void SaveScreenshot(const QImage& image, const std::string& name) {
  std::filesystem::create_directories(KOVA_SCREENSHOT_DIR "/kovadesk");
  image.save(QString::fromStdString(std::string(KOVA_SCREENSHOT_DIR "/kovadesk/") + name + ".png"));
}

void TearDownProgram() {
  if (Shell::MainWindow() && !Shell::ShutDownDone()) {
    // A changed document answering Cancel would refuse to close.
    TestDocument::Answer = SaveAnswer::No;
    Shell::EndProgram(false);
  }
  for (QWidget* window : QApplication::topLevelWidgets()) {
    window->close();
    // Deletion is only posted here, so the pointers in the list stay valid until the loop ends.
    window->deleteLater();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

}  // namespace ShellTest
