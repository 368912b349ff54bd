// The background worker: model runs that write the runners' tables, reads that
// hand their database over, progress and cancel, questions asked on the GUI
// thread, and closing or quitting in the middle of a job.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "cropsim/CropSim.h"
#include "kovadesk/runs/CancelRequestListener.h"
#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/runs/tests/RunsTestSupport.h"
#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/viewers/ProgressRelay.h"
#include "marshsim/MarshSim.h"
#include "platform/testing/GuiTesting.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/ProgressDisplay.h"

using namespace RunsTest;
using Runs::JobOutcome;
using Runs::JobPhase;
using Runs::ModelKind;
using Runs::RunWorker;
namespace fs = std::filesystem;

namespace {

// Long enough for a 20-year run on a busy machine or under a sanitizer.
constexpr int kRunTimeout = 600000;

// The error prompt of these tests: it takes every report over to the GUI thread,
// as the program's error dialog does, and keeps it there.
class GuiThreadPrompt : public Errors::ErrorPrompt {
 public:
  std::vector<std::string> Reports;  // GUI thread only
  int AnsweredOnGuiThread = 0;
  Errors::ErrorAnswer Prompt(const std::string&, const std::string&, const std::string&, bool, bool) override {
    const NumberedError* error = Errors::CurrentError();
    std::string report = Errors::CurrentProcedureText() + ": " + (error ? error->Description : std::string());
    return CommonGui::OnGuiThread([&] {
      Reports.push_back(report);
      if (CommonGui::IsGuiThread()) ++AnsweredOnGuiThread;
      return Errors::ErrorAnswer::Ignore;
    });
  }
};

// Counts the ticks of a GUI-thread timer.
struct Ticker {
  QTimer Timer;
  std::atomic<int> Ticks{0};
  explicit Ticker(int interval = 5) {
    QObject::connect(&Timer, &QTimer::timeout, [this] { ++Ticks; });
    Timer.start(interval);
  }
};

// Holds the worker until the GUI thread's timer has ticked a few times (at most 10 s).
void WaitUntil(const Ticker& ticker, const Runs::JobControl&) {
  for (int wait = 0; wait < 10000 && ticker.Ticks.load() < 3; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class RunWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::guitest::EnsureApplication();
    Errors::SetDefaultPrompt(&prompt_);
  }
  void TearDown() override {
    Errors::SetDefaultPrompt(nullptr);
    EXPECT_EQ(RunWorker::RunningJobs(), 0);
  }

  // The field studies run by the runner, their tables kept under ref/<name>.
  static void RunFieldRunners(const fs::path& study) {
    for (const char* name : {"sandy-loam", "silty-clay-loam"}) {
      const std::string input = (study / "field" / (std::string(name) + ".kvf")).string();
      ASSERT_EQ(RunRunner(KOVA_CROPSIM_RUN, input), 0) << input;
      MoveOutputTables(input, study / "ref" / name);
    }
  }

  // The sample studies copied into `study` and run by the runners: the two
  // fields, then the pond they feed.
  static void RunSampleStudies(const fs::path& study) {
    CopySampleStudies(study);
    for (const char* name : {"sandy-loam", "silty-clay-loam"})
      ASSERT_EQ(RunRunner(KOVA_CROPSIM_RUN, (study / ("field/" + std::string(name) + ".kvf")).string()), 0);
    ASSERT_EQ(RunRunner(KOVA_MARSHSIM_RUN, (study / "pond/farm-pond.pnd").string()), 0);
  }

  static Runs::ModelRun FieldRun(const std::string& input) {
    Runs::ModelRun run;
    run.Model = ModelKind::Field;
    run.InputFile = input;
    return run;
  }

  GuiThreadPrompt prompt_;
};

}  // namespace

TEST(CancelRequestListener, SetsCancelOnlyOnceTheDisplaysButtonWasPressed) {
  platform::guitest::EnsureApplication();
  WidgetPack::ProgressDisplay display;
  Runs::CancelRequestListener listener(display.CancelFlag());
  struct Case {
    bool pressed, before, expected;
  };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}, Case{true, true, true}}) {
    display.ResetCancel();
    if (c.pressed) display.CancelFlag()->store(true);
    bool cancel = c.before;  // a stop the model set itself stays
    listener.SimulatingDate(1, 2000, cancel);
    EXPECT_EQ(cancel, c.expected) << c.pressed << c.before;
  }
  Runs::CancelRequestListener none(nullptr);
  bool cancel = false;
  none.SimulatingDate(1, 2000, cancel);
  EXPECT_FALSE(cancel);
}

TEST_F(RunWorkerTest, AFieldRunWritesTheRunnersTablesWhileTheGuiThreadRuns) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  RunFieldRunners(study);
  const std::string input = (study / "field/sandy-loam.kvf").string();

  JobWindow window;
  WidgetPack::ProgressDisplay display;
  Viewers::ConnectProgress(window.Worker(), display);
  Ticker ticker;
  ASSERT_TRUE(window.Worker().Begin(FieldRun(input)));
  EXPECT_TRUE(window.Worker().IsRunning());
  // A window refuses a second Begin while its job runs.
  EXPECT_FALSE(window.Worker().Begin(FieldRun(input)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));

  EXPECT_GT(ticker.Ticks.load(), 2);
  EXPECT_FALSE(window.Worker().IsRunning());
  ASSERT_EQ(window.Outcomes.size(), 1u);
  const JobOutcome& outcome = window.Outcomes[0];
  EXPECT_TRUE(outcome.ModelRan);
  EXPECT_EQ(outcome.Result, SimulationResult::Completed);
  EXPECT_FALSE(outcome.Cancelled);
  EXPECT_FALSE(outcome.OwnerClosing);
  EXPECT_TRUE(outcome.Errors.empty());
  EXPECT_EQ(window.Phases, (std::vector<JobPhase>{JobPhase::Simulating}));
  EXPECT_EQ(window.Months, 20 * 12);
  EXPECT_EQ(display.CurrentValue(), DateTime::DateSerial(2020, 12, 1));
  EXPECT_EQ(CompareTables(input, study / "ref" / "sandy-loam"), "");

  // The worker takes the next job once the last has ended.
  fs::remove_all(study / "again");
  MoveOutputTables(input, study / "again");
  ASSERT_TRUE(window.Worker().Begin(FieldRun(input)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window.Outcomes.size() == 2; }, kRunTimeout));
  EXPECT_EQ(CompareTables(input, study / "ref" / "sandy-loam"), "");
}

// The 20-year sample on a full disk (its daily table linked to /dev/full): one
// question from the worker, not one per failed write, and the outcome carries
// the error of the run that stopped.
TEST_F(RunWorkerTest, AFullDiskStopsTheRunWithOneErrorInItsOutcome) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  const std::string input = (study / "field/sandy-loam.kvf").string();
  const fs::path daily = fs::path(input).replace_extension(".dly");
  fs::remove(daily);
  fs::create_symlink("/dev/full", daily);
  JobWindow window;
  ASSERT_TRUE(window.Worker().Begin(FieldRun(input)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
  const JobOutcome& outcome = window.Outcomes[0];
  EXPECT_EQ(outcome.Result, SimulationResult::Failed);
  EXPECT_EQ(prompt_.Reports.size(), 1u);
  ASSERT_EQ(outcome.Errors.size(), 1u);
  EXPECT_NE(outcome.Errors[0].find("The run failed on"), std::string::npos) << outcome.Errors[0];
  EXPECT_LT(window.Months, 20 * 12);
}

TEST_F(RunWorkerTest, TwoRunsAtOnceWriteTheTablesOfOneAtATime) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  RunFieldRunners(study);
  JobWindow first, second;
  ASSERT_TRUE(first.Worker().Begin(FieldRun((study / "field/sandy-loam.kvf").string())));
  ASSERT_TRUE(second.Worker().Begin(FieldRun((study / "field/silty-clay-loam.kvf").string())));
  EXPECT_EQ(RunWorker::RunningJobs(), 2);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return first.Outcomes.size() == 1 && second.Outcomes.size() == 1; }, kRunTimeout));
  EXPECT_EQ(first.Outcomes[0].Result, SimulationResult::Completed);
  EXPECT_EQ(second.Outcomes[0].Result, SimulationResult::Completed);
  EXPECT_EQ(CompareTables((study / "field/sandy-loam.kvf").string(), study / "ref" / "sandy-loam"), "");
  EXPECT_EQ(CompareTables((study / "field/silty-clay-loam.kvf").string(), study / "ref" / "silty-clay-loam"), "");
}

TEST_F(RunWorkerTest, APondRunWithItsWriterStepWritesTheRunnersTables) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  ASSERT_NO_FATAL_FAILURE(RunSampleStudies(study));
  const std::string input = (study / "pond/farm-pond.pnd").string();
  MoveOutputTables(input, study / "ref");
  // The writer step stands for the pond input writer: it reports its steps and
  // converts with the worker's own unit table. It leaves the input as the runner
  // had it, whose file dates the tables print.
  JobWindow window;
  WidgetPack::ProgressDisplay display;
  Viewers::ConnectProgress(window.Worker(), display);
  std::vector<std::pair<QString, double>> steps;
  QObject::connect(&window.Worker(), &RunWorker::WriterStep,
                   [&](const QString& text, double value) { steps.emplace_back(text, value); });
  double inchesInCm = 0;
  bool writerOnGuiThread = true;
  Runs::ModelRun run;
  run.Model = ModelKind::Pond;
  run.InputFile = input;
  run.WriteInput = [&](Runs::JobControl& control) {
    writerOnGuiThread = CommonGui::IsGuiThread();
    control.Step(QStringLiteral("Writing Pond Data"), 1);
    inchesInCm = control.Units().Conversion("in", "cm");
    control.Step(QStringLiteral("Writing Watershed Data"), 2);
    return true;
  };
  ASSERT_TRUE(window.Worker().Begin(std::move(run)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
  EXPECT_FALSE(writerOnGuiThread);
  EXPECT_DOUBLE_EQ(inchesInCm, 2.54);
  EXPECT_EQ(steps, (std::vector<std::pair<QString, double>>{{"Writing Pond Data", 1}, {"Writing Watershed Data", 2}}));
  EXPECT_EQ(display.CurrentText(), QStringLiteral("Writing Watershed Data"));
  EXPECT_EQ(window.Phases, (std::vector<JobPhase>{JobPhase::Writing, JobPhase::Simulating}));
  EXPECT_EQ(window.Outcomes[0].Result, SimulationResult::Completed);
  EXPECT_EQ(window.Months, 20 * 12);
  EXPECT_EQ(CompareTables(input, study / "ref"), "");
}

// The files a window's run is checked for before it starts are those the
// models write: every table of the sample runs is among them.
TEST_F(RunWorkerTest, TheRunFilesNameEveryTableTheModelsWrite) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  ASSERT_NO_FATAL_FAILURE(RunSampleStudies(study));
  const std::string pond = (study / "pond/farm-pond.pnd").string();
  for (const auto& [model, input] : {std::pair{ModelKind::Field, (study / "field/sandy-loam.kvf").string()},
                                     std::pair{ModelKind::Pond, pond}}) {
    SCOPED_TRACE(input);
    const std::string base = (fs::path(input).parent_path() / fs::path(input).stem()).string();
    const std::vector<std::string> named = Runs::RunFiles(model, base, true);
    EXPECT_EQ(named.front(), input);
    EXPECT_EQ(Runs::RunFiles(model, base, false), std::vector<std::string>(named.begin() + 1, named.end()));
    const std::vector<fs::path> written = OutputTables(input);
    EXPECT_GE(written.size(), 5u);
    for (const fs::path& table : written)
      EXPECT_NE(std::find(named.begin(), named.end(), table.string()), named.end()) << table;
    EXPECT_EQ(Runs::FirstNotRegular(named), "");
    const std::string pipe = named[3];
    fs::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(Runs::FirstNotRegular(named), pipe);
  }
}

// A window's run opens its tables only as regular files: a pipe put in a
// table's place, with a reader that holds it open and never reads (where the
// writes would wait for good, and the window's close with them), fails the run
// at once, naming it; the pipe stays a pipe.
TEST_F(RunWorkerTest, AWindowsRunNeverWritesIntoAPipe) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  const std::string input = (study / "field/sandy-loam.kvf").string();
  const std::string pipe = (study / "field/sandy-loam.dly").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::signal(SIGPIPE, SIG_IGN);  // a run stuck on the pipe fails once its reader goes
  JobWindow window;
  Runs::ModelRun run = FieldRun(input);
  run.RegularOutputsOnly = true;
  ASSERT_TRUE(window.Worker().Begin(std::move(run)));
  const bool ended = DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, 120000);
  ::close(reader);  // releases a run that wrote into the pipe
  EXPECT_TRUE(ended) << "the run waited on the pipe";
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
  const JobOutcome& outcome = window.Outcomes[0];
  EXPECT_EQ(outcome.Result, SimulationResult::Failed);
  ASSERT_EQ(outcome.Errors.size(), 1u);
  EXPECT_NE(outcome.Errors[0].find(pipe + " is not a regular file"), std::string::npos) << outcome.Errors[0];
  EXPECT_TRUE(fs::is_fifo(pipe));
}

// The display's button stops the writer at its next check (the model does not
// start) and the model at its next month (the tables end there).
TEST_F(RunWorkerTest, TheDisplaysButtonStopsTheWriterOrTheModel) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  const std::string input = (study / "field/sandy-loam.kvf").string();
  fs::rename(input, (study / "sandy-loam.source").string());
  for (bool whileWriting : {true, false}) {
    SCOPED_TRACE(whileWriting ? "while writing" : "while simulating");
    fs::remove(input);
    JobWindow window;
    WidgetPack::ProgressDisplay display;
    Viewers::ConnectProgress(window.Worker(), display);
    display.CancelFlag()->store(true);  // a press before Begin does not count
    std::atomic<int> stepsWritten{0};
    Runs::ModelRun run = FieldRun(input);
    run.WriteInput = [&](Runs::JobControl& control) {
      for (int step = 1; step <= 200; ++step) {
        if (control.Cancelled()) return false;
        control.Step(QStringLiteral("Step"), step);
        ++stepsWritten;
        std::this_thread::sleep_for(std::chrono::milliseconds(whileWriting ? 5 : 0));
      }
      fs::copy_file((study / "sandy-loam.source").string(), input);
      return true;
    };
    ASSERT_TRUE(window.Worker().Begin(std::move(run)));
    if (whileWriting) {
      ASSERT_TRUE(DeskTest::WaitFor([&] { return display.CurrentValue() >= 3; }, kRunTimeout));
    } else {
      ASSERT_TRUE(DeskTest::WaitFor([&] { return window.Months >= 3 || !window.Outcomes.empty(); }, kRunTimeout));
    }
    display.CancelFlag()->store(true);
    ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
    const JobOutcome& outcome = window.Outcomes[0];
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_FALSE(outcome.OwnerClosing);
    if (whileWriting) {
      EXPECT_LT(stepsWritten.load(), 200);
      EXPECT_FALSE(outcome.ModelRan);
      EXPECT_FALSE(fs::exists(input));
    } else {
      EXPECT_EQ(stepsWritten.load(), 200);
      EXPECT_TRUE(outcome.ModelRan);
      EXPECT_EQ(outcome.Result, SimulationResult::Cancelled);
      EXPECT_LT(window.Months, 20 * 12);
    }
  }
}

TEST_F(RunWorkerTest, ClosingTheWindowInMidRunCancelsAndWaitsForTheRun) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  const std::string input = (study / "field/silty-clay-loam.kvf").string();
  auto* window = new JobWindow;
  window->show();
  ASSERT_TRUE(window->Worker().Begin(FieldRun(input)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window->Months >= 3; }, kRunTimeout));
  window->close();
  // The close returned only after the run had unwound and was reported.
  EXPECT_FALSE(window->Worker().IsRunning());
  ASSERT_EQ(window->Outcomes.size(), 1u);
  EXPECT_TRUE(window->FinishedWhileClosing);
  const JobOutcome& outcome = window->Outcomes[0];
  EXPECT_TRUE(outcome.OwnerClosing);
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_TRUE(outcome.ModelRan);
  EXPECT_EQ(outcome.Result, SimulationResult::Cancelled);
  const int months = window->Months;
  delete window;  // destroyed only now; no late progress reaches it
  QCoreApplication::processEvents();
  EXPECT_LT(months, 20 * 12);
}

TEST_F(RunWorkerTest, QuittingInMidRunClosesEveryJob) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  JobWindow first, second;
  QObject::connect(&first.Worker(), &RunWorker::SimulatingDate, [&](int, int) {
    if (first.Months == 2) QCoreApplication::quit();
  });
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(first.Worker().Begin(FieldRun((study / "field/sandy-loam.kvf").string())));
    ASSERT_TRUE(second.Worker().Begin(FieldRun((study / "field/silty-clay-loam.kvf").string())));
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::quit(); });
  watchdog.start(120000);
  QCoreApplication::exec();
  EXPECT_EQ(RunWorker::RunningJobs(), 0);
  for (JobWindow* window : {&first, &second}) {
    ASSERT_EQ(window->Outcomes.size(), 1u);
    EXPECT_TRUE(window->Outcomes[0].OwnerClosing);
    EXPECT_TRUE(window->Outcomes[0].Cancelled);
  }
}

namespace {

// A table file of `rows` records ("Day", "Value") and a database prepared to read
// it as a window would: the day's extremes tracked, a reading event every 31 lines.
std::shared_ptr<Database> PrepareRead(const std::string& path, int rows) {
  std::ofstream out(path, std::ios::binary);
  out << "Day\tValue\r\n";
  for (int row = 1; row <= rows; ++row) out << row << '\t' << row % 7 << ".5\r\n";
  out.close();
  auto data = std::make_shared<Database>();
  data->SetIncludeTableNames(false);
  auto table = data->AddTable("Readings");
  table->SetTable(DataArrangement::Columns);
  table->AddField("Day", DTDouble);
  table->AddField("Value", DTDouble);
  table->SetReadMode(Data);
  table->GetField("Day")->SetFileReadMode(DataAndExtremes);
  table->SetEventInterval(31);
  data->SetDataFile(path);
  return data;
}

}  // namespace

TEST_F(RunWorkerTest, AReadHandsItsDatabaseOverWhenItHasEnded) {
  DeskTest::Scratch scratch;
  const fs::path folder = scratch.Base();
  constexpr int rows = 20000;
  for (bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "complete");
    JobWindow window;
    WidgetPack::ProgressDisplay display;
    Viewers::ConnectProgress(window.Worker(), display);
    Ticker ticker;
    std::vector<double> lastSeen;
    QObject::connect(&window.Worker(), &RunWorker::ReadingLine,
                     [&](int line, double first, double last) { lastSeen = {double(line), first, last}; });
    Runs::TableRead read;
    read.Data = PrepareRead((folder / "readings.txt").string(), rows);
    read.WatchField = "Day";
    // Held at its first event until the GUI thread's timer has ticked: the GUI
    // thread runs during the read.
    read.AtLine = [&](Runs::JobControl& control, int32_t line) {
      if (line == 31) WaitUntil(ticker, control);
      if (cancelled && line == 31 * 100) window.Worker().CancelFlag()->store(true);
    };
    std::weak_ptr<Database> data = read.Data;
    ASSERT_TRUE(window.Worker().Begin(std::move(read)));
    ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
    EXPECT_GE(ticker.Ticks.load(), 3);
    const JobOutcome& outcome = window.Outcomes[0];
    EXPECT_EQ(window.Phases, (std::vector<JobPhase>{JobPhase::Reading}));
    EXPECT_EQ(outcome.Cancelled, cancelled);
    EXPECT_EQ(outcome.ReadDone, !cancelled);
    ASSERT_TRUE(outcome.Data);
    EXPECT_EQ(outcome.Data, data.lock());
    auto table = outcome.Data->GetTable("Readings");
    ASSERT_TRUE(table);
    if (cancelled) {
      EXPECT_GT(table->RecordCount(), 0);
      EXPECT_LT(table->RecordCount(), rows);
    } else {
      EXPECT_EQ(table->RecordCount(), rows);
    }
    ASSERT_EQ(lastSeen.size(), 3u);
    EXPECT_GE(window.ReadEvents, 1);
    EXPECT_EQ(lastSeen[1], 1);
    EXPECT_GE(lastSeen[2], 30);
    EXPECT_EQ(display.StartValue(), lastSeen[1]);
    EXPECT_EQ(display.EndValue(), lastSeen[2]);
  }
}

// A document's read for a large file: the document prepares the database, the
// worker reads the whole file into it, the document takes it back.
TEST_F(RunWorkerTest, ADocumentReadOnTheWorkerHoldsWhatAReadAtOnceHolds) {
  DeskTest::Scratch scratch;
  Shell::ResetGlobals();
  Shell::ProgramState& g = Shell::Globals();
  g.AppPath = DeskTest::ShippedData();
  g.FilesTemplate = g.AppPath + "/System/Files.ftmp";
  g.FilesFile = g.AppPath + "/System/Files.ini";
  {
    Database db;
    Shell::ReadFileTypes(g, db);
  }
  Shell::Document atOnce("Graph Options"), onWorker("Graph Options");
  for (Shell::Document* document : {&atOnce, &onWorker}) document->SetPath("System\\Graph\\Field.kgo");
  ASSERT_TRUE(atOnce.Read());
  JobWindow window;
  Runs::TableRead read;
  read.Data = onWorker.PrepareRead();
  read.ReadMode = Data;  // as Document::Read reads
  ASSERT_TRUE(window.Worker().Begin(std::move(read)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
  ASSERT_TRUE(window.Outcomes[0].ReadDone);
  onWorker.TakeRead(window.Outcomes[0].Data);
  EXPECT_FALSE(onWorker.Changed());
  // Written out, both give the same bytes.
  const std::string first = scratch.Base() + "/first.kgo", second = scratch.Base() + "/second.kgo";
  ASSERT_TRUE(atOnce.SaveAs(first));
  ASSERT_TRUE(onWorker.SaveAs(second));
  EXPECT_EQ(onWorker.Path(), second);
  EXPECT_GT(DeskTest::ReadBytes(second).size(), 1000u);
  EXPECT_EQ(DeskTest::ReadBytes(first), DeskTest::ReadBytes(second));
  Shell::ResetGlobals();
}

TEST_F(RunWorkerTest, ClosingTheWindowInMidReadReleasesItsDatabase) {
  DeskTest::Scratch scratch;
  const fs::path folder = scratch.Base();
  auto* window = new JobWindow;
  window->show();
  std::atomic<bool> arrived{false}, released{false};
  Runs::TableRead read;
  read.Data = PrepareRead((folder / "readings.txt").string(), 5000);
  read.WatchField = "Day";
  read.AtLine = [&](Runs::JobControl&, int32_t line) {
    if (line != 31 * 3) return;
    arrived = true;
    for (int wait = 0; wait < 10000 && !released; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  std::weak_ptr<Database> data = read.Data;
  ASSERT_TRUE(window->Worker().Begin(std::move(read)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return arrived.load(); }, kRunTimeout));
  // The read is held at its line; it goes on only when a GUI-thread timer fires
  // inside the close, which therefore must keep the GUI thread running.
  QTimer::singleShot(50, [&] { released = true; });
  window->close();
  EXPECT_TRUE(released.load());
  EXPECT_FALSE(window->Worker().IsRunning());
  ASSERT_EQ(window->Outcomes.size(), 1u);
  const JobOutcome& outcome = window->Outcomes[0];
  EXPECT_TRUE(outcome.OwnerClosing);
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_FALSE(outcome.Data);
  EXPECT_FALSE(outcome.Table);
  EXPECT_TRUE(data.expired());
  delete window;
}

TEST_F(RunWorkerTest, AQuestionOrAnErrorOfTheJobIsAnsweredOnTheGuiThread) {
  DeskTest::Scratch scratch;
  const fs::path folder = scratch.Base();
  JobWindow window;
  int answer = 0;
  Runs::ModelRun run = FieldRun((folder / "never-written.kvf").string());
  run.WriteInput = [&](Runs::JobControl& control) -> bool {
    answer = control.Ask([] { return CommonGui::IsGuiThread() ? 7 : -1; });
    control.Warning("a warning of the writer");
    throw std::runtime_error("the writer failed");
  };
  ASSERT_TRUE(window.Worker().Begin(std::move(run)));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
  EXPECT_EQ(answer, 7);
  ASSERT_EQ(prompt_.Reports.size(), 1u);
  EXPECT_EQ(prompt_.AnsweredOnGuiThread, 1);
  EXPECT_NE(prompt_.Reports[0].find("RunWorker.WriteInput("), std::string::npos) << prompt_.Reports[0];
  EXPECT_NE(prompt_.Reports[0].find("the writer failed"), std::string::npos) << prompt_.Reports[0];
  const JobOutcome& outcome = window.Outcomes[0];
  // No input file after the writer: no model run, and the job still ends reported.
  EXPECT_FALSE(outcome.ModelRan);
  EXPECT_FALSE(outcome.Cancelled);
  EXPECT_TRUE(outcome.WriteFailed);
  EXPECT_EQ(outcome.Warnings, (std::vector<std::string>{"a warning of the writer"}));
}

// A writer that fails (says it did not write, or throws) starts no model, even
// with an older input file on disk; that file stays as it was and the outcome
// says the write failed.
TEST_F(RunWorkerTest, AFailedWriteStartsNoModelOnAnOlderInputFile) {
  DeskTest::Scratch scratch;
  const fs::path study = scratch.Base();
  CopySampleStudies(study);
  const std::string input = (study / "field/sandy-loam.kvf").string();
  const std::string before = DeskTest::ReadBytes(input);
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "the writer throws" : "the writer returns false");
    JobWindow window;
    Runs::ModelRun run = FieldRun(input);
    run.WriteInput = [&](Runs::JobControl& control) -> bool {
      control.Step(QStringLiteral("Title"), 1);
      if (throws) throw std::runtime_error("disk full");
      control.Error("the input could not be written");
      return false;
    };
    ASSERT_TRUE(window.Worker().Begin(std::move(run)));
    ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
    const JobOutcome& outcome = window.Outcomes[0];
    EXPECT_TRUE(outcome.WriteFailed);
    EXPECT_FALSE(outcome.ModelRan);
    EXPECT_FALSE(outcome.Cancelled);
    EXPECT_EQ(window.Months, 0);
    EXPECT_EQ(window.Phases, (std::vector<JobPhase>{JobPhase::Writing}));
    if (!throws) {
      EXPECT_EQ(outcome.Errors, (std::vector<std::string>{"the input could not be written"}));
    }
    EXPECT_EQ(DeskTest::ReadBytes(input), before);
    EXPECT_FALSE(fs::exists(study / "field/sandy-loam.anl"));
  }
  prompt_.Reports.clear();
}

TEST_F(RunWorkerTest, TheModelsSharedSettingsAreSetOnTheGuiThreadOnly) {
  DeskTest::Scratch scratch;  // the refused call's report goes to its event log
  Runs::SetModelEventLog("/tmp/kova-runs.log", "someone@example.org", "KovaDesk");
  EXPECT_EQ(CropSim::Context().EventLog.EventLogFile, "/tmp/kova-runs.log");
  EXPECT_EQ(MarshSim::Context().EventLog.AppName, "KovaDesk");
  // From another thread the call is refused and reported, and nothing changes.
  std::atomic<bool> done{false};
  std::thread other([&] {
    Runs::SetModelEventLog("/tmp/other.log", {}, {});
    done = true;
  });
  EXPECT_TRUE(DeskTest::WaitFor([&] { return done.load(); }, 10000));
  other.join();
  EXPECT_EQ(CropSim::Context().EventLog.EventLogFile, "/tmp/kova-runs.log");
  QCoreApplication::processEvents();
  EXPECT_EQ(prompt_.Reports.size(), 1u);
  Runs::SetModelEventLog({}, {}, {});
}

// Other work of a window (the text viewer's read and save): it runs on the
// worker while the GUI thread goes on, its steps reach the display, a cancel
// is seen between its steps and said in the outcome, and a throw is reported
// once on the GUI thread with the work's name.
TEST_F(RunWorkerTest, ATaskRunsOnTheWorkerWithItsStepsCancelAndErrors) {
  JobWindow window;
  WidgetPack::ProgressDisplay display(&window);
  Viewers::ConnectProgress(window.Worker(), display);
  Ticker ticker;
  std::atomic<bool> onGuiThread{true};
  auto result = std::make_shared<int>(0);
  Runs::Task task;
  task.Name = "work.txt";
  task.Work = [&, result](Runs::JobControl& control) {
    onGuiThread = CommonGui::IsGuiThread();
    WaitUntil(ticker, control);
    control.Step("Read 1 of 2 MB", 50);
    *result = 42;
  };
  ASSERT_TRUE(window.Worker().Begin(std::move(task)));
  EXPECT_FALSE(window.Worker().Begin(Runs::Task{"second", [](Runs::JobControl&) {}}));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !window.Outcomes.empty(); }, kRunTimeout));
  EXPECT_FALSE(onGuiThread.load());
  EXPECT_GE(ticker.Ticks.load(), 3);
  EXPECT_EQ(*result, 42);
  EXPECT_EQ(window.Outcomes[0].Kind, Runs::JobKind::Task);
  EXPECT_FALSE(window.Outcomes[0].Cancelled);
  EXPECT_EQ(display.CurrentText(), "Read 1 of 2 MB");
  EXPECT_EQ(display.CurrentValue(), 50);

  // The display's button pressed while the work waits: seen at its next check.
  std::atomic<bool> checked{false};
  auto flag = display.CancelFlag();
  ASSERT_TRUE(window.Worker().Begin(Runs::Task{"cancelled", [&](Runs::JobControl& control) {
    flag->store(true);
    checked = control.Cancelled();
  }}));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window.Outcomes.size() == 2; }, kRunTimeout));
  EXPECT_TRUE(checked.load());
  EXPECT_TRUE(window.Outcomes[1].Cancelled);

  ASSERT_TRUE(window.Worker().Begin(Runs::Task{"failing.txt", [](Runs::JobControl&) {
    throw std::runtime_error("the disk is gone");
  }}));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return window.Outcomes.size() == 3; }, kRunTimeout));
  ASSERT_EQ(prompt_.Reports.size(), 1u);
  EXPECT_EQ(prompt_.AnsweredOnGuiThread, 1);
  EXPECT_NE(prompt_.Reports[0].find("RunWorker.Task(failing.txt"), std::string::npos) << prompt_.Reports[0];
  EXPECT_FALSE(window.Outcomes[2].Cancelled);
}
