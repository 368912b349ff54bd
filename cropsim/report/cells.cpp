// Cells shared by the output rows of the field model.

#include "cropsim/report/cells.h"

#include <algorithm>
#include <cmath>

#include "common/Errors.h"
#include "common/Text.h"

namespace CropSimRows {

void Row::Number(double value, int32_t decimals, int32_t width) {
  starts_.push_back(line_.size());
  if (std::isfinite(value)) {
    Text::AppendNumberCell(line_, value, decimals, width, true);
  } else {
    // The failed cell is empty, but its TAB still separates it.
    line_ += '\t';
    Text::AppendNumberCell(line_, value, decimals, width, false);
  }
}

void Row::Blank(int32_t width) {
  starts_.push_back(line_.size());
  line_ += '\t';
  if (width > 0) line_.append(static_cast<std::size_t>(width), ' ');
}

void Row::Optional(std::optional<double> value, int32_t decimals, int32_t width) {
  if (value)
    Number(*value, decimals, width);
  else
    Blank(width);
}

void Row::Text(std::string_view text) {
  starts_.push_back(line_.size());
  line_ += '\t';
  line_ += text;
}

void Row::CellsInto(std::vector<std::string>& cells) const {
  cells.resize(starts_.size() + 1);
  std::size_t from = 0;
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    cells[i].assign(line_, from, starts_[i] - from);
    from = starts_[i] + 1;
  }
  cells.back().assign(line_, from, std::string::npos);
}

std::string Plain(double value, int32_t decimals, int32_t width) {
  std::string cell;
  Text::AppendNumberCell(cell, value, decimals, width, false);
  return cell;
}

std::string DayCell(int32_t dayNumber) {
  std::string cell = "       (";
  Text::AppendNumberCell(cell, dayNumber, 0, 3, false);
  cell += ')';
  return cell;
}

std::string JoinTabs(const std::vector<std::string>& texts) {
  std::string line;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line += '\t';
    line += texts[i];
  }
  return line;
}

double Today(const DailySeries& series, int32_t dayNumber) {
  if (dayNumber < 1 || dayNumber > static_cast<int32_t>(series.size()))
    throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
  return series[static_cast<std::size_t>(dayNumber) - 1];
}

const SoilLayer& LayerOf(const CropSimState& state, int32_t number) {
  if (number < 1 || static_cast<std::size_t>(number) > state.Layers.size())
    throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
  return state.Layers[static_cast<std::size_t>(number) - 1];
}

SoilLayer& LayerOf(CropSimState& state, int32_t number) {
  return const_cast<SoilLayer&>(LayerOf(static_cast<const CropSimState&>(state), number));
}

const ObservedLayerValues* ObservedSetToday(const CropSimState& state, ObservedKind kind) {
  const std::vector<ObservedLayerValues>* sets = nullptr;
  int32_t count = 0;
  int32_t cursor = 0;
  switch (kind) {
    case ObservedKind::Moisture:
      sets = &state.ObservedMoisture, count = state.ObservedMoistureCount, cursor = state.MoistureIndex;
      break;
    case ObservedKind::Salinity:
      sets = &state.ObservedSalinity, count = state.ObservedSalinityCount, cursor = state.SalinityIndex;
      break;
    case ObservedKind::Tracer:
      sets = &state.ObservedTracer, count = state.ObservedTracerCount, cursor = state.TracerIndex;
      break;
    case ObservedKind::Ammonium:
      sets = &state.ObservedAmmonium, count = state.ObservedAmmoniumCount, cursor = state.NH4Index;
      break;
    case ObservedKind::Nitrate:
      sets = &state.ObservedNitrate, count = state.ObservedNitrateCount, cursor = state.NO3Index;
      break;
  }
  // A count larger than the sets read is taken as the sets read.
  count = std::min<int32_t>(count, static_cast<int32_t>(sets->size()));
  if (cursor < 1 || cursor > count) return nullptr;
  const ObservedLayerValues& set = (*sets)[static_cast<std::size_t>(cursor) - 1];
  return set.DayOfYear == state.DayNumber ? &set : nullptr;
}

double ObservedValue(const ObservedLayerValues& set, int32_t layer) {
  if (layer < 1 || static_cast<std::size_t>(layer) > set.Values.size()) return 0;
  return set.Values[static_cast<std::size_t>(layer) - 1];
}

void AddObserved(Row& row, const CropSimState& state, ObservedKind kind, int32_t width) {
  const ObservedLayerValues* set = ObservedSetToday(state, kind);
  for (int32_t i = 1; i <= state.LastConductingLayer; ++i) {
    if (set)
      row.Number(ObservedValue(*set, i), 2, width);
    else
      row.Blank(width);
  }
}

double MobileWater(const SoilLayer& layer) {
  const double s = layer.StartMoisture;
  const double t = layer.EffectiveThickness;
  if (t > 0 && s / t - layer.WiltingPoint > 0.03) return s - layer.WiltingPoint * t;
  return 0.03 * t > s ? s : 0.03 * t;
}

namespace {
std::optional<double> PerInch(double mass, double water) {
  if (!(water > 0)) return std::nullopt;
  return mass / water * kLbAcreInchToPpm;
}
}  // namespace

std::optional<double> SalinityOnWater(const SoilLayer& layer) { return PerInch(layer.Salt, layer.Moisture); }

std::optional<double> SalinityOnSaturation(const SoilLayer& layer) {
  std::optional<double> ppm = PerInch(layer.Salt, layer.SaturationLimit);
  if (ppm) *ppm *= kPpmToDsm;
  return ppm;
}

std::optional<double> TracerConcentration(const SoilLayer& layer) {
  return PerInch(layer.Tracer, MobileWater(layer));
}

std::optional<double> AmmoniumConcentration(const SoilLayer& layer) { return PerInch(layer.NH4, layer.Moisture); }

std::optional<double> NitrateConcentration(const SoilLayer& layer) {
  return PerInch(layer.NO3, MobileWater(layer));
}

void AddChemistryLayers(Row& row, const CropSimState& state) {
  const int32_t n = state.LastConductingLayer;
  auto group = [&](auto value) {
    for (int32_t i = 1; i <= n; ++i) row.Optional(value(LayerOf(state, i)), 2, 8);
  };
  auto mass = [](double SoilLayer::*field) {
    return [field](const SoilLayer& layer) { return std::optional<double>(layer.*field); };
  };
  if (state.PrintSalinity) {
    group(mass(&SoilLayer::Salt));
    group(SalinityOnWater);
    group(SalinityOnSaturation);
    AddObserved(row, state, ObservedKind::Salinity, 8);
  }
  if (state.PrintNitrogen) {
    group(mass(&SoilLayer::Tracer));
    group(TracerConcentration);
    AddObserved(row, state, ObservedKind::Tracer, 8);
    group(mass(&SoilLayer::NH4));
    group(AmmoniumConcentration);
    AddObserved(row, state, ObservedKind::Ammonium, 8);
    group(mass(&SoilLayer::NO3));
    group(NitrateConcentration);
    AddObserved(row, state, ObservedKind::Nitrate, 8);
  }
}

}  // namespace CropSimRows
