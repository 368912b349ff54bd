#include "cellmat/CellMatTypes.h"

#include <cmath>

#include "common/Errors.h"
#include "platform/Screen.h"

LibraryContext& CellMatContext() {
  static LibraryContext context{"CellMat", {}, 1, 0, 0, ".", {}, nullptr, {}};
  return context;
}

namespace CellMat {

int32_t WholeTwipsPerPixelX() {
  return std::max<int32_t>(1, platform::RoundHalfEven(platform::TwipsPerPixelX()));
}

int32_t WholeTwipsPerPixelY() {
  return std::max<int32_t>(1, platform::RoundHalfEven(platform::TwipsPerPixelY()));
}

int32_t WholeLong(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) throw Errors::RuntimeError(Errors::Overflow);
  return platform::RoundHalfEven(value);
}

}  // namespace CellMat
