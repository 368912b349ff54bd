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
// the median and spread of the ratios are printed. Both are wall-clock times
// (the model's own timer is the monotonic clock, see common/OutputTimer.h);
// run it pinned to a quiet core. Before each run and each plain write the
// files of the round before are removed, outside the timing: replacing a
// large file makes the writer wait for the file system to let go of its old
// blocks, a wait of the same length in both halves of a pair that would pull
// every ratio towards 1 (with it, the plain write's wall-clock time runs well
// above its processor time).
//
// The earlier figure comes second: each round also runs the input with every
// output file switched off (only the field-to-pond file, which is always
// written, remains; the chemistry switches stay, since they also switch the
// chemistry processes), and its ratio is
//   (processor time with outputs - without) / processor time of the floor.
// It swings with load, since the difference of two whole runs is about ten
// times the cost it measures. Prints figures only; it never fails on a time.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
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

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds one read of the monotonic clock takes: each timed span of the run costs two.
double ClockReadSeconds() {
  constexpr int kReads = 1000000;
  volatile long long sink = 0;
  const double start = WallSeconds();
  for (int i = 0; i < kReads; ++i) sink = sink + std::chrono::steady_clock::now().time_since_epoch().count();
  return (WallSeconds() - start) / kReads;
}

// Removes the files of the round before: the model's outputs beside `input`, every file in `folder`.
void RemoveOldFiles(const fs::path& input, const fs::path& folder) {
  std::error_code ignored;
  for (const std::string& extension : kOutputs) fs::remove(fs::path(input).replace_extension(extension), ignored);
  for (const fs::directory_entry& file : fs::directory_iterator(folder, ignored)) fs::remove(file.path(), ignored);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Bench::Detail::Quantile(values, 0.5);
}

// The rounds: a run with every output (its output time, its processor time),
// the floor (wall and processor time), a run without outputs (processor time).
bool Measure(const fs::path& on, const fs::path& off, const Bench::RunFiles& outputs, long days,
             const fs::path& folder, int rounds) {
  constexpr int kWarmups = 1;
  std::vector<double> ratios, outputTimes, floorWalls, oldRatios, oldWorks, floorCpus, onCpus, offCpus;
  long spans = 0;
  for (int round = 0; round < kWarmups + rounds; ++round) {
    RemoveOldFiles(on, folder);
    OutputTimer timer;
    double cpu = Bench::ThreadSeconds();
    if (!Run(on, &timer)) return false;
    const double onCpu = Bench::ThreadSeconds() - cpu;
    const double wall = WallSeconds();
    const double floorCpu = Bench::PlainWrite(folder, outputs.Texts, days);
    const double floorWall = WallSeconds() - wall;
    cpu = Bench::ThreadSeconds();
    if (!Run(off)) return false;
    const double offCpu = Bench::ThreadSeconds() - cpu;
    if (round < kWarmups) continue;
    spans = timer.Spans;
    outputTimes.push_back(timer.Seconds);
    floorWalls.push_back(floorWall);
    if (floorWall > 0) ratios.push_back(timer.Seconds / floorWall);
    onCpus.push_back(onCpu);
    offCpus.push_back(offCpu);
    oldWorks.push_back(onCpu - offCpu);
    floorCpus.push_back(floorCpu);
    if (floorCpu > 0) oldRatios.push_back((onCpu - offCpu) / floorCpu);
  }
  const Bench::PairedRatio timed = Bench::Summarize(ratios, outputTimes, floorWalls);
  const Bench::PairedRatio difference = Bench::Summarize(oldRatios, oldWorks, floorCpus);
  const double megabytes = static_cast<double>(outputs.Bytes) / 1e6;
  const double withMedian = Median(onCpus);
  const double clockCost = 2 * static_cast<double>(spans) * ClockReadSeconds();
  std::printf("  run with every output: %.3f s (median), %ld days, %.0f simulated days/s; %zu output files, %.2f MB\n",
              withMedian, days, withMedian > 0 ? static_cast<double>(days) / withMedian : 0, outputs.Texts.size(),
              megabytes);
  std::printf("  its output writers: %.3f s (median), %.1f %% of the run; %ld timed spans, whose clock reads "
              "take about %.2f ms of that\n",
              timed.workMedian, withMedian > 0 ? 100 * timed.workMedian / withMedian : 0, spans, clockCost * 1e3);
  std::printf("  plain write of the same %.2f MB, line by line, the files together a day's share at a time: "
              "%.3f s (median; processor time %.3f s), %.0f MB/s\n",
              megabytes, timed.floorMedian, difference.floorMedian,
              timed.floorMedian > 0 ? megabytes / timed.floorMedian : 0);
  Bench::PrintPairedRatio("  field output", timed);
  std::printf("  run without the outputs: %.3f s (median)\n", Median(offCpus));
  Bench::PrintPairedRatio("  field output as the difference of runs with and without it (processor time)",
                          difference);
  return true;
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
    if (!Measure(on, off, outputs, days, folder / "plain", rounds)) status = 1;
  } else {
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return status;
}
