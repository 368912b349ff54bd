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
#include <type_traits>
#include <utility>
#include <variant>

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

// A text held by a value. The text lives on the heap behind one pointer, so
// that a value stays 16 bytes: a table of records holds millions of values,
// most of them numbers, and an inline string would more than double their size.
// Copying copies the text; a moved-from box holds the empty text.
class VariantText {
 public:
  VariantText() = default;
  explicit VariantText(std::string text) : text_(new std::string(std::move(text))) {}
  VariantText(const VariantText& other) : text_(other.text_ ? new std::string(*other.text_) : nullptr) {}
  VariantText(VariantText&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  VariantText& operator=(VariantText other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~VariantText() { delete text_; }

  const std::string& Get() const { return text_ ? *text_ : Empty(); }
  friend bool operator==(const VariantText& a, const VariantText& b) { return a.Get() == b.Get(); }

 private:
  static const std::string& Empty();
  std::string* text_ = nullptr;
};

class VariantValue {
 public:
  struct EmptyTag {
    friend bool operator==(EmptyTag, EmptyTag) { return true; }
  };
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };

  VariantValue() = default;  // Empty
  VariantValue(NullTag) : value_(NullTag{}) {}
  VariantValue(bool value) : value_(value) {}
  VariantValue(uint8_t value) : value_(value) {}    // Byte
  VariantValue(int16_t value) : value_(value) {}    // Integer
  VariantValue(int32_t value) : value_(value) {}    // Long
  VariantValue(float value) : value_(value) {}      // Single
  VariantValue(double value) : value_(value) {}     // Double
  VariantValue(CurrencyValue value) : value_(value) {}
  VariantValue(DateValue value) : value_(value) {}
  VariantValue(DecimalValue value) : value_(value) {}
  VariantValue(std::string value) : value_(VariantText(std::move(value))) {}
  VariantValue(std::string_view value) : value_(VariantText(std::string(value))) {}
  VariantValue(const char* value) : value_(VariantText(std::string(value))) {}

  static VariantValue Null() { return VariantValue(NullTag{}); }
  static VariantValue Date(double day) { return VariantValue(DateValue{day}); }
  static VariantValue Currency(double value) { return VariantValue(CurrencyValue::FromDouble(value)); }
  static VariantValue Decimal(double value) { return VariantValue(DecimalValue{value}); }

  VariantKind Kind() const {
    // In the order of the alternatives of value_.
    static constexpr VariantKind kinds[] = {
        VariantKind::Empty,  VariantKind::Null,     VariantKind::Boolean, VariantKind::Byte,
        VariantKind::Integer, VariantKind::Long,    VariantKind::Single,  VariantKind::Double,
        VariantKind::Currency, VariantKind::Date,   VariantKind::Decimal, VariantKind::String};
    return kinds[value_.index()];
  }

  bool IsEmpty() const { return std::holds_alternative<EmptyTag>(value_); }
  bool IsNull() const { return std::holds_alternative<NullTag>(value_); }
  // Empty or Null: the one test for a missing value.
  bool IsMissing() const { return IsEmpty() || IsNull(); }
  bool IsString() const { return std::holds_alternative<VariantText>(value_); }
  bool IsBoolean() const { return std::holds_alternative<bool>(value_); }
  bool IsDate() const { return std::holds_alternative<DateValue>(value_); }
  // A number kind: Byte, Integer, Long, Single, Double, Currency, Decimal.
  bool IsNumber() const;
  // Ordered as a number by the value ordering: a number, a Boolean or a date.
  bool IsNumeric() const { return IsNumber() || IsBoolean() || IsDate(); }

  // Typed access: the held value of exactly that kind; NumberedError 13 otherwise.
  bool BooleanValue() const { return Get<bool>(); }
  uint8_t ByteValue() const { return Get<uint8_t>(); }
  int16_t IntegerValue() const { return Get<int16_t>(); }
  int32_t LongValue() const { return Get<int32_t>(); }
  float SingleValue() const { return Get<float>(); }
  double DoubleValue() const { return Get<double>(); }
  CurrencyValue CurrencyData() const { return Get<CurrencyValue>(); }
  double DateDay() const { return Get<DateValue>().Day; }
  double DecimalData() const { return Get<DecimalValue>().Value; }
  const std::string& StringValue() const { return Get<VariantText>().Get(); }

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
  friend bool operator==(const VariantValue& a, const VariantValue& b) { return a.value_ == b.value_; }

 private:
  template <typename T>
  const T& Get() const;

  std::variant<EmptyTag, NullTag, bool, uint8_t, int16_t, int32_t, float, double, CurrencyValue,
               DateValue, DecimalValue, VariantText>
      value_;
  static_assert(std::is_same_v<std::variant_alternative_t<7, decltype(value_)>, double> &&
                    std::is_same_v<std::variant_alternative_t<11, decltype(value_)>, VariantText>,
                "Kind() reads the kinds in the order of the alternatives");
};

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

template <typename T>
const T& VariantValue::Get() const {
  if (const T* held = std::get_if<T>(&value_)) return *held;
  RaiseRuntimeError(ErrorNumbers::TypeMismatch);
}
static_assert(sizeof(VariantValue) == 16, "a value is a tag and eight bytes");
