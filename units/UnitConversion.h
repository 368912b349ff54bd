#pragma once
// Conversion factors and offsets between unit texts ("in/hr", "g/cm^3",
// "% Vol", "cu ft/sec"), read from the unit table "Units.ini" with its template
// "Units.ftmp". Every unit text reduces to a factor against the base units meter,
// kilogram, second, ampere, kelvin, mole and candela and to the exponents of those
// units; two texts convert only when their exponents agree.
//
// Offsets follow the shipped table: a unit's "Offset" is added before its
// factor takes it to the base unit (kelvin = (°F + 459.67) x 5/9), so 32 °F is
// 0 °C and 25 °C is 77 °F. A temperature difference takes the factor only.
//
// One object may be used from several threads at once: every member takes the
// object's lock, so callers see the single-thread results. The record sets
// handed out by UnitConversionRS() and the like are not covered by it: read
// them only while no other thread converts.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "tabula/RecordSet.h"

// How two unit texts relate.
enum class UnitMatch {
  Converted,       // both known and of one kind (or the same text): the factor and offset apply
  Unconverted,     // a unit is empty or not in the table: factor 1, offset 0, so unit walks go on
  DifferentKinds,  // both known but of different kinds ("°F" and "in"): nothing may be converted
};

// What a value in a unit with an offset (a temperature scale) stands for.
enum class ValueMeaning {
  Level,       // a reading: 25 °C is 77 °F
  Difference,  // a difference of readings: 5 °C is 9 °F
};

// The change from one unit to another: value x Factor + Offset.
struct UnitChange {
  UnitMatch Match = UnitMatch::Unconverted;
  double Factor = 1;
  double Offset = 0;
  // False only for units of different kinds: the caller must not use the value as if converted.
  bool Converts() const { return Match != UnitMatch::DifferentKinds; }
  double Apply(double value) const { return value * Factor + Offset; }
  // Apply, without what the unit table's last bits add: a result within that
  // noise of a decimal of at most `SignificantDigits` significant digits is
  // that decimal (the shortest one, as the nearest double), one near zero is
  // 0, and any other is left as computed (0 digits: every result as computed).
  // So 0 °C is 32 °F, and a value of up to that many digits converted there
  // and back, however often, comes back as it was (a temperature whose last
  // digit is no finer than the twelfth of the kelvin offsets, 1E-10 °F).
  // Rounding every result to that many digits would not: 9 lb/acre would come
  // back from kg/ha as 9.00000000004.
  double Apply(double value, int SignificantDigits) const;
};

class UnitConversion {
 public:
  // Reads Units.ini (with Units.ftmp) from `Folder`; empty: the shipped System folder.
  explicit UnitConversion(const std::string& Folder = {});
  ~UnitConversion();
  UnitConversion(const UnitConversion&) = delete;
  UnitConversion& operator=(const UnitConversion&) = delete;

  // The four tables; callers may read and replace them.
  std::shared_ptr<RecordSet> UnitConversionRS() const { return Locked(conversions_); }
  void SetUnitConversionRS(std::shared_ptr<RecordSet> value) { Replace(conversions_, std::move(value)); }
  std::shared_ptr<RecordSet> UnitFactorsRS() const { return Locked(offsets_); }
  void SetUnitFactorsRS(std::shared_ptr<RecordSet> value) { Replace(offsets_, std::move(value)); }
  std::shared_ptr<RecordSet> UnitPrefixRS() const { return Locked(prefixes_); }
  void SetUnitPrefixRS(std::shared_ptr<RecordSet> value) { Replace(prefixes_, std::move(value)); }
  std::shared_ptr<RecordSet> UnitPrefixAbrRS() const { return Locked(prefixesAbr_); }
  void SetUnitPrefixAbrRS(std::shared_ptr<RecordSet> value) { Replace(prefixesAbr_, std::move(value)); }

  // The one conversion routine of the windows and writers: the change from
  // FromUnits to ToUnits, with the offsets of both units for a Level. Units of
  // different kinds give DifferentKinds (factor 1, to be refused by the
  // caller); an empty or unlisted unit gives Unconverted with factor 1.
  UnitChange Change(const std::string& FromUnits, const std::string& ToUnits,
                    ValueMeaning Meaning = ValueMeaning::Level);
  // Converts `Value` in place (left as it is for DifferentKinds); returns the change.
  // `SignificantDigits`: the results as UnitChange::Apply gives them (0: as computed).
  UnitChange ConvertValue(double& Value, const std::string& FromUnits, const std::string& ToUnits,
                          ValueMeaning Meaning = ValueMeaning::Level, int SignificantDigits = 0);
  // Converts every number of the field `FieldName` of `Records` (all stored
  // records, filtered ones too) from the field's unit (FieldUnits) to ToUnits
  // and makes ToUnits the field's unit. For DifferentKinds, and for a field the
  // record set does not have, nothing changes.
  UnitChange ConvertColumn(RecordSet& Records, const std::string& FieldName, const std::string& ToUnits,
                           ValueMeaning Meaning = ValueMeaning::Level, int SignificantDigits = 0);

  // Whether the table knows every unit `UnitText` names, read as the writers
  // read it (a trailing "." is no part of it: "% Vol."). The empty text names
  // none and is known; a text the table cannot read is not.
  bool Listed(const std::string& UnitText);

  // The factor f such that v FromUnits is f * v ToUnits; 1 for equal texts and for
  // texts whose base-unit exponents differ.
  double Conversion(const std::string& FromUnits, const std::string& ToUnits);
  // The offset of a unit whose zero differs from its base's zero (temperature
  // scales): a value v in a unit converts as (v + OffsetFactor(from)) *
  // Conversion(from, to) - OffsetFactor(to). 0 for a unit without one.
  double OffsetFactor(const std::string& Units);
  void SetEventLogInformation(const std::string& EventLogFile = {}, const std::string& ReportEMail = {},
                              const std::string& AppName = {});

  // The folder the shipped unit table is read from by default.
  static std::string DefaultFolder();

  // ---- Internal, public for tests ----
  // The factor of one unit text in base units; adds its exponents times Power
  // to BaseExponents.
  double ConvertToMKS(const std::string& UnitText, int32_t Power);
  const std::array<int32_t, 7>& BaseExponents() const { return exponents_; }
  void ClearBaseExponents() {
    std::lock_guard lock(mutex_);
    exponents_.fill(0);
  }

 private:
  std::shared_ptr<RecordSet> Locked(const std::shared_ptr<RecordSet>& table) const {
    std::lock_guard lock(mutex_);
    return table;
  }
  void Replace(std::shared_ptr<RecordSet>& table, std::shared_ptr<RecordSet> value) {
    std::lock_guard lock(mutex_);
    table = std::move(value);
  }
  double Evaluate(std::string text, int64_t power, int depth);
  bool FindUnit(const std::string& name);
  void AddExponent(int index, int64_t power);

  std::shared_ptr<RecordSet> conversions_, offsets_, prefixes_, prefixesAbr_;
  std::array<int32_t, 7> exponents_{};
  int64_t steps_ = 0;     // evaluation steps of the current text
  bool unlisted_ = false;  // the current text named a unit the table does not have
  // Every member takes it; the conversions call one another, hence recursive.
  mutable std::recursive_mutex mutex_;
};

// The units library's own context (decimal point ".", event log settings).
LibraryContext& UnitsContext();
