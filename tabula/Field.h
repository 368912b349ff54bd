#pragma once
// One column of a record set: how it is named and recognised in a file, its
// type, format, units, default and width, whether the last read found it, and
// the extremes met while reading. It also owns the value conversions of the
// whole library.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/DateTime.h"
#include "common/FormatInfo.h"
#include "common/LibraryContext.h"
#include "common/VariantValue.h"
#include "tabula/TabulaTypes.h"

class RecordSet;

class Field {
 public:
  Field();
  ~Field();
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // Published variables.
  const std::string& Alias() const { return alias_; }
  void SetAlias(const std::string& value) { alias_ = value; }
  const std::string& AliasPattern() const { return aliasPattern_; }
  void SetAliasPattern(const std::string& value) { aliasPattern_ = value; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) {
    if (value != name_) ++renames_;
    name_ = value;
  }
  // Counts the renames of every field of the program: a record set's index of
  // its fields by name is rebuilt when it has moved.
  static uint64_t Renames() { return renames_.load(std::memory_order_relaxed); }
  const std::string& Units() const { return units_; }
  void SetUnits(const std::string& value) { units_ = value; }
  bool Skip() const { return skip_; }
  void SetSkip(bool value) { skip_ = value; }
  bool Core() const { return core_; }
  void SetCore(bool value) { core_ = value; }
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value) { width_ = value; }
  int32_t FilePosition() const { return filePosition_; }
  void SetFilePosition(int32_t value) { filePosition_ = value; }
  const VariantValue& DefaultValue() const { return defaultValue_; }
  void SetDefaultValue(const VariantValue& value) { defaultValue_ = value; }
  FileReadEnum FileReadMode() const { return fileReadMode_; }
  void SetFileReadMode(FileReadEnum value) { fileReadMode_ = value; }

  // Properties.
  DataTypeEnum DataType() const { return dataType_; }
  void SetDataType(DataTypeEnum value) { dataType_ = value; }
  int32_t Index() const { return index_; }
  bool Missing() const { return missing_; }
  bool Included() const { return !(missing_ || skip_); }
  const std::string& DataFormat() const { return format_.FormatText; }
  void SetDataFormat(const std::string& value);
  const VariantValue& FileMax() const { return fileMax_; }
  const VariantValue& FileMin() const { return fileMin_; }

  void ClearExtremes();
  void SetEventLogInformation(const std::string& EventLogFile = {}, const std::string& ReportEMail = {},
                              const std::string& AppName = {});

  // ---- Library-internal ----
  void SetFileInfo(const std::string& Alias, int32_t FilePosition);
  void SetField(int32_t Index, const std::string& Name, DataTypeEnum DataType, const std::string& AliasPattern,
                const std::string& DataFormat, const std::string& DefaultValue, int32_t Width,
                FileReadEnum ReadMode);
  void SetMissing(bool value) { missing_ = value; }
  void SetIndex(int32_t value) { index_ = value; }
  const std::string& WriteDataFormat() const { return format_.Normalized; }
  const FormatInfoType& FormatInfo() const { return format_; }
  void Initilize();
  // The conversions of any value, of a number and of a text into this field's kind.
  void FriendValue(const VariantValue& In, VariantValue& Out) const;
  void FriendValueNumber(double In, VariantValue& Out) const;
  // Also tracks FileMax and FileMin when the read mode asks for it.
  void FriendValueString(const std::string& In, VariantValue& Out);

  // The conversion of a text without extremes (also used for the value cells read).
  VariantValue ConvertText(std::string_view text) const;
  // Tracks the extremes with a value already converted.
  void TrackExtremes(const VariantValue& value);
  // Whether the read mode asks TrackExtremes to track.
  bool TracksExtremes() const { return (fileReadMode_ & 1) != 0 && fileReadMode_ != Custom; }

 private:
  std::string alias_, aliasPattern_, name_, units_;
  inline static std::atomic<uint64_t> renames_{0};
  bool skip_ = false;
  bool core_ = true;
  int32_t width_ = 0;
  int32_t filePosition_ = -1;
  VariantValue defaultValue_ = VariantValue::Null();
  FileReadEnum fileReadMode_ = DataAndExtremes;
  DataTypeEnum dataType_ = DTString;
  int32_t index_ = 0;
  bool missing_ = true;
  FormatInfoType format_;
  // The last date text this field read by the full date reading and its day
  // number (or no date): a column of dates repeats the same text row after row.
  mutable std::string lastDateText_;
  mutable double lastDateDay_ = 0;
  mutable bool lastDateValid_ = false, lastDateKnown_ = false;
  // The last date text read by arithmetic (a spelling files hold) and its day.
  static constexpr uint8_t kNoPlainDate = 0xFF;
  mutable char plainDate_[24] = {};
  mutable uint8_t plainDateLength_ = kNoPlainDate;
  mutable double plainDateDay_ = 0;
  // The month of the last date text spelled "Dec 14, 2026": its other days follow from it.
  mutable DateTime::PlainDateMonth plainMonth_;
  VariantValue fileMax_ = VariantValue::Null();
  VariantValue fileMin_ = VariantValue::Null();
};

// The library-wide context (decimal point ".", event log settings, source "Tabula").
LibraryContext& TabulaContext();
// Every object of the library sets the library's decimal point to "." when created.
void UseLibraryDecimalPoint();
