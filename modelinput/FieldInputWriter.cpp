/*
 * Lays out the whole field model input: title and print options, the files used, soil, climate,
 * then one data set for each calendar year of the run. Write fixes the first and last year, and
 * Blocks sets the order of the sections. FilesBlock opens the climate, evaporation, management and
 * soil files into members that later blocks read, so it has to run before them. rotation_ carries
 * the place in the crop rotation from one Year to the next. CheckCancel stands between the steps
 * so that a long write can be stopped.
 */
#include "modelinput/FieldInputWriter.h"

#include <cerrno>
#include <cmath>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "modelinput/DataFileRead.h"
#include "tabula/Database.h"
#include "tabula/GeneralTable.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace ModelInput {

using namespace InputText;

// Needs an opened file, since Data is null until then. Callers with an optional file test Data
// first, as ClimateBlock does for the evaporation defaults.
std::shared_ptr<RecordSet> DataFile::Table(const std::string& Name) const { return Data->AddTable(Name); }

FieldInputWriter::FieldInputWriter(const FieldProjectSnapshot& Project, UnitConversion& Units, InputHost& Host)
    : WriterFrame(Units, Host), p_(Project) {}

// When ResolvePath gives nothing back, the path is kept as made absolute, so that the error Open
// throws can still name the file.
std::string FieldInputWriter::Absolute(const std::string& Stored) const {
  const std::string path = FileUtilities::AbsolutePath(Stored, p_.AppPath);
  const std::string native = FileUtilities::ResolvePath(path);
  return native.empty() ? path : native;
}

// The 25 spaces are the width of labels such as "Climate                : ", which puts the path
// right under the description of the line before.
std::string FieldInputWriter::PathLine(const std::string& Path) const {
  const double modified = FileUtilities::LastModifiedDate(Path);
  return std::string(25, ' ') + Path + Date(modified, " (MMM dd, yyyy HH:mm)");
}

DataFile FieldInputWriter::Open(const std::string& Type, const std::string& Path, bool WholeFile) {
  // The project window checks the linked files before a run; one that went
  // missing since stops the write rather than writing an empty block. A
  // folder, a pipe or a device in its place is refused unread: a read would
  // wait for a writer for ever, or never end.
  if (FileUtilities::NotRegularFile(Path)) throw Errors::ErrnoError(Errors::NotRegularFileErrno, Path);
  if (!FileUtilities::FileExists(Path)) throw Errors::ErrnoError(ENOENT, Path);
  DataFile file;
  file.Path = Path;
  file.Data = std::make_shared<Database>();
  const std::string templateFile = p_.Templates.For(Type, Path);
  if (!templateFile.empty()) file.Data->SetTemplateFile(FileUtilities::AbsolutePath(templateFile, p_.AppPath));
  file.Data->SetDataFile(Path);
  file.General = GeneralTable::ReadGeneral(*file.Data, WholeFile);
  // What a read that stopped part way left, or the empty tables of a file that
  // is none of the type's, is not the file: no input is written from it.
  RequireWholeRead(*file.Data, Type, Path);
  return file;
}

// Gives a multiplier only, which is enough for depths and fractions. Temperatures need an offset
// too, so ClimateBlock converts them through UnitChange instead.
double FieldInputWriter::FieldFactor(RecordSet& Table, const std::string& Field, const std::string& To) {
  return Factor(Table.FieldUnits(Field), To);
}

void FieldInputWriter::Header() {
  Step("Title");
  Line();
  Line("TITLE");
  Line(OneLine(p_.FileName));
  Line(OneLine(p_.Description));
  Line(Date(p_.StartDate, "MMM dd, yyyy"));
  Line(Date(p_.EndDate, "MMM dd, yyyy"));
  // A WrittenAt of 0 stands for the present moment. A caller that sets it gets the same time line
  // on each write.
  const double now = p_.WrittenAt != 0 ? p_.WrittenAt : DateTime::Now();
  Line(Date(now, "MMM dd, yyyy HH:mm"));
  // Pads the minor and revision numbers, so that version 3, 1, 12 is written as 3.01.12.
  auto twoDigits = [](int32_t value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
  };
  Line(std::to_string(p_.Version.Major) + "." + twoDigits(p_.Version.Minor) + "." + twoDigits(p_.Version.Revision));
  CheckCancel();

  UserStep(p_.User);

  Step("Print Options");
  Line();
  Line(std::string("PRINT OPTIONS Annual = ") + Flag(p_.OutputAnnual) + "; Monthly = " + Flag(p_.OutputMonthly) +
       "; Daily = " + Flag(p_.OutputDaily) + "; Irrigation = " + Flag(p_.OutputIrrigation) +
       "; Graph = " + Flag(p_.OutputGraph) + "; Salinity = " + Flag(p_.OutputSalinity) +
       "; Nitrogen = " + Flag(p_.OutputNitrogen) + "; Detailed = " + std::to_string(p_.DetailedLevel));
  Line();
  Line("*** UNITS are all output in English measure");
  Line();
  Line("Soil Equations (1 - Saxton et al. 2005, 2 - Saxton et al. 1986) = " + std::to_string(p_.SoilEquation));
  CheckCancel();
}

void FieldInputWriter::FilesBlock() {
  Step("Files Used");
  Line();
  Line("FILES");
  Line("Field                  : " + OneLine(p_.Description));
  Line(PathLine(p_.FileName));
  CheckCancel();

  climate_ = Open("Climate", Absolute(p_.ClimateFile));
  Line("Climate                : " + OneLine(climate_.General->ValueString("Description")));
  Line(PathLine(climate_.Path));
  CheckCancel();

  const std::string defaults = climate_.General->ValueString("Evaporation Defaults File");
  // The defaults file is optional. Without one, evaporation_.Data stays null, which ClimateBlock
  // tests before asking for the monthly tables.
  if (!defaults.empty()) {
    evaporation_ = Open("Evaporation Defaults", Absolute(defaults));
    Line("   Evaporation Defaults: " + OneLine(evaporation_.General->ValueString("Description")));
    Line(PathLine(evaporation_.Path));
    evaporationMethod_ = EvaporationMethodOf(evaporation_.General->ValueString("Estimation Method"));
  }
  CheckCancel();

  ReadWeather();

  management_ = Open("Management", Absolute(p_.ManagementFile));
  Line("Management             : " + OneLine(management_.General->ValueString("Description")));
  Line(PathLine(management_.Path));

  auto rotation = management_.Table("Rotation");
  const int32_t rotations = rotation->RecordCount();
  rotation->MoveFirst();
  for (int32_t i = 1; i <= rotations; ++i, rotation->MoveNext()) {
    const std::string stored = rotation->ValueString("Crop File");
    const std::string path = stored.empty() ? std::string() : Absolute(stored);
    std::string description;
    // A crop file that is not there leaves the description empty and its two lines are still
    // written, whereas Open would throw and end the write. Only the description is wanted here, so
    // Open is told not to read the whole file; CropBlock does that in the year that uses it.
    if (!path.empty() && FileUtilities::FileExists(path))
      description = Open("Crop", path, false).General->ValueString("Description");
    Line("   Crop " + Count(i, "(@@@)          : ") + OneLine(description));
    Line(PathLine(path));
  }

  soil_ = Open("Soil", Absolute(p_.SoilFile));
  Line("Soil                   : " + OneLine(soil_.General->ValueString("Description")));
  Line(PathLine(soil_.Path));
  Line();
  Line();
  CheckCancel();
}

// Writes the data set of one calendar year, from its dates to the GO line. It relies on rotation_
// as the year before left it, so the years must be written in order and once each.
void FieldInputWriter::Year(int32_t Y) {
  CheckCancel();
  Step("Year: " + std::to_string(Y));
  Line();
  Line();
  Line("*** Simulation for " + std::to_string(Y));
  Line();
  Line("DATES - Year, Start Day & Month, End Day & Month");
  std::string dates = std::to_string(Y);
  // Fills the year up to four digits, so the columns after it do not move: 987 becomes 0987.
  if (dates.size() < 4) dates.insert(0, 4 - dates.size(), '0');
  // Only the first and last years are cut to the run's dates; those between run from January 1 to
  // December 31. A run from 15 April 2001 to 30 September 2003 writes 15 04 to 31 12, then 1 1 to
  // 31 12, then 1 1 to 30 09. A run within one year takes both its dates.
  dates += Y == startYear_ ? Date(p_.StartDate, "   dd MM") : "    1  1";
  dates += Y == endYear_ ? Date(p_.EndDate, "   dd MM") : "   31 12";
  Line(dates);
  Line();
  // Comes before the other blocks because it brings rotation_ back into the range of the rotation
  // table and sets the current crop.
  CropBlock(Y);
  IrrigationBlock(Y);
  if (p_.OutputNitrogen) NutrientBlock(Y);
  CurveNumberBlock();
  ObservedBlocks(Y);
  WeatherBlocks(Y);
  Line();
  Line("GO  - Run simulation for " + std::to_string(Y));
  // Moves on only after the last block, so that the whole year works with one rotation row. The
  // value may now be one past the table's end, which CropBlock corrects next year.
  ++rotation_;
}

// The years must be set before WriteFile starts, because Blocks and Year read them.
bool FieldInputWriter::Write() {
  startYear_ = DateTime::SplitDate(p_.StartDate).Year;
  endYear_ = DateTime::SplitDate(p_.EndDate).Year;
  return WriteFile(p_.InputFile());
}

void FieldInputWriter::Blocks() {
  Header();
  FilesBlock();
  SoilBlocks();
  CheckCancel();
  ClimateBlock();
  Line("*** Begin Yearly Data Sets");
  // The rotation begins at its first row whatever calendar year the run starts in.
  rotation_ = 1;
  // Both end years are included. If the end year lies before the start year no data set is
  // written, but the STOP line still is.
  for (int32_t y = startYear_; y <= endYear_; ++y) Year(y);
  Line();
  Line();
  Line("STOP - End Simulation");
}

// Each call builds its own writer, so no open files, factors or rotation place pass from one write
// to the next.
bool WriteFieldInput(const FieldProjectSnapshot& Snapshot, UnitConversion& Units, InputHost& Host) {
  FieldInputWriter writer(Snapshot, Units, Host);
  return writer.Write();
}

}  // namespace ModelInput
