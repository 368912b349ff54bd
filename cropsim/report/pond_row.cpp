// The day's row of the field-to-pond file (".fpin"), the pond model's inflow
// from the field: written every simulated day, whatever the print options.

#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"

using namespace CropSimRows;

namespace CropSimOutput {

void WritePondRow(CropSimState& State) {
  CropSimState& s = State;
  if (!s.PondFile.IsOpen()) return;
  CropSimReport::Line(s.PondFile, [&] {
    Row row(s.PondFile, s.DateText);
    row.Number(s.Day, 0, 3);
    row.Number(s.Month, 0, 5);
    row.Number(s.Year, 0, 4);
    row.Number(s.TodayPET, 2, 7);
    row.Number(Today(s.DailyPrecipitation, s.DayNumber), 2, 7);
    row.Number(s.Runoff, 2, 7);
    row.Number(LayerOf(s, s.LayerCount).Outflow, 2, 7);
    row.Number(s.IrrigationDepth, 2, 7);
    return row;
  });
}

}  // namespace CropSimOutput
