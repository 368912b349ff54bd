/*
 * Turns the span bar's value and the step buttons into a date axis window of whole months or
 * years. A change of the bar's value leads to SpanChanged, which picks the counting unit and the
 * span and ends in Apply; the buttons set StartDate or StepMonths and go straight to Apply. Apply
 * sets the axis limits, the title and the button states from StartDate, which carries over from
 * call to call.
 */
#include "kovadesk/viewers/TimeWindow.h"

#include <algorithm>
#include <cmath>

#include "common/DateTime.h"

namespace Viewers {

double AddMonths(double date, int32_t months) {
  const DateTime::DateParts parts = DateTime::SplitDate(date);
  // Counts months with January as 0, so division and remainder give year and month: January 2001
  // plus 1 is 24013, which is 2001 and month 2. January 31 then becomes February 28.
  int32_t index = parts.Year * 12 + (parts.Month - 1) + months;
  const int32_t year = index / 12, month = index % 12 + 1;
  const int32_t day = std::min(parts.Day, DateTime::DaysInMonth(month, year));
  const double whole = std::floor(date);
  return DateTime::DateSerial(year, month, day) + (date - whole);
}

int32_t MonthDifference(double from, double to) {
  const DateTime::DateParts a = DateTime::SplitDate(from), b = DateTime::SplitDate(to);
  return (b.Year - a.Year) * 12 + (b.Month - a.Month);
}

namespace {
int32_t YearOf(double date) { return DateTime::SplitDate(date).Year; }
}  // namespace

void TimeWindow::NewData(double firstDate, double lastDate, bool hasData) {
  FirstDate = hasData ? firstDate : NoFirstDate;
  LastDate = hasData ? lastDate : NoLastDate;
  StartDate = FirstDate;
  SpanInMonths = true;
  YearTicks = false;
  StepMonths = 0;
  DataMonths = HasData() ? MonthDifference(FirstDate, LastDate) + 1 : 12;
  SpanMonths = 12;
  // A new file always starts over: the span is applied even when the bar's
  // value stays what it was.
  const int32_t before = bar_.Value;
  SetBarMax(DataMonths);
  SetBarValue(std::min(DataMonths, 12));
  SetBarMin(HasData() ? 1 : 12);
  if (bar_.Value == before) SpanChanged();
}

void TimeWindow::SetSpan(int32_t value) { SetBarValue(value); }

void TimeWindow::SetBarMax(int32_t value) {
  bar_.Max = value;
  // Min follows Max down, since std::clamp in SetBarValue requires Min not above Max.
  if (bar_.Min > bar_.Max) bar_.Min = bar_.Max;
  if (bar_.Value > bar_.Max) {
    bar_.Value = bar_.Max;
    SpanChanged();
  }
}

void TimeWindow::SetBarMin(int32_t value) {
  bar_.Min = value;
  if (bar_.Max < bar_.Min) bar_.Max = bar_.Min;
  if (bar_.Value < bar_.Min) {
    bar_.Value = bar_.Min;
    SpanChanged();
  }
}

void TimeWindow::SetBarValue(int32_t value) {
  value = std::clamp(value, bar_.Min, bar_.Max);
  if (value == bar_.Value) return;
  bar_.Value = value;
  SpanChanged();
}

void TimeWindow::SpanChanged() {
  const int32_t value = bar_.Value;
  if (SpanInMonths) {
    if (value > 24) {
      // The unit flips before the setters run, because they call SpanChanged again and that nested
      // call does the applying. With 30 months of data, 25 on the bar becomes 3 of at most 3
      // years.
      SpanInMonths = false;
      SetBarMax((DataMonths + 11) / 12);
      SetBarValue(3);
      return;
    }
    SpanMonths = value;
    axis_.LabelTextRotation = value > 12 ? 90 : 0;
    YearTicks = false;
  } else {
    if (value < 3) {
      SpanInMonths = true;
      SetBarMax(DataMonths);
      SetBarValue(DataMonths >= value * 12 ? value * 12 : DataMonths);
      return;
    }
    SpanMonths = value * 12;
    axis_.LabelTextRotation = value > 10 ? 90 : 0;
    YearTicks = value < 21;
  }
  StepMonths = 0;
  Apply();
}

void TimeWindow::Step(int32_t months) {
  StepMonths = months;
  Apply();
}

void TimeWindow::Beginning() {
  StartDate = FirstDate;
  Step(0);
}

void TimeWindow::Ending() {
  // Apply pulls this back by the span less one month.
  StartDate = LastDate;
  Step(0);
}

void TimeWindow::Apply() {
  if (!HasData()) {
    axis_.LabelMajorDivision = false;
    axis_.Title.clear();
    backward_ = forward_ = false;
    return;
  }
  StartDate = AddMonths(StartDate, StepMonths);
  // The window ends in the data's last month at the latest.
  if (MonthDifference(StartDate, LastDate) + 1 < SpanMonths) StartDate = AddMonths(LastDate, 1 - SpanMonths);
  // Tested after the pull back from the end, so data shorter than the span start at FirstDate.
  backward_ = StartDate > FirstDate;
  if (!backward_) StartDate = FirstDate;
  const DateTime::DateParts start = DateTime::SplitDate(StartDate);
  // Years start on January 1, so the axis can begin before the first date.
  StartDate = DateTime::DateSerial(start.Year, SpanInMonths ? start.Month : 1, 1);
  axis_.ScaleMinimum = StartDate;
  axis_.LabelMajorDivision = SpanInMonths || YearTicks;
  double end = AddMonths(StartDate, SpanMonths) - 1;
  forward_ = end < LastDate;
  if (!forward_) end = LastDate;
  axis_.ScaleMaximum = end;
  axis_.ScaleFormat = SpanInMonths ? "mmm" : "";
  if (YearTicks) {
    axis_.Title.clear();
    axis_.ScaleFormat += " yyyy";
  } else {
    const int32_t first = YearOf(StartDate), last = YearOf(end);
    axis_.Title = first == last ? std::to_string(first) : std::to_string(first) + " - " + std::to_string(last);
  }
}

}  // namespace Viewers
