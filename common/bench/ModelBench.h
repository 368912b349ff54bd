// Pieces the model bench programs share (cropsim-bench, marshsim-bench): an
// input with its optional outputs switched off, the bytes a run wrote, the
// floor of those bytes (a plain write of them), and the output ratio measured
// in interleaved rounds.
//
// Where a model cannot time its own output writers (cropsim-bench has the
// model do that: common/OutputTimer.h), what its output costs is taken as the
// difference between a run with its outputs and a run without them; its
// floor is a plain write of the bytes those outputs hold. Each round runs the
// model with its outputs, without them, then the floor, so that a burst of
// load on a shared machine weighs on the three alike; each round gives one
// ratio, and the figures are the median and spread of those ratios
// (common/bench/PairedRatio.h).
// Header only, for the bench programs; it never fails on a time.
#pragma once

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/OutputFile.h"
#include "common/bench/PairedRatio.h"

namespace Bench {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The input with the value after each of `names` ("ANNUAL =", any case) on
// its print options line (the line that begins with "PRINT OPTIONS") set to 0.
inline std::string SwitchOff(const std::string& input, std::initializer_list<std::string_view> names) {
  std::string out;
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind("PRINT OPTIONS", 0) == 0) {
      for (std::string_view name : names) {
        std::size_t at = upper.find(name);
        if (at == std::string::npos) continue;
        at += name.size();
        while (at < line.size() && line[at] == ' ') ++at;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\r') ++end;
        line.replace(at, end - at, "0");
        upper.replace(at, end - at, "0");
      }
    }
    out += line + '\n';
  }
  return out;
}

// Simulated days of a run: the rows of a file with a row a day (the
// field-to-pond or pond-to-pond file), each beginning with its date
// ("Jan 01, 2001" and a TAB).
inline long DatedRows(const std::filesystem::path& file) {
  const std::string text = ReadBytes(file);
  long days = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    days += end - at > 12 && text[at + 6] == ',' && text[at + 12] == '\t';
    at = end + 1;
  }
  return days;
}

// The files a run wrote beside its input: those of `extensions` that exist.
struct RunFiles {
  std::vector<std::string> Texts;
  std::uintmax_t Bytes = 0;
};

inline RunFiles ReadRunFiles(const std::filesystem::path& input, const std::vector<std::string>& extensions) {
  RunFiles files;
  for (const std::string& extension : extensions) {
    const std::filesystem::path file = std::filesystem::path(input).replace_extension(extension);
    if (!std::filesystem::exists(file)) continue;
    files.Texts.push_back(ReadBytes(file));
    files.Bytes += files.Texts.back().size();
  }
  return files;
}

// The floor of a model's output: the same bytes written plainly, each text
// into a file of its own in `folder` (replacing the file of the round before,
// as a run replaces the outputs of the run before), line by line through a C stream
// with a buffer as large as the models' output files have
// (OutputFile::BufferSize). With `steps` above 1 the files are written
// together, as a model writes them: all of them open, each advanced by its
// share of one step at a time (a simulated day's), so that their buffers take
// turns as the model's do; with 1, one after another. Returns the processor
// seconds of the calling thread it took.
inline double PlainWrite(const std::filesystem::path& folder, const std::vector<std::string>& texts, long steps = 1) {
  constexpr std::size_t kBuffer = OutputFile::BufferSize;
  static std::vector<std::unique_ptr<char[]>> buffers;
  while (buffers.size() < texts.size()) buffers.emplace_back(new char[kBuffer]);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < texts.size(); ++i) paths.push_back((folder / ("plain-" + std::to_string(i) + ".out")).string());
  if (steps < 1) steps = 1;
  const double start = ThreadSeconds();
  std::vector<std::FILE*> files(texts.size(), nullptr);
  std::vector<std::size_t> written(texts.size(), 0);
  const auto open = [&](std::size_t i) {
    files[i] = std::fopen(paths[i].c_str(), "wb");
    if (files[i]) std::setvbuf(files[i], buffers[i].get(), _IOFBF, kBuffer);
  };
  // Writes the lines of text i up to `until` bytes (to the end of the line that reaches it).
  const auto advance = [&](std::size_t i, std::size_t until) {
    const std::string& text = texts[i];
    std::size_t& from = written[i];
    while (from < until && from < text.size()) {
      std::size_t end = text.find('\n', from);
      end = end == std::string::npos ? text.size() : end + 1;
      fwrite_unlocked(text.data() + from, 1, end - from, files[i]);
      from = end;
    }
  };
  if (steps == 1) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      open(i);
      if (files[i]) advance(i, texts[i].size());
      if (files[i]) std::fclose(files[i]);
    }
  } else {
    for (std::size_t i = 0; i < texts.size(); ++i) open(i);
    for (long step = 1; step <= steps; ++step)
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (files[i]) advance(i, static_cast<std::size_t>(static_cast<double>(texts[i].size()) * step / steps));
    for (std::FILE* file : files)
      if (file) std::fclose(file);
  }
  return ThreadSeconds() - start;
}

// The output ratio of a model: `rounds` rounds (after `warmups` unmeasured
// ones) of a run with its outputs, a run without them, and the floor; each
// round's ratio is (with - without) / floor. Each of them returns the
// processor seconds of what counts (ThreadSeconds), so that the work around
// it stays out of the figures. A second floor, when
// given, runs right after the first in each round and gets ratios of its own.
struct OutputRatio {
  PairedRatio Ratio;         // work = the outputs' seconds, floor = the plain write's
  PairedRatio Second;        // the same outputs against the second floor
  double WithMedian = 0;     // median seconds of a run with its outputs
  double WithoutMedian = 0;  // median seconds of a run without them
};

inline OutputRatio MeasureOutputRatio(const std::function<double()>& withOutputs,
                                      const std::function<double()>& without, const std::function<double()>& floor,
                                      int rounds, const std::function<double()>& secondFloor = {},
                                      int warmups = 1) {
  std::vector<double> withTimes, withoutTimes, secondRatios, secondFloors, works;
  int round = 0;
  double work = 0;
  OutputRatio result;
  result.Ratio = MeasureTimedPairs(
      [&] {
        const double with = withOutputs();
        const double bare = without();
        work = with - bare;
        if (round >= warmups) {
          withTimes.push_back(with);
          withoutTimes.push_back(bare);
        }
        return work;
      },
      [&] {
        const double f = floor();
        if (secondFloor) {
          const double second = secondFloor();
          if (round >= warmups && second > 0) {
            works.push_back(work);
            secondFloors.push_back(second);
            secondRatios.push_back(work / second);
          }
        }
        ++round;
        return f;
      },
      rounds, warmups);
  for (auto* list : {&withTimes, &withoutTimes})
    std::sort(list->begin(), list->end());
  result.WithMedian = Detail::Quantile(withTimes, 0.5);
  result.WithoutMedian = Detail::Quantile(withoutTimes, 0.5);
  result.Second = Summarize(secondRatios, works, secondFloors);
  return result;
}

// Measures a model's output (MeasureOutputRatio) and prints the figures: `run`
// runs one input and tells whether it completed; `on` has the outputs, `off`
// not; `outputs` are the bytes only `on` writes; the floor writes them
// together in `days` steps into `folder`, and one file after another as the
// second floor. Each run replaces the files of the run before, as a study
// run again does. False when a run did not complete.
inline bool MeasureModelOutput(const char* name, const std::function<bool(const std::filesystem::path&)>& run,
                               const std::filesystem::path& on, const std::filesystem::path& off,
                               const RunFiles& outputs, long days, const std::filesystem::path& folder,
                               int rounds) {
  bool completed = true;
  const auto timed = [&](const std::filesystem::path& input) {
    const double start = ThreadSeconds();
    completed = run(input) && completed;
    return ThreadSeconds() - start;
  };
  const OutputRatio r = MeasureOutputRatio(
      [&] { return timed(on); }, [&] { return timed(off); }, [&] { return PlainWrite(folder, outputs.Texts, days); },
      rounds, [&] { return PlainWrite(folder, outputs.Texts); });
  if (!completed) return false;
  const double megabytes = static_cast<double>(outputs.Bytes) / 1e6;
  std::printf("  run with every output: %.3f s (median), %ld days, %.0f simulated days/s; %zu output files, %.2f MB\n",
              r.WithMedian, days, r.WithMedian > 0 ? static_cast<double>(days) / r.WithMedian : 0,
              outputs.Texts.size(), megabytes);
  std::printf("  run without them:     %.3f s (median); the outputs cost %.3f s (median), %.1f %% of the run\n",
              r.WithoutMedian, r.Ratio.workMedian, r.WithMedian > 0 ? 100 * r.Ratio.workMedian / r.WithMedian : 0);
  std::printf("  plain write of the same %.2f MB, line by line, the files together a day's share at a time: "
              "%.3f s (median), %.0f MB/s\n",
              megabytes, r.Ratio.floorMedian, r.Ratio.floorMedian > 0 ? megabytes / r.Ratio.floorMedian : 0);
  std::printf("  the same, one file after another: %.3f s (median), %.0f MB/s\n", r.Second.floorMedian,
              r.Second.floorMedian > 0 ? megabytes / r.Second.floorMedian : 0);
  PrintPairedRatio((std::string("  ") + name + " output").c_str(), r.Ratio);
  PrintPairedRatio((std::string("  ") + name + " output against the files written one after another").c_str(),
                   r.Second);
  return true;
}

// "machine: AMD EPYC (8 processors), load average 4.96 4.89 2.64": the
// figures depend on both.
inline void PrintMachine() {
  std::string model = "unknown processor";
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) model = line.substr(colon + 2);
    break;
  }
  std::string load;
  std::ifstream loadavg("/proc/loadavg");
  for (int i = 0; i < 3; ++i) {
    std::string figure;
    if (loadavg >> figure) load += (i ? " " : "") + figure;
  }
  utsname name{};
  const std::string machine = uname(&name) == 0 ? std::string(" ") + name.machine : std::string();
  std::printf("  machine: %s%s (%u processors), load average %s\n", model.c_str(), machine.c_str(),
              std::thread::hardware_concurrency(), load.c_str());
}

}  // namespace Bench
