// Pieces the model bench programs share (cropsim-bench, marshsim-bench): an
// input with its optional outputs switched off, the bytes a run wrote, the
// floor of those bytes (a plain write of them), and the output ratio measured
// in interleaved rounds.
//
// What a model's output costs is the difference between a run with its
// outputs and a run without them; its floor is a plain write of the bytes
// those outputs hold. Each round runs the model with its outputs, without
// them, then the floor, so that a burst of load on a shared machine weighs on
// the three alike; each round gives one ratio, and the figures are the median
// and spread of those ratios (common/bench/PairedRatio.h).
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
// into a file of its own in `folder` (replaced as a model replaces its
// outputs), line by line through a C stream with a buffer as large as the
// models' output files have (common/OutputFile.cpp). Returns the processor
// seconds of the calling thread it took.
inline double PlainWrite(const std::filesystem::path& folder, const std::vector<std::string>& texts) {
  constexpr std::size_t kBuffer = 128 * 1024;
  static const std::unique_ptr<char[]> buffer(new char[kBuffer]);
  const double start = ThreadSeconds();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string path = (folder / ("plain-" + std::to_string(i) + ".out")).string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::setvbuf(out, buffer.get(), _IOFBF, kBuffer);
    const std::string& text = texts[i];
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t end = text.find('\n', from);
      end = end == std::string::npos ? text.size() : end + 1;
      fwrite_unlocked(text.data() + from, 1, end - from, out);
      from = end;
    }
    std::fclose(out);
  }
  return ThreadSeconds() - start;
}

// The output ratio of a model: `rounds` rounds (after `warmups` unmeasured
// ones) of a run with its outputs, a run without them, and the floor; each
// round's ratio is (with - without) / floor. WithMedian and WithoutMedian get
// the median seconds of the two runs.
struct OutputRatio {
  PairedRatio Ratio;            // work = the outputs' seconds, floor = the plain write's
  double WithMedian = 0;        // median seconds of a run with its outputs
  double WithoutMedian = 0;     // median seconds of a run without them
};

inline OutputRatio MeasureOutputRatio(const std::function<void()>& withOutputs, const std::function<void()>& without,
                                      const std::function<double()>& floor, int rounds, int warmups = 1) {
  std::vector<double> withTimes, withoutTimes;
  int round = 0;
  OutputRatio result;
  result.Ratio = MeasureTimedPairs(
      [&] {
        const double with = TimeOnce(withOutputs);
        const double bare = TimeOnce(without);
        if (round++ >= warmups) {
          withTimes.push_back(with);
          withoutTimes.push_back(bare);
        }
        return with - bare;
      },
      floor, rounds, warmups);
  std::sort(withTimes.begin(), withTimes.end());
  std::sort(withoutTimes.begin(), withoutTimes.end());
  result.WithMedian = Detail::Quantile(withTimes, 0.5);
  result.WithoutMedian = Detail::Quantile(withoutTimes, 0.5);
  return result;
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
