#pragma once
// The five day-of-year curves of a crop file and their checks: one value per
// day in each curve. A date typed into the new row that a record already has is
// refused at once; duplicates made otherwise (an existing record's date changed)
// are found before saving and when the grid loses the focus.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class RecordSet;

namespace FieldInputs {

enum CropCurve { Canopy = 0, Greenness, RootDepth, YieldSus, NitUptake, CropCurveCount };

struct CropCurveKind {
  const char* Tab;         // tab caption
  const char* Table;       // table of the crop file
  const char* ValueField;  // the value column beside "Date"
  const char* Duplicates;  // the first words of the duplicate message
};
const std::array<CropCurveKind, CropCurveCount>& CropCurveKinds();

// January 1 and the last instant of December 31 of the year 2000, the range of a curve's dates.
double FirstCurveDay();
double LastCurveDay();

// "Jun 05": the day of a date in English.
std::string CurveDayText(double date);

// The position of the record whose "Date" is exactly `date`, 0 when none.
int32_t RecordWithDate(RecordSet& curve, double date);

// The message of a date typed into the new row that a record already has.
std::string EntryDuplicateMessage(double date);
// The message of a day found twice in a curve (OK deletes the later entries).
std::string DuplicateMessage(CropCurve curve, double day);

// The duplicate check of one curve, in date order: each record whose whole day
// equals the day of the record before it is offered to `deleteIt` (given the
// day); true deletes it and the check goes on with the next record against the
// same day, so that the first entry of a day stays; false stops the check.
// Returns false when stopped. The curve's position and events are kept.
bool CheckCurveDays(RecordSet& curve, const std::function<bool(double day)>& deleteIt);

}  // namespace FieldInputs
