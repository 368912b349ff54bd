#include <cmath>

#include "modelinput/FieldInput.h"
#include "modelinput/FieldInputWriter.h"
#include "modelinput/SnapshotTables.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

namespace {

const char* const kKindWords[ObservedKindCount] = {"Moisture", "Salinity", "Nitrate", "Ammonium", "Tracer"};

}  // namespace

void ReadProjectTables(Database& Project, FieldProjectSnapshot& Snapshot) {
  auto general = Project.AddTable("General");
  general->MoveFirst();
  Snapshot.Description = general->ValueString("Description");
  Snapshot.ClimateFile = general->ValueString("Climate File");
  Snapshot.ManagementFile = general->ValueString("Management File");
  Snapshot.SoilFile = general->ValueString("Soil File");
  Snapshot.StartDate = general->ValueNumber("Simulation Start Date");
  Snapshot.EndDate = general->ValueNumber("Simulation End Date");
  Snapshot.OutputAnnual = Kvf::IsTrue(*general, "Output Annual");
  Snapshot.OutputMonthly = Kvf::IsTrue(*general, "Output Monthly");
  Snapshot.OutputDaily = Kvf::IsTrue(*general, "Output Daily");
  Snapshot.OutputIrrigation = Kvf::IsTrue(*general, "Output Irrigation");
  Snapshot.OutputGraph = Kvf::IsTrue(*general, "Output Graph");
  Snapshot.OutputSalinity = Kvf::IsTrue(*general, "Output Salinity");
  Snapshot.OutputNitrogen = Kvf::IsTrue(*general, "Output Nitrogen");
  Snapshot.DetailedLevel = static_cast<int32_t>(std::lround(general->ValueNumber("Detailed Level")));
  Snapshot.UseManualCurveNumbers = Kvf::IsTrue(*general, "Use Override Curve Numbers");
  Snapshot.UseObservedRunoff = Kvf::IsTrue(*general, "Use Observed Runoff");

  Snapshot.CurveNumbers.clear();
  auto curveNumbers = Project.AddTable("SCSCN");
  for (curveNumbers->MoveFirst(); curveNumbers->AbsolutePosition() > 0; curveNumbers->MoveNext()) {
    CurveNumberRow row;
    row.RotationYear = static_cast<int32_t>(std::lround(curveNumbers->ValueNumber("Rotation Year")));
    row.FallowCalculated = OptionalNumber(*curveNumbers, "Fallow (Calculated)");
    row.CropCalculated = OptionalNumber(*curveNumbers, "Crop (Calculated)");
    row.FallowManual = OptionalNumber(*curveNumbers, "Fallow (Manual Entry)");
    row.CropManual = OptionalNumber(*curveNumbers, "Crop (Manual Entry)");
    Snapshot.CurveNumbers.push_back(row);
  }

  for (int kind = 0; kind < ObservedKindCount; ++kind) {
    const std::string word = kKindWords[kind];
    auto dates = Project.AddTable("Observed " + word + " Dates");
    auto values = Project.AddTable("Observed " + word + " Values");
    ObservedKind& observed = Snapshot.Observed[kind];
    observed.Units = values->FieldUnits("Value");
    observed.Dates.clear();
    for (dates->MoveFirst(); dates->AbsolutePosition() > 0; dates->MoveNext()) {
      ObservedDate date;
      date.Date = OptionalNumber(*dates, "Date");
      date.SetToObserved = Kvf::IsTrue(*dates, "Set to Observed");
      const double index = dates->ValueNumber("Index");
      for (values->MoveFirst(); values->AbsolutePosition() > 0; values->MoveNext())
        if (values->ValueNumber("Index") == index)
          date.Layers.emplace_back(static_cast<int32_t>(std::lround(values->ValueNumber("Layer"))),
                                   values->ValueNumber("Value"));
      observed.Dates.push_back(std::move(date));
    }
  }

  auto runoff = Project.AddTable("Observed Runoff");
  Snapshot.RunoffUnits = runoff->FieldUnits("Value");
  Snapshot.ObservedRunoff.clear();
  for (runoff->MoveFirst(); runoff->AbsolutePosition() > 0; runoff->MoveNext())
    Snapshot.ObservedRunoff.push_back({OptionalNumber(*runoff, "Date"), runoff->ValueNumber("Value")});
}

}  // namespace ModelInput
