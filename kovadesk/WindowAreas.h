#pragma once
// Every window area library registers its window classes, before any command
// can open a window: one `Register<Area>Windows()` per area (see FormRegistry
// in kovadesk/shell/DocumentForm.h). A class no area registers makes its
// command say that this version has no such window yet. The program calls it
// at start, and the program's tests that read back what the areas register.

namespace KovaDesk {

void RegisterWindowAreas();

}  // namespace KovaDesk
