// Record set: fields made for labels that no field recognises, by the rules of
// a "Generic Fields" table.

#include <cmath>

#include "common/Errors.h"
#include "common/Text.h"
#include "tabula/Internal.h"
#include "tabula/RecordSet.h"
#include "tabula/format/ValueText.h"

using Errors::Arg;
using TabulaInternal::TypeFromText;

namespace {

// '[' is not listed because ReducedPattern turns each bracket class into '?' before it asks here.
bool IsWildcard(char c) { return c == '?' || c == '*' || c == '#'; }

// The pattern reduced to literal characters and cut marks (here '\0').
std::string ReducedPattern(const std::string& pattern) {
  // For a pattern like "Sand[0-9]*" the class becomes '?', giving "Sand?*", and trimming the ends
  // leaves "Sand". A pattern of wildcards alone reduces to an empty text.
  std::string p = pattern;
  size_t o = p.find('[');
  while (o != std::string::npos) {
    size_t close = p.find(']', o);
    // A '[' that is never closed swallows the rest of the pattern, which also leaves no further
    // '[' and so ends the loop.
    if (close == std::string::npos) p.replace(o, std::string::npos, "?");
    else p.replace(o, close - o + 1, "?");
    o = p.find('[', o);
  }
  size_t start = 0;
  while (start < p.size() && IsWildcard(p[start])) ++start;
  size_t end = p.size();
  while (end > start && IsWildcard(p[end - 1])) --end;
  p = p.substr(start, end - start);
  for (char& c : p) {
    // A blank cuts like an inner wildcard, so "Top Sand*" becomes "Top", a cut mark and "Sand".
    if (IsWildcard(c) || c == ' ') c = '\0';
  }
  return p;
}

}  // namespace

RecordSet::FieldPtr RecordSet::AddExtraField(const std::string& FieldValue) {
  return Errors::Trap(
      TabulaContext(), "RecordSet", "AddExtraField", [&] { return std::vector<Arg>{Arg(FieldValue)}; },
      [&]() -> FieldPtr { return AddExtraFieldCore(FieldValue); }, FieldPtr());
}

RecordSet::FieldPtr RecordSet::AddExtraFieldCore(const std::string& label) {
  FieldPtr field;
  std::shared_ptr<RecordSet> rules = genericFieldsRS_;
  // Walking the rules moves their current record and sets a filter on them, so a set that is its
  // own rule table must not be walked; it gets a plain text field, as without rules.
  if (!rules || rules.get() == this) {
    field = AddField(label, DTString, "", "", "", 0);
  } else {
    // A successful pass leaves the rule set standing on the matching record, and the code below
    // reads the rule's fields from there.
    auto pass = [&](bool caseSensitive) {
      rules->AddFilter("Case Sensitive", CompareEnum::Equal, VariantValue(caseSensitive), true);
      // Without that field the filter changes nothing and leaves the rules where the last
      // walk ended; each pass must still try every rule from the first.
      if (!rules->GetField("Case Sensitive")) rules->MoveFirst();
      while (rules->AbsolutePosition() > 0) {
        std::string pattern = rules->ValueString("Alias Pattern");
        if (TabulaFormat::MatchesPattern(label, pattern, !caseSensitive)) return true;
        rules->MoveNext();
      }
      return false;
    };
    // Case sensitive rules go first; the others are tried only when none of those fits the label.
    bool taken = pass(true) || pass(false);
    if (taken && rules->AbsolutePosition() > 0) {
      std::string name = rules->ValueString("Name");
      DataTypeEnum type = TypeFromText(rules->ValueString("Data Type"));
      double widthNumber = rules->ValueNumber("Width");
      // Halves round to the even neighbour, so 8.5 gives 8. A width too large for the integer
      // type, or not a number, fails the comparison below and becomes 0 instead of an undefined
      // cast.
      double rounded = Text::RoundHalfEven(widthNumber, 0);
      int32_t width = std::fabs(rounded) < 2147483647.0 ? static_cast<int32_t>(rounded) : 0;
      std::string pattern = rules->ValueString("Alias Pattern");
      std::string format = rules->ValueString("Data Format");
      std::string defaultValue = rules->ValueString("Default Value");
      auto flag = [&](const char* fieldName) {
        VariantValue v = rules->Value(fieldName);
        double d = 0;
        if (v.IsMissing()) return false;
        if (v.IsBoolean()) return v.BooleanValue();
        if (TabulaFormat::NumericValue(v, d)) return d != 0;
        return false;
      };
      if (flag("Retain Alias")) {
        field = AddField(name, type, pattern, format, defaultValue, width);
      } else {
        std::string reduced = ReducedPattern(pattern);
        std::string prefix, suffix;
        // With pattern "*Sand", label "FineSand" and name "S", the leading literal "Sand" is found
        // at 4, so the prefix is "Fine" and the field is named "FineS".
        if (flag("Copy Leading Characters")) {
          size_t cut = reduced.find('\0');
          std::string leading = reduced.substr(0, cut);
          if (!leading.empty()) {
            size_t at = label.find(leading);
            if (at != std::string::npos) prefix = label.substr(0, at);
          }
        }
        if (flag("Copy Trailing Characters")) {
          size_t cut = reduced.rfind('\0');
          std::string trailing = cut == std::string::npos ? reduced : reduced.substr(cut + 1);
          // The last occurrence counts: "Sand*" on "Sand12" finds "Sand" at 0 and copies "12". An
          // empty literal is found at the label's end and copies nothing.
          size_t at = label.rfind(trailing);
          if (at != std::string::npos) suffix = label.substr(at + trailing.size());
        }
        field = AddField(prefix + name + suffix, type, pattern, format, defaultValue, width);
      }
    } else {
      field = AddField(label, DTString, "", "", "", 0);
    }
  }
  // AddField gives null for an empty name.
  if (field) field->SetCore(false);
  return field;
}
