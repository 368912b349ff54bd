#pragma once
// The checks Begin makes before it writes a field project's model input: a
// climate file, its evaporation defaults, a management file and a soil file
// that are selected, exist and were read whole; a soil of two layers or more,
// deep enough for the rotation's roots and of layers a soil can have; a
// simulation period the climate's weather data covers; and the weather
// columns the run needs. Pure: the window gathers what it knows of the
// project and its linked files, and shows the message of the first failure.

#include <cstdint>
#include <optional>
#include <string>

namespace FieldProject {

// A linked file as Begin finds it: whether one is selected that exists, and
// the "Data Error" text of a read of it (or of the files behind it) that was
// not whole; empty while it has not been read, or when it was read whole.
struct FieldBeginFile {
  bool Found = false;
  std::string Fault;
};

// What the soil and the rotation's crops hold, once both were read.
struct FieldBeginProfile {
  int32_t Layers = 0;          // the soil file's, the image layer included
  std::string LayerError;      // the soil summary's: a missing column, or a layer no soil can have
  std::string NonFiniteRootCrop;  // the crop file, as shown, with a root depth past a number; empty: none
  std::string SoilFile;        // as shown
  double SoilDepth = 0, MaxRootDepth = 0;  // in
  std::string DepthUnit;       // the unit system's depth unit, in which both are told
  double DepthFactor = 1;      // in to DepthUnit
};

// The simulation period and what the climate's weather data covers.
struct FieldBeginPeriod {
  std::optional<double> Start, End;        // none when the date is empty
  std::optional<double> First, Last;       // the weather data's first and last date
  std::string ClimateDataFile;             // as shown
  std::string Unreadable;                  // why the climate data file cannot be read; empty when it was read
};

// Gathered in this order, each part only once the checks of the parts before
// it pass: after a failure no further file is read, nor is its open editor
// asked about. A part not gathered (none, an empty text) fails no check.
struct FieldBeginCheckInput {
  std::optional<FieldBeginFile> Climate, EvapDefaults, Management, Soil;
  std::optional<FieldBeginProfile> Profile;
  std::optional<FieldBeginPeriod> Period;
  // The first weather column the run needs and the climate's files lack (WeatherColumnFault).
  std::string WeatherColumnFault;
};

// The message of the first failed check (shown with the title "Data Error"),
// or none when nothing gathered fails.
std::optional<std::string> FieldBeginCheck(const FieldBeginCheckInput& Input);

// A depth as the window shows it: a whole number, or a blank when it is no
// finite number (a unit or a sum carried it past one).
std::string ShownWhole(double Value);

}  // namespace FieldProject
