/*
 * Keeps the area and volume columns of a depth table consistent. The arithmetic runs on plain
 * rows; the record set overload copies the cells into such rows, has them recomputed and writes
 * back the differences. Preparing a table settles its units first, then fills the volumes through
 * the same path. Each row builds on the one before, so the rows must already be in ascending
 * depth.
 */
#include "kovadesk/pond/DepthAreaVolume.h"

#include "kovadesk/shell/DisplayUnits.h"
#include "tabula/EventBlockers.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Pond {

void UpdateAreaVolume(std::vector<DepthAreaRow>& Rows, DepthAreaUpdate Update) {
  double depth = 0, area = 0, volume = 0;
  for (DepthAreaRow& row : Rows) {
    const double previousDepth = depth, previousArea = area, previousVolume = volume;
    depth = row.Depth.value_or(0);
    const bool areaFromVolume =
        Update == DepthAreaUpdate::Areas || (Update == DepthAreaUpdate::ByRecord && row.Volume && !row.Area);
    // Reads the row's depth and the previous values by reference. From depth 2, area 3, volume 3
    // to depth 4, area 5 it gives 2 * 8 * 0.5 + 3 = 11.
    const auto trapezoid = [&](double Area) { return (depth - previousDepth) * (Area + previousArea) * 0.5 + previousVolume; };
    if (!areaFromVolume) {
      // An empty area counts as 0 here but stays empty in the row.
      area = row.Area.value_or(0);
      volume = trapezoid(area);
      row.Volume = volume;
      continue;
    }
    volume = row.Volume.value_or(0);
    // Without a depth step the inverse below would divide by zero.
    if (depth == 0 || depth == previousDepth) {
      area = row.Area.value_or(0);
    } else {
      // The trapezoid solved for the area: 2 * (11 - 3) / 2 - 3 = 5.
      area = 2 * (volume - previousVolume) / (depth - previousDepth) - previousArea;
      if (area < 0) {
        area = 0;
        volume = trapezoid(0);
        row.Volume = volume;
      }
    }
    row.Area = area;
  }
}

namespace {

const char* const kDepth = "Depth";
const char* const kArea = "Area";
const char* const kVolume = "Accum. Volume";

std::optional<double> Cell(RecordSet& Table, int32_t Record, const char* Field) {
  if (Table.RecordValueIsNull(Record, Field)) return std::nullopt;
  return Table.RecordValueNumber(Record, Field);
}

}  // namespace

void UpdateAreaVolume(RecordSet& DepthArea, DepthAreaUpdate Update) {
  // Silent from the first read on: reading stores an edit under way, whose
  // events would start another pass in the middle of this one.
  const RecordSetEventBlocker quiet(DepthArea);
  const int32_t n = DepthArea.RecordCount();
  std::vector<DepthAreaRow> rows(static_cast<size_t>(n));
  for (int32_t r = 1; r <= n; ++r)
    rows[static_cast<size_t>(r - 1)] = {Cell(DepthArea, r, kDepth), Cell(DepthArea, r, kArea), Cell(DepthArea, r, kVolume)};
  const std::vector<DepthAreaRow> before = rows;
  UpdateAreaVolume(rows, Update);
  for (int32_t r = 1; r <= n; ++r) {
    const DepthAreaRow &now = rows[static_cast<size_t>(r - 1)], &was = before[static_cast<size_t>(r - 1)];
    // An empty cell differs from a computed 0, so that 0 is written; unchanged cells are left
    // alone.
    if (now.Area != was.Area && now.Area) DepthArea.SetRecordValueNumber(r, *now.Area, kArea);
    if (now.Volume != was.Volume && now.Volume) DepthArea.SetRecordValueNumber(r, *now.Volume, kVolume);
  }
}

std::string VolumeUnits(const std::string& DepthUnits, const std::string& AreaUnits) {
  if (DepthUnits == "ft" && AreaUnits == "acre") return "acre-ft";
  if (DepthUnits == "m" && AreaUnits == "ha") return "ha-m";
  return {};
}

void PrepareDepthAreaTable(RecordSet& DepthArea, UnitConversion& Units) {
  if (!DepthArea.GetField(kVolume)) DepthArea.AddField(kVolume, DTDouble)->SetCore(false);
  if (VolumeUnits(DepthArea.FieldUnits(kDepth), DepthArea.FieldUnits(kArea)).empty()) {
    Shell::ConvertShownColumn(Units, DepthArea, kDepth, "ft");
    Shell::ConvertShownColumn(Units, DepthArea, kArea, "acre");
  }
  UpdateAreaVolume(DepthArea, DepthAreaUpdate::Volumes);
  // The units are read again because the conversion above may have changed them.
  DepthArea.GetField(kVolume)->SetUnits(VolumeUnits(DepthArea.FieldUnits(kDepth), DepthArea.FieldUnits(kArea)));
}

}  // namespace Pond
