// The sample pond project's model input: what Begin writes is what the model
// input library writes from the project file alone, with the same stamp.
#include <QApplication>

#include "kovadesk/pond/FormPondProject.h"
#include "kovadesk/pond/PondWindows.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/InputStamp.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "marshsim/tests/TestPond.h"
#include "modelinput/PondInput.h"

namespace Pond {
namespace {

class PondSampleInputTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterPondWindows();
    Viewers::RegisterViewersWindows();
  }
};

TEST_F(PondSampleInputTest, BeginWritesWhatTheLibraryReadsFromTheProjectFile) {
  // The sample fields' runs over the sample's period, made here: the file
  // names their descriptions and paths.
  for (const char* field : {"sandy-loam", "silty-clay-loam"})
    TestPond::Spit(scratch_->Path(std::string("Field/Sample/") + field + "/" + field + ".fpin"),
                   TestPond::FieldToPond(TestPond::Date(2001, 1, 1), TestPond::Date(2020, 12, 31),
                                         [](double) { return TestPond::FieldDay{}; }));
  DeskTest::PinFileTimes(scratch_->Root());

  const double writtenAt = TestPond::Date(2026, 3, 4) + 0.5;
  const std::string base = scratch_->Path("Pond/Sample/farm-pond/farm-pond");
  auto* window = dynamic_cast<FormPondProject*>(Shell::LoadForm("FormPondProject"));
  ASSERT_NE(window, nullptr);
  window->SetFileName(base + ".kpp");
  Shell::ShowForm(window);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
  window->SetWrittenAtForTests(writtenAt);
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(window, &FormPondProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  ASSERT_TRUE(window->Begin()) << (scratch_->Messages.empty() ? "" : scratch_->Messages.back().toStdString());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, 600000));
  EXPECT_TRUE(outcomes[0].ModelRan);
  const std::string begun = DeskTest::ReadBytes(base + ".pnd");
  ASSERT_FALSE(begun.empty());

  ModelInput::PondProjectSnapshot read = ModelInput::ReadPondProject(base + ".kpp", scratch_->Root());
  Shell::StampInput(read, writtenAt);
  read.BasePath = scratch_->Path("again");  // the file names the project, not itself
  ModelInput::InputHost host;
  ASSERT_TRUE(ModelInput::WritePondInput(read, *Shell::ProgramUnits(), host));
  const std::string again = DeskTest::ReadBytes(read.InputFile());
  EXPECT_TRUE(again == begun) << DeskTest::Parting(again, begun);
}

}  // namespace
}  // namespace Pond
