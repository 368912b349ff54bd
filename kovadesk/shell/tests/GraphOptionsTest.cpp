// The shipped graph options against what the models write: the sample studies
// run in the data root's layout, and every series of the "Field" and "Pond"
// graph options names a column of their graph files, every column is reached by
// a series, and the graph file templates define every column.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "kovadesk/testsupport/DeskTestSupport.h"
#include "common/Codepage.h"
#include "common/Text.h"
#include "cropsim/CropSim.h"
#include "marshsim/MarshSim.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace fs = std::filesystem;
using namespace DeskTest;

namespace {

// Runs the sample studies and holds the shipped graph options and templates against the graph
// files that result. The suite setup copies the shipped folders to a temporary root, runs the
// models once and shares the outcome through statics. One test asserts that the runs completed.
// The other reads each file's header row with Columns, which cleans the names with this function,
// then follows each series to its chart, style and columns. Only spaces are stripped, not tabs,
// and a text of spaces alone comes back empty.
std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t start = text.find_first_not_of(' ');
  // The loop above has already emptied a text of spaces alone, so npos means empty here; passing
  // npos to substr would throw.
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The column headers of a graph file's table.
std::vector<std::string> Columns(const std::string& file, const std::string& table) {
  // Read as bytes, so a CR LF line end leaves a CR that must come off before the line is compared
  // with the table name.
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The table's name stands alone on its line, and the line after it holds the headers.
    if (line != table) continue;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> columns;
    size_t start = 0;
    for (;;) {
      size_t tab = line.find('\t', start);
      // With "Date", a tab and "Runoff", the first pass takes characters 0 to 3 and moves start to
      // 5; the second finds no tab and takes the rest. A tab at the end of the line would add an
      // empty last name.
      columns.push_back(Trim(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    return columns;
  }
  // A file that cannot be opened and a table that is not found both end here; the caller's size
  // check then fails with the file's name.
  return {};
}

// The sample studies, run once in a copy of the data root's layout.
class GraphOptions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process number keeps test programs running at the same time out of each other's folders.
    root_ = new std::string(fs::temp_directory_path() / ("kova-graph-" + std::to_string(getpid())));
    // Clears what an earlier process with the same number may have left.
    fs::remove_all(*root_);
    fs::create_directories(*root_);
    fs::copy(ShippedData() + "/Field", *root_ + "/Field", fs::copy_options::recursive);
    fs::copy(ShippedData() + "/Pond", *root_ + "/Pond", fs::copy_options::recursive);
    for (const char* name : {"sandy-loam", "silty-clay-loam"}) {
      CropSim field;
      std::string input = *root_ + "/Field/Sample/" + name + "/" + name + ".kvf";
      // The outcome is only recorded here, so that a failed run is reported under its study's name
      // by a test.
      results_[name] = field.Simulate(input) == SimulationResult::Completed;
    }
    MarshSim pond;
    results_["farm-pond"] = pond.Simulate(*root_ + "/Pond/Sample/farm-pond/farm-pond.pnd") == SimulationResult::Completed;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
  }

  struct Kind {
    std::string Type, Table;
    std::vector<std::string> Files;
  };
  // A function rather than a constant, because the paths need root_, which is null until the suite
  // setup has run.
  static std::vector<Kind> Kinds() {
    return {{"Field",
             "Field Output",
             {*root_ + "/Field/Sample/sandy-loam/sandy-loam.grf",
              *root_ + "/Field/Sample/silty-clay-loam/silty-clay-loam.grf"}},
            {"Pond", "Pond Output", {*root_ + "/Pond/Sample/farm-pond/farm-pond.grf"}}};
  }

  static std::string* root_;
  static std::map<std::string, bool> results_;
};
std::string* GraphOptions::root_ = nullptr;
std::map<std::string, bool> GraphOptions::results_;

TEST_F(GraphOptions, TheSampleStudiesRunInTheDataRootLayout) {
  for (const auto& [name, completed] : results_) EXPECT_TRUE(completed) << name;
}

TEST_F(GraphOptions, EverySeriesNamesAColumnAndEveryColumnHasASeries) {
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.Type);
    std::set<std::string> columns;
    for (const std::string& file : kind.Files) {
      std::vector<std::string> found = Columns(file, kind.Table);
      // Needs "Date" and at least one more column, which also keeps begin() + 1 below within the
      // vector.
      ASSERT_GT(found.size(), 1u) << file;
      // The set is the union over the kind's files, so a column written by only one of the studies
      // must have a series too.
      columns.insert(found.begin() + 1, found.end());  // after "Date"
    }
    Database options;
    options.SetTemplateFile(ShippedData() + "/System/GraphOptions.ftmp");
    options.SetDataFile(ShippedData() + "/System/Graph/" + kind.Type + ".kgo");
    ASSERT_TRUE(options.OpenDatabase(Data, false));
    auto charts = options.AddTable("Charts");
    auto fields = options.AddTable("Fields");
    auto styles = options.AddTable("Styles");
    auto groups = options.AddTable("Chart Groups");
    auto settings = options.AddTable("Graph Options");
    // Without a record the loop over the series would check nothing.
    ASSERT_GT(fields->RecordCount(), 0);

    settings->MoveFirst();
    EXPECT_EQ(settings->ValueString("Data Table Name"), kind.Table);
    std::set<std::string> titles, headings, styleNumbers;
    // The position is above 0 while on a record, so an empty table ends the loop at once. Groups
    // are read before charts, and charts and styles before fields, because each later loop looks
    // up names gathered earlier.
    for (groups->MoveFirst(); groups->AbsolutePosition() > 0; groups->MoveNext())
      headings.insert(groups->ValueString("Heading"));
    for (charts->MoveFirst(); charts->AbsolutePosition() > 0; charts->MoveNext()) {
      titles.insert(charts->ValueString("Title"));
      EXPECT_TRUE(headings.count(charts->ValueString("Group"))) << charts->ValueString("Title");
    }
    for (styles->MoveFirst(); styles->AbsolutePosition() > 0; styles->MoveNext())
      styleNumbers.insert(styles->ValueString("Number"));

    std::set<std::string> reached;
    for (fields->MoveFirst(); fields->AbsolutePosition() > 0; fields->MoveNext()) {
      std::string y = fields->ValueString("Y Field");
      bool enumerated = fields->ValueNumber("Enumerated") != 0;
      EXPECT_EQ(fields->ValueString("X Field"), "Date");
      EXPECT_TRUE(titles.count(fields->ValueString("Chart"))) << y;
      EXPECT_TRUE(styleNumbers.count(fields->ValueString("Style"))) << y;
      int matches = 0;
      for (const std::string& column : columns) {
        // An enumerated series uses its Y field as a pattern and may cover several columns; any
        // other must equal the column's name exactly.
        if (enumerated ? Text::LikeTextPattern(column, y) : column == y) {
          ++matches;
          reached.insert(column);
        }
      }
      EXPECT_GT(matches, 0) << "the series " << y << " names no column";
    }
    // The opposite direction: a column that no series matched is reported here.
    for (const std::string& column : columns) EXPECT_TRUE(reached.count(column)) << "no series shows " << column;

    // The graph file's template defines every column, so the viewer reads them as numbers.
    Database graph;
    graph.SetTemplateFile(ShippedData() + "/System/Graph/" + kind.Type + "Graph.ftmp");
    auto table = graph.GetTable(kind.Table);
    ASSERT_TRUE(table);
    // Checked before a data file is set, so the fields found come from the template alone.
    for (const std::string& column : columns) EXPECT_TRUE(table->GetField(column)) << column;
    graph.SetDataFile(kind.Files.front());
    auto data = graph.OpenRecordset(kind.Table, Data, false);
    ASSERT_TRUE(data);
    // Twenty years of 365 days make 7300, and five leap days bring that to 7305.
    EXPECT_GE(data->RecordCount(), 7305);  // 20 years of days
  }
}

}  // namespace
