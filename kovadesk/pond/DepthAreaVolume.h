#pragma once
// The pond's shape as a depth-area-volume table: for each depth above the pond
// bottom the water surface area and the volume stored below it. The user types
// either areas or volumes; the other column is kept consistent, row by row from
// the shallowest depth, by the trapezoid rule (volume from area) or its inverse
// (area from volume). Values are in one unit system, so depth times area is the
// volume unit and no factor enters.
#include <optional>
#include <string>
#include <vector>

class RecordSet;
class UnitConversion;

namespace Pond {

enum class DepthAreaUpdate {
  ByRecord = 0,  // per row: area from volume when the row has a volume and no area, else volume from area
  Areas = 1,     // every row: area from volume
  Volumes = 2,   // every row: volume from area
};

// One row of "Pond: Depth-Area"; none is an empty cell, read as 0.
struct DepthAreaRow {
  std::optional<double> Depth, Area, Volume;
};

// Recomputes `Rows` (in the table's order, ascending depth) in place. The first
// row follows a point of depth, area and volume 0. An area that would come out
// negative becomes 0 and the row's volume is recomputed from it; the computed
// (not the stored) values carry to the next row. A row at depth 0, or at the
// depth of the row before it, keeps its stored area (there is no depth step to
// derive it from); Begin refuses such a duplicate depth.
void UpdateAreaVolume(std::vector<DepthAreaRow>& Rows, DepthAreaUpdate Update);

// The same on the table "Pond: Depth-Area" ("Depth", "Area", "Accum. Volume"),
// in its current order, written without raising the record set's events.
void UpdateAreaVolume(RecordSet& DepthArea, DepthAreaUpdate Update);

// The volume unit of a depth times an area: "acre-ft" for ft and acre, "ha-m"
// for m and ha; empty for any other pair.
std::string VolumeUnits(const std::string& DepthUnits, const std::string& AreaUnits);

// The table as the project window opens it: an "Accum. Volume" field added when
// the file lacks it, depths and areas of mixed systems brought to ft and acre,
// every volume computed from the areas and labelled with the volume unit of the
// depths and areas it came from, so that a later unit switch converts the
// volumes rather than relabelling them.
void PrepareDepthAreaTable(RecordSet& DepthArea, UnitConversion& Units);

}  // namespace Pond
