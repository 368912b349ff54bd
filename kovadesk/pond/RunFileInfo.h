#pragma once
// What Begin checks of the output files a pond project takes water from, read
// as the model input library reads them (modelinput/RunFileInfo.h).
#include <functional>
#include <string>

#include "kovadesk/pond/PondBeginCheck.h"
#include "modelinput/RunFileInfo.h"

namespace ModelInput {
struct PondProjectSnapshot;
}

namespace Pond {

using ModelInput::ReadRunFileInfo;
using ModelInput::RunFileInfo;

// What Begin checks of a project: its tables from the snapshot, its files
// (stored paths, made absolute against the snapshot's data root) through
// `Info` (given the absolute path and the output table; the project window
// answers from its lists), the spillway crest's unit as the window shows it.
BeginCheckInput PondCheckInput(const ModelInput::PondProjectSnapshot& Snapshot,
                               const std::function<RunFileInfo(const std::string& Path, const std::string& OutputTable)>& Info);

}  // namespace Pond
