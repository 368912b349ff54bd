// The field model input writer on a study with one file of any bytes: the
// project and the data files it links are read as the field project window
// reads them, and the input file is written. The first byte says which file the
// rest replaces and how the questions are answered; every other file is the
// small sample study under modelinput/fuzz/study (the sample field study with
// six weeks of weather). The writer's data errors and the numbered errors of a
// file it cannot use are outcomes; nothing may crash, hang or leak.
//
// The first byte: bits 0-2 the file (see kFiles); bit 3 a data error question
// is answered Cancel rather than OK; bit 4 the window shows SI units; bit 5 the
// error prompt answers Exit rather than Ignore; bit 6 the second soil equations.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "modelinput/FieldInput.h"
#include "modelinput/fuzz/WriterFuzz.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace fs = std::filesystem;

namespace {

// The study's files, by their place under the data root, as the first byte picks them.
const std::vector<std::string> kFiles = {
    "Field/Sample/sandy-loam/sandy-loam.kfp",        // the project
    "Climate/sample-site.kcl",                       // its climate
    "Climate Data/sample-site.kcd",                  // the climate's weather data
    "Evaporation Defaults/sample-pan.ked",           // the climate's evaporation defaults
    "Management/sandy-loam.kmg",                     // the project's management
    "Soil/sandy-loam.ksl",                           // the project's soil
    "Crop/corn.kcr",                                 // the crop of the simulated year
    "Crop/soybean.kcr",                              // a crop of the rotation's later years
};

// The writer writes every year of the period: a long period is long work, not a
// fault (the project window runs only a period its weather data covers).
constexpr double kLongestPeriod = 3 * 366;  // days

// The data error questions answered as the first byte says.
struct AnsweringHost : ModelInput::InputHost {
  bool Ok = true;
  bool ConfirmDataError(const std::string&, const std::string&) override { return Ok; }
};

ModelInput::TemplateTable Templates() {
  ModelInput::TemplateTable templates;
  const fs::path system = FuzzSupport::WriterFuzz::Source() / "share/kova/System";
  const struct {
    const char *Type, *Extension, *Template;
  } types[] = {{"Climate", "kcl", "Climate.ftmp"},
               {"Climate Data", "kcd", "ClimateData.ftmp"},
               {"Evaporation Defaults", "ked", "EvaporationDefaults.ftmp"},
               {"Crop", "kcr", "Crop.ftmp"},
               {"Management", "kmg", "Management.ftmp"},
               {"Soil", "ksl", "Soil.ftmp"}};
  for (const auto& type : types) {
    templates.AddExtension(type.Type, type.Extension, (system / type.Template).string());
    templates.SetDefault(type.Type, (system / type.Template).string());
  }
  return templates;
}

// The project's tables as the window holds them once it has opened the file:
// a new project's choices where it has no "General" record, the observed values
// of dates only, moisture and salinity in their own units, the amounts and the
// runoff in the unit system's units.
void AsTheWindowHoldsIt(Database& project, UnitConversion& units, bool si) {
  auto general = project.AddTable("General");
  if (general->RecordCount() < 1)
    general->AddRecord(
        std::vector<VariantValue>{"Output Annual", "Output Monthly", "Output Daily", "Output Irrigation", "Output Graph",
                                  "Detailed Level", "Chemical Level", "Use Observed Runoff", "Use Override Curve Numbers"},
        std::vector<VariantValue>{true, true, false, false, true, 0, 0, false, false});
  const char* const kinds[5] = {"Moisture", "Salinity", "Nitrate", "Ammonium", "Tracer"};
  for (int k = 0; k < 5; ++k) {
    auto dates = project.AddTable(std::string("Observed ") + kinds[k] + " Dates");
    auto values = project.AddTable(std::string("Observed ") + kinds[k] + " Values");
    if (dates->RecordCount() < 1) values->ClearValues();
    if (k < 2) {
      values->AddField("Value", DTString);
      units.ConvertColumn(*values, "Value", k == 0 ? "% Vol." : "dS/m");
    } else if (values->RecordCount() > 0) {
      units.ConvertColumn(*values, "Value", si ? "kg/ha" : "lb/acre");
    }
    values->SetSort("[Layer]");
  }
  auto runoff = project.AddTable("Observed Runoff");
  if (runoff->RecordCount() > 0) units.ConvertColumn(*runoff, "Value", si ? "cm" : "in");
  project.AddTable("SCSCN")->SetSort("[Rotation Year]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzSupport::WriterFuzz fuzz("fuzz-field-input-writer", "modelinput/fuzz/study", kFiles, "FieldProject.ftmp");
  static const ModelInput::TemplateTable templates = Templates();
  uint8_t settings = 0;
  Database project;
  if (!fuzz.Open(data, size, 32, settings, project)) return 0;
  AsTheWindowHoldsIt(project, fuzz.Units(), (settings & 16) != 0);

  ModelInput::FieldProjectSnapshot snapshot;
  ModelInput::ReadProjectTables(project, snapshot);
  fuzz.Place(snapshot, "1 Field Road\r\nNowhere");
  snapshot.SoilEquation = (settings & 64) ? 2 : 1;
  snapshot.Templates = templates;
  if (!(snapshot.EndDate - snapshot.StartDate <= kLongestPeriod)) return 0;

  AnsweringHost host;
  host.Ok = (settings & 8) == 0;
  FuzzSupport::WriterFuzz::Outcome([&] { return ModelInput::WriteFieldInput(snapshot, fuzz.Units(), host); });
  return 0;
}
