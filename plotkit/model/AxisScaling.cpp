// The automatic choice of an axis's divisions and ends.
#include <cmath>

#include "common/Errors.h"
#include "common/Text.h"
#include "plotkit/model/Axis.h"

namespace PlotKit {

using Errors::Arg;

// Picks a step of 1, 2 or 5 times a power of ten so that at most maxDivisions steps cover the
// range r. It writes majorDivision_ directly, without Refresh, and the other scaling methods then
// read that field, so it has to run first.
double Axis::SetMajorDivisionAuto(int32_t maxDivisions) {
  return Errors::Trap(PlotKitContext(), kAxisClass, "SetMajorDivision", {Arg(maxDivisions)}, [&] {
    if (!autoMajorDivision_) {
      // A manual division is kept as it is, except that a log axis raises it to at least 10.
      if (axisLog_ && majorDivision_ < 10) majorDivision_ = 10;
      return majorDivision_;
    }
    if (categories_ || dateGroup_) {
      majorDivision_ = 1;
      return majorDivision_;
    }
    if (axisLog_) {
      majorDivision_ = 10;
      return majorDivision_;
    }
    double r;
    // A date axis without date groups starts at its first date, not at 0 (day 0
    // lies a century back): its division is measured over the span it shows, so
    // a year of dates gets steps of weeks or months and labels inside the axis.
    const bool dateSpan = IsDateFormat() && !stackData_;
    if (stackData_)
      r = std::abs(valueTotalMaximum_);
    else if (dateSpan) {
      // An automatic end is measured from the data, a manual end from the stored scale.
      const double low = autoScaleMin_ ? valueMinimum_ : scaleMinimum_;
      const double high = autoScaleMax_ ? valueMaximum_ : scaleMaximum_;
      r = std::abs(high - low);
    } else if (autoScaleMax_ && autoScaleMin_) {
      // Zero belongs to the scale here, because SetScaleMin and SetScaleMax put an automatic end
      // at 0 when the data lies on one side of it. Values 20 to 50 give r = 50, and -30 to 50 give
      // 80.
      if (valueMinimum_ >= 0) r = std::abs(valueMaximum_);
      else if (valueMaximum_ > 0) r = std::abs(valueMaximum_ - valueMinimum_);
      else r = std::abs(valueMinimum_);
    } else if (autoScaleMax_) {
      r = valueMaximum_ > 0 ? std::abs(valueMaximum_ - scaleMinimum_) : std::abs(valueMinimum_);
    } else if (autoScaleMin_) {
      // Data at or above zero will get the minimum 0, so the manual maximum alone is the span.
      r = valueMinimum_ >= 0 ? std::abs(scaleMaximum_) : std::abs(scaleMaximum_ - valueMinimum_);
    } else {
      r = std::abs(scaleMaximum_ - scaleMinimum_);
    }
    // Written as a negation so that NaN is caught too. A zero or infinite range has no usable
    // logarithm and falls back to a step of 1.
    if (!(r > 0) || !std::isfinite(r)) {
      majorDivision_ = 1;
      return majorDivision_;
    }
    double p = std::floor(std::log10(r));
    double decade = std::pow(10.0, p);
    if (decade * 10 <= r) decade *= 10, p += 1;  // exact decades at powers of ten
    double q = r / decade;
    double d = maxDivisions > 10 ? 10 : maxDivisions;
    double step;
    // Each test asks whether d steps of that size cover r. For r = 37, decade is 10 and q is 3.7:
    // with d = 10 the test 0.5 * 10 >= 3.7 holds and the step is 5, while d = 4 gives a step of
    // 10.
    if (0.1 * d >= q) step = decade / 10;
    else if (0.2 * d >= q) step = 2 * decade / 10;
    else if (0.5 * d >= q) step = 5 * decade / 10;
    else if (d >= q) step = decade;
    else if (2 * d >= q) step = 2 * decade;
    else if (5 * d >= q) step = 5 * decade;
    else step = 10 * decade;
    majorDivision_ = step;
    return majorDivision_;
  }, majorDivision_);
}

double Axis::SetMinorDivisionsAuto() {
  return Errors::Trap(PlotKitContext(), kAxisClass, "SetMinorDivisions", {}, [&] {
    if (majorDivision_ > 0 && autoMinorDivisions_) {
      if (categories_ || dateGroup_) minorDivisions_ = 0;
      else if (axisLog_) minorDivisions_ = 10;
      else {
        // The leading digit decides: a division of 50 gives 5 and so five minor parts, 20 gives 2
        // and so four. Rounding removes the floating-point error that would upset the exact fmod
        // test.
        double lead = std::nearbyint(majorDivision_ / AxisMath::Decade(majorDivision_));
        minorDivisions_ = std::fmod(lead, 5) == 0 ? 5 : 4;
      }
    }
    return static_cast<double>(minorDivisions_);
  }, static_cast<double>(minorDivisions_));
}

double Axis::SetScaleMin() {
  return Errors::Trap(PlotKitContext(), kAxisClass, "SetScaleMin", {}, [&] {
    if (autoScaleMin_) {
      if (categories_) scaleMinimum_ = 1;
      else if (axisLog_) scaleMinimum_ = valueMinimum_ > 0 ? AxisMath::Decade(valueMinimum_) : 1;
      else if (stackData_) scaleMinimum_ = 0;
      else if (dateGroup_) scaleMinimum_ = AxisMath::DateGroupStart(valueMinimum_, format_);
      else if (IsDateFormat()) scaleMinimum_ = valueMinimum_;
      else if (valueMinimum_ >= 0) scaleMinimum_ = 0;
      else {
        double d = majorDivision_;
        // With zero on the scale, the minimum is a multiple of d: -37 with d = 20 gives -40. Below
        // a negative maximum the steps count down from that maximum instead, so a maximum of -10
        // gives -50.
        if (scaleMaximum_ >= 0) scaleMinimum_ = std::floor(valueMinimum_ / d) * d;
        else scaleMinimum_ = std::floor((valueMinimum_ - scaleMaximum_) / d) * d + scaleMaximum_;
        // Guards against rounding in the division leaving the lowest value outside the scale.
        if (scaleMinimum_ > valueMinimum_) scaleMinimum_ -= d;
      }
    } else if (stackData_) {
      // Stacked data starts at 0 even when a manual minimum was set.
      scaleMinimum_ = 0;
    } else if (axisLog_) {
      // A manual log minimum moves down to its power of ten, 35 to 10. Zero and negative values
      // have no logarithm and become 1.
      scaleMinimum_ = scaleMinimum_ > 0 ? AxisMath::Decade(scaleMinimum_) : 1;
    }
    return scaleMinimum_;
  }, scaleMinimum_);
}

// Measures from scaleMinimum_ in steps of majorDivision_, so both must be current before this
// runs.
double Axis::SetScaleMax() {
  return Errors::Trap(PlotKitContext(), kAxisClass, "SetScaleMax", {}, [&] {
    if (autoScaleMax_) {
      double v = stackData_ ? valueTotalMaximum_ : valueMaximum_;
      double d = majorDivision_;
      if (categories_) scaleMaximum_ = v;
      else if (dateGroup_) scaleMaximum_ = AxisMath::DateGroupEnd(v, format_);
      else if (axisLog_) scaleMaximum_ = v > 0 ? AxisMath::DecadeUp(v) : 10;
      else if (IsDateFormat()) scaleMaximum_ = (std::floor((v - scaleMinimum_) / d) + 1) * d + scaleMinimum_;
      else if (v <= 0) scaleMaximum_ = 0;
      else {
        // For v = 37 and d = 5 this gives 35, which the check below lifts to 40; v = 40 stays at
        // 40. Above a positive minimum the steps start there, so a minimum of 3 gives 38.
        if (scaleMinimum_ <= 0) scaleMaximum_ = std::floor(v / d) * d;
        else scaleMaximum_ = std::floor((v - scaleMinimum_) / d) * d + scaleMinimum_;
        if (scaleMaximum_ < v) scaleMaximum_ += d;
      }
    } else if (axisLog_) {
      // A manual maximum keeps every value below it visible: it is rounded up to
      // its power of ten, never down below the data.
      scaleMaximum_ = scaleMaximum_ > 0 ? AxisMath::DecadeUp(scaleMaximum_) : 10;
    }
    return scaleMaximum_;
  }, scaleMaximum_);
}

// Runs the whole choice in its required order, division, minor count, minimum, maximum, and hands
// the results back through the reference parameters.
void Axis::SetScale(double& max, double& min, double& majorDiv, int32_t& minorDiv, int32_t maxDivisions) {
  Errors::Trap(PlotKitContext(), kAxisClass, "SetScale", {Arg(max), Arg(min), Arg(majorDiv), Arg(minorDiv), Arg(maxDivisions)},
               [&] {
                 majorDiv = SetMajorDivisionAuto(maxDivisions);
                 minorDiv = static_cast<int32_t>(SetMinorDivisionsAuto());
                 // SetScaleMin looks at the sign of scaleMaximum_. Clearing an automatic maximum
                 // first keeps a negative value left from earlier from shifting the steps away
                 // from multiples of the division.
                 if (autoScaleMax_) scaleMaximum_ = 0;
                 min = SetScaleMin();
                 max = SetScaleMax();
               });
}

}  // namespace PlotKit
