// A series converts its own copy of a data column: the shared column keeps the
// file's values, two series of one field in two units each get their own, and
// offsets apply between units of one kind only.

#include <gtest/gtest.h>

#include "kovadesk/viewers/SeriesValues.h"
#include "tabula/RecordSet.h"

namespace Viewers {
namespace {

// Three days with 32, no value and 212 °F: the two ends have exact Celsius values, 0 and 100, and
// the gap between them shows what a conversion does with a null.
std::shared_ptr<RecordSet> Temperatures() {
  auto data = std::make_shared<RecordSet>();
  data->AddField("Date", DTDate);
  data->AddField("TempMax", DTDouble);
  data->SetFieldUnits("\u00B0F", "TempMax");
  // Each record's values are matched to these names by position, so both lists must keep the same
  // order.
  const std::vector<VariantValue> keys{VariantValue("Date"), VariantValue("TempMax")};
  data->AddRecord(keys, std::vector<VariantValue>{VariantValue(36892.0), VariantValue(32.0)});
  data->AddRecord(keys, std::vector<VariantValue>{VariantValue(36893.0), VariantValue::Null()});
  data->AddRecord(keys, std::vector<VariantValue>{VariantValue(36894.0), VariantValue(212.0)});
  return data;
}

// One converter serves the tests of this file, made at the first call and kept until the program
// ends.
UnitConversion& Units() {
  static UnitConversion units;
  return units;
}

TEST(SeriesValues, EachSeriesConvertsItsOwnCopy) {
  auto data = Temperatures();
  SeriesCopy celsius = CopySeries(*data, "Date", "TempMax", "\u00B0C", Units());
  // Made after the Celsius copy from the same data: had that one converted the shared column, this
  // series would start from 0 instead of 32.
  SeriesCopy fahrenheit = CopySeries(*data, "Date", "TempMax", "\u00B0F", Units());
  ASSERT_EQ(celsius.Values->RecordCount(), 3);
  EXPECT_NEAR(celsius.Values->RecordValueNumber(1, "TempMax"), 0.0, 1e-9);  // 32 °F drawn at 0 °C
  // Records count from 1, so this is the empty day. It must stay null, since a null taken as 0 °F
  // would be drawn at about -17.8 °C.
  EXPECT_TRUE(celsius.Values->RecordValueIsNull(2, "TempMax"));
  // (212 - 32) * 5 / 9 = 100: the offset is applied as well as the factor.
  EXPECT_NEAR(celsius.Values->RecordValueNumber(3, "TempMax"), 100.0, 1e-9);
  EXPECT_EQ(celsius.Values->RecordValueNumber(3, "Date"), 36894.0);
  EXPECT_EQ(celsius.Values->FieldUnits("TempMax"), "\u00B0C");
  EXPECT_EQ(fahrenheit.Values->RecordValueNumber(1, "TempMax"), 32.0);
  // The shared column keeps the file's values and unit.
  EXPECT_EQ(data->RecordValueNumber(1, "TempMax"), 32.0);
  EXPECT_EQ(data->FieldUnits("TempMax"), "\u00B0F");
}

TEST(SeriesValues, UnitsOfAnotherKindOrNoneLeaveTheValues) {
  auto data = Temperatures();
  SeriesCopy depth = CopySeries(*data, "Date", "TempMax", "in", Units());
  EXPECT_EQ(depth.Change.Match, UnitMatch::DifferentKinds);
  EXPECT_EQ(depth.Values->RecordValueNumber(3, "TempMax"), 212.0);
  // Units names the unit the values are really in, not the one asked for, so 212 is not labelled
  // as inches.
  EXPECT_EQ(depth.Units, "\u00B0F");
  SeriesCopy none = CopySeries(*data, "Date", "TempMax", "", Units());
  EXPECT_EQ(none.Values->RecordValueNumber(3, "TempMax"), 212.0);
  // A field the data lacks still gives a record for each date, with null values, rather than an
  // error.
  SeriesCopy absent = CopySeries(*data, "Date", "Snow", "in", Units());
  EXPECT_EQ(absent.Values->RecordCount(), 3);
  EXPECT_TRUE(absent.Values->RecordValueIsNull(1, "Snow"));
}

TEST(SeriesValues, DepthsTakeTheFactorOnly) {
  auto data = std::make_shared<RecordSet>();
  data->AddField("Date", DTDate);
  data->AddField("PET", DTDouble);
  data->SetFieldUnits("in", "PET");
  data->AddRecord(std::vector<VariantValue>{VariantValue("Date"), VariantValue("PET")},
                  std::vector<VariantValue>{VariantValue(36892.0), VariantValue(2.0)});
  // 2 in * 25.4 = 50.8 mm with no offset added. The temporary copy lives until the end of the
  // whole statement, so its Values can be read here.
  EXPECT_NEAR(CopySeries(*data, "Date", "PET", "mm", Units()).Values->RecordValueNumber(1, "PET"), 50.8, 1e-9);
}

}  // namespace
}  // namespace Viewers
