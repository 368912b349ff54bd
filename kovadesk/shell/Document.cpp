#include "kovadesk/shell/Document.h"

#include "common/FileUtilities.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/ProgramState.h"
#include "tabula/Database.h"

namespace Shell {

namespace {

bool IsReadOnly(const std::string& path) {
  return !path.empty() && FileUtilities::FileExists(path) && FileUtilities::ReadOnly(path);
}

}  // namespace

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
  passedOver_ = LastPassedOver(*data_);
  if (cancelled) readState_ = ReadOutcome::Cancelled;
  else if (!data_->ReadWhole()) readState_ = ReadOutcome::Stopped;
  // A file that is there but in which none of the type's tables were found is
  // no document of the type; saved, it would be replaced by empty tables.
  else if (!path_.empty() && data_->TablesFound() == 0 && FileUtilities::FileExists(path_))
    readState_ = ReadOutcome::Foreign;
  // Saved, the lines, tables or columns the read passed over would be gone.
  else if (passedOver_.Any()) readState_ = ReadOutcome::PassedOver;
  else readState_ = ReadOutcome::Whole;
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
  if (IsReadOnly(target) || (PartlyRead() && target == readPath_)) return false;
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
