// cropsim-bench [FILE.kvf] [REPEATS]: how fast the field model runs a long
// input, and how much of a run is simulation and how much is output.
//
// The input (by default the 20-year sandy loam sample study, which has every
// output on, chemistry included) is run in a scratch folder twice over: as it
// is, and with every output file switched off (only the field-to-pond file,
// which is always written, remains; the chemistry switches stay, since they
// also switch the chemistry processes). The variants run by turns, REPEATS
// times each (default 3), and the fastest run of each counts. The same number of output bytes the full run wrote is then
// written once more, line by line, with a plain buffered writer, so that
//   (time with outputs - time without) / plain writing time
// shows how much row building and number formatting cost beyond the bytes
// themselves. Times are processor time, not wall clock. Prints figures only;
// it never fails on a time.

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cropsim/CropSim.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutputs[] = {".bdg", ".bchm", ".fpin", ".anl", ".achm", ".mon",
                                    ".mchm", ".dly", ".dchm", ".irr", ".grf"};

// The processor time of this process (user and system), not the wall clock:
// on a machine shared with other work, the time spent waiting for a processor
// would otherwise count as the model's.
double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The input with every output file switched off on its print options line.
// Salinity and nitrogen stay as they are: they also switch the chemistry
// processes on, and the comparison is about output, not about simulating less.
std::string AllOutputsOff(const std::string& input) {
  std::string out;
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.rfind("PRINT OPTIONS", 0) == 0) {
      for (const char* key : {"ANNUAL =", "MONTHLY =", "DAILY =", "IRRIGATION =", "GRAPH =", "DETAILED ="}) {
        std::size_t at = upper.find(key);
        if (at == std::string::npos) continue;
        at += std::char_traits<char>::length(key);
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

struct Measure {
  double Seconds = 0;
  long Days = 0;
  std::uintmax_t Bytes = 0;
  int Files = 0;
  bool Completed = false;
};

// Runs Input (already in its scratch folder) Repeats times; the fastest run counts.
Measure Run(const fs::path& input, int repeats) {
  Measure best;
  for (int i = 0; i < repeats; ++i) {
    CropSim model;
    const double start = ProcessorSeconds();
    const SimulationResult result = model.Simulate(input.string());
    const double seconds = ProcessorSeconds() - start;
    if (result != SimulationResult::Completed) {
      std::cerr << "cropsim-bench: the run of " << input.string() << " did not complete";
      if (!model.InputErrors().empty()) std::cerr << ": " << model.InputErrors().front();
      std::cerr << '\n';
      return best;
    }
    if (i == 0 || seconds < best.Seconds) best.Seconds = seconds;
    best.Completed = true;
  }
  // Simulated days: the rows of the field-to-pond file, one per day, each
  // beginning with its date ("Jan 01, 2001" and a TAB).
  std::istringstream pond(ReadAll(fs::path(input).replace_extension(".fpin")));
  for (std::string line; std::getline(pond, line);)
    best.Days += line.size() > 12 && line[6] == ',' && line[12] == '\t';
  for (const char* extension : kOutputs) {
    const fs::path file = fs::path(input).replace_extension(extension);
    if (!fs::exists(file)) continue;
    best.Bytes += fs::file_size(file);
    ++best.Files;
  }
  return best;
}

// Writes the given output texts once more, line by line, through a buffered
// C stream, and returns the seconds it took.
double PlainWrite(const fs::path& target, const std::vector<std::string>& texts, int repeats) {
  double best = 0;
  for (int i = 0; i < repeats; ++i) {
    const double start = ProcessorSeconds();
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out) return 0;
    for (const std::string& text : texts) {
      std::size_t from = 0;
      while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        std::fwrite(text.data() + from, 1, end - from, out);
        from = end;
      }
    }
    std::fclose(out);
    const double seconds = ProcessorSeconds() - start;
    if (i == 0 || seconds < best) best = seconds;
  }
  fs::remove(target);
  return best;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

void Report(const char* name, const Measure& m) {
  std::cout << "  " << name << ": " << Fixed(m.Seconds, 3) << " s, " << m.Days << " days, "
            << Fixed(m.Seconds > 0 ? m.Days / m.Seconds : 0, 0) << " simulated days/s, " << m.Files
            << " output files, " << Fixed(m.Bytes / 1e6, 2) << " MB\n";
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = argc > 1 ? fs::path(argv[1])
                                   : fs::path(KOVA_SOURCE_DIR) / "examples" / "field" / "sandy-loam.kvf";
  int repeats = 3;
  if (argc > 2) {
    const std::string text = argv[2];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), repeats);
    if (ec != std::errc() || end != text.data() + text.size() || repeats < 1 || repeats > 100) {
      std::cerr << "usage: cropsim-bench [FILE.kvf] [REPEATS 1-100]\n";
      return 2;
    }
  }
  if (!fs::exists(source)) {
    std::cerr << "cropsim-bench: no input " << source.string() << '\n';
    return 2;
  }
  const fs::path folder = fs::temp_directory_path() / ("kova-cropsim-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder / "on");
  fs::create_directories(folder / "off");
  const std::string input = ReadAll(source);
  const fs::path on = folder / "on" / source.filename();
  const fs::path off = folder / "off" / source.filename();
  WriteAll(on, input);
  WriteAll(off, AllOutputsOff(input));

  std::cout << "cropsim-bench: " << source.filename().string() << ", fastest of " << repeats << " runs\n";
  // The two variants take turns, so that a change in the machine's load
  // while the bench runs weighs on both alike.
  Measure full, bare;
  bool completed = true;
  for (int i = 0; i < repeats && completed; ++i) {
    const Measure withOutputs = Run(on, 1);
    const Measure without = Run(off, 1);
    completed = withOutputs.Completed && without.Completed;
    if (i == 0 || withOutputs.Seconds < full.Seconds) full = withOutputs;
    if (i == 0 || without.Seconds < bare.Seconds) bare = without;
  }
  if (!completed) full.Completed = false;
  int status = 0;
  if (full.Completed && bare.Completed) {
    Report("every output on ", full);
    Report("every output off", bare);
    std::vector<std::string> texts;
    for (const char* extension : kOutputs) {
      const fs::path file = fs::path(on).replace_extension(extension);
      if (fs::exists(file)) texts.push_back(ReadAll(file));
    }
    const double plain = PlainWrite(folder / "plain.out", texts, repeats);
    const double outputs = full.Seconds - bare.Seconds;
    std::cout << "  outputs cost " << Fixed(outputs, 3) << " s of the full run ("
              << Fixed(full.Seconds > 0 ? 100 * outputs / full.Seconds : 0, 1) << " %); simulation "
              << Fixed(bare.Seconds, 3) << " s\n";
    std::cout << "  plain buffered writer, the same " << Fixed(full.Bytes / 1e6, 2) << " MB line by line: "
              << Fixed(plain, 3) << " s (" << Fixed(plain > 0 ? full.Bytes / 1e6 / plain : 0, 0) << " MB/s)\n";
    std::cout << "  output cost / plain writing = " << Fixed(plain > 0 ? outputs / plain : 0, 1)
              << " (the rest is row building and number formatting)\n";
  } else {
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return status;
}
