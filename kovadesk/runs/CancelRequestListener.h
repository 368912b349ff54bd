#pragma once
// A model run's listener that hands a cancel request to the model: SimulatingDate
// sets Cancel once the shared flag is set (by a progress display's button, or by
// the owner of a background job that is closing). Safe on the run's worker
// thread: it only reads the flag.

#include <atomic>
#include <cstdint>
#include <memory>

#include "common/Simulation.h"

namespace Runs {

class CancelRequestListener : public SimulationListener {
 public:
  explicit CancelRequestListener(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) override;

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace Runs
