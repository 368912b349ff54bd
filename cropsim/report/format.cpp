#include <string>

#include "common/Text.h"
#include "cropsim/report/report.h"

namespace CropSimReport {

std::string Num(double value, int32_t decimals, int32_t width) {
  return Text::NumberFormat(value, decimals, width, AlignRight, 0, 0, false);
}

std::string Digits(int64_t value) { return std::to_string(value); }

}  // namespace CropSimReport
