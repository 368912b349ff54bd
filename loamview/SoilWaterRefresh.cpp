// The soil water panel's one way through a change: the figures from soilcalc's
// calculation of the soil (Calculate), the moisture calculator's figures
// (CalculateMoisture), and the writing of the children that show them
// (RefreshChildren), each child with its signals blocked. Also the unit system and
// the gravel units, which change what the children say and in which units.

#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "common/ErrorNumber.h"
#include "common/Text.h"
#include "inkwell/EntryBox.h"
#include "loamview/SoilWaterControl.h"
#include "loamview/TextureTriangle.h"
#include "plotkit/render/ChartDisplay.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/Slider.h"

namespace LoamView {

using namespace PlotKit;

using Errors::Arg;
namespace Soil = SoilPropertiesReport;

namespace {

// A display's text: empty for 0 or less, else the value with `decimals` right-aligned in 4.
std::string DisplayNumber(double value, double factor, int decimals) {
  if (value <= 0) return {};
  return Text::NumberFormat(value * factor, decimals, 4, AlignRight, 0, 0, false);
}
}  // namespace

// ---- The calculation -------------------------------------------------------------------

void SoilWaterControl::Recalculate(uint32_t parts, const QObject* source) {
  Calculate();
  CalculateMoisture();
  RefreshChildren(parts | Recalculated, source);
}

void SoilWaterControl::Calculate() {
  Trapped("Calculate", {}, [&] {
    calculationMessage_.clear();
    if (!SoilHydrologyCalculations::ComputedTextures.Holds(soil_.PercentSand, soil_.PercentClay)) {
      // No texture the equations take: no figures, and the gravel as it was.
      Soil::SoilResults none;
      none.GravelVolumeFraction = figures_.GravelVolumeFraction;
      none.GravelWeightFraction = figures_.GravelWeightFraction;
      figures_ = none;
    } else {
      Soil::SoilResults figures;
      try {
        Soil::CalculateSoil(soil_, figures);
      } catch (const NumberedError& refusal) {
        // A soil the equations refuse has no property set: the displays and the
        // chart are cleared and the reason is kept for the host and the tool tip.
        // What the equations settled before refusing (the compaction, the gravel) stays.
        calculationMessage_ = QString::fromStdString(refusal.Description);
        Soil::SoilResults kept;
        kept.GravelVolumeFraction = figures.GravelVolumeFraction;
        kept.GravelWeightFraction = figures.GravelWeightFraction;
        kept.DensityFactor = figures.DensityFactor > 0 ? figures.DensityFactor : 1;
        figures = kept;
      }
      figures_ = figures;
      // The compaction the equations settled on (derived from a density given) is the soil's now.
      soil_.DensityFactor = figures_.DensityFactor;
    }
    conductivityFactor_ = unitConverter_->Conversion("mm/hr", soil_.UnitSystem == SI ? "mm/hr" : "in/hr");
  });
}

double SoilWaterControl::CalculateConductivity(double Moisture) {
  return Trapped("CalculateConductivity", {Arg(Moisture)},
                 [&] { return Soil::CalculateConductivity(soil_, figures_, Moisture); }, 0.0);
}

double SoilWaterControl::CalculateMatricTension(double MoistureValue) {
  return Trapped("CalculateMatricTension", {Arg(MoistureValue)},
                 [&] { return Soil::CalculateMatricTension(figures_, MoistureValue); }, 0.0);
}

double SoilWaterControl::CalculateOsmoticTension(double MoistureValue) {
  return Trapped("CalculateOsmoticTension", {Arg(MoistureValue)},
                 [&] { return Soil::CalculateOsmoticTension(soil_, figures_, MoistureValue); }, 0.0);
}

void SoilWaterControl::CalculateMoisture() {
  Trapped("CalculateMoisture", {}, [&] {
    // The calculator's moisture stays between the wilting point and saturation.
    if (figures_.Saturation * 100 < percentMoisture_) {
      percentMoisture_ = figures_.Saturation * 100;
      emit PropertyChanged(QStringLiteral("PercentMoisture"));
    } else if (figures_.WiltingPoint * 100 > percentMoisture_) {
      percentMoisture_ = figures_.WiltingPoint * 100;
      emit PropertyChanged(QStringLiteral("PercentMoisture"));
    }
    if (!Soil::HasPropertySet(figures_)) {
      // No property set: nothing to say about the moisture.
      matricTension_ = totalTension_ = hydraulicCond_ = 0;
      return;
    }
    const double theta = percentMoisture_ * 0.01;
    matricTension_ = CalculateMatricTension(theta);
    totalTension_ = CalculateOsmoticTension(theta) + matricTension_;
    hydraulicCond_ = CalculateConductivity(theta);
  });
}

// ---- Writing the children ----------------------------------------------------------------

void SoilWaterControl::RefreshChildren(uint32_t parts, const QObject* source) {
  // The limits first, so that the values written next are taken whole.
  if (parts & GravelLimits) {
    const int32_t maximum = SoilHydrologyCalculations::MaximumGravel(soil_.GravelUnits);
    groupUnits_[GravelGroup]->setText(soil_.GravelUnits == Volume ? "% Vol" : "% Wt");
    const QSignalBlocker sliderQuiet(slider_[GravelGroup]), boxQuiet(ebInput_[GravelGroup]);
    Errors::Step([&] { slider_[GravelGroup]->SetMaxValue(maximum); });
    Errors::Step([&] { ebInput_[GravelGroup]->SetMaxValue(maximum); });
  }
  const double inputs[] = {soil_.PercentOrganicMatter, soil_.SalinityEC, static_cast<double>(soil_.PercentGravel),
                           soil_.DensityFactor};
  for (int group = 0; group < 4; ++group)
    if (parts & InputPart(group)) WriteGroup(group, inputs[group], source);
  if (parts & SettledCompaction) {
    // The equations may have limited the compaction or derived it from a density.
    const double factor = soil_.DensityFactor;
    if (factor > 0 && ebInput_[CompactionGroup]->ValueNumber() != factor) WriteGroup(CompactionGroup, factor, nullptr);
  }
  if (parts & MoistureInput) {
    const QSignalBlocker sliderQuiet(slider_[MoistureGroup]), boxQuiet(ebInput_[MoistureGroup]);
    if (source != slider_[MoistureGroup]) Errors::Step([&] { slider_[MoistureGroup]->SetValue(percentMoisture_); });
    if (source != ebInput_[MoistureGroup])
      Errors::Step([&] { ebInput_[MoistureGroup]->SetValueNumber(percentMoisture_); });
  }
  if (parts & Triangle) {
    const QSignalBlocker quiet(tt_);
    int32_t sand = soil_.PercentSand, clay = soil_.PercentClay;
    tt_->SetTexture(sand, clay);
  }
  // New axes are drawn once, with the rows that go with them.
  const bool axes = parts & (UnitTexts | TensionAxis);
  if (axes) chart_->SetAllowRedraw(false);
  if (parts & UnitTexts) Errors::Step([&] { WriteUnitTexts(); });
  if (axes) WriteTensionAxis();
  if (parts & Figures) WriteFigures();
  if (parts & ChartRows) WriteChartRows();
  if (axes) chart_->SetAllowRedraw(true);
}

void SoilWaterControl::WriteGroup(int group, double value, const QObject* source) {
  const QSignalBlocker boxQuiet(ebInput_[group]), sliderQuiet(slider_[group]);
  if (source != ebInput_[group]) Errors::Step([&] { ebInput_[group]->SetValueNumber(value); });
  if (source != slider_[group]) Errors::Step([&] { slider_[group]->SetValue(value); });
}

void SoilWaterControl::WriteFigures() {
  Trapped("DisplayValues", {}, [&] {
    setToolTip(calculationMessage_);
    Errors::Step([&] {
      const QSignalBlocker quiet(ebTextureClass_);
      ebTextureClass_->SetValueString(QString::fromStdString(
          Soil::TextureClass(soil_.PercentSand, soil_.PercentClay, figures_.GravelVolumeFraction)));
    });
    const bool si = soil_.UnitSystem == SI;
    const struct {
      int Index;
      double Value, Factor;
      int Decimals;
    } rows[] = {
        {DWP, figures_.WiltingPoint, wiltingPointFactor_, 1},
        {DFC, figures_.FieldCapacity, fieldCapacityFactor_, 1},
        {DSat, figures_.Saturation, saturationFactor_, 1},
        {DMatric, matricTension_, tensionFactor_, si ? 0 : 2},
        {DTotal, totalTension_, tensionFactor_, si ? 0 : 2},
        {DPAW, figures_.AvailableWater, availableWaterFactor_, 2},
        {DSatCond, figures_.SatHydraulicCond, conductivityFactor_, 2},
        {DBD, figures_.BulkDensity, bulkDensityFactor_, 2},
    };
    for (const auto& row : rows)
      Errors::Step([&] {
        display_[row.Index]->SetCaption(QString::fromStdString(DisplayNumber(row.Value, row.Factor, row.Decimals)));
      });
    Errors::Step([&] {
      // Without a property set the conductivity display is empty as well.
      display_[DUSatCond]->SetCaption(
          Soil::HasPropertySet(figures_)
              ? QString::fromStdString(Soil::FormatScientific(hydraulicCond_ * conductivityFactor_))
              : QString());
    });
  });
}

void SoilWaterControl::WriteChartRows() {
  Trapped("UpdateGraph", {}, [&] {
    chartRS_->ClearValues();
    static const std::vector<VariantValue> keys = [] {
      std::vector<VariantValue> fields;
      for (const char* field : ChartFields) fields.emplace_back(std::string(field));
      return fields;
    }();
    if (Soil::HasPropertySet(figures_)) {
      // A failing equation leaves its field as it was in the previous record.
      double matric = 0, total = 0, conductivity = 0;
      auto add = [&](double moisture, bool closing) {
        const double theta = moisture * 0.01;
        Errors::Step([&] { matric = closing ? 0.0 : CalculateMatricTension(theta) * tensionFactor_; });
        Errors::Step([&] { total = closing ? 0.0 : CalculateOsmoticTension(theta) * tensionFactor_ + matric; });
        Errors::Step([&] { conductivity = CalculateConductivity(theta) * conductivityFactor_; });
        Errors::Step([&] {
          chartRS_->AddRecord(keys, {VariantValue(moisture), VariantValue(matric), VariantValue(total),
                                     VariantValue(conductivity)});
        });
      };
      const int low = std::max(1, static_cast<int>(std::floor(figures_.WiltingPoint * 100)));
      const int high = std::min(60, static_cast<int>(std::floor(figures_.Saturation * 100)));
      for (int i = low; i <= high; ++i) add(i, false);
      add(figures_.Saturation * 100, false);
      add(figures_.Saturation * 100, true);
    }
    chart_->RefreshChart();
  });
}

// ---- Units ----------------------------------------------------------------------------------

void SoilWaterControl::SetUnitSystem(int32_t value) {
  Trapped("UnitSystem", {Arg::Type("UnitSystemEnum")}, [&] {
    // A loading panel keeps the unit system it is given at the end of loading.
    if (Loading()) return;
    const UnitSystemEnum system = value == SI ? SI : English;
    if (system == soil_.UnitSystem) return;
    soil_.UnitSystem = system;
    Errors::Step([&] { ApplyUnitFactors(); });
    RefreshChildren(UnitTexts | Figures | ChartRows);
    emit UnitSystemSet(soil_.UnitSystem);
  });
}

void SoilWaterControl::ApplyUnitFactors() {
  const bool si = soil_.UnitSystem == SI;
  auto conversion = [&](const char* from, const char* to) { return unitConverter_->Conversion(from, to); };
  wiltingPointFactor_ = fieldCapacityFactor_ = saturationFactor_ = conversion("", "% Vol");
  availableWaterFactor_ = conversion("", si ? "cm/cm" : "in/ft");
  conductivityFactor_ = conversion("mm/hr", si ? "mm/hr" : "in/hr");
  bulkDensityFactor_ = conversion("g/cm^3", si ? "g/cm^3" : "lb/ft^3");
  tensionFactor_ = conversion("kPa", si ? "kPa" : "bar");
}

void SoilWaterControl::WriteUnitTexts() {
  const bool si = soil_.UnitSystem == SI;
  {
    const QSignalBlocker quiet(obUnits_[si ? 1 : 0]);
    obUnits_[si ? 1 : 0]->setChecked(true);
  }
  unitLabel_[DPAW]->setText(si ? "cm/cm" : "in/ft");
  unitLabel_[DSatCond]->setText(si ? "mm/hr" : "in/hr");
  dcBulkDensityUnits_->SetUnits(si ? "g/cm^3" : "lb/ft^3");
  unitLabel_[DMatric]->setText(si ? "kPa" : "bar");
  unitLabel_[DTotal]->setText(si ? "kPa" : "bar");
  unitLabel_[DUSatCond]->setText(si ? "mm/hr" : "in/hr");
  std::shared_ptr<Chart> chart = chart_->Chart(1);
  if (!chart) return;
  chart->YAxis()->SetUnits(si ? "(kPa)" : "(bar)");
  Axis& y2 = *chart->Y2Axis();
  y2.SetUnits(si ? "(mm/hr)" : "(in/hr)");
  y2.SetScaleMinimum(si ? 0.001 : 0.0001);
  y2.SetScaleMaximum(si ? 100 : 10);
}

void SoilWaterControl::WriteTensionAxis() {
  std::shared_ptr<Chart> chart = chart_->Chart(1);
  if (!chart) return;
  const bool si = soil_.UnitSystem == SI, small = tenDisplayRange_ == Small;
  Axis& y = *chart->YAxis();
  y.SetScaleMaximum(small ? (si ? 50 : 0.5) : (si ? 1500 : 15));
  y.SetMajorDivision(small ? (si ? 10 : 0.1) : (si ? 300 : 3));
}

void SoilWaterControl::SetGravelUnits(int32_t value) {
  Trapped("GravelUnits", {Arg::Type("PercentEnum")}, [&] {
    const PercentEnum units = value == Volume ? Volume : Weight;
    if (units == soil_.GravelUnits) return;
    soil_.GravelUnits = units;
    // The same gravel in the new units: the calculation filled both fractions.
    const double fraction = units == Volume ? figures_.GravelVolumeFraction : figures_.GravelWeightFraction;
    RefreshChildren(GravelLimits);
    SetPercentGravel(static_cast<int32_t>(std::nearbyint(fraction * 100)));
    emit GravelUnitsSet(soil_.GravelUnits);
  });
}

}  // namespace LoamView
