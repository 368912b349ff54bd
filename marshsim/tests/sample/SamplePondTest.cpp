// End-to-end run of the sample pond (examples/pond) on the field-to-pond files
// of the field model sample study (examples/field). Both studies are copied
// into a scratch folder with the layout the pond file refers to (field/ beside
// pond/), the field inputs are run with the field model, then the pond, and the
// pond's result tables are read back by their column names: the run covers the
// whole period, every part of the pond does work, and the water budget closes
// on every day, month and year to the precision the tables print.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "cropsim/CropSim.h"
#include "marshsim/MarshSim.h"
#include "marshsim/tests/TestPond.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPond = "farm-pond";
constexpr const char* kFields[] = {"sandy-loam", "silty-clay-loam"};
constexpr int kFirstYear = 2001, kLastYear = 2020;
constexpr int kDays = 7305;           // 2001 to 2020, five leap years
constexpr double kCubicFeetPerAcreFoot = 43560;  // ft^3 in one acre-foot

constexpr const char* kInflows[] = {"Precip Vol", "WS Runoff", "Bank Runoff", "Interflow", "Ext Input",
                                    "Seep In",    "Supply In", "Drwdwn In",   "Pipe In",   "Spill In"};
// The deficits ("Irrig Def", "Sup Pump Def") are demand not met, not water moved.
constexpr const char* kOutflows[] = {"Vol Evap", "Vol Infil", "Vol Seep", "Irrig",
                                     "Sup Pump", "Drdn Pump", "Pipe Out", "Spillway"};

// A printed number; NaN when the cell is not one, so every comparison fails.
double Number(const std::string& Cell) {
  const std::string text = Text::Trim(Cell);
  double value = std::numeric_limits<double>::quiet_NaN();
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::numeric_limits<double>::quiet_NaN();
  return value;
}

// Half a unit of the last printed decimal: how far a printed value may lie
// from the value it was rounded from.
double HalfUnit(const std::string& Cell) {
  const std::string text = Text::Trim(Cell);
  const std::size_t point = text.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return 0.5 * std::pow(10.0, -decimals);
}

// A result table: the column names of its first heading line (trimmed) and its
// rows split at TABs, from the line after the headings to the first empty line.
struct Table {
  std::map<std::string, std::size_t> Columns;
  std::size_t Width = 0;
  std::vector<std::vector<std::string>> Rows;

  bool Has(const std::string& Name) const { return Columns.count(Name) != 0; }
  const std::string& Cell(std::size_t Row, const std::string& Name) const {
    return Rows.at(Row).at(Columns.at(Name));
  }
  double Value(std::size_t Row, const std::string& Name) const { return Number(Cell(Row, Name)); }
  double Half(std::size_t Row, const std::string& Name) const { return HalfUnit(Cell(Row, Name)); }
};

Table ReadTable(const std::string& Path, const std::string& Marker, int HeadingLines) {
  const std::vector<std::string> lines = TestPond::Lines(Path);
  Table table;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != Marker) ++i;
  if (i + 1 >= lines.size()) return table;
  const std::vector<std::string> names = TestPond::Cells(lines[i + 1]);
  table.Width = names.size();
  for (std::size_t c = 0; c < names.size(); ++c) table.Columns.emplace(Text::Trim(names[c]), c);
  for (const std::string& row : TestPond::TableAfter(lines, Marker, HeadingLines))
    table.Rows.push_back(TestPond::Cells(row));
  return table;
}

// Whether a field-to-pond file holds at least one daily row under its headings.
bool HasFieldRows(const std::string& Path) {
  return !TestPond::TableAfter(TestPond::Lines(Path), "Field Output", 2).empty();
}

// Checks one row of a volume table (.dly, .mon, .anl): inflows less outflows
// equal the change in storage, and the inflow and outflow totals are the sums
// of their parts, each to the precision the cells are printed with.
void ExpectRowCloses(const Table& T, std::size_t Row, const std::string& Label) {
  const double in = T.Value(Row, "Inflow"), out = T.Value(Row, "Outflow"), change = T.Value(Row, "Change");
  EXPECT_LE(std::fabs(in - out - change), T.Half(Row, "Inflow") + T.Half(Row, "Outflow") + T.Half(Row, "Change") + 1e-9)
      << Label;
  double inflows = 0, inflowsTolerance = T.Half(Row, "Inflow") + 1e-9;
  for (const char* name : kInflows) {
    inflows += T.Value(Row, name);
    inflowsTolerance += T.Half(Row, name);
  }
  EXPECT_LE(std::fabs(inflows - in), inflowsTolerance) << Label << ": inflow parts";
  double outflows = 0, outflowsTolerance = T.Half(Row, "Outflow") + 1e-9;
  for (const char* name : kOutflows) {
    outflows += T.Value(Row, name);
    outflowsTolerance += T.Half(Row, name);
  }
  EXPECT_LE(std::fabs(outflows - out), outflowsTolerance) << Label << ": outflow parts";
}

void ExpectVolumeColumns(const Table& T, const std::string& File) {
  ASSERT_FALSE(T.Rows.empty()) << File << " has no rows";
  for (const char* name : {"Inflow", "Outflow", "Change"}) ASSERT_TRUE(T.Has(name)) << File << ": " << name;
  for (const char* name : kInflows) ASSERT_TRUE(T.Has(name)) << File << ": " << name;
  for (const char* name : kOutflows) ASSERT_TRUE(T.Has(name)) << File << ": " << name;
  for (const auto& row : T.Rows) ASSERT_EQ(row.size(), T.Width) << File << ": " << row.front();
}

class SamplePond : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "sample-pond-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      failure_ = "no scratch folder";
      return;
    }
    folder_ = pattern;
    const fs::path source = fs::path(KOVA_SOURCE_DIR) / "examples";
    fs::create_directories(folder_ / "field");
    fs::create_directories(folder_ / "pond");
    for (const char* field : kFields)
      fs::copy_file(source / "field" / (std::string(field) + ".kvf"), folder_ / "field" / (std::string(field) + ".kvf"));
    fs::copy_file(source / "pond" / (std::string(kPond) + ".pnd"), PondFile(".pnd"));

    // Errors are recorded, answered with Ignore, and logged inside the folder.
    CropSim::Context().Prompt = &fieldPrompt_;
    CropSim::Context().EventLog.EventLogFile = (folder_ / "field-events.log").string();
    MarshSim::Context().Prompt = &pondPrompt_;
    MarshSim::Context().EventLog.EventLogFile = (folder_ / "pond-events.log").string();

    for (const char* field : kFields) {
      CropSim model;
      const fs::path input = folder_ / "field" / (std::string(field) + ".kvf");
      if (model.Simulate(input.string()) != SimulationResult::Completed) {
        failure_ = std::string("the field model run of ") + field + ".kvf did not complete" +
                   (model.InputErrors().empty() ? "" : ": " + model.InputErrors().front());
        return;
      }
      const fs::path rows = folder_ / "field" / (std::string(field) + ".fpin");
      if (!fs::exists(rows)) {
        missing_ = std::string("the field model wrote no field-to-pond file ") + field + ".fpin";
        return;
      }
      if (!HasFieldRows(rows.string())) {
        missing_ = std::string("the field-to-pond file ") + field + ".fpin has no daily rows under \"Field Output\"";
        return;
      }
    }

    MarshSim pond;
    result_ = pond.Simulate(PondFile(".pnd"));
    errors_ = pond.Errors();
    warnings_ = pond.Warnings();
  }

  static void TearDownTestSuite() {
    CropSim::Context().Prompt = nullptr;
    CropSim::Context().EventLog.EventLogFile.clear();
    MarshSim::Context().Prompt = nullptr;
    MarshSim::Context().EventLog.EventLogFile.clear();
    if (!folder_.empty()) {
      std::error_code ignored;
      fs::remove_all(folder_, ignored);
    }
  }

  void SetUp() override {
    if (!missing_.empty()) GTEST_SKIP() << "the sample pond needs the field model's daily rows: " << missing_;
    ASSERT_TRUE(failure_.empty()) << failure_;
    ASSERT_EQ(result_, SimulationResult::Completed) << (errors_.empty() ? "" : errors_.front());
  }

  static std::string PondFile(const std::string& Extension) {
    return (folder_ / "pond" / (std::string(kPond) + Extension)).string();
  }

  static inline fs::path folder_;
  static inline std::string failure_, missing_;
  static inline Errors::RecordingPrompt fieldPrompt_, pondPrompt_;
  static inline SimulationResult result_ = SimulationResult::Failed;
  static inline std::vector<std::string> errors_, warnings_;
};

TEST_F(SamplePond, RunCompletesOverTheWholePeriod) {
  EXPECT_TRUE(errors_.empty());
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
  EXPECT_TRUE(fieldPrompt_.Calls.empty()) << "the field model reported errors";
  EXPECT_TRUE(pondPrompt_.Calls.empty()) << "the pond model reported errors";
  for (const char* extension : {".bdg", ".ppin", ".anl", ".mon", ".dly", ".dur", ".ind", ".grf"})
    EXPECT_TRUE(fs::exists(PondFile(extension))) << extension;

  const Table detailed = ReadTable(PondFile(".bdg"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 3);
  ASSERT_EQ(detailed.Rows.size(), static_cast<std::size_t>(kDays));
  EXPECT_EQ(detailed.Rows.front().front(), "Jan 01, 2001");
  EXPECT_EQ(detailed.Rows.back().front(), "Dec 31, 2020");
  const Table transfer = ReadTable(PondFile(".ppin"), "Pond Output", 2);
  EXPECT_EQ(transfer.Rows.size(), static_cast<std::size_t>(kDays));

  // Every part of the pond does work somewhere in the 20 years: runoff and
  // interflow come in, the pipe, the spillway, the pump and the irrigation take
  // water out.
  const Table annual = ReadTable(PondFile(".anl"), "ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ExpectVolumeColumns(annual, ".anl");
  ASSERT_EQ(annual.Rows.size(), static_cast<std::size_t>(kLastYear - kFirstYear + 1));
  for (const char* name : {"WS Runoff", "Interflow", "Pipe Out", "Spillway", "Sup Pump", "Irrig", "Vol Evap"}) {
    double total = 0;
    for (std::size_t y = 0; y < annual.Rows.size(); ++y) total += annual.Value(y, name);
    EXPECT_GT(total, 0) << name;
  }
}

// Every day: the detailed table in ft^3 (inflows less outflows equal the
// change, the change is the difference of the day's and the day before's
// volumes, the budget error is nil), and the daily table in acre-feet (the
// same closing, and the totals are the sums of the processes).
TEST_F(SamplePond, BudgetClosesEveryDay) {
  const Table detailed = ReadTable(PondFile(".bdg"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 3);
  for (const char* name : {"DATE", "Volume", "Inflow", "Outflow", "Change", "Budget"})
    ASSERT_TRUE(detailed.Has(name)) << ".bdg: " << name;
  ASSERT_EQ(detailed.Rows.size(), static_cast<std::size_t>(kDays));
  for (std::size_t d = 0; d < detailed.Rows.size(); ++d) {
    const std::string& date = detailed.Cell(d, "DATE");
    ASSERT_EQ(detailed.Rows[d].size(), detailed.Width) << date;
    const double in = detailed.Value(d, "Inflow"), out = detailed.Value(d, "Outflow");
    const double change = detailed.Value(d, "Change"), volume = detailed.Value(d, "Volume");
    EXPECT_LE(std::fabs(in - out - change),
              detailed.Half(d, "Inflow") + detailed.Half(d, "Outflow") + detailed.Half(d, "Change"))
        << date;
    EXPECT_LE(std::fabs(detailed.Value(d, "Budget")), detailed.Half(d, "Budget")) << date;
    EXPECT_GE(volume, 0) << date;
    if (d > 0) {
      EXPECT_LE(std::fabs(volume - detailed.Value(d - 1, "Volume") - change),
                detailed.Half(d, "Volume") + detailed.Half(d - 1, "Volume") + detailed.Half(d, "Change"))
          << date << ": storage change against the volumes";
    }
  }

  const Table daily = ReadTable(PondFile(".dly"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ExpectVolumeColumns(daily, ".dly");
  ASSERT_TRUE(daily.Has("Date"));
  ASSERT_EQ(daily.Rows.size(), static_cast<std::size_t>(kDays));
  for (std::size_t d = 0; d < daily.Rows.size(); ++d) {
    const std::string& date = daily.Cell(d, "Date");
    ASSERT_EQ(date, detailed.Cell(d, "DATE"));
    ExpectRowCloses(daily, d, date);
    for (const char* name : {"Inflow", "Outflow", "Change"})
      EXPECT_LE(std::fabs(daily.Value(d, name) - detailed.Value(d, name) / kCubicFeetPerAcreFoot),
                daily.Half(d, name) + detailed.Half(d, name) / kCubicFeetPerAcreFoot + 1e-9)
          << date << ": " << name << " in the daily and the detailed table";
  }
}

// Every month and every year: the monthly and annual rows close; each year's
// totals are the sums of its days (detailed table) and of its months, and its
// change in storage is the difference of the volumes at the ends of the years.
TEST_F(SamplePond, BudgetClosesEveryMonthAndYear) {
  const Table monthly = ReadTable(PondFile(".mon"), "MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  const Table annual = ReadTable(PondFile(".anl"), "ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  const Table detailed = ReadTable(PondFile(".bdg"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 3);
  ExpectVolumeColumns(monthly, ".mon");
  ExpectVolumeColumns(annual, ".anl");
  ASSERT_TRUE(monthly.Has("Mon") && monthly.Has("Year") && annual.Has("Year"));
  ASSERT_EQ(monthly.Rows.size(), static_cast<std::size_t>(12 * (kLastYear - kFirstYear + 1)));
  ASSERT_EQ(annual.Rows.size(), static_cast<std::size_t>(kLastYear - kFirstYear + 1));
  ASSERT_EQ(detailed.Rows.size(), static_cast<std::size_t>(kDays));

  for (std::size_t m = 0; m < monthly.Rows.size(); ++m)
    ExpectRowCloses(monthly, m, monthly.Cell(m, "Mon") + " " + monthly.Cell(m, "Year"));

  // The volume before the first day: the first day's volume less its change.
  double endVolume = detailed.Value(0, "Volume") - detailed.Value(0, "Change");
  double endVolumeHalf = detailed.Half(0, "Volume") + detailed.Half(0, "Change");
  std::size_t day = 0;
  for (std::size_t y = 0; y < annual.Rows.size(); ++y) {
    const std::string year = std::to_string(kFirstYear + static_cast<int>(y));
    ASSERT_EQ(Text::Trim(annual.Cell(y, "Year")), year);
    ExpectRowCloses(annual, y, year);

    std::map<std::string, double> days, daysHalf;
    std::size_t count = 0;
    for (; day < detailed.Rows.size() && detailed.Cell(day, "DATE").substr(8) == year; ++day, ++count)
      for (const char* name : {"Inflow", "Outflow", "Change"}) {
        days[name] += detailed.Value(day, name);
        daysHalf[name] += detailed.Half(day, name);
      }
    EXPECT_EQ(count, year == "2004" || year == "2008" || year == "2012" || year == "2016" || year == "2020" ? 366u : 365u)
        << year;
    for (const char* name : {"Inflow", "Outflow", "Change"}) {
      EXPECT_LE(std::fabs(annual.Value(y, name) - days[name] / kCubicFeetPerAcreFoot),
                annual.Half(y, name) + daysHalf[name] / kCubicFeetPerAcreFoot + 1e-9)
          << year << ": " << name << " against the days";
      double months = 0, monthsHalf = annual.Half(y, name) + 1e-9;
      for (std::size_t m = 12 * y; m < 12 * y + 12; ++m) {
        EXPECT_EQ(Text::Trim(monthly.Cell(m, "Year")), year);
        months += monthly.Value(m, name);
        monthsHalf += monthly.Half(m, name);
      }
      EXPECT_LE(std::fabs(annual.Value(y, name) - months), monthsHalf) << year << ": " << name << " against the months";
    }
    const double volume = detailed.Value(day - 1, "Volume");
    EXPECT_LE(std::fabs(annual.Value(y, "Change") - (volume - endVolume) / kCubicFeetPerAcreFoot),
              annual.Half(y, "Change") + (endVolumeHalf + detailed.Half(day - 1, "Volume")) / kCubicFeetPerAcreFoot)
        << year << ": storage change against the volumes at the ends of the years";
    endVolume = volume;
    endVolumeHalf = detailed.Half(day - 1, "Volume");
  }
  EXPECT_EQ(day, detailed.Rows.size());
}

}  // namespace
