#pragma once
// The graph viewer's time window: which whole months or years of the data the
// charts show, how the span bar counts (1 to 24 months, then 3 years up to the
// whole data in years), how the six buttons move it, and what that makes of
// the shared date axis and of the buttons. Pure state and arithmetic: the
// window copies the result into its controls and the chart.

#include <cstdint>
#include <string>

namespace Viewers {

// Calendar months: adding keeps the day of the month, or the last day of a
// shorter month; the difference counts month boundaries.
double AddMonths(double date, int32_t months);
int32_t MonthDifference(double from, double to);

class TimeWindow {
 public:
  // Before any data the first date lies after the last.
  static constexpr double NoFirstDate = 36891;  // January 1, 2001
  static constexpr double NoLastDate = 36526;   // January 1, 2000

  // The span bar (a spin scroll bar): its limits and value.
  struct SpanBar {
    int32_t Min = 1, Max = 1, Value = 1;
  };
  // What the date axis shows.
  struct AxisWindow {
    double ScaleMinimum = 0, ScaleMaximum = 0;
    bool LabelMajorDivision = false;
    std::string ScaleFormat;  // "mmm", "mmm yyyy", " yyyy" or empty
    std::string Title;        // "1990", "1990 - 1991" or empty
    int32_t LabelTextRotation = 0;
  };

  // A new data set (its first and last "Date"; hasData false when none was
  // read): a 12-month span from the first month, counted in months, applied.
  void NewData(double firstDate, double lastDate, bool hasData);
  // The user moved the span bar to `value` (limited to its range).
  void SetSpan(int32_t value);
  // The step buttons: back or forward by `months` (the small buttons step 12
  // while the span is counted in years: SmallStep gives the step).
  void Step(int32_t months);
  int32_t SmallStep(int32_t direction) const { return direction * (SpanInMonths ? 1 : 12); }
  void Beginning();
  void Ending();

  // Results of the last change.
  const SpanBar& Bar() const { return bar_; }
  const AxisWindow& Axis() const { return axis_; }
  bool BackwardEnabled() const { return backward_; }
  bool ForwardEnabled() const { return forward_; }
  const std::string& SpanUnits() const { return SpanInMonths ? months_ : years_; }
  double EndDate() const { return axis_.ScaleMaximum; }

  // The state, readable for tests.
  double FirstDate = NoFirstDate, LastDate = NoLastDate, StartDate = NoFirstDate;
  int32_t DataMonths = 0, SpanMonths = 12, StepMonths = 0;
  bool SpanInMonths = true, YearTicks = false;

 private:
  bool HasData() const { return FirstDate < LastDate; }
  void SetBarMax(int32_t value);
  void SetBarMin(int32_t value);
  void SetBarValue(int32_t value);
  void SpanChanged();
  void Apply();

  SpanBar bar_;
  AxisWindow axis_;
  bool backward_ = false, forward_ = false;
  std::string months_ = "Months", years_ = "Years";
};

}  // namespace Viewers
