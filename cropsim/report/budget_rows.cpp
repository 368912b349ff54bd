// The day's lines of the detailed water and chemical budget files: two budget
// rows, the soil moisture by layer, observed moisture on observation days, the
// check lines of the higher budget levels and the two chemical rows.

#include <string>

#include "common/CellPlan.h"
#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/Text.h"
#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"

using namespace CropSimRows;

namespace {

// A water depth as a percentage of the profile depth, e.g. "25.00%". The
// decimal point is "." like every number of the file.
std::string ProfilePercent(const CropSimState& s, double water, int32_t decimals, int32_t width) {
  const double depth = LayerOf(s, s.LastConductingLayer).Depth;
  if (depth == 0) throw Errors::RuntimeError(Errors::DivisionByZero);
  const std::string text = Text::FixedText(water / depth * 100, decimals) + "%";
  return Text::PadText(text, width, AlignRight, 0, 0, false);
}

// One line of per-layer values: each layer's cell, with `image` as the image
// layer's cell when given, else the image layer's value.
template <class F>
void FillLayerText(CropSimState& s, F value, const char* image = nullptr) {
  s.LayerValueText.resize(static_cast<std::size_t>(s.LayerCount));
  for (int32_t i = 1; i <= s.LayerCount; ++i) {
    const bool isImage = i == s.LayerCount;
    s.LayerValueText[i - 1] = isImage && image ? std::string(image) : value(LayerOf(s, i));
  }
}

void BudgetLayerLine(CropSimState& s, const char* label) {
  CropSimReport::Line(s.DetailFile, [&] { return std::string(label) + '\t' + JoinTabs(s.LayerValueText); });
}

constexpr const char* kEightBlanks = "        ";

// The cells of both chemical budget rows: the day's or the year's
// evapotranspiration, precipitation and irrigation.
constexpr auto kChemistryPlan = Text::MakeCellPlan({{2, 6}, {2, 6}, {2, 6}});

}  // namespace

namespace CropSimOutput {

void WriteDetailedRows(CropSimState& State) {
  CropSimState& s = State;
  if (s.PrintLevel < 1) return;
  const double precipitation = Today(s.DailyPrecipitation, s.DayNumber);
  const SoilLayer& image = LayerOf(s, s.LayerCount);
  const double deepDrainage = image.Outflow;
  // The day's date, looked through once for its rows; a day cell is digits
  // and blanks in parentheses.
  const bool dateAscii = Codepage::IsAscii(s.DateText);
  const double losses = s.Intercepted + s.Runoff + s.EvaporationStage1 + s.EvaporationStage2 + s.ActualTran;

  if (s.DetailFile.IsOpen()) {
    OutputFile& f = s.DetailFile;
    CropSimReport::Line(f, [&] {
      const double checkA =
          s.ProfileWater - s.DayStartWater - precipitation - s.IrrigationDepth + losses + s.Percolation;
      static constexpr auto kPlan = Text::MakeCellPlan({{2, 6}, {2, 6}, {2, 6}, {3, 6}, {2, 6}, {3, 6}, {2, 6},
                                                        {2, 6}, {2, 6}, {2, 6}, {2, 6}, {2, 7}, {2, 6}, {3, 6},
                                                        {3, 6}, {2, 6}, {1, 7}, {3, 7}});
      const double values[] = {s.TodayPET,       s.ActualET,           s.SoilEvap,       s.ActualTran,
                               s.EvapInt,        s.InterceptionCapacity, precipitation,  s.IrrigationDepth,
                               s.Runoff,         LayerOf(s, 1).Inflow, s.Percolation,    deepDrainage,
                               s.Canopy,         s.TranspirationRatio, s.YieldReduction, s.SnowDepth,
                               s.WaterTableDepth, checkA};
      Row row(f, s.DateText, dateAscii);
      row.Numbers(values, kPlan);
      return row;
    });
    CropSimReport::Line(f, [&] {
      const double checkB =
          s.TotalWater - s.DayStartTotalWater - precipitation - s.IrrigationDepth + losses + deepDrainage;
      static constexpr auto kPlan = Text::MakeCellPlan({{2, 6}, {2, 6}, {2, 6}, {2, 6}, {2, 6}, {3, 6}, {2, 6},
                                                        {2, 6}, {2, 6}, {2, 6}, {2, 6}, {2, 7}, {2, 6}, {2, 6},
                                                        {2, 6}, {2, 6}, {0, 7}, {3, 7}});
      const double values[] = {s.YearPET,    s.YearAET,        s.YearEvap,   s.YearTran,    s.YearInt,
                               s.Intercepted, s.YearPrecip,    s.YearIrrigation, s.YearRunoff, s.YearInfil,
                               s.YearPerc,   s.YearDeepDrn,    s.Greenness,  s.YearStress,  s.YearYldRed,
                               s.FrostDepth, static_cast<double>(s.WaterTableLayer), checkB};
      Row row(f, DayCell(s.DayNumber), true);
      row.Numbers(values, kPlan);
      return row;
    });

    CropSimReport::Line(f, [&] {
      // Each layer's value, the first one joined to the label.
      Row row(f, "   SOIL MOISTURE, % VOLUME BY LAYER (Simulated) = ", true);
      if (s.LayerCount >= 1) {
        const SoilLayer* const layers = LayersUpTo(s, s.LayerCount);
        row.Joined(layers[0].MoisturePercent, 1, 5);
        row.FixedDecimalsGroup<1>(s.LayerCount - 1, 5,
                                  [layers](int32_t i) { return layers[i + 1].MoisturePercent; });
      }
      return row;
    });

    if (const ObservedLayerValues* set = ObservedSetToday(s, ObservedKind::Moisture)) {
      double observedWater = 0;
      for (int32_t i = 1; i <= s.LastConductingLayer; ++i)
        observedWater += ObservedValue(*set, i) * 0.01 * LayerOf(s, i).EffectiveThickness;
      s.LayerValueText.resize(static_cast<std::size_t>(s.LayerCount));
      for (int32_t i = 1; i <= s.LayerCount; ++i) s.LayerValueText[i - 1] = Plain(ObservedValue(*set, i), 1, 5);
      CropSimReport::Line(f, [&] { return std::string(27, ' ') + "OBSERVED = " + JoinTabs(s.LayerValueText); });
      CropSimReport::Line(f, "");
      CropSimReport::Line(f, [&] {
        return "          PROFILE TOTAL: Simulated = " + Plain(s.ProfileWater, 4, 8) + " in    " +
               ProfilePercent(s, s.ProfileWater, 2, 6);
      });
      CropSimReport::Line(f, [&] {
        return "                         Observed  = " + Plain(observedWater, 4, 8) + " in    " +
               ProfilePercent(s, observedWater, 2, 6);
      });
    }

    if (s.PrintLevel >= 2) {
      CropSimReport::Line(f, [&] {
        return " SM = " + Plain(s.ProfileWater, 4, 8) + "   SMPCT = " + ProfilePercent(s, s.ProfileWater, 3, 8) +
               "  EV1 = " + Plain(s.EvaporationStage1, 4, 8) + "  EV2 = " + Plain(s.EvaporationStage2, 4, 8);
      });
      auto cell = [](double SoilLayer::*field) {
        return [field](const SoilLayer& layer) { return Plain(layer.*field, 4, 8); };
      };
      FillLayerText(s, cell(&SoilLayer::Moisture));
      BudgetLayerLine(s, "MOIST   ");
      FillLayerText(s, cell(&SoilLayer::Transpiration), kEightBlanks);
      BudgetLayerLine(s, "EVAPTRAN");
      FillLayerText(s, cell(&SoilLayer::Inflow));
      BudgetLayerLine(s, "INFIL   ");
      FillLayerText(s, cell(&SoilLayer::Outflow));
      BudgetLayerLine(s, "OUTFLW  ");
      // The layers' yearly sums grow here, once a day, before their lines are
      // built, so that a repeated line does not add twice.
      for (int32_t i = 1; i <= s.LayerCount; ++i) {
        SoilLayer& layer = LayerOf(s, i);
        if (i < s.LayerCount) layer.YearTranspiration += layer.Transpiration;
        layer.YearInflow += layer.Inflow;
        layer.YearOutflow += layer.Outflow;
      }
      FillLayerText(s, cell(&SoilLayer::YearTranspiration), kEightBlanks);
      BudgetLayerLine(s, "ATRAN   ");
      FillLayerText(s, cell(&SoilLayer::YearInflow));
      BudgetLayerLine(s, "AINF    ");
      FillLayerText(s, cell(&SoilLayer::YearOutflow));
      BudgetLayerLine(s, "AOUTF   ");
      FillLayerText(s, cell(&SoilLayer::TranspirationFactor), kEightBlanks);
      BudgetLayerLine(s, "REDTRAN ");
    }
  }

  if ((s.PrintSalinity || s.PrintNitrogen) && s.DetailChemFile.IsOpen()) {
    OutputFile& f = s.DetailChemFile;
    CropSimReport::Line(f, "");
    CropSimReport::Line(f, [&] {
      const double values[] = {s.TodayPET, precipitation, s.IrrigationDepth};
      Row row(f, s.DateText, dateAscii);
      row.Numbers(values, kChemistryPlan);
      return row;
    });
    CropSimReport::Line(f, [&] {
      const double values[] = {s.YearPET, s.YearPrecip, s.YearIrrigation};
      Row row(f, DayCell(s.DayNumber), true);
      row.Numbers(values, kChemistryPlan);
      return row;
    });
  }
}

}  // namespace CropSimOutput
