#pragma once
// One table of the text-table database: its fields, its records in storage
// order, the sort and filter index over them, the current record with its edit
// buffer, and the reading and writing of the table's body in a file.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/VariantValue.h"
#include "tabula/Field.h"
#include "tabula/RecordStore.h"
#include "tabula/TabulaTypes.h"

namespace TabulaFormat {
class LineReader;
class TextOut;
}

// Handlers of the record set's events. Every method is empty by default. The
// events are raised synchronously, only while RaiseEvents is True, and a handler
// may call back into the record set.
class RecordSetEvents {
 public:
  virtual ~RecordSetEvents() = default;
  virtual void WillChangeRecordset(int32_t /*Reason*/) {}
  virtual void RecordsetChangeComplete(int32_t /*Reason*/) {}
  virtual void WillChangeRecord(int32_t /*Reason*/) {}
  virtual void RecordChangeComplete(int32_t /*Reason*/) {}
  // NewValue may be changed by the handler before it is stored.
  virtual void WillChangeValue(std::string& /*FieldName*/, VariantValue& /*NewValue*/) {}
  virtual void ValueChangeComplete(std::string& /*FieldName*/) {}
  virtual void WillMove(int32_t /*AbsolutePosition*/) {}
  virtual void MoveComplete(int32_t /*AbsolutePosition*/) {}
  virtual void ReadingLine(int32_t /*LineNumber*/, bool& /*Cancel*/) {}
};

class RecordSet : public std::enable_shared_from_this<RecordSet> {
 public:
  using FieldPtr = std::shared_ptr<Field>;
  using Record = std::vector<VariantValue>;

  RecordSet();
  ~RecordSet();
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  // ---- Events ----
  void AddListener(RecordSetEvents* listener);
  void RemoveListener(RecordSetEvents* listener);

  // ---- Published variables ----
  bool RaiseEvents() const { return raiseEvents_; }
  void SetRaiseEvents(bool value) { raiseEvents_ = value; }
  const std::string& DataDelimiter() const { return dataDelimiter_; }
  void SetDataDelimiter(const std::string& value) { dataDelimiter_ = value; }
  DataArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(DataArrangement value) { arrangement_ = value; }
  int32_t NameWidth() const { return nameWidth_; }
  void SetNameWidth(int32_t value) { nameWidth_ = value; }
  int32_t UnitsWidth() const { return unitsWidth_; }
  void SetUnitsWidth(int32_t value) { unitsWidth_ = value; }
  int32_t DataWidth() const { return dataWidth_; }
  void SetDataWidth(int32_t value) { dataWidth_ = value; }
  bool IncludeUnits() const { return includeUnits_; }
  void SetIncludeUnits(bool value) { includeUnits_ = value; }
  bool IncludeDefaults() const { return includeDefaults_; }
  void SetIncludeDefaults(bool value) { includeDefaults_ = value; }
  int32_t EventInterval() const { return eventInterval_; }
  void SetEventInterval(int32_t value) { eventInterval_ = value; }
  // The most columns a table in columns may have to be read (0: no bound). A
  // wider table reads no field and no record; RefusedColumns then holds its
  // number of columns (0 after a read that was not refused).
  int32_t MaxColumns() const { return maxColumns_; }
  void SetMaxColumns(int32_t value) { maxColumns_ = value < 0 ? 0 : value; }
  int64_t RefusedColumns() const { return refusedColumns_; }
  // Whether the last read of the table's body ended where the table ends (its
  // end line or the end of the file). False after a read that an error stopped
  // (reported through the trap), that a reading event cancelled, or that was
  // refused for its width: the records read so far stay, but they are not the
  // whole table, and whoever writes the table back would drop the rest. True
  // for a table never read.
  bool ReadWhole() const { return readWhole_; }
  // The first label of the last read's body (a column's, or in rows a line's)
  // that no field took, and its line in the file (0: every label was taken).
  // What stands under it was passed over: a window that writes the table back
  // drops it.
  const std::string& DroppedLabel() const { return droppedLabel_; }
  int64_t DroppedLabelLine() const { return droppedLabelLine_; }
  bool AutoResort() const { return autoResort_; }
  void SetAutoResort(bool value) { autoResort_ = value; }
  std::shared_ptr<RecordSet> GenericFieldsRS() const { return genericFieldsRS_; }
  void SetGenericFieldsRS(std::shared_ptr<RecordSet> value) { genericFieldsRS_ = std::move(value); }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }

  // ---- Fields and values ----
  FileReadEnum ReadMode() const;
  void SetReadMode(FileReadEnum NewValue);
  void ClearValues();
  int32_t Find(const std::string& FieldName, int32_t CompareMethod, const VariantValue& Value,
               SearchDirectionEnum Direction = SearchDirectionEnum::Auto, bool Reset = true);
  int32_t Find(const std::string& FieldName, CompareEnum CompareMethod, const VariantValue& Value,
               SearchDirectionEnum Direction = SearchDirectionEnum::Auto, bool Reset = true) {
    return Find(FieldName, +CompareMethod, Value, Direction, Reset);
  }
  void ClearFields();
  FieldPtr AddField(const std::string& Name, DataTypeEnum DataType = DTString, const std::string& AliasPattern = {},
                    const std::string& DataFormat = {}, const std::string& DefaultValue = {}, int32_t Width = 0);
  FieldPtr GetField(const std::string& Key = {}, int32_t Index = 0, AccessKey Access = AccessKey::ByName);
  int32_t FieldCount() const;
  int32_t FieldIndex(const std::string& Key = {}, int32_t Index = 0, AccessKey Access = AccessKey::ByName);
  void ClearExtremes();
  void SetToDefaults();
  int32_t RecordCount();
  void Resort();
  void AddSort(const std::string& FieldName, SortEnum Direction = Ascending);
  int32_t FieldSorted(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  bool Sorted();
  std::string Sort();
  void SetSort(const std::string& NewValue);
  void RemoveSort();
  void AddFilter(const std::string& FieldName, int32_t Compare, const VariantValue& Value, bool Reset = false);
  void AddFilter(const std::string& FieldName, CompareEnum Compare, const VariantValue& Value, bool Reset = false) {
    AddFilter(FieldName, +Compare, Value, Reset);
  }
  void RemoveFilter();
  int32_t AbsolutePosition();
  void SetAbsolutePosition(int32_t NewValue);
  void MoveFirst();
  void MoveNext();
  void MoveLast();
  void MovePrevious();
  VariantValue DeleteRecord();
  void UpdateRecord();
  void AddRecord(const VariantValue& FieldKeys = {}, const VariantValue& Values = {});
  // Arrays of keys and values (the array form of AddRecord).
  void AddRecord(const std::vector<VariantValue>& FieldKeys, const std::vector<VariantValue>& Values);
  void AddRecord(const std::vector<VariantValue>& FieldKeys, const VariantValue& Values);
  void AddRecord(const VariantValue& FieldKeys, const std::vector<VariantValue>& Values);
  void FieldChange(double AddBefore = 0, double Multiply = 1, double AddAfter = 0, const std::string& FieldName = {},
                   int32_t FieldIndex = TSEDefault);
  // FieldChange with any change of a number: every stored number of the field
  // (hidden records included) becomes Change(number), with FieldChange's events
  // and its rebuilt order when the field sorts or filters.
  void FieldMap(const std::function<double(double)>& Change, const std::string& FieldName = {},
                int32_t FieldIndex = TSEDefault);
  double FieldSum(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void FieldFormat(const std::string& FormatString, const std::string& FieldName = {},
                   int32_t FieldIndex = TSEDefault);
  void SetTable(DataArrangement Arrange = DataArrangement::Rows, const std::string& DataDelim = "\t",
                bool Units = false);
  double ValueNumber(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void SetValueNumber(double NewValue, const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  std::string ValueString(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void SetValueString(const std::string& NewValue, const std::string& FieldName = {},
                      int32_t FieldIndex = TSEDefault);
  bool ValueIsNull(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  // The numbers of two fields (1-based indexes) as a walk from the current
  // record on with ValueIsNull, ValueNumber and MoveNext reads them, without
  // copying each record into the edit buffer and without events: `visit(x, y)`
  // for each record up to the first hidden one where neither value is missing,
  // until it returns true. The current record is read as it stands in the edit
  // buffer, which is then stored as a move stores it; the record set is left
  // where the walk leaves it (on the record where `visit` stopped, else past
  // the end). Nothing is visited off a record or when a field does not exist.
  template <class Visit>
  void VisitNumberPairs(int32_t XField, int32_t YField, Visit&& visit) {
    if (position_ < 1 || XField < 1 || YField < 1 || XField > FieldCount() || YField > FieldCount()) return;
    const size_t x = static_cast<size_t>(XField - 1), y = static_cast<size_t>(YField - 1);
    auto read = [&](RecordStore::ConstRow record) {
      return x < record.size() && y < record.size() && !record[x].IsMissing() && !record[y].IsMissing() &&
             visit(NumberOf(record[x]), NumberOf(record[y]));
    };
    if (read(RecordStore::ConstRow(editBuffer_))) return;
    // Where MoveNext goes once the edit is stored (it may have moved the record).
    const int32_t old = position_;
    StoreIfEdited();
    const int32_t n = StoredRecordCount();
    for (int32_t p = position_ <= old ? position_ + 1 : old; p >= 1 && p <= n; ++p) {
      const size_t storage = static_cast<size_t>(sortIndex_[static_cast<size_t>(p - 1)] - 1);
      if (!visible_[storage]) break;
      if (read(std::as_const(records_)[storage])) {
        Arrive(p);
        return;
      }
    }
    position_ = RPEnd;
    current_ = RPUnknown;
  }
  VariantValue Value(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void SetValue(const VariantValue& NewValue, const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void SkipAll();
  VariantValue MaxVar(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  double MaxDbl(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  VariantValue MinVar(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  double MinDbl(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  double Average(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void GetStatsVar(const std::string& FieldName, int32_t FieldIndex, VariantValue* Max, VariantValue* Min,
                   double* Average);
  void GetStatsDbl(const std::string& FieldName, int32_t FieldIndex, double* Max, double* Min, double* Average);
  // For every field in order, whether its MaxDbl and MinDbl are both 0 (nothing
  // but zeros, or no number at all): one pass over the records, in which a
  // field is left as soon as a value decides it.
  std::vector<bool> FieldsAtZero();
  bool RecordValueIsNull(int32_t RecordNumber, const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  VariantValue RecordValue(int32_t RecordNumber, const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void SetRecordValue(int32_t RecordNumber, const VariantValue& NewValue, const std::string& FieldName = {},
                      int32_t FieldIndex = TSEDefault);
  std::string RecordValueString(int32_t RecordNumber, const std::string& FieldName = {},
                                int32_t FieldIndex = TSEDefault);
  void SetRecordValueString(int32_t RecordNumber, const std::string& NewValue, const std::string& FieldName = {},
                            int32_t FieldIndex = TSEDefault);
  double RecordValueNumber(int32_t RecordNumber, const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void SetRecordValueNumber(int32_t RecordNumber, double NewValue, const std::string& FieldName = {},
                            int32_t FieldIndex = TSEDefault);
  std::string FieldUnits(const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  void SetFieldUnits(const std::string& NewValue, const std::string& FieldName = {}, int32_t FieldIndex = TSEDefault);
  FieldPtr AddExtraField(const std::string& FieldValue);
  int32_t NewIndex(const std::string& FieldName);
  void SetEventLogInformation(const std::string& EventLogFile = {}, const std::string& ReportEMail = {},
                              const std::string& AppName = {});

  // ---- Library-internal ----
  void Initialize();
  int32_t SortRecord(int32_t Position, int32_t Limit);
  int32_t CompareRecords(int32_t A, int32_t B) const;
  bool ViewRecord(int32_t RecordNumber) const;
  bool Written() const { return written_; }
  void SetWritten(bool value) { written_ = value; }
  // Reads the table body that starts at the reader's next line; returns the last line read.
  std::string ReadData(TabulaFormat::LineReader& reader, const std::string& TableDelimiter, bool IncludeExtraFields,
                       FileReadEnum FileReadMode, bool ConsumeAll);
  // Appends the table body (lines ended by CR LF) to `out`.
  void WriteData(TabulaFormat::TextOut& out, const std::string& TableDelimiter, FileWriteEnum OutputFields);
  // Passes over an old body of this table the way ReadData reads one (same header,
  // units and table end rules), without storing anything. `ended` tells whether a
  // table end line was met (then in `endLine`) before the end of the file.
  void SkipBody(TabulaFormat::LineReader& reader, const std::string& TableDelimiter, bool& ended,
                std::string& endLine) const;
  static std::string Encode(const std::string& CellText, const std::string& Characters);
  static void Decode(std::string& CellText);

  // Number of stored records, hidden ones included.
  int32_t StoredRecordCount() const { return static_cast<int32_t>(records_.size()); }
  // A copy of the named fields of every stored record, hidden ones included, in
  // the present order (the visible records first, each part in the sort's
  // order, then storage order); the current record shows its edit not yet stored. Nothing
  // moves: the current record, the filters and the sort stay as they are and no
  // event is raised, so a reader that shares the set with an editor disturbs it
  // in nothing. A field the set lacks reads Null.
  std::vector<Record> CopyStoredRecords(const std::vector<std::string>& FieldNames) const;

 private:
  template <class ResetField>
  void RemoveAllRecords(const char* Procedure, ResetField Reset);

  friend class Database;
  struct Filter {
    int32_t Field;
    int32_t Compare;
    VariantValue Value;
  };
  struct SortKey {
    int32_t Field;
    int32_t Direction;
  };

  // ValueNumber of a stored value: a date's day number, a number or numeric
  // text, else 0.
  static double NumberOf(const VariantValue& value);
  // Field addressing: the index 1..FieldCount of the field, or 0.
  int32_t Address(const std::string& FieldName, int32_t FieldIndex) const;
  int32_t FieldByName(const std::string& Name) const;
  bool OnRecord() const { return position_ >= 1; }
  bool CurrentValid() const { return current_ >= 1 && current_ <= StoredRecordCount(); }
  void Arrive(int32_t position);
  void GoFirstAfterResort();
  void FullResort(bool recomputeVisibility);
  // The stable sort of FullResort when every key holds numbers or dates only
  // (the present order kept when it is the sorted one already); false (nothing
  // done) otherwise.
  bool SortByNumberKeys();
  // FullResort(true) for an order that is up to date as if every record were visible.
  void ResortAfterVisibilityChange();
  void KeyOrFilterChanged(int32_t reason, bool recomputeVisibility);
  // The edit buffer as a copy of the stored record `storage` (1-based).
  void LoadEditBuffer(int32_t storage) {
    RecordStore::ConstRow row = records_[static_cast<size_t>(storage - 1)];
    editBuffer_.assign(row.begin(), row.end());
  }
  void StoreIfEdited() {
    if (recordEdited_) UpdateRecordCore();
  }
  void UpdateRecordCore();
  void SetValueCore(VariantValue newValue, const std::string& fieldName, int32_t fieldIndex, int kind);
  int32_t LastVisiblePosition() const;
  bool PassesFilters(RecordStore::ConstRow record) const;
  bool TestFilter(const Filter& filter, const VariantValue& v) const;
  bool IsOrderingField(int32_t field) const;
  void ChangeNumbers(int32_t field, const std::function<double(double)>& change);
  void NoteStoredRecord();  // the record just appended to records_ is visible, last in order
  void AppendEmptyRecords(int32_t upTo);
  std::string PaddedValueString(const Field& field, const VariantValue& value) const;
  void MoveTo(int kind, int32_t newValue);
  FieldPtr AddExtraFieldCore(const std::string& label);

  // Events (no-ops while RaiseEvents is False).
  void FireWillChangeRecordset(int32_t reason);
  void FireRecordsetChangeComplete(int32_t reason);
  void FireWillChangeRecord(int32_t reason);
  void FireRecordChangeComplete(int32_t reason);
  void FireWillChangeValue(std::string& name, VariantValue& value);
  void FireValueChangeComplete(std::string& name);
  void FireWillMove(int32_t position);
  void FireMoveComplete(int32_t position);
  void FireReadingLine(int32_t line, bool& cancel);
  template <class F>
  void Fire(F&& call) {
    if (!raiseEvents_ || listeners_.empty()) return;
    // Handlers may add or remove listeners and may release their last reference
    // to this record set: work on a copy and keep the object alive.
    std::shared_ptr<RecordSet> keepAlive = weak_from_this().lock();
    std::vector<RecordSetEvents*> copy = listeners_;
    for (RecordSetEvents* listener : copy) {
      if (!raiseEvents_) break;
      if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
      call(*listener);
    }
  }

  std::string ReadColumns(TabulaFormat::LineReader& reader, const std::string& tableDelimiter, bool includeExtra,
                          bool consumeAll, bool raise);
  std::string ReadRows(TabulaFormat::LineReader& reader, const std::string& tableDelimiter, bool includeExtra,
                       bool raise);
  // The field a file's column label names: one of the first `candidates`
  // fields (those defined before the header was read) that has no column yet,
  // else an extra field made for it when `includeExtra`.
  FieldPtr MatchLabel(const std::string& label, bool includeExtra, size_t candidates);
  // Keeps the first non-empty label that no field took.
  void NoteDroppedLabel(const std::string& label, int64_t line);
  void WriteColumns(TabulaFormat::TextOut& out, const std::string& tableDelimiter, FileWriteEnum outputFields);
  void WriteRows(TabulaFormat::TextOut& out, FileWriteEnum outputFields);
  std::vector<int32_t> FieldsToWrite(FileWriteEnum outputFields, bool assignPositions);

  // Published variables.
  bool raiseEvents_ = true;
  std::string dataDelimiter_ = "\t";
  DataArrangement arrangement_ = DataArrangement::Rows;
  int32_t nameWidth_ = 0, unitsWidth_ = 0, dataWidth_ = 0;
  bool includeUnits_ = false, includeDefaults_ = false;
  int32_t eventInterval_ = 10;
  int32_t maxColumns_ = 0;
  int64_t refusedColumns_ = 0;
  bool readWhole_ = true;
  bool readCancelled_ = false;  // a reading event asked the read to stop
  std::string droppedLabel_;  // the first label of the last read that no field took
  int64_t droppedLabelLine_ = 0;  // its line in the file; 0: none
  bool autoResort_ = true;
  std::shared_ptr<RecordSet> genericFieldsRS_;
  std::string name_;

  // Storage (index 0 of the vectors is storage number 1).
  std::vector<FieldPtr> fields_;
  // The fields by name (the first of a name), for the first fieldNamesCount_
  // fields, as they were named at Field::Renames() == fieldNamesRenames_: a
  // lookup is then constant, not a walk through every field.
  mutable std::unordered_map<std::string, int32_t> fieldNames_;
  mutable size_t fieldNamesCount_ = 0;
  mutable uint64_t fieldNamesRenames_ = 0;
  RecordStore records_;
  std::vector<char> visible_;     // by storage number
  std::vector<int32_t> sortIndex_;  // by position: storage numbers
  // True while sortIndex_ is the order FullResort(false) would make of the
  // records as they are (values, visibility, keys, filters): set by a full
  // resort, cleared by every change that may move a record. A write of a table
  // that nothing changed since it was sorted then skips rebuilding the order.
  bool orderCurrent_ = false;
  int32_t position_ = RPUnknown;
  int32_t current_ = RPUnknown;
  Record editBuffer_;
  bool recordEdited_ = false;
  int32_t changeFlags_ = 0;
  FileReadEnum readMode_ = DataAndExtremes;
  bool written_ = false;
  int32_t lastFilePosition_ = 0;
  std::vector<SortKey> sortKeys_;
  std::vector<Filter> filters_;

  std::vector<RecordSetEvents*> listeners_;
};
