// marshsim-run FILE.pnd: runs a pond model input file without a window, the way
// the manual pond run does. Shows the month being simulated, stops cleanly on
// Ctrl+C, and exits non-zero when the run failed, with the input errors on
// standard error
// (warnings about sources without rows go there as well).
//
// Exit status: 0 completed, 1 failed, 2 wrong arguments, 130 cancelled.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "common/DateTime.h"
#include "marshsim/MarshSim.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

class Progress : public MarshSimListener {
 public:
  explicit Progress(bool terminal) : terminal_(terminal) {}

  void SetSimulationRange(double StartDate, double EndDate) override {
    (void)StartDate, (void)EndDate;
  }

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

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).empty() || argv[1][0] == '-') {
    std::cerr << "usage: marshsim-run FILE.pnd\n";
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  MarshSim model;
  model.SetEventLogInformation();
  Progress progress(::isatty(STDOUT_FILENO) != 0);
  model.AddListener(&progress);
  MarshSimResult result = model.Simulate(argv[1]);
  progress.Finish();
  for (const std::string& warning : model.Warnings()) std::cerr << warning << '\n';

  switch (result) {
    case MarshSimResult::Completed:
      return 0;
    case MarshSimResult::Cancelled:
      std::cerr << "marshsim-run: run cancelled\n";
      return 130;
    case MarshSimResult::Failed:
      break;
  }
  for (const std::string& error : model.Errors()) std::cerr << error << '\n';
  std::cerr << "marshsim-run: the run of " << argv[1] << " failed\n";
  return 1;
}
