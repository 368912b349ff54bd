#include "cropsim/CropSim.h"

#include <algorithm>

#include "common/Errors.h"

LibraryContext& CropSim::Context() {
  static LibraryContext context = [] {
    LibraryContext c;
    c.FileName = "CropSim";
    c.DecimalPoint = ".";
    return c;
  }();
  return context;
}

CropSim::CropSim() {}

CropSim::~CropSim() = default;

void CropSim::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                     const std::string& AppName) {
  Errors::SetEventLogInformation(Context(), EventLogFile, ReportEMail, AppName);
}

void CropSim::AddListener(CropSimListener* Listener) {
  if (Listener) listeners_.push_back(Listener);
}

void CropSim::RemoveListener(CropSimListener* Listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), Listener), listeners_.end());
}

SimulationResult CropSim::Simulate(const std::string& FileName) {
  (void)FileName;
  return SimulationResult::Failed;
}
