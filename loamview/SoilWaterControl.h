#pragma once
// SoilWaterControl: the soil water panel. It takes a soil's texture (on its
// texture triangle), organic matter, salinity, gravel and compaction, computes the
// hydraulic property set by the chosen texture equations, names the texture class,
// shows wilting point, field capacity, saturation, available water, saturated
// conductivity and bulk density, the tensions and conductivity at a chosen
// moisture, and draws the water characteristic chart, in English or SI units.
//
// The panel's shape: its state is the soil it edits (soilcalc's SoilInputs, the
// moisture of the calculator and the chart's tension range); every figure comes
// from soilcalc's calculation of that state; and a change runs one way: the new
// input is stored, the figures are recalculated, and RefreshChildren writes the
// children that show what changed, with their signals blocked, so that nothing a
// child echoes comes back. While the panel applies its defaults or its stored
// properties it is loading: values are stored without calculating.
//
// Files: SoilWaterControl.cpp (children, life cycle, persistence, the published
// properties and the input handlers), SoilWaterRefresh.cpp (the calculation, the
// units, and the writing of the children), SoilWaterReport.cpp (the soil
// properties report), SoilWaterLayout.cpp (the layout in twips, pure, and its
// application), SoilWaterPaint.cpp (the border), SoilWaterMenu.cpp (context menu,
// help, output).

#include <QString>
#include <QUrl>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "loamview/LoamViewTypes.h"
#include "platform/Fonts.h"
#include "soilcalc/SoilPropertiesReport.h"
#include "widgetpack/ControlFrame.h"

class QLabel;
class QGroupBox;
class QRadioButton;
class QIODevice;
class QPrinter;
namespace PlotKit {
class ChartDisplay;
}
class RecordSet;
class UnitConversion;
namespace InkWell { class EntryBox; }
namespace WidgetPack { class Slider; class DisplayControl; }

namespace LoamView {

class TextureTriangle;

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
  int32_t PercentSand() const { return soil_.PercentSand; }
  void SetPercentSand(int32_t value);
  int32_t PercentClay() const { return soil_.PercentClay; }
  void SetPercentClay(int32_t value);
  double PercentOrganicMatter() const { return soil_.PercentOrganicMatter; }
  void SetPercentOrganicMatter(double value);
  double SalinityEC() const { return soil_.SalinityEC; }
  void SetSalinityEC(double value);
  int32_t PercentGravel() const { return soil_.PercentGravel; }
  void SetPercentGravel(int32_t value);
  int32_t PercentMoisture() const;  // the stored moisture to the nearest whole number, halves to even
  void SetPercentMoisture(int32_t value);
  double Compaction() const { return soil_.DensityFactor; }
  // The density the figures were computed with (a density given since: that one).
  double BulkDensity() const { return figures_.BulkDensity; }
  void SetBulkDensity(double value);

  // ---- Results (internal units: volume fractions, kPa, mm/hr, g/cm^3) ----
  double FieldCapacity() const { return figures_.FieldCapacity; }
  double HydraulicCond() const { return hydraulicCond_; }
  double Saturation() const { return figures_.Saturation; }
  double SatHydraulicCond() const { return figures_.SatHydraulicCond; }
  double MatricTension() const { return matricTension_; }
  double TotalTension() const { return totalTension_; }
  double WiltingPoint() const { return figures_.WiltingPoint; }
  double AvailableWater() const { return figures_.AvailableWater; }
  double GravelVolumeFraction() const { return figures_.GravelVolumeFraction; }
  double GravelWeightFraction() const { return figures_.GravelWeightFraction; }
  double StoredMoisture() const { return percentMoisture_; }  // % Vol, not rounded
  // Why the equations gave no property set for the current soil (empty when they did).
  QString CalculationMessage() const { return calculationMessage_; }
  double CalculateConductivity(double Moisture);
  double CalculateMatricTension(double MoistureValue);
  double CalculateOsmoticTension(double MoistureValue);

  // ---- Settings ----
  UnitSystemEnum UnitSystem() const { return soil_.UnitSystem; }
  void SetUnitSystem(int32_t value);
  PercentEnum GravelUnits() const { return soil_.GravelUnits; }
  void SetGravelUnits(int32_t value);
  TenDisplayRangeEnum TenDisplayRange() const { return tenDisplayRange_; }
  void SetTenDisplayRange(int32_t value);
  SoilEquationEnum SoilEquation() const { return static_cast<SoilEquationEnum>(soil_.SoilEquation); }
  void SetSoilEquation(int32_t value);
  bool DisplayUnitSelection() const { return displayUnitSelection_; }
  void SetDisplayUnitSelection(bool value);
  ColorValue BorderColor() const { return borderColor_; }
  void SetBorderColor(ColorValue value);
  BorderStyleEnum BorderStyle() const { return look_.BorderStyle; }
  void SetBorderStyle(BorderStyleEnum value);
  int32_t BorderWidth() const { return look_.BorderWidth; }
  void SetBorderWidth(int32_t value);
  // Asks for a size in twips; a width or height that is not above 0 leaves the size
  // as it is. The layout may make the panel larger than asked.
  void Size(double Width, double Height);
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
  // The pictures the triangle shows as its pointer while MousePointer or
  // MousePointerHot is 99 (custom): MouseIcon outside the textures the panel
  // computes, MouseIconHot over them. Taken at the next mouse move over it.
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  std::shared_ptr<QImage> MouseIconHot() const { return mouseIconHot_; }
  void SetMouseIconHot(std::shared_ptr<QImage> value);

  // ---- Report ----
  QString Headers() const;
  QString Units() const;
  QString SoilProperties() const;
  QString SoilLabels() const;
  QString SoilUnits() const;
  QString SoilData() const;
  // Writes the file layout's three lines (CR LF) to FilePath, replacing the
  // file, or with `Append` behind what it holds (creating it when absent); an
  // empty path does nothing.
  void SaveSoilProperties(const QString& FilePath, bool Append = false);
  // Writes the three lines into a file the caller holds open for writing (a
  // QFile, QSaveFile or QBuffer), at its current position; the caller closes it.
  void SaveSoilProperties(QIODevice& File);
  // Prints the report lines. `NextPosition` carries the last line's position (device
  // units) between calls; 0 starts with the label and unit lines. On a printer whose
  // document the host has started (a QPainter active on it), consecutive calls put
  // their lines one under the other on that page, and on the next page (starting
  // with the label and unit lines again) when it is full; the host ends the
  // document. Otherwise each call prints a document of its own (after the print
  // dialog when no printer is given, and then `NextPosition` ends at 0).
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
  // The least size the last layout found room for every child in, in pixels; it
  // grows with the desktop font, and a host window's least size follows it.
  QSize minimumSizeHint() const override { return least_; }
  // True while the panel applies its defaults or stored properties.
  bool Loading() const { return phase_ == Phase::Loading; }

  // Hook for tests: shows the context menu at a point and returns the chosen
  // identifier (default: a QMenu run modally at the cursor).
  std::function<int32_t(const QStringList& texts)> RunMenu;
  // Hook for tests and hosts: opens a help page ("contents", "index", "search").
  // Without it the panel opens the page of its own help that ships beside the
  // library: Help/LoamCurve in the library's folder (HelpPage), through OpenUrl.
  std::function<void(const QString& page)> OpenHelp;
  // The page of the soil water help, in its "LoamCurve" folder, that a help
  // request ("contents", "index", "search") opens, with its anchor.
  static QString HelpPage(const QString& request);
  // Opens an address with the desktop's program for it; tests replace it.
  static std::function<bool(const QUrl& url)> OpenUrl;

 signals:
  void Change();
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void UnitSystemSet(int32_t UnitSystem);
  void GravelUnitsSet(int32_t GravelUnits);
  void TensionRangeSet(int32_t Range);

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  void DesktopFontChanged() override { ApplyFont(look_.Font); }
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The five input groups (a slider and its box each), in the order of their rows.
  enum Group { OrganicMatterGroup, SalinityGroup, GravelGroup, CompactionGroup, MoistureGroup };
  QSize least_;
  // The width at which a group's entry box shows the widest value it takes whole.
  int EntryWidth(int group) const;
  std::string SoilFileBytes() const;
  void ApplyFont(const platform::FontSpec& value);
  // The children a change writes (RefreshChildren).
  enum Part : uint32_t {
    OrganicMatterInput = 1u << 0,  // entry box and slider of each input, in group order
    SalinityInput = 1u << 1,
    GravelInput = 1u << 2,
    CompactionInput = 1u << 3,
    MoistureInput = 1u << 4,
    SettledCompaction = 1u << 5,  // the compaction the equations settled on, where the box differs
    Figures = 1u << 6,            // the texture class, the result displays and the tool tip
    ChartRows = 1u << 7,
    UnitTexts = 1u << 8,          // unit labels, option buttons and chart axes of the unit system
    TensionAxis = 1u << 9,
    GravelLimits = 1u << 10,      // gravel units label and the gravel maximum
    Triangle = 1u << 11,          // the triangle's texture
    // What a recalculation writes besides the input that changed.
    Recalculated = SettledCompaction | MoistureInput | Figures | ChartRows,
  };
  static constexpr uint32_t InputPart(int group) { return 1u << group; }
  enum class Phase { Loading, Live };

  void CreateChildren();
  void SetUpChart();
  void ReadContactTexts();
  // The calculation (SoilWaterRefresh.cpp): the figures from the soil, then the
  // moisture calculator's from the moisture, both from soilcalc; no child is written.
  void Calculate();
  void CalculateMoisture();
  // Calculate, CalculateMoisture, then the children of `parts` and the recalculated ones.
  void Recalculate(uint32_t parts, const QObject* source = nullptr);
  // Writes the children of `parts` from the state, each with its signals blocked;
  // `source` (the child the user changed) keeps its own value.
  void RefreshChildren(uint32_t parts, const QObject* source = nullptr);
  void WriteGroup(int group, double value, const QObject* source);
  void WriteFigures();
  void WriteChartRows();
  void WriteUnitTexts();
  void WriteTensionAxis();
  void ApplyUnitFactors();
  // A texture for the panel: kept within the triangle's limits, stored, recalculated
  // and reported by Change when it differs from the current one.
  void TakeTexture(int32_t sand, int32_t clay, uint32_t parts);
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
  // The organic matter and salinity lets: limited to 0..maximum, stored, and, when
  // the value changed, written to the group's box and slider and recalculated.
  void SetGroupInput(double& field, double value, double maximum, int group, const char* name);
  QString ReportLine(bool fileLayout) const;

  // The soil the panel edits, as soilcalc's calculation takes it.
  SoilPropertiesReport::SoilInputs soil_;
  double percentMoisture_ = 0;  // % by volume, the moisture calculator's
  TenDisplayRangeEnum tenDisplayRange_ = Large;
  // What the calculation made of it (internal units: fractions, kPa, mm/hr, g/cm^3).
  SoilPropertiesReport::SoilResults figures_;
  double matricTension_ = 0, totalTension_ = 0;  // kPa, at the calculator's moisture
  double hydraulicCond_ = 0;                      // mm/hr, at the calculator's moisture
  QString calculationMessage_;
  // Display factors (set by the unit system).
  double wiltingPointFactor_ = 100, fieldCapacityFactor_ = 100, saturationFactor_ = 100;  // fraction to % Vol
  double availableWaterFactor_ = 12;  // fraction to in/ft or cm/cm
  double conductivityFactor_ = 1;     // mm/hr to in/hr or mm/hr
  double bulkDensityFactor_ = 1;      // g/cm^3 to lb/ft^3 or g/cm^3
  double tensionFactor_ = 1;          // kPa to bar or kPa
  // Panel state.
  Phase phase_ = Phase::Live;
  bool displayUnitSelection_ = true;
  ColorValue borderColor_ = 0;
  // A new panel: flat border, 0 wide, black.
  Appearance look_{platform::FontSpec{}, 0x80000012u, 0x8000000Fu, BorderStyleEnum::Flat, 0, 0, nullptr};
  int16_t mousePointerHot_ = 2;
  std::shared_ptr<QImage> mouseIconHot_;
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

}  // namespace LoamView
