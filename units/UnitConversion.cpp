#include "units/UnitConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/Errors.h"
#include "common/Text.h"
#include "tabula/Database.h"

using Errors::Arg;

LibraryContext& UnitsContext() {
  static LibraryContext context = [] {
    LibraryContext c;
    c.FileName = "Units";
    c.DecimalPoint = ".";
    return c;
  }();
  return context;
}

std::string UnitConversion::DefaultFolder() {
  if (const char* folder = std::getenv("KOVA_UNITS_FOLDER"); folder && *folder) return folder;
#ifdef KOVA_UNITS_SYSTEM_DIR
  return KOVA_UNITS_SYSTEM_DIR;
#else
  return "System";
#endif
}

UnitConversion::UnitConversion(const std::string& Folder) {
  Errors::Trap(UnitsContext(), "UnitConversion", "Class_Initialize", {}, [&] {
    std::string folder = Folder.empty() ? DefaultFolder() : Folder;
    Database db;
    db.SetTemplateFile(folder + "/Units.ftmp");
    db.SetDataFile(folder + "/Units.ini");
    db.OpenDatabase(Data, false);
    conversions_ = db.AddTable("Conversions");
    prefixes_ = db.AddTable("Prefixes");
    prefixesAbr_ = db.AddTable("PrefixesAbr");
    offsets_ = db.AddTable("Unit Offset");
    for (auto* table : {&conversions_, &prefixes_, &prefixesAbr_, &offsets_}) {
      if (*table) (*table)->SetRaiseEvents(false);
    }
  });
}

UnitConversion::~UnitConversion() {
  conversions_.reset();
  offsets_.reset();
  prefixes_.reset();
  prefixesAbr_.reset();
}

void UnitConversion::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                            const std::string& AppName) {
  std::lock_guard lock(mutex_);
  Errors::SetEventLogInformation(UnitsContext(), EventLogFile, ReportEMail, AppName);
  if (conversions_) conversions_->SetEventLogInformation(EventLogFile, ReportEMail, AppName);
}

namespace {

std::string Trimmed(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

// True when the "(" at the start closes with the ")" at the end.
bool Enclosed(const std::string& text) {
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    else if (text[i] == ')' && --depth == 0) return i == text.size() - 1;
  }
  return false;
}

std::string Brackets(std::string text) {
  for (char& c : text) {
    if (c == '{' || c == '[') c = '(';
    else if (c == '}' || c == ']') c = ')';
  }
  return text;
}

std::string ReplaceAnyCase(const std::string& text, const char* find, const char* replacement) {
  return Text::ReplaceText(text, find, replacement, 1);
}

std::string Normalise(std::string text) {
  for (char& c : text)
    if (c == '*') c = ' ';
  text = ReplaceAnyCase(text, "per", "/");
  text = Brackets(std::move(text));
  // "Squared" before "Square": the other way round "ft Squared" would become
  // "ft sqd", which names no unit.
  text = ReplaceAnyCase(text, "Cubed", "^3");
  text = ReplaceAnyCase(text, "Squared", "^2");
  text = ReplaceAnyCase(text, "Cubic", "cu");
  text = ReplaceAnyCase(text, "cu.", "cu");
  text = ReplaceAnyCase(text, "Square", "sq");
  text = ReplaceAnyCase(text, "sq.", "sq");
  // No blanks beside "^".
  std::string out;
  size_t start = 0;
  while (true) {
    size_t caret = text.find('^', start);
    if (caret == std::string::npos) {
      out += text.substr(start);
      break;
    }
    std::string before = out + text.substr(start, caret - start);
    while (!before.empty() && before.back() == ' ') before.pop_back();
    out = before + "^";
    start = caret + 1;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  text = Trimmed(out);
  if (Enclosed(text)) text = Trimmed(text.substr(1, text.size() - 2));
  return text;
}

}  // namespace

double UnitConversion::Conversion(const std::string& FromUnits, const std::string& ToUnits) {
  std::lock_guard lock(mutex_);
  // A failed evaluation converts nothing rather than scaling values by zero.
  return Errors::Trap(
      UnitsContext(), "UnitConversion", "Conversion", [&] { return std::vector<Arg>{Arg(FromUnits), Arg(ToUnits)}; },
      [&]() -> double {
        std::string from = Trimmed(FromUnits), to = Trimmed(ToUnits);
        if (from == to) return 1.0;
        exponents_.fill(0);
        from = Normalise(from);
        to = Normalise(to);
        if (from == to) return 1.0;
        double fromFactor = ConvertToMKS(from, 1);
        std::array<int32_t, 7> fromExponents = exponents_;
        exponents_.fill(0);
        double toFactor = ConvertToMKS(to, 1);
        if (toFactor == 0) throw Errors::RuntimeError(Errors::DivisionByZero, "Units");
        double result = fromFactor / toFactor;
        if (exponents_ != fromExponents) return 1.0;
        return result;
      },
      1.0);
}

UnitChange UnitConversion::Change(const std::string& FromUnits, const std::string& ToUnits, ValueMeaning Meaning) {
  std::lock_guard lock(mutex_);
  return Errors::Trap(
      UnitsContext(), "UnitConversion", "Change", [&] { return std::vector<Arg>{Arg(FromUnits), Arg(ToUnits)}; },
      [&]() -> UnitChange {
        UnitChange change;
        std::string from = Trimmed(FromUnits), to = Trimmed(ToUnits);
        // A value without a unit is taken as it is, whatever it is asked to become.
        if (from.empty()) return change;
        if (from == to) {
          change.Match = UnitMatch::Converted;
          return change;
        }
        from = Normalise(from);
        to = Normalise(to);
        unlisted_ = false;
        exponents_.fill(0);
        double fromFactor = ConvertToMKS(from, 1);
        const std::array<int32_t, 7> fromExponents = exponents_;
        exponents_.fill(0);
        // The empty target is dimensionless: "%" becomes a fraction.
        double toFactor = to.empty() ? 1.0 : ConvertToMKS(to, 1);
        if (unlisted_) return change;
        if (exponents_ != fromExponents) {
          // A unit with dimensions asked for no unit is left as it is.
          if (!to.empty()) change.Match = UnitMatch::DifferentKinds;
          return change;
        }
        if (toFactor == 0) throw Errors::RuntimeError(Errors::DivisionByZero, "Units");
        change.Match = UnitMatch::Converted;
        change.Factor = fromFactor / toFactor;
        // A level on an offset scale: (v + offset(from)) x factor - offset(to).
        if (Meaning == ValueMeaning::Level)
          change.Offset = OffsetFactor(FromUnits) * change.Factor - OffsetFactor(ToUnits);
        return change;
      },
      UnitChange{});
}

namespace {

// What the unit table leaves in a converted value beyond its figures, as a
// share of the conversion's terms: the factors hold about fifteen digits (°F
// is 0.555555555555556 K), and the kelvin offsets of a temperature carry that
// into the result, so that 0 °C comes out as 31.999999999999545 °F (1.4E-14
// of it). Far below the twelfth digit of either term.
constexpr double kConversionNoise = 5e-14;

// `value` kept to `digits` significant digits, as the nearest double to that decimal.
double Rounded(double value, int digits) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1).ptr;
  double rounded = value;
  std::from_chars(text, end, rounded);
  return rounded;
}

}  // namespace

double UnitChange::Apply(double value, int SignificantDigits) const {
  const double result = Apply(value);
  // A value that is not converted stays as it is.
  if (SignificantDigits <= 0 || !std::isfinite(result) || (Factor == 1 && Offset == 0)) return result;
  // The noise is measured on both ends of the conversion alike (what the value
  // becomes under the factor, and the result), so that the way back allows
  // what the way there took: a value snapped going there is found again.
  const double noise = kConversionNoise * std::fabs(result) + kConversionNoise * std::fabs(value * Factor);
  if (!(std::fabs(result) > noise)) return 0;
  for (int digits = 1; digits <= std::min(SignificantDigits, 17); ++digits)
    if (const double rounded = Rounded(result, digits); std::fabs(rounded - result) <= noise) return rounded;
  return result;
}

bool UnitConversion::Listed(const std::string& UnitText) {
  std::lock_guard lock(mutex_);
  const auto listed = [&](const std::string& text) {
    if (text.empty()) return true;
    try {
      unlisted_ = false;
      exponents_.fill(0);
      ConvertToMKS(Normalise(text), 1);
      return !unlisted_;
    } catch (const std::exception&) {
      return false;
    }
  };
  std::string text = Trimmed(UnitText);
  if (listed(text)) return true;
  if (text.empty() || text.back() != '.') return false;
  text.pop_back();
  return listed(Trimmed(text));
}

UnitChange UnitConversion::ConvertValue(double& Value, const std::string& FromUnits, const std::string& ToUnits,
                                        ValueMeaning Meaning, int SignificantDigits) {
  UnitChange change = Change(FromUnits, ToUnits, Meaning);
  if (change.Converts()) Value = change.Apply(Value, SignificantDigits);
  return change;
}

UnitChange UnitConversion::ConvertColumn(RecordSet& Records, const std::string& FieldName, const std::string& ToUnits,
                                         ValueMeaning Meaning, int SignificantDigits) {
  if (Records.FieldIndex(FieldName) < 1) return UnitChange{};
  UnitChange change = Change(Records.FieldUnits(FieldName), ToUnits, Meaning);
  if (!change.Converts()) return change;
  if (SignificantDigits <= 0)
    Records.FieldChange(0, change.Factor, change.Offset, FieldName);
  else if (change.Factor != 1 || change.Offset != 0)
    Records.FieldMap([&](double v) { return change.Apply(v, SignificantDigits); }, FieldName);
  Records.SetFieldUnits(ToUnits, FieldName);
  return change;
}

double UnitConversion::OffsetFactor(const std::string& Units) {
  std::lock_guard lock(mutex_);
  return Errors::Trap(
      UnitsContext(), "UnitConversion", "OffsetFactor", [&] { return std::vector<Arg>{Arg(Units)}; },
      [&]() -> double {
        if (!offsets_) return 0.0;
        std::string text = Brackets(Trimmed(Units));
        while (Enclosed(text)) text = Trimmed(text.substr(1, text.size() - 2));
        if (offsets_->Find("From Unit(s)", CompareEnum::Equal, VariantValue(text), SearchDirectionEnum::Auto, true) > 0)
          return offsets_->ValueNumber("Offset");
        return 0.0;
      },
      0.0);
}
