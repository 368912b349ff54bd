// The crop of each simulated year, chosen by the management file's rotation:
// its curves by day of year, interception storages and wilting point factor.
#include <cmath>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "modelinput/FieldInputWriter.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

using namespace InputText;

// Picks the rotation row for year Y, opens its crop file when needed and writes the curves for
// that year. With no rotation rows, or no crop file to be found, it returns before writing a line,
// and Year goes on with its other blocks.
void FieldInputWriter::CropBlock(int32_t Y) {
  auto rotation = management_.Table("Rotation");
  const int32_t count = rotation->RecordCount();
  if (count <= 0) return;
  // Year adds one to rotation_ after each year, so it passes the last row by one at most. With
  // three rows the fourth year arrives with 4 and starts again at row 1.
  if (rotation_ > count) rotation_ = 1;
  rotation->SetAbsolutePosition(rotation_);
  // The old path has to be saved before currentCrop_ takes the new one, or the two would match
  // below and a change of crop would go unseen.
  previousCrop_ = currentCrop_;
  const std::string stored = rotation->ValueString("Crop File");
  currentCrop_ = stored.empty() ? std::string() : Absolute(stored);
  // currentCrop_ has changed by now although crop_ may still hold an earlier file. That is why the
  // reuse test below also compares crop_.Path and not just the two crop names.
  if (currentCrop_.empty() || !FileUtilities::FileExists(currentCrop_)) return;
  // Consecutive years of one crop file read it once.
  if (!crop_.Data || previousCrop_ != currentCrop_ || crop_.Path != currentCrop_) crop_ = Open("Crop", currentCrop_);
  RecordSet& general = *crop_.General;

  Line("*** CROP DEFINITION - " + OneLine(general.ValueString("Description")));
  Line();
  Line("CANOPY - Day of year, % cover");
  Curve(Y, "Canopy Curve", "Percent", "", 2, 4, " Values for nonstressed canopy cover (decimal)",
        "There are multiple crop canopy enteries for ");
  Line("  0 Values for canopy susceptibility (decimal)");
  Line();
  Line("GREENNESS - Day of year, greenness (decimal)");
  Curve(Y, "Greenness Curve", "Percent", "", 2, 4, " Values for nonstressed crop greenness (decimal)",
        "There are multiple crop greenness enteries for ");
  Line("  0 Values for greenness susceptibility (decimal)");
  Line();
  Line("YIELD SUSCEPTIBILITY  - Day of year, stress weighting curve.");
  Curve(Y, "Yield Sus. Curve", "Susceptibility", "", 2, 5, " Values for yield susceptibility",
        "There are multiple crop yield susceptibility enteries for ");
  Line();
  Line("ROOT DEPTHS - Day of year, depth of roots (in).");
  Curve(Y, "Root Depth Curve", "Depth", "in", 2, 6, " Values for root depth distribution",
        "There are multiple crop root depth enteries for ");
  Line();
  Line("INTERCEPTION  - Maximum surface interception storage for the soil and the crop (Inch).");
  Line(Num(general.ValueNumber("Maximum Soil Surface Interception") *
               FieldFactor(general, "Maximum Soil Surface Interception", "in"),
           2, 4) +
       Num(general.ValueNumber("Maximum Canopy Interception") * FieldFactor(general, "Maximum Canopy Interception", "in"),
           2, 4, 3));
  Line();
  Line("WP FACTOR - Wilting point reduction factor for stress tolerant plants (decimal 0.25 to 1.25)");
  Line(Num(general.ValueNumber("Wilting Point Factor") * FieldFactor(general, "Wilting Point Factor", ""), 2, 4));
  Line();
  Line("CHEMICAL UPTAKE - Day of year, % uptake");
  Curve(Y, "Nitrogen Uptake Curve", "Percent", "", 2, 4, " Values for nitrogen uptake (decimal)",
        "There are multiple crop chemical uptake enteries for ");
}

// Writes one table of the open crop_ as a count line followed by its points. The points are
// gathered first because the count stands above them and must leave out the skipped rows: days 1,
// 1 and 30 give a count of 2. An empty table gives a count of 0 and no points.
void FieldInputWriter::Curve(int32_t Y, const std::string& Table, const std::string& ValueField, const std::string& To,
                             int32_t Decimals, int32_t Width, const std::string& CountText,
                             const std::string& RepeatText) {
  auto curve = crop_.Table(Table);
  // One factor, taken from the column's unit, serves for the whole curve: a root depth of 2 ft is
  // written as 24 in.
  const double factor = FieldFactor(*curve, ValueField, To);
  std::vector<std::string> lines;
  // No day of the year is -1, so the first dated row cannot be taken for a repeat.
  int32_t lastDay = -1;
  for (curve->MoveFirst(); curve->AbsolutePosition() > 0; curve->MoveNext()) {
    if (curve->ValueIsNull("Date")) continue;
    const double stored = curve->ValueNumber("Date");
    const int32_t day = DayOfYear(stored, Y);
    if (day == lastDay) {
      // Turns the day of the year back into a date for the message. January 1 is day 1, hence the
      // minus one: day 32 gives February 1.
      const double date = DateTime::DateSerial(Y, 1, 1) + day - 1;
      ConfirmDataError("Data Error", RepeatText + Date(date, "MMM dd") + ".\r\n" +
                       "Only the first value will be used, all other values will be ignored.");
      // If the call above returns, the repeated row is dropped and lastDay stays, so a third row
      // of the same day is caught as well.
      continue;
    }
    lastDay = day;
    lines.push_back(Num(day, 0, 6) + Num(curve->ValueNumber(ValueField) * factor, Decimals, Width, 2));
  }
  Line(Num(static_cast<double>(lines.size()), 0, 3) + CountText);
  for (const std::string& line : lines) Line(line);
}

}  // namespace ModelInput
