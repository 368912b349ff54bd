#pragma once
// What the location climate editor's two file lists show of each file: the
// weather data files and the evaporation defaults files of their types'
// folders, read for their headers (station, columns), date range, method and
// annual evaporation. (The lists of a type's files: TypeFileLists.h.)

#include <optional>
#include <string>
#include <vector>

#include "tabula/ReadFault.h"

namespace Climate {

// The columns a weather data file has, as the bits of its list item.
enum ClimateDataBits : int {
  HasPrecipitation = 1,
  HasTemperatures = 2,     // both maximum and minimum
  HasPanEvaporation = 4,
  HasPenmanEvaporation = 8,  // measured or estimated
  NoItemCarries = 16,
};

// The evaporation entry's list: the columns the linked defaults' method needs.
// Exactly "Pan": pan evaporation; a method beginning with "Penman": Penman
// evaporation; anything else (none linked): a bit no file carries.
int EvaporationListID(const std::string& method);

struct ClimateDataInfo {
  bool Exists = false;
  std::string Station;              // before "-date" in the date column's header
  std::optional<double> First, Last;  // read only for a linked file
  int Bits = 0;
  // Why a file that exists has no weather data to read ("the file is empty");
  // empty when it was read. A file whose table has no days is read: it has no
  // dates, and is not unreadable.
  std::string Unreadable;
  // A read that stopped part way, or a file without the weather data table:
  // the dates are then those of the part read, not the file's.
  ReadFault Fault = ReadFault::None;
  PassedOverContent PassedOver;  // what the read passed over, for PassedOver
};
// Reads a weather data file's header, and with `dates` its first and last date.
ClimateDataInfo ReadClimateDataInfo(const std::string& path, bool dates);
// "Jan 01, 2001 - Dec 31, 2020"; "Unreadable: " and why for an unreadable file;
// empty without both dates.
std::string DateRangeText(const ClimateDataInfo& info);
// "Unreadable: " and why (the summary of a file that cannot be read).
std::string UnreadableText(const std::string& why);

struct EvapDefaultsInfo {
  bool Exists = false;
  std::string Description;
  std::string Method;
  double Annual = 0;
  std::string AnnualUnits;
};
EvapDefaultsInfo ReadEvapDefaultsInfo(const std::string& path);

}  // namespace Climate
