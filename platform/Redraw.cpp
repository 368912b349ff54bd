/*
 * Keeps one program-wide list pairing an image's cache key with the function that drew it; noting
 * puts a pair in front, and lookup walks from there.
 */
#include "platform/Redraw.h"

#include <deque>
#include <utility>

namespace platform {

namespace {

bool keeping = false;

// The most recent images first; a test saves an image soon after drawing it.
std::deque<std::pair<qint64, Redraw>>& Remembered() {
  static std::deque<std::pair<qint64, Redraw>> remembered;
  return remembered;
}

constexpr size_t kRemembered = 32;

}  // namespace

void KeepRedraws(bool on) {
  keeping = on;
  if (!on) Remembered().clear();
}

bool KeepingRedraws() { return keeping; }

void NoteRedraw(const QImage& image, Redraw redraw) {
  if (!keeping || image.isNull()) return;
  auto& remembered = Remembered();
  // Painting on an image changes its cache key, so a redraw noted before the last stroke would not
  // be found.
  remembered.emplace_front(image.cacheKey(), std::move(redraw));
  if (remembered.size() > kRemembered) remembered.pop_back();
}

Redraw RedrawOf(const QImage& image) {
  if (image.isNull()) return {};
  for (const auto& [key, redraw] : Remembered())
    if (key == image.cacheKey()) return redraw;
  return {};
}

}  // namespace platform
