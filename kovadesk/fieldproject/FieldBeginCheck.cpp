/*
 * Judges what was gathered about a field project and gives the message of the first check that
 * fails. FieldBeginCheck hands the linked files to FileFailure, then the soil and roots to
 * ProfileFailure and the dates to PeriodFailure, and returns at the first message, so the order of
 * these calls decides which of several faults is told. The helpers hold no state and read no file;
 * they see only the values in the input.
 */
#include "kovadesk/fieldproject/FieldBeginCheck.h"

#include <cmath>

#include "common/DateTime.h"
#include "common/SharedEnums.h"
#include "common/Text.h"

namespace FieldProject {

namespace {

// A linked file's checks: selected and there, then read whole.
std::optional<std::string> FileFailure(const std::optional<FieldBeginFile>& File, const char* Missing) {
  if (!File) return std::nullopt;
  // Found is tested before Fault, so a file that is not there gets the Missing text even if a
  // fault was noted for it.
  if (!File->Found) return std::string(Missing);
  if (!File->Fault.empty()) return File->Fault;
  return std::nullopt;
}

std::optional<std::string> ProfileFailure(const FieldBeginProfile& P) {
  // The model needs the evaporative layer and one below it.
  if (P.Layers < 2)
    return "The soil file has fewer than two layers; the field model needs the evaporative layer and a layer below "
           "it.";
  if (!P.LayerError.empty()) return P.LayerError;
  // A depth past a number cannot be compared or written.
  if (!P.NonFiniteRootCrop.empty())
    return "The crop file \"" + P.NonFiniteRootCrop +
           "\" holds a root depth (table \"Root Depth Curve\", field \"Depth\") that is too large for a number in "
           "inches, or is not a number.";
  // This has to come before the comparison below: a depth that is not a number compares false with
  // everything, and an infinite one exceeds any root, so both would pass as deep enough.
  if (!std::isfinite(P.SoilDepth))
    return "The soil file \"" + P.SoilFile +
           "\" holds layer thicknesses (table \"Layers\", field \"Thickness\") whose sum is too large for a number in "
           "inches, or is not a number.";
  // Compared in inches but told in the user's unit. With a factor of 2.54, roots of 72 over a soil
  // of 60 are shown as 183 and 152. Roots exactly as deep as the soil pass.
  if (P.MaxRootDepth > P.SoilDepth)
    return "The maximum root depth (" + ShownWhole(P.MaxRootDepth * P.DepthFactor) + P.DepthUnit +
           ") exceeds the soil depth (" + ShownWhole(P.SoilDepth * P.DepthFactor) + P.DepthUnit + ").";
  return std::nullopt;
}

std::optional<std::string> PeriodFailure(const FieldBeginPeriod& P) {
  if (!P.Start || !P.End) return "The simulation period has not been set.";
  if (*P.Start > *P.End) return "The simulation period ends before it starts.";
  // Both bounds are inclusive: a period from the first day of data to the last one passes. When
  // either data date is absent the period counts as out of bounds, whatever its own dates are.
  if (P.First && P.Last && !(*P.Start < *P.First) && !(*P.End > *P.Last)) return std::nullopt;
  const std::string head = "The simulation period exceeds the bounds of the selected climate.\r\n";
  // A climate data file that cannot be read has no dates to give: it is named, and why.
  if (!P.Unreadable.empty())
    return head + "The climate data file \"" + P.ClimateDataFile + "\" is unreadable: " + P.Unreadable + ".";
  // Without dates both are empty texts.
  const auto date = [](const std::optional<double>& day) {
    return day ? DateTime::FormatDatePicture(*day, "MMM dd, yyyy") : std::string();
  };
  return head + "The climate file includes data from " + date(P.First) + " to " + date(P.Last) + ".";
}

}  // namespace

std::string ShownWhole(double Value) {
  // Rounded here, with halves going away from zero, before the text is formed: 152.4 gives 152 and
  // 152.5 gives 153.
  return std::isfinite(Value) ? Text::NumberFormat(std::round(Value), 0, 0, AlignRight, 0, 1, false) : std::string(" ");
}

std::optional<std::string> FieldBeginCheck(const FieldBeginCheckInput& In) {
  if (auto m = FileFailure(In.Climate,
                           "A climate file has not been selected, or the selected climate file no longer exists."))
    return m;
  if (auto m = FileFailure(In.EvapDefaults, "An evaporation default file has not been selected, or the selected "
                                            "evaporation default file no longer exists."))
    return m;
  if (auto m = FileFailure(In.Management,
                           "A management file has not been selected, or the selected management file no longer "
                           "exists."))
    return m;
  if (auto m = FileFailure(In.Soil, "A soil file has not been selected, or the selected soil file no longer exists."))
    return m;
  if (In.Profile)
    if (auto m = ProfileFailure(*In.Profile)) return m;
  if (In.Period)
    if (auto m = PeriodFailure(*In.Period)) return m;
  if (!In.WeatherColumnFault.empty()) return In.WeatherColumnFault;
  return std::nullopt;
}

}  // namespace FieldProject
