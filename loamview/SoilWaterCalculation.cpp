// The calculating core of the soil water panel: the property set from the inputs
// (Calculate), the moisture calculator (CalculateMoisture), the displays
// (DisplayValues), the water characteristic chart (UpdateGraph), and the unit
// system and gravel units that relabel and rescale them.

#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "common/ErrorNumber.h"
#include "common/Text.h"
#include "inkwell/EntryBox.h"
#include "loamview/SoilWaterControl.h"
#include "loamview/TextureTriangle.h"
#include "plotkit/render/ChartDisplay.h"
#include "soilcalc/SoilHydrologyCalculations.h"
#include "soilcalc/SoilPropertiesReport.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/Slider.h"

using namespace PlotKit;

using Errors::Arg;
using namespace LoamView;
namespace Soil = SoilHydrologyCalculations;

namespace {
constexpr double PercentPerFraction = 100;  // volume fraction to % Vol
constexpr int CompactionGroup = 3, MoistureGroup = 4, GravelGroup = 2;

// A display's text: empty for 0 or less, else the value with `decimals` right-aligned in 4.
std::string DisplayNumber(double value, double factor, int decimals) {
  // Cleared figures are 0, so without a property set a display goes blank instead of showing 0.0.
  if (value <= 0) return {};
  return Text::NumberFormat(value * factor, decimals, 4, AlignRight, 0, 0, false);
}
}  // namespace

// The order is fixed: the moisture step limits its value by the wilting point and saturation that
// Calculate has just set, and the displays and chart read what both have stored.
void SoilWaterControl::Recalculate() {
  Calculate();
  CalculateMoisture();
  DisplayValues();
  UpdateGraph();
}

// Clears the old property set, works out the new one in locals and then stores it. An early way
// out therefore leaves zeros, and the other methods recognise a missing set by
// tensionCoefficientA_ or tensionExponentB_ being 0.
void SoilWaterControl::Calculate() {
  Trapped("Calculate", {}, [&] {
    // A host's bulk density is used when no compaction is set: the equations then
    // derive the compaction from it.
    const double givenDensity = densityFactor_ > 0 ? 0 : bulkDensity_;
    // The given density has been saved above because bulkDensity_ is cleared here; clearing first
    // would hand the equations 0.
    saturation_ = bulkDensity_ = tensionCoefficientA_ = tensionExponentB_ = 0;
    fieldCapacity_ = wiltingPoint_ = availableWater_ = 0;
    // Nothing of a former soil survives into one without a property set.
    satHydraulicCond_ = airEntryTension_ = 0;
    calculationMessage_.clear();
    // Sand has to lie in 2 to 96 and clay has to be at least 2. A texture outside the limits ends
    // here with the cleared set.
    if (percentSand_ + percentClay_ > MaximumSandPlusClay || percentClay_ > MaximumClay || percentClay_ < 2 ||
        percentSand_ < 2 || percentSand_ > 96)
      return;
    // Only the fraction in the chosen unit is given, the other starts at 0: 20 % by volume becomes
    // 0.20 and 0.
    if (gravelUnits_ == Volume) {
      gravelWeightFraction_ = 0;
      gravelVolumeFraction_ = percentGravel_ * 0.01;
    } else {
      gravelVolumeFraction_ = 0;
      gravelWeightFraction_ = percentGravel_ * 0.01;
    }
    if (soilEquation_ != RawlsMorphology) {
      // density carries the given density in and the computed one out. The results stay in these
      // locals until the equations have finished, so a refusal halfway cannot leave a mixed set in
      // the members.
      double density = givenDensity, wp = 0, fc = 0, sat = 0, air = 0, a = 0, b = 0, ks = 0;
      try {
        if (soilEquation_ == Saxton1986Texture) {
          Soil::Raising::SoilPropertiesSaxton1986FromTexture(percentSand_, percentClay_, percentOrganicMatter_,
                                                            gravelVolumeFraction_, gravelWeightFraction_,
                                                            densityFactor_, density, wp, fc, sat, air, a, b, ks);
          // These equations hold only while field capacity stays below saturation.
          if (fc >= sat)
            throw NumberedError(ErrorNumbers::InvalidArgument,
                                "The Saxton (1986) texture equations give this soil a field capacity of " +
                                    Text::FixedText(fc * PercentPerFraction, 1) + " %, not below its saturation of " +
                                    Text::FixedText(sat * PercentPerFraction, 1) + " %.");
        } else {
          // This call takes sand and clay as fractions, where the 1986 one takes percents: 20 %
          // goes in as 0.20. Organic matter is a percent in both.
          Soil::Raising::SoilPropertiesSaxton2004FromTexture(percentSand_ * 0.01, percentClay_ * 0.01,
                                                            percentOrganicMatter_, gravelVolumeFraction_,
                                                            gravelWeightFraction_, densityFactor_, density, wp, fc,
                                                            sat, air, a, b, ks);
        }
        bulkDensity_ = density;
        wiltingPoint_ = wp;
        fieldCapacity_ = fc;
        saturation_ = sat;
        airEntryTension_ = air;
        tensionCoefficientA_ = a;
        tensionExponentB_ = b;
        satHydraulicCond_ = ks;
      } catch (const NumberedError& refusal) {
        // A soil the equations refuse has no property set: the displays and the
        // chart are cleared and the reason is kept for the host and the tool tip.
        calculationMessage_ = QString::fromStdString(refusal.Description);
        // A factor of 0 means that the compaction is still to be derived from a given density. The
        // refusal derived none, so the default of 1 is put back.
        if (densityFactor_ <= 0) densityFactor_ = 1;
      }
    }
    Errors::Step([&] {
      if (densityFactor_ > 0 && ebInput_[CompactionGroup]->ValueNumber() != densityFactor_) {
        eventsEnabled_ = false;
        ebInput_[CompactionGroup]->SetValueNumber(densityFactor_);
        slider_[CompactionGroup]->SetValue(densityFactor_);
        eventsEnabled_ = true;
      }
    });
    // The saline wilting point replaces the one from the equations. It needs the tension curve
    // stored above and has to come before the available water, which subtracts it.
    if (tensionCoefficientA_ != 0 && tensionExponentB_ != 0)
      wiltingPoint_ = Soil::SalineWiltingPoint(salinityEC_, fieldCapacity_, saturation_, airEntryTension_,
                                               tensionCoefficientA_, tensionExponentB_);
    // Gravel holds no available water, so its volume is taken off: field capacity 0.30, wilting
    // point 0.12 and gravel 0.10 give 0.18 * 0.90 = 0.162.
    availableWater_ = (fieldCapacity_ - wiltingPoint_) * (1 - gravelVolumeFraction_);
    conductivityFactor_ = unitConverter_->Conversion("mm/hr", unitSystem_ == SI ? "mm/hr" : "in/hr");
    setToolTip(calculationMessage_);
  });
}

// Takes the moisture as a volume fraction and gives mm/hr. The result is 0 without a property set,
// and also when the chosen equation yields no value.
double SoilWaterControl::CalculateConductivity(double Moisture) {
  return Trapped("CalculateConductivity", {Arg(Moisture)}, [&]() -> double {
    if (tensionCoefficientA_ == 0 || tensionExponentB_ == 0) return 0;
    std::optional<double> k;
    if (soilEquation_ == Saxton1986Texture)
      k = Soil::ConductivitySaxton1986FromTexture(Moisture, percentSand_, percentClay_, gravelVolumeFraction_,
                                                  saturation_, bulkDensity_);
    else if (soilEquation_ != RawlsMorphology)
      k = Soil::ConductivitySaxton2004FromTexture(Moisture, saturation_, satHydraulicCond_, tensionExponentB_);
    return k.value_or(0);
  }, 0.0);
}

double SoilWaterControl::CalculateMatricTension(double MoistureValue) {
  return Trapped("CalculateMatricTension", {Arg(MoistureValue)}, [&] {
    return Soil::Tension(MoistureValue, fieldCapacity_, saturation_, airEntryTension_, tensionCoefficientA_,
                         tensionExponentB_);
  }, 0.0);
}

double SoilWaterControl::CalculateOsmoticTension(double MoistureValue) {
  return Trapped("CalculateOsmoticTension", {Arg(MoistureValue)},
                 [&] { return Soil::OsmoticTension(MoistureValue, saturation_, salinityEC_); }, 0.0);
}

// Brings the chosen moisture between wilting point and saturation, then derives tension and
// conductivity from it. With 0.12 and 0.45 as the bounds, 5 % becomes 12 and 50 % becomes 45; each
// correction is announced to the host.
void SoilWaterControl::CalculateMoisture() {
  Trapped("CalculateMoisture", {}, [&] {
    // A cleared set has saturation 0, so a positive moisture becomes 0 here.
    if (saturation_ * 100 < percentMoisture_) {
      percentMoisture_ = saturation_ * 100;
      emit PropertyChanged(QStringLiteral("PercentMoisture"));
    } else if (wiltingPoint_ * 100 > percentMoisture_) {
      percentMoisture_ = wiltingPoint_ * 100;
      emit PropertyChanged(QStringLiteral("PercentMoisture"));
    }
    if (eventsEnabled_) {
      eventsEnabled_ = false;
      Errors::Step([&] { slider_[MoistureGroup]->SetValue(percentMoisture_); });
      Errors::Step([&] { ebInput_[MoistureGroup]->SetValueNumber(percentMoisture_); });
      eventsEnabled_ = true;
    }
    if (tensionCoefficientA_ == 0 || tensionExponentB_ == 0) {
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

void SoilWaterControl::DisplayValues() {
  Trapped("DisplayValues", {}, [&] {
    const bool enabled = eventsEnabled_;
    eventsEnabled_ = false;
    // Puts back the earlier flag on every way out, instead of simply turning events on:
    // SetUnitSystem calls this with events off and still needs them off afterwards.
    struct Restore {
      bool& flag;
      bool value;
      ~Restore() { flag = value; }
    } restore{eventsEnabled_, enabled};
    Errors::Step([&] {
      ebTextureClass_->SetValueString(QString::fromStdString(
          SoilPropertiesReport::TextureClass(percentSand_, percentClay_, gravelVolumeFraction_)));
    });
    const bool si = unitSystem_ == SI;
    // Each row gives the display, the stored value, its factor to the shown unit and the decimals.
    // Tensions are whole numbers in kPa but have two decimals in bar: 33 kPa shows as 33 or 0.33.
    const struct {
      int Index;
      double Value, Factor;
      int Decimals;
    } rows[] = {
        {DWP, wiltingPoint_, wiltingPointFactor_, 1},        {DFC, fieldCapacity_, fieldCapacityFactor_, 1},
        {DSat, saturation_, saturationFactor_, 1},           {DMatric, matricTension_, tensionFactor_, si ? 0 : 2},
        {DTotal, totalTension_, tensionFactor_, si ? 0 : 2}, {DPAW, availableWater_, availableWaterFactor_, 2},
        {DSatCond, satHydraulicCond_, conductivityFactor_, 2}, {DBD, bulkDensity_, bulkDensityFactor_, 2},
    };
    for (const auto& row : rows)
      Errors::Step([&] {
        display_[row.Index]->SetCaption(QString::fromStdString(DisplayNumber(row.Value, row.Factor, row.Decimals)));
      });
    Errors::Step([&] {
      // Without a property set the conductivity display is empty as well.
      const bool computed = tensionCoefficientA_ != 0 && tensionExponentB_ != 0;
      display_[DUSatCond]->SetCaption(
          computed ? QString::fromStdString(SoilPropertiesReport::FormatScientific(hydraulicCond_ * conductivityFactor_))
                   : QString());
    });
  });
}

void SoilWaterControl::UpdateGraph() {
  Trapped("UpdateGraph", {}, [&] {
    chartRS_->ClearValues();
    static const std::vector<VariantValue> keys = [] {
      std::vector<VariantValue> fields;
      for (const char* field : ChartFields) fields.emplace_back(std::string(field));
      return fields;
    }();
    if (tensionCoefficientA_ != 0 && tensionExponentB_ != 0) {
      // A failing equation leaves its field as it was in the previous record.
      double matric = 0, total = 0, conductivity = 0;
      // moisture is in percent. A closing record repeats the last moisture with both tensions at
      // 0, which takes the curves straight down to the axis at saturation.
      auto add = [&](double moisture, bool closing) {
        const double theta = moisture * 0.01;
        Errors::Step([&] { matric = closing ? 0.0 : CalculateMatricTension(theta) * tensionFactor_; });
        // matric is already in the shown unit, so only the osmotic part is multiplied by the
        // factor.
        Errors::Step([&] { total = closing ? 0.0 : CalculateOsmoticTension(theta) * tensionFactor_ + matric; });
        Errors::Step([&] { conductivity = CalculateConductivity(theta) * conductivityFactor_; });
        Errors::Step([&] {
          chartRS_->AddRecord(keys, {VariantValue(moisture), VariantValue(matric), VariantValue(total),
                                     VariantValue(conductivity)});
        });
      };
      // Whole percents first: a wilting point of 0.123 and a saturation of 0.456 run from 12 to
      // 45, and the exact 45.6 follows after the loop. The bounds keep the loop within 1 to 60,
      // and 60 is the end of the moisture axis.
      const int low = std::max(1, static_cast<int>(std::floor(wiltingPoint_ * 100)));
      const int high = std::min(60, static_cast<int>(std::floor(saturation_ * 100)));
      for (int i = low; i <= high; ++i) add(i, false);
      add(saturation_ * 100, false);
      add(saturation_ * 100, true);
    }
    chart_->RefreshChart();
  });
}

// ---- Units --------------------------------------------------------------------------

void SoilWaterControl::SetUnitSystem(int32_t value) {
  Trapped("UnitSystem", {Arg::Type("UnitSystemEnum")}, [&] {
    if (!eventsEnabled_) return;
    eventsEnabled_ = false;
    // The flag can be turned on without saving its old value, as the check above has shown that it
    // was on. This also covers the return for an unchanged unit system.
    struct Enable {
      bool& flag;
      ~Enable() { flag = true; }
    } enable{eventsEnabled_};
    const UnitSystemEnum system = value == SI ? SI : English;
    if (system == unitSystem_) return;
    unitSystem_ = system;
    // Redraw is held so that new labels and new curves appear together. The factors must be set
    // before DisplayValues and UpdateGraph multiply by them; the stored figures keep their own
    // units and need no recalculation.
    chart_->SetAllowRedraw(false);
    Errors::Step([&] { ApplyUnitSystem(); });
    DisplayValues();
    UpdateGraph();
    chart_->SetAllowRedraw(true);
    emit UnitSystemSet(unitSystem_);
  });
}

// Sets the labels and the factors from the units the figures are stored in: volume fraction,
// mm/hr, g/cm^3 and kPa.
void SoilWaterControl::ApplyUnitSystem() {
  const bool si = unitSystem_ == SI;
  auto conversion = [&](const char* from, const char* to) { return unitConverter_->Conversion(from, to); };
  wiltingPointFactor_ = fieldCapacityFactor_ = saturationFactor_ = conversion("", "% Vol");
  // Button 1 is metric and 0 is English. setChecked does not raise clicked, so this does not lead
  // back to SetUnitSystem.
  obUnits_[si ? 1 : 0]->setChecked(true);
  unitLabel_[DPAW]->setText(si ? "cm/cm" : "in/ft");
  availableWaterFactor_ = conversion("", si ? "cm/cm" : "in/ft");
  unitLabel_[DSatCond]->setText(si ? "mm/hr" : "in/hr");
  conductivityFactor_ = conversion("mm/hr", si ? "mm/hr" : "in/hr");
  dcBulkDensityUnits_->SetUnits(si ? "g/cm^3" : "lb/ft^3");
  bulkDensityFactor_ = conversion("g/cm^3", si ? "g/cm^3" : "lb/ft^3");
  unitLabel_[DMatric]->setText(si ? "kPa" : "bar");
  unitLabel_[DTotal]->setText(si ? "kPa" : "bar");
  tensionFactor_ = conversion("kPa", si ? "kPa" : "bar");
  unitLabel_[DUSatCond]->setText(si ? "mm/hr" : "in/hr");
  std::shared_ptr<Chart> chart = chart_->Chart(1);
  if (!chart) return;
  chart->YAxis()->SetUnits(si ? "(kPa)" : "(bar)");
  WriteTensionAxis();
  Axis& y2 = *chart->Y2Axis();
  y2.SetUnits(si ? "(mm/hr)" : "(in/hr)");
  y2.SetScaleMinimum(si ? 0.001 : 0.0001);
  y2.SetScaleMaximum(si ? 100 : 10);
}

void SoilWaterControl::WriteTensionAxis() {
  std::shared_ptr<Chart> chart = chart_->Chart(1);
  if (!chart) return;
  const bool si = unitSystem_ == SI, small = tenDisplayRange_ == Small;
  Axis& y = *chart->YAxis();
  // Both units show the same span, 50 kPa or 0.5 bar and 1500 kPa or 15 bar, and each major
  // division is a fifth of it.
  y.SetScaleMaximum(small ? (si ? 50 : 0.5) : (si ? 1500 : 15));
  y.SetMajorDivision(small ? (si ? 10 : 0.1) : (si ? 300 : 3));
}

void SoilWaterControl::ApplyGravelLimits() {
  const bool volume = gravelUnits_ == Volume;
  groupUnits_[GravelGroup]->setText(volume ? "% Vol" : "% Wt");
  slider_[GravelGroup]->SetMaxValue(volume ? 50 : 65);
  ebInput_[GravelGroup]->SetMaxValue(volume ? 50 : 65);
}

void SoilWaterControl::SetGravelUnits(int32_t value) {
  Trapped("GravelUnits", {Arg::Type("PercentEnum")}, [&] {
    const PercentEnum units = value == Volume ? Volume : Weight;
    if (units == gravelUnits_) return;
    gravelUnits_ = units;
    // The same gravel in the new units: both fractions were filled by the last calculation.
    const double fraction = units == Volume ? gravelVolumeFraction_ : gravelWeightFraction_;
    const int32_t percent = static_cast<int32_t>(std::nearbyint(fraction * 100));
    // The limits must not cut a valid percent. Towards volume the maximum falls from 65 to 50, so
    // the smaller percent is set first; towards weight it rises, so the limits go first, or 60
    // would be held at 50.
    if (units == Volume) {
      groupUnits_[GravelGroup]->setText("% Vol");
      SetPercentGravel(percent);
      ApplyGravelLimits();
    } else {
      ApplyGravelLimits();
      SetPercentGravel(percent);
    }
    emit GravelUnitsSet(gravelUnits_);
  });
}
