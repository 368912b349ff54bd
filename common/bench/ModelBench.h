// Pieces the model bench programs share (cropsim-bench, marshsim-bench): an
// input with its optional outputs switched off, the bytes a run wrote, the
// floor of those bytes (a plain write of them), and the output ratio measured
// in interleaved rounds.
//
// The model sums the time its output writers take over a run when a bench
// hands it a timer (common/OutputTimer.h): that is the work. Its floor is a
// plain write of the bytes those outputs hold. Each round runs the model, then
// the floor, so that a burst of load on a shared machine weighs on both alike;
// each round gives one ratio, and the figures are the median and spread of
// those ratios (common/bench/PairedRatio.h). The earlier figure, the
// difference between a run with its outputs and a run without them against
// the floor, comes second.
// Header only, for the bench programs; it never fails on a time.
#pragma once

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <chrono>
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
#include "common/OutputTimer.h"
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
// into a file of its own in `folder`, line by line through a C stream with a
// buffer as large as the models' output files have (OutputFile::BufferSize).
// With `steps` above 1 the files are written together, as a model writes
// them: all of them open, each advanced by its share of one step at a time (a
// simulated day's), so that their buffers take turns as the model's do; with
// 1, one after another. With `libraryBuffer` the streams keep the C library's
// own buffer (a few kilobytes, so many more system calls): the plainest write
// of all, the floor the benches measured against first. Returns the processor
// seconds of the calling thread it took. A caller that wants fresh files
// removes those of the call before (RemoveFiles).
inline double PlainWrite(const std::filesystem::path& folder, const std::vector<std::string>& texts, long steps = 1,
                         bool libraryBuffer = false) {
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
    if (files[i] && !libraryBuffer) std::setvbuf(files[i], buffers[i].get(), _IOFBF, kBuffer);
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

inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds one read of the monotonic clock takes: each span a model times costs two.
inline double ClockReadSeconds() {
  constexpr int kReads = 1000000;
  volatile long long sink = 0;
  const double start = WallSeconds();
  for (int i = 0; i < kReads; ++i) sink = sink + std::chrono::steady_clock::now().time_since_epoch().count();
  return (WallSeconds() - start) / kReads;
}

// Removes the files a round wrote, before the next: the files of `extensions`
// beside `input`, every file in `folder`. Replacing a large file makes the
// writer wait for the file system to let go of its old blocks, a wait of the
// same length in the work and in its floor that would pull every ratio
// towards 1; removed here, outside the timing, it is in neither.
inline void RemoveFiles(const std::filesystem::path& input, const std::vector<std::string>& extensions,
                        const std::filesystem::path& folder) {
  std::error_code ignored;
  for (const std::string& extension : extensions)
    std::filesystem::remove(std::filesystem::path(input).replace_extension(extension), ignored);
  for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(folder, ignored))
    std::filesystem::remove(file.path(), ignored);
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Detail::Quantile(values, 0.5);
}

// A model's run for a bench: runs `input`, the model summing its output
// writers' time into `timer` when that is not null; true when it completed.
using ModelRun = std::function<bool(const std::filesystem::path& input, OutputTimer* timer)>;

// Measures a model's output and prints the figures. Each round runs `on`
// (every output) with a timer, writes the floor (the bytes of `outputs`, the
// files of `extensions` that only `on` writes, together in `days` steps into
// `folder`), and runs `off` (those outputs switched off); the files of the
// round before are removed first (RemoveFiles). Three ratios a round:
//   output time in the run / plain writing time, both wall clock (the model's
//     own timer is the monotonic clock, see common/OutputTimer.h);
//   the same against the floor written with the C library's own buffer,
//     whose many more system calls cost more than the writing itself where
//     a system call is dear (a virtual machine): a second figure only;
//   (processor time with outputs - without) / processor time of the floor,
//     the earlier figure, which swings with load since the difference of two
//     whole runs is many times the cost it measures.
// False when a run did not complete.
inline bool MeasureModelOutput(const char* name, const ModelRun& run, const std::filesystem::path& on,
                               const std::filesystem::path& off, const std::vector<std::string>& extensions,
                               const RunFiles& outputs, long days, const std::filesystem::path& folder,
                               int rounds) {
  constexpr int kWarmups = 1;
  std::vector<double> ratios, outputTimes, floorWalls, oldRatios, oldWorks, floorCpus, onCpus, offCpus;
  std::vector<double> libraryRatios, libraryWalls;
  long spans = 0;
  for (int round = 0; round < kWarmups + rounds; ++round) {
    RemoveFiles(on, extensions, folder);
    OutputTimer timer;
    double cpu = ThreadSeconds();
    if (!run(on, &timer)) return false;
    const double onCpu = ThreadSeconds() - cpu;
    const double wall = WallSeconds();
    const double floorCpu = PlainWrite(folder, outputs.Texts, days);
    const double floorWall = WallSeconds() - wall;
    RemoveFiles(on, {}, folder);
    const double libraryWall = WallSeconds();
    PlainWrite(folder, outputs.Texts, days, true);
    const double libraryFloorWall = WallSeconds() - libraryWall;
    cpu = ThreadSeconds();
    if (!run(off, nullptr)) return false;
    const double offCpu = ThreadSeconds() - cpu;
    if (round < kWarmups) continue;
    spans = timer.Spans;
    outputTimes.push_back(timer.Seconds);
    floorWalls.push_back(floorWall);
    if (floorWall > 0) ratios.push_back(timer.Seconds / floorWall);
    libraryWalls.push_back(libraryFloorWall);
    if (libraryFloorWall > 0) libraryRatios.push_back(timer.Seconds / libraryFloorWall);
    onCpus.push_back(onCpu);
    offCpus.push_back(offCpu);
    oldWorks.push_back(onCpu - offCpu);
    floorCpus.push_back(floorCpu);
    if (floorCpu > 0) oldRatios.push_back((onCpu - offCpu) / floorCpu);
  }
  const PairedRatio timed = Summarize(ratios, outputTimes, floorWalls);
  const PairedRatio difference = Summarize(oldRatios, oldWorks, floorCpus);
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
  PrintPairedRatio((std::string("  ") + name + " output").c_str(), timed);
  PrintPairedRatio((std::string("    the same against a plain write with the C library's own buffer, ") + name +
                    " output")
                       .c_str(),
                   Summarize(libraryRatios, outputTimes, libraryWalls));
  std::printf("  run without the outputs: %.3f s (median)\n", Median(offCpus));
  PrintPairedRatio(
      (std::string("  ") + name + " output as the difference of runs with and without it (processor time)").c_str(),
      difference);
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
