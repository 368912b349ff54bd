#pragma once
// One axis of a chart (or the control's global X axis): its settings, the
// statistics of the values plotted against it, the derived label format and
// unit parts, and the layout values the renderer keeps here between passes.
// A setter that changes the picture raises RefreshChart to the listeners, or
// marks the refresh as owed while AllowRedraw is False.

#include <cstdint>
#include <string>
#include <vector>

#include "common/FormatInfo.h"
#include "plotkit/PlotKitTypes.h"

namespace PlotKit {

class AxisListener {
 public:
  virtual ~AxisListener() = default;
  virtual void RefreshChart() {}
};

class Axis {
 public:
  Axis();
  ~Axis();
  Axis(const Axis&) = delete;
  Axis& operator=(const Axis&) = delete;

  void AddListener(AxisListener* listener);
  void RemoveListener(AxisListener* listener);

  // --- Published properties ---
  bool AutoMajorDivision() const { return autoMajorDivision_; }
  void SetAutoMajorDivision(bool value);
  bool AutoMinorDivisions() const { return autoMinorDivisions_; }
  void SetAutoMinorDivisions(bool value);
  bool AutoScaleMax() const { return autoScaleMax_; }
  void SetAutoScaleMax(bool value);
  bool AutoScaleMin() const { return autoScaleMin_; }
  void SetAutoScaleMin(bool value);
  uint32_t AxisColor() const { return axisColor_; }
  void SetAxisColor(uint32_t value);
  bool AxisLog() const { return axisLog_; }
  void SetAxisLog(bool value);
  AxisTypeEnum AxisType() const { return axisType_; }
  void SetAxisType(AxisTypeEnum value);
  int32_t AxisWidth() const { return axisWidth_; }
  void SetAxisWidth(int32_t value);
  bool Categories() const { return categories_; }
  const std::string& CategoryField() const { return categoryField_; }
  bool DateGroup() const { return dateGroup_; }
  void SetDateGroup(bool value);
  bool LabelMajorDivision() const { return labelMajorDivision_; }
  void SetLabelMajorDivision(bool value);
  int32_t LabelTextRotation() const { return labelTextRotation_; }
  void SetLabelTextRotation(int32_t value);
  uint32_t MajorColor() const { return majorColor_; }
  void SetMajorColor(uint32_t value);
  double MajorDivision() const { return majorDivision_ < 0 ? 0 : majorDivision_; }
  void SetMajorDivision(double value);
  TickPositionEnum MajorTickPosition() const { return majorTickPosition_; }
  void SetMajorTickPosition(TickPositionEnum value);
  double MajorWidth() const { return majorWidth_; }
  void SetMajorWidth(double value);
  uint32_t MinorColor() const { return minorColor_; }
  void SetMinorColor(uint32_t value);
  int32_t MinorDivisions() const { return minorDivisions_ < 1 ? 1 : minorDivisions_; }
  void SetMinorDivisions(int32_t value);
  TickPositionEnum MinorTickPosition() const { return minorTickPosition_; }
  void SetMinorTickPosition(TickPositionEnum value);
  double MinorWidth() const { return minorWidth_; }
  void SetMinorWidth(double value);
  int32_t NumberSeries() const { return numberSeries_; }
  bool ReverseOrder() const { return reverseOrder_; }
  void SetReverseOrder(bool value);
  const std::string& ScaleFormat() const { return format_.FormatText; }
  void SetScaleFormat(const std::string& value);
  double ScaleMaximum() const { return scaleMaximum_; }
  void SetScaleMaximum(double value);
  double ScaleMinimum() const { return scaleMinimum_; }
  void SetScaleMinimum(double value);
  bool StackData() const { return stackData_; }
  void SetStackData(bool value);
  // Line breaks are held as single carriage returns.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value);
  int32_t TitleMaxLength() const { return titleMaxLength_; }
  void SetTitleMaxLength(int32_t value);
  int32_t TitleMinLength() const { return titleMinLength_; }
  void SetTitleMinLength(int32_t value);
  int32_t TitleTextRotation() const { return titleTextRotation_; }
  void SetTitleTextRotation(int32_t value);
  int32_t TitleAlignment() const { return titleAlignment_; }  // AlignmentEnum value
  void SetTitleAlignment(int32_t value);
  const std::string& Units() const { return units_; }
  void SetUnits(const std::string& value);
  double ValueAverage() const { return valueAverage_; }
  void SetValueAverage(double value) { valueAverage_ = value; }  // never refreshes
  double ValueMaximum() const { return valueMaximum_; }
  void SetValueMaximum(double value);
  double ValueMinimum() const { return valueMinimum_; }
  void SetValueMinimum(double value);
  double ValueTotalMaximum() const { return valueTotalMaximum_; }
  void SetValueTotalMaximum(double value);
  bool WrapTitle() const { return wrapTitle_; }
  void SetWrapTitle(bool value);
  bool AllowRedraw() const { return allowRedraw_; }
  void SetAllowRedraw(bool value);
  bool RedrawPending() const { return redrawPending_; }

  // --- Scaling (automatic divisions and ends) ---
  double SetMajorDivisionAuto(int32_t maxDivisions = 10);  // published as SetMajorDivision
  double SetMinorDivisionsAuto();                          // published as SetMinorDivisions
  double SetScaleMax();
  double SetScaleMin();
  void SetScale(double& max, double& min, double& majorDiv, int32_t& minorDiv, int32_t maxDivisions = 10);

  // --- Internal to the library: no comparison, no refresh ---
  void SetCategories(bool value) { categories_ = value; }
  void SetCategoryField(const std::string& value) { categoryField_ = value; }
  void SetNumberSeries(int32_t value) { numberSeries_ = value; }
  int32_t LabelsMaxHeight() const { return labelsMaxHeight_; }
  void SetLabelsMaxHeight(int32_t value) { labelsMaxHeight_ = value; }
  int32_t LabelsMaxWidth() const { return labelsMaxWidth_; }
  void SetLabelsMaxWidth(int32_t value) { labelsMaxWidth_ = value; }
  int32_t TitleHeight() const { return titleHeight_; }
  void SetTitleHeight(int32_t value) { titleHeight_ = value; }
  int32_t TitleWidth() const { return titleWidth_; }
  void SetTitleWidth(int32_t value) { titleWidth_ = value; }
  const FormatInfoType& ScaleFormatInfo() const { return format_; }
  bool IsDateFormat() const { return format_.DayOrder > 0 || format_.MonthOrder > 0 || format_.YearOrder > 0; }
  int32_t NumberUnits() const { return static_cast<int32_t>(unit_.size()); }
  // Elements 0 .. NumberUnits - 1 (the first part first).
  const std::vector<std::string>& Unit() const { return unit_; }
  const std::vector<std::string>& UnitSup() const { return unitSup_; }
  // The raw stored counts, for the property pages and persistence.
  int32_t StoredMinorDivisions() const { return minorDivisions_; }

 private:
  bool LogScaled() const { return axisLog_ && !categories_ && !dateGroup_; }
  void Refresh();
  template <class T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Refresh();
  }
  void SetAuto(bool& field, bool value);

  std::vector<AxisListener*> listeners_;
  bool autoMajorDivision_ = true, autoMinorDivisions_ = true, autoScaleMax_ = true, autoScaleMin_ = true;
  uint32_t axisColor_ = 0;
  bool axisLog_ = false;
  AxisTypeEnum axisType_ = AxisTypeEnum::X;
  int32_t axisWidth_ = 1;
  bool categories_ = false;
  std::string categoryField_;
  bool dateGroup_ = false;
  bool labelMajorDivision_ = true;
  int32_t labelTextRotation_ = 0;
  uint32_t majorColor_ = 0;
  double majorDivision_ = 10;
  TickPositionEnum majorTickPosition_ = TickPositionEnum::Inside;
  double majorWidth_ = 1.0;
  uint32_t minorColor_ = 0;
  int32_t minorDivisions_ = 5;
  TickPositionEnum minorTickPosition_ = TickPositionEnum::Inside;
  double minorWidth_ = 0.0;
  int32_t numberSeries_ = 0;
  bool reverseOrder_ = false;
  FormatInfoType format_;
  double scaleMaximum_ = 0, scaleMinimum_ = 0;
  bool stackData_ = false;
  std::string title_;
  int32_t titleMaxLength_ = 0, titleMinLength_ = 0, titleTextRotation_ = 0;
  int32_t titleAlignment_ = 38;  // CenterMiddle
  std::string units_;
  std::vector<std::string> unit_, unitSup_;
  double valueAverage_ = 0, valueMaximum_ = 0, valueMinimum_ = 0, valueTotalMaximum_ = 0;
  bool wrapTitle_ = true;
  bool allowRedraw_ = true;
  bool redrawPending_ = false;
  int32_t labelsMaxHeight_ = 0, labelsMaxWidth_ = 0, titleHeight_ = 0, titleWidth_ = 0;
};

// The class name the axis's error traps give (its members are in two files).
inline constexpr const char* kAxisClass = "Axis";

namespace AxisMath {
// Exact decade of v > 0: the largest power of ten not above v (1000 gives 1000).
double Decade(double v);
// The smallest power of ten not below v > 0.
double DecadeUp(double v);
// Line breaks (CR LF, LF) turned into single carriage returns.
std::string NormalizeBreaks(const std::string& text);
// Snaps of the date axis: start of v's day, month or year by the format's parts.
double DateGroupStart(double v, const FormatInfoType& format);
double DateGroupEnd(double v, const FormatInfoType& format);
// A date moved on by `count` periods of the format's unit (days, months or years).
double AddDatePeriods(double date, const FormatInfoType& format, int32_t count);
}  // namespace AxisMath

}  // namespace PlotKit
