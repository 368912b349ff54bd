// The soil profile (one general line and a line per layer) and the water table.
#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "modelinput/FieldInputWriter.h"
#include "modelinput/SoilLayers.h"
#include "soilcalc/SoilTexture.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

using namespace InputText;

namespace {

constexpr double kGravelDensity = 2.65;  // g/cm^3, the density of the stones

bool NamesVolume(const std::string& Units) { return Lower(Units).find("vol") != std::string::npos; }

// The month and day of a stored date as one sortable number; an empty date is day 0 (December 30).
int32_t MonthDay(RecordSet& Table, const std::string& Field) {
  return MonthDayKey(Table.ValueIsNull(Field) ? std::optional<double>() : Table.ValueNumber(Field), 1230);
}

}  // namespace

void FieldInputWriter::SoilBlocks() {
  Step("Soil Profile");
  RecordSet& general = *soil_.General;
  auto layers = soil_.Table("Layers");
  auto waterTable = soil_.Table("Water Table");
  layerCount_ = std::max(0, layers->RecordCount());
  // No layer is written from a column the file lacks, and no model runs on a layer no soil can have.
  for (const std::string& fault :
       {MissingLayerColumnText(*layers, soil_.Path), FindImpossibleLayer(*layers, units_, soil_.Path)})
    if (!fault.empty()) throw InputError{"Data Error", fault};

  Line("*** SOILS DATA SET - " + OneLine(general.ValueString("Description")));
  Line();
  Line("LAYERS  General & Profile: Texture ID, Depth, % Sand, % Clay, % Organic Matter, Bulk Density, % Gravel");
  // An empty evaporation conductivity is the usual 5 %.
  const double conductivity = general.ValueIsNull("Evaporation Conductivity")
                                  ? 5 * Factor("%", "")
                                  : general.ValueNumber("Evaporation Conductivity") *
                                        FieldFactor(general, "Evaporation Conductivity", "");
  Line((layerCount_ > 0 ? Num(layerCount_, 0, 3) : std::string("  0")) +
       Num(general.ValueNumber("FC") * FieldFactor(general, "FC", ""), 2, 5, 1) +
       Num(general.ValueNumber("Max Drainage Rate") * FieldFactor(general, "Max Drainage Rate", "in/day"), 2, 5, 1) +
       Num(conductivity, 2, 5, 1) +
       " (General: Number of Layers, Percent FC Before Drainage, Max Drainage Rate, Evaporation Conductivity)");

  if (layerCount_ > 0) {
    const double thickness = FieldFactor(*layers, "Thickness", "in");
    const double sand = FieldFactor(*layers, "Sand", "% Wt.");
    const double clay = FieldFactor(*layers, "Clay", "% Wt.");
    const double organic = FieldFactor(*layers, "Organic Matter", "% Wt.");
    const std::string gravelUnits = layers->FieldUnits("Gravel");
    const bool gravelByVolume = NamesVolume(gravelUnits);
    const double gravel = gravelByVolume ? Factor(gravelUnits, "% Vol.") : Factor(gravelUnits, "% Wt.");
    const double density = FieldFactor(*layers, "Bulk Density", "g/cm^3");
    // The layers from the top, by their "Layer" number where the file has one.
    std::vector<int32_t> order;
    std::vector<double> keys;
    const bool numbered = layers->GetField("Layer") != nullptr;
    for (layers->MoveFirst(); layers->AbsolutePosition() > 0; layers->MoveNext()) {
      order.push_back(layers->AbsolutePosition());
      keys.push_back(numbered ? layers->ValueNumber("Layer") : 0);
    }
    std::vector<size_t> index(order.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    double depth = 0;
    for (size_t n = 0; n < index.size(); ++n) {
      layers->SetAbsolutePosition(order[index[n]]);
      depth += layers->ValueNumber("Thickness") * thickness;
      const double bulkDensity = layers->ValueNumber("Bulk Density") * density;
      double gravelWeight = layers->ValueNumber("Gravel") * gravel;
      // The model takes gravel by weight; a layer kept by volume converts with its bulk density.
      if (gravelByVolume && bulkDensity > 0)
        gravelWeight = 100 * SoilHydrologyCalculations::ConvertGravel(gravelWeight / 100, SoilHydrologyCalculations::Volume,
                                                                        bulkDensity / kGravelDensity);
      std::string line = " 0 " + Num(depth, 2, 6) + Num(layers->ValueNumber("Sand") * sand, 0, 3, 1) +
                         Num(layers->ValueNumber("Clay") * clay, 0, 3, 1) +
                         Num(layers->ValueNumber("Organic Matter") * organic, 2, 5, 1) + Num(gravelWeight, 0, 3, 1) +
                         Num(bulkDensity, 2, 5, 1);
      if (n == 0)
        line += " (Evaporative Layer)";
      else if (n + 1 == index.size())
        line += " (Image Layer)";
      Line(line);
    }
  }

  Line();
  Line("WATER TABLE  Number of dates, Ground Water Salinity, Ground Water NO3 & Ground Water Tracer followed by "
       "Month/Day/Depth sets");
  const int32_t dates = waterTable->RecordCount();
  Line((dates > 0 ? Num(dates, 0, 3) + "  " : std::string("  0  ")) +
       Num(general.ValueNumber("Ground Water Salinity") * FieldFactor(general, "Ground Water Salinity", "dS/m"), 2, 5) +
       Num(general.ValueNumber("Ground Water Nitrate") * FieldFactor(general, "Ground Water Nitrate", "lb/acre"), 2, 5, 2) +
       Num(general.ValueNumber("Ground Water Tracer") * FieldFactor(general, "Ground Water Tracer", "lb/acre"), 2, 5, 2));
  if (dates > 0) {
    // The model reads the depths as a series through the year: in order of month and day.
    const double depthFactor = FieldFactor(*waterTable, "Depth", "in");
    struct Row {
      int32_t Key;
      std::string Text;
    };
    std::vector<Row> rows;
    for (waterTable->MoveFirst(); waterTable->AbsolutePosition() > 0; waterTable->MoveNext()) {
      const double date = waterTable->ValueIsNull("Date") ? 0 : std::round(waterTable->ValueNumber("Date"));
      rows.push_back({MonthDay(*waterTable, "Date"),
                      Date(date, "MM dd ") + Num(waterTable->ValueNumber("Depth") * depthFactor, 1, 5)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Key < b.Key; });
    for (const Row& row : rows) Line(row.Text);
  }
  Line();
  Line();
}

}  // namespace ModelInput
