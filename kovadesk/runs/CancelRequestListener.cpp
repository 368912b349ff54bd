/*
 * Raises Cancel from the shared flag, never clears it; a null flag cancels nothing.
 */
#include "kovadesk/runs/CancelRequestListener.h"

namespace Runs {

void CancelRequestListener::SimulatingDate(int32_t, int32_t, bool& Cancel) {
  if (flag_ && flag_->load()) Cancel = true;
}

}  // namespace Runs
