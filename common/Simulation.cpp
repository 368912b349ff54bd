#include "common/Simulation.h"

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

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

class TerminalProgress : public SimulationListener {
 public:
  explicit TerminalProgress(bool terminal) : terminal_(terminal) {}

  void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) override {
    if (interrupted) {
      Cancel = true;
      return;
    }
    std::string text = "Simulating " + DateTime::MonthAbbreviation(Month) + " " + std::to_string(Year);
    if (terminal_) {
      std::cout << '\r' << text << "   " << std::flush;
      shown_ = true;
    } else {
      std::cout << text << '\n';
    }
  }

  void Finish() {
    if (shown_) std::cout << '\n';
  }

 private:
  bool terminal_;
  bool shown_ = false;
};

}  // namespace

bool RunStep(const std::function<void()>& Statement, std::string& Reason) {
  return Errors::Step([&] {
    try {
      Statement();
    } catch (const Errors::ExitProcedure&) {
      throw;
    } catch (...) {
      // Only noted here: the trap reports the error and answers it.
      Reason = Errors::ToNumberedError(std::current_exception()).Description;
      throw;
    }
  });
}

int RunModelCommand(int argc, char** argv, const ModelCommand& command) {
  const std::string usage = "usage: " + command.Program + ' ' + command.InputKind;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << usage << "\n"
              << "Runs the input file and writes the output tables beside it. Ctrl+C cancels the run.\n"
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
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::cerr << usage << " (" << command.Program << " --help tells more)\n";
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  TerminalProgress progress(::isatty(STDOUT_FILENO) != 0);
  command.AddListener(&progress);
  SimulationResult result = command.Simulate(argv[1]);
  progress.Finish();
  if (command.Warnings)
    for (const std::string& warning : command.Warnings()) std::cerr << warning << '\n';

  switch (result) {
    case SimulationResult::Completed:
      return 0;
    case SimulationResult::Cancelled:
      std::cerr << command.Program << ": run cancelled\n";
      return 130;
    case SimulationResult::EndedEarly:
      std::cerr << command.Program << ": the input of " << argv[1] << " ran out; the run ended early\n";
      return ExitEndedEarly;
    case SimulationResult::Failed:
      break;
  }
  for (const std::string& error : command.Errors()) std::cerr << error << '\n';
  std::cerr << command.Program << ": the run of " << argv[1] << " failed\n";
  return 1;
}

std::string OutputBase(const std::string& InputPath) {
  const std::size_t slash = InputPath.find_last_of('/');
  std::string name = slash == std::string::npos ? InputPath : InputPath.substr(slash + 1);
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
    file.Close();
  });
}

std::string EarlyEndWarning(const std::string& LastDay, const std::string& Reason, bool Capitals) {
  const auto words = [&](const char* text) { return Capitals ? Text::UpperCase(text) : std::string(text); };
  return words("The run ended early ") + (LastDay.empty() ? words("before its first day") : words("after ") + LastDay) +
         words(", the last day simulated: ") + Reason;
}
