/*
 * Replaces infinite and not-a-number values in tables with null and tells the user which fields
 * were affected. The outermost NonFiniteAction alive owns one shared collection; actions created
 * inside it join that collection, so nested calls end in a single message, shown when the
 * outermost one is destroyed. QuietTables is separate: it holds back the events of a database's
 * tables for as long as it lives.
 */
#include "kovadesk/shell/NonFiniteValues.h"

#include <algorithm>
#include <cmath>

#include "kovadesk/shell/Document.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"

namespace Shell {

namespace {

// The action under way on the GUI thread: its document and what it found, in
// the order found, each table and field once.
struct NonFiniteCollection {
  std::string Document;
  bool Told = true;
  std::vector<NonFiniteField> Fields;
};
// Null while no action is under way. It has no lock, so actions must stay on one thread.
NonFiniteCollection* currentCollection = nullptr;

void TellNonFinite(const NonFiniteCollection& found) {
  if (!found.Told || found.Fields.empty() || !Inform) return;
  Inform(QStringLiteral("Data Error"), Q(NonFiniteAction::Message(found.Document, found.Fields)));
}

void AddNonFinite(NonFiniteCollection& to, const NonFiniteField& entry) {
  if (std::find(to.Fields.begin(), to.Fields.end(), entry) == to.Fields.end()) to.Fields.push_back(entry);
}

bool HoldsNonFinite(const VariantValue& value) {
  return value.IsNumber() && !std::isfinite(value.ToDouble());
}

}  // namespace

std::vector<std::string> EmptyNonFinite(RecordSet& table) {
  std::vector<std::string> names, fields;
  for (int32_t f = 1; f <= table.FieldCount(); ++f)
    if (RecordSet::FieldPtr field = table.GetField({}, f, AccessKey::ByIndex)) names.push_back(field->Name());
  // Every stored record, the ones a filter hides too: a later filter shows them.
  const std::vector<RecordSet::Record> records = table.CopyStoredRecords(names);
  // The old setting is put back afterwards rather than plain true, so a table that was already
  // quiet stays quiet.
  const bool raise = table.RaiseEvents();
  table.SetRaiseEvents(false);
  for (size_t f = 0; f < names.size(); ++f) {
    bool found = false;
    for (size_t r = 0; r < records.size(); ++r) {
      if (f >= records[r].size() || !HoldsNonFinite(records[r][f])) continue;
      // Records and fields count from 1 here but from 0 in the copy: a hit at records[2][0]
      // empties record 3, field 1.
      table.SetRecordValue(static_cast<int32_t>(r + 1), VariantValue::Null(), {}, static_cast<int32_t>(f + 1));
      found = true;
    }
    if (found) fields.push_back(names[f]);
  }
  table.SetRaiseEvents(raise);
  return fields;
}

NonFiniteAction::NonFiniteAction(std::string document) {
  if (currentCollection) return;
  currentCollection = new NonFiniteCollection{std::move(document), true, {}};
  outermost_ = true;
}

// Silences the whole collection, nested actions included, but only when outermost; inside a
// telling action its finds are still told.
NonFiniteAction::NonFiniteAction(Untold) {
  if (currentCollection) return;
  currentCollection = new NonFiniteCollection{{}, false, {}};
  outermost_ = true;
}

NonFiniteAction::NonFiniteAction(const Document& document)
    : NonFiniteAction(DisplayPath(document.Path(), DocumentTypeIndex(document.Type()))) {}

NonFiniteAction::~NonFiniteAction() {
  if (!outermost_) return;
  // The collection is detached before the prompt, so an action begun while the prompt is open
  // starts its own.
  const NonFiniteCollection found = std::move(*currentCollection);
  delete currentCollection;
  currentCollection = nullptr;
  // A destructor throws nothing: a prompt that fails leaves the values empty, untold.
  try {
    TellNonFinite(found);
  } catch (...) {
  }
}

void NonFiniteAction::Note(const std::string& table, const std::string& field, const std::string& file) {
  // Guarantees a collection for the next line. With no action under way this one is outermost, and
  // the message appears on return, naming no document.
  const NonFiniteAction join{std::string()};
  AddNonFinite(*currentCollection, {file, table, field});
}

void NonFiniteAction::Empty(RecordSet& table, const std::string& tableName) {
  // Without this, a table with three affected fields would bring three messages when called
  // outside an action.
  const NonFiniteAction join{std::string()};
  for (const std::string& field : EmptyNonFinite(table)) Note(tableName.empty() ? table.Name() : tableName, field);
}

void NonFiniteAction::Empty(Database& data) {
  const NonFiniteAction join{std::string()};
  for (int32_t t = 1; t <= data.TableCount(); ++t)
    if (std::shared_ptr<RecordSet> table = data.GetTable({}, t)) Empty(*table);
}

QuietTables::QuietTables(Database& data) {
  for (int32_t t = 1; t <= data.TableCount(); ++t)
    if (std::shared_ptr<RecordSet> table = data.GetTable({}, t)) {
      // The shared pointer keeps the table alive until the destructor restores its setting.
      tables_.emplace_back(table, table->RaiseEvents());
      table->SetRaiseEvents(false);
    }
}

QuietTables::~QuietTables() {
  for (const auto& [table, raise] : tables_) table->SetRaiseEvents(raise);
}

// A field "Force" of table "Loads" with no file adds the line: table "Loads", field "Force".
std::string NonFiniteAction::Message(const std::string& document, const std::vector<NonFiniteField>& fields) {
  std::string text = "Some values" + (document.empty() ? std::string() : " of \"" + document + "\"") +
                     " are too large for a number, or are not numbers; they are left empty:";
  for (const NonFiniteField& f : fields)
    text += "\r\n" + (f.File.empty() ? std::string() : "file \"" + f.File + "\", ") + "table \"" + f.Table +
            "\", field \"" + f.Field + "\"";
  return text;
}

}  // namespace Shell
