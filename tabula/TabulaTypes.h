#pragma once
// The enumerations published with the text-table database. Values are fixed:
// stored files, templates and callers rely on them.

#include "common/SharedEnums.h"
#include <cstdint>

// Bit sums: 1 a record, 2 a field, 4 added, 8 deleted, 16 order, 32 filter,
// 64 the record changed position, 128 the change happens while switching records.
enum ChangeReason : int32_t {
  RecordUpdate = 1,
  RecordAdd = 5,
  RecordDelete = 9,
  FieldAdd = 6,
  FieldDelete = 10,
  DataSort = 16,
  DataFilter = 32,
  Moved = 64,
  Switching = 128,
  MovedMask = -65,
  SwitchingMask = -129,
};

// The states in which a record set has no current record.
enum RecordPositionEnum : int32_t {
  RPNew = -1,
  RPStart = -2,
  RPEnd = -3,
  RPDeleted = -4,
  RPUnknown = -5,
};

enum class DataArrangement : int32_t {
  Columns = 1,  // one field per column, one record per line
  Rows = 2,     // one field per line, one record per column
};

enum DataTypeEnum : int32_t {
  DTBoolean = 1,
  DTLong = 2,
  DTDouble = 4,
  DTDate = 8,
  DTString = 16,
};

// Bit 1: track FileMax / FileMin while reading; bit 2: keep the values read.
enum FileReadEnum : int32_t {
  Fields = 0,
  Extremes = 1,
  Data = 2,
  DataAndExtremes = 3,
  Custom = 4,
};

// Bit 1 reorder, 2 core fields only, 4 included fields only, 8 used fields only.
enum FileWriteEnum : int32_t {
  AllFields = 0,
  Reorder = 1,
  CoreFields = 3,
  IncludedFields = 5,
  UsedFields = 9,
};

enum class AccessKey : int32_t {
  ByIndex = 0,
  ByName = 1,
  ByAlias = 2,
  ByAliasPattern = 3,
  ByPosition = 4,
  ByFilePosition = 5,
};

enum SortEnum : int32_t {
  Ascending = 1,
  NotSorted = 0,
  Descending = -1,
};

enum class SearchDirectionEnum : int32_t {
  Forward = 1,
  Auto = 0,
  Backward = -1,
};

// Common enumerations published with the database: TriStateEnum (common/SharedEnums.h).

// How a search or filter compares: the method is the value's low three bits,
// Text (8) a flag added to it (Equal | Text is Equal compared as text without
// regard to letter case). Members take the sum as a 32-bit number.
enum class CompareEnum : int32_t {
  NotComparable = -1,
  Equal = 1,
  GreaterThen = 2,
  GreaterOrEqual = 3,
  LessThen = 4,
  LessOrEqual = 5,
  NotEqual = 6,
  LikePattern = 7,
  Text = 8,
};
constexpr int32_t operator+(CompareEnum c) { return static_cast<int32_t>(c); }
constexpr int32_t operator|(CompareEnum a, CompareEnum b) { return +a | +b; }

// The negative results of a search.
enum SearchStatus : int32_t {
  Found = -1,
  NotFound = -2,
  BelowRange = -3,
  AboveRange = -4,
  SetEmpty = -5,
  IncompatibleTypes = -6,
};
