/*
 * Sets drawing fields in groups without any notice, whereas a new record source also raises
 * RefreshChart on the relay in SeriesEvents.
 */
#include "plotkit/model/Series.h"

#include "common/Errors.h"
#include "plotkit/model/ChartEventPassing.h"

namespace PlotKit {

void Series::SetMarker(uint32_t color, int32_t style, int32_t size) {
  MarkerColor = color;
  MarkerStyle = style;
  MarkerSize = size;
}

void Series::SetFill(uint32_t color, int32_t style) {
  FillColor = color;
  FillStyle = style;
}

void Series::SetBar(uint32_t color, int32_t fillStyle, int32_t width) {
  BarColor = color;
  BarFillStyle = fillStyle;
  // The parameter is a whole number; a fractional width has to be written to the field directly.
  BarWidth = static_cast<double>(width);
}

void Series::SetLine(uint32_t color, int32_t style, int32_t width) {
  LineColor = color;
  LineStyle = style;
  LineWidth = static_cast<double>(width);
}

void Series::SetDataRecordSource(std::shared_ptr<RecordSet> value) {
  Errors::Trap(PlotKitContext(), "Series", "DataRecordSource", {Errors::Arg::Type("Tabula.Recordset")}, [&] {
    dataRecordSource_ = std::move(value);
    // A series without a relay just stores the source and notifies nobody.
    if (SeriesEvents) SeriesEvents->RefreshChart();
  });
}

}  // namespace PlotKit
