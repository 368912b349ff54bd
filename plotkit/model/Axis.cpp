#include "plotkit/model/Axis.h"

#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/Text.h"
#include "common/Unit.h"

namespace PlotKit {

using Errors::Arg;

LibraryContext& PlotKitContext() {
  static LibraryContext context{"PlotKit", {}, 1, 0, 0, ".", {}, nullptr, {}};
  return context;
}

namespace AxisMath {

double Decade(double v) {
  double p = std::pow(10.0, std::floor(std::log10(v)));
  // log10 is exact at powers of ten here, but guard the neighbours of a power.
  if (p * 10 <= v) p *= 10;
  if (p > v) p /= 10;
  return p;
}

double DecadeUp(double v) {
  double p = Decade(v);
  return p < v ? p * 10 : p;
}

std::string NormalizeBreaks(const std::string& text) {
  return Text::ReplaceText(Text::ReplaceText(text, "\r\n", "\r", 0), "\n", "\r", 0);
}

double DateGroupStart(double v, const FormatInfoType& format) {
  DateTime::DateParts parts = DateTime::SplitDate(std::floor(v));
  if (format.DayOrder > 0) return std::floor(v);
  if (format.MonthOrder <= 0 && format.YearOrder > 0) return DateTime::DateSerial(parts.Year, 1, 1);
  return DateTime::DateSerial(parts.Year, parts.Month, 1);
}

double DateGroupEnd(double v, const FormatInfoType& format) {
  constexpr double kLastSecond = 86399.0 / 86400.0;  // 23:59:59 as a day fraction
  DateTime::DateParts parts = DateTime::SplitDate(std::floor(v));
  if (format.DayOrder > 0) return std::floor(v) + kLastSecond;
  if (format.MonthOrder <= 0 && format.YearOrder > 0) return DateTime::DateSerial(parts.Year, 12, 31) + kLastSecond;
  return DateTime::DateSerial(parts.Year, parts.Month + 1, 1) - 0.00001;
}

double AddDatePeriods(double date, const FormatInfoType& format, int32_t count) {
  if (format.DayOrder > 0) return date + count;
  DateTime::DateParts parts = DateTime::SplitDate(date);
  double time = date - std::floor(date);
  if (date < 0) time = 0;
  if (format.MonthOrder <= 0 && format.YearOrder > 0) parts.Year += count;
  else {
    int32_t months = parts.Month - 1 + count;
    parts.Year += months >= 0 ? months / 12 : -((11 - months) / 12);
    parts.Month = ((months % 12) + 12) % 12 + 1;
  }
  parts.Day = std::min(parts.Day, DateTime::DaysInMonth(parts.Month, parts.Year));
  parts.Hour = parts.Minute = parts.Second = 0;
  return DateTime::JoinDate(parts) + time;
}

}  // namespace AxisMath

Axis::Axis() = default;
Axis::~Axis() = default;

void Axis::AddListener(AxisListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}
void Axis::RemoveListener(AxisListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Axis::Refresh() {
  if (!allowRedraw_) {
    redrawPending_ = true;
    return;
  }
  redrawPending_ = false;
  // A handler may change the list; walk a copy and skip those that left meanwhile.
  std::vector<AxisListener*> listeners = listeners_;
  for (AxisListener* listener : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->RefreshChart();
}

void Axis::SetAuto(bool& field, bool value) {
  if (field == value) return;
  field = value;
  // Switching automatic mode off changes nothing visible.
  if (value) Refresh();
}

void Axis::SetAutoMajorDivision(bool value) { SetAuto(autoMajorDivision_, value); }
void Axis::SetAutoMinorDivisions(bool value) { SetAuto(autoMinorDivisions_, value); }
void Axis::SetAutoScaleMax(bool value) { SetAuto(autoScaleMax_, value); }
void Axis::SetAutoScaleMin(bool value) { SetAuto(autoScaleMin_, value); }
void Axis::SetAxisColor(uint32_t value) { Set(axisColor_, value); }
void Axis::SetAxisLog(bool value) { Set(axisLog_, value); }
void Axis::SetAxisType(AxisTypeEnum value) { Set(axisType_, value); }
void Axis::SetAxisWidth(int32_t value) { Set(axisWidth_, value); }
void Axis::SetDateGroup(bool value) { Set(dateGroup_, value); }
void Axis::SetLabelMajorDivision(bool value) { Set(labelMajorDivision_, value); }
void Axis::SetMajorColor(uint32_t value) { Set(majorColor_, value); }
void Axis::SetMajorTickPosition(TickPositionEnum value) { Set(majorTickPosition_, value); }
void Axis::SetMajorWidth(double value) { Set(majorWidth_, value); }
void Axis::SetMinorColor(uint32_t value) { Set(minorColor_, value); }
void Axis::SetMinorTickPosition(TickPositionEnum value) { Set(minorTickPosition_, value); }
void Axis::SetMinorWidth(double value) { Set(minorWidth_, value); }
void Axis::SetReverseOrder(bool value) { Set(reverseOrder_, value); }
void Axis::SetStackData(bool value) { Set(stackData_, value); }
void Axis::SetTitleMaxLength(int32_t value) { Set(titleMaxLength_, value); }
void Axis::SetTitleMinLength(int32_t value) { Set(titleMinLength_, value); }
void Axis::SetTitleAlignment(int32_t value) { Set(titleAlignment_, value); }
void Axis::SetValueMaximum(double value) { Set(valueMaximum_, value); }
void Axis::SetValueMinimum(double value) { Set(valueMinimum_, value); }
void Axis::SetValueTotalMaximum(double value) { Set(valueTotalMaximum_, value); }
void Axis::SetWrapTitle(bool value) { Set(wrapTitle_, value); }

static int32_t ReduceAngle(int32_t value) {
  int32_t r = value % 360;
  return r < 0 ? r + 360 : r;
}
void Axis::SetLabelTextRotation(int32_t value) { Set(labelTextRotation_, ReduceAngle(value)); }
void Axis::SetTitleTextRotation(int32_t value) { Set(titleTextRotation_, ReduceAngle(value)); }

void Axis::SetMajorDivision(double value) {
  Errors::Trap(PlotKitContext(), kAxisClass, "MajorDivision", {Arg(value)}, [&] {
    if (value == majorDivision_) return;
    double v = value;
    if (LogScaled()) {
      if (v < 1) v = 1;
      v = std::max(AxisMath::DecadeUp(v), 10.0);
    } else if (IsDateFormat()) {
      if (v < 1) v = 1;
    } else if (!(v > 0)) {
      v = 0.000001;
    }
    majorDivision_ = v;
    Refresh();
  });
}

void Axis::SetMinorDivisions(int32_t value) {
  if (value == minorDivisions_) return;
  minorDivisions_ = value < 1 ? 1 : value;
  Refresh();
}

void Axis::SetScaleMaximum(double value) {
  Errors::Trap(PlotKitContext(), kAxisClass, "ScaleMaximum", {Arg(value)}, [&] {
    if (value == scaleMaximum_) return;
    if (LogScaled())
      scaleMaximum_ = value > 0 ? AxisMath::DecadeUp(value) : 10;
    else
      scaleMaximum_ = value;
    Refresh();
  });
}

void Axis::SetScaleMinimum(double value) {
  Errors::Trap(PlotKitContext(), kAxisClass, "ScaleMinimum", {Arg(value)}, [&] {
    if (value == scaleMinimum_) return;
    if (LogScaled())
      scaleMinimum_ = value > 0 ? AxisMath::Decade(value) : 1;
    else
      scaleMinimum_ = value;
    Refresh();
  });
}

void Axis::SetTitle(const std::string& value) {
  if (value == title_) return;
  title_ = AxisMath::NormalizeBreaks(value);
  Refresh();
}

void Axis::SetUnits(const std::string& value) {
  Errors::Trap(PlotKitContext(), kAxisClass, "Units", {Arg(value)}, [&] {
    if (value == units_) return;
    std::string text = Text::ReplaceText(value, "*", "\xC2\xB7", 0);
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    units_ = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::vector<std::string> parts, sups;
    int32_t n = Unit::ParseUnits(units_, parts, sups);
    unit_.assign(parts.begin() + std::min<size_t>(1, parts.size()), parts.begin() + std::min<size_t>(parts.size(), n + 1));
    unitSup_.assign(sups.begin() + std::min<size_t>(1, sups.size()), sups.begin() + std::min<size_t>(sups.size(), n + 1));
    unitSup_.resize(unit_.size());
    Refresh();
  });
}

void Axis::SetScaleFormat(const std::string& value) {
  Errors::Trap(PlotKitContext(), kAxisClass, "ScaleFormat", {Arg(value)}, [&] {
    if (value == format_.FormatText) return;
    FormatInfoType info;
    info.FormatText = value;
    DateTime::ParseFormat(info);
    format_ = info;
    Refresh();
  });
}

void Axis::SetAllowRedraw(bool value) {
  if (value == allowRedraw_) return;
  allowRedraw_ = value;
  if (!value || !redrawPending_) return;
  std::vector<AxisListener*> listeners = listeners_;
  for (AxisListener* listener : listeners)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) listener->RefreshChart();
}

}  // namespace PlotKit
