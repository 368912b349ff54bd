// The year's nitrogen inputs and its runoff curve numbers.
#include <cmath>

#include "modelinput/FieldInputWriter.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

using namespace InputText;

// The two nitrogen totals come from the Rotation record at position rotation_, the applications
// from the rows whose "Rotation Year" equals it. Without a Rotation record both totals are written
// as 0.
void FieldInputWriter::NutrientBlock(int32_t Y) {
  auto rotation = management_.Table("Rotation");
  double residue = 0, uptake = 0;
  if (rotation->RecordCount() > 0) {
    // An index past the last record falls back to the first: with 3 records, index 4 reads record
    // 1.
    rotation->SetAbsolutePosition(rotation_ <= rotation->RecordCount() ? rotation_ : 1);
    residue = rotation->ValueNumber("Total Residue Nitrogen") * FieldFactor(*rotation, "Total Residue Nitrogen", "lb/acre");
    uptake = rotation->ValueNumber("Total Crop Nitrogen Uptake") *
             FieldFactor(*rotation, "Total Crop Nitrogen Uptake", "lb/acre");
  }
  Line();
  Line("NUTRIENT Parameters");
  Line("  0.80 - Optimal nitrification.");
  Line("  0.50 - Bypass percent FC.");
  Line(Num(residue, 2, 6) + " - Total Residue Nitrogen (lb/acre)");
  Line(Num(uptake, 2, 6) + " - Total Crop Nitrogen Uptake (lb/acre)");
  auto applied = management_.Table("Applied Chemicals");
  const double nitrate = FieldFactor(*applied, "Nitrate", "lb/acre");
  const double ammonia = FieldFactor(*applied, "Ammonia", "lb/acre");
  const double urea = FieldFactor(*applied, "Urea", "lb/acre");
  const double tracer = FieldFactor(*applied, "Tracer", "lb/acre");
  // The lines are collected first because their count goes ahead of them in the file.
  std::vector<std::string> lines;
  for (applied->MoveFirst(); applied->AbsolutePosition() > 0; applied->MoveNext()) {
    if (applied->ValueNumber("Rotation Year") != rotation_) continue;
    // An application without a date is placed on day 1.
    const int32_t day = applied->ValueIsNull("Date") ? 1 : DayOfYear(applied->ValueNumber("Date"), Y);
    lines.push_back(Num(day, 0, 3) + Num(applied->ValueNumber("Nitrate") * nitrate, 2, 5, 2) +
                    Num(applied->ValueNumber("Ammonia") * ammonia, 2, 5, 2) +
                    Num(applied->ValueNumber("Urea") * urea, 2, 5, 2) +
                    Num(applied->ValueNumber("Tracer") * tracer, 2, 5, 2));
  }
  Line(Num(static_cast<double>(lines.size()), 0, 3) + "   - Nutrient Applications (lb/acre)");
  for (const std::string& line : lines) Line(line);
}

void FieldInputWriter::CurveNumberBlock() {
  Line();
  Line("SCS CN - Hydrological Soil Cover Complexes");
  const CurveNumberRow* row = nullptr;
  for (const CurveNumberRow& candidate : p_.CurveNumbers)
    if (candidate.RotationYear == rotation_) {
      row = &candidate;
      break;
    }
  // Without a row for the rotation index both values stay empty. Manual numbers then stop the
  // write below, while calculated ones are written as 0.
  std::optional<double> fallow, crop;
  if (row) {
    fallow = p_.UseManualCurveNumbers ? row->FallowManual : row->FallowCalculated;
    crop = p_.UseManualCurveNumbers ? row->CropManual : row->CropCalculated;
  }
  // A typed curve number must be one the runoff equation can take.
  if (p_.UseManualCurveNumbers) {
    // The test is made on the rounded value, as the number is written without decimals: 0.6 passes
    // as 1 and 100.4 as 100, while 100.5 rounds to 101 and is refused. An empty value is refused
    // too.
    auto valid = [](const std::optional<double>& value) {
      return value && std::round(*value) >= 1 && std::round(*value) <= 100;
    };
    if (!valid(fallow) || !valid(crop))
      throw InputError{"Data Error", "The manual curve numbers of rotation year " + std::to_string(rotation_) +
                                              " must be whole numbers from 1 to 100."};
  }
  Line(Num(fallow.value_or(0), 0, 2) + Num(crop.value_or(0), 0, 2, 1));
}

}  // namespace ModelInput
