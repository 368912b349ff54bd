// The main program across its areas, as a user meets the sample study on a
// first start: the sample field studies run with the command-line runner,
// Projects > Pond opens the staged project through the file selector, Begin
// runs it, its tables are the staged sample pond's, and the View menu opens
// them.
#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>

#include "kovadesk/files/FilesWindows.h"
#include "kovadesk/files/FormFileSelect.h"
#include "kovadesk/pond/FormPondProject.h"
#include "kovadesk/pond/PondWindows.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "marshsim/tests/TestPond.h"

namespace fs = std::filesystem;

namespace {

using Pond::FormPondProject;

constexpr int kSampleRunTimeout = 600000;
const std::vector<std::string> kSampleTables = {".anl", ".mon", ".dly", ".bdg", ".dur", ".ind", ".grf", ".ppin"};

// An output table from its first TAB-separated line (the column headings) on:
// the head above names the input file and the time of the run.
std::vector<std::string> Body(const std::string& path) {
  std::vector<std::string> lines = TestPond::Lines(path);
  auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find('\t') != std::string::npos; });
  return std::vector<std::string>(first, lines.end());
}

int RunTool(const char* tool, const std::string& input) {
  QProcess runner;
  runner.setStandardOutputFile(QProcess::nullDevice());
  runner.start(QString::fromUtf8(tool), {QStringLiteral("--quiet"), QString::fromStdString(input)});
  if (!runner.waitForFinished(kSampleRunTimeout)) return -1;
  return runner.exitCode();
}

class PondSampleTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    Files::RegisterFilesWindows();
    Pond::RegisterPondWindows();
    Viewers::RegisterViewersWindows();
  }
  void TearDown() override {
    Shell::SetFileSelector(nullptr);
    Shell::SetNewNamePrompt(nullptr);
    DeskTest::ProgramTest::TearDown();
  }
  static QTreeWidgetItem* Named(QTreeWidget* list, const char* name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == name) return list->topLevelItem(i);
    return nullptr;
  }
};

TEST_F(PondSampleTest, OpensFromProjectsPondAndRunsAfterTheFieldSamples) {
  // The field samples run first: the pond takes their field-to-pond files.
  for (const char* field : {"sandy-loam", "silty-clay-loam"}) {
    const std::string base = scratch_->Path(std::string("Field/Sample/") + field + "/" + field);
    ASSERT_EQ(RunTool(KOVA_CROPSIM_RUN, base + ".kvf"), 0) << field;
    ASSERT_TRUE(fs::exists(base + ".fpin")) << field;
  }
  // The staged sample pond, run in place: the tables the project must give.
  const std::string base = scratch_->Path("Pond/Sample/farm-pond/farm-pond");
  ASSERT_EQ(RunTool(KOVA_MARSHSIM_RUN, base + ".pnd"), 0);
  std::map<std::string, std::vector<std::string>> staged;
  for (const std::string& extension : kSampleTables) {
    staged[extension] = Body(base + extension);
    ASSERT_GT(staged[extension].size(), 3u) << extension;
    fs::remove(base + extension);
  }

  // Projects > Pond: the selector offers the sample location and its pond.
  std::vector<std::string> ponds;
  std::string description;
  DeskTest::WhenModal<Files::FormFileSelect>([&](Files::FormFileSelect* selector) {
    if (QTreeWidgetItem* sample = Named(selector->Locations(), "Sample")) selector->Locations()->setCurrentItem(sample);
    for (int i = 0; i < selector->List()->topLevelItemCount(); ++i)
      ponds.push_back(selector->List()->topLevelItem(i)->text(0).toStdString());
    if (QTreeWidgetItem* pond = Named(selector->List(), "farm-pond")) {
      description = pond->text(1).toStdString();
      selector->List()->setCurrentItem(pond);
      selector->OkButton()->click();
    } else {
      selector->reject();
    }
  });
  Shell::MainWindow()->Item("MenuPondProject")->trigger();
  EXPECT_EQ(ponds, std::vector<std::string>{"farm-pond"});
  EXPECT_EQ(description.rfind("Farm pond fed by the sample study's two fields", 0), 0u) << description;
  ASSERT_EQ(OpenNames(), std::vector<std::string>{"FormPondProject"});
  auto* window = dynamic_cast<FormPondProject*>(Loaded(0));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
  EXPECT_EQ(window->FileName(), base + ".kpp");
  EXPECT_EQ(window->windowTitle().toStdString(), "Pond Project: Sample/farm-pond (kpp)");
  EXPECT_FALSE(window->Changed());
  EXPECT_EQ(window->Table("Watershed Fields")->RecordCount(), 2);
  window->parentWidget()->resize(window->parentWidget()->sizeHint());
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window, "PondProject-Sample", "pond");

  // No tables yet: the pond's views are off.
  Activate(window);
  window->ToggleMenu();
  EXPECT_FALSE(Enabled("MenuViewDepthDuration"));
  EXPECT_FALSE(Enabled("MenuViewInundation"));

  // Begin writes the ".pnd" over the staged one and runs it: the same pond.
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormPondProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  scratch_->Messages.clear();
  ASSERT_TRUE(window->Begin()) << (scratch_->Messages.empty() ? "" : scratch_->Messages.back().toStdString());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kSampleRunTimeout));
  EXPECT_TRUE(outcomes[0].ModelRan);
  EXPECT_EQ(outcomes[0].Result, SimulationResult::Completed);
  EXPECT_TRUE(outcomes[0].Warnings.empty());
  EXPECT_TRUE(window->Report().isEmpty()) << window->Report().toStdString();
  EXPECT_FALSE(window->Changed());
  for (const std::string& extension : kSampleTables) EXPECT_EQ(Body(base + extension), staged[extension]) << extension;

  // The View menu opens the pond's tables from the project window.
  Activate(window);
  window->ToggleMenu();
  const struct {
    const char* Item;
    const char* Extension;
  } views[] = {{"MenuViewAnnual", ".anl"}, {"MenuViewDepthDuration", ".dur"}, {"MenuViewInundation", ".ind"}};
  for (const auto& view : views) {
    SCOPED_TRACE(view.Item);
    ASSERT_TRUE(Enabled(view.Item));
    Activate(window);
    Shell::MainWindow()->Item(view.Item)->trigger();
    QApplication::processEvents();
    const std::vector<std::string> names = OpenNames();
    const auto found = std::find(names.begin(), names.end(), "FormViewText");
    ASSERT_NE(found, names.end());
    std::vector<std::string> files;
    for (size_t i = 0; i < names.size(); ++i)
      if (auto* form = dynamic_cast<Shell::DocumentForm*>(Loaded(i)); form && names[i] == "FormViewText")
        files.push_back(form->FileName());
    EXPECT_NE(std::find(files.begin(), files.end(), base + view.Extension), files.end());
  }
}

}  // namespace
