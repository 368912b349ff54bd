/*
 * Holds a data file's path and database for an editor window. SetPath comes first, Prepare then
 * builds an unread database from path and template, and Write saves whatever database is held at
 * that time.
 */
#include "kovadesk/climate/EditorDocument.h"

#include "common/FileUtilities.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/ProgramState.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace Climate {

EditorDocument::EditorDocument(std::string typeWord) : typeWord_(std::move(typeWord)) {}

EditorDocument::~EditorDocument() = default;

void EditorDocument::SetPath(const std::string& path) {
  path_ = Shell::DocumentPath(path);
  // A database already held follows the new path, so later writes go there.
  if (data_) data_->SetDataFile(path_);
}

bool EditorDocument::ReadOnly() const {
  return !path_.empty() && FileUtilities::FileExists(path_) && FileUtilities::ReadOnly(path_);
}

std::shared_ptr<Database> EditorDocument::Prepare() {
  const Shell::ProgramState& g = Shell::Globals();
  auto data = std::make_shared<Database>();
  data->SetEventLogInformation(g.LogFile, g.ReportEMail, g.AppName);
  data->SetTemplateFile(Shell::TemplateFor(typeWord_, path_));
  data->SetDataFile(path_);
  // Shared with the caller: the document and a reader hold the same database.
  data_ = data;
  return data;
}

bool EditorDocument::Write(bool keepExtraInfo, FileWriteEnum outputFields) {
  if (!data_) return false;
  data_->SetDataFile(path_);
  return data_->WriteDatabase(keepExtraInfo, outputFields);
}

void DropPlaceholderRecord(RecordSet& table) {
  if (table.RecordCount() < 2) return;
  table.MoveFirst();
  for (int32_t i = 1; i <= table.FieldCount(); ++i) {
    const VariantValue v = table.Value({}, i);
    // A missing value counts as empty; one real value in any field keeps the record.
    if (v.IsMissing()) continue;
    const std::string text = v.IsString() ? v.StringValue() : v.ToText();
    if (!text.empty() && text != "=") return;
  }
  table.DeleteRecord();
}

}  // namespace Climate
