#include "cellmat/CellMatTypes.h"

#include <algorithm>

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

}  // namespace CellMat
