// cropsim-bench [FILE.kvf] [ROUNDS]: what the field model's output costs
// against a plain write of the same bytes, measured so that a loaded machine
// cannot fool it.
//
// The input (by default the 20-year sandy loam sample study, which has every
// output on, chemistry included) runs in a scratch folder with every output.
// The model sums the time its output writers take over the run (heads, rows,
// averages, opening and closing the files; CropSim::SetOutputTimer): that is
// the work. The floor is a plain write of the bytes of those files. Each round
// runs the model, then the floor, and each round's ratio is
//   output time in the run / plain writing time;
// the median and spread of the ratios are printed. Both are wall-clock times;
// run it pinned to a quiet core. Each round writes fresh files: those of the
// round before are removed outside the timing (common/bench/ModelBench.h).
//
// The earlier figure comes second: each round also runs the input with every
// output file switched off (only the field-to-pond file, which is always
// written, remains; the chemistry switches stay, since they also switch the
// chemistry processes), and its ratio is
//   (processor time with outputs - without) / processor time of the floor.
// It swings with load, since the difference of two whole runs is about ten
// times the cost it measures. Prints figures only; it never fails on a time.

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bench/ModelBench.h"
#include "cropsim/CropSim.h"

namespace fs = std::filesystem;

namespace {

// The field model's outputs; the field-to-pond file (".fpin") is written by
// every run and so is not part of what the outputs cost.
const std::vector<std::string> kOutputs = {".bdg", ".bchm", ".anl", ".achm", ".mon",
                                           ".mchm", ".dly", ".dchm", ".irr", ".grf"};

bool Run(const fs::path& input, OutputTimer* timer = nullptr) {
  CropSim model;
  model.SetOutputTimer(timer);
  if (model.Simulate(input.string()) == SimulationResult::Completed) return true;
  std::fprintf(stderr, "cropsim-bench: the run of %s did not complete%s%s\n", input.string().c_str(),
               model.InputErrors().empty() ? "" : ": ",
               model.InputErrors().empty() ? "" : model.InputErrors().front().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = argc > 1 ? fs::path(argv[1])
                                   : fs::path(KOVA_SOURCE_DIR) / "examples" / "field" / "sandy-loam.kvf";
  int rounds = 31;
  if (argc > 2) {
    const std::string text = argv[2];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rounds);
    if (ec != std::errc() || end != text.data() + text.size() || rounds < 1 || rounds > 1000) {
      std::fprintf(stderr, "usage: cropsim-bench [FILE.kvf] [ROUNDS 1-1000]\n");
      return 2;
    }
  }
  if (!fs::exists(source)) {
    std::fprintf(stderr, "cropsim-bench: no input %s\n", source.string().c_str());
    return 2;
  }
  const fs::path folder = fs::temp_directory_path() / ("kova-cropsim-bench-" + std::to_string(::getpid()));
  for (const char* sub : {"on", "off", "plain"}) fs::create_directories(folder / sub);
  const std::string input = Bench::ReadBytes(source);
  const fs::path on = folder / "on" / source.filename();
  const fs::path off = folder / "off" / source.filename();
  Bench::WriteBytes(on, input);
  Bench::WriteBytes(off, Bench::SwitchOff(input, {"ANNUAL =", "MONTHLY =", "DAILY =", "IRRIGATION =", "GRAPH =",
                                                  "DETAILED ="}));

  std::printf("cropsim-bench: %s, %d rounds of (run with every output, plain write, run without outputs)\n",
              source.filename().string().c_str(), rounds);
  Bench::PrintMachine();
  int status = 0;
  // One run of each first: it tells that both complete, and gives the bytes of the floor.
  if (Run(on) && Run(off)) {
    const Bench::RunFiles outputs = Bench::ReadRunFiles(on, kOutputs);
    const long days = Bench::DatedRows(fs::path(on).replace_extension(".fpin"));
    if (!Bench::MeasureModelOutput("field", Run, on, off, kOutputs, outputs, days, folder / "plain", rounds))
      status = 1;
  } else {
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return status;
}
