// A pond project's run on the worker: the input written from the snapshot, then
// the model; a write that stops keeps the earlier input and starts no model.
#include <filesystem>

#include "kovadesk/runs/ProjectRun.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/WorkerRun.h"
#include "modelinput/PondInput.h"
#include "marshsim/tests/TestPond.h"

namespace fs = std::filesystem;

namespace Pond {
namespace {

class PondInputRunTest : public DeskTest::ProgramTest {
 protected:
  // A one-year pond fed by one field, its project in the data root's pond folder.
  ModelInput::PondProjectSnapshot Project() {
    const std::string folder = scratch_->Path("Pond/p");
    fs::create_directories(folder);
    const double first = TestPond::Date(1990, 1, 1), last = TestPond::Date(1990, 12, 31);
    TestPond::Spit(folder + "/field.fpin", TestPond::FieldToPond(first, last, [](double) {
                     TestPond::FieldDay v;
                     v.PET = 0.1, v.Precip = 0.2, v.Runoff = 0.05;
                     return v;
                   }));
    ModelInput::PondProjectSnapshot p;
    p.FileName = folder + "/p.kpp";
    p.BasePath = folder + "/p";
    p.AppPath = scratch_->Root();
    p.StartDate = first, p.EndDate = last;
    p.GrowingSeasonStart = TestPond::Date(2000, 4, 1), p.GrowingSeasonEnd = TestPond::Date(2000, 9, 30);
    p.MinInundationDuration = {14, "day"};
    p.SpillwayCrest = {4, "ft"}, p.InitialWaterDepth = {1, "ft"}, p.PondBottomInfiltration = {0, "in"};
    p.DepthArea = {"ft", "acre", {{0, 1}, {2, 2}, {4, 3}}};
    p.WatershedFields = {"acre", "%", {{"Pond\\p\\field.fpin", "Field one", 10, 50}}};
    return p;
  }

  // The window's run of `snapshot`.
  Runs::JobOutcome Run(ModelInput::PondProjectSnapshot snapshot) {
    return DeskTest::RunToEnd(
        Runs::ProjectRun<ModelInput::InputError>(Runs::ModelKind::Pond, std::move(snapshot), &ModelInput::WritePondInput));
  }
};

TEST_F(PondInputRunTest, WritesTheInputThenRunsTheModel) {
  const ModelInput::PondProjectSnapshot project = Project();
  const Runs::JobOutcome outcome = Run(project);
  EXPECT_FALSE(outcome.WriteFailed);
  EXPECT_TRUE(outcome.ModelRan);
  EXPECT_EQ(outcome.Result, SimulationResult::Completed);
  EXPECT_TRUE(outcome.Errors.empty()) << (outcome.Errors.empty() ? "" : outcome.Errors[0]);
  EXPECT_EQ(DeskTest::ReadBytes(project.InputFile()).rfind("NOECHO  keyword lines to report file\r\n", 0), 0u);
  EXPECT_TRUE(fs::exists(project.BasePath + ".anl"));
}

// Two seepage rows on one day stop the write: the earlier input stays as it
// was, no model runs, and the outcome says why.
TEST_F(PondInputRunTest, ADataErrorKeepsTheEarlierInput) {
  ModelInput::PondProjectSnapshot project = Project();
  project.Seepage = {"in/day", {{TestPond::Date(2000, 7, 1), 0.1}, {TestPond::Date(2001, 7, 1), 0.2}}};
  DeskTest::WriteBytes(project.InputFile(), "an earlier input\r\n");
  const Runs::JobOutcome outcome = Run(project);
  EXPECT_TRUE(outcome.WriteFailed);
  EXPECT_FALSE(outcome.ModelRan);
  ASSERT_EQ(outcome.Errors.size(), 1u);
  EXPECT_EQ(outcome.Errors[0], "Data Error: The table \"Pond Bottom Seepage\" has two rows on Jul 01: each day of the "
                               "year may have one row only.");
  EXPECT_EQ(DeskTest::ReadBytes(project.InputFile()), "an earlier input\r\n");
  EXPECT_FALSE(fs::exists(project.BasePath + ".anl"));
}

}  // namespace
}  // namespace Pond
