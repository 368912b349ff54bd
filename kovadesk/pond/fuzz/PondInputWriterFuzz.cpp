// The pond model input writer on a pond study with one file of any bytes: the
// pond project is read and held as the pond project window holds it, the output
// files of the fields and ponds it takes water from are read for their
// descriptions and simulated days, Begin's checks are made, and the input file
// is written. The first byte says which file the rest replaces and how the
// window is set; every other file is the small pond study under
// kovadesk/pond/fuzz/study (the sample pond project over four weeks, fed by four
// weeks of the sample fields' outputs, with an upstream pond added). The
// writer's data errors and the numbered errors of a file it cannot use are
// outcomes; nothing may crash, hang or leak.
//
// The first byte: bits 0-1 the file (see kFiles); bit 2 the window shows SI
// units; bit 3 the error prompt answers Exit rather than Ignore.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/FileUtilities.h"
#include "kovadesk/pond/DepthAreaVolume.h"
#include "kovadesk/pond/PondBeginCheck.h"
#include "kovadesk/pond/RunFileInfo.h"
#include "modelinput/PondInput.h"
#include "modelinput/PondUnitFields.h"
#include "modelinput/fuzz/WriterFuzz.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace {

// The study's files, by their place under the data root, as the first byte picks them.
const std::vector<std::string> kFiles = {
    "Pond/Sample/farm-pond/farm-pond.kpp",                    // the project
    "Field/Sample/silty-clay-loam/silty-clay-loam.fpin",      // a watershed field's output
    "Field/Sample/sandy-loam/sandy-loam.fpin",                // a watershed and irrigated field's output
    "Pond/Sample/upper-pond/upper-pond.ppin",                 // the upstream pond's output
};

const char* const kGridTables[] = {"Pond: Depth-Area", "Pond Bottom Seepage",         "Water Table",
                                   "Outlet Pipe: Date-Crest", "Outlet Pipe: Stage-Discharge", "Watershed Fields",
                                   "Irrigated Fields", "Input Ponds",                  "External Input",
                                   "Supply Pump",      "Drawdown Pump"};

// The project's tables as the window holds them once it has opened the file:
// a leading empty "General" record dropped and a new project's choices where
// none is left, the depth-area and stage-discharge tables sorted, the volumes
// computed from the areas, every value in the unit system's units.
void AsTheWindowHoldsIt(Database& project, UnitConversion& units, bool si) {
  auto general = project.AddTable("General");
  GeneralTable::DropLeadingRecord(*general);
  if (general->RecordCount() < 1) {
    const char* const outputs[7] = {"Output Annual",     "Output Monthly",  "Output Daily", "Output Depth Duration",
                                    "Output Inundation", "Output Detailed", "Output Graph"};
    general->AddRecord();
    for (int k = 0; k < 7; ++k) general->SetValue(VariantValue(k != 2), outputs[k]);
    general->UpdateRecord();
  }
  for (const char* name : kGridTables) {
    auto table = project.AddTable(name);
    if (std::string(name) == "Pond: Depth-Area") {
      table->SetSort("Depth");
      Pond::PrepareDepthAreaTable(*table, units);
    } else if (std::string(name) == "Outlet Pipe: Stage-Discharge") {
      table->SetSort("Stage");
    }
  }
  for (const ModelInput::PondUnitField& f : ModelInput::kPondUnitFields) units.ConvertColumn(*project.AddTable(f.Table), f.Field, si ? f.Si : f.English);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzSupport::WriterFuzz fuzz("fuzz-pond-input-writer", "kovadesk/pond/fuzz/study", kFiles, "PondProject.ftmp");
  uint8_t settings = 0;
  Database project;
  if (!fuzz.Open(data, size, 8, settings, project)) return 0;
  AsTheWindowHoldsIt(project, fuzz.Units(), (settings & 4) != 0);

  // The snapshot as Begin takes it, the descriptions from the output files.
  ModelInput::PondProjectSnapshot snapshot;
  ModelInput::ReadPondProjectTables(project, snapshot);
  fuzz.Place(snapshot, "1 Pond Road\r\nNowhere");
  const auto describe = [&](auto& rows, const char* table) {
    for (auto& row : rows) {
      const Pond::RunFileInfo info =
          Pond::ReadRunFileInfo(FileUtilities::AbsolutePath(row.File, snapshot.AppPath), table, false);
      if (info.Exists) row.Description = info.Description;
    }
  };
  describe(snapshot.WatershedFields.Rows, "Field Output");
  describe(snapshot.IrrigatedFields.Rows, "Field Output");
  describe(snapshot.InputPonds.Rows, "Pond Output");

  // Begin's checks, with the simulated days of the files; the writer is run
  // whatever they find, as any caller of it may.
  (void)Pond::BeginCheck(Pond::PondCheckInput(snapshot, [](const std::string& path, const std::string& table) {
    return FileUtilities::FileExists(path) ? Pond::ReadRunFileInfo(path, table, true) : Pond::RunFileInfo{};
  }));

  ModelInput::InputHost host;
  FuzzSupport::WriterFuzz::Outcome([&] { return ModelInput::WritePondInput(snapshot, fuzz.Units(), host); });
  return 0;
}
