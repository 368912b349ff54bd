#include "modelinput/FieldInputWriter.h"

#include <cerrno>
#include <cmath>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/SharedEnums.h"
#include "common/Text.h"
#include "modelinput/DataFileRead.h"
#include "modelinput/GeneralTable.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace ModelInput {

namespace Kvf {

std::string Num(double Value, int32_t Decimals, int32_t Width, int32_t Margin) {
  if (!std::isfinite(Value)) throw NonFiniteNumber{};
  return Text::NumberFormat(Value, Decimals, Width, AlignRight, Margin, 0, false);
}

FieldInputError NonFiniteError(const std::string& Step, const std::string& Written) {
  // The last line with a letter: the heading of the block being written.
  std::string heading;
  for (size_t end = Written.size(); end > 0 && heading.empty();) {
    const size_t start = Written.rfind('\n', end - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    std::string line = Written.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (char c : line)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        heading = line;
        break;
      }
    end = start == std::string::npos ? 0 : start;
  }
  std::string text = "The model input cannot be written: a value of \"" + Step + "\"";
  if (!heading.empty()) text += " (after \"" + heading + "\")";
  return {"Data Error", text + " is too large for a number in the unit the file holds it in, or is not a number."};
}

std::string Count(int64_t Value, const std::string& Pattern) {
  const std::string digits = std::to_string(Value);
  size_t places = 0;
  for (char c : Pattern) places += c == '@';
  std::string filled = digits.size() < places ? std::string(places - digits.size(), ' ') + digits : digits;
  std::string result;
  bool done = false;
  for (char c : Pattern) {
    if (c != '@') {
      result += c;
    } else if (!done) {
      result += filled;
      done = true;
    }
  }
  return result;
}

std::string Date(double Day, const std::string& Picture) { return DateTime::FormatDatePicture(Day, Picture); }

int32_t DayOfYear(double StoredDate, int32_t Year) {
  const DateTime::DateParts parts = DateTime::SplitDate(std::round(StoredDate));
  return static_cast<int32_t>(DateTime::DateSerial(Year, parts.Month, parts.Day) - DateTime::DateSerial(Year, 1, 1)) + 1;
}

std::string OneLine(const std::string& Text) {
  std::string result;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      result += ' ';
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else if (Text[i] == '\n') {
      result += ' ';
    } else {
      result += Text[i];
    }
  }
  return result;
}

std::string Lower(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

bool IsTrue(RecordSet& Table, const std::string& Field) {
  if (Table.ValueIsNull(Field)) return false;
  const std::string text = Lower(Table.ValueString(Field));
  if (text == "true" || text == "yes") return true;
  return Table.ValueNumber(Field) != 0;
}

std::vector<std::string> NonEmptyLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) lines.push_back(current);
    current.clear();
  };
  for (char c : Text) {
    if (c == '\r' || c == '\n')
      flush();
    else
      current += c;
  }
  flush();
  return lines;
}

void ReplaceWhole(const std::string& Path, const std::string& Utf8) {
  // Characters without a Windows-1252 byte are written as "?", as every text file of the system.
  const std::string bytes = Codepage::FromUtf8(Utf8, [](char32_t) { return std::string("?"); });
  int error = 0;
  if (!FileUtilities::ReplaceFile(Path, bytes, &error)) throw Errors::ErrnoError(error, Path);
}

std::vector<std::string> UserBlock(const std::optional<UserRecord>& User) {
  if (!User) return {};
  std::vector<std::string> lines = {"", "User Information"};
  for (const std::string* value : {&User->Name, &User->Title, &User->Organization, &User->Address})
    for (const std::string& line : NonEmptyLines(*value)) lines.push_back(line);
  return lines;
}

int32_t MonthDayKey(const std::optional<double>& Date, int32_t EmptyKey) {
  if (!Date) return EmptyKey;
  const DateTime::DateParts parts = DateTime::SplitDate(std::round(*Date));
  return parts.Month * 100 + parts.Day;
}

double UnitFactor(UnitConversion& Units, const std::string& From, const std::string& To) {
  UnitChange change = Units.Change(From, To, ValueMeaning::Difference);
  if (change.Match == UnitMatch::Unconverted) {
    auto plain = [](std::string units) {
      if (!units.empty() && units.back() == '.') units.pop_back();
      return units;
    };
    if (plain(From) != From || plain(To) != To) change = Units.Change(plain(From), plain(To), ValueMeaning::Difference);
  }
  return change.Converts() ? change.Factor : 1.0;
}

}  // namespace Kvf

using namespace Kvf;

std::shared_ptr<RecordSet> DataFile::Table(const std::string& Name) const { return Data->AddTable(Name); }

FieldInputWriter::FieldInputWriter(const FieldProjectSnapshot& Project, UnitConversion& Units, FieldInputHost& Host)
    : p_(Project), units_(Units), host_(Host) {}

void FieldInputWriter::Line(const std::string& Text) {
  out_ += Text;
  out_ += "\r\n";
}

void FieldInputWriter::Step(const std::string& Text) {
  stepText_ = Text;
  host_.Step(Text, step_);
  ++step_;
}

void FieldInputWriter::CheckCancel() {
  if (stopRequested_ || host_.Cancelled()) throw WriteCancelled{};
}

std::string FieldInputWriter::Absolute(const std::string& Stored) const {
  const std::string path = FileUtilities::AbsolutePath(Stored, p_.AppPath);
  const std::string native = FileUtilities::ResolvePath(path);
  return native.empty() ? path : native;
}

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
  file.General = ReadGeneral(*file.Data, WholeFile);
  // What a read that stopped part way left, or the empty tables of a file that
  // is none of the type's, is not the file: no input is written from it.
  RequireWholeRead(*file.Data, Type, Path);
  return file;
}

double FieldInputWriter::Factor(const std::string& From, const std::string& To) {
  return UnitFactor(units_, From, To);
}

double FieldInputWriter::FieldFactor(RecordSet& Table, const std::string& Field, const std::string& To) {
  return Factor(Table.FieldUnits(Field), To);
}

void FieldInputWriter::Header() {
  Line("NOECHO  keyword lines to report file");
  CheckCancel();

  Step("Title");
  Line();
  Line("TITLE");
  Line(OneLine(p_.FileName));
  Line(OneLine(p_.Description));
  Line(Date(p_.StartDate, "MMM dd, yyyy"));
  Line(Date(p_.EndDate, "MMM dd, yyyy"));
  const double now = p_.WrittenAt != 0 ? p_.WrittenAt : DateTime::Now();
  Line(Date(now, "MMM dd, yyyy HH:mm"));
  auto twoDigits = [](int32_t value) {
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
  };
  Line(std::to_string(p_.Version.Major) + "." + twoDigits(p_.Version.Minor) + "." + twoDigits(p_.Version.Revision));
  CheckCancel();

  Step("User Information");
  for (const std::string& line : UserBlock(p_.User)) Line(line);
  CheckCancel();

  Step("Print Options");
  Line();
  auto flag = [](bool on) { return on ? "1" : "0"; };
  Line(std::string("PRINT OPTIONS Annual = ") + flag(p_.OutputAnnual) + "; Monthly = " + flag(p_.OutputMonthly) +
       "; Daily = " + flag(p_.OutputDaily) + "; Irrigation = " + flag(p_.OutputIrrigation) +
       "; Graph = " + flag(p_.OutputGraph) + "; Salinity = " + flag(p_.OutputSalinity) +
       "; Nitrogen = " + flag(p_.OutputNitrogen) + "; Detailed = " + std::to_string(p_.DetailedLevel));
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
  if (!defaults.empty()) {
    evaporation_ = Open("Evaporation Defaults", Absolute(defaults));
    Line("   Evaporation Defaults: " + OneLine(evaporation_.General->ValueString("Description")));
    Line(PathLine(evaporation_.Path));
    const std::string method = evaporation_.General->ValueString("Estimation Method");
    pan_ = method == "Pan";
    penman_ = method.rfind("Penman", 0) == 0;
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

void FieldInputWriter::Year(int32_t Y) {
  CheckCancel();
  Step("Year: " + std::to_string(Y));
  Line();
  Line();
  Line("*** Simulation for " + std::to_string(Y));
  Line();
  Line("DATES - Year, Start Day & Month, End Day & Month");
  std::string dates = std::to_string(Y);
  if (dates.size() < 4) dates.insert(0, 4 - dates.size(), '0');
  dates += Y == startYear_ ? Date(p_.StartDate, "   dd MM") : "    1  1";
  dates += Y == endYear_ ? Date(p_.EndDate, "   dd MM") : "   31 12";
  Line(dates);
  Line();
  CropBlock(Y);
  IrrigationBlock(Y);
  if (p_.OutputNitrogen) NutrientBlock(Y);
  CurveNumberBlock();
  ObservedBlocks(Y);
  WeatherBlocks(Y);
  Line();
  Line("GO  - Run simulation for " + std::to_string(Y));
  ++rotation_;
}

bool FieldInputWriter::Write() {
  try {
    startYear_ = DateTime::SplitDate(p_.StartDate).Year;
    endYear_ = DateTime::SplitDate(p_.EndDate).Year;
    host_.Step(" ", 0);
    CheckCancel();
    step_ = 1;
    Header();
    FilesBlock();
    SoilBlocks();
    CheckCancel();
    ClimateBlock();
    Line("*** Begin Yearly Data Sets");
    rotation_ = 1;
    for (int32_t y = startYear_; y <= endYear_; ++y) Year(y);
    Line();
    Line();
    Line("STOP - End Simulation");
    // A cancel up to here keeps the earlier file.
    CheckCancel();
  } catch (const WriteCancelled&) {
    return false;
  } catch (const NonFiniteNumber&) {
    throw NonFiniteError(stepText_, out_);
  }
  ReplaceWhole(p_.InputFile(), out_);
  return true;
}

bool CreateKVFFile(const FieldProjectSnapshot& Snapshot, UnitConversion& Units, FieldInputHost& Host) {
  FieldInputWriter writer(Snapshot, Units, Host);
  return writer.Write();
}

}  // namespace ModelInput
