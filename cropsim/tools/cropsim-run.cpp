// cropsim-run FILE.kvf: runs a field model input file without a window, the way
// the manual field run does. Shows the month being simulated, stops cleanly on
// Ctrl+C, and exits non-zero when the run failed, with the input errors on
// standard error (and the warning of an input that ran out early).
//
// Exit status: 0 completed, 1 failed, 2 wrong arguments, 3 the input ran out
// before the run's end (a warning names the last day simulated), 130 cancelled.
// --help says the same.

#include "common/Simulation.h"
#include "cropsim/CropSim.h"

int main(int argc, char** argv) {
  CropSim model;
  model.SetEventLogInformation();
  return RunModelCommand(argc, argv,
                         {"cropsim-run", "FILE.kvf", [&](SimulationListener* l) { model.AddListener(l); },
                          [&](const std::string& path) { return model.Simulate(path); },
                          [&] { return model.InputErrors(); }, [&] { return model.Warnings(); }});
}
