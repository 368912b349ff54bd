/*
 * Turns single numbers into report text: fractional values go through the shared cell formatter,
 * integers are written without padding.
 */
#include <string>

#include "common/Text.h"
#include "cropsim/report/report.h"

namespace CropSimReport {

std::string Num(double value, int32_t decimals, int32_t width) {
  std::string cell;
  Text::AppendNumberCell(cell, value, decimals, width, false);
  return cell;
}

std::string Digits(int64_t value) { return std::to_string(value); }

}  // namespace CropSimReport
