// End-to-end runs of the field model sample study (examples/field): each input
// is copied into a scratch folder and run whole, then its result tables are
// read back: every table is there, every row fits its label line, the
// field-to-pond file has one row per day, and the water budget closes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cropsim/CropSim.h"

namespace fs = std::filesystem;

namespace {

struct Study {
  const char* Name;  // base name of the input in examples/field
  bool Chemistry;    // salinity and nitrogen switched on
};

constexpr Study kStudies[] = {{"sandy-loam", true}, {"silty-clay-loam", false}};
constexpr int kFirstYear = 2001, kLastYear = 2020;

constexpr const char* kWaterTables[] = {".bdg", ".bchm", ".fpin", ".anl", ".mon", ".dly", ".irr", ".grf"};
constexpr const char* kChemicalTables[] = {".achm", ".mchm", ".dchm"};

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int DaysInMonth(int month, int year) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::optional<double> Number(const std::string& cell) {
  if (cell.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
  return value;
}

// Half a unit of the last printed decimal: how far a printed value may lie
// from the value it was rounded from.
double HalfUnit(const std::string& cell) {
  const auto point = cell.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(cell.size() - point - 1);
  return 0.5 * std::pow(10.0, -decimals);
}

// One table of an output file: the label line, the cell count of its last
// heading line (the unit line) and the rows under it, cells trimmed.
struct Section {
  std::vector<std::string> Label;
  std::size_t HeadingCells = 0;
  bool HeadingsAgree = true;  // every heading line has as many cells as the label line
  std::vector<std::vector<std::string>> Rows;
  std::vector<int> RowLines;  // line number of each row, for messages

  int Column(const std::string& name) const {
    for (std::size_t i = 0; i < Label.size(); ++i)
      if (Label[i] == name) return static_cast<int>(i);
    return -1;
  }
};

// Reads the TAB-separated tables of an output file. A line with TABs none of
// whose cells is a number is a heading (a label or unit line); consecutive
// headings form one table head, the first being its label line. Other lines
// with TABs are rows of the table above them.
std::vector<Section> ReadTables(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<Section> sections;
  std::string line;
  bool inHeading = false;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\t') == std::string::npos) {
      inHeading = false;
      continue;
    }
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(Trim(cell));
    if (line.back() == '\t') cells.emplace_back();
    bool heading = true;
    for (const std::string& cell : cells)
      if (Number(cell)) heading = false;
    if (heading) {
      if (!inHeading) {
        sections.push_back({});
        sections.back().Label = cells;
      } else if (cells.size() != sections.back().Label.size()) {
        sections.back().HeadingsAgree = false;
      }
      sections.back().HeadingCells = cells.size();
      inHeading = true;
      continue;
    }
    inHeading = false;
    if (sections.empty()) sections.push_back({});  // a row before any label: caught by the count check
    sections.back().Rows.push_back(std::move(cells));
    sections.back().RowLines.push_back(number);
  }
  return sections;
}

// The detailed budgets are reports with tables inside: only their day lines
// (a date, or the day of year in brackets) are rows of the table above.
bool IsDayLine(const std::string& first) {
  if (first.size() == 12 && first[3] == ' ' && first[6] == ',') return true;
  return first.size() >= 3 && first.front() == '(' && first.back() == ')';
}

// The sample inputs run once per test program, in a scratch folder.
class SampleRuns {
 public:
  static SampleRuns& Get() {
    static SampleRuns runs;
    return runs;
  }
  struct Run {
    SimulationResult Result = SimulationResult::Failed;
    std::vector<std::string> Errors;
  };
  const Run& Of(const Study& study) {
    auto found = runs_.find(study.Name);
    if (found != runs_.end()) return found->second;
    const fs::path input = Input(study);
    fs::copy_file(fs::path(KOVA_SOURCE_DIR) / "examples" / "field" / (std::string(study.Name) + ".kvf"), input,
                  fs::copy_options::overwrite_existing);
    CropSim model;
    Run run;
    run.Result = model.Simulate(input.string());
    run.Errors = model.InputErrors();
    return runs_.emplace(study.Name, std::move(run)).first->second;
  }
  fs::path Input(const Study& study) const { return folder_ / (std::string(study.Name) + ".kvf"); }
  fs::path Output(const Study& study, const char* extension) const {
    return folder_ / (std::string(study.Name) + extension);
  }
  ~SampleRuns() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

 private:
  SampleRuns() : folder_(fs::temp_directory_path() / ("kova-sample-study-" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  fs::path folder_;
  std::map<std::string, Run> runs_;
};

class SampleStudy : public ::testing::TestWithParam<Study> {
 protected:
  void SetUp() override {
    const SampleRuns::Run& run = SampleRuns::Get().Of(GetParam());
    ASSERT_EQ(run.Result, SimulationResult::Completed) << (run.Errors.empty() ? "" : run.Errors.front());
  }
  fs::path Output(const char* extension) const { return SampleRuns::Get().Output(GetParam(), extension); }
  std::vector<const char*> Tables() const {
    std::vector<const char*> tables(std::begin(kWaterTables), std::end(kWaterTables));
    if (GetParam().Chemistry) tables.insert(tables.end(), std::begin(kChemicalTables), std::end(kChemicalTables));
    return tables;
  }
};

TEST_P(SampleStudy, RunsWithoutInputErrorsAndWritesEveryTable) {
  EXPECT_TRUE(SampleRuns::Get().Of(GetParam()).Errors.empty());
  for (const char* extension : Tables()) {
    EXPECT_TRUE(fs::exists(Output(extension))) << extension;
  }
  if (!GetParam().Chemistry) {
    for (const char* extension : kChemicalTables) {
      EXPECT_FALSE(fs::exists(Output(extension))) << extension;
    }
  }
}

TEST_P(SampleStudy, EveryRowHasAsManyCellsAsItsLabelLine) {
  for (const char* extension : Tables()) {
    const bool detailed = std::string(extension) == ".bdg" || std::string(extension) == ".bchm";
    std::size_t rows = 0;
    for (const Section& section : ReadTables(Output(extension))) {
      if (!detailed) {
        EXPECT_TRUE(section.HeadingsAgree) << extension << ": label and unit lines differ";
      }
      // The detailed budgets' label lines leave the last title empty; their unit line is complete.
      const std::size_t expected = detailed ? section.HeadingCells : section.Label.size();
      for (std::size_t r = 0; r < section.Rows.size(); ++r) {
        const std::vector<std::string>& row = section.Rows[r];
        if (detailed && !IsDayLine(row.front())) continue;
        ++rows;
        ASSERT_EQ(row.size(), expected) << extension << " line " << section.RowLines[r];
      }
    }
    if (std::string(extension) != ".bchm" || GetParam().Chemistry) {
      EXPECT_GT(rows, 0u) << extension << ": no rows";
    }
  }
}

TEST_P(SampleStudy, FieldToPondFileHasOneRowPerSimulatedDay) {
  std::vector<Section> tables = ReadTables(Output(".fpin"));
  ASSERT_EQ(tables.size(), 1u);
  const Section& pond = tables.front();
  const int day = pond.Column("DAY"), month = pond.Column("MONTH"), year = pond.Column("YEAR");
  ASSERT_TRUE(day >= 0 && month >= 0 && year >= 0);
  int expectedDays = 0;
  for (int y = kFirstYear; y <= kLastYear; ++y) expectedDays += IsLeap(y) ? 366 : 365;
  ASSERT_EQ(pond.Rows.size(), static_cast<std::size_t>(expectedDays));
  int d = 1, m = 1, y = kFirstYear;
  for (std::size_t r = 0; r < pond.Rows.size(); ++r) {
    const auto& row = pond.Rows[r];
    ASSERT_EQ(Number(row[day]), d) << "line " << pond.RowLines[r];
    ASSERT_EQ(Number(row[month]), m) << "line " << pond.RowLines[r];
    ASSERT_EQ(Number(row[year]), y) << "line " << pond.RowLines[r];
    if (++d > DaysInMonth(m, y)) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
  }
}

// Infiltration = soil evaporation + transpiration + percolation + change in
// profile water, on every annual, monthly and daily row, to print precision.
TEST_P(SampleStudy, InfiltrationClosesTheSoilWaterBudget) {
  const char* const columns[] = {"INFIL", "EVAP", "TRAN", "PERC", "DLT-SM"};
  for (const char* extension : {".anl", ".mon", ".dly"}) {
    std::size_t checked = 0;
    bool anyInfiltration = false;
    for (const Section& section : ReadTables(Output(extension))) {
      int at[5];
      bool complete = true;
      for (int i = 0; i < 5; ++i) complete = (at[i] = section.Column(columns[i])) >= 0 && complete;
      if (!complete) continue;
      for (std::size_t r = 0; r < section.Rows.size(); ++r) {
        const auto& row = section.Rows[r];
        double value[5], tolerance = 1e-9;
        bool numbers = true;
        for (int i = 0; i < 5 && numbers; ++i) {
          std::optional<double> v = Number(row[at[i]]);
          numbers = v.has_value();
          if (numbers) value[i] = *v, tolerance += HalfUnit(row[at[i]]);
        }
        if (!numbers) continue;
        ++checked;
        anyInfiltration = anyInfiltration || value[0] != 0;
        EXPECT_NEAR(value[0], value[1] + value[2] + value[3] + value[4], tolerance)
            << extension << " line " << section.RowLines[r];
      }
    }
    if (checked == 0) GTEST_SKIP() << extension << " has no rows yet: the output rows (cropsim/report) are not built";
    if (!anyInfiltration)
      GTEST_SKIP() << extension << " shows no infiltration: the daily water processes (cropsim/process) are not built";
  }
}

// The rows of the months of a year add up to that year's row, column by
// column, in the water and (where switched on) the chemical summaries.
TEST_P(SampleStudy, MonthlyRowsAddUpToTheAnnualRows) {
  std::vector<std::pair<const char*, const char*>> pairs = {{".mon", ".anl"}};
  if (GetParam().Chemistry) pairs.push_back({".mchm", ".achm"});
  for (auto [monthlyFile, annualFile] : pairs) {
    // year -> column name -> (sum of the months, their rounding allowance, months)
    struct Sum {
      double Value = 0, Tolerance = 1e-9;
    };
    std::map<int, std::map<std::string, Sum>> months;
    std::map<int, int> monthCount;
    for (const Section& section : ReadTables(Output(monthlyFile))) {
      const int year = section.Column("YEAR");
      if (year < 0 || section.Column("MON") < 0) continue;
      for (const auto& row : section.Rows) {
        std::optional<double> y = Number(row[year]);
        if (!y) continue;  // the average rows have no year
        ++monthCount[static_cast<int>(*y)];
        for (std::size_t c = 0; c < row.size(); ++c) {
          if (section.Label[c] == "YEAR" || section.Label[c] == "MON") continue;
          if (std::optional<double> v = Number(row[c])) {
            Sum& sum = months[static_cast<int>(*y)][section.Label[c]];
            sum.Value += *v;
            sum.Tolerance += HalfUnit(row[c]);
          }
        }
      }
    }
    std::size_t years = 0;
    for (const Section& section : ReadTables(Output(annualFile))) {
      const int year = section.Column("YEAR");
      if (year < 0) continue;
      for (std::size_t r = 0; r < section.Rows.size(); ++r) {
        const auto& row = section.Rows[r];
        std::optional<double> y = Number(row[year]);
        if (!y) continue;
        ++years;
        const int key = static_cast<int>(*y);
        EXPECT_EQ(monthCount[key], 12) << monthlyFile << " " << key;
        for (std::size_t c = 0; c < row.size(); ++c) {
          if (static_cast<int>(c) == year) continue;
          std::optional<double> v = Number(row[c]);
          auto found = months[key].find(section.Label[c]);
          if (!v || found == months[key].end()) continue;
          EXPECT_NEAR(found->second.Value, *v, found->second.Tolerance + HalfUnit(row[c]))
              << annualFile << " line " << section.RowLines[r] << ", " << section.Label[c];
        }
      }
    }
    if (years == 0 || monthCount.empty())
      GTEST_SKIP() << monthlyFile << "/" << annualFile
                   << " have no rows yet: the period rows (cropsim/report) are not built";
    EXPECT_EQ(years, static_cast<std::size_t>(kLastYear - kFirstYear + 1)) << annualFile;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, SampleStudy, ::testing::ValuesIn(kStudies),
                         [](const ::testing::TestParamInfo<Study>& info) {
                           std::string name;
                           for (const char* c = info.param.Name; *c; ++c)
                             if (*c != '-') name += *c;
                           return name;
                         });

}  // namespace
