/*
 * Holds a column's settings and converts values into the column's type. ConvertText reads texts;
 * FriendValue hands it strings and takes other kinds through a double, and FriendValueString also
 * feeds the result to the file extremes. Initilize marks a field missing and clears its extremes,
 * and SetFileInfo marks it found at a position. Date readings are kept between calls and depend on
 * the format, so SetDataFormat drops them. The library context is one object shared by the whole
 * program.
 */
#include "tabula/Field.h"

#include <cstring>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "tabula/format/ValueText.h"

using Errors::Arg;

LibraryContext& TabulaContext() {
  // Built once, on the first call, so it is ready even for a field created during static
  // initialisation.
  static LibraryContext context = [] {
    LibraryContext c;
    c.FileName = "Tabula";
    c.DecimalPoint = ".";
    return c;
  }();
  return context;
}

void UseLibraryDecimalPoint() {
  std::string& point = TabulaContext().DecimalPoint;
  if (point.size() != 1 || point[0] != '.') point.assign(1, '.');
}

Field::Field() { UseLibraryDecimalPoint(); }

Field::~Field() = default;

void Field::SetDataFormat(const std::string& value) {
  Errors::Trap(TabulaContext(), "Field", "DataFormat", [&] { return std::vector<Arg>{Arg(value)}; }, [&] {
    // Parsed into a local first: if ParseFormat throws, the old format and the dates read under it
    // stay together.
    FormatInfoType info;
    info.FormatText = value;
    DateTime::ParseFormat(info);
    format_ = std::move(info);
    // The same text can mean another day under a new format, so all three kept date readings are
    // dropped here.
    lastDateKnown_ = false;
    plainDateLength_ = kNoPlainDate;
    plainMonth_ = {};
  });
}

void Field::ClearExtremes() {
  fileMax_ = VariantValue::Null();
  fileMin_ = VariantValue::Null();
}

void Field::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                   const std::string& AppName) {
  Errors::SetEventLogInformation(TabulaContext(), EventLogFile, ReportEMail, AppName);
}

void Field::SetFileInfo(const std::string& Alias, int32_t FilePosition) {
  missing_ = false;
  alias_ = Alias;
  filePosition_ = FilePosition;
}

void Field::SetField(int32_t Index, const std::string& Name, DataTypeEnum DataType, const std::string& AliasPattern,
                     const std::string& DataFormat, const std::string& DefaultValue, int32_t Width,
                     FileReadEnum ReadMode) {
  index_ = Index;
  if (!name_.empty() && name_ != Name) ++renames_;  // a fresh field is named, not renamed
  name_ = Name;
  aliasPattern_ = AliasPattern.empty() ? Name : AliasPattern;
  alias_ = aliasPattern_;
  // Must be set before the default is converted below, because FriendValue chooses the conversion
  // by this type.
  dataType_ = DataType;
  width_ = Width;
  // Converted with the format the field had before this call.
  FriendValue(VariantValue(DefaultValue), defaultValue_);
  fileReadMode_ = ReadMode;
  SetDataFormat(DataFormat);
}

void Field::Initilize() {
  ClearExtremes();
  alias_ = aliasPattern_;
  missing_ = true;
  filePosition_ = -1;
}

// Text that cannot be read as a number, date or boolean gives Null, while a string field takes any
// text as it is. Though const, the method updates the kept dates, so one field must not convert
// dates on two threads at once.
VariantValue Field::ConvertText(std::string_view text) const {
  switch (dataType_) {
    case DTLong: {
      double d = 0;
      if (!TabulaFormat::ReadPlainDecimal(text, d) && !TabulaFormat::ReadNumber(text, d)) return VariantValue::Null();
      return VariantValue(TabulaFormat::RoundLong(d));
    }
    case DTDouble: {
      double d = 0;
      if (!TabulaFormat::ReadPlainDecimal(text, d) && !TabulaFormat::ReadNumber(text, d)) return VariantValue::Null();
      return VariantValue(d);
    }
    case DTDate: {
      // A column of dates holds a new day of the same month on most lines
      // (read from the month kept), or it repeats the last text, or it holds
      // a spelling that is read by arithmetic; any other text takes the full
      // reading, whose last answer is kept apart.
      if (double day = 0; plainMonth_.Read(text, day)) return VariantValue::Date(day);
      // The mark for "none kept" is a length too, so the kept text's size bounds the comparison.
      if (plainDateLength_ != kNoPlainDate && text.size() == plainDateLength_ && std::memcmp(text.data(), plainDate_, text.size()) == 0)
        return VariantValue::Date(plainDateDay_);
      if (double day = 0; DateTime::ReadPlainDate(text, day, format_, plainMonth_)) {
        // A text longer than the 24-byte buffer is still converted, but not kept for the next row.
        if (text.size() <= sizeof plainDate_) {
          std::memcpy(plainDate_, text.data(), text.size());
          plainDateLength_ = static_cast<uint8_t>(text.size());
          plainDateDay_ = day;
        }
        return VariantValue::Date(day);
      }
      // An unreadable text is kept too, so its repeats give Null without another full parse.
      if (!lastDateKnown_ || text != lastDateText_) {
        double day = 0;
        lastDateKnown_ = false;
        lastDateText_.assign(text);
        lastDateValid_ = DateTime::ParseDate(lastDateText_, day, format_);  // may throw: then nothing is kept
        lastDateDay_ = day;
        lastDateKnown_ = true;
      }
      if (!lastDateValid_) return VariantValue::Null();
      return VariantValue::Date(lastDateDay_);
    }
    case DTBoolean: {
      double d = 0;
      // Numbers are tried before words: "0" gives false and "2" gives true.
      if (TabulaFormat::ReadNumber(text, d)) return VariantValue(d != 0);
      int32_t length = 0;
      // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). The words
      // below run from 2 characters ("On", "No") to 5 ("False"), so a text of any other length
      // needs no comparison.
      for (unsigned char c : text) length += (c & 0xC0) != 0x80;
      if (length < 2 || length > 5) return VariantValue::Null();
      for (const char* word : {"True", "Yes", "On"}) {
        if (TabulaFormat::CompareTextNoCase(text, word) == 0) return VariantValue(true);
      }
      for (const char* word : {"False", "No", "Off"}) {
        if (TabulaFormat::CompareTextNoCase(text, word) == 0) return VariantValue(false);
      }
      return VariantValue::Null();
    }
    default:
      return VariantValue(text);
  }
}

// Out must hold something meaningful beforehand, since a Byte input returns without touching it.
void Field::FriendValue(const VariantValue& In, VariantValue& Out) const {
  if (In.IsMissing()) {
    Out = VariantValue::Null();
    return;
  }
  if (In.IsString()) {
    Out = ConvertText(In.StringValue());
    return;
  }
  if (In.Kind() == VariantKind::Byte) return;  // left as it was
  double d = In.ToDouble();
  switch (dataType_) {
    case DTLong:
      Out = VariantValue(TabulaFormat::RoundLong(d));
      break;
    case DTDouble:
      Out = VariantValue(d);
      break;
    case DTDate:
      Out = VariantValue::Date(d);
      break;
    case DTBoolean:
      Out = VariantValue(d != 0);
      break;
    default:
      Out = VariantValue(TabulaFormat::FormatNumberText(d, format_));
      break;
  }
}

// Unlike FriendValue, which takes a number as the day number itself, a date field here has
// DateFromNumber read it with the field's format, and a refused number becomes Null.
void Field::FriendValueNumber(double In, VariantValue& Out) const {
  switch (dataType_) {
    case DTLong:
      Out = VariantValue(TabulaFormat::RoundLong(In));
      break;
    case DTDouble:
      Out = VariantValue(In);
      break;
    case DTDate: {
      double day = 0;
      if (DateTime::DateFromNumber(In, day, format_)) Out = VariantValue::Date(day);
      else Out = VariantValue::Null();
      break;
    }
    case DTBoolean:
      Out = VariantValue(In != 0);
      break;
    default:
      Out = VariantValue(TabulaFormat::FormatNumberText(In, format_));
      break;
  }
}

// The last branch seeds both extremes with the first value. With 5, 8 and 3 in turn, 5 becomes
// both, 8 replaces the maximum and 3 the minimum. Testing the minimum only after the maximum fails
// is enough, because a value above the maximum cannot also lie below the minimum.
void Field::TrackExtremes(const VariantValue& value) {
  if (!TracksExtremes() || value.IsMissing()) return;
  // Texts compare without regard to letter case here.
  auto compare = [](const VariantValue& a, const VariantValue& b) -> VariantOrder {
    if (a.IsString() && b.IsString()) {
      int c = TabulaFormat::CompareTextNoCase(a.StringValue(), b.StringValue());
      return c < 0 ? VariantOrder::Less : c > 0 ? VariantOrder::Greater : VariantOrder::Equal;
    }
    return CompareValues(a, b);
  };
  if (compare(value, fileMax_) == VariantOrder::Greater) {
    fileMax_ = value;
  } else if (compare(value, fileMin_) == VariantOrder::Less) {
    fileMin_ = value;
  } else if (fileMax_.IsNull()) {
    fileMax_ = value;
    fileMin_ = value;
  }
}

void Field::FriendValueString(const std::string& In, VariantValue& Out) {
  Out = ConvertText(In);
  TrackExtremes(Out);
}
