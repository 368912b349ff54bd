#include "tabula/Database.h"

#include <algorithm>
#include <filesystem>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/Text.h"
#include "tabula/format/Cells.h"
#include "tabula/format/FileText.h"
#include "tabula/format/ValueText.h"

using Errors::Arg;
using TabulaFormat::LineReader;

namespace {
constexpr const char* kDatabaseClass = "Database";
constexpr int32_t kDataFileNotSpecified = static_cast<int32_t>(0x80040001u);
constexpr int32_t kDataFileReadOnly = static_cast<int32_t>(0x80040002u);
constexpr int32_t kTableNotSpecified = static_cast<int32_t>(0x80040003u);

[[noreturn]] void Raise(int32_t number, const char* description) {
  throw NumberedError(number, description, "Tabula");
}

bool OnlyBlanksAndDelimiters(std::string_view text, const std::string& delimiter) {
  return TabulaFormat::OnlyBlanksAndDelimiters(text, delimiter);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A count with its thousands grouped: 67,108,864.
std::string Grouped(uint64_t n) {
  std::string digits = std::to_string(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// A bound in its round unit, then in full: "64 MiB (67,108,864 bytes)".
std::string BoundText(uint64_t n, const char* unit) {
  std::string round;
  if (n >= (1u << 20) && n % (1u << 20) == 0) round = std::to_string(n >> 20) + " MiB";
  else if (n >= (1u << 10) && n % (1u << 10) == 0) round = std::to_string(n >> 10) + " KiB";
  return round.empty() ? Grouped(n) + " " + unit : round + " (" + Grouped(n) + " " + unit + ")";
}
}  // namespace

Database::Database() { UseLibraryDecimalPoint(); }

Database::~Database() {
  genericFields_.reset();
  tables_.clear();
}

// ---------------------------------------------------------------- tables

void Database::SetTable(const RecordSetPtr& NewValue) {
  Errors::Trap(TabulaContext(), kDatabaseClass, "SetTable", [&] { return std::vector<Arg>{Arg::Type("Tabula.RecordSet")}; }, [&] {
    if (!NewValue) return;
    for (auto& t : tables_) {
      if (t->Name() == NewValue->Name()) {
        t = NewValue;
        return;
      }
    }
    tables_.push_back(NewValue);
  });
}

Database::RecordSetPtr Database::AddTable(const std::string& Name) {
  return Errors::Trap(
      TabulaContext(), kDatabaseClass, "AddTable", [&] { return std::vector<Arg>{Arg(Name)}; },
      [&]() -> RecordSetPtr {
        if (Name.empty()) return nullptr;
        for (auto& t : tables_)
          if (t->Name() == Name) return t;
        auto table = std::make_shared<RecordSet>();
        table->SetName(Name);
        tables_.push_back(table);
        return table;
      },
      RecordSetPtr());
}

Database::RecordSetPtr Database::GetTable(const std::string& Key, int32_t Index) {
  if (!Key.empty()) {
    for (auto& t : tables_)
      if (t->Name() == Key) return t;
    return nullptr;
  }
  if (Index >= 1 && Index <= TableCount()) return tables_[static_cast<size_t>(Index - 1)];
  return nullptr;
}

int32_t Database::TableCount() { return static_cast<int32_t>(tables_.size()); }

void Database::DeleteTable(const std::string& TableName) {
  if (TableName.empty()) return;
  for (auto it = tables_.begin(); it != tables_.end(); ++it) {
    if ((*it)->Name() == TableName) {
      tables_.erase(it);
      return;
    }
  }
}

void Database::ClearTables() { tables_.clear(); }

std::string Database::TableDelimiter() { return tableDelimiter_.empty() ? std::string("\r\n") : tableDelimiter_; }

void Database::SetTableDelimiter(const std::string& NewValue) {
  if (NewValue == "\r" || NewValue == "\n" || NewValue == "\r\n") tableDelimiter_.clear();
  else tableDelimiter_ = NewValue;
}

void Database::SetGenericFields(const RecordSetPtr& NewValue) {
  genericFields_ = NewValue;
  for (auto& t : tables_) t->SetGenericFieldsRS(NewValue);
}

void Database::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                      const std::string& AppName) {
  Errors::SetEventLogInformation(TabulaContext(), EventLogFile, ReportEMail, AppName);
}

void Database::SetDataFile(const std::string& NewValue) {
  if (NewValue != dataFile_) dataFile_ = NewValue;
}

std::string Database::NativeDataFile() const {
  std::string path = FileUtilities::ResolvePath(dataFile_);
  return path.empty() ? FileUtilities::NativePath(dataFile_) : path;
}

// ---------------------------------------------------------------- recognising lines

bool Database::NamesTable(std::string_view line, const std::string& name) const {
  if (name.empty()) return line.empty();
  size_t at = line.find(name);
  if (at == std::string_view::npos) return false;
  return OnlyBlanksAndDelimiters(line.substr(0, at), dataDelimiter_) &&
         OnlyBlanksAndDelimiters(line.substr(at + name.size()), dataDelimiter_);
}

bool Database::SeparatorAllows(std::string_view line, bool previous) const {
  if (tableDelimiter_.empty() && line.empty()) return true;
  if (!tableDelimiter_.empty() && line.find(tableDelimiter_) == std::string_view::npos) return previous;
  if (!StartsWith(line, tableDelimiter_)) return false;
  return OnlyBlanksAndDelimiters(line.substr(tableDelimiter_.size()), dataDelimiter_);
}

void Database::ClearPassedOver() {
  passedOverLines_ = {};
  droppedColumn_ = {};
  unknownTable_.clear();
  unknownTableLine_ = 0;
}

bool Database::EndsEveryTable(std::string_view line) const {
  if (tableDelimiter_.empty()) return line.empty();
  return StartsWith(line, tableDelimiter_) &&
         OnlyBlanksAndDelimiters(line.substr(tableDelimiter_.size()), dataDelimiter_);
}

namespace {
bool ValueCell(std::string_view cell) {
  double value = 0;
  return TabulaFormat::ReadNumber(cell, value) || DateTime::ReadDateText(std::string(cell), value);
}
}  // namespace

bool Database::NoteUnplacedLine(std::string_view line, int64_t number) {
  if (OnlyBlanksAndDelimiters(line, dataDelimiter_)) return false;
  // The cells that hold more than blanks: a table's name line holds one.
  std::string_view name;
  int cells = 0;
  size_t from = 0;
  while (cells < 2) {
    const size_t to = dataDelimiter_.empty() ? std::string_view::npos : line.find(dataDelimiter_, from);
    std::string_view cell =
        TabulaFormat::TrimBlanks(line.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    if (!cell.empty()) {
      name = cell;
      ++cells;
    }
    if (to == std::string_view::npos) break;
    from = to + dataDelimiter_.size();
  }
  // A table's name is a word: a single number or date is what is left of a
  // row whose other cells are empty, cut off from its table by an empty line.
  if (cells == 1 && !ValueCell(name)) {
    if (unknownTableLine_ == 0) {
      unknownTable_ = std::string(name);
      unknownTableLine_ = number;
    }
    return true;
  }
  if (!passedOverLines_.Any()) {
    passedOverLines_.What = PassedOverContent::Kind::Line;
    passedOverLines_.Line = number;
  }
  return false;
}

void Database::NoteDroppedLabel(const RecordSet& table) {
  if (droppedColumn_.Any() || table.DroppedLabelLine() <= 0) return;
  droppedColumn_.What = PassedOverContent::Kind::Column;
  droppedColumn_.Line = table.DroppedLabelLine();
  droppedColumn_.Table = table.Name();
  droppedColumn_.Label = table.DroppedLabel();
}

// ---------------------------------------------------------------- reading

std::string Database::SizeRefusal(const std::string& path, uint64_t fileBytes) {
  if (fileBytes == 0 || path.empty()) return {};
  std::string native = FileUtilities::ResolvePath(path);
  if (native.empty()) native = FileUtilities::NativePath(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(native, error);
  if (error || !std::filesystem::exists(status)) return {};
  // Only a regular file has a size that holds: a device such as /dev/zero never ends.
  if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
  const uint64_t size = std::filesystem::file_size(native, error);
  if (error || size <= fileBytes) return {};
  return "it is larger than " + BoundText(fileBytes, "bytes") + ", the most a data file may hold";
}

bool Database::RefusedLine(const LineReader& reader) {
  if (reader.RefusedLine() == 0) return false;
  readRefusal_ = "its line " + Grouped(static_cast<uint64_t>(reader.RefusedLine())) + " is longer than " +
                 BoundText(maxLineCharacters_, "characters") + ", the most a line may hold";
  return true;
}

bool Database::OpenDatabase(FileReadEnum FileReadMode, bool IncludeExtraFields) {
  // Not whole until the read has come to the file's end.
  readWhole_ = false;
  tablesFound_ = 0;
  readRefusal_.clear();
  ClearPassedOver();
  readWhole_ = Errors::Trap(
      TabulaContext(), kDatabaseClass, "OpenDatabase", [&] { return std::vector<Arg>{Arg::Type("FileReadEnum"), Arg(IncludeExtraFields)}; },
      [&]() -> bool {
        std::vector<RecordSetPtr> tables = tables_;
        for (auto& t : tables) t->Initialize();
        if (dataFile_.empty()) Raise(kDataFileNotSpecified, "Data File Not Specified");
        std::string path = NativeDataFile();
        if (path.empty() || !FileUtilities::FileExists(path)) return true;
        readRefusal_ = SizeRefusal(path, maxFileBytes_);
        if (!readRefusal_.empty()) return false;
        bool whole = true;
        LineReader reader(TabulaFormat::FileSource{path});
        reader.SetLineLimit(maxLineCharacters_);
        if (includeTableNames_) {
          bool mayName = true;
          bool consumeAll = tables_.size() > 1;
          // A table is read where the file first names it; a later body of
          // the same name is passed over like a table this database lacks.
          // A merge save replaces only that first body and keeps the later
          // one as it is, so reading it too would add its records again to
          // the table with every read and save.
          std::vector<RecordSet*> read;
          // Inside the body of a table this database does not know, whose
          // arrangement is not known either: only a line that ends every
          // table (an empty one) ends it for the look at what is passed over.
          bool inUnknown = false;
          bool afterEnd = false;
          while (!reader.Exhausted()) {
            std::string line(reader.Next());
            if (mayName) {
              bool taken = false;
              std::vector<RecordSetPtr> candidates = tables_;
              for (auto& t : candidates) {
                if (std::find(read.begin(), read.end(), t.get()) != read.end()) continue;
                if ((t->Name().empty() && line.empty()) || (!t->Name().empty() && NamesTable(line, t->Name()))) {
                  read.push_back(t.get());
                  line = t->ReadData(reader, tableDelimiter_, IncludeExtraFields, FileReadMode, consumeAll);
                  ++tablesFound_;
                  whole = whole && t->ReadWhole();
                  NoteDroppedLabel(*t);
                  taken = true;
                  break;
                }
              }
              if (taken) {
                inUnknown = false;
              } else if (!inUnknown || afterEnd) {
                inUnknown = NoteUnplacedLine(line, reader.LineNumber());
              }
            }
            afterEnd = EndsEveryTable(line);
            mayName = SeparatorAllows(line, mayName);
          }
          // A table under a name this database does not know, while one of
          // its own is missing: most likely that table, misspelt.
          if (unknownTableLine_ > 0 && whole) {
            for (auto& t : tables_) {
              if (std::find(read.begin(), read.end(), t.get()) != read.end()) continue;
              if (!passedOverLines_.Any() || unknownTableLine_ < passedOverLines_.Line)
                passedOverLines_ = {PassedOverContent::Kind::MissingTable, unknownTableLine_, t->Name(), unknownTable_};
              break;
            }
          }
        } else {
          RecordSetPtr table = tables_.empty() ? AddTable("1") : tables_.front();
          if (table) {
            table->ReadData(reader, tableDelimiter_, IncludeExtraFields, FileReadMode, false);
            ++tablesFound_;
            whole = table->ReadWhole();
            NoteDroppedLabel(*table);
          }
        }
        return whole && !RefusedLine(reader);
      },
      false);
  return readWhole_;
}

Database::RecordSetPtr Database::OpenRecordset(const std::string& CommandString, FileReadEnum FileReadMode,
                                               bool IncludeExtraFields) {
  readWhole_ = false;
  tablesFound_ = 0;
  readRefusal_.clear();
  ClearPassedOver();
  // Not whole when an error leaves the member before the read's end.
  bool whole = false;
  RecordSetPtr result = Errors::Trap(
      TabulaContext(), kDatabaseClass, "OpenRecordset",
      [&] { return std::vector<Arg>{Arg(CommandString), Arg::Type("FileReadEnum"), Arg(IncludeExtraFields)}; },
      [&]() -> RecordSetPtr {
        if (dataFile_.empty()) Raise(kDataFileNotSpecified, "Data File Not Specified");
        std::string path = NativeDataFile();
        // Nothing to read, or no such table: that is all there is.
        auto none = [&] {
          whole = true;
          return RecordSetPtr();
        };
        if (path.empty() || !FileUtilities::FileExists(path)) return none();
        std::string command(TabulaFormat::TrimBlanks(CommandString));
        std::string name = command;
        std::string upper = Text::UpperCase(command);
        if (upper.find("SELECT *") != std::string::npos) {
          size_t from = upper.size() > 7 ? upper.find("FROM ", 7) : std::string::npos;
          // A SELECT without FROM names no table.
          name = from == std::string::npos ? std::string()
                                           : std::string(TabulaFormat::TrimBlanks(std::string_view(command).substr(from + 5)));
        }
        if (name.empty()) return none();
        readRefusal_ = SizeRefusal(path, maxFileBytes_);
        if (!readRefusal_.empty()) return RecordSetPtr();
        LineReader reader(TabulaFormat::FileSource{path});
        reader.SetLineLimit(maxLineCharacters_);
        RecordSetPtr table = AddTable(name);
        table->Initialize();
        bool found = false;
        bool mayName = true;
        if (includeTableNames_) {
          while (!reader.Exhausted()) {
            std::string_view line = reader.Next();
            if (mayName && NamesTable(line, name)) {
              found = true;
              break;
            }
            mayName = SeparatorAllows(line, mayName);
          }
        } else {
          found = true;
        }
        if (!found) {
          if (RefusedLine(reader)) return RecordSetPtr();
          return none();
        }
        std::string end = table->ReadData(reader, tableDelimiter_, IncludeExtraFields, FileReadMode, false);
        ++tablesFound_;
        whole = table->ReadWhole() && !RefusedLine(reader);
        NoteDroppedLabel(*table);
        // The lines after the table up to the next table's name, for rows
        // that an empty line inside the table cut off from it. The other
        // tables are not read, so their bodies are not judged: the look ends
        // at the first line that may be a table's name. Not for a read of the
        // header alone, which leaves the body unread too.
        if (whole && includeTableNames_ && FileReadMode != Fields) {
          mayName = SeparatorAllows(end, false);
          while (!reader.Exhausted() && !passedOverLines_.Any() && unknownTableLine_ == 0) {
            std::string_view line = reader.Next();
            if (mayName) NoteUnplacedLine(line, reader.LineNumber());
            mayName = SeparatorAllows(line, mayName);
          }
          unknownTable_.clear();
          unknownTableLine_ = 0;
          whole = !RefusedLine(reader);
        }
        return table;
      },
      RecordSetPtr());
  readWhole_ = whole;
  return result;
}

// ---------------------------------------------------------------- writing

void Database::WriteText(TabulaFormat::TextOut& out, bool keepExtraInfo, FileWriteEnum outputFields,
                         const RecordSetPtr& only) {
  std::string path = NativeDataFile();
  for (auto& t : tables_) t->SetWritten(false);
  std::vector<RecordSetPtr> tables = tables_;
  if (only) {
    only->SetWritten(false);
    tables.clear();
    tables.push_back(only);
  }
  if (keepExtraInfo && includeTableNames_ && FileUtilities::FileExists(path)) {
    // The old file is read block by block. The reader meets one more, empty,
    // line after a final line end; that line is no content of the file and is
    // not copied, so empty lines do not pile up.
    LineReader reader(TabulaFormat::FileSource{path});
    // Table names, table ends and the places where a name may stand are
    // recognised exactly as the reader recognises them.
    bool mayName = true;
    bool matchedOnce = false;
    while (!reader.Exhausted()) {
      std::string line(reader.Next());
      if (!reader.AtFinalEmptyLine()) {
        out.Append(line);
        out.Append("\r\n");
        out.LineEnded();
      }
      if (mayName && !(only && matchedOnce)) {
        for (auto& t : tables) {
          if (t->Written()) continue;
          bool names = t->Name().empty() ? line.empty() : NamesTable(line, t->Name());
          if (!names) continue;
          t->WriteData(out, tableDelimiter_, outputFields);
          matchedOnce = true;
          bool ended = false;
          std::string endLine;
          t->SkipBody(reader, tableDelimiter_, ended, endLine);
          if (ended) {
            out.Append(endLine);
            out.Append("\r\n");
          }
          line = endLine;
          break;
        }
      }
      mayName = SeparatorAllows(line, mayName);
    }
  }
  for (auto& t : tables) {
    if (t->Written()) continue;
    if (!out.Empty()) {
      out.Append(tableDelimiter_);
      out.Append("\r\n");
    }
    if (includeTableNames_) {
      out.Append(t->Name());
      out.Append("\r\n");
    }
    t->WriteData(out, tableDelimiter_, outputFields);
  }
}

void Database::SaveText(const std::string& path, bool keepExtraInfo, FileWriteEnum outputFields,
                        const RecordSetPtr& only) {
  // The text streams into the temporary file of the save through one reused
  // buffer; the original is replaced only once all of it has been written.
  TabulaFormat::SafeFileWriter file(path);
  TabulaFormat::TextOut out(file);
  WriteText(out, keepExtraInfo, outputFields, only);
  out.Finish();
  file.Commit();
}

bool Database::WriteDatabase(bool KeepExtraInfo, FileWriteEnum OutputFields) {
  return Errors::Trap(
      TabulaContext(), kDatabaseClass, "WriteDatabase", [&] { return std::vector<Arg>{Arg(KeepExtraInfo), Arg::Type("FileWriteEnum")}; },
      [&]() -> bool {
        if (dataFile_.empty()) Raise(kDataFileNotSpecified, "Data File Not Specified");
        std::string path = NativeDataFile();
        if (path.empty()) throw Errors::RuntimeError(Errors::PathNotFound, "Tabula");
        if (FileUtilities::FileExists(path) && FileUtilities::ReadOnly(path))
          Raise(kDataFileReadOnly, "Data File Read Only");
        std::string folder = FileUtilities::ParentFolder(path);
        if (!folder.empty() && FileUtilities::AddFolder(folder) == 2)
          throw Errors::RuntimeError(Errors::PathNotFound, "Tabula");
        SaveText(path, KeepExtraInfo, OutputFields, nullptr);
        return true;
      },
      false);
}

bool Database::WriteRecordset(const RecordSetPtr& DataTable, FileWriteEnum OutputFields) {
  return Errors::Trap(
      TabulaContext(), kDatabaseClass, "WriteRecordset", [&] { return std::vector<Arg>{Arg::Type("Tabula.RecordSet"), Arg::Type("FileWriteEnum")}; },
      [&]() -> bool {
        if (dataFile_.empty()) Raise(kDataFileNotSpecified, "Data File Not Specified");
        std::string path = NativeDataFile();
        if (path.empty()) throw Errors::RuntimeError(Errors::PathNotFound, "Tabula");
        if (FileUtilities::FileExists(path) && FileUtilities::ReadOnly(path))
          Raise(kDataFileReadOnly, "Data File Read Only");
        if (!DataTable) Raise(kTableNotSpecified, "Table Not Specified");
        std::string folder = FileUtilities::ParentFolder(path);
        if (!folder.empty() && FileUtilities::AddFolder(folder) == 2)
          throw Errors::RuntimeError(Errors::PathNotFound, "Tabula");
        SaveText(path, true, OutputFields, DataTable);
        return true;
      },
      false);
}
