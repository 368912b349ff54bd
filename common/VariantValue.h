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

#include <cstddef>
#include <cstdint>
#include <cstring>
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

  VariantValue() noexcept : s_{Plain{kEmpty, {}}} {}
  VariantValue(NullTag) noexcept : s_{Plain{kNull, {}}} {}
  VariantValue(bool value) noexcept : s_{Plain{kBoolean, {}}} { s_.plain.v.boolean_ = value; }
  VariantValue(uint8_t value) noexcept : s_{Plain{kByte, {}}} { s_.plain.v.byte_ = value; }        // Byte
  VariantValue(int16_t value) noexcept : s_{Plain{kInteger, {}}} { s_.plain.v.integer_ = value; }  // Integer
  VariantValue(int32_t value) noexcept : s_{Plain{kLong, {}}} { s_.plain.v.long_ = value; }        // Long
  VariantValue(float value) noexcept : s_{Plain{kSingle, {}}} { s_.plain.v.single_ = value; }      // Single
  VariantValue(double value) noexcept : s_{Plain{kDouble, {}}} { s_.plain.v.double_ = value; }     // Double
  VariantValue(CurrencyValue value) noexcept : s_{Plain{kCurrency, {}}} { s_.plain.v.currency_ = value; }
  VariantValue(DateValue value) noexcept : s_{Plain{kDate, {}}} { s_.plain.v.date_ = value; }
  VariantValue(DecimalValue value) noexcept : s_{Plain{kDecimal, {}}} { s_.plain.v.decimal_ = value; }
  VariantValue(std::string value) : VariantValue(std::string_view(value)) {}
  VariantValue(std::string_view value) : s_{Plain{kEmpty, {}}} { SetText(value); }
  VariantValue(const char* value) : VariantValue(std::string_view(value)) {}

  // Copying copies the text; a moved-from text holds the empty text. Every
  // other kind copies as its sixteen bytes.
  VariantValue(const VariantValue& other) : s_(other.s_) {
    if (other.Index() == kString) s_.plain.v.text_ = CopyText(other);
  }
  VariantValue(VariantValue&& other) noexcept : s_(other.s_) { other.EmptyMovedText(); }
  VariantValue& operator=(const VariantValue& other) {
    if (other.Index() == kString) {
      std::string* copy = CopyText(other);  // may throw: this value stays as it was
      Release();
      s_.plain = Plain{kString, {}};
      s_.plain.v.text_ = copy;
    } else {
      Release();
      s_ = other.s_;
    }
    return *this;
  }
  VariantValue& operator=(VariantValue&& other) noexcept {
    if (this != &other) {
      Release();
      s_ = other.s_;
      other.EmptyMovedText();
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
        VariantKind::Empty,    VariantKind::Null,   VariantKind::Boolean, VariantKind::Byte,
        VariantKind::Integer,  VariantKind::Long,   VariantKind::Single,  VariantKind::Double,
        VariantKind::Currency, VariantKind::Date,   VariantKind::Decimal, VariantKind::String,
        VariantKind::String};
    return kinds[Index()];
  }

  bool IsEmpty() const { return Index() == kEmpty; }
  bool IsNull() const { return Index() == kNull; }
  // Empty or Null: the one test for a missing value.
  bool IsMissing() const { return Index() <= kNull; }
  bool IsString() const { return Index() >= kString; }
  bool IsBoolean() const { return Index() == kBoolean; }
  bool IsDate() const { return Index() == kDate; }
  // Kind() == VariantKind::Double, in one test.
  bool IsDouble() const { return Index() == kDouble; }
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
  // The text, as long as this value holds it unchanged.
  std::string_view StringValue() const {
    if (Index() == kShortText) return {s_.brief.chars, s_.brief.length};
    const std::string* text = Held(kString).text_;
    return text ? std::string_view(*text) : std::string_view();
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
  // Which member of the payload holds the value, in the order of Kind()'s
  // table; a text is a String either way: kString on the heap, kShortText in
  // the value itself.
  enum Slot : uint8_t {
    kEmpty, kNull, kBoolean, kByte, kInteger, kLong, kSingle, kDouble, kCurrency, kDate, kDecimal, kString, kShortText
  };

  // The held value of every kind but a short text; a long text lives on the
  // heap behind one pointer (null for the empty text), so that a value stays
  // 16 bytes: a table of records holds millions of values, most of them
  // numbers, and an inline string would more than double their size.
  union Payload {
    uint64_t bits_ = 0;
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
  // A text of up to 14 bytes (the usual text cell of a table: a code, a name,
  // a flag) is held in the value's own bytes instead: a table read makes one
  // per text cell, and a heap block each cost more than reading the cell.
  static constexpr size_t kShortTextBytes = 14;
  // The two forms share their first byte, the slot, which is read through
  // either (their common initial sequence). Only a heap text owns memory:
  // every other value is copied, moved and dropped as its sixteen bytes.
  struct Plain {
    Slot index;
    Payload v;
  };
  struct Brief {
    Slot index;
    uint8_t length;
    char chars[kShortTextBytes];
  };
  union Storage {
    Plain plain;
    Brief brief;
  };

  Slot Index() const { return s_.plain.index; }
  const Payload& Held(Slot slot) const {
    if (Index() != slot) RaiseRuntimeError(ErrorNumbers::TypeMismatch);
    return s_.plain.v;
  }
  // Makes this (a value that owns nothing) the text.
  void SetText(std::string_view text) {
    if (text.size() <= kShortTextBytes) {
      s_.brief = Brief{kShortText, static_cast<uint8_t>(text.size()), {}};
      if (!text.empty()) std::memcpy(s_.brief.chars, text.data(), text.size());
    } else {
      std::string* heap = new std::string(text);
      s_.plain = Plain{kString, {}};
      s_.plain.v.text_ = heap;
    }
  }
  // A moved-from text holds the empty text; the new owner has its bytes.
  void EmptyMovedText() noexcept {
    if (Index() == kString) s_.plain.v.text_ = nullptr;
    else if (Index() == kShortText) s_.brief.length = 0;
  }
  void Release() noexcept {
    if (Index() == kString) delete s_.plain.v.text_;
  }
  static std::string* CopyText(const VariantValue& other) {
    return other.s_.plain.v.text_ ? new std::string(*other.s_.plain.v.text_) : nullptr;
  }

  Storage s_;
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
