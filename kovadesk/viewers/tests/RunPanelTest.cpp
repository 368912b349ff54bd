// The end-of-run report of the run windows: what each kind of run says of each
// way a run ends.
#include <gtest/gtest.h>

#include "kovadesk/viewers/RunPanel.h"

namespace Viewers {
namespace {

void NoUpdate(const std::string&) {}

// Views stays Field even for the pond model's options, so the pond texts expected below can take
// their model's name from ModelName alone.
RunPanelOptions Options(const char* model, bool warningsAfterFailure, CompletedWarnings completed) {
  return {.Title = "Title",
          .ModelName = model,
          .Views = RunType::Field,
          .UpdateRun = &NoUpdate,
          .WarningsAfterFailure = warningsAfterFailure,
          .Completed = completed};
}

// The order matters only to a failure message, which prints the ending as its number: 0 for
// WriteFailed up to 5 for Cancelled.
enum class End { WriteFailed, Refused, EndedEarly, CompletedWarned, Completed, Cancelled };

Runs::JobOutcome Outcome(End end) {
  Runs::JobOutcome o;
  o.InputFile = "/data/run.kvf";
  o.ModelRan = end != End::WriteFailed && end != End::Cancelled;
  o.WriteFailed = end == End::WriteFailed;
  o.Cancelled = end == End::Cancelled;
  // Two errors, so that the report must show both, in order and each on its own line.
  if (end == End::WriteFailed || end == End::Refused) o.Errors = {"E1", "E2"};
  // A failed write and a refusal carry the warning too. The cases can then tell a report that
  // leaves W1 out from one that had no warning to show.
  if (end != End::Completed && end != End::Cancelled) o.Warnings = {"W1"};
  // A failed write and a cancelled run also get Completed here, so only their flags tell them from
  // a run that went well. A report going by Result alone would miss the failed write.
  o.Result = end == End::Refused      ? SimulationResult::Failed
             : end == End::EndedEarly ? SimulationResult::EndedEarly
                                      : SimulationResult::Completed;
  return o;
}

TEST(RunReportTest, EachKindOfRunReportsAsItsOptionsSay) {
  const RunPanelOptions field = Options("field model", false, CompletedWarnings::Unsaid);
  const RunPanelOptions pond = Options("pond model", false, CompletedWarnings::Warned);
  const RunPanelOptions manual = Options("field model", true, CompletedWarnings::RanWith);
  struct Case {
    const RunPanelOptions& Run;
    End Ending;
    const char* Report;
  };
  // The same ending is given to different options on purpose. Refused adds W1 only for manual,
  // whose WarningsAfterFailure is true, and CompletedWarned gives silence, "warned" or "ran with
  // warnings" by the Completed option.
  const Case cases[] = {
      {field, End::WriteFailed, "The model input could not be written.\nE1\nE2"},
      {pond, End::WriteFailed, "The model input could not be written.\nE1\nE2"},
      {field, End::Refused, "The field model could not run /data/run.kvf.\nE1\nE2"},
      {pond, End::Refused, "The pond model could not run /data/run.kvf.\nE1\nE2"},
      {manual, End::Refused, "The field model could not run /data/run.kvf.\nE1\nE2\nW1"},
      {field, End::EndedEarly, "The field model ended before the end of the period.\nW1"},
      {manual, End::EndedEarly, "The field model ended before the end of the period.\nW1"},
      {field, End::CompletedWarned, ""},
      {pond, End::CompletedWarned, "The pond model warned:\nW1"},
      {manual, End::CompletedWarned, "The field model ran /data/run.kvf with warnings.\nW1"},
      {pond, End::Completed, ""},
      {manual, End::Completed, ""},
      {pond, End::Cancelled, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunReport(c.Run, Outcome(c.Ending)).toStdString(), c.Report)
        << c.Run.ModelName << " " << static_cast<int>(c.Ending);
}

}  // namespace
}  // namespace Viewers
