#include "kovadesk/pond/PondBeginCheck.h"

#include <algorithm>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/Text.h"

namespace Pond {

namespace {

// The smallest and the largest date: the coverage walk starts from the widest range.
constexpr double kFirstDate = -657434, kLastDate = 2958465;

std::string Measured(double Value, const std::string& Units) {
  return Text::ShortestText(Value) + " " + Units;
}

std::string DayText(double Date) { return DateTime::FormatDatePicture(Date, "MMM dd, yyyy"); }

// A stored path as the user sees it, with "/" between its folders. The checks
// stay free of the window's libraries (the pond writer's fuzz target builds them).
std::string Shown(const std::string& path) {
  const std::string native = FileUtilities::NativePath(path);
  return native.empty() ? path : native;
}

std::optional<std::string> Missing(const std::vector<BeginCheckFile>& Files, const std::string& What) {
  for (const BeginCheckFile& file : Files)
    if (!file.Exists) return "The selected " + What + " '" + Shown(file.File) + "' has not been simulated.";
  return std::nullopt;
}

// A file that exists but is no whole output of its run: the model would take
// the part before the line it cannot read, or nothing, for the whole.
std::optional<std::string> Unreadable(const std::vector<BeginCheckFile>& Files, const std::string& What,
                                      const std::string& Table) {
  for (const BeginCheckFile& file : Files) {
    const std::string named = "The selected " + What + " '" + Shown(file.File) + "'";
    if (file.NoTable)
      return named + " holds no \"" + Table + "\" table: it is empty, or a file of another kind.";
    if (file.StoppedAt > 0)
      return named + " could not be read whole: its \"" + Table + "\" table stops at line " +
             std::to_string(file.StoppedAt) + ", which is not a row of the table.";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::pair<double, double>> CommonPeriod(const std::vector<BeginCheckFile>& Files) {
  if (Files.empty()) return std::nullopt;
  double latestStart = kFirstDate, earliestEnd = kLastDate;
  for (const BeginCheckFile& file : Files) {
    if (!file.Exists || !file.First || !file.Last) return std::nullopt;
    latestStart = std::max(latestStart, *file.First);
    earliestEnd = std::min(earliestEnd, *file.Last);
  }
  return std::pair{latestStart, earliestEnd};
}

std::optional<std::string> BeginCheck(const BeginCheckInput& In) {
  if (In.WatershedFields.empty()) return "A watershed field has not been selected.";

  const std::string crest = Measured(In.SpillwayCrest, In.CrestUnits);
  if (In.Depths.empty())
    return "The pond depth-area profile has not been described from the pond bottom to the spillway crest (" + crest +
           ").";
  if (In.SpillwayCrest > *std::max_element(In.Depths.begin(), In.Depths.end()))
    return "The pond depth-area profile has not been fully described from the pond bottom to the spillway crest (" +
           crest + ").";
  // The model input lists the profile by rising depth: a depth given twice has no area of its own.
  for (size_t i = 1; i < In.Depths.size(); ++i)
    if (In.Depths[i] == In.Depths[i - 1])
      return "The table \"Pond: Depth-Area\" holds the depth " + Measured(In.Depths[i], In.CrestUnits) +
             " twice. Each depth may be given once.";

  if (!In.OutletPipeCrests.empty()) {
    const double height =
        In.SpillwayCrest - *std::min_element(In.OutletPipeCrests.begin(), In.OutletPipeCrests.end());
    const std::string h = Measured(height, In.CrestUnits);
    // An empty stage-discharge table is told as not described: saying it
    // has been described would contradict the very refusal.
    if (In.Stages.empty())
      return "The outlet pipe stage discharge has not been described from the outlet pipe crest to the spillway crest (" +
             h + ").";
    if (height > *std::max_element(In.Stages.begin(), In.Stages.end()))
      return "The outlet pipe has not been fully described from the outlet pipe crest to the spillway crest (" + h +
             ").";
  }

  if (!In.StartDate || !In.EndDate) return "The simulation period has not been set.";
  if (*In.EndDate < *In.StartDate) return "The simulation period ends before it starts.";

  if (auto m = Missing(In.WatershedFields, "watershed field")) return m;
  const std::optional<std::pair<double, double>> common = CommonPeriod(In.WatershedFields);
  if (auto m = Missing(In.IrrigatedFields, "irrigated field")) return m;
  if (auto m = Missing(In.InputPonds, "Input Pond")) return m;
  if (auto m = Unreadable(In.WatershedFields, "watershed field", "Field Output")) return m;
  if (auto m = Unreadable(In.IrrigatedFields, "irrigated field", "Field Output")) return m;
  if (auto m = Unreadable(In.InputPonds, "Input Pond", "Pond Output")) return m;

  if (common && *In.StartDate >= common->first && *In.EndDate <= common->second) return std::nullopt;
  const std::string head = "Not all watershed fields were simulated for the complete simulation period.\r\n";
  if (common && common->first <= common->second)
    return head + "All watershed fields have been simulated from " + DayText(common->first) + " to " +
           DayText(common->second) + ".";
  return head + "The watershed fields have not been simulated for an overlapping period.";
}

}  // namespace Pond
