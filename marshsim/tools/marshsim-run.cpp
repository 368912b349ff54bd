// marshsim-run FILE.pnd: runs a pond model input file without a window, the way
// the manual pond run does. Shows the month being simulated, stops cleanly on
// Ctrl+C, and exits non-zero when the run failed, with the input errors on
// standard error (warnings about sources without rows go there as well).
//
// Exit status: 0 completed, 1 failed, 2 wrong arguments, 3 the input ran out
// before the run's end (a warning names the last day simulated), 130 cancelled.
// --help says the same.

#include "common/Simulation.h"
#include "marshsim/MarshSim.h"

int main(int argc, char** argv) {
  MarshSim model;
  model.SetEventLogInformation();
  return RunModelCommand(argc, argv,
                         {"marshsim-run", "FILE.pnd", [&](SimulationListener* l) { model.AddListener(l); },
                          [&](const std::string& path) { return model.Simulate(path); },
                          [&] { return model.Errors(); }, [&] { return model.Warnings(); }});
}
