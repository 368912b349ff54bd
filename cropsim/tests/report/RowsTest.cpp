// Output rows of the field model for a small hand-filled state: exact rows,
// rows that fall under their column labels, period sums and average tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>


#include <unistd.h>

#include "common/CellPlan.h"
#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "common/Text.h"
#include "common/tests/DiskFull.h"
#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"
#include "cropsim/report/report.h"

namespace fs = std::filesystem;
using namespace CropSimOutput;
using KovaTest::DiskFullUntilPrompted;

namespace {

std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, bytes.size()) << "a line without CR LF";
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Fills `file`'s buffer with one line, leaving `room` bytes free.
void FillBuffer(OutputFile& file, std::size_t room) {
  file.WriteAsciiLine(std::string(OutputFile::BufferSize - 2 - room, 'x'));
}

// Two profile layers (2 and 14 in thick) above an image layer; the day is
// 15 March 2001, day 74, with a water balance that closes exactly.
void Fill(CropSimState& s) {
  s.Year = 2001;
  s.Month = 3;
  s.Day = 15;
  s.DayNumber = 74;
  s.DateText = "Mar 15, 2001";
  s.StartMonth = 3;
  s.StartDay = 15;
  s.LayerCount = 3;
  s.LastConductingLayer = 2;
  s.Layers.assign(3, SoilLayer{});
  const double depth[] = {2, 16, 30}, thickness[] = {2, 14, 14}, moisture[] = {0.5, 4.5625, 3};
  const double percent[] = {25, 25, 30}, inflow[] = {0.25, 0.2, 0.125}, outflow[] = {0.2, 0.125, 0.016};
  const double transpiration[] = {0.05, 0.0125, 0}, factor[] = {1, 0.5, 0}, yearTran[] = {1, 0.5, 7};
  for (int i = 0; i < 3; ++i) {
    SoilLayer& l = s.Layers[i];
    l.Depth = depth[i];
    l.EffectiveThickness = thickness[i];
    l.Moisture = l.StartMoisture = moisture[i];
    l.MoisturePercent = percent[i];
    l.WiltingPoint = 0.1;
    l.SaturationLimit = 0.4 * thickness[i];
    l.Inflow = inflow[i];
    l.Outflow = outflow[i];
    l.Transpiration = transpiration[i];
    l.TranspirationFactor = factor[i];
    l.YearTranspiration = yearTran[i];
    l.Salt = 10;
    l.Tracer = 1;
    l.NH4 = 2;
    l.NO3 = 3;
  }
  s.TodayPET = 0.2;
  s.ActualET = 0.15;
  s.SoilEvap = 0.0625;
  s.ActualTran = 0.0625;
  s.EvapInt = 0.025;
  s.InterceptionCapacity = 0.07;
  s.Intercepted = 0.0625;
  s.DailyPrecipitation[73] = 0.5;
  s.IrrigationDepth = 0;
  s.Runoff = 0.125;
  s.Percolation = 0.125;
  s.EvaporationStage1 = s.EvaporationStage2 = 0.03125;
  s.Canopy = 0.85;
  s.Greenness = 0.999;
  s.TranspirationRatio = 0.25;
  s.YieldReduction = 0;
  s.SnowDepth = 1.5;
  s.FrostDepth = 2;
  s.WaterTableDepth = 48;
  s.WaterTableLayer = 3;
  s.CurveNumber = 78.5;
  s.DailyMinimumTemperature[73] = -999;
  s.DailyMaximumTemperature[73] = 70.4;
  s.ObservedRunoff.fill(-999);
  s.DailyRootDepth[73] = 2;
  s.ProfileWater = 5.0625;
  s.DayStartWater = 5;
  s.TotalWater = 8.1716;
  s.DayStartTotalWater = 8;
  s.YearPET = 1.5, s.YearAET = 1.2, s.YearEvap = 0.5, s.YearTran = 0.3, s.YearInt = 0.2;
  s.YearPrecip = 2.5, s.YearIrrigation = 1, s.YearRunoff = 0.4, s.YearInfil = 2, s.YearPerc = 0.8;
  s.YearDeepDrn = 0.1, s.YearStress = 3.25, s.YearYldRed = 0;
}

void AddMoistureObservation(CropSimState& s) {
  s.ObservedMoistureCount = 1;
  s.ObservedMoisture = {ObservedLayerValues{true, 74, {25, 0, 35}}};
  s.MoistureIndex = 1;
}

class RowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kova-cropsim-rows-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Fill(s);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Opens every output file, runs `write`, closes them and returns the lines
  // of the file of `extension`.
  std::vector<std::string> Write(const std::string& extension, const std::function<void()>& write) {
    for (auto& [ext, file] : Files()) file->Create((folder_ / ("f" + ext)).string());
    write();
    for (auto& [ext, file] : Files()) file->Close();
    return Lines(extension);
  }
  // The lines of the file of `extension` as the last Write left it.
  std::vector<std::string> Lines(const std::string& extension) {
    std::ifstream in(folder_ / ("f" + extension), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return SplitCrLf(bytes.str());
  }

  std::vector<std::pair<std::string, OutputFile*>> Files() {
    return {{".bdg", &s.DetailFile},      {".bchm", &s.DetailChemFile}, {".fpin", &s.PondFile},
            {".anl", &s.AnnualFile},      {".achm", &s.AnnualChemFile}, {".mon", &s.MonthlyFile},
            {".mchm", &s.MonthlyChemFile}, {".dly", &s.DailyFile},      {".dchm", &s.DailyChemFile},
            {".grf", &s.GraphFile}};
  }

  fs::path folder_;
  CropSimState s;
};

TEST_F(RowsTest, DetailedBudgetRowsOnAnObservationDay) {
  AddMoistureObservation(s);
  s.PrintLevel = 2;
  s.PrintSalinity = true;
  const std::vector<std::string> expected = {
      "Mar 15, 2001\t  0.20\t  0.15\t  0.06\t 0.063\t  0.03\t 0.070\t  0.50\t  0.00\t  0.13\t  0.25\t"
      "  0.13\t   0.02\t  0.85\t 0.250\t 0.000\t  1.50\t   48.0\t  0.000",
      "       ( 74)\t  1.50\t  1.20\t  0.50\t  0.30\t  0.20\t 0.063\t  2.50\t  1.00\t  0.40\t  2.00\t"
      "  0.80\t   0.10\t  1.00\t  3.25\t  0.00\t  2.00\t      3\t  0.000",
      "   SOIL MOISTURE, % VOLUME BY LAYER (Simulated) =  25.0\t 25.0\t 30.0",
      "                           OBSERVED =  25.0\t  0.0\t 35.0",
      "",
      "          PROFILE TOTAL: Simulated =   5.0625 in    31.64%",
      "                         Observed  =   0.5000 in     3.13%",
      " SM =   5.0625   SMPCT =  31.641%  EV1 =   0.0313  EV2 =   0.0313",
      "MOIST   \t  0.5000\t  4.5625\t  3.0000",
      "EVAPTRAN\t  0.0500\t  0.0125\t        ",
      "INFIL   \t  0.2500\t  0.2000\t  0.1250",
      "OUTFLW  \t  0.2000\t  0.1250\t  0.0160",
      "ATRAN   \t  1.0500\t  0.5125\t        ",
      "AINF    \t  0.2500\t  0.2000\t  0.1250",
      "AOUTF   \t  0.2000\t  0.1250\t  0.0160",
      "REDTRAN \t  1.0000\t  0.5000\t        ",
  };
  EXPECT_EQ(Write(".bdg", [&] { WriteDetailedRows(s); }), expected);
  EXPECT_EQ(s.Layers[2].YearTranspiration, 7) << "the image layer has no transpiration sum";

  const std::vector<std::string> chemical = {"", "Mar 15, 2001\t  0.20\t  0.50\t  0.00",
                                             "       ( 74)\t  1.50\t  2.50\t  1.00"};
  EXPECT_EQ(Write(".bchm", [&] { WriteDetailedRows(s); }), chemical);
}

TEST_F(RowsTest, DetailedBudgetLevelOneAndNoChemistry) {
  s.PrintLevel = 1;
  const auto lines = Write(".bdg", [&] { WriteDetailedRows(s); });
  ASSERT_EQ(lines.size(), 3u) << "two budget rows and the soil moisture line";
  EXPECT_EQ(Write(".bchm", [&] { WriteDetailedRows(s); }), std::vector<std::string>{});
  EXPECT_EQ(s.Layers[0].YearInflow, 0);
  s.PrintLevel = 0;
  EXPECT_EQ(Write(".bdg", [&] { WriteDetailedRows(s); }), std::vector<std::string>{});
}

TEST_F(RowsTest, DailyAndPondRows) {
  AddMoistureObservation(s);
  const std::vector<std::string> daily = {
      "Mar 15, 2001\t 74\t  0.20\t  0.15\t  0.06\t 0.063\t  0.03\t  0.50\t  0.00\t    79\t  0.13\t  0.25\t"
      "  0.13\t   0.02\t 0.250\t 0.000\t   -999\t     70\t  1.50\t  2.00\t  0.06\t   5.06\t   25.00\t"
      "   25.00\t   25.00\t    0.00"};
  EXPECT_EQ(Write(".dly", [&] { WriteDailyRows(s); }), daily);

  // Another day: blanks under the observed moisture.
  s.DayNumber = 75;
  s.DailyPrecipitation[74] = 0.5;
  s.DailyMinimumTemperature[74] = -999;
  const auto next = Write(".dly", [&] { WriteDailyRows(s); });
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].substr(next[0].size() - 18), "\t        \t        ");

  s.DayNumber = 74;
  s.PrintDaily = false;
  s.PrintLevel = 0;
  s.PrintGraph = false;
  const std::vector<std::string> pond = {
      "Mar 15, 2001\t 15\t    3\t2001\t   0.20\t   0.50\t   0.13\t   0.02\t   0.00"};
  EXPECT_EQ(Write(".fpin", [&] { WritePondRow(s); }), pond);
  EXPECT_EQ(Write(".dly", [&] { WriteDailyRows(s); }), std::vector<std::string>{});
}

// A set is shown only while the cursor points at it: past the last set every
// observed cell is blank, even for a set dated today.
TEST_F(RowsTest, ObservedCellsFollowTheCursor) {
  AddMoistureObservation(s);
  s.MoistureIndex = 2;
  const auto lines = Write(".dly", [&] { WriteDailyRows(s); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 18), "\t        \t        ");
}

TEST_F(RowsTest, ChemicalLayerCellsAndConcentrations) {
  s.PrintSalinity = true;
  const auto lines = Write(".dchm", [&] { WriteDailyRows(s); });
  ASSERT_EQ(lines.size(), 1u);
  const auto f = Fields(lines[0]);
  // Date, DOY, PET, PRECIP, IRRIG, five salinity cells, then SlnMas, SlnCon,
  // SlnSat and SlnObs for two layers.
  ASSERT_EQ(f.size(), 18u);
  EXPECT_EQ(f[10], "   10.00");
  EXPECT_EQ(f[12], "   88.26") << "10 lb/acre in 0.5 in of water";
  EXPECT_EQ(f[14], "    0.09") << "on the saturation water, dS/m";
  EXPECT_EQ(f[16], "        ");

  // A layer without water has no concentration: blanks, not a failure.
  s.Layers[0].Moisture = 0;
  const auto dry = Fields(Write(".dchm", [&] { WriteDailyRows(s); }).at(0));
  EXPECT_EQ(dry[12], "        ");
}

TEST_F(RowsTest, GraphRowCells) {
  s.PrintGraph = true;
  StartGraphYear(s);
  EXPECT_EQ(s.GraphValues.Cells(), std::vector<std::string>(43)) << "the year starts with empty cells";
  auto lines = Write(".grf", [&] { WriteGraphRow(s); });
  ASSERT_EQ(lines.size(), 1u);
  auto f = Fields(lines[0]);
  ASSERT_EQ(f.size(), 43u) << "37 cells and three moisture cells per layer";
  EXPECT_EQ(f[0], "Mar 15, 2001");
  EXPECT_EQ(f[17], "         ") << "no observed runoff";
  EXPECT_EQ(f[33], "  85.00");
  EXPECT_EQ(f[41], "       ");
  EXPECT_EQ(s.GraphValues.Cells(), f);

  s.ObservedRunoff[73] = 0;
  s.PrintSalinity = s.PrintNitrogen = true;
  StartGraphYear(s);
  f = Fields(Write(".grf", [&] { WriteGraphRow(s); }).at(0));
  EXPECT_EQ(f.size(), 110u);
  EXPECT_EQ(f[17], "   0.00");
}

// The graph row ends with the layer chemistry cells of the daily chemical
// row: the day's rows write them once and the graph row copies them, and
// they follow the state from one day to the next.
TEST_F(RowsTest, GraphRowTakesTheDaysChemistryCells) {
  // "." as a run has it: the cells are then written inline, and shared.
  LibraryContext context;
  context.DecimalPoint = ".";
  LibraryScope scope(context);
  s.PrintDaily = s.PrintGraph = s.PrintSalinity = s.PrintNitrogen = true;
  StartGraphYear(s);
  // The layer chemistry cells: 4 salinity and 9 nitrogen groups of two layers.
  const auto chemistry = [&](const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    const std::ptrdiff_t cells = 2 * ((s.PrintSalinity ? 4 : 0) + (s.PrintNitrogen ? 9 : 0));
    return std::vector<std::string>(f.end() - cells, f.end());
  };
  // A day's rows: the daily chemical row's cells and the graph row's.
  const auto day = [&] {
    const auto graph = chemistry(Write(".grf", [&] { WriteDayRows(s); }).at(0));
    return std::pair(chemistry(Lines(".dchm").at(0)), graph);
  };
  const auto graphAlone = [&] { return chemistry(Write(".grf", [&] { WriteGraphRow(s); }).at(0)); };
  s.Layers[0].NO3 = 10, s.Layers[1].NO3 = 2.5, s.Layers[0].NH4 = 1;
  const auto [daily, graph] = day();
  EXPECT_EQ(daily[20], "   10.00");
  EXPECT_EQ(graph, daily);
  for (auto change : std::vector<std::function<void()>>{[&] { s.Layers[1].NO3 = 3.75; },
                                                        [&] { s.Layers[0].Moisture = 0.25; },
                                                        [&] { s.Layers[1].StartMoisture = 1; },
                                                        [&] { s.PrintSalinity = false; }}) {
    const auto before = day().second;
    change();
    if (!s.PrintSalinity) StartGraphYear(s);
    const auto [dailyNext, graphNext] = day();
    EXPECT_NE(graphNext, before);
    EXPECT_EQ(graphNext, dailyNext) << "the next day's cells are those of the state as it is";
    EXPECT_EQ(graphNext, graphAlone()) << "and those of a graph row written alone";
  }
  // A day without the daily tables: the graph row writes its own cells, not yesterday's.
  s.PrintDaily = false;
  s.Layers[0].NO3 = 20;
  const auto lone = chemistry(Write(".grf", [&] { WriteDayRows(s); }).at(0));
  EXPECT_EQ(lone[12], "   20.00");
  EXPECT_EQ(lone, graphAlone());
}

// A graph row is built in its file's buffer: a disk full while it grows is
// prompted like one while it is written, and Retry builds the same row again,
// with the chemistry cells of the daily row, without running the day again.
TEST_F(RowsTest, AGraphRowFailingWhileBuiltIsRetriedAlone) {
  DiskFullUntilPrompted disk;
  LibraryContext context;
  context.DecimalPoint = ".";
  context.EventLog.EventLogFile = (folder_ / "events.log").string();
  context.Prompt = &disk;
  LibraryScope scope(context);
  s.PrintDaily = s.PrintGraph = s.PrintSalinity = s.PrintNitrogen = true;
  StartGraphYear(s);
  const std::vector<std::string> expected = Write(".grf", [&] { WriteDayRows(s); });
  ASSERT_EQ(expected.size(), 1u);
  int days = 0;
  Write(".grf", [&] {
    // The lines before the row are lost with the failed flush.
    FillBuffer(s.GraphFile, 40);
    disk.Fill();
    Errors::Trap(context, "RowsTest", "Day", {}, [&] {
      ++days;
      WriteDayRows(s);
    });
  });
  EXPECT_EQ(disk.Calls, 1);
  EXPECT_EQ(days, 1);
  EXPECT_EQ(Lines(".grf"), expected);
  EXPECT_EQ(Lines(".dchm").size(), 1u);
}

TEST_F(RowsTest, MonthlyAndAnnualRows) {
  s.PrintMonthly = s.PrintAnnual = true;
  s.Month = 4;
  s.MonthPET = 4.2, s.MonthAET = 3.47, s.MonthEvap = 0.8, s.MonthTran = 0.455, s.MonthInt = 2.21;
  s.MonthPrecip = 3, s.MonthIrrig = 0, s.MonthRunoff = 0, s.MonthInfil = 0.79, s.MonthPerc = -0.05;
  s.MonthDeepDrn = 0.001, s.MonthStress = 12, s.MonthYldRed = 0;
  s.MonthStartWater = 5.5;
  const std::vector<std::string> month = {
      "Apr\t2001\t  4.20\t  3.47\t  0.80\t  0.46\t  2.21\t  3.00\t  0.00\t  0.00\t  0.79\t -0.05\t"
      "   0.00\t -0.44\t 12.00\t  0.00"};
  EXPECT_EQ(Write(".mon", [&] { WriteMonthlyRows(s); }), month);
  s.YearStartWater = 5;
  const std::vector<std::string> year = {
      "2001\t  1.50\t  1.20\t  0.50\t  0.30\t  0.20\t  2.50\t  1.00\t  0.40\t  2.00\t  0.80\t   0.10\t"
      "  0.06\t  3.25\t  0.00"};
  EXPECT_EQ(Write(".anl", [&] { WriteAnnualRows(s); }), year);
}

// Every row has as many cells as its table has column labels.
TEST_F(RowsTest, RowsMatchTheirColumnLabels) {
  using namespace CropSimReport;
  s.PrintDaily = s.PrintMonthly = s.PrintAnnual = s.PrintGraph = true;
  for (int chemistry = 0; chemistry < 4; ++chemistry) {
    s.PrintSalinity = chemistry & 1;
    s.PrintNitrogen = chemistry & 2;
    SCOPED_TRACE("salinity " + std::to_string(s.PrintSalinity) + ", nitrogen " + std::to_string(s.PrintNitrogen));
    StartGraphYear(s);
    auto day = [&] {
      WriteDailyRows(s);
      WriteGraphRow(s);
      WritePondRow(s);
      WriteMonthlyRows(s);
      WriteAnnualRows(s);
    };
    const int32_t n = s.LastConductingLayer;
    const bool c = s.PrintSalinity || s.PrintNitrogen;
    const std::pair<std::string, Columns> tables[] = {
        {".dly", DailyColumns(n)},
        {".grf", GraphColumns(n, s.PrintSalinity, s.PrintNitrogen)},
        {".fpin", PondColumns()},
        {".mon", MonthlyColumns()},
        {".anl", AnnualColumns()},
        {".dchm", ChemicalColumns(ChemicalTable::Daily, n, s.PrintSalinity, s.PrintNitrogen)},
        {".mchm", ChemicalColumns(ChemicalTable::Monthly, n, s.PrintSalinity, s.PrintNitrogen)},
        {".achm", ChemicalColumns(ChemicalTable::Annual, n, s.PrintSalinity, s.PrintNitrogen)},
    };
    for (const auto& [extension, columns] : tables) {
      const auto lines = Write(extension, day);
      const bool chemical = extension == ".dchm" || extension == ".mchm" || extension == ".achm";
      if (chemical && !c) {
        EXPECT_TRUE(lines.empty()) << extension;
        continue;
      }
      ASSERT_EQ(lines.size(), 1u) << extension;
      EXPECT_EQ(Fields(lines[0]).size(), columns.size()) << extension;
    }
  }
}

struct Period {
  double PET, Precip, Uptake, Salt;
};

// AddDaySums over a block from 15 March to 10 May, as the run loop calls it
// (zeroing the month sums at each month start): the month sums read when each
// month ends add up to the year sums.
TEST_F(RowsTest, MonthSumsAddUpToTheYear) {
  s.PrintMonthly = s.PrintGraph = true;
  s.PrintAnnual = false;
  s.PrintLevel = 0;
  s.StartMonth = 3, s.StartDay = 15;
  std::vector<Period> months;
  int days = 0;
  for (s.Month = 3; s.Month <= 5; ++s.Month) {
    s.MonthPET = s.MonthPrecip = 0;
    ClearMonthChemistry(s);
    for (s.Day = s.StartDay; s.Day <= DateTime::DaysInMonth(s.Month, 2001); ++s.Day) {
      s.DayNumber = DateTime::DayOfYear(s.Day, s.Month, 2001);
      s.TodayPET = 0.01 * (s.DayNumber % 7);
      s.DailyPrecipitation[s.DayNumber - 1] = 0.1 * (s.DayNumber % 3);
      s.NO3UptakeDay = 0.5 + 0.01 * s.Day;
      s.IrrSalt = 1.25;
      AddDaySums(s);
      ++days;
      if (s.Month == 5 && s.Day == 10) break;
    }
    months.push_back({s.MonthPET, s.MonthPrecip, s.MonthNO3Uptake, s.MonthIrrSalt});
    WriteMonthlyRows(s);
    s.StartDay = 1;
  }
  EXPECT_EQ(days, 17 + 30 + 10);
  Period sum{};
  for (const Period& m : months) sum.PET += m.PET, sum.Precip += m.Precip, sum.Uptake += m.Uptake, sum.Salt += m.Salt;
  EXPECT_NEAR(sum.PET, s.YearPET - 1.5, 1e-9) << "the fixture's year sums started at 1.5";
  EXPECT_NEAR(sum.Precip, s.YearPrecip - 2.5, 1e-9);
  EXPECT_NEAR(sum.Uptake, s.YearNO3Uptake, 1e-9);
  EXPECT_NEAR(months[0].Salt, 17 * 1.25, 1e-9) << "March holds its 17 simulated days";
  EXPECT_NEAR(sum.Salt, s.YearIrrSalt, 1e-9);

  // The next block's chemistry sums start at 0.
  ClearYearChemistry(s);
  ClearMonthChemistry(s);
  EXPECT_EQ(s.YearNO3Uptake, 0);
  EXPECT_EQ(s.MonthIrrSalt, 0);
}

TEST_F(RowsTest, SumsFollowTheirPrintOptions) {
  s.PrintMonthly = s.PrintAnnual = s.PrintGraph = false;
  s.PrintLevel = 0;
  s.MonthPET = s.YearPET = 0;
  s.YearIrrigation = 0.75;
  s.IrrigationDepth = 0.5;
  AddDaySums(s);
  EXPECT_EQ(s.MonthPET, 0);
  EXPECT_EQ(s.YearPET, 0);
  s.PrintGraph = true;
  AddDaySums(s);
  EXPECT_EQ(s.YearPET, 0.2);
  EXPECT_EQ(s.MonthPET, 0);
  EXPECT_EQ(s.YearIrrigation, 0.75) << "the irrigation process keeps the year's irrigation";
}

// The average tables: calendar days averaged over their own years, months and
// the year only when enough days were simulated.
TEST_F(RowsTest, AverageTables) {
  s.PrintDaily = s.PrintMonthly = s.PrintAnnual = true;
  s.PrintSalinity = true;
  auto setDay = [&](int month, int day, int count, double value) {
    DailySums& r = s.DailyAverages[month - 1][day - 1];
    r.DayCount = count;
    r.Sum.fill(count * value);
  };
  for (int d = 1; d <= 31; ++d) setDay(1, d, d <= 15 ? 3 : 2, 0.5);
  for (int d = 1; d <= 27; ++d) setDay(2, d, 1, 1);
  setDay(2, 29, 1, 2);
  setDay(3, 1, 1, 0.25);

  const auto dly = Write(".dly", [&] { WriteAverages(s); });
  ASSERT_EQ(dly.size(), 4u + 31 + 28 + 1);
  EXPECT_EQ(dly[0], "");
  EXPECT_EQ(dly[1], "AVERAGE DAILY VALUES OF SOIL HYDROLOGIC BUDGET");
  EXPECT_EQ(Fields(dly[2]).size(), 21u);
  EXPECT_EQ(dly[4 + 15],
            "Jan 16      \t 16\t  0.50\t  0.50\t  0.50\t 0.500\t  0.50\t  0.50\t  0.50\t     1\t  0.50\t"
            "  0.50\t  0.50\t   0.50\t 0.500\t 0.500\t      1\t      1\t  0.50\t  0.50\t  0.50");
  EXPECT_EQ(dly[4 + 31 + 27].substr(0, 16), "Feb 29      \t 60");
  EXPECT_EQ(dly[4 + 31 + 28].substr(0, 16), "Mar  1      \t 61");
  for (std::size_t i = 2; i < dly.size(); ++i) EXPECT_EQ(Fields(dly[i]).size(), 21u) << i;

  // January: 77 simulated days, a row of 31 averages; February: 27 days and
  // 29 February reach its 28 common days; March: one day, no row.
  const auto mon = Write(".mon", [&] { WriteAverages(s); });
  ASSERT_EQ(mon.size(), 4u + 2);
  EXPECT_EQ(mon[4].substr(0, 15), "Jan\t    \t 15.50");
  EXPECT_EQ(mon[5].substr(0, 15), "Feb\t    \t 29.00");
  EXPECT_EQ(Fields(mon[3]).size(), 16u);
  EXPECT_EQ(Fields(mon[4]).size(), 16u);

  EXPECT_EQ(Write(".anl", [&] { WriteAverages(s); }).size(), 4u) << "fewer than 365 days: no annual row";

  const auto dchm = Write(".dchm", [&] { WriteAverages(s); });
  EXPECT_EQ(dchm[2], "   DAY      \tDOY\t   PET\tPRECIP\t IRRIG\tIrrSlnMas\tPerSlnMas\tDrnSlnMas\t Dlt-Sln\t        ");
  EXPECT_EQ(dchm[3], "            \t   \t    in\t    in\t    in\t    lb/ac\t    lb/ac\t    lb/ac\t   lb/ac\t        ");
  EXPECT_EQ(Fields(dchm[4]).size(), 10u);
  EXPECT_EQ(Fields(dchm[4]).back(), "        ");

  // The run's sums stay as they were: a second call writes the same tables.
  EXPECT_EQ(s.DailyAverages[0][0].Sum[0], 1.5);
  EXPECT_EQ(Write(".dly", [&] { WriteAverages(s); }), dly);

  // A full common year of days gives the annual row.
  setDay(2, 29, 0, 0);
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= DateTime::DaysInMonth(m, 2001); ++d) setDay(m, d, 1, 0.01);
  const auto anl = Write(".anl", [&] { WriteAverages(s); });
  ASSERT_EQ(anl.size(), 5u);
  EXPECT_EQ(anl[4].substr(0, 11), "    \t  3.65");
}

// A row is written into a buffer taken over from the last finished row: a
// row longer than that buffer, a row built while another is open and a row
// moved out of its maker each keep their own text.
// The day cell of the budget rows: the day right-aligned in three places,
// in parentheses; a number beyond three digits is written whole.
TEST(RowTest, DayCells) {
  LibraryContext context;
  context.DecimalPoint = ".";
  LibraryScope scope(context);
  const std::pair<int32_t, const char*> cases[] = {{1, "       (  1)"},   {9, "       (  9)"},
                                                   {10, "       ( 10)"},  {99, "       ( 99)"},
                                                   {100, "       (100)"}, {366, "       (366)"},
                                                   {0, "       (  0)"},   {999, "       (999)"},
                                                   {1000, "       (1000)"}, {-5, "       ( -5)"}};
  for (const auto& [day, cell] : cases) EXPECT_EQ(CropSimRows::DayCell(day), cell) << day;
}

TEST(RowTest, RowsKeepTheirOwnTextWhileTheirBuffersAreReused) {
  // The model's decimal point, so that cells take the fast path; the failed
  // cell's error goes to a recording prompt and a scratch event log.
  const fs::path log = fs::temp_directory_path() / ("kova-cropsim-rowtest-" + std::to_string(::getpid()) + ".log");
  Errors::RecordingPrompt prompt;
  LibraryContext context;
  context.DecimalPoint = ".";
  context.EventLog.EventLogFile = log.string();
  context.Prompt = &prompt;
  LibraryScope scope(context);
  std::string expected = "first";
  CropSimRows::Row outer("first");
  for (int i = 0; i < 1500; ++i) {
    outer.Number(i * -1.25, 2, 9);
    expected += Text::NumberCell(i * -1.25, 2, 9);
    if (i == 700) {
      CropSimRows::Row inner("inner");
      inner.Blank(3);
      inner.Blanks(2, 1);
      inner.Blanks(0, 4);
      inner.Optional(std::nullopt, 2, 2);
      inner.Text("x");
      EXPECT_EQ(inner.Line(), "inner\t   \t \t \t  \tx");
      EXPECT_EQ(inner.CellCount(), 6u);
    }
  }
  outer.Number(std::numeric_limits<double>::infinity(), 2, 9);  // a failed cell keeps its TAB
  expected += "\t";
  EXPECT_EQ(prompt.Calls.size(), 1u);
  fs::remove(log);
  const auto make = [&] {
    CropSimRows::Row row(std::move(outer));
    row.Text("end");
    return row;
  };
  const CropSimRows::Row made = make();
  expected += "\tend";
  EXPECT_GT(expected.size(), 8192u) << "longer than a row's first buffer";
  EXPECT_EQ(made.Line(), expected);
  EXPECT_EQ(made.CellCount(), 1503u);
  GraphRowCells copied;
  made.CopyTo(copied);
  const std::vector<std::string> cells = copied.Cells();
  ASSERT_EQ(cells.size(), 1503u);
  EXPECT_EQ(cells.front(), "first");
  EXPECT_EQ(cells[1500], Text::NumberCell(1499 * -1.25, 2, 9, false));
  EXPECT_EQ(cells.back(), "end");

  CropSimRows::Row next("n");
  next.Number(0.005, 2, 4);
  EXPECT_EQ(next.Line(), "n\t0.01");
  EXPECT_EQ(next.CellCount(), 2u);
}

// A row made for a file is built in the file's buffer: it is written where it
// stands, a cell that is not ASCII still reaches the file in Windows-1252, a
// row whose maker fails leaves no byte, and Retry builds it again.
TEST(RowTest, RowsBuiltInTheirFileAreWrittenWhereTheyStand) {
  const fs::path log = fs::temp_directory_path() / ("kova-cropsim-rowtest-file-" + std::to_string(::getpid()) + ".log");
  const fs::path path = fs::temp_directory_path() / ("kova-cropsim-rowtest-" + std::to_string(::getpid()) + ".txt");
  Errors::RecordingPrompt prompt;
  prompt.Answers = {Errors::ErrorAnswer::Retry, Errors::ErrorAnswer::Ignore};
  LibraryContext context;
  context.DecimalPoint = ".";
  context.EventLog.EventLogFile = log.string();
  context.Prompt = &prompt;
  LibraryScope scope(context);
  Errors::Trap(context, "RowTest", "Write", {}, [&] {
    OutputFile file;
    file.Create(path.string());
    int calls = 0;
    // Fails once with a file error (retried), then writes.
    CropSimReport::Line(file, [&] {
      CropSimRows::Row row(file, "a");
      row.Number(1.5, 2, 6);
      if (++calls == 1) throw Errors::RuntimeError(Errors::DeviceIOError);
      return row;
    });
    EXPECT_EQ(calls, 2);
    // Fails for good (ignored): nothing of it is written.
    CropSimReport::Line(file, [&] {
      CropSimRows::Row row(file, "lost");
      row.Number(2, 0, 3);
      throw Errors::RuntimeError(Errors::DeviceIOError);
      return row;
    });
    CropSimReport::Line(file, [&] {
      CropSimRows::Row row(file, "b");
      row.Text("20 \xC2\xB0" "C");
      row.Number(-0.004, 2, 6);
      return row;
    });
    file.Close();
  });
  EXPECT_EQ(prompt.Calls.size(), 2u);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "a\t  1.50\r\nb\t20 \xB0" "C\t -0.00\r\n");
  fs::remove(path);
  fs::remove(log);
}

// A row with a cell that is not ASCII leaves the file's buffer to be
// converted: when that write fails, Retry writes the same row, not an empty one.
TEST(RowTest, ARetriedWriteOfAConvertedRowWritesTheRow) {
  const fs::path log = fs::temp_directory_path() / ("kova-cropsim-rowtest-full-" + std::to_string(::getpid()) + ".log");
  const fs::path path = fs::temp_directory_path() / ("kova-cropsim-rowtest-full-" + std::to_string(::getpid()) + ".txt");
  DiskFullUntilPrompted disk;
  LibraryContext context;
  context.DecimalPoint = ".";
  context.EventLog.EventLogFile = log.string();
  context.Prompt = &disk;
  LibraryScope scope(context);
  Errors::Trap(context, "RowTest", "Write", {}, [&] {
    OutputFile file;
    file.Create(path.string());
    // Room for the row as built, not for the converted line and its CR LF.
    FillBuffer(file, 8);
    CropSimRows::Row row(file, "b");
    row.Text("20 \xC2\xB0" "C");
    disk.Fill();
    Errors::Step([&] { row.WriteTo(file); });
    file.Close();
  });
  EXPECT_EQ(disk.Calls, 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "b\t20 \xB0" "C\r\n");
  fs::remove(path);
  fs::remove(log);
}

}  // namespace

// A layer group written at once gives the row of its cells written one by
// one: blanks, values the common writer leaves (wider than the cell, beyond
// its range, rounding at a half) between those it writes, widths it does not
// take, and a group longer than a row's first buffer, which grows mid-group;
// with two decimals or one.
TEST(RowTest, TwoDecimalsGroupWritesTheCellsOfItsValuesOneByOne) {
  LibraryContext context;
  context.DecimalPoint = ".";
  LibraryScope scope(context);
  const std::vector<std::optional<double>> hard = {0.0,       -0.0,  std::nullopt, 12.34,   -0.001,  99.995, 99.994999,
                                                   -99.99,    0.005, 1234.5678,    -999.99, 1e12,    -1e7,   std::nullopt,
                                                   9999.995, 5e-324, 0.125,       100.0,    1e300,   -0.0049};
  std::vector<std::optional<double>> many;
  for (int i = 0; i < 1200; ++i) many.push_back(i % 7 == 3 ? std::nullopt : hard[static_cast<std::size_t>(i) % hard.size()]);
  for (const auto* values : {&hard, static_cast<const std::vector<std::optional<double>>*>(&many)})
    for (int32_t width : {8, 6, 5, 3, 0, 32, 33}) {
      for (int32_t decimals : {2, 1}) {
        CropSimRows::Row group("g"), single("g");
        group.Text("a");
        single.Text("a");
        const auto value = [&](int32_t i) { return (*values)[static_cast<std::size_t>(i)]; };
        const auto count = static_cast<int32_t>(values->size());
        if (decimals == 2)
          group.TwoDecimalsGroup(count, width, value);
        else
          group.FixedDecimalsGroup<1>(count, width, value);
        for (int32_t i = 0; i < count; ++i) single.Optional(value(i), decimals, width);
        group.Text("z");
        single.Text("z");
        ASSERT_EQ(group.Line(), single.Line())
            << "width " << width << ", " << decimals << " decimals, " << count << " values";
        EXPECT_EQ(group.CellCount(), single.CellCount());
      }
    }
}

// Planned cells give the row of the same cells written one by one, cell
// count included, for hard values (zeros of either sign, halves of the last
// decimal, values too wide for their cell or beyond the common cell, not
// finite) and with the usual decimal point, another of one character and one
// of more than one byte; rows longer than a row's first buffer grow between
// plans and inside one.
TEST(RowTest, PlannedCellsAreTheCellsWrittenOneByOne) {
  static constexpr auto kPlan = Text::MakeCellPlan(
      {{0, 3}, {2, 6}, {3, 6}, {2, 7}, {0, 6}, {1, 7}, {1, 5}, {2, 8}, {2, 9}, {2, 10}, {3, 7}, {4, 8}});
  const double hard[] = {0.0,    -0.0,  0.005, -0.004, 2.675,  12.5,   -12.5,   99.995, 999.995, -9.995,
                         1e6,    1e12,  -1e7,  5e-324, 0.125,  1e300,  -1e300,  std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()};
  for (const char* point : {".", ",", "\xC2\xB7"}) {
    LibraryContext context;
    context.DecimalPoint = point;
    LibraryScope scope(context);
    CropSimRows::Row planned("p"), single("p");
    for (int round = 0; round < 60; ++round) {
      for (double value : hard) {
        double values[std::size(kPlan.Shapes)];
        // The value in one cell of the plan, a cell of each shape in turn;
        // its neighbours a zero and small values.
        for (std::size_t i = 0; i < std::size(values); ++i)
          values[i] = i == static_cast<std::size_t>(round) % std::size(values) ? value : 0.25 * static_cast<double>(i);
        planned.Numbers(values, kPlan);
        for (std::size_t i = 0; i < std::size(values); ++i)
          single.Number(values[i], kPlan.Shapes[i].Decimals, kPlan.Shapes[i].Width);
        ASSERT_EQ(planned.Line(), single.Line()) << "value " << Text::ShortestText(value) << " point " << point;
      }
    }
    EXPECT_GT(planned.Line().size(), 8192u) << "longer than a row's first buffer";
    EXPECT_EQ(planned.CellCount(), single.CellCount());
  }
}
