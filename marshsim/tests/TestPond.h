#pragma once
// Small pond studies for the tests: a temporary folder, field-to-pond and
// pond-to-pond files written row by row, a pond input file, and readers of the
// output tables.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/Text.h"
#include "marshsim/MarshSim.h"

namespace TestPond {

inline std::string Slurp(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void Spit(const std::string& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary);
  out << Bytes;
}

// The lines of a CR LF file, without their ends.
inline std::vector<std::string> Lines(const std::string& Path) {
  std::string bytes = Slurp(Path);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    std::size_t end = bytes.find("\r\n", begin);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(begin));
      break;
    }
    lines.push_back(bytes.substr(begin, end - begin));
    begin = end + 2;
  }
  return lines;
}

inline std::vector<std::string> Cells(const std::string& Line) { return Text::SplitText(Line, "\t"); }

inline double Value(const std::string& Cell) { return Text::LeadingNumber(Text::Trim(Cell)); }

// The lines after the line that equals Marker (and after Skip more lines), up
// to the first empty line.
inline std::vector<std::string> TableAfter(const std::vector<std::string>& Lines, const std::string& Marker,
                                           int Skip) {
  std::vector<std::string> rows;
  std::size_t i = 0;
  while (i < Lines.size() && Lines[i] != Marker) ++i;
  for (i += 1 + Skip; i < Lines.size() && !Lines[i].empty(); ++i) rows.push_back(Lines[i]);
  return rows;
}

struct FieldDay {
  double PET = 0, Precip = 0, Runoff = 0, Drainage = 0, Irrigation = 0;  // in
};

inline std::string Cell(double Value, int Decimals, int Width) { return Text::NumberCell(Value, Decimals, Width); }

// A field-to-pond file with one row per day from First to Last (day numbers).
inline std::string FieldToPond(double First, double Last, const std::function<FieldDay(double)>& Day) {
  std::string text = "OUTPUT FROM FIELD FOR POND SIMULATION\r\n\r\nSIMULATION BY:\r\n\r\nField Output\r\n";
  text += "        DATE\tDAY\tMONTH\tYEAR\t    PET\t PRECIP\t RUNOFF\tDEEPDRN\t  IRRIG\r\n";
  text += "            \t   \t     \t    \t     in\t     in\t     in\t     in\t     in\r\n";
  for (double d = First; d <= Last; ++d) {
    DateTime::DateParts p = DateTime::SplitDate(d);
    FieldDay v = Day(d);
    text += DateTime::FormatDatePicture(d, "MMM dd, yyyy") + Cell(p.Day, 0, 3) + Cell(p.Month, 0, 5) +
            Cell(p.Year, 0, 4) + Cell(v.PET, 2, 7) + Cell(v.Precip, 2, 7) + Cell(v.Runoff, 2, 7) +
            Cell(v.Drainage, 2, 7) + Cell(v.Irrigation, 2, 7) + "\r\n";
  }
  return text;
}

struct PondDay {
  double Seepage = 0, Supply = 0, Drawdown = 0, Pipe = 0, Spillway = 0;  // ft^3
};

inline std::string PondToPond(double First, double Last, const std::function<PondDay(double)>& Day) {
  std::string text = "OUTPUT FROM POND FOR POND SIMULATION\r\n\r\nPond Output\r\n";
  text += "        DATE\tDAY\tMONTH\tYEAR\t    Seep\tSup Pump\tDrd Pump\tPipe Out\tSpillway\r\n";
  text += "            \t   \t     \t    \t    ft^3\t    ft^3\t    ft^3\t    ft^3\t    ft^3\r\n";
  for (double d = First; d <= Last; ++d) {
    DateTime::DateParts p = DateTime::SplitDate(d);
    PondDay v = Day(d);
    text += DateTime::FormatDatePicture(d, "MMM dd, yyyy") + Cell(p.Day, 0, 3) + Cell(p.Month, 0, 5) +
            Cell(p.Year, 0, 4) + Cell(v.Seepage, 2, 8) + Cell(v.Supply, 2, 8) + Cell(v.Drawdown, 2, 8) +
            Cell(v.Pipe, 2, 8) + Cell(v.Spillway, 2, 8) + "\r\n";
  }
  return text;
}

inline double Date(int Year, int Month, int Day) { return DateTime::DateSerial(Year, Month, Day); }

// A temporary study folder, removed with the object. Errors go to a recording
// prompt that answers Ignore, and the event log stays inside the folder.
class Study {
 public:
  Study() {
    std::string pattern = (std::filesystem::temp_directory_path() / "marshsim-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    MarshSim::Context().Prompt = &prompt_;
    MarshSim::Context().EventLog.EventLogFile = folder_ + "/events.log";
  }
  ~Study() {
    MarshSim::Context().Prompt = nullptr;
    MarshSim::Context().EventLog.EventLogFile.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Study(const Study&) = delete;
  Study& operator=(const Study&) = delete;

  std::string Path(const std::string& Name) const { return folder_ + "/" + Name; }
  void Write(const std::string& Name, const std::string& Bytes) const { Spit(Path(Name), Bytes); }
  bool Exists(const std::string& Name) const { return std::filesystem::exists(Path(Name)); }
  std::vector<std::string> Lines(const std::string& Name) const { return TestPond::Lines(Path(Name)); }
  const Errors::RecordingPrompt& Prompt() const { return prompt_; }

 private:
  std::string folder_;
  Errors::RecordingPrompt prompt_;
};

// The input lines of a plain pond: a depth-area table 0-4 ft, crest 4 ft, one
// watershed field of 10 acres. Extra is appended before the end.
inline std::string PondInput(const std::string& Dates, const std::string& Depths, const std::string& Sources,
                             const std::string& Extra = {}, const std::string& Print =
                                 "Print Options: Annual = 1 Monthly = 1 Daily = 1 Depth Duration = 1 "
                                 "Inundation = 1 Graph = 1 Detailed = 1") {
  std::string text =
      "Title\r\nTest pond\r\nA pond for the tests\r\n\r\n7.1.3\r\n"
      "User Information\r\nTester\r\n\r\n";
  text += "Dates\r\n" + Dates + "\r\n";
  text += "Depths\r\n" + Depths + "\r\n";
  text += "Growing Season\r\n1 4\r\n30 9\r\n";
  text += "Inundation Limit\r\n14\r\n";
  text += Print + "\r\n";
  text += "Pond Depth-Area\r\n3\r\n0 1\r\n2 2\r\n4 3\r\n";
  text += Sources;
  text += Extra;
  return text;
}

inline std::string WatershedBlock(const std::string& File, double Acres = 10, double Interflow = 50) {
  return "Watershed Fields\r\n1\r\nField one\r\n" + File + "\r\n" + Text::ShortestText(Acres) + " " +
         Text::ShortestText(Interflow) + "\r\n";
}

// A listener that records the events and may cancel at a month.
class Recorder : public MarshSimListener {
 public:
  std::vector<std::pair<int32_t, int32_t>> Months;
  std::vector<std::pair<double, double>> Ranges;
  int32_t CancelMonth = 0, CancelYear = 0;
  void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) override {
    Months.emplace_back(Month, Year);
    if (Month == CancelMonth && Year == CancelYear) Cancel = true;
  }
  void SetSimulationRange(double StartDate, double EndDate) override { Ranges.emplace_back(StartDate, EndDate); }
};

}  // namespace TestPond
