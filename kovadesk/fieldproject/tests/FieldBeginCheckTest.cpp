// Begin's checks of a field project, as a table: each case's fault together
// with every fault of the cases after it, so that each message is seen to come
// before all that follow it.

#include "kovadesk/fieldproject/FieldBeginCheck.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/DateTime.h"

namespace FieldProject {
namespace {

double On(int Year, int Month, int DayOfMonth) { return DateTime::DateSerial(Year, Month, DayOfMonth); }

// A project that passes every check.
FieldBeginCheckInput Runnable() {
  FieldBeginCheckInput in;
  in.Climate = in.EvapDefaults = in.Management = in.Soil = FieldBeginFile{true, {}};
  in.Profile = FieldBeginProfile{3, {}, {}, "Soil/s.ksl", 10, 8, "in", 1};
  in.Period = FieldBeginPeriod{On(2003, 2, 1), On(2004, 1, 1), On(2003, 1, 1), On(2004, 12, 31),
                               "Climate Data/d.kcd", {}};
  return in;
}

struct CheckCase {
  void (*Spoil)(FieldBeginCheckInput&);
  std::string Message;
};

const std::string kOutside = "The simulation period exceeds the bounds of the selected climate.\r\n";

// In the order Begin checks them.
const std::vector<CheckCase> kCases = {
    {[](FieldBeginCheckInput& in) { in.Climate->Found = false; },
     "A climate file has not been selected, or the selected climate file no longer exists."},
    {[](FieldBeginCheckInput& in) { in.Climate->Fault = "climate fault"; }, "climate fault"},
    {[](FieldBeginCheckInput& in) { in.EvapDefaults->Found = false; },
     "An evaporation default file has not been selected, or the selected evaporation default file no longer "
     "exists."},
    {[](FieldBeginCheckInput& in) { in.EvapDefaults->Fault = "evaporation fault"; }, "evaporation fault"},
    {[](FieldBeginCheckInput& in) { in.Management->Found = false; },
     "A management file has not been selected, or the selected management file no longer exists."},
    {[](FieldBeginCheckInput& in) { in.Management->Fault = "rotation fault"; }, "rotation fault"},
    {[](FieldBeginCheckInput& in) { in.Soil->Found = false; },
     "A soil file has not been selected, or the selected soil file no longer exists."},
    {[](FieldBeginCheckInput& in) { in.Soil->Fault = "soil fault"; }, "soil fault"},
    {[](FieldBeginCheckInput& in) { in.Profile->Layers = 1; },
     "The soil file has fewer than two layers; the field model needs the evaporative layer and a layer below it."},
    {[](FieldBeginCheckInput& in) { in.Profile->LayerError = "layer error"; }, "layer error"},
    {[](FieldBeginCheckInput& in) { in.Profile->NonFiniteRootCrop = "Crop/c.kcr"; },
     "The crop file \"Crop/c.kcr\" holds a root depth (table \"Root Depth Curve\", field \"Depth\") that is too large "
     "for a number in inches, or is not a number."},
    {[](FieldBeginCheckInput& in) { in.Profile->SoilDepth = std::numeric_limits<double>::infinity(); },
     "The soil file \"Soil/s.ksl\" holds layer thicknesses (table \"Layers\", field \"Thickness\") whose sum is too "
     "large for a number in inches, or is not a number."},
    {[](FieldBeginCheckInput& in) {
       in.Profile->MaxRootDepth = 10.2;
       in.Profile->DepthUnit = "cm";
       in.Profile->DepthFactor = 2.54;
     },
     "The maximum root depth (26 cm) exceeds the soil depth (25 cm)."},
    {[](FieldBeginCheckInput& in) { in.Period->End.reset(); }, "The simulation period has not been set."},
    {[](FieldBeginCheckInput& in) {
       in.Period->Start = On(2004, 2, 1);
       in.Period->End = On(2003, 2, 1);
     },
     "The simulation period ends before it starts."},
    {[](FieldBeginCheckInput& in) { in.Period->Unreadable = "no weather"; },
     kOutside + "The climate data file \"Climate Data/d.kcd\" is unreadable: no weather."},
    {[](FieldBeginCheckInput& in) { in.Period->End = On(2005, 1, 1); },
     kOutside + "The climate file includes data from Jan 01, 2003 to Dec 31, 2004."},
    {[](FieldBeginCheckInput& in) { in.WeatherColumnFault = "weather fault"; }, "weather fault"},
};

TEST(FieldBeginCheck, EachFailureComesBeforeTheOnesAfterIt) {
  EXPECT_EQ(FieldBeginCheck(Runnable()), std::nullopt);
  for (size_t k = 0; k < kCases.size(); ++k) {
    SCOPED_TRACE(k);
    FieldBeginCheckInput in = Runnable();
    // The later faults first, so that each case's own is the one it sets last.
    for (size_t later = kCases.size(); later-- > k;) kCases[later].Spoil(in);
    EXPECT_EQ(FieldBeginCheck(in), kCases[k].Message);
  }
}

// Begin gathers a part only once the parts before it pass: what it has not
// gathered fails nothing, and a climate data file without dates gives empty dates.
TEST(FieldBeginCheck, PartsNotGatheredFailNothing) {
  FieldBeginCheckInput in;
  EXPECT_EQ(FieldBeginCheck(in), std::nullopt);
  in.Climate = FieldBeginFile{true, {}};
  in.Period = FieldBeginPeriod{On(2003, 2, 1), On(2004, 1, 1), std::nullopt, std::nullopt, {}, {}};
  EXPECT_EQ(FieldBeginCheck(in), kOutside + "The climate file includes data from  to .");
}

}  // namespace
}  // namespace FieldProject
