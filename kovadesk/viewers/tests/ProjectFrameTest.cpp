// The project windows' frame with a project window of its own, for what the
// field and pond windows' tests cannot single out: Begin saves the project
// before the window's checks, a check that refuses makes no run, and a check
// that passes makes the run once, after it; a project saved under another
// name runs under that name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/ProjectFrame.h"

namespace Viewers {
namespace {

void NoRunUpdate(const std::string&) {}

// A project window whose check refuses as the test says, and which says what the frame asked of it.
class TestProject : public ProjectFrame {
 public:
  TestProject()
      : ProjectFrame({.TypeWord = "Pond Project", .CaptionPrefix = "Pond Project: ", .Noun = "pond project",
                      .HelpTopic = "::/PondProject.htm"},
                     {.Title = "Pond Project", .ModelName = "pond model", .Views = RunType::Pond, .UpdateRun = &NoRunUpdate}) {
    setObjectName("TestProject");
    BuildRun();
  }
  ~TestProject() override { Run().Unwind(); }
  void Edit() { MarkChanged(); }
  void UpdateUnitSystem() override {}

  bool Refuse = true;
  std::vector<std::string> Calls;
  std::vector<std::string> RunInputs;  // the model input of each run made

 protected:
  void LoadDocument(Database& data) override { OpenProject(data); }
  void StoreDocument(Database&) override { Calls.push_back("store"); }
  void Broadcast(const std::string&) override {}
  void Refresh() override { Run().ShowState(); }
  bool CheckBeforeRun() override {
    Calls.push_back(Changed() ? "check unsaved" : "check");
    return !Refuse;
  }
  // A run whose write stops at once: no model runs.
  Runs::ModelRun PrepareRun() override {
    Calls.push_back("run");
    Runs::ModelRun run;
    run.Model = Runs::ModelKind::Pond;
    run.InputFile = BasePath() + ".pnd";
    RunInputs.push_back(run.InputFile);
    run.WriteInput = [](Runs::JobControl&) { return false; };
    return run;
  }
};

class ProjectFrameTest : public DeskTest::ProgramTest {};

TEST_F(ProjectFrameTest, BeginSavesThenChecksAndRunsOnlyWhatPassed) {
  std::filesystem::create_directories(scratch_->Path("Pond/t"));
  auto* window = new TestProject;
  window->SetFileName(scratch_->Path("Pond/t/t.kpp"));
  Shell::ShowForm(window);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
  EXPECT_EQ(window->BasePath(), scratch_->Path("Pond/t/t"));

  // Refused: saved first, checked, and no run made.
  window->Edit();
  EXPECT_FALSE(window->Begin());
  EXPECT_EQ(window->Calls, (std::vector<std::string>{"store", "check"}));
  EXPECT_FALSE(window->Running());

  // Passed: the saved project is checked, then its run made once and started.
  window->Calls.clear();
  window->Refuse = false;
  bool ended = false;
  QObject::connect(window, &ProjectFrame::RunEnded, [&](const Runs::JobOutcome& outcome) {
    ended = true;
    EXPECT_TRUE(outcome.WriteFailed);
    EXPECT_FALSE(outcome.ModelRan);
  });
  EXPECT_TRUE(window->Begin());
  EXPECT_EQ(window->Calls, (std::vector<std::string>{"check", "run"}));
  EXPECT_TRUE(DeskTest::WaitFor([&] { return ended; }));
  EXPECT_FALSE(window->Running());
  window->close();
}

// Saved under another name, the project is that file's: its run writes the
// input and the tables beside it, and its views and its check of the run's
// files look there, not at the former project's files.
TEST_F(ProjectFrameTest, AProjectSavedUnderAnotherNameRunsUnderThatName) {
  std::filesystem::create_directories(scratch_->Path("Pond/t"));
  auto* window = new TestProject;
  window->SetFileName(scratch_->Path("Pond/t/t.kpp"));
  Shell::ShowForm(window);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
  window->Refuse = false;
  Shell::SetCommonDialog([&](const Shell::FileRequest&) { return scratch_->Path("Pond/t/u.kpp"); });
  const bool saved = window->SaveDataAs();
  Shell::SetCommonDialog(nullptr);
  ASSERT_TRUE(saved);
  const std::string base = scratch_->Path("Pond/t/u");
  EXPECT_EQ(window->BasePath(), base);
  bool ended = false;
  QObject::connect(window, &ProjectFrame::RunEnded, [&](const Runs::JobOutcome&) { ended = true; });
  ASSERT_TRUE(window->Begin());
  EXPECT_EQ(window->RunInputs, (std::vector<std::string>{base + ".pnd"}));
  EXPECT_EQ(window->Run().BasePath(), base);
  EXPECT_EQ(window->Views().BasePath(), base);
  EXPECT_TRUE(DeskTest::WaitFor([&] { return ended; }));
  window->close();
}

}  // namespace
}  // namespace Viewers
