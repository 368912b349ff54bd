// A project's run on the worker: the input written from the snapshot, then the
// model; a write that stops keeps the earlier input and starts no model.
#include <QApplication>
#include <QThread>

#include "kovadesk/fieldrun/FieldInputRun.h"
#include "kovadesk/runs/ProjectRun.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/WorkerRun.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"

namespace FieldRun {
namespace {

class FieldInputRunTest : public DeskTest::ProgramTest {
 protected:
  // The window's run of `snapshot`.
  Runs::JobOutcome Run(ModelInput::FieldProjectSnapshot snapshot) {
    return DeskTest::RunToEnd(Runs::ProjectRun<ModelInput::InputError>(Runs::ModelKind::Field, std::move(snapshot),
                                                                       &ModelInput::WriteFieldInput, &PassDataError));
  }
};

TEST_F(FieldInputRunTest, WritesTheInputThenRunsTheModel) {
  FieldInputTest::Study study;
  study.WriteAll();
  const Runs::JobOutcome outcome = Run(study.Project);
  EXPECT_FALSE(outcome.WriteFailed);
  EXPECT_TRUE(outcome.ModelRan);
  EXPECT_EQ(outcome.Result, SimulationResult::Completed);
  EXPECT_TRUE(outcome.Errors.empty()) << (outcome.Errors.empty() ? "" : outcome.Errors[0]);
  EXPECT_EQ(study.Lines().back(), "STOP - End Simulation");
}

// A data error stops the write: the earlier input stays as it was, no model runs,
// and the outcome says why.
TEST_F(FieldInputRunTest, ADataErrorKeepsTheEarlierInput) {
  FieldInputTest::Study study;
  study.WriteAll();
  DeskTest::WriteBytes(study.Project.InputFile(), "an earlier input\r\n");
  study.Project.UseManualCurveNumbers = true;
  const Runs::JobOutcome outcome = Run(study.Project);
  EXPECT_TRUE(outcome.WriteFailed);
  EXPECT_FALSE(outcome.ModelRan);
  ASSERT_EQ(outcome.Errors.size(), 1u);
  EXPECT_EQ(outcome.Errors[0].rfind("Data Error: The manual curve numbers of rotation year 1", 0), 0u) << outcome.Errors[0];
  EXPECT_EQ(study.Bytes(), "an earlier input\r\n");
}

// A linked file spoiled after the project window's checks (a weather row whose
// date the reader cannot take): the worker writes nothing, starts no model and
// hands back the one data error that names the file.
TEST_F(FieldInputRunTest, ALinkedFileNotReadWholeKeepsTheEarlierInput) {
  FieldInputTest::Study study;
  study.WriteAll();
  DeskTest::WriteBytes(study.Project.InputFile(), "an earlier input\r\n");
  const std::string weather = (study.Root() / "Climate Data/wx.kcd").string();
  std::string bytes = DeskTest::ReadBytes(weather);
  bytes.replace(bytes.find("06/01/2003"), 10, "06/01/99999");
  DeskTest::WriteBytes(weather, bytes);
  const Runs::JobOutcome outcome = Run(study.Project);
  EXPECT_TRUE(outcome.WriteFailed);
  EXPECT_FALSE(outcome.ModelRan);
  ASSERT_EQ(outcome.Errors.size(), 1u);
  EXPECT_EQ(outcome.Errors[0], "Data Error: The climate data file \"" + weather +
                                   "\" could not be read whole: the read stopped at an error. Nothing was written "
                                   "and the model was not run.");
  EXPECT_EQ(study.Bytes(), "an earlier input\r\n");
}

// A repeated curve day is asked about on the GUI thread; Cancel stops the write.
TEST_F(FieldInputRunTest, ADataErrorQuestionIsAskedOnTheGuiThread) {
  FieldInputTest::Study study;
  study.WriteAll();
  study.WriteCrop("corn", [](Database& d) {
    FieldInputTest::Add(d, "Root Depth Curve", {{"Date", VariantValue::Date(FieldInputTest::Day(2000, 7, 1))}, {"Depth", 9.0}});
  });
  std::vector<QString> asked;
  bool onGuiThread = false;
  const auto shown = Shell::AskOkCancel;
  Shell::AskOkCancel = [&](Shell::MessageIcon icon, const QString& title, const QString& text) {
    EXPECT_EQ(icon, Shell::MessageIcon::Critical);
    EXPECT_EQ(title.toStdString(), "Data Error");
    asked.push_back(text);
    onGuiThread = QThread::currentThread() == QApplication::instance()->thread();
    return false;
  };
  const Runs::JobOutcome outcome = Run(study.Project);
  Shell::AskOkCancel = shown;
  ASSERT_FALSE(asked.empty());
  EXPECT_TRUE(onGuiThread);
  EXPECT_TRUE(asked[0].startsWith("There are multiple crop root depth enteries for Jul 01.")) << asked[0].toStdString();
  EXPECT_TRUE(outcome.WriteFailed);
  EXPECT_FALSE(outcome.ModelRan);
}

}  // namespace
}  // namespace FieldRun
