#include "common/VariantValue.h"

#include <cmath>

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
  return "Variant";
}

CurrencyValue CurrencyValue::FromDouble(double value) {
  // Stub: replaced by decimal-text rounding below.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2233720368547e14) RaiseRuntimeError(ErrorNumbers::Overflow);
  return CurrencyValue{static_cast<int64_t>(std::llround(value * 10000.0))};
}

VariantKind VariantValue::Kind() const {
  struct Visitor {
    VariantKind operator()(EmptyTag) const { return VariantKind::Empty; }
    VariantKind operator()(NullTag) const { return VariantKind::Null; }
    VariantKind operator()(bool) const { return VariantKind::Boolean; }
    VariantKind operator()(uint8_t) const { return VariantKind::Byte; }
    VariantKind operator()(int16_t) const { return VariantKind::Integer; }
    VariantKind operator()(int32_t) const { return VariantKind::Long; }
    VariantKind operator()(float) const { return VariantKind::Single; }
    VariantKind operator()(double) const { return VariantKind::Double; }
    VariantKind operator()(CurrencyValue) const { return VariantKind::Currency; }
    VariantKind operator()(DateValue) const { return VariantKind::Date; }
    VariantKind operator()(DecimalValue) const { return VariantKind::Decimal; }
    VariantKind operator()(const std::string&) const { return VariantKind::String; }
  };
  return std::visit(Visitor{}, value_);
}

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

double VariantValue::ToDouble() const { return 0.0; }
std::string VariantValue::ToText() const { return {}; }
VariantOrder CompareValues(const VariantValue&, const VariantValue&) { return VariantOrder::Unordered; }
