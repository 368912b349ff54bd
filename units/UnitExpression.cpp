// The evaluation of one unit text into a factor against the base units and the
// exponents of those units, by recursive descent: a leading number, products
// and quotients, cube and square words, groups with a power, and single unit
// names looked up in the "Conversions" table after their prefixes are taken off.
//
// Every recursive call works on a shorter text, except the step from a table row
// to its "To Unit(s)" text; that step is limited in depth, so that no text and
// no table (a row that refers to itself included) makes the evaluation loop.

#include <cmath>

#include "common/Errors.h"
#include "common/Text.h"
#include "tabula/format/ValueText.h"
#include "units/UnitConversion.h"

namespace {

constexpr int kMaxDepth = 200;          // nesting of groups, products and table rows
constexpr int64_t kMaxSteps = 100000;  // evaluation steps of one unit text
constexpr double kMaxPower = 1000000;   // a larger written power is no unit
const std::string kMiddleDot = "\xC2\xB7";

std::string Trim(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

// The position of the ")" that closes the "(" at `open`, or npos.
size_t MatchingParen(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// Removes one pair of parentheses around the whole text; "(ft)(s)" is two groups, not one.
void StripOuterPair(std::string& text) {
  text = Trim(text);
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')' && MatchingParen(text, 0) == text.size() - 1)
    text = Trim(text.substr(1, text.size() - 2));
}

int BaseIndex(const std::string& name) {
  if (name == "m" || name == "meter") return 0;
  if (name == "kg" || name == "kilogram") return 1;
  if (name == "s" || name == "sec" || name == "second") return 2;
  if (name == "A" || name == "ampere") return 3;
  if (name == "K" || name == "Kelvin") return 4;
  if (name == "mole" || name == "mol") return 5;
  if (name == "Candela") return 6;
  return -1;
}

int64_t CheckedPower(double value) {
  if (!(std::fabs(value) <= kMaxPower)) throw Errors::RuntimeError(Errors::Overflow, "Units");
  return static_cast<int64_t>(value);
}

int64_t Multiply(int64_t a, int64_t b) {
  double product = static_cast<double>(a) * static_cast<double>(b);
  if (!(std::fabs(product) <= 2147483647.0)) throw Errors::RuntimeError(Errors::Overflow, "Units");
  return a * b;
}

}  // namespace

double UnitConversion::ConvertToMKS(const std::string& UnitText, int32_t Power) {
  std::lock_guard lock(mutex_);
  steps_ = 0;
  return Evaluate(UnitText, Power, 0);
}

void UnitConversion::AddExponent(int index, int64_t power) {
  int64_t sum = static_cast<int64_t>(exponents_[static_cast<size_t>(index)]) + power;
  if (sum > 2147483647LL || sum < -2147483647LL) throw Errors::RuntimeError(Errors::Overflow, "Units");
  exponents_[static_cast<size_t>(index)] = static_cast<int32_t>(sum);
}

bool UnitConversion::FindUnit(const std::string& name) {
  if (!conversions_) return false;
  return conversions_->Find("From Unit(s)", CompareEnum::Equal, VariantValue(name), SearchDirectionEnum::Auto, true) > 0 &&
         conversions_->AbsolutePosition() > 0;
}

double UnitConversion::Evaluate(std::string text, int64_t power, int depth) {
  // A table whose rows refer to each other could otherwise branch without end.
  if (++steps_ > kMaxSteps) throw Errors::RuntimeError(Errors::OutOfMemory, "Units", "Unit text too complex");
  if (depth > kMaxDepth) throw Errors::RuntimeError(Errors::OutOfMemory, "Units", "Unit text nested too deeply");
  if (std::llabs(power) > 2147483647LL) throw Errors::RuntimeError(Errors::Overflow, "Units");
  const double P = static_cast<double>(power);

  // 1. The text, without one enclosing pair of parentheses.
  StripOuterPair(text);

  // 2. A leading number with its exponent and power.
  double sign = 1, number = 0, expSign = 1, exponent = 0, powSign = 1, numPower = 0;
  bool inExponent = false, inPower = false, point = false;
  double scale = 0.1;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      int d = c - '0';
      if (inPower) numPower = 10 * numPower + d;
      else if (inExponent) exponent = 10 * exponent + d;
      else if (!point) number = 10 * number + d;
      else number += d * scale, scale /= 10;
    } else if (c == '-') {
      if (inPower && numPower == 0) powSign = -1;
      else if (inExponent && !inPower && exponent == 0) expSign = -1;
      else if (!inPower && !inExponent && number == 0 && !point) sign = -1;
      else break;
    } else if (c == '.') {
      if (!inPower && !inExponent && !point) point = true;
      else break;
    } else if (c == 'E' || c == 'e') {
      if (!inPower && !inExponent) inExponent = true;
      else break;
    } else if (c == '^') {
      if (!inPower) inPower = true;
      else break;
    } else {
      break;
    }
  }
  text.erase(0, i);
  double factor =
      std::pow(sign * std::pow(number * std::pow(10.0, expSign * exponent), powSign * numPower), P);

  // 3. What is left of the text.
  StripOuterPair(text);
  if (text.empty()) return 1.0;

  // 4. A "/" or a middle dot outside parentheses.
  size_t slash = std::string::npos, dot = std::string::npos;
  {
    size_t from = 0;
    while (true) {
      size_t open = text.find('(', from);
      size_t s = text.find('/', from);
      size_t m = text.find(kMiddleDot, from);
      if (open == std::string::npos || (s != std::string::npos && s < open) || (m != std::string::npos && m < open)) {
        slash = (open == std::string::npos || (s != std::string::npos && s < open)) ? s : std::string::npos;
        dot = (open == std::string::npos || (m != std::string::npos && m < open)) ? m : std::string::npos;
        break;
      }
      size_t close = MatchingParen(text, open);
      if (close == std::string::npos) break;  // an unclosed group runs to the end
      from = close + 1;
    }
  }
  // 5. A quotient: everything after the first "/" is the denominator.
  if (slash != std::string::npos) {
    return factor * Evaluate(text.substr(0, slash), power, depth + 1) *
           Evaluate(text.substr(slash + 1), -power, depth + 1);
  }
  // 6. A product written with a middle dot.
  if (dot != std::string::npos) {
    return factor * Evaluate(text.substr(0, dot), power, depth + 1) *
           Evaluate(text.substr(dot + kMiddleDot.size()), power, depth + 1);
  }

  // 7. Cube and square words.
  int64_t wordPower = 1;
  if (text.size() >= 2) {
    std::string head = Text::LowerCase(text.substr(0, 2));
    if (head == "cu" || head == "sq") {
      wordPower = head == "cu" ? 3 : 2;
      size_t k = 2;
      while (k < text.size() && text[k] == ' ') ++k;
      text.erase(0, k);
    }
  }

  // 8. Products written with a blank, and groups.
  size_t open = text.find('(');
  size_t blank = text.find(' ');
  if (blank != std::string::npos && (open == std::string::npos || blank < open)) {
    return factor * Evaluate(text.substr(0, blank), Multiply(power, wordPower), depth + 1) *
           Evaluate(text.substr(blank + 1), power, depth + 1);
  }
  if (open != std::string::npos) {
    size_t close = MatchingParen(text, open);
    if (close == std::string::npos) {
      // An unclosed "(": read the text without it.
      std::string rest = text.substr(0, open) + text.substr(open + 1);
      return factor * Evaluate(rest, Multiply(power, wordPower), depth + 1);
    }
    size_t nextOpen = text.find('(', close + 1);
    size_t nextBlank = text.find(' ', close + 1);
    if (nextBlank != std::string::npos && (nextOpen == std::string::npos || nextBlank < nextOpen)) {
      return factor * Evaluate(text.substr(0, nextBlank), Multiply(power, wordPower), depth + 1) *
             Evaluate(text.substr(nextBlank + 1), power, depth + 1);
    }
    if (nextOpen != std::string::npos) {
      return factor * Evaluate(text.substr(0, nextOpen), Multiply(power, wordPower), depth + 1) *
             Evaluate(text.substr(nextOpen), power, depth + 1);
    }
    // The group ends the term: a number after it is its power.
    std::string after = text.substr(close + 1);
    size_t k = 0;
    while (k < after.size() && after[k] == ' ') ++k;
    after.erase(0, k);
    std::string powerText;
    for (char c : after)
      if (c != '^') powerText += c;
    double groupPower = 0;
    if (!powerText.empty() && TabulaFormat::ReadNumber(powerText, groupPower)) {
      wordPower = Multiply(wordPower, CheckedPower(Text::RoundHalfEven(groupPower, 0)));
    }
    std::string inside = close > 1 ? text.substr(1, close - 1) : std::string();
    return factor * Evaluate(inside, Multiply(power, wordPower), depth + 1);
  }
  if (wordPower > 1) return factor * Evaluate(text, Multiply(power, wordPower), depth + 1);

  // 9. A single unit with a trailing power.
  text = Trim(text);
  double trailing = 0;
  {
    double placeValue = 1;
    bool negative = false;
    size_t end = text.size();
    while (end > 0) {
      char c = text[end - 1];
      if (c >= '0' && c <= '9' && !negative) {
        trailing += (c - '0') * placeValue;
        placeValue *= 10;
        if (placeValue > kMaxPower * 10) throw Errors::RuntimeError(Errors::Overflow, "Units");
        --end;
      } else if (c == '-' && !negative) {
        negative = true;
        --end;
      } else if (c == '^') {
        --end;
        break;
      } else {
        break;
      }
    }
    if (negative) trailing = -trailing;
    text.erase(end);
  }
  if (trailing == 0) trailing = 1;
  text = Trim(text);
  int64_t total = Multiply(Multiply(power, wordPower), CheckedPower(trailing));
  const double T = static_cast<double>(total);

  // 10. The look-up, taking prefixes off while the rest is not found.
  bool found = FindUnit(text);
  while (!found && !text.empty()) {
    std::string prefix;
    double prefixFactor = 1;
    for (auto* table : {&prefixes_, &prefixesAbr_}) {
      std::shared_ptr<RecordSet> rs = *table;
      if (!rs) continue;
      for (int32_t r = 1; r <= rs->RecordCount(); ++r) {
        VariantValue p = rs->RecordValue(r, "Prefix");
        if (!p.IsString() || p.StringValue().empty()) continue;  // an empty prefix would never end
        if (TabulaFormat::MatchesPattern(text, std::string(p.StringValue()) + "*", false)) {
          prefix = p.StringValue();
          prefixFactor = rs->RecordValueNumber(r, "Factor");
          break;
        }
      }
      if (!prefix.empty()) break;
    }
    if (prefix.empty() || prefix.size() > text.size()) break;
    factor *= std::pow(prefixFactor, T);
    text.erase(0, prefix.size());
    found = FindUnit(text);
  }
  if (!found) {
    // 11. A qualifier after a dash is dropped; any other unknown name adds nothing.
    size_t dash = text.find('-');
    if (dash != std::string::npos) return factor * Evaluate(text.substr(0, dash), power, depth + 1);
    unlisted_ = true;
    return factor;
  }
  // 12. The row's factor, then its base unit or its own unit text.
  double rowFactor = conversions_->ValueNumber("Factor");
  double rowPower = conversions_->ValueIsNull("Power") ? 1.0 : conversions_->ValueNumber("Power");
  std::string toUnits = conversions_->ValueString("To Unit(s)");
  factor *= std::pow(rowFactor, T * rowPower);
  int base = BaseIndex(toUnits);
  if (base >= 0) {
    AddExponent(base, total);
    return factor;
  }
  return factor * Evaluate(toUnits, total, depth + 1);
}
