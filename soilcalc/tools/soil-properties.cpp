// soil-properties: prints the hydraulic properties of a soil estimated from its
// texture, the way the soil water tool shows them.
//   soil-properties Sand=65 Clay=10 Gravel=5 Salinity=2 OrganicMatter=2.5 Equation=1

#include <cstdio>
#include <string>
#include <vector>

#include "soilcalc/SoilPropertiesReport.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string out, err;
  const int status = SoilPropertiesReport::Run(arguments, out, err);
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
