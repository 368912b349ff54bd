#pragma once
// How an image of a control or window was drawn, so that the same picture can be
// drawn again: test screenshots draw it once more with a dark palette and with a
// large font. Nothing is kept unless a keeper turned keeping on (the GUI tests
// do); then the last few images are remembered by their cache key, which copies
// of an image share.

#include <QImage>
#include <functional>

namespace platform {

using Redraw = std::function<QImage()>;

void KeepRedraws(bool on);
bool KeepingRedraws();
// Remembers how `image` was drawn (nothing while keeping is off).
void NoteRedraw(const QImage& image, Redraw redraw);
// How `image` was drawn; empty when it is not remembered.
Redraw RedrawOf(const QImage& image);

}  // namespace platform
