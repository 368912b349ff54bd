/*
 * Turns a project snapshot into the plain values BeginCheck tests. Table columns are copied as
 * they stand, and each named file is looked up through the caller's Info, so nothing here reads an
 * output file itself.
 */
#include "kovadesk/pond/RunFileInfo.h"

#include "common/FileUtilities.h"
#include "modelinput/PondInput.h"

namespace Pond {

BeginCheckInput PondCheckInput(const ModelInput::PondProjectSnapshot& S,
                               const std::function<RunFileInfo(const std::string& Path, const std::string& OutputTable)>& Info) {
  BeginCheckInput in;
  in.SpillwayCrest = S.SpillwayCrest.Value;
  in.CrestUnits = S.SpillwayCrest.Units;
  // The rows keep their order: BeginCheck finds a repeated depth by comparing each one with its
  // neighbour.
  for (const auto& [depth, area] : S.DepthArea.Rows) in.Depths.push_back(depth);
  for (const ModelInput::PondDatedRow& row : S.DateCrest.Rows) in.OutletPipeCrests.push_back(row.Value);
  for (const auto& [stage, discharge] : S.StageDischarge.Rows) in.Stages.push_back(stage);
  in.StartDate = S.StartDate;
  in.EndDate = S.EndDate;
  // The lookup needs the absolute path, but the result keeps the stored one, which the messages
  // name.
  const auto file = [&](const std::string& Stored, const std::string& Table) {
    const RunFileInfo info = Info(FileUtilities::AbsolutePath(Stored, S.AppPath), Table);
    return BeginCheckFile{Stored, info.Exists, info.First, info.Last, info.NoTable, info.StoppedAt};
  };
  for (const auto& row : S.WatershedFields.Rows) in.WatershedFields.push_back(file(row.File, "Field Output"));
  for (const auto& row : S.IrrigatedFields.Rows) in.IrrigatedFields.push_back(file(row.File, "Field Output"));
  for (const auto& row : S.InputPonds.Rows) in.InputPonds.push_back(file(row.File, "Pond Output"));
  return in;
}

}  // namespace Pond
