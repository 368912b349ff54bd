#pragma once
// Conversion factors and offsets between unit texts ("in/hr", "g/cm^3",
// "% Vol", "cu ft/sec"), read from the unit table "Units.ini" with its template
// "Units.ftmp". Every unit text reduces to a factor against the base units meter,
// kilogram, second, ampere, kelvin, mole and candela and to the exponents of those
// units; two texts convert only when their exponents agree.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tabula/RecordSet.h"

class UnitConversion {
 public:
  // Reads Units.ini (with Units.ftmp) from `Folder`; empty: the shipped System folder.
  explicit UnitConversion(const std::string& Folder = {});
  ~UnitConversion();
  UnitConversion(const UnitConversion&) = delete;
  UnitConversion& operator=(const UnitConversion&) = delete;

  // The four tables; callers may read and replace them.
  std::shared_ptr<RecordSet> UnitConversionRS() const { return conversions_; }
  void SetUnitConversionRS(std::shared_ptr<RecordSet> value) { conversions_ = std::move(value); }
  std::shared_ptr<RecordSet> UnitFactorsRS() const { return offsets_; }
  void SetUnitFactorsRS(std::shared_ptr<RecordSet> value) { offsets_ = std::move(value); }
  std::shared_ptr<RecordSet> UnitPrefixRS() const { return prefixes_; }
  void SetUnitPrefixRS(std::shared_ptr<RecordSet> value) { prefixes_ = std::move(value); }
  std::shared_ptr<RecordSet> UnitPrefixAbrRS() const { return prefixesAbr_; }
  void SetUnitPrefixAbrRS(std::shared_ptr<RecordSet> value) { prefixesAbr_ = std::move(value); }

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
  void ClearBaseExponents() { exponents_.fill(0); }

 private:
  double Evaluate(std::string text, int64_t power, int depth);
  bool FindUnit(const std::string& name);
  void AddExponent(int index, int64_t power);

  std::shared_ptr<RecordSet> conversions_, offsets_, prefixes_, prefixesAbr_;
  std::array<int32_t, 7> exponents_{};
  int64_t steps_ = 0;  // evaluation steps of the current text
};

// The units library's own context (decimal point ".", event log settings).
LibraryContext& UnitsContext();
