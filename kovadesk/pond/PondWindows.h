#pragma once
// The pond area of the main program: the pond project window and the manual pond run window.

namespace Pond {

void RegisterPondWindows();

}  // namespace Pond
