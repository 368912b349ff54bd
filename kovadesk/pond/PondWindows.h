#pragma once
// The pond area of the main program: the manual pond run window.

namespace Pond {

void RegisterPondWindows();

}  // namespace Pond
