#include "kovadesk/testsupport/DeskTestSupport.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Errors.h"
#include "common/Registry.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "platform/IndicatorStyle.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"

namespace DeskTest {

QApplication& Application() {
  static int argc = 1;
  static char name[] = "kovadesk-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
    auto* app = existing ? existing : new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Shell::InitShellResources();
    // As the program does at its start, so that the pictures show what users see.
    platform::UseOutlinedIndicators();
    return app;
  }();
  return *application;
}

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

// --- The test document ---

bool TestDocument::SaveWrites = true;
std::vector<std::string> TestDocument::Calls;

TestDocument::TestDocument(std::string className) : className_(std::move(className)) {
  setObjectName(QString::fromStdString(className_));
  label_ = new QLabel(this);
  label_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  Edit = new QLineEdit(this);
  layout->addWidget(Edit);
  resize(420, 220);
}

TestDocument::~TestDocument() = default;

void TestDocument::SetFileName(const std::string& fileName) {
  if (!fileName_.empty() || fileName.empty()) return;
  fileName_ = Shell::DocumentPath(fileName);
  // As a document window's caption: the display path of its type.
  int type = -1;
  for (size_t i = 0; i < Shell::DocumentTypes().size(); ++i)
    if (Shell::DocumentTypes()[i].FormName == className_) type = static_cast<int>(i);
  setWindowTitle(QString::fromStdString(className_ + ": " + Shell::DisplayPath(fileName_, type)));
  label_->setText(QString::fromStdString("A document of the class " + className_ + "\n\n" + fileName_));
}

bool TestDocument::SaveData() {
  Calls.push_back(className_ + (SaveWrites ? ".SaveData" : ".SaveData failed"));
  if (SaveWrites) changed_ = false;
  return SaveWrites;
}

void TestDocument::closeEvent(QCloseEvent* event) {
  if (changed_ &&
      !Shell::SaveQuestionAllowsClose(QString::fromStdString("Save changes to " + className_ + ": \"" + fileName_ + "\"?"),
                                      [this] { return SaveData(); })) {
    event->ignore();
    return;
  }
  event->accept();
}

std::vector<std::string> DocumentClasses() {
  std::vector<std::string> classes;
  for (const Shell::DocumentType& type : Shell::DocumentTypes()) classes.emplace_back(type.FormName);
  classes.emplace_back("FormSoilWater");
  return classes;
}

const std::vector<HeardBy>& ProgramHearing() {
  using namespace Shell;
  static const std::vector<HeardBy> table{
      {HearsUnitSystem,
       {"FormClimate", "FormClimateData", "FormCrop", "FormEvaporationDefaults", "FormFieldProject", "FormManagement",
        "FormPondProject", "FormSoil", "FormSoilWater"}},
      {HearsGravelUnits, {"FormSoil", "FormSoilWater"}},
      {HearsTensionRange, {"FormSoilWater"}},
      {HearsSoilEquation, {"FormSoilWater"}},
      {HearsFileOptions,
       {"FormClimate", "FormClimateData", "FormCrop", "FormEvaporationDefaults", "FormFieldManualRun",
        "FormFieldProject", "FormManagement", "FormPondManualRun", "FormPondProject", "FormSoil"}},
      {HearsClimateSaved, {"FormFieldProject"}},
      {HearsClimateDataSaved, {"FormClimate", "FormFieldProject"}},
      {HearsEvapDefaultsSaved, {"FormClimate"}},
      {HearsSoilSaved, {"FormFieldProject"}},
      {HearsCropSaved, {"FormFieldProject", "FormManagement"}},
      {HearsManagementSaved, {"FormFieldProject"}},
      {HearsFieldRun, {"FormPondProject"}},
      {HearsPondRun, {"FormPondProject"}},
      {HearsSave,
       {"FormClimate", "FormClimateData", "FormCrop", "FormEvaporationDefaults", "FormFieldProject", "FormManagement",
        "FormPondProject", "FormSoil", "FormSoilWater", "FormViewText"}},
      {HearsChart, {"FormCrop", "FormSoilWater", "FormViewGraph"}},
      {HearsImage, {"FormSoilWater"}},
      {HearsPrintData, {"FormSoilWater", "FormViewText"}},
      {HearsFieldViews, {"FormFieldManualRun", "FormFieldProject"}},
      {HearsPondViews, {"FormPondManualRun", "FormPondProject"}},
      {HearsPassToParent, {"FormViewGraph", "FormViewText"}},
  };
  return table;
}

Shell::HeardSet ProgramHeard(const std::string& kind) {
  Shell::HeardSet heard = 0;
  for (const HeardBy& row : ProgramHearing())
    if (std::find(row.Kinds.begin(), row.Kinds.end(), kind) != row.Kinds.end()) heard |= row.Hears;
  return heard;
}

void RegisterTestDocuments(const std::vector<std::string>& classes) {
  for (const std::string& name : classes)
    Shell::FormRegistry::Register(name, [name]() -> QWidget* { return new TestDocument(name); }, ProgramHeard(name));
}

void UnregisterTestDocuments(const std::vector<std::string>& classes) {
  for (const std::string& name : classes) Shell::FormRegistry::Unregister(name);
}

// --- The scratch world ---

Scratch::Scratch() {
  Application();
  const std::string base = Base();
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("XDG_STATE_HOME", (base + "/state").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  Registry::SetStoreFile(base + "/config/kova/registry.ini");
  root_ = base + "/root";
  Shell::Inform = [this](const QString&, const QString& text) { Messages.push_back(text); };
  Shell::AskYesNo = [this](const QString&, const QString& text) {
    Questions.push_back(text);
    return YesAnswer;
  };
  Shell::Alert = [this](const QString&, const QString& text) { Messages.push_back(text); };
  Shell::AskOkCancel = [this](Shell::MessageIcon, const QString&, const QString& text) {
    Questions.push_back(text);
    return YesAnswer;
  };
  Shell::OpenUrl = [this](const QUrl& url) {
    Messages.push_back("open " + url.toString());
    return true;
  };
  Shell::AskYesNoCancel = [this](const QString&, const QString& text) {
    SaveQuestions.push_back(text);
    return SaveAnswer;
  };
  TestDocument::SaveWrites = true;
  TestDocument::Calls.clear();
}

Scratch::~Scratch() {
  SaveAnswer = Shell::YesNoCancel::No;
  TestDocument::SaveWrites = true;
  TearDownProgram();
  Registry::SetStoreFile({});
  // The hooks must not outlive this scratch world: quiet answers from here on.
  Shell::Inform = [](const QString&, const QString&) {};
  Shell::AskYesNo = [](const QString&, const QString&) { return false; };
  Shell::Alert = [](const QString&, const QString&) {};
  Shell::AskOkCancel = [](Shell::MessageIcon, const QString&, const QString&) { return false; };
  Shell::AskYesNoCancel = [](const QString&, const QString&) { return Shell::YesNoCancel::No; };
  Shell::OpenUrl = [](const QUrl&) { return true; };
}

size_t Scratch::ErrorReports() const {
  // The program's log and the logs of the libraries whose controls were given no
  // log of their own (InkWell.log, CellMat.log), all in the one folder.
  size_t reports = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(LogFile()).parent_path(), error)) {
    if (entry.path().extension() != ".log") continue;
    const std::string log = ReadBytes(entry.path().string());
    const auto lines = static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
    reports += log.rfind("Date", 0) == 0 && lines > 0 ? lines - 1 : lines;
  }
  return reports;
}

Shell::StartOptions Scratch::Options(const std::string& commandLine) const {
  Shell::StartOptions options;
  // A trapped error is recorded, never shown in a dialog that would wait for a person.
  static Errors::RecordingPrompt prompt;
  options.Prompt = &prompt;
  options.DataRoot = root_;
  options.ShippedData = ShippedData();
  options.LogFile = LogFile();
  options.CommandLine = commandLine;
  options.ShowSplash = false;
  options.AskForUser = false;
  return options;
}

void Scratch::StartProgram(const std::string& commandLine) {
  Shell::Main(Options(commandLine));
  WaitFor([] { return Shell::MainWindow() && Shell::MainWindow()->isEnabled(); });
}

// --- A test of the running program ---

void ProgramTest::SetUp() {
  RegisterTestDocuments();
  scratch_ = std::make_unique<Scratch>();
  scratch_->StartProgram();
  ASSERT_NE(Shell::MainWindow(), nullptr);
  QApplication::setActiveWindow(Shell::MainWindow());
  ASSERT_TRUE(WaitFor([] { return Shell::MainWindow()->isEnabled(); }));
}

void ProgramTest::TearDown() {
  scratch_.reset();
  UnregisterTestDocuments();
}

std::string ProgramTest::Document(const std::string& relative) {
  std::string path = scratch_->Path(relative);
  WriteBytes(path, "document\r\n");
  return path;
}

QWidget* ProgramTest::Loaded(size_t index) const { return Shell::LoadedWindows().at(index).Widget.data(); }

std::vector<std::string> ProgramTest::OpenNames() const {
  std::vector<std::string> names;
  for (const Shell::LoadedWindow& window : Shell::LoadedWindows()) names.push_back(window.Name);
  return names;
}

void ProgramTest::Activate(QWidget* window) {
  Shell::MainWindow()->DocumentArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
}

bool ProgramTest::Enabled(const char* item) const { return Shell::MainWindow()->Item(item)->isEnabled(); }

// --- Files ---

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Parting(const std::string& a, const std::string& b) {
  const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  if (at == a.size() && at == b.size()) return {};
  const auto line = [&](const std::string& text) {
    const size_t from = text.rfind('\n', at) + 1;
    return text.substr(from, text.find('\n', at) - from);
  };
  return "\n  " + line(a) + "\n  " + line(b);
}

void PinFileTimes(const std::string& root) {
  namespace fs = std::filesystem;
  const fs::file_time_type pinned = fs::last_write_time(root) - std::chrono::hours(24 * 400);
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) fs::last_write_time(entry.path(), pinned);
}

std::map<std::string, std::string> RunTables(const std::string& basePath, const std::vector<std::string>& extensions) {
  std::map<std::string, std::string> tables;
  for (const std::string& extension : extensions) {
    if (!std::filesystem::exists(basePath + extension)) continue;
    const std::string bytes = ReadBytes(basePath + extension);
    std::string kept;
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find('\n', start);
      end = end == std::string::npos ? bytes.size() : end + 1;
      const std::string line = bytes.substr(start, end - start);
      if (line.find("Simulation Run Date") == std::string::npos) kept += line;
      start = end;
    }
    tables[extension] = kept;
  }
  return tables;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

::testing::AssertionResult EditedCopy(const std::string& from, const std::string& to,
                                      const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string text = ReadBytes(from);
  for (const auto& [find, replacement] : edits) {
    const size_t at = text.find(find);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "not in " << from << ": " << Visible(find);
    text.replace(at, find.size(), replacement);
  }
  std::filesystem::create_directories(std::filesystem::path(to).parent_path());
  WriteBytes(to, text);
  return ::testing::AssertionSuccess();
}

std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  return files;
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

namespace {

// The lines of `bytes`, each with its end (CR LF, LF) kept.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& goldenPath) {
  const bool exists = std::filesystem::exists(goldenPath);
  const std::string golden = exists ? ReadBytes(goldenPath) : std::string();
  if (exists && actual == golden) return ::testing::AssertionSuccess();
  const char* update = std::getenv("KOVA_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    WriteBytes(goldenPath, actual);
    return ::testing::AssertionFailure() << "golden file rewritten: " << goldenPath;
  }
  if (!exists) return ::testing::AssertionFailure() << "no golden file " << goldenPath;
  const std::vector<std::string> want = Lines(golden), got = Lines(actual);
  size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  auto shown = [](const std::vector<std::string>& lines, size_t index) {
    return index < lines.size() ? Visible(lines[index]) : std::string("(end of file)\n");
  };
  return ::testing::AssertionFailure() << "differs from " << goldenPath << " (" << golden.size() << " bytes, got "
                                       << actual.size() << ") first at line " << line + 1 << "\n  expected: "
                                       << shown(want, line) << "  actual:   " << shown(got, line);
}

::testing::AssertionResult FileMatchesGolden(const std::string& path, const std::string& goldenPath) {
  if (!std::filesystem::exists(path)) return ::testing::AssertionFailure() << "no file " << path;
  return MatchesGolden(ReadBytes(path), goldenPath);
}

std::string ShippedData() { return KOVA_STAGED_DATA_DIR; }

// --- Pictures ---

void SaveScreenshot(const QImage& image, const std::string& name, const std::string& module) {
  platform::guitest::SaveTestScreenshot(image, QString::fromStdString(module), QString::fromStdString(name));
}

namespace {

QImage GrabNow(QWidget& window) {
  QApplication::processEvents();
  return window.grab().toImage();
}

}  // namespace

std::vector<std::string> ModalLayoutFaultsAtEverySize(const char* className, const std::function<void()>& open,
                                                      const std::string& name, const std::string& module) {
  std::vector<std::string> faults;
  platform::guitest::AtEveryTestFontSize([&](double points) {
    const std::string size = QStringLiteral("%1 pt: ").arg(points).toStdString();
    bool seen = false;
    WhenModal<QDialog>([&](QDialog* dialog) {
      seen = true;
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      if (!dialog->inherits(className)) {
        faults.push_back(size + "a " + dialog->metaObject()->className() + " came up instead");
      } else {
        for (const std::string& fault : platform::guitest::LayoutFaults(*dialog)) faults.push_back(size + fault);
        platform::guitest::SaveScreenshot(platform::guitest::Grab(*dialog),
                                          QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"), QString::fromStdString(module),
                                          QStringLiteral("%1-%2pt").arg(QString::fromStdString(name)).arg(points));
      }
      dialog->reject();
    });
    open();
    if (!seen) faults.push_back(size + "no dialog came up");
  });
  return faults;
}

void SaveWindowScreenshots(QWidget& window, const std::string& name, const std::string& module) {
  SaveScreenshot(GrabNow(window), name, module);
  platform::guitest::SaveScreenshotLooks([&window] { return GrabNow(window); }, QStringLiteral(KOVA_SCREENSHOT_DIR),
                                         QString::fromStdString(module), QString::fromStdString(name));
  QApplication::processEvents();
}

void TearDownProgram() {
  if (Shell::MainWindow() && !Shell::ShutDownDone()) Shell::EndProgram(false);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    window->close();
    window->deleteLater();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

}  // namespace DeskTest
