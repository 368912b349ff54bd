/*
 * Builds the table one chart series draws, fixing its two columns and the unit conversion from the
 * field definitions first and then copying the records with each non-null Y value converted.
 */
#include "kovadesk/viewers/SeriesValues.h"

#include "tabula/Field.h"
#include "tabula/RecordSet.h"

namespace Viewers {

SeriesCopy CopySeries(RecordSet& data, const std::string& xField, const std::string& yField,
                      const std::string& toUnits, UnitConversion& units) {
  SeriesCopy copy;
  copy.Values = std::make_shared<RecordSet>();
  RecordSet& out = *copy.Values;
  out.SetRaiseEvents(false);
  const int32_t xIndex = data.FieldIndex(xField);
  const int32_t yIndex = data.FieldIndex(yField);
  // Field indexes count from 1, so anything lower means the data lack the field.
  std::shared_ptr<Field> x = xIndex > 0 ? data.GetField(xField) : nullptr;
  std::shared_ptr<Field> y = yIndex > 0 ? data.GetField(yField) : nullptr;
  out.AddField(xField, x ? x->DataType() : DTDouble);
  out.AddField(yField, DTDouble);
  const std::string fromUnits = y ? y->Units() : std::string();
  copy.Change = units.Change(fromUnits, toUnits);
  copy.Units = copy.Change.Match == UnitMatch::DifferentKinds ? fromUnits : toUnits;
  out.SetFieldUnits(copy.Units, yField);
  // Without X no records are copied, while a missing Y still gives one record per X value, with a
  // null Y.
  if (!x) return copy;
  const bool raise = data.RaiseEvents();
  // The table is shared, so its event setting is put back after the loop.
  data.SetRaiseEvents(false);
  const std::vector<VariantValue> keys{VariantValue(xField), VariantValue(yField)};
  const int32_t count = data.RecordCount();
  for (int32_t record = 1; record <= count; ++record) {
    VariantValue yValue = VariantValue::Null();
    if (y && !data.RecordValueIsNull(record, {}, yIndex)) {
      double v = data.RecordValueNumber(record, {}, yIndex);
      if (copy.Change.Converts()) v = copy.Change.Apply(v);
      yValue = VariantValue(v);
    }
    out.AddRecord(keys, std::vector<VariantValue>{data.RecordValue(record, {}, xIndex), yValue});
  }
  data.SetRaiseEvents(raise);
  out.MoveFirst();
  return copy;
}

}  // namespace Viewers
