// The soil layer values and runoff observed on dates of the simulated year.
#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "modelinput/FieldInputWriter.h"
#include "units/UnitConversion.h"

namespace ModelInput {

using namespace InputText;

namespace {

// Units is what a kind's stored values are converted to, so it must agree with the unit named in
// Heading.
struct KindLayout {
  const char* Units;
  const char* Heading;
};

// The index here is also the index into p_.Observed, so the rows must keep that array's order.
constexpr KindLayout kKinds[ObservedKindCount] = {
    {"% Vol.", "MOISTURE Observed soil layer moisture (% by volume -- all layers)"},
    {"dS/m", "SALINITY Observed soil layer salinity (dS/m -- all layers)"},
    {"lb/acre", "NO3 Observed soil layer Nitrate (lb/acre -- all layers)"},
    {"lb/acre", "NH4 Observed soil layer Ammonium (lb/acre -- all layers)"},
    {"lb/acre", "Tracer Observed soil layer Tracer (lb/acre -- all layers)"},
};

// The entries dated in year Y, in date order (equal days keep their stored
// order): the model reads each kind as a series through the year.
template <class Entry>
std::vector<const Entry*> InYear(const std::vector<Entry>& Entries, int32_t Y) {
  // Dates are rounded to the whole day for both the year test and the sort, so they agree with the
  // rounded date the lines print.
  const double first = DateTime::DateSerial(Y, 1, 1), last = DateTime::DateSerial(Y, 12, 31);
  // The result points into Entries instead of copying, so Entries must stay alive and unchanged
  // while it is used.
  std::vector<const Entry*> result;
  for (const Entry& entry : Entries)
    if (entry.Date && std::round(*entry.Date) >= first && std::round(*entry.Date) <= last) result.push_back(&entry);
  std::stable_sort(result.begin(), result.end(),
                   [](const Entry* a, const Entry* b) { return std::round(*a->Date) < std::round(*b->Date); });
  return result;
}

}  // namespace

// A kind, or the runoff, with no entry in year Y writes nothing, not even its heading. layerCount_
// must be set before this is called, because it fixes the number of values on each soil line.
void FieldInputWriter::ObservedBlocks(int32_t Y) {
  for (int kind = 0; kind < ObservedKindCount; ++kind) {
    const ObservedKind& observed = p_.Observed[kind];
    const std::vector<const ObservedDate*> dates = InYear(observed.Dates, Y);
    if (dates.empty()) continue;
    const double factor = Factor(observed.Units, kKinds[kind].Units);
    Line();
    Line(kKinds[kind].Heading);
    Line(Count(static_cast<int64_t>(dates.size()), "@@") + " Days of observed or estimated values");
    for (const ObservedDate* date : dates) {
      std::string line = Date(std::round(*date->Date), "dd MM yyyy") + (date->SetToObserved ? "  1" : "  0");
      // Each line has one value per soil layer, in layer order whatever order they were stored in.
      // With three layers and only layer 2 observed, layers 1 and 3 are written as 0.000; a stored
      // layer beyond layerCount_ is left out.
      for (int32_t layer = 1; layer <= layerCount_; ++layer) {
        auto value = std::find_if(date->Layers.begin(), date->Layers.end(),
                                  [&](const auto& entry) { return entry.first == layer; });
        // The model takes 0 for a layer not observed on that date.
        line += value != date->Layers.end() ? Num(value->second * factor, 3, 6, 1) : std::string(" 0.000");
      }
      Line(line);
    }
  }
  const std::vector<const ObservedRunoffDay*> runoff = InYear(p_.ObservedRunoff, Y);
  if (!runoff.empty()) {
    const double factor = Factor(p_.RunoffUnits, "in");
    Line();
    Line("RUNOFF Observed runoff (in)");
    Line(Num(static_cast<double>(runoff.size()), 0, 2) + Num(p_.UseObservedRunoff ? 1 : 0, 0, 1, 2) +
         " Days of observed or estimated values, Use Observed Runff");
    for (const ObservedRunoffDay* day : runoff)
      Line(Date(std::round(*day->Date), "dd MM yyyy") + Num(day->Value * factor, 2, 6, 1));
  }
}

}  // namespace ModelInput
