#pragma once
// The field model input writer's working state, shared by the files that write
// its blocks (one file per block family). Internal to modelinput.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modelinput/DataFileRead.h"
#include "modelinput/FieldInput.h"
#include "modelinput/WriterFrame.h"

class Database;
class RecordSet;
class UnitConversion;

namespace ModelInput {

// A data file read whole with its template.
struct DataFile {
  std::string Path;  // absolute, as written into the file
  std::shared_ptr<Database> Data;
  std::shared_ptr<RecordSet> General;  // after the leading-record clean-up
  std::shared_ptr<RecordSet> Table(const std::string& Name) const;
};

// The days of one weather kind, read once for the simulated years.
struct WeatherSeries {
  bool Present = false;
  std::string Path;
  double First = 0, Last = -1;  // the file's first and last date; none: Last < First
  std::string Range;            // the files block's text of the dates
  // Day number -> the kind's values (precipitation: one; evaporation: measured,
  // estimated; temperature: maximum, minimum). A day without a record is absent.
  std::map<int32_t, std::array<std::optional<double>, 2>> Days;
  double Factor[2] = {1, 1};  // per value
  double Offset[2] = {0, 0};  // temperatures: added after the factor
};

class FieldInputWriter : WriterFrame {
 public:
  FieldInputWriter(const FieldProjectSnapshot& Project, UnitConversion& Units, InputHost& Host);
  bool Write();

 private:
  void Blocks() override;
  // Paths and data files (FieldInputWriter.cpp).
  std::string Absolute(const std::string& Stored) const;
  std::string PathLine(const std::string& Path) const;
  DataFile Open(const std::string& Type, const std::string& Path, bool WholeFile = true);
  double FieldFactor(RecordSet& Table, const std::string& Field, const std::string& To);
  void Header();
  void FilesBlock();
  void Year(int32_t Y);
  // Weather (WeatherBlocks.cpp).
  void ReadWeather();
  void WeatherBlocks(int32_t Y);
  // Soil (SoilBlocks.cpp).
  void SoilBlocks();
  // Climate (ClimateBlock.cpp).
  void ClimateBlock();
  // Crop (CropBlock.cpp).
  void CropBlock(int32_t Y);
  void Curve(int32_t Y, const std::string& Table, const std::string& ValueField, const std::string& To,
             int32_t Decimals, int32_t Width, const std::string& CountText, const std::string& RepeatText);
  // Irrigation (IrrigationBlock.cpp).
  void IrrigationBlock(int32_t Y);
  // Nutrients and curve numbers (NutrientBlocks.cpp).
  void NutrientBlock(int32_t Y);
  void CurveNumberBlock();
  // Observed data (ObservedBlocks.cpp).
  void ObservedBlocks(int32_t Y);

  const FieldProjectSnapshot& p_;
  int32_t startYear_ = 0, endYear_ = 0;
  int32_t rotation_ = 1;  // the rotation index of the year
  int32_t layerCount_ = 0;

  DataFile climate_, evaporation_, management_, soil_, crop_;
  EvaporationMethod evaporationMethod_ = EvaporationMethod::Other;  // of the evaporation defaults
  WeatherSeries precipitation_, evaporationData_, temperature_;
  double temperatureDifference_ = 0;  // deg F
  std::string previousCrop_, currentCrop_;
};

}  // namespace ModelInput
