#pragma once
// The tagged value that records hold and that value members and events pass.
//
// Kinds: Empty (never assigned), Null (assigned as no value), Boolean, Integer
// (16-bit), Long (32-bit), Single, Double, Currency (64-bit fixed point with
// four decimals), Date (day number, day 0 = 1899-12-30, fraction = time of day),
// String (UTF-8 text), Decimal and Byte. Empty and Null both count as missing.
//
// Decimal is held as a double: the values it carries here come from number
// texts and calculations in double anyway, and a double keeps the ordering
// and arithmetic simple. Its kind is kept so that it shows as Decimal.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/ErrorNumber.h"

// Kind numbers follow the run-time's variant type numbers, so that a kind
// written as a number (in a settings file or a message) keeps its meaning.
enum class VariantKind : int16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Currency = 6,
  Date = 7,
  String = 8,
  Boolean = 11,
  Decimal = 14,
  Byte = 17,
};

// The run-time's name of a kind: "Empty", "Null", "Integer", "Long", "Single",
// "Double", "Currency", "Date", "String", "Boolean", "Decimal", "Byte".
const char* VariantKindName(VariantKind kind);

// 64-bit signed fixed point with four decimals: Scaled = value x 10000.
struct CurrencyValue {
  int64_t Scaled = 0;

  static constexpr int64_t Scale = 10000;
  // Rounds to four decimals, halves away from zero judged on the decimal
  // value; NumberedError 6 (overflow) beyond the 64-bit range or for NaN.
  static CurrencyValue FromDouble(double value);
  double ToDouble() const { return static_cast<double>(Scaled) / static_cast<double>(Scale); }
  friend bool operator==(CurrencyValue a, CurrencyValue b) { return a.Scaled == b.Scaled; }
};

// A date: day number with the time of day as fraction.
struct DateValue {
  double Day = 0.0;
  friend bool operator==(DateValue a, DateValue b) { return a.Day == b.Day; }
};

// A decimal number, held as a double (see above).
struct DecimalValue {
  double Value = 0.0;
  friend bool operator==(DecimalValue a, DecimalValue b) { return a.Value == b.Value; }
};

class VariantValue {
 public:
  struct EmptyTag {
    friend bool operator==(EmptyTag, EmptyTag) { return true; }
  };
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };

  VariantValue() noexcept : index_(kEmpty) {}
  VariantValue(NullTag) noexcept : index_(kNull) {}
  VariantValue(bool value) noexcept : index_(kBoolean) { v_.boolean_ = value; }
  VariantValue(uint8_t value) noexcept : index_(kByte) { v_.byte_ = value; }        // Byte
  VariantValue(int16_t value) noexcept : index_(kInteger) { v_.integer_ = value; }  // Integer
  VariantValue(int32_t value) noexcept : index_(kLong) { v_.long_ = value; }        // Long
  VariantValue(float value) noexcept : index_(kSingle) { v_.single_ = value; }      // Single
  VariantValue(double value) noexcept : index_(kDouble) { v_.double_ = value; }     // Double
  VariantValue(CurrencyValue value) noexcept : index_(kCurrency) { v_.currency_ = value; }
  VariantValue(DateValue value) noexcept : index_(kDate) { v_.date_ = value; }
  VariantValue(DecimalValue value) noexcept : index_(kDecimal) { v_.decimal_ = value; }
  VariantValue(std::string value) : index_(kString) { v_.text_ = new std::string(std::move(value)); }
  VariantValue(std::string_view value) : index_(kString) { v_.text_ = new std::string(value); }
  VariantValue(const char* value) : index_(kString) { v_.text_ = new std::string(value); }

  // Copying copies the text; a moved-from text holds the empty text. Every
  // other kind copies as its sixteen bytes.
  VariantValue(const VariantValue& other) : index_(other.index_) {
    if (other.index_ == kString) v_.text_ = CopyText(other);
    else v_ = other.v_;
  }
  VariantValue(VariantValue&& other) noexcept : v_(other.v_), index_(other.index_) {
    if (other.index_ == kString) other.v_.text_ = nullptr;
  }
  VariantValue& operator=(const VariantValue& other) {
    if (other.index_ == kString) {
      std::string* copy = CopyText(other);  // may throw: this value stays as it was
      Release();
      v_.text_ = copy;
    } else {
      Release();
      v_ = other.v_;
    }
    index_ = other.index_;
    return *this;
  }
  VariantValue& operator=(VariantValue&& other) noexcept {
    if (this != &other) {
      Release();
      v_ = other.v_;
      index_ = other.index_;
      if (other.index_ == kString) other.v_.text_ = nullptr;
    }
    return *this;
  }
  ~VariantValue() { Release(); }

  static VariantValue Null() { return VariantValue(NullTag{}); }
  static VariantValue Date(double day) { return VariantValue(DateValue{day}); }
  static VariantValue Currency(double value) { return VariantValue(CurrencyValue::FromDouble(value)); }
  static VariantValue Decimal(double value) { return VariantValue(DecimalValue{value}); }

  VariantKind Kind() const {
    // In the order of the slots.
    static constexpr VariantKind kinds[] = {
        VariantKind::Empty,  VariantKind::Null,     VariantKind::Boolean, VariantKind::Byte,
        VariantKind::Integer, VariantKind::Long,    VariantKind::Single,  VariantKind::Double,
        VariantKind::Currency, VariantKind::Date,   VariantKind::Decimal, VariantKind::String};
    return kinds[index_];
  }

  bool IsEmpty() const { return index_ == kEmpty; }
  bool IsNull() const { return index_ == kNull; }
  // Empty or Null: the one test for a missing value.
  bool IsMissing() const { return index_ <= kNull; }
  bool IsString() const { return index_ == kString; }
  bool IsBoolean() const { return index_ == kBoolean; }
  bool IsDate() const { return index_ == kDate; }
  // Kind() == VariantKind::Double, in one test.
  bool IsDouble() const { return index_ == kDouble; }
  // A number kind: Byte, Integer, Long, Single, Double, Currency, Decimal.
  bool IsNumber() const;
  // Ordered as a number by the value ordering: a number, a Boolean or a date.
  bool IsNumeric() const { return IsNumber() || IsBoolean() || IsDate(); }

  // Typed access: the held value of exactly that kind; NumberedError 13 otherwise.
  bool BooleanValue() const { return Held(kBoolean).boolean_; }
  uint8_t ByteValue() const { return Held(kByte).byte_; }
  int16_t IntegerValue() const { return Held(kInteger).integer_; }
  int32_t LongValue() const { return Held(kLong).long_; }
  float SingleValue() const { return Held(kSingle).single_; }
  double DoubleValue() const { return Held(kDouble).double_; }
  CurrencyValue CurrencyData() const { return Held(kCurrency).currency_; }
  double DateDay() const { return Held(kDate).date_.Day; }
  double DecimalData() const { return Held(kDecimal).decimal_.Value; }
  const std::string& StringValue() const {
    const std::string* text = Held(kString).text_;
    return text ? *text : EmptyText();
  }

  // The value as a number: numbers as they are, a date by its day number, True
  // as -1 and False as 0, Empty as 0, a text by its whole number text ("."
  // decimal point, blanks around allowed; NumberedError 13 when it is none).
  // Null raises NumberedError 94.
  double ToDouble() const;

  // The value as text: a text as it is, Empty as "", numbers in shortest
  // round-trip form with "." ("1.5", "-3", "1E+20"), Booleans "True"/"False",
  // dates "MMM dd, yyyy" (followed by " HH:mm:ss" when there is a time of day).
  // Null raises NumberedError 94.
  std::string ToText() const;

  // Identity: same kind and same held value (Null equals Null here). This is
  // not the variant comparison; use CompareValues for ordering and equality.
  friend bool operator==(const VariantValue& a, const VariantValue& b);

 private:
  // Which member of the payload holds the value, in the order of Kind()'s table.
  enum Slot : uint8_t {
    kEmpty, kNull, kBoolean, kByte, kInteger, kLong, kSingle, kDouble, kCurrency, kDate, kDecimal, kString
  };

  // The held value; a text lives on the heap behind one pointer (null for the
  // empty text), so that a value stays 16 bytes: a table of records holds
  // millions of values, most of them numbers, and an inline string would more
  // than double their size. Only a text owns memory: every other kind is
  // copied, moved and dropped as plain bytes.
  union Payload {
    Payload() noexcept : bits_(0) {}
    uint64_t bits_;
    bool boolean_;
    uint8_t byte_;
    int16_t integer_;
    int32_t long_;
    float single_;
    double double_;
    CurrencyValue currency_;
    DateValue date_;
    DecimalValue decimal_;
    std::string* text_;
  };

  const Payload& Held(Slot slot) const {
    if (index_ != slot) RaiseRuntimeError(ErrorNumbers::TypeMismatch);
    return v_;
  }
  void Release() noexcept {
    if (index_ == kString) delete v_.text_;
  }
  static std::string* CopyText(const VariantValue& other) {
    return other.v_.text_ ? new std::string(*other.v_.text_) : nullptr;
  }
  static const std::string& EmptyText();

  Payload v_;
  Slot index_;
};
static_assert(sizeof(VariantValue) == 16, "a value is a tag and eight bytes");

// The ordering of two values as sorting, filters, searches and statistics use it:
// - numbers, Booleans and dates in any mix compare as numbers (a date by its
//   day number, True as -1, False as 0);
// - two texts compare by character code (letter case counts);
// - a number, Boolean or date ranks below any text;
// - Empty counts as 0 against a number, as "" against a text, equal to Empty;
// - Null against anything (and a NaN) is unordered: every test is false.
enum class VariantOrder : int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };

VariantOrder CompareValues(const VariantValue& a, const VariantValue& b);

// The variant comparison tests; each is false when the pair is unordered.
inline bool VariantEqual(const VariantValue& a, const VariantValue& b) {
  return CompareValues(a, b) == VariantOrder::Equal;
}
inline bool VariantNotEqual(const VariantValue& a, const VariantValue& b) {
  VariantOrder o = CompareValues(a, b);
  return o == VariantOrder::Less || o == VariantOrder::Greater;
}
inline bool VariantLess(const VariantValue& a, const VariantValue& b) {
  return CompareValues(a, b) == VariantOrder::Less;
}
inline bool VariantLessOrEqual(const VariantValue& a, const VariantValue& b) {
  VariantOrder o = CompareValues(a, b);
  return o == VariantOrder::Less || o == VariantOrder::Equal;
}
inline bool VariantGreater(const VariantValue& a, const VariantValue& b) {
  return CompareValues(a, b) == VariantOrder::Greater;
}
inline bool VariantGreaterOrEqual(const VariantValue& a, const VariantValue& b) {
  VariantOrder o = CompareValues(a, b);
  return o == VariantOrder::Greater || o == VariantOrder::Equal;
}
