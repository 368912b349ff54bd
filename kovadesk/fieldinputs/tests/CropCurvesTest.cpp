// The crop curves' checks without a window: one value per day, the messages,
// and the chart picture's name beside the document.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "common/DateTime.h"
#include "kovadesk/fieldinputs/CropCurves.h"
#include "kovadesk/viewers/ChartPicture.h"
#include "tabula/RecordSet.h"

namespace FieldInputs {
namespace {

double Day(int month, int day) { return DateTime::DateSerial(2000, month, day); }

std::shared_ptr<RecordSet> Curve(const std::vector<std::pair<double, double>>& points) {
  auto curve = std::make_shared<RecordSet>();
  curve->AddField("Date", DTDate);
  curve->AddField("Percent", DTDouble);
  for (auto [date, value] : points)
    curve->AddRecord(std::vector<VariantValue>{"Date", "Percent"},
                     std::vector<VariantValue>{VariantValue::Date(date), VariantValue(value)});
  return curve;
}

std::vector<double> Values(RecordSet& curve) {
  std::vector<double> values;
  for (int32_t r = 1; r <= curve.RecordCount(); ++r) values.push_back(curve.RecordValueNumber(r, "Percent"));
  return values;
}

// OK deletes every later entry of a day (the first stays), also a run of three
// and one at the end; a time of day counts as the nearest day.
TEST(CropCurves, OkKeepsTheFirstEntryOfEachDay) {
  auto curve = Curve({{Day(3, 1), 10}, {Day(3, 1), 20}, {Day(3, 1) + 0.2, 30}, {Day(4, 1), 40}, {Day(5, 1), 50},
                      {Day(5, 1), 60}});
  std::vector<double> asked;
  EXPECT_TRUE(CheckCurveDays(*curve, [&](double day) {
    asked.push_back(day);
    return true;
  }));
  EXPECT_EQ(Values(*curve), (std::vector<double>{10, 40, 50}));
  EXPECT_EQ(asked, (std::vector<double>{Day(3, 1), Day(3, 1), Day(5, 1)}));
}

// Cancel stops at once and keeps every entry; the position is kept.
TEST(CropCurves, CancelKeepsTheDuplicates) {
  auto curve = Curve({{Day(3, 1), 10}, {Day(3, 1), 20}, {Day(4, 1), 40}});
  curve->SetAbsolutePosition(3);
  int asked = 0;
  EXPECT_FALSE(CheckCurveDays(*curve, [&](double) {
    ++asked;
    return false;
  }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Values(*curve), (std::vector<double>{10, 20, 40}));
  EXPECT_EQ(curve->AbsolutePosition(), 3);
}

// The curve is silent during the check and raises its events again after it,
// also when the question in between fails; a caller's own silence stays.
TEST(CropCurves, TheCheckGivesBackTheCurvesEventsHoweverItEnds) {
  auto curve = Curve({{Day(3, 1), 10}, {Day(3, 1), 20}, {Day(4, 1), 40}});
  bool silent = false;
  EXPECT_THROW(CheckCurveDays(*curve, [&](double) -> bool {
    silent = !curve->RaiseEvents();
    throw std::runtime_error("the question failed");
  }),
               std::runtime_error);
  EXPECT_TRUE(silent);
  EXPECT_TRUE(curve->RaiseEvents());
  curve->SetRaiseEvents(false);
  EXPECT_TRUE(CheckCurveDays(*curve, [](double) { return true; }));
  EXPECT_FALSE(curve->RaiseEvents());
}

TEST(CropCurves, MessagesAndDates) {
  EXPECT_EQ(EntryDuplicateMessage(Day(3, 1)),
            "There is already a entry for the date Mar 01.\nOnly one value per date can be entered.");
  EXPECT_EQ(DuplicateMessage(RootDepth, Day(6, 5)),
            "There are multiple crop root depth enteries for Jun 05.\nOnly the first value will be used.  Click 'Ok' "
            "to delete all other values or 'Cancel' to retain multiple values.");
  EXPECT_EQ(DuplicateMessage(NitUptake, Day(1, 1)).substr(0, 52),
            "There are multiple crop chemical uptake enteries for");
  auto curve = Curve({{Day(3, 1), 10}, {Day(4, 1), 40}});
  EXPECT_EQ(RecordWithDate(*curve, Day(4, 1)), 2);
  EXPECT_EQ(RecordWithDate(*curve, Day(4, 2)), 0);
  EXPECT_DOUBLE_EQ(FirstCurveDay(), 36526);
  EXPECT_NEAR(LastCurveDay(), 36891.9999884259, 1e-9);
}

// The picture's name replaces the file name's extension only; a point in a
// folder name does not count, and a name without extension gives none.
TEST(CropCurves, ChartPictureName) {
  struct Case {
    const char* document;
    const char* picture;
  };
  for (const Case& c : {Case{"/data/Crop/corn.kcr", "/data/Crop/corn.bmp"},
                        Case{"/home/u/.local/share/kova/Crop/corn", ""},
                        Case{"/home/u/.local/share/kova/Crop/corn.v2.kcr", "/home/u/.local/share/kova/Crop/corn.v2.bmp"},
                        Case{"C:\\Kova.1\\Crop\\corn.kcr", "C:\\Kova.1\\Crop\\corn.bmp"},
                        Case{"C:\\Kova.1\\Crop\\corn", ""}, Case{"", ""}})
    EXPECT_EQ(Viewers::ChartPicture::NameFor(c.document), c.picture) << c.document;
}

}  // namespace
}  // namespace FieldInputs
