// Whole pond runs over small field-to-pond and pond-to-pond fixtures.

#include <cmath>
#include <cstdio>

#include "common/tests/NonRegularFiles.h"
#include "marshsim/tests/TestPond.h"

using namespace TestPond;

namespace {

// A rainy spell every tenth day, evaporation every day, drainage in spring.
FieldDay Weather(double Date) {
  DateTime::DateParts p = DateTime::SplitDate(Date);
  FieldDay d;
  d.PET = p.Month >= 5 && p.Month <= 9 ? 0.25 : 0.05;
  if (static_cast<int64_t>(Date) % 10 == 0) {
    d.Precip = 1.5;
    d.Runoff = 0.6;
  }
  if (p.Month >= 3 && p.Month <= 5) d.Drainage = 0.1;
  if (p.Month == 7) d.Drainage = -0.05;
  return d;
}

struct PondRun {
  SimulationResult Result;
  std::vector<std::string> Errors;
  std::vector<std::string> Warnings;
};

PondRun RunPond(const Study& study, const std::string& Input, Recorder* Listener = nullptr) {
  study.Write("pond.pnd", Input);
  MarshSim model;
  if (Listener) model.AddListener(Listener);
  SimulationResult result = model.Simulate(study.Path("pond.pnd"));
  return {result, model.Errors(), model.Warnings()};
}

const char* const FullDepths = "0.5 4 1 1";

}  // namespace

TEST(Simulate, MissingInputCreatesNothingAndFails) {
  Study study;
  MarshSim model;
  Recorder recorder;
  model.AddListener(&recorder);
  EXPECT_EQ(model.Simulate(""), SimulationResult::Failed);
  EXPECT_EQ(model.Simulate(study.Path("none.pnd")), SimulationResult::Failed);
  EXPECT_FALSE(model.Errors().empty());
  EXPECT_FALSE(study.Exists("none.bdg"));
  EXPECT_TRUE(recorder.Ranges.empty());
}

// An input or a source file that is a pipe (here with no writer: a read that
// opened it would wait for ever) fails the run at once, naming it; nothing
// else is read.
TEST(Simulate, APipeAsInputOrSourceFailsAtOnce) {
  Study study;
  ASSERT_TRUE(KovaTest::MakePipe(study.Path("pipe.pnd")));
  ASSERT_TRUE(KovaTest::MakePipe(study.Path("field.fpin")));
  PondRun piped{SimulationResult::Completed, {}, {}};
  EXPECT_TRUE(KovaTest::EndsPromptly(study.Path("pipe.pnd"), [&] {
    MarshSim model;
    piped.Result = model.Simulate(study.Path("pipe.pnd"));
    piped.Errors = model.Errors();
  }));
  EXPECT_EQ(piped.Result, SimulationResult::Failed);
  EXPECT_EQ(piped.Errors, std::vector<std::string>{"The input file " + study.Path("pipe.pnd") + " is not a regular file."});
  PondRun run{SimulationResult::Completed, {}, {}};
  EXPECT_TRUE(KovaTest::EndsPromptly(study.Path("field.fpin"), [&] {
    run = RunPond(study, PondInput("1 1 1990\r\n31 12 1990", "0 4 2 0", WatershedBlock("field.fpin")));
  }));
  EXPECT_EQ(run.Result, SimulationResult::Failed);
  std::string errors;
  for (const std::string& error : run.Errors) errors += error + "\n";
  EXPECT_NE(errors.find("CANNOT OPEN field.fpin: Path/File access error: " + study.Path("field.fpin") +
                        " is not a regular file"),
            std::string::npos)
      << errors;
}

// Over three years with rain, evaporation, seepage to a water table, an outlet
// pipe, pumps and an input pond, inflows less outflows equal the change in
// storage every day (detailed rows) and every year (annual rows).
TEST(Simulate, BudgetClosesEveryDayAndEveryYear) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1992, 12, 31), Weather));
  study.Write("upper.ppin", PondToPond(Date(1990, 1, 1), Date(1992, 12, 31), [](double d) {
                PondDay p;
                p.Spillway = static_cast<int64_t>(d) % 7 == 0 ? 4800 : 0;
                p.Seepage = -20;  // the upper pond draws from its water table
                return p;
              }));
  study.Write("irrigated.fpin", FieldToPond(Date(1990, 1, 1), Date(1992, 12, 31), [](double d) {
                FieldDay f;
                DateTime::DateParts p = DateTime::SplitDate(d);
                if (p.Month >= 6 && p.Month <= 8 && p.Day % 7 == 0) f.Irrigation = 1.0;
                return f;
              }));
  const std::string extra =
      "Irrigated Fields\r\n1\r\nCorn\r\nirrigated.fpin\r\n5 75\r\n"
      "Input Ponds\r\n1\r\nUpper pond\r\nupper.ppin\r\n100 0 0 0 25\r\n"
      "Seepage Rate\r\n2\r\n1 1 0.2\r\n1 7 0.4\r\n"
      "Water Table\r\n2\r\n1 1 0.5\r\n1 7 2.5\r\n"
      "Outlet Pipe: Date-Crest\r\n2\r\n1 4 2\r\n1 10 3\r\n"
      "Outlet Pipe: Stage-Discharge\r\n2\r\n0.5 0.1\r\n2 1\r\n"
      "External Input\r\n3 1 1\r\n1 11 28 2 20\r\n"
      "Supply Pump\r\n1 1\r\n1 5 30 9 10\r\n"
      "Drawdown Pump\r\n3.5 2 1\r\n1 3 30 4 50\r\n";
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 12 1992", FullDepths, WatershedBlock("field.fpin"), extra));
  ASSERT_EQ(run.Result, SimulationResult::Completed) << (run.Errors.empty() ? "" : run.Errors.front());
  EXPECT_TRUE(run.Warnings.empty());

  std::vector<std::string> detailed = TableAfter(study.Lines("pond.bdg"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 3);
  ASSERT_EQ(detailed.size(), 365u + 366u + 365u);
  for (const std::string& row : detailed) {
    std::vector<std::string> c = Cells(row);
    ASSERT_EQ(c.size(), 16u + 2 + 1 + 5);
    EXPECT_LE(std::fabs(Value(c[9])), 0.005) << row;                            // budget error, ft^3
    EXPECT_LE(std::fabs(Value(c[6]) - Value(c[7]) - Value(c[8])), 1.5) << row;  // printed whole ft^3
    EXPECT_GE(Value(c[3]), 0) << row;                                           // volume
  }
  std::vector<std::string> annual = TableAfter(study.Lines("pond.anl"), "ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(annual.size(), 3u);
  for (const std::string& row : annual) {
    std::vector<std::string> c = Cells(row);
    ASSERT_EQ(c.size(), 25u);
    EXPECT_LE(std::fabs(Value(c[1]) - Value(c[2]) - Value(c[3])), 0.015) << row;
  }
  // The monthly rows add up to the annual rows.
  std::vector<std::string> monthly = TableAfter(study.Lines("pond.mon"), "MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(monthly.size(), 36u);
  double inflow = 0;
  for (int m = 0; m < 12; ++m) inflow += Value(Cells(monthly[m])[2]);
  EXPECT_NEAR(inflow, Value(Cells(annual[0])[1]), 0.07);
}

TEST(Simulate, OutputsAreWindows1252WithCrLf) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1995, 1, 1), Date(1995, 12, 31), Weather));
  PondRun run = RunPond(study, PondInput("1 1 1995\r\n31 12 1995", FullDepths, WatershedBlock("field.fpin")));
  ASSERT_EQ(run.Result, SimulationResult::Completed);
  const std::string daily = Slurp(study.Path("pond.dly"));
  EXPECT_NE(daily.find("  ac\xb7" "ft"), std::string::npos);
  EXPECT_EQ(daily.find("\xc2\xb7"), std::string::npos);
  for (std::size_t i = 0; i < daily.size(); ++i) {
    if (daily[i] == '\n') {
      ASSERT_EQ(daily[i - 1], '\r');
    }
  }

  const std::vector<std::string> ppin = study.Lines("pond.ppin");
  ASSERT_GE(ppin.size(), 5u);
  EXPECT_EQ(ppin[0], "OUTPUT FROM POND FOR POND SIMULATION");
  std::vector<std::string> rows = TableAfter(ppin, "Pond Output", 2);
  ASSERT_EQ(rows.size(), 365u);
  EXPECT_EQ(rows[0].substr(0, 12 + 4 + 6 + 5), "Jan 01, 1995\t  1\t    1\t1995");
  // The average tables: every day of a common year, every month, the year.
  const std::vector<std::string> dly = study.Lines("pond.dly");
  EXPECT_EQ(TableAfter(dly, "AVERAGE DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2).size(), 365u);
  const std::vector<std::string> averageMonths =
      TableAfter(study.Lines("pond.mon"), "AVERAGE MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(averageMonths.size(), 12u);
  EXPECT_EQ(averageMonths[0].substr(0, 8), "Jan\t    ");
  EXPECT_EQ(TableAfter(study.Lines("pond.anl"), "AVERAGE ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2).size(), 1u);
}

// Output names come from the input's file name only: a point in a folder name
// (common on Linux: ~/.local/share/...) is no extension point, and an input
// without an extension gives its whole name to the outputs.
TEST(Simulate, OutputsSitBesideAnInputInAFolderWithAPoint) {
  Study study;
  std::filesystem::create_directories(study.Path(".local/runs.v2"));
  study.Write(".local/runs.v2/field.fpin", FieldToPond(Date(1995, 1, 1), Date(1995, 1, 31), Weather));
  study.Write(".local/runs.v2/pond",
              PondInput("1 1 1995\r\n31 1 1995", FullDepths, WatershedBlock("field.fpin")));
  MarshSim model;
  ASSERT_EQ(model.Simulate(study.Path(".local/runs.v2/pond")), SimulationResult::Completed);
  for (const char* extension : {".ppin", ".dly", ".mon", ".anl", ".bdg"}) {
    EXPECT_TRUE(study.Exists(std::string(".local/runs.v2/pond") + extension)) << extension;
    EXPECT_FALSE(study.Exists(std::string(".local/runs") + extension)) << extension;
    EXPECT_FALSE(study.Exists(std::string(".local/runs.v2/pond") + extension + extension));
  }
  EXPECT_EQ(Slurp(study.Path(".local/runs.v2/pond.ppin")).rfind("OUTPUT FROM POND FOR POND SIMULATION", 0), 0u);
}

// A watershed file that ends on 9 June: the run ends early, the days to 9 June
// are written, June's row covers its nine days and no later month or year is
// written; the warning names the last day simulated and follows the last row.
TEST(Simulate, WatershedFileEndingEarlyEndsTheRunWithItsDays) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1991, 6, 9), Weather));
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 12 1992", FullDepths, WatershedBlock("field.fpin")));
  EXPECT_EQ(run.Result, SimulationResult::EndedEarly);
  EXPECT_TRUE(run.Errors.empty());
  ASSERT_EQ(run.Warnings.size(), 1u);
  EXPECT_EQ(run.Warnings[0], "THE RUN ENDED EARLY AFTER Jun 09, 1991, THE LAST DAY SIMULATED: WATERSHED FIELD 1 "
                             "(field.fpin) HAS NO ROW FOR Jun 10, 1991");
  const std::vector<std::string> bdg = study.Lines("pond.bdg");
  ASSERT_FALSE(bdg.empty());
  EXPECT_EQ(bdg.back(), run.Warnings[0]);
  EXPECT_EQ(bdg[bdg.size() - 2].substr(0, 12), "Jun 09, 1991");
  std::vector<std::string> daily = TableAfter(study.Lines("pond.dly"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(daily.size(), 365u + 160u);
  EXPECT_EQ(daily.back().substr(0, 12), "Jun 09, 1991");
  std::vector<std::string> monthly = TableAfter(study.Lines("pond.mon"), "MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(monthly.size(), 18u);
  EXPECT_EQ(monthly.back().substr(0, 8), "Jun\t1991");
  std::vector<std::string> durations =
      TableAfter(study.Lines("pond.dur"), "NUMBER OF DAYS POND DEPTH GREATER THAN GIVEN DEPTHS (10% INTERVALS)", 1);
  ASSERT_EQ(durations.size(), 2u);
  EXPECT_EQ(Value(Cells(durations[1])[2]), 160);  // the pond never dries: 160 days in class 0
}

// A file ending on 31 December: the run stops there without an empty January
// row or an empty year, and the wetland summary counts the years simulated.
TEST(Simulate, RunEndingAtAYearsEndWritesNoEmptyYear) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 12, 31), Weather));
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 12 1991", "0.5 4 2 1", WatershedBlock("field.fpin")));
  EXPECT_EQ(run.Result, SimulationResult::EndedEarly);
  EXPECT_EQ(TableAfter(study.Lines("pond.mon"), "MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2).size(), 12u);
  EXPECT_EQ(TableAfter(study.Lines("pond.anl"), "ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2).size(), 1u);
  std::vector<std::string> ind = study.Lines("pond.ind");
  std::vector<std::string> years = TableAfter(ind, "PERCENTAGE OF YEARS POND DEPTH GREATER THAN GIVEN DEPTHS (10% INTERVALS)", 3);
  ASSERT_EQ(years.size(), 1u);
  EXPECT_EQ(Cells(years[0])[2], "  100%");  // wet all season in the one year simulated
}

// An irrigated field whose file starts on 1 April withdraws nothing before it,
// with one warning line; an input pond whose file ends on 31 May brings nothing
// after it.
TEST(Simulate, LateOrEndedSourceContributesNothingWithAWarning) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 12, 31), [](double) { return FieldDay{}; }));
  study.Write("irrigated.fpin", FieldToPond(Date(1990, 4, 1), Date(1990, 12, 31), [](double) {
                FieldDay f;
                f.Irrigation = 1;
                return f;
              }));
  study.Write("upper.ppin", PondToPond(Date(1990, 1, 1), Date(1990, 5, 31), [](double) {
                PondDay p;
                p.Spillway = 4800;
                return p;
              }));
  const std::string extra =
      "Irrigated Fields\r\n1\r\nCorn\r\nirrigated.fpin\r\n1 100\r\n"
      "Input Ponds\r\n1\r\nUpper\r\nupper.ppin\r\n0 0 0 0 25\r\n";
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 12 1990", "0 4 2 0", WatershedBlock("field.fpin"), extra));
  ASSERT_EQ(run.Result, SimulationResult::Completed);
  ASSERT_EQ(run.Warnings.size(), 2u);
  EXPECT_NE(run.Warnings[0].find("IRRIGATED FIELD 1 HAS NO ROW FOR Jan 01, 1990"), std::string::npos);
  EXPECT_NE(run.Warnings[1].find("INPUT POND 1 HAS NO ROW FOR Jun 01, 1990"), std::string::npos);
  const std::vector<std::string> bdg = study.Lines("pond.bdg");
  EXPECT_NE(std::find(bdg.begin(), bdg.end(), run.Warnings[0]), bdg.end());

  std::vector<std::string> daily = TableAfter(study.Lines("pond.dly"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(daily.size(), 365u);
  const auto column = [&](int day, int cell) { return Value(Cells(daily[day - 1])[cell]); };
  EXPECT_EQ(column(1, 19) + column(1, 20), 0);  // no irrigation demand on 1 January
  EXPECT_NEAR(column(91, 19) + column(91, 20), 1.0 / 12, 0.005);  // 1 April: 1 in on 1 acre
  EXPECT_NEAR(column(151, 15), 1200 / SquareFeetPerAcre, 0.005);  // 31 May: a quarter of 4800 ft^3
  EXPECT_EQ(column(152, 15), 0);                                  // 1 June: the file has ended
}

TEST(Simulate, InputErrorsFailTheRunAndStayInTheDetailedFile) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 12, 31), Weather));
  const std::string extra = "Seepage Rate\r\n2\r\n1 5 0.2\r\n1 5 0.4\r\n";
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 12 1990", "0.5 0 1 1", WatershedBlock("field.fpin"), extra,
                                     "Print Options: Annual = 0"));
  EXPECT_EQ(run.Result, SimulationResult::Failed);
  std::vector<std::string> bdg = study.Lines("pond.bdg");
  std::vector<std::string> list = TableAfter(bdg, "DATA INPUT ERROR(S):", 0);
  // A crest of 0 is reported once; the checks that divide by it are not run.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], "\tSPILLWAY CREST (0.00) FEET MUST BE ABOVE THE POND BASE");
  EXPECT_EQ(list[1], "\tSEEPAGE RATE ROW 2: DATES MUST RUN THROUGH THE YEAR, ONE ROW A DAY");
  EXPECT_EQ(run.Errors.size(), 2u);
}

TEST(Simulate, CancelInJuneKeepsTheYearsRowsAndAverages) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1998, 1, 1), Date(1999, 12, 31), Weather));
  Recorder recorder;
  recorder.CancelMonth = 6;
  recorder.CancelYear = 1999;
  PondRun run = RunPond(study, PondInput("15 3 1998\r\n31 12 1999", FullDepths, WatershedBlock("field.fpin")), &recorder);
  EXPECT_EQ(run.Result, SimulationResult::Cancelled);
  ASSERT_FALSE(recorder.Months.empty());
  EXPECT_EQ(recorder.Months.front(), std::make_pair(3, 1998));
  ASSERT_EQ(recorder.Ranges.size(), 1u);
  std::vector<std::string> daily = TableAfter(study.Lines("pond.dly"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  EXPECT_EQ(daily.front().substr(0, 12), "Mar 15, 1998");
  EXPECT_EQ(daily.back().substr(0, 12), "May 31, 1999");
  std::vector<std::string> annual = TableAfter(study.Lines("pond.anl"), "ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(annual.size(), 2u);
  EXPECT_EQ(annual[1].substr(0, 4), "1999");
  EXPECT_FALSE(TableAfter(study.Lines("pond.dly"), "AVERAGE DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2).empty());
}

TEST(Simulate, WithoutDetailedAndEchoTheDetailedFileIsRemoved) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 12, 31), Weather));
  study.Write("pond.mon", "stale");
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 1 1990", FullDepths, WatershedBlock("field.fpin"), {},
                                     "Print Options: Annual = 1"));
  EXPECT_EQ(run.Result, SimulationResult::Completed);
  EXPECT_FALSE(study.Exists("pond.bdg"));
  EXPECT_FALSE(study.Exists("pond.mon"));
  EXPECT_TRUE(study.Exists("pond.ppin"));
  EXPECT_TRUE(study.Exists("pond.anl"));
}

// A run from 15 March to 30 June: no average rows before 15 March, no month row
// for January to March (counts 0, 0 and 17) and no year row; the open
// inundation period ends on the last day simulated.
TEST(Simulate, PartYearAveragesAndOpenPeriod) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1998, 1, 1), Date(1998, 12, 31), Weather));
  PondRun run = RunPond(study, PondInput("15 3 1998\r\n30 6 1998", FullDepths, WatershedBlock("field.fpin")));
  ASSERT_EQ(run.Result, SimulationResult::Completed);
  std::vector<std::string> days =
      TableAfter(study.Lines("pond.dly"), "AVERAGE DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(days.size(), 17u + 30 + 31 + 30);
  EXPECT_EQ(days.front().substr(0, 16), "Mar 15      \t 75");
  std::vector<std::string> months =
      TableAfter(study.Lines("pond.mon"), "AVERAGE MONTHLY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months.front().substr(0, 3), "Apr");
  EXPECT_TRUE(TableAfter(study.Lines("pond.anl"), "AVERAGE ANNUAL VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2).empty());
  std::vector<std::string> periods = TableAfter(study.Lines("pond.ind"), "INUNDATION PERIODS\t\t\tDAYS INUNDATED\t"
                                                "WETLAND GROWING SEASON DEPTH-DURATION SUMMARY (Apr  1 TO Sep 30)", 2);
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(periods[0].substr(0, 20), "1998\t Mar 15\t Jun 30");
}

// Two watershed fields whose files start on 1 January and 1 March: the run
// starts on 1 March, and only the first field's weather acts on the pond.
TEST(Simulate, RunStartsWithTheLatestWatershedFile) {
  Study study;
  study.Write("one.fpin", FieldToPond(Date(1990, 1, 1), Date(1990, 12, 31), [](double) {
                FieldDay f;
                f.Precip = 0.12;
                return f;
              }));
  study.Write("two.fpin", FieldToPond(Date(1990, 3, 1), Date(1990, 12, 31), [](double) {
                FieldDay f;
                f.Precip = 3;
                f.PET = 1;
                return f;
              }));
  const std::string sources =
      "Watershed Fields\r\n2\r\nOne\r\none.fpin\r\n10 0\r\nTwo\r\ntwo.fpin\r\n10 0\r\n";
  Recorder recorder;
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 3 1990", FullDepths, sources), &recorder);
  ASSERT_EQ(run.Result, SimulationResult::Completed);
  ASSERT_FALSE(recorder.Months.empty());
  EXPECT_EQ(recorder.Months.front(), std::make_pair(3, 1990));
  std::vector<std::string> daily = TableAfter(study.Lines("pond.dly"), "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES", 2);
  ASSERT_EQ(daily.size(), 31u);
  EXPECT_EQ(daily[0].substr(0, 12), "Mar 01, 1990");
  EXPECT_EQ(Cells(daily[0])[5], "   0.12");
  EXPECT_EQ(Cells(daily[0])[16], "   0.000");  // no evaporation: field one's PET is 0
}

// The source files are read once, through, before the run starts: a row
// spoilt on disk while the run is in its last year changes nothing. The run
// completes with the rows it read, and writes what a run over the unspoilt
// file writes.
TEST(Simulate, ASourceSpoiltDuringTheRunChangesNothingItWasReadBeforeTheRun) {
  Study study;
  const std::string field = FieldToPond(Date(1990, 1, 1), Date(1992, 12, 31), Weather);
  study.Write("field.fpin", field);
  // The spoilt row lies beyond the first block that a reader of the file holds.
  const std::size_t row = field.find("Oct 10, 1992");
  ASSERT_GT(row, std::size_t{1} << 16);
  struct Spoiler : Recorder {
    std::string Path;
    std::size_t Offset = 0;
    void SimulatingDate(int32_t Month, int32_t Year, bool& Cancel) override {
      Recorder::SimulatingDate(Month, Year, Cancel);
      if (Month != 1 || Year != 1992) return;
      std::FILE* file = std::fopen(Path.c_str(), "r+b");
      ASSERT_NE(file, nullptr);
      std::fseek(file, static_cast<long>(Offset), SEEK_SET);
      std::fwrite("abcd", 1, 4, file);
      std::fclose(file);
    }
  } spoiler;
  spoiler.Path = study.Path("field.fpin");
  spoiler.Offset = field.find('\t', row + 30) + 1;  // inside the PET cell
  const std::string input = PondInput("1 1 1990\r\n31 12 1992", FullDepths, WatershedBlock("field.fpin"));
  PondRun run = RunPond(study, input, &spoiler);
  EXPECT_EQ(run.Result, SimulationResult::Completed);
  EXPECT_TRUE(run.Errors.empty()) << run.Errors.front();
  EXPECT_NE(Slurp(study.Path("field.fpin")).find("abcd"), std::string::npos);  // the file was spoilt
  const char* const title = "DAILY VOLUMES BY MAJOR IMPOUNDMENT PROCESSES";
  const std::vector<std::string> spoiltRun = TableAfter(study.Lines("pond.dly"), title, 2);
  ASSERT_EQ(spoiltRun.size(), 365u + 366u + 365u);
  EXPECT_EQ(spoiltRun.back().substr(0, 12), "Dec 31, 1992");

  study.Write("field.fpin", field);
  ASSERT_EQ(RunPond(study, input).Result, SimulationResult::Completed);
  EXPECT_EQ(TableAfter(study.Lines("pond.dly"), title, 2), spoiltRun);
}

// A full disk (the detailed and pond tables linked to /dev/full, where every
// write fails) stops the run with one error, not one question per failed write;
// the run fails and its errors say why.
TEST(Simulate, AFullDiskStopsTheRunWithOneError) {
  Study study;
  study.Write("field.fpin", FieldToPond(Date(1990, 1, 1), Date(2009, 12, 31), Weather));
  for (const char* name : {"pond.bdg", "pond.ppin"}) std::filesystem::create_symlink("/dev/full", study.Path(name));
  Recorder recorder;
  PondRun run = RunPond(study, PondInput("1 1 1990\r\n31 12 2009", FullDepths, WatershedBlock("field.fpin"), ""),
                        &recorder);
  EXPECT_EQ(study.Prompt().Calls.size(), 1u);  // the study's prompt answers Ignore, as a batch run does
  EXPECT_EQ(run.Result, SimulationResult::Failed);
  ASSERT_EQ(run.Errors.size(), 1u);
  EXPECT_NE(run.Errors[0].find("THE RUN STOPPED ON"), std::string::npos) << run.Errors[0];
  EXPECT_LT(recorder.Months.size(), 20u * 12u);
}
