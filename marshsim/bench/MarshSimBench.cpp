// marshsim-bench [ROUNDS]: what the pond model's output costs against a plain
// write of the same bytes, measured so that a loaded machine cannot fool it.
//
// The sample pond (examples/pond/farm-pond.pnd, 20 years, every output on)
// needs the field-to-pond files of the field sample study: the bench makes
// them first, running the field model on examples/field/*.kvf (with its
// optional outputs off, since only the field-to-pond files are needed) in a
// scratch folder laid out as the pond's input names them ("..\field\").
// The pond runs with every output, the model summing the time its output
// writers take over the run (heads, rows, averages, opening and closing the
// files; MarshSim::SetOutputTimer): that is the work. The floor is a plain
// write of the bytes of those files. Each round runs the pond, then the
// floor, and each round's ratio is
//   output time in the run / plain writing time;
// the median and spread of the ratios are printed. Both are wall-clock times;
// run it pinned to a quiet core. Each round writes fresh files: those of the
// round before are removed outside the timing (common/bench/ModelBench.h).
//
// The earlier figure comes second: each round also runs the pond with every
// output file switched off (the pond-to-pond file, which is always written,
// remains), and its ratio is
//   (processor time with outputs - without) / processor time of the floor.
// It swings with load, since the difference of two whole runs is several
// times the cost it measures. Prints figures only; it never fails on a time.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bench/ModelBench.h"
#include "cropsim/CropSim.h"
#include "marshsim/MarshSim.h"

namespace fs = std::filesystem;

namespace {

// The pond model's outputs; the pond-to-pond file (".ppin") is written by
// every run and so is not part of what the outputs cost.
const std::vector<std::string> kOutputs = {".bdg", ".anl", ".mon", ".dly", ".dur", ".ind", ".grf"};

bool RunField(const fs::path& input) {
  CropSim model;
  if (model.Simulate(input.string()) == SimulationResult::Completed) return true;
  std::fprintf(stderr, "marshsim-bench: the field run of %s did not complete%s%s\n", input.string().c_str(),
               model.InputErrors().empty() ? "" : ": ",
               model.InputErrors().empty() ? "" : model.InputErrors().front().c_str());
  return false;
}

bool RunPond(const fs::path& input, OutputTimer* timer = nullptr) {
  MarshSim model;
  model.SetOutputTimer(timer);
  if (model.Simulate(input.string()) == SimulationResult::Completed) return true;
  std::fprintf(stderr, "marshsim-bench: the pond run of %s did not complete%s%s\n", input.string().c_str(),
               model.Errors().empty() ? "" : ": ", model.Errors().empty() ? "" : model.Errors().front().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 31;
  if (argc > 1) {
    const std::string text = argv[1];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rounds);
    if (argc > 2 || ec != std::errc() || end != text.data() + text.size() || rounds < 1 || rounds > 1000) {
      std::fprintf(stderr, "usage: marshsim-bench [ROUNDS 1-1000]\n");
      return 2;
    }
  }
  const fs::path examples = fs::path(KOVA_SOURCE_DIR) / "examples";
  const fs::path pond = examples / "pond" / "farm-pond.pnd";
  const fs::path folder = fs::temp_directory_path() / ("kova-marshsim-bench-" + std::to_string(::getpid()));
  for (const char* sub : {"field", "on", "off", "plain"}) fs::create_directories(folder / sub);

  std::printf("marshsim-bench: %s, %d rounds of (run with every output, plain write, run without outputs)\n",
              pond.filename().string().c_str(), rounds);
  Bench::PrintMachine();
  int status = 1;
  bool fields = fs::exists(pond);
  if (!fields) std::fprintf(stderr, "marshsim-bench: no sample pond %s\n", pond.string().c_str());
  for (const char* name : {"silty-clay-loam.kvf", "sandy-loam.kvf"}) {
    if (!fields) break;
    const fs::path field = folder / "field" / name;
    Bench::WriteBytes(field, Bench::SwitchOff(Bench::ReadBytes(examples / "field" / name),
                                              {"ANNUAL =", "MONTHLY =", "DAILY =", "IRRIGATION =", "GRAPH =",
                                               "DETAILED ="}));
    fields = RunField(field);
  }
  const std::string input = fields ? Bench::ReadBytes(pond) : std::string();
  const fs::path on = folder / "on" / pond.filename();
  const fs::path off = folder / "off" / pond.filename();
  Bench::WriteBytes(on, input);
  Bench::WriteBytes(off, Bench::SwitchOff(input, {"ANNUAL =", "MONTHLY =", "DAILY =", "DEPTH DURATION =",
                                                  "INUNDATION =", "GRAPH =", "DETAILED ="}));
  // One run of each first: it tells that both complete, and gives the bytes of the floor.
  if (fields && RunPond(on) && RunPond(off)) {
    const Bench::RunFiles outputs = Bench::ReadRunFiles(on, kOutputs);
    const long days = Bench::DatedRows(fs::path(on).replace_extension(".ppin"));
    if (Bench::MeasureModelOutput("pond", RunPond, on, off, kOutputs, outputs, days, folder / "plain", rounds))
      status = 0;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return status;
}
