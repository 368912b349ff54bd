// The pond project window's calculations: the depth-area-volume table and the
// checks Begin makes before it writes anything.
#include <gtest/gtest.h>

#include "common/DateTime.h"
#include "kovadesk/pond/DepthAreaVolume.h"
#include "kovadesk/pond/PondBeginCheck.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Pond {
namespace {

using Row = DepthAreaRow;
using Cells = std::vector<DepthAreaRow>;

// Feeds small hand-worked tables and project descriptions to the pond calculations and compares
// the results with fixed values. The table cases first run UpdateAreaVolume on plain rows, where
// each volume adds a trapezoid to the one above it in the table, then on a RecordSet whose columns
// carry units. The Begin cases start from one project that passes, spoil it through a function
// pointer and compare the single message returned. CommonPeriod is tested last, on the date ranges
// that the coverage messages also report. Apart from the shared unit converter, each test builds
// its own data, so the order of tests does not matter.
struct AreaVolumeCase {
  const char* name;
  Cells rows;
  DepthAreaUpdate update;
  Cells expected;
};

class AreaVolume : public testing::TestWithParam<AreaVolumeCase> {};

// The rows are copied because UpdateAreaVolume changes its argument in place and the test
// parameter is const. Exact comparison is possible because the cases use whole numbers and halves,
// which a double holds without rounding.
TEST_P(AreaVolume, RecomputesEveryRow) {
  Cells rows = GetParam().rows;
  UpdateAreaVolume(rows, GetParam().update);
  // An ASSERT, not an EXPECT: the loop indexes both lists by the same i, so a difference in length
  // has to end the test here.
  ASSERT_EQ(rows.size(), GetParam().expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].Depth, GetParam().expected[i].Depth);
    EXPECT_EQ(rows[i].Area, GetParam().expected[i].Area);
    EXPECT_EQ(rows[i].Volume, GetParam().expected[i].Volume);
  }
}

// A volume is the previous volume plus the mean of the two areas times the depth step: 1 + (2 + 4)
// / 2 * 1 = 4. Solved for the area it is 2 * (volume step) / (depth step) - previous area: 2 * (5
// - 1) / 1 - 2 = 6. In NegativeAreaClamped that gives 2 * (0.5 - 1) - 2 = -3, so the area becomes
// 0 and the volume 1 + (2 + 0) / 2 = 2. The next case continues from that 2, not from the typed
// 0.5: 2 * (3 - 2) - 0 = 2.
INSTANTIATE_TEST_SUITE_P(
    DepthAreaTable, AreaVolume,
    testing::Values(
        AreaVolumeCase{"VolumesFromAreas",
                       {{0, 0, {}}, {1, 2, {}}, {2, 4, {}}},
                       DepthAreaUpdate::Volumes,
                       {{0, 0, 0}, {1, 2, 1}, {2, 4, 4}}},
        AreaVolumeCase{"AreasFromVolumes",
                       {{0, 0, 0}, {1, 2, 1}, {2, 4, 5}},
                       DepthAreaUpdate::Areas,
                       {{0, 0, 0}, {1, 2, 1}, {2, 6, 5}}},
        // No row at the bottom: the pond narrows to nothing there.
        AreaVolumeCase{"FirstRowAboveTheBottom", {{2, 3, {}}}, DepthAreaUpdate::Volumes, {{2, 3, 3}}},
        // A volume below the row before's: area 0 and the volume recomputed with it.
        AreaVolumeCase{"NegativeAreaClamped",
                       {{0, 0, 0}, {1, 2, 1}, {2, {}, 0.5}},
                       DepthAreaUpdate::Areas,
                       {{0, 0, 0}, {1, 2, 1}, {2, 0, 2}}},
        AreaVolumeCase{"ClampedValuesCarryOn",
                       {{0, 0, 0}, {1, 2, 1}, {2, {}, 0.5}, {3, {}, 3}},
                       DepthAreaUpdate::Areas,
                       {{0, 0, 0}, {1, 2, 1}, {2, 0, 2}, {3, 2, 3}}},
        AreaVolumeCase{"DepthZeroKeepsItsArea", {{0, 7, 9}}, DepthAreaUpdate::Areas, {{0, 7, 9}}},
        // A record change: the row with only a volume gets its area, the others their volumes.
        AreaVolumeCase{"ByRecord",
                       {{0, 0, 5}, {1, 2, 8}, {2, {}, 5}},
                       DepthAreaUpdate::ByRecord,
                       {{0, 0, 0}, {1, 2, 1}, {2, 6, 5}}},
        // Two rows of one depth: no step to divide by; the stored area stays, the rest still follows.
        AreaVolumeCase{"DuplicateDepthKeepsStoredArea",
                       {{0, 0, 0}, {1, 2, 1}, {1, 3, 1}, {2, {}, 4}},
                       DepthAreaUpdate::Areas,
                       {{0, 0, 0}, {1, 2, 1}, {1, 3, 1}, {2, 3, 4}}},
        AreaVolumeCase{"EmptyCellsReadAsZero", {{{}, {}, {}}, {1, {}, {}}}, DepthAreaUpdate::Volumes,
                       {{{}, {}, 0}, {1, {}, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One converter, built at the first call and then shared by the tests of this process.
UnitConversion& Units() {
  static UnitConversion units;
  return units;
}

// "Pond: Depth-Area" as stored, without the volume field.
std::shared_ptr<RecordSet> DepthAreaTable(const char* DepthUnits, const char* AreaUnits,
                                          std::initializer_list<std::pair<double, double>> Rows) {
  auto t = std::make_shared<RecordSet>();
  t->AddField("Depth", DTDouble)->SetUnits(DepthUnits);
  t->AddField("Area", DTDouble)->SetUnits(AreaUnits);
  // Records are numbered from 1 in the order of the pairs, so the third pair is record 3 in the
  // tests below.
  for (auto [depth, area] : Rows)
    t->AddRecord(std::vector<VariantValue>{"Depth", "Area"}, std::vector<VariantValue>{depth, area});
  return t;
}

TEST(DepthAreaTable, AddedVolumesCarryTheUnitOfTheirDepthsAndAreas) {
  auto t = DepthAreaTable("m", "ha", {{0, 0}, {1, 2}, {2, 4}});
  // Events are switched on beforehand so that the check after the call can tell whether
  // PrepareDepthAreaTable leaves them on.
  t->SetRaiseEvents(true);
  PrepareDepthAreaTable(*t, Units());
  EXPECT_TRUE(t->RaiseEvents());
  ASSERT_TRUE(t->GetField("Accum. Volume"));
  EXPECT_FALSE(t->GetField("Accum. Volume")->Core());
  EXPECT_EQ(t->FieldUnits("Accum. Volume"), "ha-m");
  // (0 + 2) / 2 * 1 = 1, then 1 + (2 + 4) / 2 * 1 = 4, in hectares times metres.
  EXPECT_EQ(t->RecordValueNumber(3, "Accum. Volume"), 4);
  // A switch to English units converts the volumes instead of relabelling them.
  Units().ConvertColumn(*t, "Accum. Volume", "acre-ft");
  // 4 ha-m are 40000 cubic metres; an acre-foot is 4046.8564224 square metres times 0.3048 m,
  // which makes about 32.43 acre-ft.
  EXPECT_NEAR(t->RecordValueNumber(3, "Accum. Volume"), 40000 / (4046.8564224 * 0.3048), 1e-9);
}

TEST(DepthAreaTable, MixedSystemsAreBroughtToEnglishUnits) {
  auto t = DepthAreaTable("ft", "ha", {{0, 0}, {2, 1}});
  PrepareDepthAreaTable(*t, Units());
  EXPECT_EQ(t->FieldUnits("Area"), "acre");
  EXPECT_EQ(t->FieldUnits("Accum. Volume"), "acre-ft");
  // 1 ha is about 2.471 acres. The mean area is half of that and the step is 2 ft, so the volume
  // has the same number as the converted area.
  EXPECT_NEAR(t->RecordValueNumber(2, "Accum. Volume"), 10000 / 4046.8564224, 1e-9);
}

TEST(DepthAreaTable, AreasFromTypedVolumesLeaveEmptyCellsAlone) {
  auto t = DepthAreaTable("ft", "acre", {{0, 0}, {1, 2}, {2, 4}});
  PrepareDepthAreaTable(*t, Units());
  // Record 3 now holds both an area (4) and a volume (5) that disagree, which shows which of them
  // each update mode trusts.
  t->SetRecordValueNumber(3, 5, "Accum. Volume");
  // Only the depth is given. The missing area counts as 0 in the sum, 4 + (4 + 0) / 2 * 1 = 6, yet
  // its cell has to stay null.
  t->AddRecord("Depth", 3.0);
  UpdateAreaVolume(*t, DepthAreaUpdate::ByRecord);
  EXPECT_EQ(t->RecordValueNumber(3, "Area"), 4);  // its area is kept, its volume follows it
  EXPECT_EQ(t->RecordValueNumber(3, "Accum. Volume"), 4);
  EXPECT_TRUE(t->RecordValueIsNull(4, "Area"));
  EXPECT_EQ(t->RecordValueNumber(4, "Accum. Volume"), 6);
  t->SetRecordValueNumber(3, 5, "Accum. Volume");
  // In this mode the typed volume wins: 2 * (5 - 1) / 1 - 2 = 6.
  UpdateAreaVolume(*t, DepthAreaUpdate::Areas);
  EXPECT_EQ(t->RecordValueNumber(3, "Area"), 6);
}

double Day(int Year, int Month, int DayOfMonth) { return DateTime::DateSerial(Year, Month, DayOfMonth); }

// Describes a file that exists; cases for a missing file clear Exists or fill the struct
// themselves.
BeginCheckFile Field(const char* File, std::optional<double> First, std::optional<double> Last) {
  return {File, true, First, Last};
}

// A project that passes every check; each case spoils one thing.
BeginCheckInput Runnable() {
  // The values fit each other: the deepest depth equals the crest of 4 ft, and the field's days
  // enclose the simulation period. Outlet pipe, irrigated fields and input ponds stay empty, which
  // passes. Changing the crest or the dates here changes the numbers expected in the messages
  // below.
  BeginCheckInput in;
  in.SpillwayCrest = 4;
  in.CrestUnits = "ft";
  in.Depths = {0, 2, 4};
  in.StartDate = Day(1992, 1, 1);
  in.EndDate = Day(1996, 12, 31);
  in.WatershedFields = {Field("Field/a/a.fpin", Day(1990, 1, 1), Day(1999, 12, 31))};
  return in;
}

// An empty message means that the project passes. Since spoil is a plain function pointer, its
// lambdas cannot capture anything.
struct CheckCase {
  const char* name;
  void (*spoil)(BeginCheckInput&);
  std::optional<std::string> message;
};

class BeginChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(BeginChecks, StopAtTheFirstFailure) {
  BeginCheckInput in = Runnable();
  GetParam().spoil(in);
  EXPECT_EQ(BeginCheck(in), GetParam().message);
}

// The first line shared by the coverage messages; the cases append the sentence that differs.
const std::string kNotCovered = "Not all watershed fields were simulated for the complete simulation period.\r\n";

INSTANTIATE_TEST_SUITE_P(
    PondRun, BeginChecks,
    testing::Values(
        CheckCase{"Runnable", [](BeginCheckInput&) {}, std::nullopt},
        CheckCase{"NoWatershedField",
                  [](BeginCheckInput& in) {
                    // Two faults at once: the expected message names the field, which pins that
                    // check ahead of the one for depths.
                    in.WatershedFields.clear();
                    in.Depths.clear();
                  },
                  "A watershed field has not been selected."},
        CheckCase{"NoDepths", [](BeginCheckInput& in) { in.Depths.clear(); },
                  "The pond depth-area profile has not been described from the pond bottom to the spillway crest (4 "
                  "ft)."},
        CheckCase{"CrestAboveTheDeepestDepth", [](BeginCheckInput& in) { in.SpillwayCrest = 4.01; },
                  "The pond depth-area profile has not been fully described from the pond bottom to the spillway "
                  "crest (4.01 ft)."},
        CheckCase{"DuplicateDepth", [](BeginCheckInput& in) { in.Depths = {0, 2, 2, 4}; },
                  "The table \"Pond: Depth-Area\" holds the depth 2 ft twice. Each depth may be given once."},
        CheckCase{"NoStageDischarge", [](BeginCheckInput& in) { in.OutletPipeCrests = {2.5, 1.5}; },
                  "The outlet pipe stage discharge has not been described from the outlet pipe crest to the spillway "
                  "crest (2.5 ft)."},
        CheckCase{"StagesBelowTheCrest",
                  [](BeginCheckInput& in) {
                    // Stages count from the pipe's crest, so they must reach 4 - 1.5 = 2.5 ft; 2
                    // falls short. With several crests the lowest decides, as 2.5 and 1.5 in the
                    // case before also ask for 2.5.
                    in.OutletPipeCrests = {1.5};
                    in.Stages = {0, 2};
                  },
                  "The outlet pipe has not been fully described from the outlet pipe crest to the spillway crest (2.5 "
                  "ft)."},
        CheckCase{"StagesReachTheCrest",
                  [](BeginCheckInput& in) {
                    in.OutletPipeCrests = {1.5};
                    // Reaching the spillway crest exactly is enough.
                    in.Stages = {0, 2.5};
                  },
                  std::nullopt},
        CheckCase{"NoOutletPipe", [](BeginCheckInput& in) { in.Stages = {}; }, std::nullopt},
        CheckCase{"NoPeriod", [](BeginCheckInput& in) { in.EndDate.reset(); },
                  "The simulation period has not been set."},
        CheckCase{"PeriodBackwards", [](BeginCheckInput& in) { std::swap(in.StartDate, in.EndDate); },
                  "The simulation period ends before it starts."},
        CheckCase{"WatershedFieldNotSimulated", [](BeginCheckInput& in) { in.WatershedFields[0].Exists = false; },
                  "The selected watershed field 'Field/a/a.fpin' has not been simulated."},
        CheckCase{"IrrigatedFieldNotSimulated",
                  // Stored as on Windows, shown as on Linux.
                  [](BeginCheckInput& in) { in.IrrigatedFields = {{"Field\\b\\b.fpin", false, {}, {}}}; },
                  "The selected irrigated field 'Field/b/b.fpin' has not been simulated."},
        CheckCase{"InputPondNotSimulated",
                  [](BeginCheckInput& in) { in.InputPonds = {{"Pond/u/u.ppin", false, {}, {}}}; },
                  "The selected Input Pond 'Pond/u/u.ppin' has not been simulated."},
        CheckCase{"PartlyCovered",
                  [](BeginCheckInput& in) {
                    // Neither field covers 1992 to 1996. The days reported run from the later
                    // start, 1993, to the earlier end, 1995.
                    in.WatershedFields = {Field("a", Day(1990, 1, 1), Day(1995, 12, 31)),
                                          Field("b", Day(1993, 1, 1), Day(1999, 12, 31))};
                  },
                  kNotCovered + "All watershed fields have been simulated from Jan 01, 1993 to Dec 31, 1995."},
        CheckCase{"NoOverlap",
                  [](BeginCheckInput& in) {
                    // The later start, 1995, lies after the earlier end, 1991, so no common range
                    // can be named.
                    in.WatershedFields = {Field("a", Day(1990, 1, 1), Day(1991, 12, 31)),
                                          Field("b", Day(1995, 1, 1), Day(1999, 12, 31))};
                  },
                  kNotCovered + "The watershed fields have not been simulated for an overlapping period."},
        CheckCase{"UnknownFirstDate", [](BeginCheckInput& in) { in.WatershedFields[0].First.reset(); },
                  kNotCovered + "The watershed fields have not been simulated for an overlapping period."}),
    [](const auto& info) { return std::string(info.param.name); });

// The days the simulation period's date pickers open on: what every watershed
// field was simulated for, or nothing as soon as one field is missing or has no days.
TEST(CommonPeriod, IsWhatEveryWatershedFieldWasSimulatedFor) {
  const BeginCheckFile early = Field("a", Day(1990, 1, 1), Day(2000, 12, 31));
  const BeginCheckFile late = Field("b", Day(1995, 1, 1), Day(2005, 12, 31));
  // The later of the two starts and the earlier of the two ends.
  EXPECT_EQ(CommonPeriod({early, late}), (std::pair{Day(1995, 1, 1), Day(2000, 12, 31)}));
  BeginCheckFile missing = late;
  missing.Exists = false;
  EXPECT_EQ(CommonPeriod({early, missing}), std::nullopt);
  EXPECT_EQ(CommonPeriod({early, Field("c", std::nullopt, std::nullopt)}), std::nullopt);
  // With no fields there is no period, rather than an unlimited one.
  EXPECT_EQ(CommonPeriod({}), std::nullopt);
  // Fields that do not overlap give the crossed days.
  EXPECT_EQ(CommonPeriod({Field("a", Day(1990, 1, 1), Day(1991, 12, 31)), late}),
            (std::pair{Day(1995, 1, 1), Day(1991, 12, 31)}));
}

}  // namespace
}  // namespace Pond
