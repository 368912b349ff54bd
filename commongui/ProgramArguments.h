#pragma once
// What the programs do with --help and --version, as command-line programs on
// Linux do: print their use or version to standard output and exit 0, before
// any window (or the display) is needed.

#include <optional>
#include <string>

namespace CommonGui {

struct ProgramUse {
  const char* Program;  // "kovadesk"
  const char* Synopsis; // "[--data-root DIR] [--no-splash] [FILE]"
  const char* Details;  // what the arguments mean, one line each (may be empty)
};

// Kova's version, "1.0.0": the programs print it for --version.
const char* ProgramVersion();

// "usage: <program> <synopsis>" and the details.
std::string UseText(const ProgramUse& use);

// The exit status when the arguments ask for help (--help, -h) or the version
// (--version); nothing when the program is to start. The answer goes to stdout.
std::optional<int> AnswerInformationOptions(int argc, char** argv, const ProgramUse& use);

// An option the program does not know: "<program>: unknown option <option>"
// and the use on standard error; returns the exit status for wrong arguments, 2.
int RefuseOption(const ProgramUse& use, const std::string& problem);

}  // namespace CommonGui
