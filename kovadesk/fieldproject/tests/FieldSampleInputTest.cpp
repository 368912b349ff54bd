// The sample field projects' model inputs: what Begin writes is what the model
// input library writes from the project file alone, with the same stamp.
#include <QApplication>

#include "kovadesk/fieldproject/FieldProjectWindows.h"
#include "kovadesk/fieldproject/FormFieldProject.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/InputStamp.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "modelinput/FieldInput.h"
#include "modelinput/tests/FieldInputTestSupport.h"

namespace FieldProject {
namespace {

// Limit for the wait on a sample's whole model run; the wait for the window to load keeps
// WaitFor's default.
constexpr int kSampleRunTimeout = 600000;

class FieldSampleInputTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterFieldProjectWindows();
    Viewers::RegisterViewersWindows();
  }
};

TEST_F(FieldSampleInputTest, BeginWritesWhatTheLibraryReadsFromTheProjectFile) {
  // Noon of the day: Day gives a whole day number and 0.5 adds half a day. The same value goes to
  // the window and to StampInput, so the two stamps cannot differ with the clock.
  const double writtenAt = FieldInputTest::Day(2026, 12, 17) + 0.5;
  DeskTest::PinFileTimes(scratch_->Root());
  for (const char* sample : {"sandy-loam", "silty-clay-loam"}) {
    SCOPED_TRACE(sample);
    const std::string base = scratch_->Path(std::string("Field/Sample/") + sample + "/" + sample);
    auto* window = dynamic_cast<FormFieldProject*>(Shell::LoadForm("FormFieldProject"));
    ASSERT_NE(window, nullptr);
    window->SetFileName(base + ".kfp");
    Shell::ShowForm(window);
    ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    window->SetWrittenAtForTests(writtenAt);
    std::vector<Runs::JobOutcome> outcomes;
    // Connected before Begin, because an outcome sent earlier than the connection would be lost
    // and the wait below would run out.
    QObject::connect(window, &FormFieldProject::RunEnded, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
    ASSERT_TRUE(window->Begin());
    ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes.empty(); }, kSampleRunTimeout));
    EXPECT_TRUE(outcomes[0].ModelRan);
    const std::string begun = DeskTest::ReadBytes(base + ".kvf");
    // Two empty texts would compare equal at the end, so the first input must hold something.
    ASSERT_FALSE(begun.empty());

    // Starts again from the file on disk, so nothing the window holds in memory can reach the
    // second input.
    ModelInput::FieldProjectSnapshot read = ModelInput::ReadFieldProject(base + ".kfp", scratch_->Root());
    Shell::StampInput(read, writtenAt);
    // The soil equation is a program setting, copied in here from the shell's globals.
    read.SoilEquation = Shell::Globals().SoilEquation;
    // The new base path changes what InputFile() gives, so the second write leaves the window's
    // own input alone.
    read.BasePath = scratch_->Path(std::string("again-") + sample);  // the file names the project, not itself
    ModelInput::InputHost host;
    ASSERT_TRUE(ModelInput::WriteFieldInput(read, *Shell::ProgramUnits(), host));
    const std::string again = DeskTest::ReadBytes(read.InputFile());
    EXPECT_TRUE(again == begun) << DeskTest::Parting(again, begun);
    // The window is closed and its pending events are run before the next sample loads the same
    // form.
    window->CloseForm();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace FieldProject
