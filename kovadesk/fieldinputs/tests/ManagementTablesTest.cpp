// The management file's rules apart from the window: the rotation years on
// loading, one "Irrigation" record a year converted once, the specific depths
// through a unit switch, and every table renumbered by an insert or a delete.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kovadesk/fieldinputs/ManagementTables.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace FieldInputs {
namespace {

const std::string kFixtures = KOVA_FIELDINPUTS_TEST_DATA;
const std::string kTemplate = KOVA_MANAGEMENT_TEMPLATE;

class ManagementTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.SetTemplateFile(kTemplate);
    data_.SetDataFile(kFixtures + "/two-irrigations.kmg");
    ASSERT_TRUE(data_.OpenDatabase(Data, false));
    t_ = ManagementTables::From(data_);
    years_ = PrepareRotationYears(t_);
  }
  // The (year, value) pairs of a value table, in its order.
  static std::vector<std::pair<int, double>> Values(RecordSet& table, const char* field = "Value") {
    std::vector<std::pair<int, double>> values;
    for (int32_t r = 1; r <= table.RecordCount(); ++r)
      values.emplace_back(static_cast<int>(table.RecordValueNumber(r, "Rotation Year")),
                          table.RecordValueNumber(r, field));
    return values;
  }
  static std::vector<int> Years(RecordSet& table) {
    std::vector<int> years;
    for (int32_t r = 1; r <= table.RecordCount(); ++r)
      years.push_back(static_cast<int>(table.RecordValueNumber(r, "Rotation Year")));
    return years;
  }

  Database data_;
  ManagementTables t_;
  int32_t years_ = 0;
  UnitConversion units_;
};

// Years below 1 go; the rotation grows to the largest year of any table; the
// second "Irrigation" record of year 1 is dropped before any conversion.
TEST_F(ManagementTablesTest, LoadingKeepsOneIrrigationRecordAYear) {
  EXPECT_EQ(years_, 4);
  EXPECT_EQ(Years(*t_.Rotation), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Years(*t_.Irrigation), (std::vector<int>{1, 2}));
  EXPECT_EQ(t_.Irrigation->RecordValueString(1, "Irrigation Method"), "Sprinkler");
  EXPECT_EQ(Years(*t_.DepthValues), (std::vector<int>{1, 2}));
}

// Year 1 (accumulated PET in inches) converts its timing value once: a second
// record of the year would have converted it twice.
TEST_F(ManagementTablesTest, EachYearsValuesConvertOnce) {
  ConvertManagementUnits(t_, true, units_);
  EXPECT_NEAR(Values(*t_.TimingValues)[0].second, 2 * 2.54, 1e-9);
  EXPECT_NEAR(Values(*t_.DepthValues)[0].second, 1 * 2.54, 1e-9);
  EXPECT_EQ(t_.Irrigation->RecordValueString(1, "Timing Units"), "cm");
  EXPECT_NEAR(t_.Irrigation->RecordValueNumber(1, "Maximum Depth"), 12 * 2.54, 1e-9);
  EXPECT_NEAR(t_.Applied->RecordValueNumber(1, "Urea"), 60 * 1.1208511561, 1e-6);
  ConvertManagementUnits(t_, false, units_);
  EXPECT_NEAR(Values(*t_.TimingValues)[0].second, 2, 1e-9);
  EXPECT_NEAR(t_.Applied->RecordValueNumber(1, "Urea"), 60, 1e-9);
}

// Specific dates with specific depths: the depths are the timing values, in
// the year's depth unit; the switch converts them and leaves the depth values
// table alone; "Timing Units" stays empty.
TEST_F(ManagementTablesTest, SpecificDepthsFollowTheUnitSwitch) {
  ConvertManagementUnits(t_, true, units_);
  const auto timing = Values(*t_.TimingValues);
  ASSERT_EQ(timing.size(), 4u);
  EXPECT_NEAR(timing[1].second, 2.54, 1e-9);
  EXPECT_NEAR(timing[2].second, 1.5 * 2.54, 1e-9);
  EXPECT_NEAR(Values(*t_.DepthValues)[1].second, 0.5, 1e-12);
  EXPECT_EQ(t_.Irrigation->RecordValueString(2, "Timing Units"), "");
  EXPECT_EQ(t_.Irrigation->RecordValueString(2, "Depth Units"), "cm");
  ConvertManagementUnits(t_, false, units_);
  EXPECT_NEAR(Values(*t_.TimingValues)[2].second, 1.5, 1e-9);
  EXPECT_EQ(t_.Irrigation->RecordValueString(2, "Depth Units"), "in");
  // Depth option 2 with another timing option converts the depth values table.
  t_.Irrigation->SetRecordValue(2, VariantValue(int32_t{1}), "Timing Option");
  t_.Irrigation->SetRecordValueString(2, "days", "Timing Units");
  ConvertManagementUnits(t_, true, units_);
  EXPECT_NEAR(Values(*t_.DepthValues)[1].second, 0.5 * 2.54, 1e-9);
  EXPECT_NEAR(Values(*t_.TimingValues)[2].second, 1.5, 1e-9);
}

// Delete year 2 of 4 and insert before year 1: every table follows.
TEST_F(ManagementTablesTest, InsertAndDeleteRenumberEveryTable) {
  DeleteRotationYear(t_, 2);
  EXPECT_EQ(Years(*t_.Rotation), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Years(*t_.Irrigation), (std::vector<int>{1}));
  EXPECT_EQ(Years(*t_.TimingValues), (std::vector<int>{1, 3}));
  EXPECT_EQ(Years(*t_.DepthValues), (std::vector<int>{1}));
  EXPECT_EQ(Years(*t_.Chemistry), (std::vector<int>{1}));
  EXPECT_EQ(Years(*t_.Applied), (std::vector<int>{1}));
  EXPECT_EQ(t_.Rotation->RecordValueString(2, "Crop File"), "");

  InsertRotationYear(t_, 1, 3);
  EXPECT_EQ(Years(*t_.Rotation), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(t_.Rotation->RecordValueString(1, "Crop File"), "");
  EXPECT_EQ(t_.Rotation->RecordValueString(2, "Crop File"), "Crop\\corn.kcr");
  EXPECT_EQ(Years(*t_.Irrigation), (std::vector<int>{2}));
  EXPECT_EQ(Years(*t_.TimingValues), (std::vector<int>{2, 4}));
  EXPECT_EQ(Years(*t_.Applied), (std::vector<int>{2}));
}

TEST(ManagementUnits, OptionUnits) {
  struct Case {
    int option;
    const char *english, *si;
  };
  for (const Case& c : {Case{1, "days", "days"}, Case{2, "", ""}, Case{3, "%", "%"}, Case{5, "mbar", "kPa"},
                        Case{8, "in", "cm"}, Case{9, "", ""}, Case{11, "", ""}}) {
    EXPECT_EQ(TimingUnit(c.option, false), c.english) << c.option;
    EXPECT_EQ(TimingUnit(c.option, true), c.si) << c.option;
  }
  EXPECT_EQ(DepthUnit(2, true), "cm");
  EXPECT_EQ(DepthUnit(3, false), "%");
  EXPECT_EQ(DepthUnit(7, false), "%");
}

}  // namespace
}  // namespace FieldInputs
