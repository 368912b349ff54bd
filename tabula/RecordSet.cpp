// Record set: fields, value access, navigation and editing.

#include "tabula/RecordSet.h"

#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "tabula/Internal.h"
#include "tabula/format/Cells.h"
#include "tabula/format/ValueText.h"

using Errors::Arg;

using TabulaInternal::kRecordSetClass;
using TabulaInternal::TriState;

namespace {
Arg VariantArg() { return Arg::Type("Variant"); }

// The first enum selects the branch of MoveTo, the second the field conversion in SetValueCore.
enum MoveKind { kMoveFirst, kMoveNext, kMoveLast, kMovePrevious, kMoveSet };
enum SetKind { kSetValue, kSetNumber, kSetString };
}  // namespace

RecordSet::RecordSet() { UseLibraryDecimalPoint(); }

RecordSet::~RecordSet() = default;

// ---------------------------------------------------------------- events

void RecordSet::AddListener(RecordSetEvents* listener) {
  // Null is ignored, and so is a listener already present: one registration means one call per
  // event and one removal to end it.
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void RecordSet::RemoveListener(RecordSetEvents* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void RecordSet::FireWillChangeRecordset(int32_t r) { Fire([&](RecordSetEvents& l) { l.WillChangeRecordset(r); }); }
void RecordSet::FireRecordsetChangeComplete(int32_t r) {
  Fire([&](RecordSetEvents& l) { l.RecordsetChangeComplete(r); });
}
void RecordSet::FireWillChangeRecord(int32_t r) { Fire([&](RecordSetEvents& l) { l.WillChangeRecord(r); }); }
void RecordSet::FireRecordChangeComplete(int32_t r) { Fire([&](RecordSetEvents& l) { l.RecordChangeComplete(r); }); }
void RecordSet::FireWillChangeValue(std::string& n, VariantValue& v) {
  Fire([&](RecordSetEvents& l) { l.WillChangeValue(n, v); });
}
void RecordSet::FireValueChangeComplete(std::string& n) { Fire([&](RecordSetEvents& l) { l.ValueChangeComplete(n); }); }
void RecordSet::FireWillMove(int32_t p) { Fire([&](RecordSetEvents& l) { l.WillMove(p); }); }
void RecordSet::FireMoveComplete(int32_t p) { Fire([&](RecordSetEvents& l) { l.MoveComplete(p); }); }

// ---------------------------------------------------------------- helpers

int32_t RecordSet::Address(const std::string& FieldName, int32_t FieldIndex) const {
  // A name that is given decides alone: if it is unknown the result is 0, even when FieldIndex is
  // valid. Callers treat 0 as "no such field".
  if (!FieldName.empty()) return FieldByName(FieldName);
  if (FieldIndex >= 1 && FieldIndex <= FieldCount()) return FieldIndex;
  return 0;
}

int32_t RecordSet::FieldByName(const std::string& Name) const {
  // Fields are only appended or all cleared; a rename anywhere rebuilds the index.
  const uint64_t renames = Field::Renames();
  // fieldNamesCount_ tells how many leading fields the index already holds. A rename makes the
  // stored names unreliable, so the index starts again from nothing.
  if (renames != fieldNamesRenames_ || fieldNamesCount_ > fields_.size()) {
    fieldNames_.clear();
    fieldNamesCount_ = 0;
    fieldNamesRenames_ = renames;
  }
  // Only the fields added since the last call are entered: with 5 indexed and 7 present, numbers 6
  // and 7.
  for (; fieldNamesCount_ < fields_.size(); ++fieldNamesCount_)
    fieldNames_.emplace(fields_[fieldNamesCount_]->Name(), static_cast<int32_t>(fieldNamesCount_ + 1));
  auto found = fieldNames_.find(Name);
  return found == fieldNames_.end() ? 0 : found->second;
}

void RecordSet::Arrive(int32_t position) {
  // The position must lie in 1 to the record count. sortIndex_ turns a position into a stored
  // record number, both counted from 1: with {3, 1, 2}, position 1 is stored record 3. Loading
  // replaces the edit buffer, so a pending edit must be stored or given up before coming here.
  position_ = position;
  current_ = sortIndex_[static_cast<size_t>(position - 1)];
  if (visible_[static_cast<size_t>(current_ - 1)]) LoadEditBuffer(current_);
}

int32_t RecordSet::LastVisiblePosition() const {
  // Searches from the end, past records hidden by the filters; 0 means that none is visible.
  for (int32_t p = StoredRecordCount(); p >= 1; --p) {
    if (visible_[static_cast<size_t>(sortIndex_[static_cast<size_t>(p - 1)] - 1)]) return p;
  }
  return 0;
}

std::string RecordSet::PaddedValueString(const Field& field, const VariantValue& value) const {
  std::string text = TabulaFormat::FormatVariantText(value, field.FormatInfo());
  if (field.DataType() == DTLong || field.DataType() == DTDouble) {
    // Numbers are aligned to the right: a text of 4 characters in a field of length 8 gets 4
    // leading blanks. A longer text is left whole, and other data types are not padded.
    int32_t length = TabulaFormat::CharacterCount(text);
    int32_t wanted = field.FormatInfo().Length;
    if (length < wanted) text.insert(0, static_cast<size_t>(wanted - length), ' ');
  }
  return text;
}

// ---------------------------------------------------------------- fields

FileReadEnum RecordSet::ReadMode() const { return readMode_; }

void RecordSet::SetReadMode(FileReadEnum NewValue) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "ReadMode", [&] { return std::vector<Arg>{Arg::Type("FileReadEnum")}; }, [&] {
    readMode_ = NewValue;
    // Custom lets the fields keep the modes they have; any other mode overrides them all.
    if (NewValue != Custom) {
      for (auto& f : fields_) f->SetFileReadMode(NewValue);
    }
  });
}

// Removes every record; ResetField readies each field for the values to come.
template <class ResetField>
void RecordSet::RemoveAllRecords(const char* Procedure, ResetField Reset) {
  Errors::Trap(TabulaContext(), kRecordSetClass, Procedure, {}, [&] {
    FireWillChangeRecordset(RecordDelete);
    for (auto& f : fields_) Reset(*f);
    // These three belong together: visible_ has one entry per stored record, sortIndex_ one per
    // position. Clearing only some of them would leave numbers that point at no record. The fields
    // themselves stay.
    records_.clear();
    visible_.clear();
    sortIndex_.clear();
    orderCurrent_ = false;
    position_ = RPDeleted;
    FireRecordsetChangeComplete(RecordUpdate);
  });
}

void RecordSet::ClearValues() {
  RemoveAllRecords("ClearValues", [](Field& f) { f.ClearExtremes(); });
}

void RecordSet::Initialize() {
  RemoveAllRecords("Initialize", [](Field& f) { f.Initilize(); });
}

void RecordSet::ClearFields() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "ClearFields", {}, [&] {
    FireWillChangeRecordset(FieldDelete);
    fields_.clear();
    // The index must go with the fields. If its count survived, new fields up to that number would
    // not be entered and old names would still be found.
    fieldNames_.clear();
    fieldNamesCount_ = 0;
    records_.Reset(0);
    visible_.clear();
    sortIndex_.clear();
    orderCurrent_ = false;
    // A pending edit is discarded, since its fields no longer exist.
    editBuffer_.clear();
    recordEdited_ = false;
    position_ = RPDeleted;
    FireRecordsetChangeComplete(FieldDelete);
  });
}

RecordSet::FieldPtr RecordSet::AddField(const std::string& Name, DataTypeEnum DataType,
                                        const std::string& AliasPattern, const std::string& DataFormat,
                                        const std::string& DefaultValue, int32_t Width) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "AddField",
      [&] { return std::vector<Arg>{Arg(Name), Arg::Type("Tabula.DataTypeEnum"), Arg(AliasPattern), Arg(DataFormat), Arg(DefaultValue),
       Arg(Width)}; },
      [&]() -> FieldPtr {
        if (Name.empty()) return nullptr;
        // An existing name returns that field as it is; the other arguments are ignored, and no
        // event is fired.
        if (int32_t existing = FieldByName(Name)) return fields_[static_cast<size_t>(existing - 1)];
        FireWillChangeRecordset(FieldAdd);
        // The pending edit must be stored while the buffer still has one value per field:
        // UpdateRecordCore gives up a buffer whose size differs from the number of fields.
        StoreIfEdited();
        // A handler may have added the field meanwhile.
        if (int32_t existing = FieldByName(Name)) return fields_[static_cast<size_t>(existing - 1)];
        auto field = std::make_shared<Field>();
        // The number is taken before the field is appended, so the first field gets 1. Custom is
        // no mode for a single new field, which then starts with Data.
        field->SetField(FieldCount() + 1, Name, DataType, AliasPattern, DataFormat, DefaultValue, Width,
                        readMode_ == Custom ? Data : readMode_);
        fields_.push_back(field);
        records_.AddColumn();
        orderCurrent_ = false;
        // The buffer must grow with the fields, or value access would treat the new field as
        // absent. A current record is loaded again; without one, only the size is adjusted.
        if (CurrentValid()) LoadEditBuffer(current_);
        else editBuffer_.resize(fields_.size());
        FireRecordsetChangeComplete(FieldAdd);
        return field;
      },
      FieldPtr());
}

RecordSet::FieldPtr RecordSet::GetField(const std::string& Key, int32_t Index, AccessKey Access) {
  int32_t i = FieldIndex(Key, Index, Access);
  // The search statuses that FieldIndex returns for a failed search lie outside the valid numbers
  // and so become null here.
  if (i >= 1 && i <= FieldCount()) return fields_[static_cast<size_t>(i - 1)];
  return nullptr;
}

int32_t RecordSet::FieldCount() const { return static_cast<int32_t>(fields_.size()); }

int32_t RecordSet::FieldIndex(const std::string& Key, int32_t Index, AccessKey Access) {
  // Returns a field number from 1, or a status. The first matching field wins, so the order of the
  // fields decides when several share an alias or fit a pattern. Depending on Access, either Key
  // or Index is ignored.
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "GetField", [&] { return std::vector<Arg>{Arg(Key), Arg(Index), Arg::Type("AccessKey")}; },
      [&]() -> int32_t {
        switch (Access) {
          case AccessKey::ByIndex:
            if (Index < 1) return BelowRange;
            if (Index > FieldCount()) return AboveRange;
            return Index;
          case AccessKey::ByAlias:
            for (size_t i = 0; i < fields_.size(); ++i)
              if (fields_[i]->Alias() == Key) return static_cast<int32_t>(i + 1);
            return NotFound;
          case AccessKey::ByAliasPattern:
            for (size_t i = 0; i < fields_.size(); ++i) {
              const Field& f = *fields_[i];
              // A field without a pattern is matched by its exact name. The false asks for a case
              // sensitive comparison; it is the argument for which AddExtraFieldCore passes
              // !caseSensitive.
              bool match = f.AliasPattern().empty() ? f.Name() == Key
                                                    : TabulaFormat::MatchesPattern(Key, f.AliasPattern(), false);
              if (match) return static_cast<int32_t>(i + 1);
            }
            return NotFound;
          // Index is here the field's position in the file, not its number in this set.
          case AccessKey::ByFilePosition:
            for (size_t i = 0; i < fields_.size(); ++i)
              if (fields_[i]->FilePosition() == Index) return static_cast<int32_t>(i + 1);
            return NotFound;
          default:
            for (size_t i = 0; i < fields_.size(); ++i)
              if (fields_[i]->Name() == Key) return static_cast<int32_t>(i + 1);
            return NotFound;
        }
      },
      static_cast<int32_t>(NotFound));
}

void RecordSet::ClearExtremes() {
  for (auto& f : fields_) f->ClearExtremes();
}

void RecordSet::SkipAll() {
  for (auto& f : fields_) f->SetSkip(true);
}

std::string RecordSet::FieldUnits(const std::string& FieldName, int32_t FieldIndex) {
  int32_t f = Address(FieldName, FieldIndex);
  return f ? fields_[static_cast<size_t>(f - 1)]->Units() : std::string();
}

void RecordSet::SetFieldUnits(const std::string& NewValue, const std::string& FieldName, int32_t FieldIndex) {
  int32_t f = Address(FieldName, FieldIndex);
  if (f) fields_[static_cast<size_t>(f - 1)]->SetUnits(NewValue);
}

void RecordSet::SetTable(DataArrangement Arrange, const std::string& DataDelim, bool Units) {
  arrangement_ = Arrange;
  dataDelimiter_ = DataDelim;
  includeUnits_ = Units;
}

void RecordSet::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                       const std::string& AppName) {
  Errors::SetEventLogInformation(TabulaContext(), EventLogFile, ReportEMail, AppName);
}

std::vector<RecordSet::Record> RecordSet::CopyStoredRecords(const std::vector<std::string>& FieldNames) const {
  // Copies the records in sort order, hidden ones included, without storing the pending edit or
  // firing events. Each row has one value per requested name, in the order of the names; an
  // unknown name gives Null, so the columns stay aligned with the request.
  std::vector<int32_t> addresses;
  for (const std::string& name : FieldNames) addresses.push_back(FieldByName(name));
  std::vector<Record> copy;
  copy.reserve(sortIndex_.size());
  for (int32_t s : sortIndex_) {
    if (s < 1 || s > StoredRecordCount()) continue;
    // The current record's latest values may exist only in the edit buffer; its row is then taken
    // from there, so the copy shows what Value would return.
    const bool pending = recordEdited_ && s == current_ && !editBuffer_.empty();
    Record& row = copy.emplace_back();
    row.reserve(addresses.size());
    for (int32_t f : addresses) {
      if (f < 1) {
        row.push_back(VariantValue::Null());
        continue;
      }
      const auto index = static_cast<size_t>(f - 1);
      if (pending) {
        row.push_back(index < editBuffer_.size() ? editBuffer_[index] : VariantValue::Null());
        continue;
      }
      RecordStore::ConstRow stored = records_[static_cast<size_t>(s - 1)];
      row.push_back(index < stored.size() ? stored[index] : VariantValue::Null());
    }
  }
  return copy;
}

int32_t RecordSet::RecordCount() {
  // Without filters the count needs no scan; with them only visible records count, so the result
  // can be smaller than StoredRecordCount.
  if (filters_.empty()) return StoredRecordCount();
  int32_t count = 0;
  for (char v : visible_) count += v ? 1 : 0;
  return count;
}

// ---------------------------------------------------------------- current values

VariantValue RecordSet::Value(const std::string& FieldName, int32_t FieldIndex) {
  int32_t f = Address(FieldName, FieldIndex);
  // Values come from the edit buffer, not from the store, so an edit is seen at once, before
  // UpdateRecordCore writes it. No field or no current record reads as Null.
  if (!f || !OnRecord() || static_cast<size_t>(f) > editBuffer_.size()) return VariantValue::Null();
  return editBuffer_[static_cast<size_t>(f - 1)];
}

double RecordSet::NumberOf(const VariantValue& v) {
  if (v.IsDouble()) return v.DoubleValue();  // the usual value of a number column
  double d = 0;
  // A date counts as its day number. Whatever yields no number gives 0, so a caller that must tell
  // a missing value from a real 0 has to ask ValueIsNull.
  if (v.IsDate()) return v.DateDay();
  if (TabulaFormat::NumericValue(v, d)) return d;
  return 0;
}

double RecordSet::ValueNumber(const std::string& FieldName, int32_t FieldIndex) {
  int32_t f = Address(FieldName, FieldIndex);
  if (!f || !OnRecord() || static_cast<size_t>(f) > editBuffer_.size()) return 0;
  return NumberOf(editBuffer_[static_cast<size_t>(f - 1)]);
}

std::string RecordSet::ValueString(const std::string& FieldName, int32_t FieldIndex) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "ValueString", [&] { return std::vector<Arg>{Arg(FieldName), TriState()}; },
      [&]() -> std::string {
        int32_t f = Address(FieldName, FieldIndex);
        if (!f || !OnRecord() || static_cast<size_t>(f) > editBuffer_.size()) return {};
        // Number fields come back with the leading blanks that PaddedValueString adds, which
        // matters when the text is compared.
        return PaddedValueString(*fields_[static_cast<size_t>(f - 1)], editBuffer_[static_cast<size_t>(f - 1)]);
      },
      std::string());
}

bool RecordSet::ValueIsNull(const std::string& FieldName, int32_t FieldIndex) {
  int32_t f = Address(FieldName, FieldIndex);
  // True also when there is no such field or no current record.
  if (!f || !OnRecord() || static_cast<size_t>(f) > editBuffer_.size()) return true;
  return editBuffer_[static_cast<size_t>(f - 1)].IsMissing();
}

// The common path of the three setters. The new value is taken by value, so a handler can replace
// it without touching the caller's variable. Only the edit buffer changes here; the store follows
// when UpdateRecordCore runs, for instance before a move.
void RecordSet::SetValueCore(VariantValue newValue, const std::string& fieldName, int32_t fieldIndex, int kind) {
  int32_t f = Address(fieldName, fieldIndex);
  if (!f || !OnRecord()) return;
  // Handlers get a name even when the field was addressed by number. The field is already
  // resolved, so changing this copy does not redirect the write.
  std::string name = fieldName.empty() ? fields_[static_cast<size_t>(f - 1)]->Name() : fieldName;
  FireWillChangeValue(name, newValue);
  // A handler may have moved, cleared or redefined the record set.
  if (!OnRecord() || f > FieldCount() || static_cast<size_t>(f) > editBuffer_.size()) return;
  Field& field = *fields_[static_cast<size_t>(f - 1)];
  VariantValue converted;
  // The kind tells how the caller passed the value, but a handler may have put in one of another
  // type. The special conversions are used only if the type still fits; otherwise the field's
  // general conversion takes over.
  if (kind == kSetNumber && (newValue.IsNumber() || newValue.IsBoolean())) {
    field.FriendValueNumber(newValue.ToDouble(), converted);
  } else if (kind == kSetString && newValue.IsString()) {
    field.FriendValueString(std::string(newValue.StringValue()), converted);
  } else {
    field.FriendValue(newValue, converted);
  }
  // Taken only after the event, because a handler may have replaced or resized the buffer.
  VariantValue& held = editBuffer_[static_cast<size_t>(f - 1)];
  // Emptying a present value is a change as well: the user cleared a box.
  bool changed = held.IsMissing() || converted.IsMissing() || !VariantEqual(converted, held);
  if (changed) {
    held = std::move(converted);
    recordEdited_ = true;
  }
  // Fired even when the value stayed the same.
  FireValueChangeComplete(name);
}

void RecordSet::SetValue(const VariantValue& NewValue, const std::string& FieldName, int32_t FieldIndex) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "Value", [&] { return std::vector<Arg>{Arg(FieldName), TriState(), VariantArg()}; },
               [&] { SetValueCore(NewValue, FieldName, FieldIndex, kSetValue); });
}

void RecordSet::SetValueNumber(double NewValue, const std::string& FieldName, int32_t FieldIndex) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "ValueNumber", [&] { return std::vector<Arg>{Arg(FieldName), TriState(), Arg(NewValue)}; },
               [&] { SetValueCore(VariantValue(NewValue), FieldName, FieldIndex, kSetNumber); });
}

void RecordSet::SetValueString(const std::string& NewValue, const std::string& FieldName, int32_t FieldIndex) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "ValueString", [&] { return std::vector<Arg>{Arg(FieldName), TriState(), Arg(NewValue)}; },
               [&] { SetValueCore(VariantValue(NewValue), FieldName, FieldIndex, kSetString); });
}

void RecordSet::SetToDefaults() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "SetToDefaults", {}, [&] {
    if (!OnRecord()) return;
    // Each default takes the normal path with its events. The field count is read again in every
    // round, since a handler may change the fields.
    for (int32_t i = 1; i <= FieldCount(); ++i) {
      VariantValue def = fields_[static_cast<size_t>(i - 1)]->DefaultValue();
      SetValueCore(def, std::string(), i, kSetValue);
    }
  });
}

// ---------------------------------------------------------------- values by record number

VariantValue RecordSet::RecordValue(int32_t RecordNumber, const std::string& FieldName, int32_t FieldIndex) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "RecordValue", [&] { return std::vector<Arg>{Arg(RecordNumber), Arg(FieldName), TriState()}; },
      [&]() -> VariantValue {
        // Storing comes first for two reasons: the result must include the pending edit, and
        // storing can resort the records, after which RecordNumber may mean another record.
        StoreIfEdited();
        int32_t f = Address(FieldName, FieldIndex);
        if (!f || RecordNumber < 1 || RecordNumber > StoredRecordCount()) return VariantValue();
        // RecordNumber is a position in sort order, not a place in the store. A number out of
        // range gives an empty value, a record hidden by the filters gives Null.
        int32_t s = sortIndex_[static_cast<size_t>(RecordNumber - 1)];
        if (!visible_[static_cast<size_t>(s - 1)]) return VariantValue::Null();
        return records_[static_cast<size_t>(s - 1)][static_cast<size_t>(f - 1)];
      },
      VariantValue());
}

double RecordSet::RecordValueNumber(int32_t RecordNumber, const std::string& FieldName, int32_t FieldIndex) {
  // A missing, hidden or non-numeric value gives 0, as in NumberOf.
  return NumberOf(RecordValue(RecordNumber, FieldName, FieldIndex));
}

std::string RecordSet::RecordValueString(int32_t RecordNumber, const std::string& FieldName, int32_t FieldIndex) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "RecordValueString", [&] { return std::vector<Arg>{Arg(RecordNumber), Arg(FieldName), TriState()}; },
      [&]() -> std::string {
        // As in RecordValue, the pending edit is stored before the position is looked up; number
        // fields are padded as in ValueString.
        StoreIfEdited();
        int32_t f = Address(FieldName, FieldIndex);
        if (!f || RecordNumber < 1 || RecordNumber > StoredRecordCount()) return {};
        int32_t s = sortIndex_[static_cast<size_t>(RecordNumber - 1)];
        if (!visible_[static_cast<size_t>(s - 1)]) return {};
        return PaddedValueString(*fields_[static_cast<size_t>(f - 1)],
                                 records_[static_cast<size_t>(s - 1)][static_cast<size_t>(f - 1)]);
      },
      std::string());
}

bool RecordSet::RecordValueIsNull(int32_t RecordNumber, const std::string& FieldName, int32_t FieldIndex) {
  int32_t f = Address(FieldName, FieldIndex);
  if (!f || RecordNumber < 1 || RecordNumber > StoredRecordCount()) return true;
  return records_[static_cast<size_t>(RecordNumber - 1)][static_cast<size_t>(f - 1)].IsMissing();
}

namespace {
enum RecordSetKind { kRecValue, kRecNumber, kRecString };
}

void RecordSet::SetRecordValue(int32_t RecordNumber, const VariantValue& NewValue, const std::string& FieldName,
                               int32_t FieldIndex) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "RecordValue", [&] { return std::vector<Arg>{Arg(RecordNumber), Arg(FieldName), TriState(), VariantArg()}; },
               [&] {
                 // Without this, reloading the buffer below would wipe out a pending edit of the
                 // current record, and a later store of the buffer could undo the value written
                 // here.
                 StoreIfEdited();
                 int32_t f = Address(FieldName, FieldIndex);
                 if (!f || RecordNumber < 1 || RecordNumber > StoredRecordCount()) return;
                 // Unlike RecordValue, this does not ask whether the record is visible: a hidden
                 // one can be written too. The write goes past the edit buffer and fires no value
                 // events.
                 int32_t s = sortIndex_[static_cast<size_t>(RecordNumber - 1)];
                 VariantValue converted;
                 fields_[static_cast<size_t>(f - 1)]->FriendValue(NewValue, converted);
                 records_[static_cast<size_t>(s - 1)][static_cast<size_t>(f - 1)] = std::move(converted);
                 orderCurrent_ = false;  // the record stays where it was until a resort
                 // The buffer is a copy, so it has to be refreshed when the current record was the
                 // one written.
                 if (s == current_) LoadEditBuffer(s);
               });
}

void RecordSet::SetRecordValueNumber(int32_t RecordNumber, double NewValue, const std::string& FieldName,
                                     int32_t FieldIndex) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "RecordValueNumber",
               [&] { return std::vector<Arg>{Arg(RecordNumber), Arg(FieldName), TriState(), Arg(NewValue)}; }, [&] {
                 StoreIfEdited();
                 int32_t f = Address(FieldName, FieldIndex);
                 if (!f || RecordNumber < 1 || RecordNumber > StoredRecordCount()) return;
                 int32_t s = sortIndex_[static_cast<size_t>(RecordNumber - 1)];
                 VariantValue converted;
                 // Differs from SetRecordValue only in the conversion, which starts from a number.
                 fields_[static_cast<size_t>(f - 1)]->FriendValueNumber(NewValue, converted);
                 records_[static_cast<size_t>(s - 1)][static_cast<size_t>(f - 1)] = std::move(converted);
                 orderCurrent_ = false;  // the record stays where it was until a resort
                 if (s == current_) LoadEditBuffer(s);
               });
}

void RecordSet::SetRecordValueString(int32_t RecordNumber, const std::string& NewValue, const std::string& FieldName,
                                     int32_t FieldIndex) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "RecordValueString",
               [&] { return std::vector<Arg>{Arg(RecordNumber), Arg(FieldName), TriState(), Arg(NewValue)}; }, [&] {
                 StoreIfEdited();
                 int32_t f = Address(FieldName, FieldIndex);
                 if (!f || RecordNumber < 1 || RecordNumber > StoredRecordCount()) return;
                 int32_t s = sortIndex_[static_cast<size_t>(RecordNumber - 1)];
                 VariantValue converted;
                 // The field itself interprets the text here; the steps around it are those of
                 // SetRecordValue.
                 fields_[static_cast<size_t>(f - 1)]->FriendValueString(NewValue, converted);
                 records_[static_cast<size_t>(s - 1)][static_cast<size_t>(f - 1)] = std::move(converted);
                 orderCurrent_ = false;  // the record stays where it was until a resort
                 if (s == current_) LoadEditBuffer(s);
               });
}

// ---------------------------------------------------------------- navigation

int32_t RecordSet::AbsolutePosition() { return position_; }

void RecordSet::SetAbsolutePosition(int32_t NewValue) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "AbsolutePosition", [&] { return std::vector<Arg>{Arg(NewValue)}; }, [&] { MoveTo(kMoveSet, NewValue); });
}
void RecordSet::MoveFirst() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "MoveFirst", {}, [&] { MoveTo(kMoveFirst, 0); });
}
void RecordSet::MoveNext() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "MoveNext", {}, [&] { MoveTo(kMoveNext, 0); });
}
void RecordSet::MoveLast() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "MoveLast", {}, [&] { MoveTo(kMoveLast, 0); });
}
void RecordSet::MovePrevious() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "MovePrevious", {}, [&] { MoveTo(kMovePrevious, 0); });
}

// Carries out every move: announce it, store the pending edit, find the target, arrive there or
// take an off-record state, then report the position reached. MoveFirst and MoveNext test a single
// position and treat a hidden record as the end, so they rely on visible records standing before
// hidden ones in sortIndex_.
void RecordSet::MoveTo(int kind, int32_t newValue) {
  // A move to the place already held does nothing: no events, and the pending edit stays pending.
  if (kind == kMoveSet && newValue == position_) return;
  if (kind == kMoveFirst && position_ == 1) return;
  int32_t old = position_;
  // While this flag is set, a record stored on the way reports in its events that a move caused
  // it.
  changeFlags_ |= Switching;
  FireWillMove(old);
  StoreIfEdited();
  // Storing may have resorted the edited record, so its place now can differ from the one
  // remembered in old. Next and Previous need both.
  int32_t present = position_;
  int32_t n = StoredRecordCount();
  auto visibleAt = [&](int32_t p) {
    return p >= 1 && p <= n && visible_[static_cast<size_t>(sortIndex_[static_cast<size_t>(p - 1)] - 1)];
  };
  auto toState = [&](int32_t state) {
    // current_ must be given up along with the position, or later code could still edit the record
    // just left.
    position_ = state;
    current_ = RPUnknown;
  };
  auto searchDown = [&](int32_t start, int32_t none) {
    // The start can lie beyond the last record and is cut to it. Unlike MoveNext, this search
    // steps over hidden records.
    if (start > n) start = n;
    for (int32_t p = start; p >= 1; --p) {
      if (visibleAt(p)) {
        Arrive(p);
        return;
      }
    }
    toState(none);
  };
  switch (kind) {
    case kMoveFirst:
      if (visibleAt(1)) Arrive(1);
      else toState(RPEnd);
      break;
    case kMoveNext: {
      // If the edited record sank from 4 to 7, the records behind it moved up, and its former
      // successor is now at 4, the old place. If it rose from 4 to 2 or stayed, the move goes on
      // from its new place, here to 3.
      int32_t target = present == RPStart ? 1 : (present <= old ? present + 1 : old);
      if (visibleAt(target)) Arrive(target);
      else toState(RPEnd);
      break;
    }
    case kMoveLast:
      searchDown(n, RPStart);
      break;
    case kMovePrevious: {
      // The mirror case: after a rise from 4 to 2 the former predecessor has been pushed from 3 to
      // 4, so the search starts at the old place. After sinking or staying it starts at 3. From
      // the end state it starts at the last record.
      int32_t start = present == RPEnd ? n : (present >= old ? old - 1 : old);
      searchDown(start, RPStart);
      break;
    }
    default:
      // A position that is hidden or out of range is not replaced by a neighbour; the set is then
      // on no record.
      if (visibleAt(newValue)) Arrive(newValue);
      else toState(RPUnknown);
      break;
  }
  // Reports where the move ended, which may be an off-record state. The flag is cleared only
  // afterwards, so it still holds while the handlers run.
  FireMoveComplete(position_);
  changeFlags_ &= ~static_cast<int32_t>(Switching);
}

void RecordSet::UpdateRecord() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "UpdateRecord", {}, [&] { UpdateRecordCore(); });
}

void RecordSet::UpdateRecordCore() {
  if (!recordEdited_) return;
  // Cleared before any event, so that a handler which causes another store does not start this one
  // again.
  recordEdited_ = false;
  if (!CurrentValid()) return;
  FireWillChangeRecord(changeFlags_ | RecordUpdate);
  // The handler may have deleted the record or changed the fields. A buffer that no longer has one
  // value per field is not written.
  if (!CurrentValid() || editBuffer_.size() != fields_.size()) return;
  std::copy(editBuffer_.begin(), editBuffer_.end(), records_[static_cast<size_t>(current_ - 1)].begin());
  orderCurrent_ = false;
  // The new values can change both whether the filters show the record and where it sorts, so
  // visibility is worked out before the new position. Without automatic resorting the record keeps
  // its place and its visibility here.
  if (autoResort_) {
    int32_t remembered = position_;
    visible_[static_cast<size_t>(current_ - 1)] = ViewRecord(current_);
    position_ = SortRecord(position_, StoredRecordCount());
    // Tells listeners of the completion event that the record also changed its position; the flag
    // is removed after that event so that later ones do not carry it.
    if (position_ != remembered) changeFlags_ |= Moved;
  }
  FireRecordChangeComplete(changeFlags_ | RecordUpdate);
  changeFlags_ &= ~static_cast<int32_t>(Moved);
}

namespace {
// A key is always a field name: a number is turned into text, not used as a field number. A
// missing key gives an empty text, and AddField accepts no field of that name.
std::string KeyText(const VariantValue& key) {
  if (key.IsString()) return std::string(key.StringValue());
  if (key.IsMissing()) return {};
  return key.ToText();
}
}  // namespace

void RecordSet::AddRecord(const VariantValue& FieldKeys, const VariantValue& Values) {
  std::vector<VariantValue> keys, values;
  // If either side is empty the record is still added, only without assigned values.
  bool assign = !FieldKeys.IsEmpty() && !Values.IsEmpty();
  if (assign) {
    keys.push_back(FieldKeys);
    values.push_back(Values);
  }
  AddRecord(keys, values);
}

void RecordSet::AddRecord(const std::vector<VariantValue>&, const VariantValue&) {
  // One side an array and the other not: nothing is assigned.
  AddRecord(std::vector<VariantValue>(), std::vector<VariantValue>());
}

void RecordSet::AddRecord(const VariantValue&, const std::vector<VariantValue>&) {
  AddRecord(std::vector<VariantValue>(), std::vector<VariantValue>());
}

void RecordSet::AddRecord(const std::vector<VariantValue>& FieldKeys, const std::vector<VariantValue>& Values) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "AddRecord", [&] { return std::vector<Arg>{VariantArg(), VariantArg()}; }, [&] {
    changeFlags_ |= Switching;
    FireWillChangeRecordset(RecordAdd);
    // The buffer is about to be replaced by the new record, so the old record's edit has to be
    // stored now.
    StoreIfEdited();
    Record record(fields_.size());
    // Keys and values are paired up to the shorter list: three keys with two values assign two
    // fields. Unknown names are skipped, and fields not named stay empty; their default values are
    // applied only by SetToDefaults.
    size_t count = std::min(FieldKeys.size(), Values.size());
    for (size_t i = 0; i < count; ++i) {
      int32_t f = FieldByName(KeyText(FieldKeys[i]));
      if (f) fields_[static_cast<size_t>(f - 1)]->FriendValue(Values[i], record[static_cast<size_t>(f - 1)]);
    }
    editBuffer_ = record;
    records_.Append(record);
    orderCurrent_ = false;
    int32_t n = StoredRecordCount();
    // The record enters at the end of both the store and the sort order, so that every list has
    // its entry before the filters are evaluated and SortRecord finds its final position.
    sortIndex_.push_back(n);
    visible_.push_back(1);
    visible_[static_cast<size_t>(n - 1)] = ViewRecord(n);
    // The new record becomes current even if the filters hide it.
    current_ = n;
    position_ = SortRecord(n, n - 1);
    // The buffer already equals the stored record, so nothing is pending.
    recordEdited_ = false;
    FireRecordsetChangeComplete(RecordAdd);
    changeFlags_ &= ~static_cast<int32_t>(Switching);
  });
}

VariantValue RecordSet::DeleteRecord() {
  // Deletes the current record; a pending edit of it is dropped, not stored. Both events are fired
  // even when there is no current record and nothing is removed.
  Errors::Trap(TabulaContext(), kRecordSetClass, "DeleteRecord", {}, [&] {
    FireWillChangeRecordset(RecordDelete);
    if (CurrentValid()) {
      orderCurrent_ = false;
      // The number of records that will remain; the list sizes before the deletion are n + 1.
      int32_t n = StoredRecordCount() - 1;
      if (n > 0) {
        size_t c = static_cast<size_t>(current_ - 1);
        records_.Erase(c);
        visible_.erase(visible_.begin() + static_cast<std::ptrdiff_t>(c));
        // The position of the deleted record (it is current, so normally position_).
        size_t at = sortIndex_.size();
        if (position_ >= 1 && position_ <= n + 1 && sortIndex_[static_cast<size_t>(position_ - 1)] == current_)
          at = static_cast<size_t>(position_ - 1);
        else
          at = static_cast<size_t>(std::find(sortIndex_.begin(), sortIndex_.end(), current_) - sortIndex_.begin());
        if (at < sortIndex_.size()) sortIndex_.erase(sortIndex_.begin() + static_cast<std::ptrdiff_t>(at));
        // Stored numbers above the deleted one close the gap. With {3, 1, 2} and stored record 1
        // deleted, removing its entry leaves {3, 2}, which becomes {2, 1}.
        for (auto& s : sortIndex_) {
          if (s > current_) --s;
        }
        // The follower has moved into the freed position and becomes current. Deleting position 5
        // of 5 leaves no follower, so the search starts at 4. From there it goes down to the
        // nearest visible record.
        int32_t start = position_ > n ? n : position_;
        if (start < 1) start = 1;
        // Holds if no visible record is found.
        position_ = RPStart;
        current_ = RPUnknown;
        for (int32_t p = start; p >= 1; --p) {
          if (visible_[static_cast<size_t>(sortIndex_[static_cast<size_t>(p - 1)] - 1)]) {
            Arrive(p);
            break;
          }
        }
      } else {
        records_.clear();
        visible_.clear();
        sortIndex_.clear();
        // An emptied set reports RPDeleted, unlike one whose remaining records are merely not
        // visible.
        position_ = RPDeleted;
        current_ = RPUnknown;
      }
    }
    recordEdited_ = false;
    FireRecordsetChangeComplete(RecordDelete);
  });
  return VariantValue();
}

// True for a field that a sort key or a filter uses: changing its values can alter the order or
// which records are visible.
bool RecordSet::IsOrderingField(int32_t field) const {
  for (const auto& k : sortKeys_)
    if (k.Field == field) return true;
  for (const auto& f : filters_)
    if (f.Field == field) return true;
  return false;
}

void RecordSet::FieldChange(double AddBefore, double Multiply, double AddAfter, const std::string& FieldName,
                            int32_t FieldIndex) {
  Errors::Trap(
      TabulaContext(), kRecordSetClass, "FieldChange", [&] { return std::vector<Arg>{Arg(AddBefore), Arg(Multiply), Arg(AddAfter), Arg(FieldName), TriState()}; },
      [&] {
        // This combination leaves every number as it is, so neither events nor a resort are
        // needed. Otherwise, with -32, 5/9 and 0, a value of 212 becomes (212 - 32) * 5/9 + 0 =
        // 100.
        if (Multiply == 1 && AddAfter == -AddBefore) return;
        if (int32_t f = Address(FieldName, FieldIndex))
          ChangeNumbers(f, [&](double d) { return (d + AddBefore) * Multiply + AddAfter; });
      });
}

void RecordSet::FieldMap(const std::function<double(double)>& Change, const std::string& FieldName,
                         int32_t FieldIndex) {
  Errors::Trap(
      TabulaContext(), kRecordSetClass, "FieldMap", [&] { return std::vector<Arg>{Arg(FieldName), TriState()}; },
      [&] {
        if (int32_t f = Address(FieldName, FieldIndex)) ChangeNumbers(f, Change);
      });
}

void RecordSet::ChangeNumbers(int32_t f, const std::function<double(double)>& change) {
  // Applies a function to one field in all stored records, hidden ones included. It works on the
  // store directly, with one pair of record set events around the whole change instead of value
  // events for each record.
  FireWillChangeRecordset(RecordUpdate);
  StoreIfEdited();
  // The field was resolved by the caller; handlers of the events above may have cleared the fields
  // since.
  if (f > FieldCount()) return;
  bool ordering = IsOrderingField(f);
  int32_t n = StoredRecordCount();
  for (int32_t r = 1; r <= n; ++r) {
    VariantValue& v = records_[static_cast<size_t>(r - 1)][static_cast<size_t>(f - 1)];
    double d = 0;
    // Missing values and texts that are no number stay untouched; a text that reads as a number is
    // replaced by the resulting number.
    if (!v.IsMissing() && TabulaFormat::NumericValue(v, d)) v = VariantValue(change(d));
  }
  orderCurrent_ = false;
  if (ordering) {
    FullResort(true);
    // The resort reorders sortIndex_, while current_ still names the same stored record. Its
    // position has to be found again, or position_ would point at a different record.
    if (CurrentValid()) {
      for (int32_t p = 1; p <= n; ++p) {
        if (sortIndex_[static_cast<size_t>(p - 1)] == current_) {
          position_ = p;
          break;
        }
      }
    }
  }
  // Otherwise the buffer would keep showing the old number, and the next store would write it
  // back.
  if (CurrentValid()) LoadEditBuffer(current_);
  FireRecordsetChangeComplete(RecordUpdate);
}

double RecordSet::FieldSum(const std::string& FieldName, int32_t FieldIndex) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "FieldSum", [&] { return std::vector<Arg>{Arg(FieldName), TriState()}; },
      [&]() -> double {
        int32_t f = Address(FieldName, FieldIndex);
        if (!f) return 0.0;
        // The sum must include an edit not yet stored, and storing may also change which records
        // are visible.
        StoreIfEdited();
        double sum = 0;
        for (size_t r = 0; r < records_.size(); ++r) {
          // Only visible records count, so the filters decide what is summed; values that are no
          // number add nothing.
          if (!visible_[r]) continue;
          double d = 0;
          if (TabulaFormat::NumericValue(records_[r][static_cast<size_t>(f - 1)], d)) sum += d;
        }
        return sum;
      },
      0.0);
}

void RecordSet::FieldFormat(const std::string& FormatString, const std::string& FieldName, int32_t FieldIndex) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "FieldFormat", [&] { return std::vector<Arg>{Arg(FormatString), Arg(FieldName), TriState()}; }, [&] {
    // An empty format changes nothing and fires no events.
    if (FormatString.empty()) return;
    int32_t f = Address(FieldName, FieldIndex);
    if (!f) return;
    FireWillChangeRecordset(RecordUpdate);
    StoreIfEdited();
    // As in ChangeNumbers, the handlers above may have removed the field.
    if (f > FieldCount()) return;
    bool ordering = IsOrderingField(f);
    FormatInfoType info;
    info.FormatText = FormatString;
    DateTime::ParseFormat(info);
    Field& field = *fields_[static_cast<size_t>(f - 1)];
    for (auto record : records_) {
      VariantValue& v = record[static_cast<size_t>(f - 1)];
      // The values themselves change, not just their display: each is written as text in the given
      // format and read back by the field. With a one-decimal format, 2.34 becomes "2.3" and is
      // stored as 2.3. The text is complete before the same value is overwritten.
      std::string text = TabulaFormat::FormatVariantText(v, info);
      field.FriendValueString(text, v);
    }
    orderCurrent_ = false;
    // The rounded values may sort or filter differently; as in ChangeNumbers, the current record
    // is then found again by its stored number.
    if (ordering) {
      FullResort(true);
      if (CurrentValid()) {
        for (int32_t p = 1; p <= StoredRecordCount(); ++p) {
          if (sortIndex_[static_cast<size_t>(p - 1)] == current_) {
            position_ = p;
            break;
          }
        }
      }
    }
    // The pending edit was stored above, so the current record may show the
    // reformatted value at once.
    if (CurrentValid()) LoadEditBuffer(current_);
    FireRecordsetChangeComplete(RecordUpdate);
  });
}

int32_t RecordSet::NewIndex(const std::string& FieldName) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "NewIndex", [&] { return std::vector<Arg>{Arg(FieldName)}; },
      [&]() -> int32_t {
        if (FieldName.empty()) return 0;
        int32_t f = FieldByName(FieldName);
        if (!f) return 0;
        // A number entered in the pending edit must count as used.
        StoreIfEdited();
        // n records can occupy at most n of the numbers 1 to n + 1, so one of these is always free
        // and larger values need no slot. With 1, 2 and 5 in three records there are slots up to
        // 4; the 5 is ignored and the answer is 3.
        std::vector<char> used(records_.size() + 2, 0);
        // Hidden records are included, so the new number does not repeat one that a filter
        // conceals.
        for (const auto& record : records_) {
          const VariantValue& v = record[static_cast<size_t>(f - 1)];
          double d = 0;
          if (v.IsDate()) d = v.DateDay();
          else if (!TabulaFormat::NumericValue(v, d)) continue;  // texts that are no number equal nothing
          // Zero, negative numbers and fractions such as 2.5 block nothing, as only whole numbers
          // from 1 are handed out.
          if (d >= 1 && d < static_cast<double>(used.size()) && d == std::floor(d)) used[static_cast<size_t>(d)] = 1;
        }
        for (size_t n = 1; n < used.size(); ++n)
          if (!used[n]) return static_cast<int32_t>(n);
        return static_cast<int32_t>(used.size());
      },
      0);
}
