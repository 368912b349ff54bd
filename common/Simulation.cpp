/*
 * Drives a model run from the command line and holds the helpers a run uses for its steps and
 * output files. RunModelCommand reads the arguments, installs the signal handlers, adds a progress
 * listener and then calls the model's Simulate, whose result becomes the exit status. A signal
 * only sets a flag; the listener reads it at the next month's event and passes it on as the
 * model's cancel flag. The file helpers work from a base path taken from the input file, and
 * errors inside a step go through Errors::Step.
 */
#include "common/Simulation.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/OutputFile.h"
#include "common/Text.h"

namespace {

// Written by the signal handler and read by the listener, hence volatile sig_atomic_t. Nothing
// here sets it back to 0.
volatile std::sig_atomic_t interrupted = 0;

// Only stores the flag: stream output or memory allocation is not allowed inside a signal handler.
extern "C" void OnInterrupt(int) { interrupted = 1; }

// The runners' progress, with Ctrl+C turned into the cancel flag.
class CommandProgress : public RunProgress {
 public:
  using RunProgress::RunProgress;
  void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) override {
    // The flag is looked at only when a month begins, so a signal is answered at the next monthly
    // event, and that month shows no progress.
    if (interrupted) {
      Cancel = true;
      return;
    }
    RunProgress::SimulatingDate(Month, Year, Cancel);
  }
};

}  // namespace

void RunProgress::SetSimulationRange(double StartDate, double EndDate) {
  start_ = StartDate;
  end_ = EndDate;
}

void RunProgress::SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) {
  (void)Cancel;
  // Away from a terminal only the first event of a new year gets past this line; lastYear_ starts
  // at 0.
  if (quiet_ || (!terminal_ && Year == lastYear_)) return;
  lastYear_ = Year;
  std::string text = "Simulating " + (terminal_ ? DateTime::MonthAbbreviation(Month) + " " : std::string()) +
                     std::to_string(Year);
  // Until SetSimulationRange is called, end_ is -1 and start_ 0, so no share is shown.
  if (end_ >= start_) {
    // Days before this month over the days of the range, both ends included, hence the + 1. For 1
    // January to 31 December 2003, March gives 59 / 365, shown as 16%. A run that starts in
    // mid-month gives a negative share at first, which the clamp turns into 0.
    const double done = (DateTime::DateSerial(Year, Month, 1) - start_) / (end_ - start_ + 1);
    text += ", " + std::to_string(static_cast<int>(std::clamp(done, 0.0, 1.0) * 100)) + "% done";
  }
  if (terminal_) {
    // Blanks after the text wipe a longer line shown before.
    out_ << '\r' << text << "   " << std::flush;
    shown_ = true;
  } else {
    out_ << text << '\n' << std::flush;
  }
}

void RunProgress::Finish() {
  // Only a terminal line is still open here; clearing shown_ makes a second call do nothing.
  if (shown_) out_ << '\n' << std::flush;
  shown_ = false;
}

bool RunStep(const std::function<void()>& Statement, std::string& Reason) {
  return Errors::Step([&] {
    try {
      Statement();
    } catch (const Errors::ExitProcedure&) {
      // Passed on without touching Reason, which is filled only for errors.
      throw;
    } catch (...) {
      // Only noted here: the trap reports the error and answers it.
      Reason = Errors::ToNumberedError(std::current_exception()).Description;
      throw;
    }
  });
}

int RunModelCommand(int argc, char** argv, const ModelCommand& command) {
  const std::string usage = "usage: " + command.Program + " [--quiet] " + command.InputKind;
  // Help is given only when it is the sole argument; beside others, --help counts as an unknown
  // option below.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << usage << "\n"
              << "Runs the input file and writes the output tables beside it. Ctrl+C cancels the run.\n"
              << "On a terminal one line shows the month simulated and the share done; written\n"
              << "to a file, one line a year. --quiet (-q) shows no progress, only errors and warnings.\n"
              << "An input with errors leaves the tables of an earlier run as they were (only the\n"
              << "detailed budget file is replaced, to hold the errors).\n"
              << "Exit status:\n"
              << "  0    the whole period was simulated\n"
              << "  1    the input has errors or a run-time error stopped the run\n"
              << "  2    wrong arguments\n"
              << "  " << ExitEndedEarly
              << "    the input ran out before the run's end; the days up to then are written\n"
              << "       and a warning on standard error names the last day simulated\n"
              << "  130  cancelled\n";
    return 0;
  }
  // The input file and, before or after it, --quiet (or -q): no progress shown.
  bool quiet = false;
  const char* input = nullptr;
  // An empty argument or an unknown option sets this to 2, and it can only grow from there, so the
  // test for exactly one input fails.
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--quiet" || argument == "-q") quiet = true;
    else if (argument.empty() || argument[0] == '-') inputs = 2;
    else input = argv[i], ++inputs;
  }
  if (inputs != 1) {
    std::cerr << usage << " (" << command.Program << " --help tells more)\n";
    return 2;
  }
  // Installed before the run, so that a Ctrl+C while the input is read is kept for the first
  // monthly event.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  CommandProgress progress(std::cout, ::isatty(STDOUT_FILENO) != 0, quiet);
  // Must come before Simulate: without the listener nothing reads the interrupt flag.
  command.AddListener(&progress);
  SimulationResult result = command.Simulate(input);
  // Ends the progress line first, so that warnings and errors start on a line of their own.
  progress.Finish();
  if (command.Warnings)
    for (const std::string& warning : command.Warnings()) std::cerr << warning << '\n';

  switch (result) {
    case SimulationResult::Completed:
      return 0;
    case SimulationResult::Cancelled:
      std::cerr << command.Program << ": run cancelled\n";
      // The shell's convention of 128 plus the signal number, 2 for SIGINT; a run stopped by
      // SIGTERM ends with it too.
      return 130;
    case SimulationResult::EndedEarly:
      std::cerr << command.Program << ": the input of " << input << " ran out; the run ended early\n";
      return ExitEndedEarly;
    case SimulationResult::Failed:
      break;
  }
  for (const std::string& error : command.Errors()) std::cerr << error << '\n';
  std::cerr << command.Program << ": the run of " << input << " failed\n";
  return 1;
}

std::string OutputBase(const std::string& InputPath) {
  const std::size_t slash = InputPath.find_last_of('/');
  std::string name = slash == std::string::npos ? InputPath : InputPath.substr(slash + 1);
  // Searched in the name alone, so a dot in a folder does not count: "a.b/run" stays whole and
  // "a.b/run.v2.kvf" gives "a.b/run.v2". A dot in first place is kept as part of the name.
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (slash == std::string::npos) return name;
  return InputPath.substr(0, slash) + "/" + name;
}

bool IsRegularFile(const std::string& Path) {
  struct stat info {};
  return !Path.empty() && ::stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void DeleteQuietly(const std::string& Path) {
  // The test matters because std::remove would also delete an empty folder.
  if (IsRegularFile(Path)) std::remove(Path.c_str());
}

void OpenOptionalOutputs(const std::string& Base, std::span<const OptionalOutput> Outputs,
                         const std::function<void(const std::function<void()>&)>& Step) {
  for (const OptionalOutput& output : Outputs) {
    if (output.On)
      Step([&] { output.File->Create(Base + output.Extension); });
    else
      DeleteQuietly(Base + output.Extension);
  }
}

bool WriteFailureFile(const std::string& Path, const std::vector<std::string>& Lines) {
  return Errors::Step([&] {
    OutputFile file;
    file.Create(Path);
    for (const std::string& line : Lines) file.WriteLine(line);
    // Closed inside the step, so that an error thrown while closing also makes the result false.
    file.Close();
  });
}

std::string EarlyEndWarning(const std::string& LastDay, const std::string& Reason, bool Capitals) {
  // Upper-cases the fixed words only; LastDay and Reason go in as given.
  const auto words = [&](const char* text) { return Capitals ? Text::UpperCase(text) : std::string(text); };
  return words("The run ended early ") + (LastDay.empty() ? words("before its first day") : words("after ") + LastDay) +
         words(", the last day simulated: ") + Reason;
}
