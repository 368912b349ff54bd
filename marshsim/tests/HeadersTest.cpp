// Exact lines of the output heads and rows.

#include <iterator>
#include <optional>

#include "common/tests/DiskFull.h"
#include "marshsim/report/Report.h"
#include "marshsim/tests/TestPond.h"

using namespace TestPond;

namespace {

std::vector<std::string> RunHeads(const Study& study, const std::string& Depths, const std::string& Sources,
                                  const std::string& Extra, const std::string& File) {
  study.Write("pond.pnd", PondInput("1 1 1990\r\n31 1 1990", Depths, Sources, Extra));
  MarshSim model;
  model.Simulate(study.Path("pond.pnd"));
  return study.Lines(File);
}

std::size_t IndexOf(const std::vector<std::string>& Lines, const std::string& Line) {
  return static_cast<std::size_t>(std::find(Lines.begin(), Lines.end(), Line) - Lines.begin());
}

}  // namespace

TEST(Headers, DepthColumnsSeasonAndPondToPondHead) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 1, 31), [](double) { return FieldDay{}; }));
  const std::string extra = "Growing Season\r\n15 5\r\n30 9\r\n";
  std::vector<std::string> dur = RunHeads(study, "0 3 1 0", WatershedBlock("field.fpin"), extra, "pond.dur");
  ASSERT_GE(dur.size(), 3u);
  EXPECT_EQ(dur[dur.size() - 2],
            "YEAR\tDEPTH (FT):\t   DRY\t  0.30\t  0.60\t  0.90\t  1.20\t  1.50\t  1.80\t  2.10\t  2.40\t  2.70\t  3.00");
  EXPECT_EQ(dur.back(), "1990\tDays      \t    31\t    31\t    31\t    31\t     0\t     0\t     0\t     0\t     0\t     0\t     0");

  std::vector<std::string> ind = study.Lines("pond.ind");
  EXPECT_LT(IndexOf(ind, "INUNDATION PERIODS\t\t\tDAYS INUNDATED\tWETLAND GROWING SEASON DEPTH-DURATION SUMMARY (May 15 "
                         "TO Sep 30)"),
            ind.size());
  EXPECT_LT(IndexOf(ind, "1990\t Jan  1\t Jan 31\t     31\t      0\t     0\t     0\t     0\t     0\t     0\t     0\t     "
                         "0\t     0\t     0\t     0\t     0"),
            ind.size());

  std::vector<std::string> ppin = study.Lines("pond.ppin");
  const std::size_t marker = IndexOf(ppin, "Pond Output");
  ASSERT_LT(marker + 3, ppin.size());
  EXPECT_EQ(ppin[marker + 1], "        DATE\tDAY\tMONTH\tYEAR\t    Seep\tSup Pump\tDrd Pump\tPipe Out\tSpillway");
  EXPECT_EQ(ppin[marker + 2], "            \t   \t     \t    \t    ft^3\t    ft^3\t    ft^3\t    ft^3\t    ft^3");
  EXPECT_EQ(ppin[marker + 3], "Jan 01, 1990\t  1\t    1\t1990\t    0.00\t    0.00\t    0.00\t    0.00\t    0.00");
}

TEST(Headers, SourcesInTheCommonHeaderAndDetailedColumns) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 1, 31), [](double) { return FieldDay{}; }));
  study.Write("upper.ppin", PondToPond(Date(1990, 1, 1), Date(1990, 1, 31), [](double) { return PondDay{}; }));
  const std::string d80(80, 'd'), d81(81, 'e');
  const std::string sources = "Watershed Fields\r\n2\r\n" + d80 + "\r\nfield.fpin\r\n10 0\r\n" + d81 +
                              "\r\nfield.fpin\r\n2.5 0\r\nInput Ponds\r\n1\r\nUpper\r\nupper.ppin\r\n0 0 0 0 0\r\n";
  std::vector<std::string> bdg = RunHeads(study, "0 4 1 0", sources, {}, "pond.bdg");
  EXPECT_LT(IndexOf(bdg, "     " + d80 + " 10.00"), bdg.size());
  EXPECT_LT(IndexOf(bdg, "     " + d81 + "   2.50"), bdg.size());
  const std::size_t head = IndexOf(bdg, "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES");
  ASSERT_LT(head + 4, bdg.size());
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(Cells(bdg[head + i]).size(), 16u + 4 + 5) << i;
  EXPECT_EQ(Cells(bdg[head + 1])[16], "  WF 1");
  EXPECT_EQ(Cells(bdg[head + 1])[19], "    WF2");
  EXPECT_EQ(Cells(bdg[head + 1])[20], "    POND 1");
  EXPECT_EQ(Cells(bdg[head + 1])[21], "   PI1");
  EXPECT_LT(IndexOf(bdg, "MAX VOLUME (AC-FT)             =       8.00"), bdg.size());
}

// The wetland summary's percentages round half a percent up: 23 of 40 years is 57.5 %.
TEST(Headers, WetlandSummaryPercentages) {
  Study study;
  LibraryScope scope{MarshSim::Context()};
  MarshSimState s;
  s.PrintInundation = true;
  s.InundationLimit = 14;
  s.SpillwayCrest = 4;
  s.YearCount = 40;
  s.WetYears = {40, 23, 11, 1, 0, 0, 0, 0, 0, 0, 0};
  // The area at a tenth of the crest is the table's acres: 0.235 is written 0.24.
  s.DepthAreaCount = 3;
  s.PondDepth = {0, 0, 0.4, 4};
  s.PondArea = {0, 0.1, 0.235, 1};
  s.InundationFile.Create(study.Path("pond.ind"));
  MarshSimOutput::WriteWetlandSummary(s);
  s.InundationFile.Close();
  std::vector<std::string> lines = study.Lines("pond.ind");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(Cells(lines[lines.size() - 2])[3], "  0.24");
  EXPECT_EQ(lines.back(), "YEARS  \t(%)   :\t  100%\t   58%\t   28%\t    3%\t    0%\t    0%\t    0%\t    0%\t    0%\t    0%\t    0%");
}

// Volumes are written as ft^3 divided by 43560: 1089 ft^3 is 0.025 acre-ft, 0.03 with two decimals.
TEST(Headers, DailyRowVolumesInAcreFeet) {
  Study study;
  LibraryScope scope{MarshSim::Context()};
  MarshSimState s;
  s.PrintDaily = true;
  s.DateText = "Jan 01, 1990";
  s.DayNumber = 1;
  s.Today.WatershedRunoff = 1089;
  s.Today.Inflow = 43560;
  s.DailyFile.Create(study.Path("pond.dly"));
  MarshSimOutput::WriteDayRows(s);
  s.DailyFile.Close();
  std::vector<std::string> lines = study.Lines("pond.dly");
  ASSERT_EQ(lines.size(), 1u);
  std::vector<std::string> cells = Cells(lines[0]);
  ASSERT_EQ(cells.size(), 26u);
  EXPECT_EQ(cells[2], "   1.00");
  EXPECT_EQ(cells[7], "     0.03");
}

// Each of the day's rows is its own step: when the graph row's write fails on
// a full disk and is retried, the daily row already written is not written a
// second time.
TEST(Headers, ARetriedRowWritesOnlyThatRowAgain) {
  Study study;
  KovaTest::DiskFullUntilPrompted disk;
  LibraryContext context;
  context.DecimalPoint = ".";
  context.EventLog.EventLogFile = study.Path("events.log");
  context.Prompt = &disk;
  LibraryScope scope{context};
  MarshSimState s;
  s.PrintDaily = s.PrintGraph = true;
  s.DateText = "Jan 01, 1990";
  s.DayNumber = 1;
  s.DailyFile.Create(study.Path("pond.dly"));
  s.GraphFile.Create(study.Path("pond.grf"));
  // The graph file's buffer nearly full, so its row must go to the disk.
  s.GraphFile.WriteAsciiLine(std::string(OutputFile::BufferSize - 2 - 40, 'x'));
  disk.Fill();
  int days = 0;
  Errors::Trap(context, "HeadersTest", "Day", {}, [&] {
    ++days;
    MarshSimOutput::WriteDayRows(s, [](const std::function<void()>& row) { Errors::Step(row); });
  });
  s.DailyFile.Close();
  s.GraphFile.Close();
  EXPECT_EQ(disk.Calls, 1);
  EXPECT_EQ(days, 1);
  EXPECT_EQ(study.Lines("pond.dly").size(), 1u);
  const std::vector<std::string> graph = study.Lines("pond.grf");
  ASSERT_FALSE(graph.empty());
  EXPECT_EQ(graph.back().substr(0, 12), "Jan 01, 1990");
}

// A row is written as Windows-1252 on disk: ASCII as it is, and a first text
// or a decimal point that is not ASCII converted (the row then takes the
// file's converting writer), whether it was built aside or in the file's
// buffer; a row built in the file and never written leaves nothing there.
TEST(Headers, RowsOnDiskInWindows1252) {
  Study study;
  LibraryContext context;
  LibraryScope scope{context};
  OutputFile file;
  file.Create(study.Path("rows.txt"));
  struct Case {
    const char* Point;
    const char* First;
  };
  for (bool inFile : {false, true}) {
    for (const Case& c : {Case{".", "Jan 01, 1990"}, Case{".", "Caf\xC3\xA9"}, Case{"\xC2\xB7", "Jan"}}) {
      context.DecimalPoint = c.Point;
      std::optional<MarshSimOutput::Row> row;
      if (inFile)
        row.emplace(file, c.First);
      else
        row.emplace(c.First);
      row->Number(1.5, 2, 6);
      row->WriteTo(file);
    }
    context.DecimalPoint = ".";
    MarshSimOutput::Row dropped(file, "dropped");
    dropped.Number(2.5, 2, 6);
  }
  file.Close();
  const std::string rows = "Jan 01, 1990\t  1.50\r\nCaf\xE9\t  1.50\r\nJan\t  1\xB7" "50\r\n";
  EXPECT_EQ(Slurp(study.Path("rows.txt")), rows + rows);
}

// A row longer than the rows' buffer, whose cells take every route (the
// common cell, a cell too wide or a value too large for it, which the
// general writer takes), holds the text the cells would have alone.
TEST(Headers, ALongRowOfEveryKindOfCell) {
  LibraryContext context;
  context.DecimalPoint = ".";
  LibraryScope scope{context};
  MarshSimOutput::Row row("first");
  std::string expected = "first";
  for (int i = 0; i < 900; ++i) {
    const double value = (i % 3 == 0 ? 1e12 : -0.5) * i + 0.125;
    const int32_t width = i % 7 == 0 ? 40 : 12;
    row.Number(value, i % 4, width);
    expected += Text::NumberCell(value, i % 4, width);
  }
  EXPECT_GT(expected.size(), 4096u) << "longer than the rows' buffer at first";
  EXPECT_EQ(row.Line(), expected);
}

// Cells of a planned row hold the general writer's text for every kind of
// value: zeros of either sign, values on a half of their last decimal, values
// whose units are just below or above the common cell's range, too wide for
// their cell or for any cell the common one takes; divided or not; with a
// decimal point of one ASCII character, of another, or of more than one byte.
TEST(Headers, PlannedCellsAreTheGeneralWritersCells) {
  static constexpr auto kPlan =
      MarshSimOutput::MakeCellPlan({{0, 1}, {0, 3}, {0, 10}, {1, 3}, {2, 3}, {2, 4}, {2, 6}, {2, 7, 43560.0},
                                    {3, 4}, {3, 5}, {3, 9, 43560.0}, {4, 6}, {4, 13, 43560.0}, {5, 8}, {6, 8},
                                    {6, 31}, {2, 31, 3.0}});
  const double values[] = {0.0,          -0.0,       1089.0,        -1089.0,   0.125,      -0.125,     0.005,
                           2.675,        1.0005,     -0.004,        -0.0004,   99.995,     999.995,    -9.995,
                           134217727.0,  134217728.0, 13421.77275,  0x1p27 / 1e6, 123456789.0, 1e15,  -1e15,
                           5e-324,       -5e-324,    1e-7,          12.5,      -12.5,      43560.0 * 0.0125,
                           1e300,        -1e300};
  for (const char* point : {".", ",", "\xC2\xB7"}) {
    LibraryContext context;
    context.DecimalPoint = point;
    LibraryScope scope{context};
    for (double value : values) {
      double row[std::size(kPlan.Shapes)];
      std::string expected = "x";
      for (std::size_t i = 0; i < std::size(row); ++i) {
        const MarshSimOutput::CellShape& shape = kPlan.Shapes[i];
        row[i] = value;
        MarshSimOutput::AddCell(expected, shape.Divisor != 1 ? value / shape.Divisor : value, shape.Decimals,
                                shape.Width);
      }
      MarshSimOutput::Row planned("x");
      planned.Numbers(row, kPlan);
      EXPECT_EQ(planned.Line(), expected) << "value " << Text::ShortestText(value) << " point " << point;
    }
  }
}

// A planned row built in a file whose buffer fills up midway, with a cell
// the general writer takes at its start, middle and end, is written whole.
TEST(Headers, APlannedRowAcrossAFullBuffer) {
  Study study;
  LibraryContext context;
  context.DecimalPoint = ".";
  LibraryScope scope{context};
  static constexpr auto kPlan = MarshSimOutput::MakeCellPlan({{2, 4}, {3, 9}, {0, 6}, {2, 7}, {2, 4}});
  const double cells[][5] = {
      {1.25, -3.5, 0, 12345, 0.5}, {1e300, 2, 3, 4, 5}, {1, 2, 1e300, 4, 5}, {1, 2, 3, 4, 1e300}};
  OutputFile file;
  file.Create(study.Path("planned.txt"));
  std::string expected;
  const std::string filler(997, 'f');
  for (int line = 0; line < 400; ++line) {
    file.WriteLine(filler);
    expected += filler + "\r\n";
    const auto& values = cells[line % std::size(cells)];
    MarshSimOutput::Row row(file, "day");
    row.Numbers(values, kPlan);
    row.WriteTo(file);
    expected += "day";
    for (std::size_t i = 0; i < std::size(values); ++i)
      MarshSimOutput::AddCell(expected, values[i], kPlan.Shapes[i].Decimals, kPlan.Shapes[i].Width);
    expected += "\r\n";
  }
  file.Close();
  EXPECT_GT(expected.size(), 3 * OutputFile::BufferSize);
  EXPECT_EQ(Slurp(study.Path("planned.txt")), expected);
}

// The average tables' cells hold the general writer's text: every calendar
// day holds one hard value in each of its sums, whose daily, monthly and
// annual averages are written in their columns' shapes (volumes divided into
// acre-feet, precipitation in inches as they are).
TEST(Headers, AverageTablesCellsAreTheGeneralWritersCells) {
  // Each column: its sum's number, width, and decimals in the daily, monthly and annual tables.
  struct Column {
    int Sum, Width, Daily, Monthly, Annual;
  };
  const Column columns[] = {{3, 7, 2, 2, 2},   {4, 7, 2, 2, 2},  {5, 7, 2, 2, 2},  {1, 7, 2, 2, 2},
                            {6, 10, 3, 2, 2},  {7, 9, 2, 2, 2},  {20, 11, 2, 2, 2}, {8, 9, 2, 2, 2},
                            {9, 9, 3, 2, 2},   {21, 9, 2, 2, 2}, {22, 9, 2, 2, 2}, {23, 9, 2, 2, 2},
                            {24, 9, 2, 2, 2},  {25, 9, 2, 2, 2}, {10, 8, 3, 2, 2}, {11, 9, 2, 2, 2},
                            {12, 8, 4, 3, 2},  {13, 7, 2, 2, 2}, {14, 9, 2, 2, 2}, {15, 8, 3, 2, 2},
                            {16, 12, 3, 2, 2}, {17, 9, 3, 2, 2}, {18, 8, 2, 2, 2}, {19, 8, 2, 2, 2}};
  const auto expected = [&](double Value, int Column::*Decimals) {
    std::string cells;
    for (const Column& c : columns)
      MarshSimOutput::AddCell(cells, c.Sum > 2 ? Value / SquareFeetPerAcre : Value, c.*Decimals, c.Width);
    return cells;
  };
  for (double value : {0.0, -0.0, 1089.0, 0.125, -0.0004 * 43560, 2.675, 43560.0 * 0.0125, 1234567.0, 1e300}) {
    Study study;
    LibraryScope scope{MarshSim::Context()};
    MarshSimState s;
    s.DailyFile.Create(study.Path("pond.dly"));
    s.MonthlyFile.Create(study.Path("pond.mon"));
    s.AnnualFile.Create(study.Path("pond.anl"));
    for (auto& month : s.CalendarDaySums)
      for (PondDaySums& day : month) {
        day.Count = 1;
        std::fill(std::begin(day.Sum), std::end(day.Sum), value);
      }
    MarshSimOutput::WriteAverages(s, s.CalendarDaySums);
    for (OutputFile* file : {&s.DailyFile, &s.MonthlyFile, &s.AnnualFile}) file->Close();
    // The month's and the year's sums are added in the order the writer adds them.
    double year = 0;
    std::vector<std::string> months;
    for (int32_t m = 1; m <= 12; ++m) {
      double month = value;
      for (int32_t d = 2; d <= DateTime::DaysInMonth(m, 2000); ++d) month += value;
      year = m == 1 ? month : year + month;
      months.push_back(expected(month, &Column::Monthly));
    }
    const std::vector<std::string> daily =
        TableAfter(study.Lines("pond.dly"), "AVERAGE DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
    ASSERT_EQ(daily.size(), 366u);
    for (const std::string& row : daily)
      EXPECT_EQ(row.substr(row.find('\t', row.find('\t') + 1)), expected(value, &Column::Daily)) << value;
    const std::vector<std::string> monthly =
        TableAfter(study.Lines("pond.mon"), "AVERAGE MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
    ASSERT_EQ(monthly.size(), 12u);
    for (std::size_t m = 0; m < 12; ++m)
      EXPECT_EQ(monthly[m].substr(monthly[m].find('\t', monthly[m].find('\t') + 1)), months[m]) << value;
    const std::vector<std::string> annual =
        TableAfter(study.Lines("pond.anl"), "AVERAGE ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
    ASSERT_EQ(annual.size(), 1u);
    EXPECT_EQ(annual[0].substr(annual[0].find('\t')), expected(year, &Column::Annual)) << value;
  }
}

// The monthly and annual rows' cells hold the general writer's text for a
// table of hard values: volumes divided into acre-feet, the precipitation in
// inches as it is, the seepage with three decimals a month and two a year.
TEST(Headers, MonthlyAndAnnualRowsCellsAreTheGeneralWritersCells) {
  const int widths[] = {7, 7, 7, 7, 10, 9, 11, 9, 9, 9, 9, 9, 9, 9, 8, 9, 8, 7, 9, 8, 12, 9, 8, 8};
  const auto cells = [&](double Value, int SeepageDecimals) {
    std::string line;
    for (std::size_t i = 0; i < std::size(widths); ++i)
      MarshSimOutput::AddCell(line, i == 3 ? Value : Value / SquareFeetPerAcre, i == 16 ? SeepageDecimals : 2,
                              widths[i]);
    return line;
  };
  for (double value : {0.0, -0.0, 1089.0, 0.125, -0.0004 * 43560, 2.675, 43560.0 * 0.0125, 1234567.0, 1e300}) {
    Study study;
    LibraryScope scope{MarshSim::Context()};
    MarshSimState s;
    s.PrintMonthly = s.PrintAnnual = true;
    s.Month = 3;
    s.Year = 1990;
    for (PondVolumes* sums : {&s.MonthSums, &s.YearSums})
      for (double PondVolumes::*field :
           {&PondVolumes::Inflow, &PondVolumes::Outflow, &PondVolumes::StorageChange, &PondVolumes::Precip,
            &PondVolumes::WatershedRunoff, &PondVolumes::Interflow, &PondVolumes::External, &PondVolumes::BankRunoff,
            &PondVolumes::SeepIn, &PondVolumes::SupplyIn, &PondVolumes::DrawdownIn, &PondVolumes::PipeIn,
            &PondVolumes::SpillIn, &PondVolumes::Evaporation, &PondVolumes::Infiltration, &PondVolumes::Seepage,
            &PondVolumes::Irrigation, &PondVolumes::Supply, &PondVolumes::Drawdown, &PondVolumes::Pipe,
            &PondVolumes::Spillway, &PondVolumes::IrrigationDeficit, &PondVolumes::SupplyDeficit,
            &PondVolumes::PrecipDepth})
        sums->*field = value;
    s.MonthlyFile.Create(study.Path("pond.mon"));
    s.AnnualFile.Create(study.Path("pond.anl"));
    MarshSimOutput::WriteMonthlyRow(s);
    MarshSimOutput::WriteAnnualRow(s);
    s.MonthlyFile.Close();
    s.AnnualFile.Close();
    EXPECT_EQ(study.Lines("pond.mon"), std::vector<std::string>{"Mar\t1990" + cells(value, 3)}) << value;
    EXPECT_EQ(study.Lines("pond.anl"), std::vector<std::string>{"1990" + cells(value, 2)}) << value;
  }
}
