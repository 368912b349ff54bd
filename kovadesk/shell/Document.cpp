#include "kovadesk/shell/Document.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/FileUtilities.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/ProgramState.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace Shell {

namespace {

bool IsReadOnly(const std::string& path) {
  return !path.empty() && FileUtilities::FileExists(path) && FileUtilities::ReadOnly(path);
}

// Whether the path's links cannot be followed to a file: a loop, or more than
// the system follows. The file then looks absent, and would open as a new one.
bool LinksUnfollowable(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(FileUtilities::NativePath(path).c_str(), &info) != 0 && errno == ELOOP;
}

}  // namespace

std::string RefusedFileText(const std::string& shown, const std::string& refusal) {
  return "\"" + shown + "\" cannot be opened: " + refusal + ".";
}

Document::Document(std::string typeWord) : type_(std::move(typeWord)), data_(std::make_shared<Database>()) {}

Document::~Document() = default;

void Document::SetPath(const std::string& path) {
  path_ = path.empty() ? std::string() : DocumentPath(path);
  readOnly_ = IsReadOnly(path_);
}

std::shared_ptr<Database> Document::PrepareRead() const {
  const ProgramState& g = Globals();
  auto data = std::make_shared<Database>();
  data->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
  data->SetTemplateFile(TemplateFor(type_, path_));
  data->SetDataFile(path_);
  data->SetReadBounds(kDocumentBytes, kDocumentLineCharacters);
  return data;
}

bool Document::Read(FileReadEnum mode, bool includeExtraFields) {
  std::shared_ptr<Database> data = PrepareRead();
  data->OpenDatabase(mode, includeExtraFields);
  TakeRead(std::move(data));
  return !PartlyRead();
}

void Document::TakeRead(std::shared_ptr<Database> data, bool cancelled) {
  if (!data) return;
  data_ = std::move(data);
  readOnly_ = IsReadOnly(path_);
  changed_ = false;
  readPath_ = path_;
  refusal_ = data_->ReadRefusal();
  passedOver_ = LastPassedOver(*data_);
  unknownUnit_ = {};
  if (LinksUnfollowable(path_)) {
    readState_ = ReadOutcome::Unopenable;
    return;
  }
  if (!refusal_.empty()) readState_ = ReadOutcome::Refused;
  else if (cancelled) readState_ = ReadOutcome::Cancelled;
  else if (!data_->ReadWhole()) readState_ = ReadOutcome::Stopped;
  // A file that is there but in which none of the type's tables were found is
  // no document of the type; saved, it would be replaced by empty tables.
  else if (!path_.empty() && data_->TablesFound() == 0 && FileUtilities::FileExists(path_))
    readState_ = ReadOutcome::Foreign;
  // Saved, the lines, tables or columns the read passed over would be gone.
  else if (passedOver_.Any()) readState_ = ReadOutcome::PassedOver;
  else readState_ = ReadOutcome::Whole;
  if (readState_ != ReadOutcome::Whole || path_.empty()) return;
  // Its values are shown and saved as if in the program's unit.
  unknownUnit_ = FirstUnknownUnit(*data_);
  if (!unknownUnit_.Unit.empty()) readState_ = ReadOutcome::UnknownUnit;
}

UnknownUnit Document::FirstUnknownUnit(Database& read) const {
  const std::shared_ptr<Database> types = PrepareRead();
  const std::shared_ptr<UnitConversion> units = ProgramUnits();
  for (int32_t t = 1; t <= read.TableCount(); ++t) {
    const std::shared_ptr<RecordSet> table = read.GetTable({}, t);
    const std::shared_ptr<RecordSet> typed = types->GetTable(table->Name());
    for (int32_t f = 1; f <= table->FieldCount(); ++f) {
      const std::shared_ptr<Field> field = table->GetField({}, f, AccessKey::ByIndex);
      // "=" is what older editors wrote in the units cell of a field without one.
      if (!field || field->FilePosition() <= 0 || field->Units().empty() || field->Units() == "=") continue;
      // A column of no field of the type (the climate data's extra columns) is
      // kept as it stands, never converted.
      const std::shared_ptr<Field> own = typed ? typed->GetField(field->Name()) : nullptr;
      if (!own || own->Units() == field->Units()) continue;
      if (!units->Listed(field->Units())) return {table->Name(), field->Name(), field->Units()};
    }
  }
  return {};
}


bool Document::MayOverwrite() const { return !PartlyRead() || !FileUtilities::SameFile(path_, readPath_); }

bool Document::RefusedBySize() {
  std::string refusal = Database::SizeRefusal(path_, kDocumentBytes);
  if (refusal.empty()) return false;
  refusal_ = std::move(refusal);
  readState_ = ReadOutcome::Refused;
  readPath_ = path_;
  return true;
}

bool Document::Save(bool keepExtraInfo, FileWriteEnum outputFields) {
  readOnly_ = IsReadOnly(path_);
  if (path_.empty() || readOnly_ || !MayOverwrite()) return false;
  data_->SetDataFile(path_);
  if (!data_->WriteDatabase(keepExtraInfo, outputFields)) return false;
  changed_ = false;
  return true;
}

bool Document::SaveAs(const std::string& path, bool keepExtraInfo, FileWriteEnum outputFields) {
  if (path.empty()) return false;
  const std::string target = DocumentPath(path);
  if (IsReadOnly(target) || (PartlyRead() && FileUtilities::SameFile(target, readPath_))) return false;
  data_->SetDataFile(target);
  if (!data_->WriteDatabase(keepExtraInfo, outputFields)) {
    data_->SetDataFile(path_);
    return false;
  }
  path_ = target;
  readOnly_ = false;
  changed_ = false;
  return true;
}

}  // namespace Shell
