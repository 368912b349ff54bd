// Record set: reading and writing the table body in a text-table file.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/Text.h"
#include "tabula/Internal.h"
#include "tabula/RecordSet.h"
#include "tabula/format/CellNumberWords.h"
#include "tabula/format/Cells.h"
#include "tabula/format/FileText.h"
#include "tabula/format/ValueText.h"

using Errors::Arg;
using TabulaFormat::LineReader;

using TabulaInternal::kRecordSetClass;

namespace {

// The table end test; `rowsRule` applies rule (b) to an empty table delimiter too.
bool EndsTable(std::string_view line, const std::string& tableDelimiter, const std::string& dataDelimiter,
               bool rowsRule) {
  if (tableDelimiter.empty()) {
    if (line.empty()) return true;
    return rowsRule && TabulaFormat::OnlyDelimiters(line, dataDelimiter);
  }
  return line.size() >= tableDelimiter.size() && line.compare(0, tableDelimiter.size(), tableDelimiter) == 0 &&
         TabulaFormat::OnlyDelimiters(line.substr(tableDelimiter.size()), dataDelimiter);
}

// Splits a line at every occurrence of the delimiter; empty parts stay.
void SplitCells(std::string_view line, const std::string& delimiter, std::vector<std::string_view>& cells) {
  cells.clear();
  if (delimiter.empty()) {
    cells.push_back(line);
    return;
  }
  size_t start = 0;
  while (true) {
    size_t hit = line.find(delimiter, start);
    if (hit == std::string_view::npos) break;
    cells.push_back(line.substr(start, hit - start));
    start = hit + delimiter.size();
  }
  cells.push_back(line.substr(start));
}
// Where each cell of a line starts, the line cut at every occurrence of the
// delimiter (empty cells stay): starts[c] for cell c + 1, then one more entry,
// where a cell after the last would start, so that cell c + 1 ends at
// starts[c + 1] - the delimiter's size. Returns the number of entries (the
// cells and one); `starts` only grows. A one-byte delimiter (the TAB of nearly
// every file) is looked for 64 bytes at a time where the machine compares 16
// bytes in one step: the cells of a line are known before any is read, and
// their readings do not wait for one another.
size_t FindCellStarts(std::string_view line, const std::string& delimiter, std::vector<size_t>& starts) {
  const size_t n = line.size();
  const size_t most = delimiter.empty() ? 2 : n / delimiter.size() + 2;
  if (starts.size() < most) starts.resize(most);
  size_t* out = starts.data();
  size_t count = 0;
  out[count++] = 0;
  if (delimiter.size() == 1) {
    const char d = delimiter[0];
    const char* p = line.data();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i pattern = _mm_set1_epi8(d);
    auto hits16 = [&](size_t at) -> uint64_t {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)));
    };
    for (; i + 64 <= n; i += 64) {
      uint64_t hits = hits16(i) | hits16(i + 16) << 16 | hits16(i + 32) << 32 | hits16(i + 48) << 48;
      for (; hits != 0; hits &= hits - 1) out[count++] = i + static_cast<size_t>(std::countr_zero(hits)) + 1;
    }
    for (; i + 16 <= n; i += 16) {
      for (uint64_t hits = hits16(i); hits != 0; hits &= hits - 1)
        out[count++] = i + static_cast<size_t>(std::countr_zero(hits)) + 1;
    }
    if (i < n && n >= 16) {
      // The rest: the 16 bytes that end the line, less those already looked at.
      for (uint64_t hits = hits16(n - 16) >> (16 - (n - i)); hits != 0; hits &= hits - 1)
        out[count++] = i + static_cast<size_t>(std::countr_zero(hits)) + 1;
      i = n;
    }
#endif
    for (; i < n; ++i) {
      if (p[i] == d) out[count++] = i + 1;
    }
  } else if (!delimiter.empty()) {
    for (size_t hit = line.find(delimiter); hit != std::string_view::npos; hit = line.find(delimiter, hit + delimiter.size()))
      out[count++] = hit + delimiter.size();
  }
  out[count++] = n + delimiter.size();
  return count;
}

// A cell's value by the general rule: blanks around it dropped, an escape
// decoded (in `scratch`), then the field's conversion of the text. Kept out of
// the reading loop, which it would only crowd.
[[gnu::noinline]] VariantValue GeneralCellValue(const Field& field, std::string_view cell, std::string& scratch) {
  std::string_view trimmed = TabulaFormat::TrimBlanks(cell);
  if (trimmed.empty()) return VariantValue::Null();
  if (trimmed.find('&') == std::string_view::npos) return field.ConvertText(trimmed);
  scratch.assign(trimmed);
  TabulaFormat::Decode(scratch);
  return field.ConvertText(scratch);
}
}  // namespace

std::string RecordSet::Encode(const std::string& CellText, const std::string& Characters) {
  return TabulaFormat::Encode(CellText, Characters);
}

void RecordSet::Decode(std::string& CellText) { TabulaFormat::Decode(CellText); }

void RecordSet::SkipBody(LineReader& reader, const std::string& TableDelimiter, bool& ended,
                         std::string& endLine) const {
  ended = false;
  endLine.clear();
  auto end = [&](std::string_view line) {
    ended = true;
    endLine.assign(line);
  };
  if (arrangement_ == DataArrangement::Columns) {
    if (reader.Exhausted()) return;
    std::string_view header = reader.Next();
    if (reader.AtFinalEmptyLine()) return;
    if (TableDelimiter.empty() ? header.empty() : EndsTable(header, TableDelimiter, dataDelimiter_, false)) {
      end(header);
      return;
    }
    if (includeUnits_ && !reader.Exhausted()) reader.Next();
    while (!reader.Exhausted()) {
      std::string_view line = reader.Next();
      if (reader.AtFinalEmptyLine()) return;
      if (EndsTable(line, TableDelimiter, dataDelimiter_, false)) return end(line);
    }
    return;
  }
  while (!reader.Exhausted()) {
    std::string_view line = reader.Next();
    if (reader.AtFinalEmptyLine()) return;
    if (EndsTable(line, TableDelimiter, dataDelimiter_, true)) return end(line);
  }
}

// Raised while every other event is held back (RaiseEvents is False during a read).
void RecordSet::FireReadingLine(int32_t line, bool& cancel) {
  if (listeners_.empty()) return;  // the common read: raised on every line, heard by none
  std::shared_ptr<RecordSet> keepAlive = weak_from_this().lock();
  std::vector<RecordSetEvents*> copy = listeners_;
  for (RecordSetEvents* listener : copy) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
    listener->ReadingLine(line, cancel);
  }
  if (cancel) readCancelled_ = true;
}

RecordSet::FieldPtr RecordSet::MatchLabel(const std::string& label, bool includeExtra, size_t candidates) {
  for (size_t i = 0; i < candidates && i < fields_.size(); ++i) {
    const FieldPtr& field = fields_[i];
    if (!field->Missing()) continue;
    bool match;
    if (!field->Alias().empty() && field->Alias() == label) match = true;
    else if (!field->AliasPattern().empty()) match = TabulaFormat::MatchesPattern(label, field->AliasPattern(), false);
    else match = field->Name() == label;
    if (match) return field;
  }
  if (includeExtra && !label.empty()) return AddExtraFieldCore(label);
  return nullptr;
}

void RecordSet::NoteDroppedLabel(const std::string& label, int64_t line) {
  if (label.empty() || droppedLabelLine_ > 0) return;
  droppedLabel_ = label;
  droppedLabelLine_ = line;
}

void RecordSet::NoteStoredRecord() {
  orderCurrent_ = false;
  visible_.push_back(1);
  sortIndex_.push_back(StoredRecordCount());
}

void RecordSet::AppendEmptyRecords(int32_t upTo) {
  while (StoredRecordCount() < upTo) {
    records_.AppendEmpty();
    NoteStoredRecord();
  }
}

std::string RecordSet::ReadData(LineReader& reader, const std::string& TableDelimiter, bool IncludeExtraFields,
                                FileReadEnum FileReadMode, bool ConsumeAll) {
  std::string last;
  // Not whole until the body has been read to its end.
  readWhole_ = false;
  readCancelled_ = false;
  refusedColumns_ = 0;
  droppedLabel_.clear();
  droppedLabelLine_ = 0;
  Errors::Trap(TabulaContext(), kRecordSetClass, "ReadData",
               [&] { return std::vector<Arg>{Arg(TableDelimiter), Arg(IncludeExtraFields), Arg::Type("FileReadEnum"), Arg(ConsumeAll)}; }, [&] {
                 if (FileReadMode == Custom && fields_.empty()) {
                   // A table that no template defined takes its fields from the file's
                   // labels; its rows are read as they would be with every mode asked
                   // for, not dropped for want of a field that wants them.
                   readMode_ = DataAndExtremes;
                 } else if (FileReadMode == Custom) {
                   int32_t mode = 0;
                   for (auto& f : fields_) mode = std::max<int32_t>(mode, f->FileReadMode());
                   readMode_ = mode == Custom ? DataAndExtremes : static_cast<FileReadEnum>(mode);
                 } else {
                   readMode_ = FileReadMode;
                   for (auto& f : fields_) f->SetFileReadMode(FileReadMode);
                 }
                 if (reader.Exhausted()) {
                   last.clear();
                   readWhole_ = true;
                   return;
                 }
                 // A read may change stored records (a table in rows fills them in place).
                 orderCurrent_ = false;
                 bool raise = raiseEvents_;
                 raiseEvents_ = false;
                 try {
                   last = arrangement_ == DataArrangement::Columns
                              ? ReadColumns(reader, TableDelimiter, IncludeExtraFields, ConsumeAll, raise)
                              : ReadRows(reader, TableDelimiter, IncludeExtraFields, raise);
                 } catch (...) {
                   raiseEvents_ = raise;
                   throw;
                 }
                 raiseEvents_ = raise;
                 readWhole_ = !readCancelled_ && refusedColumns_ == 0;
                 if (readMode_ == Data || readMode_ == DataAndExtremes) {
                   if (StoredRecordCount() > 0) {
                     position_ = 1;
                     current_ = sortIndex_[0];
                     if (!visible_[static_cast<size_t>(current_ - 1)]) {
                       position_ = RPEnd;
                       current_ = RPUnknown;
                     } else {
                       LoadEditBuffer(current_);
                     }
                   } else {
                     position_ = RPEnd;
                     current_ = RPUnknown;
                   }
                   recordEdited_ = false;
                 }
               });
  return last;
}

std::string RecordSet::ReadColumns(LineReader& reader, const std::string& tableDelimiter, bool includeExtra,
                                   bool consumeAll, bool raise) {
  std::string_view header = reader.Next();
  if (tableDelimiter.empty() ? header.empty() : EndsTable(header, tableDelimiter, dataDelimiter_, false)) return {};
  std::string headerLine(header);
  std::vector<std::string_view> cells;
  SplitCells(headerLine, dataDelimiter_, cells);
  refusedColumns_ = 0;
  if (maxColumns_ > 0 && cells.size() > static_cast<size_t>(maxColumns_)) {
    refusedColumns_ = static_cast<int64_t>(cells.size());
    return headerLine;
  }
  struct Column {
    int32_t Column;
    int32_t Field;
  };
  std::vector<Column> columns;
  // Only the fields defined before the header can be named by a label: the
  // extra fields made for the labels already have their columns.
  const size_t candidates = fields_.size();
  // A header of very many columns takes a while: the reading event (line 1)
  // lets the reader cancel within it.
  constexpr size_t kCellsBetweenEvents = 4096;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (raise && c % kCellsBetweenEvents == kCellsBetweenEvents - 1) {
      bool cancel = false;
      FireReadingLine(1, cancel);
      if (cancel) return headerLine;
    }
    std::string label = TabulaFormat::CellValue(cells[c]);
    if (label.empty()) continue;
    FieldPtr field = MatchLabel(label, includeExtra, candidates);
    if (!field) {
      NoteDroppedLabel(label, reader.LineNumber());
      continue;
    }
    field->SetFileInfo(label, static_cast<int32_t>(c + 1));
    if (field->Included()) columns.push_back({static_cast<int32_t>(c + 1), field->Index()});
  }
  std::stable_sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) { return a.Column < b.Column; });
  if (!((readMode_ != Fields && !fields_.empty()) || consumeAll)) return headerLine;

  std::string lastLine = headerLine;
  if (includeUnits_ && !reader.Exhausted()) {
    std::string_view unitsLine = reader.Next();
    lastLine = std::string(unitsLine);
    SplitCells(lastLine, dataDelimiter_, cells);
    for (auto& field : fields_) {
      int32_t p = field->FilePosition();
      if (p >= 1 && p <= static_cast<int32_t>(cells.size()))
        field->SetUnits(TabulaFormat::CellValue(cells[static_cast<size_t>(p - 1)]));
    }
  }
  bool firstAndLast = false;
  if (readMode_ == Extremes && !sortKeys_.empty()) {
    firstAndLast = true;
    int32_t keyField = sortKeys_[0].Field;
    for (auto& field : fields_) {
      if (field->Included() && field->Index() != keyField) firstAndLast = false;
    }
  }
  if (columns.empty()) return headerLine;

  int32_t count = 0;
  int32_t interval = eventInterval_ > 0 ? eventInterval_ : 1;
  std::string keptLine;
  bool haveKept = false;
  bool firstData = true;
  const std::string& delim = dataDelimiter_;
  auto convertLine = [&](std::string_view line) {
    SplitCells(line, delim, cells);
    for (auto& field : fields_) {
      int32_t p = field->FilePosition();
      if (!field->Included() || p < 1 || p > static_cast<int32_t>(cells.size())) continue;
      VariantValue v;
      field->FriendValueString(TabulaFormat::CellValue(cells[static_cast<size_t>(p - 1)]), v);
    }
  };
  // What each column read needs, looked up once for all lines.
  enum class CellKind : uint8_t { Double, Long, Text, Other };
  struct ReadColumn {
    size_t Cell;
    ::Field* Target;
    size_t Value;
    int32_t Field;
    // A Double or Long cell of up to eight bytes is read first as a plain
    // decimal in one word; a cell with no blank at its ends and no escape is
    // converted as it stands (a Text cell is its text); any other cell
    // (blanks, an escape) takes the general way. All give the same value, bit
    // for bit.
    CellKind Kind;
    bool Extremes;
    bool Filtered;
    bool Checked;
    // Read together with the next column: both are number columns.
    bool PairsWithNext;
  };
  std::vector<ReadColumn> readColumns;
  for (const Column& col : columns) {
    ::Field* target = fields_[static_cast<size_t>(col.Field - 1)].get();
    bool filtered = std::any_of(filters_.begin(), filters_.end(), [&](const Filter& f) { return f.Field == col.Field; });
    DataTypeEnum type = target->DataType();
    CellKind kind = type == DTDouble ? CellKind::Double
                    : type == DTLong ? CellKind::Long
                    : type == DTString ? CellKind::Text
                                       : CellKind::Other;
    bool extremes = target->TracksExtremes();
    readColumns.push_back({static_cast<size_t>(col.Column - 1), target, static_cast<size_t>(col.Field - 1), col.Field, kind,
                           extremes, filtered, extremes || filtered, false});
  }
  for (size_t k = 0; k + 1 < readColumns.size(); ++k) {
    if (readColumns[k].Kind <= CellKind::Long && readColumns[k + 1].Kind <= CellKind::Long) readColumns[k++].PairsWithNext = true;
  }
  // Where the columns read fill every value of a record, each once (the
  // common table), a record's values are made as they are read, not made
  // empty first and then replaced: `made` counts the columns whose values
  // stand, and a record taken back has the rest made empty first.
  bool fillsRecord = readColumns.size() == records_.Width();
  {
    std::vector<bool> filled(records_.Width(), false);
    for (const ReadColumn& col : readColumns) {
      if (col.Value >= filled.size() || filled[col.Value]) fillsRecord = false;
      else filled[col.Value] = true;
    }
  }
  // A line that holds the cell of every column read (the usual line), in a
  // record set that neither tracks nor filters a column and fills every value
  // of its records, is read without the checks the general loop makes per
  // cell.
  const bool plainRecords =
      fillsRecord && std::none_of(readColumns.begin(), readColumns.end(), [](const ReadColumn& col) { return col.Checked; });
  size_t plainCellCount = 0;  // the cells a line needs to hold every column read
  for (const ReadColumn& col : readColumns) plainCellCount = std::max(plainCellCount, col.Cell + 1);
  const size_t delimSize = delim.size();
  std::string scratch;
  std::vector<size_t> starts;
  // The last line read, copied out only when the read ends: a line stays
  // valid until the next is read, and past the final empty line.
  std::string_view lastRead;
  bool readAny = false;
  // Lines until the next reading event, counted down: the event falls on
  // every interval-th line without a division on every line.
  int32_t untilEvent = interval;
  while (!reader.Exhausted()) {
    ++count;
    if (raise && --untilEvent == 0) {
      untilEvent = interval;
      bool cancel = false;
      FireReadingLine(count, cancel);
      if (cancel) break;
    }
    std::string_view line = reader.Next();
    if (reader.AtFinalEmptyLine()) break;  // not a record of missing values
    if (EndsTable(line, tableDelimiter, delim, false)) {
      lastRead = line;
      readAny = true;
      break;
    }
    if (readMode_ == Data || readMode_ == DataAndExtremes) {
      // Filled in place; taken back when a filter turns it down, or when a
      // value cannot be made (the error leaves the records read before it).
      RecordStore::Row record = fillsRecord ? records_.AppendUnmade() : records_.AppendEmpty();
      // The columns whose values are made: those of readColumns[0, made).
      size_t made = 0;
      auto takeBack = [&](size_t from) {
        if (fillsRecord) {
          for (size_t k = from; k < readColumns.size(); ++k) ::new (&record[readColumns[k].Value]) VariantValue();
        }
        records_.PopBack();
      };
      // A value of the record, `make()`, made in place in a record of
      // unmade values (without a copy), or put in place of the empty one.
      auto put = [&](VariantValue& value, auto make) {
        if (fillsRecord) ::new (&value) VariantValue(make());
        else value = make();
      };
      bool keep = true;
      try {
        const size_t cellCount = FindCellStarts(line, delim, starts) - 1;
        auto cellText = [&](const ReadColumn& col) {
          const size_t start = starts[col.Cell];
          return std::string_view(line.data() + start, starts[col.Cell + 1] - delimSize - start);
        };
        // Eight bytes from the cell's start, those after it masked off: a
        // line is followed by enough readable bytes.
        auto cellWord = [](std::string_view cell) {
          uint64_t word;
          std::memcpy(&word, cell.data(), 8);
          return word;
        };
        auto setNumber = [&](const ReadColumn& col, VariantValue& value, double number) {
          put(value, [&] { return col.Kind == CellKind::Long ? VariantValue(TabulaFormat::RoundLong(number)) : VariantValue(number); });
        };
        auto readCell = [&](const ReadColumn& col, VariantValue& value) {
          if (col.Cell >= cellCount) [[unlikely]] {
            put(value, [] { return VariantValue::Null(); });
            return;
          }
          const std::string_view cell = cellText(col);
          double number;
          if (col.Kind <= CellKind::Long && TabulaFormat::ReadPlainDecimalWord(cellWord(cell), cell.size(), number)) {
            setNumber(col, value, number);
          } else if (!cell.empty() && cell.front() != ' ' && cell.back() != ' ' &&
                     std::memchr(cell.data(), '&', cell.size()) == nullptr) {
            // Nothing to trim or decode.
            put(value, [&] { return col.Kind == CellKind::Text ? VariantValue(cell) : col.Target->ConvertText(cell); });
          } else {
            put(value, [&] { return GeneralCellValue(*col.Target, cell, scratch); });
          }
        };
        // False when a filter turns the record down.
        auto check = [&](const ReadColumn& col, const VariantValue& value) {
          if (col.Extremes) col.Target->TrackExtremes(value);
          if (col.Filtered) {
            for (const Filter& filter : filters_) {
              if (filter.Field == col.Field && !TestFilter(filter, value)) return false;
            }
          }
          return true;
        };
        if (plainRecords && cellCount >= plainCellCount) {
          auto plainNumber = [](const ReadColumn& col, double number) {
            return col.Kind == CellKind::Long ? TabulaFormat::RoundLong(number) : number;
          };
          while (made < readColumns.size()) {
            const ReadColumn& col = readColumns[made];
            if (col.PairsWithNext) {
              const ReadColumn& next = readColumns[made + 1];
              const std::string_view cell = cellText(col), nextCell = cellText(next);
              double number = 0, nextNumber = 0;
              const unsigned read = TabulaFormat::ReadPlainDecimalWordPair(cellWord(cell), cell.size(), cellWord(nextCell),
                                                                           nextCell.size(), number, nextNumber);
              // Made in place directly: the record's values are unmade here.
              if (read & 1) ::new (&record[col.Value]) VariantValue(plainNumber(col, number));
              else readCell(col, record[col.Value]);
              ++made;
              if (read & 2) ::new (&record[next.Value]) VariantValue(plainNumber(next, nextNumber));
              else readCell(next, record[next.Value]);
              ++made;
            } else {
              readCell(col, record[col.Value]);
              ++made;
            }
          }
        }
        while (made < readColumns.size() && keep) {
          const ReadColumn& col = readColumns[made];
          VariantValue& value = record[col.Value];
          if (col.PairsWithNext && readColumns[made + 1].Cell < cellCount && col.Cell < cellCount) {
            // Two number cells read at once; a cell the pair leaves is read on its own.
            const ReadColumn& next = readColumns[made + 1];
            VariantValue& nextValue = record[next.Value];
            const std::string_view cell = cellText(col), nextCell = cellText(next);
            double number = 0, nextNumber = 0;
            const unsigned read = TabulaFormat::ReadPlainDecimalWordPair(cellWord(cell), cell.size(), cellWord(nextCell),
                                                                         nextCell.size(), number, nextNumber);
            if (read & 1) setNumber(col, value, number);
            else readCell(col, value);
            ++made;
            if (read & 2) setNumber(next, nextValue, nextNumber);
            else readCell(next, nextValue);
            ++made;
            if (col.Checked) [[unlikely]] keep = check(col, value);
            if (next.Checked && keep) [[unlikely]] keep = check(next, nextValue);
          } else {
            readCell(col, value);
            ++made;
            if (col.Checked) [[unlikely]] keep = check(col, value);
          }
        }
      } catch (...) {
        takeBack(made);
        throw;
      }
      if (keep) NoteStoredRecord();
      else takeBack(made);
    } else if (readMode_ == Extremes) {
      if (!firstAndLast || firstData) {
        convertLine(line);
      } else {
        keptLine.assign(line);
        haveKept = true;
      }
      firstData = false;
    }
    lastRead = line;
    readAny = true;
  }
  if (readAny) lastLine.assign(lastRead);
  if (firstAndLast && haveKept) convertLine(keptLine);
  // Records were appended in file order; put them in the sort order at once.
  if (!sortKeys_.empty() && StoredRecordCount() > 1) FullResort(false);
  return lastLine;
}

std::string RecordSet::ReadRows(LineReader& reader, const std::string& tableDelimiter, bool includeExtra, bool raise) {
  std::string lastLine;
  int32_t count = 0;
  int32_t interval = eventInterval_ > 0 ? eventInterval_ : 1;
  std::vector<std::string_view> cells;
  const size_t candidates = fields_.size();  // the fields a row's label may name
  while (!reader.Exhausted()) {
    std::string_view line = reader.Next();
    lastLine.assign(line);
    if (EndsTable(line, tableDelimiter, dataDelimiter_, true)) break;
    ++count;
    if (raise && count % interval == 0) {
      bool cancel = false;
      FireReadingLine(count, cancel);
      if (cancel) break;
    }
    std::string text = lastLine;
    SplitCells(text, dataDelimiter_, cells);
    std::string label = TabulaFormat::CellValue(cells[0]);
    FieldPtr field = MatchLabel(label, includeExtra, candidates);
    if (!field) {
      NoteDroppedLabel(label, reader.LineNumber());
      continue;
    }
    field->SetFileInfo(label, count);
    if (field->Skip()) continue;
    size_t first = 1;
    if (includeUnits_ && cells.size() > 1) {
      field->SetUnits(TabulaFormat::CellValue(cells[1]));
      first = 2;
    } else if (includeUnits_) {
      first = 2;
    }
    int32_t f = field->Index();
    for (size_t c = first; c < cells.size(); ++c) {
      VariantValue value;
      field->FriendValueString(TabulaFormat::CellValue(cells[c]), value);
      if ((readMode_ == Data || readMode_ == DataAndExtremes) && !value.IsMissing()) {
        int32_t k = static_cast<int32_t>(c - first + 1);
        if (k > StoredRecordCount()) AppendEmptyRecords(k);
        records_[static_cast<size_t>(k - 1)][static_cast<size_t>(f - 1)] = std::move(value);
      }
    }
  }
  return lastLine;
}

// ---------------------------------------------------------------- writing

namespace {

// Where a line lies in the scratch text: its first byte and the one past its
// end (both the same for a line taken back). Left unset when made in an
// array: every one is set before it is read.
struct LineSpan {
  size_t Start;
  size_t End;
};

// Copies the lines made into `lines` out to `out` in the order of `spans`.
// The lines lie all over the scratch text; each is asked for a few lines
// ahead.
void CopyLinesInOrder(TabulaFormat::TextOut& out, const char* lines, const LineSpan* spans, size_t count) {
  // Read from a list, the places cost no wait, and a dozen lines ahead keep
  // more of them on their way than eight did (a sorted write of 100,000
  // lines took 4% less).
  constexpr size_t kAhead = 12;
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      const auto [start, end] = spans[i + kAhead];
      for (size_t b = start; b < end; b += 64) __builtin_prefetch(lines + b);
    }
    const auto [start, end] = spans[i];
    if (end == start) continue;  // taken back
    out.Append(std::string_view(lines + start, end - start));
    out.LineEnded();
  }
}

// Appends the lines of the records in the order `order` gives (storage
// numbers, each once), each line made by appendLine(text, record), which
// returns false when it made none. Records in sort order lie all over the
// store, and making their lines in that order waits on memory at every record,
// prefetching or not. Instead the lines are made in the order the records are
// stored in, into a scratch text, and copied out in sort order from there.
// A table of up to kOnePass records is made in one pass over the store, the
// same sweep as a write in storage order, its scratch text as large as the
// table's text (14 MB for 100,000 lines of 20 cells). A larger table takes
// two windows of positions, half its text each, a pass over the store each:
// a pass that skips every other record still reads most of the store's
// memory, and costs nearly as much as one that makes every line (a sorted
// write of 100,000 records took a fifth longer in two windows than in one).
// Either way the copy reads where the lines lie from a list in sort order:
// looked up by storage number as each line is copied, the place of a line
// would be one more wait on memory before the line itself is asked for.
template <class AppendLine>
void AppendInOrder(TabulaFormat::TextOut& out, const std::vector<int32_t>& order, const RecordStore& records,
                   AppendLine& appendLine) {
  constexpr size_t kOnePass = 131072;
  // The lines whose length foretells the scratch text's size.
  constexpr size_t kSample = 256;
  // Room for the rest of `count` lines at the length of the lines so far and
  // a little over, taken at once: grown by doubling, the scratch text's
  // buffer could come to twice the text's size, and its growing holds the
  // old buffer and the new one together.
  auto foretell = [](TabulaFormat::TextOut& scratch, size_t count) {
    scratch.Room(scratch.Size() / kSample * (count - kSample) / 16 * 17);
  };
  const size_t n = order.size();
  TabulaFormat::TextOut scratch;
  if (n <= kOnePass) {
    // Where the line of each record starts, by storage number - 1; a line
    // ends where the next record's starts.
    const size_t stored = records.size();
    auto lineStart = std::make_unique_for_overwrite<size_t[]>(stored + 1);
    for (size_t s = 0; s < stored; ++s) {
      lineStart[s] = scratch.Size();
      appendLine(scratch, records[s]);
      if (s + 1 == kSample && stored > kSample) foretell(scratch, stored);
    }
    lineStart[stored] = scratch.Size();
    // In a loop of its own the look-ups do not wait on each other.
    auto spans = std::make_unique_for_overwrite<LineSpan[]>(n);
    for (size_t i = 0; i < n; ++i) {
      const auto s = static_cast<size_t>(order[i] - 1);
      spans[i] = {lineStart[s], lineStart[s + 1]};
    }
    CopyLinesInOrder(out, scratch.Text().data(), spans.get(), n);
    return;
  }
  const size_t window = (n + 1) / 2;
  std::vector<uint64_t> inWindow((n + 63) / 64, 0);  // by storage number - 1
  std::vector<uint32_t> placeInWindow(n);
  auto spans = std::make_unique_for_overwrite<LineSpan[]>(window);
  for (size_t first = 0; first < n; first += window) {
    const size_t count = std::min(window, n - first);
    for (size_t i = 0; i < count; ++i) {
      const size_t s = static_cast<size_t>(order[first + i] - 1);
      inWindow[s / 64] |= uint64_t{1} << (s % 64);
      placeInWindow[s] = static_cast<uint32_t>(i);
    }
    scratch.Truncate(0);
    size_t made = 0;
    for (size_t word = 0; word < inWindow.size(); ++word) {
      for (uint64_t bits = inWindow[word]; bits != 0; bits &= bits - 1) {
        const size_t s = word * 64 + static_cast<size_t>(std::countr_zero(bits));
        LineSpan& span = spans[placeInWindow[s]];
        span.Start = scratch.Size();
        appendLine(scratch, records[s]);
        span.End = scratch.Size();
        if (++made == kSample && first == 0) foretell(scratch, count);
      }
      inWindow[word] = 0;
    }
    CopyLinesInOrder(out, scratch.Text().data(), spans.get(), count);
  }
}

}  // namespace

std::vector<int32_t> RecordSet::FieldsToWrite(FileWriteEnum outputFields, bool assignPositions) {
  std::vector<int32_t> written;
  int32_t n = FieldCount();
  if (outputFields == AllFields) {
    if (assignPositions) {
      // Fields keep the columns they were read from; the others get the free
      // columns, lowest first, so that no two fields share one.
      std::vector<char> taken(static_cast<size_t>(n) + 1, 0);
      std::vector<int32_t> without;
      for (auto& f : fields_) {
        int32_t p = f->FilePosition();
        if (p >= 1 && p <= n && !taken[static_cast<size_t>(p)]) taken[static_cast<size_t>(p)] = 1;
        else without.push_back(f->Index());
      }
      int32_t next = 1;
      for (int32_t i : without) {
        while (next <= n && taken[static_cast<size_t>(next)]) ++next;
        fields_[static_cast<size_t>(i - 1)]->SetFilePosition(next);
        taken[static_cast<size_t>(next)] = 1;
        lastFilePosition_ = std::max(lastFilePosition_, next);
      }
    }
    for (int32_t i = 1; i <= n; ++i) written.push_back(i);
    return written;
  }
  int32_t column = 0;
  for (auto& f : fields_) {
    bool skip = false;
    if ((outputFields & 3) == 3 && !f->Core()) skip = true;
    if ((outputFields & 5) == 5 && !f->Included()) skip = true;
    if (!skip && (outputFields & 9) == 9) {
      bool used = false;
      for (const auto& record : records_) {
        if (!record[static_cast<size_t>(f->Index() - 1)].IsMissing()) {
          used = true;
          break;
        }
      }
      skip = !used;
    }
    if (skip) {
      if (assignPositions) f->SetFilePosition(0);
      continue;
    }
    if (assignPositions) f->SetFilePosition(++column);
    written.push_back(f->Index());
  }
  return written;
}

void RecordSet::WriteData(TabulaFormat::TextOut& out, const std::string& TableDelimiter, FileWriteEnum OutputFields) {
  StoreIfEdited();
  written_ = true;
  if (arrangement_ == DataArrangement::Columns) WriteColumns(out, TableDelimiter, OutputFields);
  else WriteRows(out, OutputFields);
}

namespace {

// The text of a cell placed by ValueCells::Place: one byte a character, no
// escape needed, in a block of fixed size (kSpan) that may be copied whole.
class PlainCellText {
 public:
  static constexpr size_t kSpan = 32;

  size_t Length() const { return length_; }
  void WriteAt(char* at) const { std::memcpy(at, text_, kSpan); }

  char* Text() { return text_; }
  void SetLength(size_t length) { length_ = length; }

 private:
  char text_[kSpan] = {};
  size_t length_ = 0;
};

// Writes the cells of one column (or one row) of values as the formatter's
// texts, escaped and filled. A Double without a format (the usual number cell)
// goes straight from its digits into the file text: its text needs neither the
// escape test nor the character count when the delimiter holds no character of
// a number. The usual cells of other kinds are placed straight too (Place): a
// missing value, a whole day of the common date picture (the day before's text
// kept, and moved on by a day while it stays in its month), and a short text
// of one byte a character without a byte that an escape would change.
class ValueCells {
 public:
  ValueCells(const Field& field, const std::string& delimiter, int32_t width)
      : formatter_(field.FormatInfo()),
        delimiter_(delimiter),
        width_(width),
        right_(field.DataType() == DTLong || field.DataType() == DTDouble),
        plainNumbers_(field.FormatInfo().FormatText.empty() && TabulaFormat::NumbersNeedNoEscape(delimiter)),
        plainTexts_(field.FormatInfo().FormatText.empty()) {
    // Bytes that keep a text from being placed: the escaped ones, and any
    // byte of a character of more than one.
    for (unsigned b = 0; b < 256; ++b) escaped_[b] = b >= 0x80 || b == '&' || b == '\r' || b == '\n';
    for (char d : delimiter) escaped_[static_cast<unsigned char>(d)] = true;
    // A date's text holds month letters, digits, "," and blanks; it is placed
    // when the delimiter has none of them.
    constexpr std::string_view kDateBytes = "JanFebMrApyulgSeptOctNovDc0123456789, ";
    monthDayYear_ = TabulaFormat::DatesAsMonthDayYear(field.FormatInfo()) &&
                    delimiter.find_first_of(kDateBytes) == std::string::npos;
  }

  // True when PlaceCommonNumber may write this column's Doubles.
  bool PlainNumbers() const { return plainNumbers_; }
  bool AlignRight() const { return right_; }

  // The room Place needs, and PlaceCommonNumber too.
  static constexpr size_t PlaceRoom(int32_t width) {
    static_assert(PlainCellText::kSpan >= TabulaFormat::EightDecimalText::kSpan);
    return TabulaFormat::NumberCellRoom<PlainCellText>(width);
  }

  // The cell of a value that is no common number, placed at `w` with
  // PlaceRoom bytes of room, as Append would write it: returns where it ends,
  // or nullptr, nothing written but past the end, when Append has to write
  // it. Inlined into the writer's loop: a call would save and restore its
  // registers for every date and text of a line.
  [[gnu::always_inline]] char* Place(char* w, const VariantValue& value) {
    if (value.IsMissing()) {
      PlainCellText none;
      return TabulaFormat::PlaceNumberCell(w, none, width_, right_);
    }
    if (value.IsDate()) {
      if (!monthDayYear_ || !MakeDate(value.DateDay())) return nullptr;
      return TabulaFormat::PlaceNumberCell(w, date_, width_, right_);
    }
    if (value.IsString() && plainTexts_) {
      const std::string_view text = value.StringValue();
      const size_t length = text.size();
      if (length > PlainCellText::kSpan || (length > 0 && (text.front() == ' ' || text.back() == ' '))) return nullptr;
      const auto width = static_cast<size_t>(std::max(width_, 0));
      const size_t fill = length < width ? width - length : 0;
      if (fill <= TabulaFormat::kNumberCellBlock) {
        // Copied straight to its place, after or before its block of blanks;
        // a text that needs an escape leaves only bytes past the end.
        char* to = w;
        if (right_) {
          std::memset(w, ' ', TabulaFormat::kNumberCellBlock);
          to += fill;
        }
        bool escaped = false;
        for (size_t i = 0; i < length; ++i) {
          escaped |= escaped_[static_cast<unsigned char>(text[i])];
          to[i] = text[i];
        }
        if (escaped) return nullptr;
        if (!right_) std::memset(to + length, ' ', TabulaFormat::kNumberCellBlock);
        return w + fill + length;
      }
      PlainCellText plain;
      char* to = plain.Text();
      bool escaped = false;
      for (size_t i = 0; i < length; ++i) {
        escaped |= escaped_[static_cast<unsigned char>(text[i])];
        to[i] = text[i];
      }
      if (escaped) return nullptr;
      plain.SetLength(length);
      return TabulaFormat::PlaceNumberCell(w, plain, width_, right_);
    }
    return nullptr;
  }

  void Append(TabulaFormat::TextOut& out, const VariantValue& value) {
    if (plainNumbers_ && value.Kind() == VariantKind::Double) {
      TabulaFormat::ShortNumber number(value.DoubleValue());
      if (number.Length() > 0) {
        TabulaFormat::AppendNumberCell(out, number, width_, right_);
        return;
      }
    }
    TabulaFormat::AppendEncodedCell(out, formatter_.Text(value), delimiter_, width_, right_);
  }

 private:
  // The text of the day in date_, false for a day of no such text: the
  // same day as before as it was, the next within its month by its digits.
  bool MakeDate(double day) {
    if (haveDay_ && day == day_) return true;
    char* text = date_.Text();
    if (haveDay_ && day == day_ + 1 && (text[4] < '2' || (text[4] == '2' && text[5] < '8'))) {
#if defined(__SSE2__)
      // The day's two digits moved on in a store of the text's first 16
      // bytes, the width the cell's copy reads them in: a store of a byte
      // under a wider read would have that read wait until the byte reached
      // the cache, on every line.
      const uint64_t next = text[5] == '9' ? (uint64_t{1} << 32) - (uint64_t{9} << 40) : uint64_t{1} << 40;
      auto* head = reinterpret_cast<__m128i*>(text);
      _mm_storeu_si128(head, _mm_add_epi64(_mm_loadu_si128(head), _mm_cvtsi64_si128(static_cast<long long>(next))));
#else
      if (text[5] == '9') {
        text[5] = '0';
        ++text[4];
      } else {
        ++text[5];
      }
#endif
    } else {
      const size_t length = DateTime::MonthDayYearChars(day, text);
      if (length == 0) return false;
      date_.SetLength(length);
    }
    day_ = day;
    haveDay_ = true;
    return true;
  }

  TabulaFormat::CellFormatter formatter_;
  std::string_view delimiter_;
  int32_t width_;
  bool right_;
  bool plainNumbers_;
  bool plainTexts_;
  bool monthDayYear_ = false;
  bool haveDay_ = false;
  double day_ = 0;
  PlainCellText date_;
  bool escaped_[256];
};

// The cell of a common number (EightDecimalText) of a column with
// PlainNumbers, placed at `w`, which has ValueCells::PlaceRoom bytes of room:
// returns where it ends, or nullptr, nothing written, for any other value,
// which ValueCells::Place or Append writes.
[[gnu::always_inline]] inline char* PlaceCommonNumber(char* w, const VariantValue& value, int32_t width,
                                                      bool alignRight) {
  TabulaFormat::EightDecimalText number;
  if (!value.IsDouble() || !number.Make(value.DoubleValue())) return nullptr;
  return TabulaFormat::PlaceNumberCell(w, number, width, alignRight);
}

// The widest column that PlaceNarrowRightNumber writes: its blanks in one
// store of 16 bytes.
constexpr int32_t kNarrowNumberWidth = 16;

// PlaceCommonNumber for a cell aligned right within a width of 1 to
// kNarrowNumberWidth, the usual number column: the same bytes, the fill never
// past one store of blanks, the text over the rest of them.
[[gnu::always_inline]] inline char* PlaceNarrowRightNumber(char* w, const VariantValue& value, int32_t width) {
  TabulaFormat::EightDecimalText number;
  if (!value.IsDouble() || !number.Make(value.DoubleValue())) return nullptr;
  const size_t length = number.Length();
  const auto room = static_cast<size_t>(width);
  const size_t fill = length < room ? room - length : 0;
  static_assert(kNarrowNumberWidth <= TabulaFormat::kNumberCellBlock);  // within the room of any number cell
  std::memset(w, ' ', kNarrowNumberWidth);
  number.WriteAt(w + fill);
  return w + fill + length;
}

// The cell writer of a column in the line writer's loop (none for a column
// no field fills). A run of columns that fields fill is written through a
// pointer of its own, into room asked for once for the rest of the run
// (`RunRoom`, 0 outside a run): the text's end then stays in a register
// from cell to cell, where a store of digits might otherwise change it.
struct ColumnCells {
  size_t Value;        // the field's place in a record
  size_t ValueOffset;  // its distance in bytes from the record's first value: a step less than the place
  ValueCells* Cells;
  size_t RunRoom;
  size_t RunEnd;  // in a run, the column after its last
  // With a one-byte delimiter, in a stretch of columns of NarrowRightNumbers
  // within a run: the column after the stretch's last (0 elsewhere).
  size_t NumbersEnd;
  int32_t Width;
  bool AlignRight;
  bool PlainNumbers;
  // PlainNumbers, aligned right within a width of 1 to
  // kNarrowNumberWidth: the common number's cell is then one store of
  // blanks and its text after the fill, with no other case to tell.
  bool NarrowRightNumbers;
};

// The 16 bytes that open a number cell of the table route: blanks, or the
// delimiter and blanks; held in a register where there is one that wide.
#if defined(__SSE2__)
using CellLead = __m128i;
inline CellLead MakeCellLead(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }
[[gnu::always_inline]] inline void PutCellLead(char* at, CellLead lead) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), lead);
}
#else
struct CellLead {
  char Bytes[16];
};
inline CellLead MakeCellLead(const char* bytes) {
  CellLead lead;
  std::memcpy(lead.Bytes, bytes, 16);
  return lead;
}
[[gnu::always_inline]] inline void PutCellLead(char* at, const CellLead& lead) { std::memcpy(at, lead.Bytes, 16); }
#endif

// The sign and the digits of each whole number below 1000, right-aligned in
// four bytes, blanks in front ("  12", " -12", "-999"; the first byte in the
// lowest): stored to end where a number's decimals start, they need no length.
// The two signs of a number side by side, so that the sign picks its text
// with the number in one step of addressing.
struct RightWholeDigits {
  uint32_t Text[1000][2];
};

constexpr RightWholeDigits kRightWholeDigits = [] {
  RightWholeDigits digits{};
  for (size_t negative = 0; negative < 2; ++negative) {
    for (size_t n = 0; n < 1000; ++n) {
      const uint64_t text = TabulaFormat::kSignedWholeDigits.Text[negative][n];
      const uint64_t length = text >> 32;  // at most 4, the sign's too
      const uint64_t blanks = uint64_t{0x20202020} >> (8 * length);
      digits.Text[n][negative] = static_cast<uint32_t>(blanks | (text & 0xFFFFFFFF) << (8 * (4 - length)));
    }
  }
  return digits;
}();

// The narrowest column where a number below 1000 of up to three decimals
// ("-999.999", eight bytes) always fits.
constexpr int32_t kShortNumberWidth = 8;

// A number cell of the table route (ThousandthsText) at `at`: the lead (the
// delimiter, `leadLength` bytes, or none, and blanks after it) in one store,
// the text right-aligned to `width` (1 to kNarrowNumberWidth) after the
// delimiter. Returns where the cell ends.
[[gnu::always_inline]] inline char* PlaceThousandthsCell(char* at, CellLead lead, size_t leadLength, bool negative,
                                                        uint32_t thousandths, uint32_t whole, int32_t width) {
  // The cell's end told by its width alone, not by its text, for the usual
  // text that fits: the next cell's place is then known before the digits
  // of this one are, and its stores need not wait for them.
  char* const end = at + leadLength + static_cast<size_t>(width);
  if (thousandths < 1000000 && width >= kShortNumberWidth) {
    // Below 1000 in a column where it fits: the point and the decimals
    // stored to end at the cell's end, the whole part with its blanks in
    // front to end where they start, over the lead's blanks; no length to
    // add up, no fit to test.
    const uint64_t decimals = TabulaFormat::kThousandthsDigits.PointAndThousandths[thousandths - whole * 1000];
    const uint32_t wholeText = kRightWholeDigits.Text[whole][negative];
    char* const point = end - (decimals >> 32);
    PutCellLead(at, lead);
    std::memcpy(point, &decimals, 4);
    std::memcpy(point - 4, &wholeText, 4);
    return end;
  }
  TabulaFormat::ThousandthsText text;
  text.Set(negative, thousandths, whole);
  PutCellLead(at, lead);
  const size_t length = text.Length;
  const auto room = static_cast<size_t>(width);
  if (length > room) [[unlikely]] {
    text.WriteAt(at + leadLength);
    return at + leadLength + length;
  }
  text.WriteAt(end - length);
  return end;
}

// The cells of a stretch of columns of NarrowRightNumbers (see
// ColumnCells::NumbersEnd), from `cell` on while their values are numbers of
// at most three decimals below 10^6 (ThousandthsText), the first at `out`,
// each next one after its delimiter, which goes in with its blanks in one
// store (`delimiterBlanks`; `blanks` for the first). Returns the column where
// it stopped, `end` when it placed them all, with `out` past the last cell
// placed; any other value is left to the cell by cell way. Out of line: its
// loop keeps its pointers in registers of its own.
[[gnu::noinline]] const ColumnCells* PlaceThousandthsCells(char*& out, RecordStore::ConstRow record,
                                                         const ColumnCells* cell, const ColumnCells* const end,
                                                         const CellLead blanks, const CellLead delimiterBlanks) {
  static_assert(kNarrowNumberWidth <= 16 && TabulaFormat::ThousandthsText::kSpan + 16 <=
                                                ValueCells::PlaceRoom(0));  // the lead's store within any cell's room
  char* w = out;
  auto valueOf = [&](const ColumnCells& column) -> const VariantValue& {
    return *reinterpret_cast<const VariantValue*>(reinterpret_cast<const char*>(record.data()) + column.ValueOffset);
  };
  // One cell's value: false, nothing written, when it is no number of the
  // table route.
  auto one = [&](CellLead lead, size_t leadLength) __attribute__((always_inline)) {
    const VariantValue& value = valueOf(*cell);
    if (!value.IsDouble()) return false;
    const double number = value.DoubleValue();
    uint32_t thousandths;
    if (!TabulaFormat::CommonThousandths(std::fabs(number), thousandths)) return false;
    // The whole part by truncation, found beside the thousandths rather than after them.
    const auto whole = static_cast<uint32_t>(std::fabs(number));
    w = PlaceThousandthsCell(w, lead, leadLength, number < 0, thousandths, whole, cell->Width);
    ++cell;
    return true;
  };
  if (!one(blanks, 0)) return cell;
#if defined(__SSE2__)
  // Two cells' values at once, each as `one` takes it, the steps of the
  // test and of the thousandths done for both in the halves of one vector
  // register: false, nothing written, unless both are numbers of the table
  // route (`one` then takes them, one by one).
  auto two = [&]() __attribute__((always_inline)) {
    const VariantValue& first = valueOf(cell[0]);
    const VariantValue& second = valueOf(cell[1]);
    if (!first.IsDouble() || !second.IsDouble()) return false;
    const __m128d numbers = _mm_set_pd(second.DoubleValue(), first.DoubleValue());
    const __m128d magnitudes = _mm_andnot_pd(_mm_set1_pd(-0.0), numbers);
    // CommonThousandths in each half.
    const __m128d shifted = _mm_add_pd(_mm_mul_pd(magnitudes, _mm_set1_pd(1000)), _mm_set1_pd(0x1p52));
    const __m128d back = _mm_div_pd(_mm_sub_pd(shifted, _mm_set1_pd(0x1p52)), _mm_set1_pd(1000));
    const __m128d common = _mm_and_pd(_mm_cmplt_pd(magnitudes, _mm_set1_pd(1e6)), _mm_cmpeq_pd(back, magnitudes));
    if (_mm_movemask_pd(common) != 3) return false;
    const auto thousandths = _mm_castpd_si128(shifted);
    const __m128i wholes = _mm_cvttpd_epi32(magnitudes);
    const int negative = _mm_movemask_pd(_mm_cmplt_pd(numbers, _mm_setzero_pd()));
    w = PlaceThousandthsCell(w, delimiterBlanks, 1, (negative & 1) != 0,
                             static_cast<uint32_t>(_mm_cvtsi128_si32(thousandths)),
                             static_cast<uint32_t>(_mm_cvtsi128_si32(wholes)), cell[0].Width);
    w = PlaceThousandthsCell(w, delimiterBlanks, 1, (negative & 2) != 0,
                             static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(thousandths, thousandths))),
                             static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(wholes, 32))), cell[1].Width);
    cell += 2;
    return true;
  };
  while (end - cell >= 2) {
    if (!two() && !one(delimiterBlanks, 1)) {
      out = w;
      return cell;
    }
  }
#endif
  while (cell != end) {
    if (!one(delimiterBlanks, 1)) break;
  }
  out = w;
  return cell;
}

// True when a line just written would read as the table's end: the table
// delimiter, then delimiters only (an empty line for an empty table
// delimiter). Most lines are told apart by the byte after where the table
// delimiter would end.
inline bool ReadsAsTableEnd(std::string_view line, const std::string& tableDelimiter, const std::string& delimiter) {
  if (line.size() > tableDelimiter.size() && !delimiter.empty() && line[tableDelimiter.size()] != delimiter[0])
    return false;
  return line.compare(0, tableDelimiter.size(), tableDelimiter) == 0 &&
         TabulaFormat::OnlyDelimiters(line.substr(tableDelimiter.size()), delimiter);
}

}  // namespace

void RecordSet::WriteColumns(TabulaFormat::TextOut& out, const std::string& tableDelimiter, FileWriteEnum outputFields) {
  std::vector<int32_t> written = FieldsToWrite(outputFields, true);
  const std::string& delim = dataDelimiter_;
  // Column layout: by file position for AllFields, in field order otherwise.
  int32_t cellCount = FieldCount();
  std::vector<int32_t> byColumn(static_cast<size_t>(std::max(cellCount, 0)), 0);
  if (outputFields == AllFields) {
    for (int32_t i : written) {
      int32_t p = fields_[static_cast<size_t>(i - 1)]->FilePosition();
      if (p >= 1 && p <= cellCount) byColumn[static_cast<size_t>(p - 1)] = i;
    }
  } else if (!written.empty()) {
    byColumn.assign(written.begin(), written.end());
    cellCount = static_cast<int32_t>(written.size());
  }
  auto appendLine = [&](auto&& cellText) {
    for (int32_t c = 0; c < cellCount; ++c) {
      if (c > 0) out.Append(delim);
      int32_t i = byColumn[static_cast<size_t>(c)];
      if (i == 0) continue;
      cellText(*fields_[static_cast<size_t>(i - 1)]);
    }
    out.Append("\r\n");
  };
  const size_t headerStart = out.Size();
  appendLine([&](const Field& f) { TabulaFormat::AppendEncodedCell(out, f.Alias(), delim, f.Width(), false); });
  // A header the reader would take for the table's end (no cells and an empty
  // table delimiter) is not written, nor anything after it: the reader would
  // read none of it, and a merge would keep it as lines outside the table,
  // adding to the file with every save.
  std::string_view header = out.Text().substr(headerStart, out.Size() - headerStart - 2);
  if (tableDelimiter.empty() ? header.empty() : EndsTable(header, tableDelimiter, delim, false)) {
    out.Truncate(headerStart);
    return;
  }
  if (includeUnits_) {
    appendLine([&](const Field& f) { TabulaFormat::AppendEncodedCell(out, f.Units(), delim, f.Width(), false); });
  }
  // Every record is written, hidden ones included, in sort order; the order is
  // rebuilt first, since values written one by one may have left it stale,
  // unless nothing has changed since the last full resort.
  bool rebuild = !filters_.empty() || !sortKeys_.empty();
  if (rebuild) {
    if (std::find(visible_.begin(), visible_.end(), 0) != visible_.end()) {
      std::fill(visible_.begin(), visible_.end(), 1);
      orderCurrent_ = false;
    }
    rebuild = !orderCurrent_;
    if (rebuild) FullResort(false);
  }
  // The cell writers of the columns, in column order.
  std::vector<ValueCells> cells;
  cells.reserve(byColumn.size());  // never moved: the columns point into it
  std::vector<ColumnCells> columns(byColumn.size(), ColumnCells{0, 0, nullptr, 0, 0, 0, 0, false, false, false});
  for (size_t c = 0; c < byColumn.size(); ++c) {
    if (int32_t i = byColumn[c]) {
      const Field& f = *fields_[static_cast<size_t>(i - 1)];
      cells.emplace_back(f, delim, f.Width());
      const bool narrowRight = cells.back().PlainNumbers() && cells.back().AlignRight() && f.Width() > 0 &&
                               f.Width() <= kNarrowNumberWidth;
      const auto value = static_cast<size_t>(i - 1);
      columns[c] = {value, value * sizeof(VariantValue), &cells.back(), 0, 0, 0, f.Width(),
                    cells.back().AlignRight(), cells.back().PlainNumbers(), narrowRight};
    }
  }
  for (size_t c = columns.size(); c-- > 0;) {
    ColumnCells& column = columns[c];
    if (column.Cells) {
      const bool runGoesOn = c + 1 < columns.size() && columns[c + 1].RunRoom != 0;
      column.RunRoom = delim.size() + ValueCells::PlaceRoom(column.Width) + (runGoesOn ? columns[c + 1].RunRoom : 0);
      column.RunEnd = runGoesOn ? columns[c + 1].RunEnd : c + 1;
    }
  }
  const bool oneByteDelimiter = delim.size() == 1;
  const char delimiterByte = oneByteDelimiter ? delim[0] : '\0';
  if (oneByteDelimiter) {
    for (size_t c = columns.size(); c-- > 0;) {
      if (!columns[c].NarrowRightNumbers) continue;
      const bool stretchGoesOn = c + 1 < columns[c].RunEnd && columns[c + 1].NarrowRightNumbers;
      columns[c].NumbersEnd = stretchGoesOn ? columns[c + 1].NumbersEnd : c + 1;
    }
  }
  char leadBytes[16];
  std::memset(leadBytes, ' ', sizeof leadBytes);
  const CellLead blanks = MakeCellLead(leadBytes);
  leadBytes[0] = delimiterByte;
  const CellLead delimiterBlanks = MakeCellLead(leadBytes);
  // One record's line, ended, appended to `out`; false (nothing appended) when
  // the line would read as the table's end. Inlined into both of its callers,
  // the straight write and the one in sort order: it is the writer's loop.
  auto appendRecord = [&](TabulaFormat::TextOut& out, RecordStore::ConstRow record) __attribute__((always_inline)) {
    // The one-byte delimiter held apart, copied for the line: a store of
    // text might be its byte as far as the compiler knows, which would read
    // it again after each cell, through the references that reach it here.
    auto putDelimiter = [oneByte = oneByteDelimiter, byte = delimiterByte, &delim](char* w) {
      if (oneByte) {
        *w = byte;
        return w + 1;
      }
      std::memcpy(w, delim.data(), delim.size());
      return w + delim.size();
    };
    size_t lineStart = out.Size();
    for (size_t c = 0; c < columns.size();) {
      const ColumnCells& column = columns[c];
      if (column.RunRoom == 0) {
        if (c > 0) out.SetEnd(putDelimiter(out.Room(delim.size())));
        if (column.Cells) column.Cells->Append(out, record[column.Value]);
        ++c;
        continue;
      }
      char* w = out.Room(column.RunRoom);
      if (c > 0) w = putDelimiter(w);
      const ColumnCells* cell = &column;
      const ColumnCells* const end = columns.data() + column.RunEnd;
      while (true) {
        if (cell->NumbersEnd) {
          // A stretch of number columns: as many of its cells as hold the
          // common numbers of the table route, then cell by cell from the
          // first that does not.
          const ColumnCells* const stop =
              PlaceThousandthsCells(w, record, cell, columns.data() + cell->NumbersEnd, blanks, delimiterBlanks);
          if (stop != cell) {
            cell = stop;
            if (cell == end) break;
            w = putDelimiter(w);
            continue;
          }
        }
        const VariantValue& value = record[cell->Value];
        char* placed = cell->NarrowRightNumbers ? PlaceNarrowRightNumber(w, value, cell->Width)
                       : cell->PlainNumbers     ? PlaceCommonNumber(w, value, cell->Width, cell->AlignRight)
                                                : nullptr;
        if (!placed) [[unlikely]] placed = cell->Cells->Place(w, value);
        if (placed) [[likely]] {
          w = placed;
        } else {
          out.SetEnd(w);
          cell->Cells->Append(out, value);
          w = out.Room(cell->RunRoom);
        }
        if (++cell == end) break;
        w = putDelimiter(w);
      }
      c = static_cast<size_t>(cell - columns.data());
      out.SetEnd(w);
    }
    // The line is taken back when it would read as the table's end.
    if (ReadsAsTableEnd(out.Text().substr(lineStart), tableDelimiter, delim)) {
      out.Truncate(lineStart);
      return false;
    }
    out.Append("\r\n");
    return true;
  };
  const size_t stored = records_.size();
  bool storageOrder = true;
  for (size_t p = 0; p < stored && storageOrder; ++p) storageOrder = sortIndex_[p] == static_cast<int32_t>(p + 1);
  if (storageOrder) {
    for (const auto& record : records_) {
      if (appendRecord(out, record)) out.LineEnded();
    }
  } else {
    AppendInOrder(out, sortIndex_, records_, appendRecord);
  }
  if (!filters_.empty() || rebuild) {
    // Without a filter every record stays visible: the order just rebuilt is
    // the one to keep.
    if (!filters_.empty()) ResortAfterVisibilityChange();
    if (CurrentValid()) {
      for (int32_t p = 1; p <= StoredRecordCount(); ++p) {
        if (sortIndex_[static_cast<size_t>(p - 1)] == current_) {
          if (position_ >= 1) position_ = p;
          break;
        }
      }
    }
  }
}

void RecordSet::WriteRows(TabulaFormat::TextOut& out, FileWriteEnum outputFields) {
  std::vector<int32_t> written = FieldsToWrite(outputFields, false);
  const std::string& delim = dataDelimiter_;
  for (int32_t i : written) {
    const Field& f = *fields_[static_cast<size_t>(i - 1)];
    TabulaFormat::AppendEncodedCell(out, f.Alias(), delim, nameWidth_, false);
    if (includeUnits_) {
      out.Append(delim);
      TabulaFormat::AppendEncodedCell(out, f.Units(), delim, unitsWidth_, false);
    }
    ValueCells cells(f, delim, f.Width());
    for (int32_t p = 1; p <= StoredRecordCount(); ++p) {
      RecordStore::ConstRow record = records_[static_cast<size_t>(sortIndex_[static_cast<size_t>(p - 1)] - 1)];
      out.Append(delim);
      cells.Append(out, record[static_cast<size_t>(i - 1)]);
    }
    out.Append("\r\n");
    out.LineEnded();
  }
}
