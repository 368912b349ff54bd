/*
 * Converts tagged values to numbers and text, and compares them in two ways. Identity asks for the
 * same kind and content, while CompareValues ranks values across kinds: it settles Null, Empty and
 * text first, then tries exact 64-bit integers, and only then goes to long double. Currency is
 * handled as its scaled integer where possible, so that its four decimals are not disturbed by
 * binary fractions.
 */
#include "common/VariantValue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "common/DateTime.h"
#include "common/Text.h"

const char* VariantKindName(VariantKind kind) {
  switch (kind) {
    case VariantKind::Empty: return "Empty";
    case VariantKind::Null: return "Null";
    case VariantKind::Integer: return "Integer";
    case VariantKind::Long: return "Long";
    case VariantKind::Single: return "Single";
    case VariantKind::Double: return "Double";
    case VariantKind::Currency: return "Currency";
    case VariantKind::Date: return "Date";
    case VariantKind::String: return "String";
    case VariantKind::Boolean: return "Boolean";
    case VariantKind::Decimal: return "Decimal";
    case VariantKind::Byte: return "Byte";
  }
  // Reached by a number cast to VariantKind that matches no enumerator.
  return "Variant";
}

CurrencyValue CurrencyValue::FromDouble(double value) {
  // Largest magnitude: 922337203685477.5807.
  if (!std::isfinite(value) || std::fabs(value) > 922337203685477.6) RaiseRuntimeError(ErrorNumbers::Overflow);
  std::string text = Text::FixedText(value, 4);
  text.erase(text.find('.'), 1);
  int64_t scaled = 0;
  const char* first = text.data();
  if (*first == '-') ++first;
  auto result = std::from_chars(first, text.data() + text.size(), scaled);
  // Doubles of this size lie 0.125 apart, so the limit in the first test is really
  // 922337203685477.625. That value passes there but is too large once scaled, and is caught here.
  if (result.ec != std::errc()) {
    // One step past the positive limit is still the negative limit.
    if (text == "-9223372036854775808") return CurrencyValue{std::numeric_limits<int64_t>::min()};
    RaiseRuntimeError(ErrorNumbers::Overflow);
  }
  // Only the pointer skipped the minus sign; text still begins with it.
  return CurrencyValue{text[0] == '-' ? -scaled : scaled};
}

bool operator==(const VariantValue& a, const VariantValue& b) {
  // Texts are compared by content before the slots are looked at, because equal texts can sit in
  // different slots: a moved-from long text is an empty kString, while an empty text built
  // directly is a kShortText.
  if (a.IsString() || b.IsString()) return a.IsString() && b.IsString() && a.StringValue() == b.StringValue();
  // Integer 1 and Long 1 differ here, although CompareValues finds them equal.
  if (a.Index() != b.Index()) return false;
  const VariantValue::Payload &x = a.s_.plain.v, &y = b.s_.plain.v;
  switch (a.Index()) {
    case VariantValue::kEmpty:
    case VariantValue::kNull: return true;
    case VariantValue::kBoolean: return x.boolean_ == y.boolean_;
    case VariantValue::kByte: return x.byte_ == y.byte_;
    case VariantValue::kInteger: return x.integer_ == y.integer_;
    case VariantValue::kLong: return x.long_ == y.long_;
    case VariantValue::kSingle: return x.single_ == y.single_;
    case VariantValue::kDouble: return x.double_ == y.double_;
    case VariantValue::kCurrency: return x.currency_ == y.currency_;
    case VariantValue::kDate: return x.date_ == y.date_;
    case VariantValue::kDecimal: return x.decimal_ == y.decimal_;
    default: return false;
  }
  return false;
}

// Boolean and Date are left out on purpose of this test; IsNumeric adds them.
bool VariantValue::IsNumber() const {
  switch (Kind()) {
    case VariantKind::Byte:
    case VariantKind::Integer:
    case VariantKind::Long:
    case VariantKind::Single:
    case VariantKind::Double:
    case VariantKind::Currency:
    case VariantKind::Decimal: return true;
    default: return false;
  }
}

double VariantValue::ToDouble() const {
  switch (Kind()) {
    case VariantKind::Empty: return 0.0;
    // This case has no return of its own, so it depends on RaiseRuntimeError not coming back.
    case VariantKind::Null: RaiseRuntimeError(ErrorNumbers::InvalidUseOfNull);
    case VariantKind::Boolean: return BooleanValue() ? -1.0 : 0.0;
    case VariantKind::Byte: return ByteValue();
    case VariantKind::Integer: return IntegerValue();
    case VariantKind::Long: return LongValue();
    case VariantKind::Single: return Text::SingleToDouble(SingleValue());
    case VariantKind::Double: return DoubleValue();
    case VariantKind::Currency: return CurrencyData().ToDouble();
    case VariantKind::Date: return DateDay();
    case VariantKind::Decimal: return DecimalData();
    case VariantKind::String: {
      const std::string_view text = StringValue();
      if (!Text::IsNumericText(text)) RaiseRuntimeError(ErrorNumbers::TypeMismatch);
      // Commas are dropped only after IsNumericText has judged the text as written; if it accepts
      // "1,234", the number is read from "1234".
      return Text::LeadingNumber(Text::ReplaceText(text, ",", "", 0));
    }
  }
  RaiseRuntimeError(ErrorNumbers::TypeMismatch);
}

namespace {

std::string CurrencyText(int64_t scaled) {
  bool negative = scaled < 0;
  // Work on the magnitude as unsigned: the most negative value has no positive twin.
  uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  std::string text = std::to_string(magnitude / 10000);
  // The remainder is the four decimals as an integer; when it is zero no point is written, so
  // 30000 gives "3".
  uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Restores the leading zeros that to_string loses: Scaled 10500 leaves 500, padded to "0500"
    // and trimmed to "05", which gives "1.05". The trimming loop stops because the fraction is not
    // zero.
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return negative ? "-" + text : text;
}

}  // namespace

std::string VariantValue::ToText() const {
  switch (Kind()) {
    case VariantKind::Empty: return {};
    case VariantKind::Null: RaiseRuntimeError(ErrorNumbers::InvalidUseOfNull);
    case VariantKind::Boolean: return BooleanValue() ? "True" : "False";
    case VariantKind::Byte: return std::to_string(ByteValue());
    case VariantKind::Integer: return std::to_string(IntegerValue());
    case VariantKind::Long: return std::to_string(LongValue());
    case VariantKind::Single: return Text::ShortestText(SingleValue());
    case VariantKind::Double: return Text::ShortestText(DoubleValue());
    case VariantKind::Currency: return CurrencyText(CurrencyData().Scaled);
    case VariantKind::Decimal: return Text::ShortestText(DecimalData());
    case VariantKind::Date: {
      double day = DateDay();
      // Comparing with floor also works for days before day 0: -1.25 has a time of day, -1.0 has
      // none. Day 1.5 shows as "Dec 31, 1899 12:00:00".
      bool hasTime = day != std::floor(day);
      return DateTime::FormatDatePicture(day, hasTime ? "MMM dd, yyyy HH:mm:ss" : "MMM dd, yyyy");
    }
    case VariantKind::String: return std::string(StringValue());
  }
  return {};
}

namespace {

// The whole-number kinds compare exactly as 64-bit integers.
bool AsWholeNumber(const VariantValue& v, int64_t& out) {
  switch (v.Kind()) {
    case VariantKind::Empty: out = 0; return true;
    case VariantKind::Boolean: out = v.BooleanValue() ? -1 : 0; return true;
    case VariantKind::Byte: out = v.ByteValue(); return true;
    case VariantKind::Integer: out = v.IntegerValue(); return true;
    case VariantKind::Long: out = v.LongValue(); return true;
    // Here out keeps its former value, so callers must test the result before using it.
    default: return false;
  }
}

// Any number kind as a long double: exact for the 64-bit currency scale and
// every double, so a mixed comparison loses nothing that matters.
long double NumberOf(const VariantValue& v) {
  switch (v.Kind()) {
    case VariantKind::Empty: return 0.0L;
    case VariantKind::Boolean: return v.BooleanValue() ? -1.0L : 0.0L;
    case VariantKind::Byte: return v.ByteValue();
    case VariantKind::Integer: return v.IntegerValue();
    case VariantKind::Long: return v.LongValue();
    case VariantKind::Single: return v.SingleValue();
    case VariantKind::Double: return v.DoubleValue();
    case VariantKind::Currency: return static_cast<long double>(v.CurrencyData().Scaled) / 10000.0L;
    case VariantKind::Date: return v.DateDay();
    case VariantKind::Decimal: return v.DecimalData();
    // Null and texts would count as 0 here; CompareValues settles both before calling.
    default: return 0.0L;
  }
}

// Equality is tested rather than assumed after the two "<" tests, since a NaN fails all three.
template <class T>
VariantOrder Order(const T& a, const T& b) {
  if (a < b) return VariantOrder::Less;
  if (b < a) return VariantOrder::Greater;
  if (a == b) return VariantOrder::Equal;
  return VariantOrder::Unordered;  // NaN
}

}  // namespace

VariantOrder CompareValues(const VariantValue& a, const VariantValue& b) {
  // Must come first: Null against Null is unordered here, while operator== calls the two equal.
  if (a.IsNull() || b.IsNull()) return VariantOrder::Unordered;
  if (a.IsEmpty() && b.IsEmpty()) return VariantOrder::Equal;
  if (a.IsString() || b.IsString()) {
    if (a.IsString() && b.IsString()) {
      // UTF-8 byte order is character code order.
      int c = a.StringValue().compare(b.StringValue());
      return c < 0 ? VariantOrder::Less : c > 0 ? VariantOrder::Greater : VariantOrder::Equal;
    }
    // Empty adapts to the other side, so equality does not carry over: Empty equals both 0 and "",
    // yet 0 ranks below "".
    if (a.IsEmpty()) return b.StringValue().empty() ? VariantOrder::Equal : VariantOrder::Less;
    if (b.IsEmpty()) return a.StringValue().empty() ? VariantOrder::Equal : VariantOrder::Greater;
    // A number, Boolean or date ranks below any text.
    return a.IsString() ? VariantOrder::Greater : VariantOrder::Less;
  }
  int64_t wa = 0, wb = 0;
  // Both sides must be whole numbers; otherwise wa and wb are ignored. True against Empty compares
  // -1 with 0 and gives Less.
  if (AsWholeNumber(a, wa) && AsWholeNumber(b, wb)) return Order(wa, wb);
  if (a.Kind() == VariantKind::Currency && b.Kind() == VariantKind::Currency) {
    // The shared scale makes the integers directly comparable, with no division by 10000 to round
    // them.
    return Order(a.CurrencyData().Scaled, b.CurrencyData().Scaled);
  }
  // Mixed pairs meet here: Currency 1.5 is 15000 / 10000 and equals Double 1.5, and a date takes
  // part by its day number.
  return Order(NumberOf(a), NumberOf(b));
}
