/*
 * Builds one use text for both the help answer on standard output and the refusal on standard
 * error, and returns exit statuses without exiting itself.
 */
#include "commongui/ProgramArguments.h"

#include <cstdio>
#include <cstring>

namespace CommonGui {

const char* ProgramVersion() { return KOVA_VERSION_TEXT; }

std::string UseText(const ProgramUse& use) {
  std::string text = std::string("usage: ") + use.Program + " " + use.Synopsis + "\n";
  // Null or empty is skipped; other text must end in its own newline, since the --help line
  // follows directly.
  if (use.Details && *use.Details) text += use.Details;
  text += "  --help           print this text and exit\n"
          "  --version        print the version and exit\n";
  return text;
}

std::optional<int> AnswerInformationOptions(int argc, char** argv, const ProgramUse& use) {
  for (int i = 1; i < argc; ++i) {
    // Whatever follows "--" is no option, so "-- --help" starts the program.
    if (std::strcmp(argv[i], "--") == 0) break;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(UseText(use).c_str(), stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", use.Program, ProgramVersion());
      return 0;
    }
  }
  return std::nullopt;
}

int RefuseOption(const ProgramUse& use, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", use.Program, problem.c_str(), UseText(use).c_str());
  return 2;
}

}  // namespace CommonGui
