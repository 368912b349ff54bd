#pragma once
// One text-table data file: its tables, the settings that shape the file, the
// template that defines the tables, and the reading and writing of the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tabula/ReadFault.h"
#include "tabula/RecordSet.h"
#include "tabula/TabulaTypes.h"

class Database {
 public:
  using RecordSetPtr = std::shared_ptr<RecordSet>;

  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Published variables.
  bool IncludeTableNames() const { return includeTableNames_; }
  void SetIncludeTableNames(bool value) { includeTableNames_ = value; }
  const std::string& DataDelimiter() const { return dataDelimiter_; }
  void SetDataDelimiter(const std::string& value) { dataDelimiter_ = value; }
  DataArrangement Arrangement() const { return arrangement_; }
  void SetArrangement(DataArrangement value) { arrangement_ = value; }
  bool IncludeUnits() const { return includeUnits_; }
  void SetIncludeUnits(bool value) { includeUnits_ = value; }
  bool IncludeDefaults() const { return includeDefaults_; }
  void SetIncludeDefaults(bool value) { includeDefaults_ = value; }

  // Tables.
  void SetTable(const RecordSetPtr& NewValue);
  RecordSetPtr AddTable(const std::string& Name);
  RecordSetPtr GetTable(const std::string& Key = {}, int32_t Index = 0);
  int32_t TableCount();
  void DeleteTable(const std::string& TableName);
  void ClearTables();
  // CR LF when the stored delimiter is empty.
  std::string TableDelimiter();
  void SetTableDelimiter(const std::string& NewValue);
  RecordSetPtr GenericFields() const { return genericFields_; }
  void SetGenericFields(const RecordSetPtr& NewValue);

  // Templates and files.
  void SetDataFileAsTemplate();
  const std::string& TemplateFile() const { return templateFile_; }
  void SetTemplateFile(const std::string& NewValue);
  const std::string& DataFile() const { return dataFile_; }
  void SetDataFile(const std::string& NewValue);
  // The table read, or none (no file, no such table). A table whose read
  // stopped before its end is returned with what it holds; its ReadWhole and
  // the database's are then false.
  RecordSetPtr OpenRecordset(const std::string& CommandString, FileReadEnum FileReadMode = Custom,
                             bool IncludeExtraFields = true);
  // Whether the last OpenDatabase or OpenRecordset read everything it was asked
  // to (true before any read, and for a file that does not exist).
  bool ReadWhole() const { return readWhole_; }
  // Bounds of the files the readers take (0: none, the default). A file larger
  // than `fileBytes` is refused unread, its size looked up first, and so is
  // anything but a regular file (only a regular file has a size that holds: a
  // device such as /dev/zero never ends); a file with a
  // line of more than `lineCharacters` characters is read no further than that
  // line. Either read is not whole, and ReadRefusal says why. Nothing is
  // reported through the trap: the caller tells the user, once.
  void SetReadBounds(uint64_t fileBytes, size_t lineCharacters) {
    maxFileBytes_ = fileBytes;
    maxLineCharacters_ = lineCharacters;
  }
  // Why the last OpenDatabase or OpenRecordset refused the file at a bound,
  // naming the bound ("it is larger than 64 MiB (67,108,864 bytes), the most a
  // data file may hold"); empty when it did not.
  const std::string& ReadRefusal() const { return readRefusal_; }
  // The refusal of the file at `path` by a read whose size bound is
  // `fileBytes`, as ReadRefusal words it ("it is not a regular file", "it is
  // larger than ..."); empty for a regular file within the bound, for no file,
  // and for a bound of 0. Only the file's kind and size are looked up.
  static std::string SizeRefusal(const std::string& path, uint64_t fileBytes);
  // How many tables the last OpenDatabase or OpenRecordset found in the file:
  // 0 for a file that holds none of them (an empty or foreign file).
  int32_t TablesFound() const { return tablesFound_; }
  // What the last OpenDatabase or OpenRecordset passed over while it came to
  // the file's end (the read itself is as it always was; this only tells).
  // PassedOverLines: the first non-blank line where a table name may stand
  // that names no table and cannot be one (it holds more than one cell), the
  // rest of a table after an empty line inside it; or, for OpenDatabase, a
  // table of this database the file lacks while it holds a table (a line of
  // one cell where a name may stand) that this database does not know.
  // DroppedColumn: the first label of a table read that no field took.
  const PassedOverContent& PassedOverLines() const { return passedOverLines_; }
  const PassedOverContent& DroppedColumn() const { return droppedColumn_; }
  // True when the whole file was read (also when it does not exist: nothing
  // to read). False when the read stopped before the end: an error (reported
  // through the trap), a table's read cancelled or refused. The tables then
  // hold what was read up to there, which is not the file: ReadWhole says so
  // afterwards too.
  bool OpenDatabase(FileReadEnum FileReadMode = Custom, bool IncludeExtraFields = true);
  // True when the file was written; false after an error that the error handler reported.
  bool WriteRecordset(const RecordSetPtr& DataTable, FileWriteEnum OutputFields = AllFields);
  bool WriteDatabase(bool KeepExtraInfo = true, FileWriteEnum OutputFields = AllFields);
  void SetEventLogInformation(const std::string& EventLogFile = {}, const std::string& ReportEMail = {},
                              const std::string& AppName = {});

  // The stored table delimiter (empty: an empty line separates tables).
  const std::string& StoredTableDelimiter() const { return tableDelimiter_; }

 private:
  bool NamesTable(std::string_view line, const std::string& name) const;
  bool SeparatorAllows(std::string_view line, bool previous) const;
  // A line where a table name may stand that named none of the tables read:
  // a blank one is a separator, one of a single cell names a table this
  // database does not know (true) unless that cell is a number or a date, and
  // any other is passed over.
  bool NoteUnplacedLine(std::string_view line, int64_t number);
  // A line that ends a table of either arrangement (an empty one, with the
  // empty table delimiter).
  bool EndsEveryTable(std::string_view line) const;
  // After a table's body was read: its first label that no field took.
  void NoteDroppedLabel(const RecordSet& table);
  void ClearPassedOver();
  // The text of the file: with keepExtraInfo the old file (read block by block)
  // with the tables replaced in place, then the tables not in it.
  void WriteText(TabulaFormat::TextOut& out, bool keepExtraInfo, FileWriteEnum outputFields, const RecordSetPtr& only);
  // Writes that text as the new content of `path`, safely.
  void SaveText(const std::string& path, bool keepExtraInfo, FileWriteEnum outputFields, const RecordSetPtr& only);
  std::string NativeDataFile() const;
  // Notes a line the reader stopped at; true when there was one.
  bool RefusedLine(const TabulaFormat::LineReader& reader);

  bool includeTableNames_ = true;
  std::string dataDelimiter_ = "\t";
  DataArrangement arrangement_ = DataArrangement::Rows;
  bool includeUnits_ = false;
  bool includeDefaults_ = false;
  std::string tableDelimiter_;
  RecordSetPtr genericFields_;
  std::string templateFile_;
  std::string dataFile_;
  std::vector<RecordSetPtr> tables_;
  bool readWhole_ = true;
  int32_t tablesFound_ = 0;
  uint64_t maxFileBytes_ = 0;
  size_t maxLineCharacters_ = 0;
  std::string readRefusal_;
  PassedOverContent passedOverLines_;
  PassedOverContent droppedColumn_;
  std::string unknownTable_;  // the first table of the last read this database does not know
  int64_t unknownTableLine_ = 0;
};
