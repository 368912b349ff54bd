#pragma once
// The values one chart series draws: its own copy of the X column and of the Y
// column converted to the unit of the axis it is drawn on. The data table read
// from the graph file is shared by every chart and is never changed, so two
// charts that plot one field in different units each show their own values,
// and a change of the unit system converts from the file's values again.

#include <memory>
#include <string>

#include "units/UnitConversion.h"

class RecordSet;

namespace Viewers {

struct SeriesCopy {
  std::shared_ptr<RecordSet> Values;  // two fields, named like the data's X and Y fields
  UnitChange Change;                  // how the Y values were converted
  std::string Units;                  // the unit of the copied Y values
};

// Copies the fields `xField` and `yField` of `data` (every record, in the
// table's order; empty values stay empty) and converts the Y values from the
// field's unit to `toUnits` through the unit conversion, offsets included
// (32 °F becomes 0 °C). Units of different kinds, an unknown or empty unit
// leave the values as they are; the copy's Y unit is then the field's. A field
// the data lack gives an empty column.
// An axis's units without the brackets its title shows them in: "(mm)" gives "mm".
inline std::string BareUnits(const std::string& shown) {
  if (shown.size() >= 2 && shown.front() == '(' && shown.back() == ')') return shown.substr(1, shown.size() - 2);
  return shown;
}

SeriesCopy CopySeries(RecordSet& data, const std::string& xField, const std::string& yField,
                      const std::string& toUnits, UnitConversion& units);

}  // namespace Viewers
