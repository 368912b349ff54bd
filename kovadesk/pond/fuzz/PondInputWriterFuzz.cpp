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

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "common/ErrorNumber.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/LibraryContext.h"
#include "common/ReplaceFile.h"
#include "kovadesk/pond/DepthAreaVolume.h"
#include "kovadesk/pond/PondBeginCheck.h"
#include "kovadesk/pond/RunFileInfo.h"
#include "modelinput/fuzz/ScratchStudy.h"
#include "modelinput/PondInput.h"
#include "modelinput/PondUnitFields.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "tabula/format/FileText.h"
#include "units/UnitConversion.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource(KOVA_SOURCE_DIR);

// The study's files, by their place under the data root, as the first byte picks them.
const char* const kFiles[4] = {
    "Pond/Sample/farm-pond/farm-pond.kpp",                    // the project
    "Field/Sample/silty-clay-loam/silty-clay-loam.fpin",      // a watershed field's output
    "Field/Sample/sandy-loam/sandy-loam.fpin",                // a watershed and irrigated field's output
    "Pond/Sample/upper-pond/upper-pond.ppin",                 // the upstream pond's output
};

// A data root of this process with the study, made once and removed at exit.
class Scratch : public FuzzSupport::ScratchStudy {
 public:
  Scratch() : ScratchStudy("fuzz-pond-input-writer", kSource / "kovadesk/pond/fuzz/study") {}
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
  // Errors are answered without a question, the event logs go nowhere and files
  // are not flushed to disk.
  static Errors::RecordingPrompt prompt;
  static const bool once = [] {
    Errors::SetDefaultPrompt(&prompt);
    for (LibraryContext* context : {&ProgramContext(), &TabulaContext(), &UnitsContext()}) {
      context->EventLog.EventLogFile = "/dev/null";
      context->Prompt = &prompt;
    }
    TabulaFormat::SetFlushToDisk(false);
    FileUtilities::SetReplaceFlushToDisk(false);
    return true;
  }();
  (void)once;
  static Scratch scratch;
  static UnitConversion units;
  if (size == 0) return 0;
  const uint8_t settings = data[0];
  prompt.Calls.clear();
  prompt.Otherwise = (settings & 8) ? Errors::ErrorAnswer::Exit : Errors::ErrorAnswer::Ignore;

  scratch.Replace(kFiles[settings & 3], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const fs::path projectFile = scratch.Root() / kFiles[0];

  // The project opened as its window opens it; the window runs only a project it read whole.
  Database project;
  project.SetTemplateFile((kSource / "share/kova/System/PondProject.ftmp").string());
  project.SetDataFile(projectFile.string());
  project.OpenDatabase(Data, false);
  if (!project.ReadWhole() || project.TablesFound() == 0) return 0;
  AsTheWindowHoldsIt(project, units, (settings & 4) != 0);

  // The snapshot as Begin takes it, the descriptions from the output files.
  ModelInput::PondProjectSnapshot snapshot;
  ModelInput::ReadPondProjectTables(project, snapshot);
  snapshot.FileName = projectFile.string();
  snapshot.BasePath = (projectFile.parent_path() / projectFile.stem()).string();
  snapshot.AppPath = scratch.Root().string();
  // Each run writes its input anew: no file of an earlier run is read.
  std::remove(snapshot.InputFile().c_str());
  snapshot.Version = {1, 0, 0};
  snapshot.WrittenAt = 45000.5;
  snapshot.User = ModelInput::UserRecord{"A. Fuzzer", "Tester", "Kova", "1 Pond Road\r\nNowhere"};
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
  Pond::BeginCheckInput in = Pond::PondCheckInput(snapshot, [](const std::string& path, const std::string& table) {
    return FileUtilities::FileExists(path) ? Pond::ReadRunFileInfo(path, table, true) : Pond::RunFileInfo{};
  });
  (void)Pond::BeginCheck(in);

  ModelInput::InputHost host;
  try {
    (void)ModelInput::WritePondInput(snapshot, units, host);
  } catch (const ModelInput::InputError&) {
  } catch (const NumberedError&) {
  }
  return 0;
}
