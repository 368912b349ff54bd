// The block of lines that follows the title of every field output file: who ran
// the simulation, on which input, when, with which versions and soils. The pond
// project window reads the "SIMULATION FOR:" lines back, so labels, padding and
// order are part of the format.

#include <string>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "cropsim/CropSim.h"
#include "cropsim/report/lines.h"
#include "cropsim/report/report.h"

namespace CropSimReport {

namespace {
HeaderClock SystemClock() {
  return {[] { return DateTime::Now(); },
          [](const std::string& path) { return FileUtilities::CreationDate(path); },
          [](const std::string& path) { return FileUtilities::LastModifiedDate(path); }};
}
}  // namespace

HeaderClock& Clock() {
  static HeaderClock clock = SystemClock();
  return clock;
}

void ResetClock() { Clock() = SystemClock(); }

}  // namespace CropSimReport

using namespace CropSimReport;

namespace {

// "MMM dd, yyyy" and the time of day, English month names and a 24-hour clock.
std::string DateAndTime(double date, bool seconds) {
  return DateTime::FormatDatePicture(date, "MMM dd, yyyy") +
         DateTime::FormatDatePicture(date, seconds ? " HH:mm:ss" : " HH:mm");
}

std::string AtLeastTwoDigits(int32_t value) {
  std::string digits = CropSimReport::Digits(value);
  if (value >= 0 && digits.size() < 2) digits.insert(0, 1, '0');
  return digits;
}

std::string SoilEquationName(int32_t equation) {
  switch (equation) {
    case Saxton2005Texture: return "Saxton et al. 2005";
    case Saxton1986Texture: return "Saxton et al. 1986";
    default: return "Unknown";
  }
}

}  // namespace

void CropSim::WriteCommonHeader(OutputFile& File) {
  // The file is named by its path where a file number would be shown.
  Errors::Trap(Context(), "CropSim", "WriteCommonHeader", {Errors::Arg(File.Path())}, [&] {
    const CropSimState& s = state_;
    OutputFile& f = File;
    Line(f, "");
    Line(f, "SIMULATION BY:");
    for (int32_t i = 1; i <= s.UserInfoCount; ++i)
      Line(f, [&] { return "     " + Item(s.UserInfo, i); });
    Line(f, "");
    Line(f, "SIMULATION FOR:");
    Line(f, [&] { return "     File                    : " + s.InputFileName; });
    Line(f, [&] {
      return "     File Creation Date      : " +
             DateAndTime(Clock().CreationDate(s.InputFileName), true);
    });
    Line(f, [&] {
      return "     File Last Modified Date : " +
             DateAndTime(Clock().LastModifiedDate(s.InputFileName), true);
    });
    Line(f, [&] { return "     Description             : " + s.Title[1]; });
    Line(f, [&] { return "     Simulation Start Date   : " + s.Title[2]; });
    Line(f, [&] { return "     Simulation End Date     : " + s.Title[3]; });
    Line(f, [&] { return "     Simulation Run Date     : " + DateAndTime(Clock().Now(), false); });
    Line(f, [&] { return "     KOVA Interface Version  : " + s.Title[5]; });
    Line(f, [&] {
      const LibraryContext& library = Context();
      return "     Field Model Version     : " + CropSimReport::Digits(library.VersionMajor) + "." +
             AtLeastTwoDigits(library.VersionMinor) + "." +
             AtLeastTwoDigits(library.VersionRevision);
    });
    Line(f, [&] { return "     Soil Equations          : " + SoilEquationName(s.SoilEquation); });
    if (s.FileLineCount > 0) {
      Line(f, "");
      Line(f, "DATABASE FILES USED: DESCRIPTION/FILE (DATE)");
      for (int32_t i = 1; i <= s.FileLineCount; ++i)
        Line(f, [&] { return "     " + Item(s.FileLines, i); });
    }
    Line(f, "");
    Line(f, [&] { return "NUMBER OF SOIL LAYERS:           " + CropSimReport::Digits(s.LastConductingLayer); });
    Line(f, [&] {
      std::string line = "THICKNESS OF SOIL LAYERS: (IN)";
      for (int32_t layer = 1; layer <= s.LastConductingLayer; ++layer)
        line += ' ' + Num(LayerAt(s, layer).Thickness, 2, 6);
      return line;
    });
    Line(f, "");
  });
}
