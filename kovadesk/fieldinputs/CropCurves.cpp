/*
 * Holds the facts and checks of the five crop curves, without any window of its own. The kinds
 * table ties each curve to its tab, table and value field, and is indexed by CropCurve, so its
 * rows must keep the order of that enum. CheckCurveDays walks a curve that is already sorted by
 * date and leaves each decision to delete to its caller's function.
 */
#include "kovadesk/fieldinputs/CropCurves.h"

#include <cmath>

#include "common/DateTime.h"
#include "tabula/EventBlockers.h"
#include "tabula/RecordSet.h"

namespace FieldInputs {

const std::array<CropCurveKind, CropCurveCount>& CropCurveKinds() {
  static const std::array<CropCurveKind, CropCurveCount> kinds = {{
      {"Canopy", "Canopy Curve", "Percent", "There are multiple crop canopy enteries for "},
      {"Greenness", "Greenness Curve", "Percent", "There are multiple crop greenness enteries for "},
      {"Root Depth", "Root Depth Curve", "Depth", "There are multiple crop root depth enteries for "},
      {"Yield Sus.", "Yield Sus. Curve", "Susceptibility", "There are multiple crop yield susceptibility enteries for "},
      {"Nit.-N Uptake", "Nitrogen Uptake Curve", "Percent", "There are multiple crop chemical uptake enteries for "},
  }};
  return kinds;
}

double FirstCurveDay() { return DateTime::DateSerial(2000, 1, 1); }
// 86399 / 86400 of a day is 23:59:59, so a time of day on December 31 still lies in the range.
double LastCurveDay() { return DateTime::DateSerial(2000, 12, 31) + 86399.0 / 86400.0; }

std::string CurveDayText(double date) { return DateTime::FormatDatePicture(std::floor(date), "MMM dd"); }

int32_t RecordWithDate(RecordSet& curve, double date) {
  for (int32_t r = 1; r <= curve.RecordCount(); ++r)
    if (!curve.RecordValueIsNull(r, "Date") && curve.RecordValueNumber(r, "Date") == date) return r;
  return 0;
}

std::string EntryDuplicateMessage(double date) {
  return "There is already a entry for the date " + CurveDayText(date) + ".\nOnly one value per date can be entered.";
}

std::string DuplicateMessage(CropCurve curve, double day) {
  return std::string(CropCurveKinds()[curve].Duplicates) + CurveDayText(day) +
         ".\nOnly the first value will be used.  Click 'Ok' to delete all other values or 'Cancel' to retain "
         "multiple values.";
}

bool CheckCurveDays(RecordSet& curve, const std::function<bool(double day)>& deleteIt) {
  const RecordSetEventBlocker quiet(curve);
  const int32_t position = curve.AbsolutePosition();
  bool whole = true;
  bool havePrevious = false;
  double previous = 0;
  int32_t r = 1;
  while (r <= curve.RecordCount()) {
    // A null date counts as day 0, so the second of two neighbouring undated records is offered as
    // a duplicate too.
    const double day = curve.RecordValueIsNull(r, "Date") ? 0 : std::round(curve.RecordValueNumber(r, "Date"));
    if (!havePrevious || day != previous) {
      havePrevious = true;
      previous = day;
      ++r;
      continue;
    }
    if (!deleteIt(day)) {
      whole = false;
      break;
    }
    // After the deletion the next record moves up to r, so r stays: of the days 5, 5, 5, 9
    // position 2 is deleted twice, then 9 is kept.
    curve.SetAbsolutePosition(r);
    curve.DeleteRecord();
  }
  if (position >= 1 && position <= curve.RecordCount()) curve.SetAbsolutePosition(position);
  else if (curve.RecordCount() > 0) curve.MoveFirst();
  return whole;
}

}  // namespace FieldInputs
