#pragma once
// SoilWaterControl: the soil water panel. It takes a soil's texture (on its
// texture triangle), organic matter, salinity, gravel and compaction, computes the
// hydraulic property set by the chosen texture equations, names the texture class,
// shows wilting point, field capacity, saturation, available water, saturated
// conductivity and bulk density, the tensions and conductivity at a chosen
// moisture, and draws the water characteristic chart, in English or SI units.
//
// Files: SoilWaterControl.cpp (children, life cycle, persistence, the published
// properties and the input handlers), SoilWaterCalculation.cpp (the calculation
// chain, units and gravel units), SoilWaterReport.cpp (the soil properties report),
// SoilWaterLayout.cpp (the layout in twips, pure, and its application),
// SoilWaterPaint.cpp (the border), SoilWaterMenu.cpp (context menu, help, output).

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "loamview/LoamViewTypes.h"
#include "platform/Fonts.h"
#include "widgetpack/ControlFrame.h"

class QLabel;
class QGroupBox;
class QRadioButton;
class QPrinter;
namespace PlotKit {
class ChartDisplay;
}
class RecordSet;
class TextureTriangle;
class UnitConversion;
namespace InkWell { class EntryBox; }
namespace WidgetPack { class Slider; class DisplayControl; }

class SoilWaterControl : public ControlFrame {
  Q_OBJECT
 public:
  explicit SoilWaterControl(QWidget* parent = nullptr);
  ~SoilWaterControl() override;

  // ---- The soil ----
  void GetSoilProperties(int32_t& PercentSand, int32_t& PercentClay, double& PercentOrganicMatter,
                         double& SalinityEC, int32_t& PercentGravel, double& BulkDensity) const;
  void SetSoilProperties(int32_t PercentSand, int32_t PercentClay, double PercentOrganicMatter, double SalinityEC,
                         int32_t PercentGravel, double BulkDensity);
  int32_t PercentSand() const { return percentSand_; }
  void SetPercentSand(int32_t value);
  int32_t PercentClay() const { return percentClay_; }
  void SetPercentClay(int32_t value);
  double PercentOrganicMatter() const { return percentOrganicMatter_; }
  void SetPercentOrganicMatter(double value);
  double SalinityEC() const { return salinityEC_; }
  void SetSalinityEC(double value);
  int32_t PercentGravel() const { return percentGravel_; }
  void SetPercentGravel(int32_t value);
  int32_t PercentMoisture() const;  // the stored moisture to the nearest whole number, halves to even
  void SetPercentMoisture(int32_t value);
  double Compaction() const { return densityFactor_; }
  double BulkDensity() const { return bulkDensity_; }
  void SetBulkDensity(double value);

  // ---- Results (internal units: volume fractions, kPa, mm/hr, g/cm^3) ----
  double FieldCapacity() const { return fieldCapacity_; }
  double HydraulicCond() const { return hydraulicCond_; }
  double Saturation() const { return saturation_; }
  double SatHydraulicCond() const { return satHydraulicCond_; }
  double MatricTension() const { return matricTension_; }
  double TotalTension() const { return totalTension_; }
  double WiltingPoint() const { return wiltingPoint_; }
  double AvailableWater() const { return availableWater_; }
  double GravelVolumeFraction() const { return gravelVolumeFraction_; }
  double GravelWeightFraction() const { return gravelWeightFraction_; }
  double StoredMoisture() const { return percentMoisture_; }  // % Vol, not rounded
  // Why the equations gave no property set for the current soil (empty when they did).
  QString CalculationMessage() const { return calculationMessage_; }
  double CalculateConductivity(double Moisture);
  double CalculateMatricTension(double MoistureValue);
  double CalculateOsmoticTension(double MoistureValue);

  // ---- Settings ----
  LoamView::UnitSystemEnum UnitSystem() const { return unitSystem_; }
  void SetUnitSystem(int32_t value);
  LoamView::PercentEnum GravelUnits() const { return gravelUnits_; }
  void SetGravelUnits(int32_t value);
  LoamView::TenDisplayRangeEnum TenDisplayRange() const { return tenDisplayRange_; }
  void SetTenDisplayRange(int32_t value);
  LoamView::SoilEquationEnum SoilEquation() const { return soilEquation_; }
  void SetSoilEquation(int32_t value);
  bool DisplayUnitSelection() const { return displayUnitSelection_; }
  void SetDisplayUnitSelection(bool value);
  ColorValue BorderColor() const { return borderColor_; }
  void SetBorderColor(ColorValue value);
  BorderStyleEnum BorderStyle() const { return look_.BorderStyle; }
  void SetBorderStyle(BorderStyleEnum value);
  int32_t BorderWidth() const { return look_.BorderWidth; }
  void SetBorderWidth(int32_t value);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool value);
  // Passed on to the children (the triangle, the slider groups and the chart).
  void SetAllowRedraw(bool value);
  void SetAllowRefresh(bool value);
  platform::FontSpec Font() const { return look_.Font; }
  void SetFont(const platform::FontSpec& value);
  int16_t MousePointer() const { return static_cast<int16_t>(look_.MousePointer); }
  void SetMousePointer(int16_t value);
  int16_t MousePointerHot() const { return mousePointerHot_; }
  void SetMousePointerHot(int16_t value);

  // ---- Report ----
  QString Headers() const;
  QString Units() const;
  QString SoilProperties() const;
  QString SoilLabels() const;
  QString SoilUnits() const;
  QString SoilData() const;
  // Writes the file layout's three lines (CR LF) to FilePath; an empty path does nothing.
  void SaveSoilProperties(const QString& FilePath);
  // Prints the report lines; `NextPosition` carries the last line's position between calls.
  void PrintSoilProperties(QPrinter* printer, int32_t& NextPosition);

  // ---- Output and help ----
  void SaveSoilChart(const QString& FilePath, int32_t Width, int32_t Height);
  void PrintSoilChart(QPrinter* printer = nullptr);
  void SaveTextureTriangle(const QString& FilePath, int32_t Width, int32_t Height);
  void PrintTextureTriangle(QPrinter* printer = nullptr);
  void HelpContents();
  void HelpIndex();
  void HelpSearch();
  void HelpAbout();
  // The context menu's commands by identifier (2 English ... 15 About); others do nothing.
  void MenuCommand(int32_t id);
  // The menu's entries as "text" with a leading "*" when checked (tests, hosts).
  QStringList MenuTexts() const;

  // ---- Children (hosts and tests) ----
  TextureTriangle& TT() const { return *tt_; }
  PlotKit::ChartDisplay& ChartSoilProperties() const { return *chart_; }
  const std::shared_ptr<RecordSet>& ChartRS() const { return chartRS_; }
  InkWell::EntryBox& EBTextureClass() const { return *ebTextureClass_; }
  InkWell::EntryBox& EBOrganicMatter() const { return *ebInput_[0]; }
  InkWell::EntryBox& EBSalinity() const { return *ebInput_[1]; }
  InkWell::EntryBox& EBGravel() const { return *ebInput_[2]; }
  InkWell::EntryBox& EBCompaction() const { return *ebInput_[3]; }
  InkWell::EntryBox& EBMoisture() const { return *ebInput_[4]; }
  WidgetPack::Slider& SliderOrganicMatter() const { return *slider_[0]; }
  WidgetPack::Slider& SliderSalinity() const { return *slider_[1]; }
  WidgetPack::Slider& SliderGravel() const { return *slider_[2]; }
  WidgetPack::Slider& SliderCompaction() const { return *slider_[3]; }
  WidgetPack::Slider& SliderMoisture() const { return *slider_[4]; }
  // The result displays in the order of Display(): WP, FC, Sat, PAW, SatCond, BD,
  // matric tension, total tension, unsaturated conductivity.
  enum DisplayIndex { DWP, DFC, DSat, DPAW, DSatCond, DBD, DMatric, DTotal, DUSatCond, DisplayCount };
  WidgetPack::DisplayControl& Display(int index) const { return *display_[index]; }
  WidgetPack::DisplayControl& DCBulkDensityUnits() const { return *dcBulkDensityUnits_; }
  QString GravelUnitsCaption() const;
  QString UnitCaption(const char* labelName) const;  // "LPAWUnits", "LSatCondUnits", ...
  QRect ChildGeometryTwips(const QWidget& child) const;
  bool EventsEnabled() const { return eventsEnabled_; }

  // Hook for tests: shows the context menu at a point and returns the chosen
  // identifier (default: a QMenu run modally at the cursor).
  std::function<int32_t(const QStringList& texts)> RunMenu;
  // Hook for tests and hosts: opens a help page ("contents", "index", "search").
  std::function<void(const QString& page)> OpenHelp;

 signals:
  void Change();
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void UnitSystemSet(int32_t UnitSystem);
  void GravelUnitsSet(int32_t GravelUnits);
  void TensionRangeSet(int32_t Range);

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFont(const platform::FontSpec& value);
  void CreateChildren();
  void SetUpChart();
  void ReadContactTexts();
  // The calculation chain (SoilWaterCalculation.cpp).
  void Calculate();
  void CalculateMoisture();
  void DisplayValues();
  void UpdateGraph();
  void Recalculate();  // Calculate, CalculateMoisture, DisplayValues, UpdateGraph
  void ApplyUnitSystem();
  void ApplyGravelLimits();
  void WriteTensionAxis();
  // Input handlers.
  void InputChanged(int group, bool fromSlider);
  void MoistureBoxChanged();
  void MoistureSliderChanged();
  void MoistureBoxLostFocus();
  void TextureClassChanged();
  void TextureChanged(int32_t sand, int32_t clay);
  void TriangleMouseOver(int32_t sand, int32_t clay);
  void ReleasedOver(const char* handler, int16_t button, int16_t shift, float x, float y);
  void PopUpMenu();
  // The organic matter and salinity lets: limited to 0..maximum, stored, written to
  // the group's box and slider and recalculated when it changed.
  void SetGroupInput(double& field, double value, double maximum, int group, const char* name);
  // Writes a value into a group's entry box and slider without their echoes.
  void WriteGroup(int group, double value);
  QString ReportLine(bool fileLayout) const;

  // Inputs.
  int32_t percentSand_ = 20;               // % of the fine earth
  int32_t percentClay_ = 20;               // % of the fine earth
  double percentOrganicMatter_ = 2.5;      // % by weight
  double salinityEC_ = 0;                  // dS/m
  int32_t percentGravel_ = 0;              // % by volume or weight, as gravelUnits_ says
  double densityFactor_ = 1;               // ratio
  double percentMoisture_ = 0;             // % by volume
  LoamView::PercentEnum gravelUnits_ = LoamView::Volume;
  LoamView::SoilEquationEnum soilEquation_ = LoamView::Saxton2005Texture;
  LoamView::UnitSystemEnum unitSystem_ = LoamView::English;
  LoamView::TenDisplayRangeEnum tenDisplayRange_ = LoamView::Large;
  // Results.
  double gravelVolumeFraction_ = 0, gravelWeightFraction_ = 0;  // fraction
  double wiltingPoint_ = 0, fieldCapacity_ = 0, saturation_ = 0;  // volume fraction
  double availableWater_ = 0;     // length of water per length of soil
  double bulkDensity_ = 0;        // g/cm^3
  double satHydraulicCond_ = 0;   // mm/hr
  double airEntryTension_ = 0;    // kPa
  double tensionCoefficientA_ = 0, tensionExponentB_ = 0;
  double matricTension_ = 0, totalTension_ = 0;  // kPa
  double hydraulicCond_ = 0;      // mm/hr
  QString calculationMessage_;
  // Display factors (set by the unit system).
  double wiltingPointFactor_ = 100, fieldCapacityFactor_ = 100, saturationFactor_ = 100;  // fraction to % Vol
  double availableWaterFactor_ = 12;  // fraction to in/ft or cm/cm
  double conductivityFactor_ = 1;     // mm/hr to in/hr or mm/hr
  double bulkDensityFactor_ = 1;      // g/cm^3 to lb/ft^3 or g/cm^3
  double tensionFactor_ = 1;          // kPa to bar or kPa
  // Panel state.
  bool eventsEnabled_ = false;
  bool displayUnitSelection_ = true;
  ColorValue borderColor_ = 0;
  Appearance look_;  // font, border (none), mouse pointer
  int16_t mousePointerHot_ = 2;
  std::shared_ptr<UnitConversion> unitConverter_;
  // The chart's record set: one double field for each of these.
  static constexpr std::array<const char*, 4> ChartFields = {"Soil Moisture", "Matric Tension", "Total Tension",
                                                             "Hydraulic Cond."};
  std::shared_ptr<RecordSet> chartRS_;
  // Children.
  TextureTriangle* tt_ = nullptr;
  PlotKit::ChartDisplay* chart_ = nullptr;
  InkWell::EntryBox* ebTextureClass_ = nullptr;
  std::array<InkWell::EntryBox*, 5> ebInput_{};   // organic matter, salinity, gravel, compaction, moisture
  std::array<WidgetPack::Slider*, 5> slider_{};
  std::array<WidgetPack::DisplayControl*, DisplayCount> display_{};
  WidgetPack::DisplayControl* dcBulkDensityUnits_ = nullptr;
  std::array<QLabel*, DisplayCount + 1> rowLabel_{};  // row labels, then the texture class label
  std::array<QLabel*, DisplayCount> unitLabel_{};     // units of each row (bulk density: none)
  std::array<QLabel*, 5> groupUnits_{};               // units of the slider groups (compaction: none)
  std::array<QGroupBox*, 7> frame_{};  // Units, Characteristics, OM, salinity, gravel, compaction, moisture
  std::array<QRadioButton*, 2> obUnits_{};
};
