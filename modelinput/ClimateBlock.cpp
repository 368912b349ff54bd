// The climate definition: snow and frost constants, the monthly evaporation
// defaults, and the study site's adjustment of the daily weather.
#include "common/DateTime.h"
#include "modelinput/FieldInputWriter.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace ModelInput {

using namespace InputText;

// Besides writing text, this sets state for the daily weather: the precipitation and evaporation
// factors and temperatureDifference_. Blocks calls it once, after FilesBlock has opened climate_
// and before the first Year; the factors are multiplied in place, so a second call would scale
// them twice.
void FieldInputWriter::ClimateBlock() {
  Step("General Climate Data");
  RecordSet& general = *climate_.General;
  Line("*** CLIMATE DEFINITION - " + OneLine(general.ValueString("Description")));
  Line();
  Line("FREEZE - Snow accum. temperature, Snow melt temperature, Snow melt rate factor, and Soil freezing coefficient.");
  // Snow temperatures in degrees Celsius, by the unit table's offsets (32 deg F is 0 deg C).
  auto celsius = [&](const std::string& field, const char* absent) {
    auto definition = general.GetField(field);
    // The fallback is finished text, returned past both the unit conversion and Num, so it has to
    // keep the column layout itself.
    if (!definition || definition->Missing()) return std::string(absent);
    const UnitChange change = units_.Change(general.FieldUnits(field), "°C");
    const double value = general.ValueNumber(field);
    return Num(change.Converts() ? change.Apply(value) : value, 2, 5, 2);
  };
  Line(celsius("Snow Accum. Temperature", "   0.00") + celsius("Snow Melt Temperature", "   0.50") +
       Num(general.ValueNumber("Snow Melt Rate Factor"), 2, 5, 2) +
       Num(general.ValueNumber("Soil Freezing Coefficient"), 3, 5, 2));

  // The study site's annual totals against the weather data site's scale the
  // daily values; an empty study-site value leaves them as they are.
  auto ratio = [&](const std::string& study, const std::string& data, double& factor1, double* factor2) {
    if (general.ValueIsNull(study)) return;
    const double s = general.ValueNumber(study), d = general.ValueNumber(data);
    // The test on d keeps the division from meeting zero. A study-site total of 0 is accepted and
    // turns the factor to 0. With 30 at the study site and 25 at the data site, the factor is
    // multiplied by 1.2.
    if (s >= 0 && d > 0) {
      factor1 *= s / d;
      if (factor2) *factor2 *= s / d;
    }
  };
  ratio("Study Site Annual Precipitation", "Data Site Annual Precipitation", precipitation_.Factor[0], nullptr);
  ratio("Study Site Annual Evaporation", "Data Site Annual Evaporation", evaporationData_.Factor[0],
        &evaporationData_.Factor[1]);
  // A difference takes the unit's scale but not its offset: 5 °C of difference is 9 °F, not 41 °F.
  if (!general.ValueIsNull("Temperature Difference"))
    temperatureDifference_ = general.ValueNumber("Temperature Difference") *
                             units_.Change(general.FieldUnits("Temperature Difference"), "°F", ValueMeaning::Difference).Factor;

  Line();
  Line("MONTHLY - Mean daily estimated evap (inch/day) for each month, for missing daily evap values, and estimated "
       "evap to PET coefficient.");
  std::shared_ptr<RecordSet> distribution, coefficients;
  // Data is null when the climate file names no evaporation defaults file. Both tables then stay
  // null, and the rows of zeros below are written so that the twelve values are still there.
  if (evaporation_.Data) {
    distribution = evaporation_.Table("Monthly Distribution");
    coefficients = evaporation_.Table("PET Coefficient");
  }
  if (!distribution || distribution->RecordCount() <= 0) {
    Line("   0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000");
  } else {
    // The annual evaporation is a depth: in inches.
    double annual = general.ValueNumber("Study Site Annual Evaporation");
    // Without a positive study-site total, the annual figure of the defaults file serves.
    // evaporation_.General can be used here because a distribution table exists only when that
    // file was opened.
    if (annual <= 0)
      annual = evaporation_.General->ValueNumber("Annual Evaporation") *
               FieldFactor(*evaporation_.General, "Annual Evaporation", "in");
    else
      annual *= FieldFactor(general, "Study Site Annual Evaporation", "in");
    distribution->MoveFirst();
    std::string line = "  ";
    for (int32_t m = 1; m <= 12; ++m) {
      const std::string field = std::to_string(m);
      // Each month's share of the annual depth is spread evenly over its days: 0.1 of 36 inches in
      // January gives 3.6 / 31 = 0.1161 inch a day. Year 1 is no leap year, so February counts 28
      // days in every run.
      line += Num(distribution->ValueNumber(field) * FieldFactor(*distribution, field, "") * annual /
                      DateTime::DaysInMonth(m, 1),
                  4, 6, 1);
    }
    Line(line);
  }
  if (!coefficients || coefficients->RecordCount() <= 0) {
    Line("   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00");
  } else {
    coefficients->MoveFirst();
    std::string line;
    for (int32_t m = 1; m <= 12; ++m) line += Num(coefficients->ValueNumber(std::to_string(m)), 2, 6, 1);
    Line(line);
  }
  Line();
  Line();
}

}  // namespace ModelInput
