// Heads of the field output files and the yearly input echo, compared byte for
// byte with golden files. Set KOVA_UPDATE_GOLDEN=1 to rewrite the golden files
// after a deliberate change of the layout (then read the diff).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/DateTime.h"
#include "cropsim/CropSim.h"
#include "cropsim/report/report.h"

namespace fs = std::filesystem;

class CropSimAccess {
 public:
  static CropSimState& State(CropSim& model) { return model.state_; }
  static void Headers(CropSim& model) { model.Headers(); }
  static void YearlyHeader(CropSim& model) { model.YearlyHeader(); }
};

namespace {

// From the source folder, not from __FILE__: a compiler cache with a base folder
// makes __FILE__ relative, and CTest runs the test from another folder.
const fs::path kGoldenFolder = fs::path(KOVA_SOURCE_DIR) / "cropsim" / "tests" / "report" / "data";

// Output files in the order they are created.
struct Output {
  const char* Extension;
  StateOutputFile CropSimState::*File;
};
const Output kOutputs[] = {
    {".bdg", &CropSimState::DetailFile},       {".bchm", &CropSimState::DetailChemFile},
    {".fpin", &CropSimState::PondFile},        {".anl", &CropSimState::AnnualFile},
    {".achm", &CropSimState::AnnualChemFile},  {".mon", &CropSimState::MonthlyFile},
    {".mchm", &CropSimState::MonthlyChemFile}, {".dly", &CropSimState::DailyFile},
    {".dchm", &CropSimState::DailyChemFile},   {".irr", &CropSimState::IrrigationFile},
    {".grf", &CropSimState::GraphFile},
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A line with its control characters and non-ASCII bytes made visible.
std::string Visible(const std::string& line) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : line) {
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c >= 0x7F) out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    else out += static_cast<char>(c);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The first differing lines of two texts, made readable.
std::string Difference(const std::string& expected, const std::string& actual) {
  const auto e = SplitLines(expected), a = SplitLines(actual);
  std::ostringstream out;
  int shown = 0;
  for (size_t i = 0; i < std::max(e.size(), a.size()) && shown < 5; ++i) {
    const std::string* el = i < e.size() ? &e[i] : nullptr;
    const std::string* al = i < a.size() ? &a[i] : nullptr;
    if (el && al && *el == *al) continue;
    out << "line " << i + 1 << "\n  expected: " << (el ? Visible(*el) : "(none)")
        << "\n  actual:   " << (al ? Visible(*al) : "(none)") << "\n";
    ++shown;
  }
  return out.str();
}

// Days as the header clock gives them: created, modified and run time.
const double kCreated = DateTime::DateSerial(2008, 3, 5) + DateTime::TimeSerial(14, 3, 22);
const double kModified = DateTime::DateSerial(2008, 3, 6) + DateTime::TimeSerial(9, 0, 5);
const double kRun = DateTime::DateSerial(2026, 12, 16) + DateTime::TimeSerial(7, 4, 59);

class HeadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kova-cropsim-heads-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    CropSimReport::Clock() = {[] { return kRun; }, [](const std::string&) { return kCreated; },
                              [](const std::string&) { return kModified; }};
  }
  void TearDown() override {
    CropSimReport::ResetClock();
    fs::remove_all(folder_);
  }

  // A three-layer profile above the image layer, one user line, one data file.
  static void FillCommon(CropSimState& s) {
    s.Title = {"Title", "Corn on silt loam", "Jan 01, 1998", "Dec 31, 1999", "", "4.2.17"};
    s.UserInfoCount = 1;
    s.UserInfo = {"A. User, Field Station"};
    s.FileLineCount = 1;
    s.FileLines = {"Climate: Ames (Mar 01, 2008)"};
    s.InputFileName = "/data/study/corn.kvf";
    s.LayerCount = 4;
    s.LastConductingLayer = 3;
    s.Layers.resize(4);
    const double depth[] = {1, 12, 30, 40};
    for (size_t i = 0; i < 4; ++i) {
      SoilLayer& l = s.Layers[i];
      l.SoilIndex = i == 2 ? 3 : 0;
      l.Depth = depth[i];
      l.Thickness = depth[i] - (i ? depth[i - 1] : 0);
      l.Sand = 20 + static_cast<int32_t>(i);
      l.Clay = 25;
      l.Gravel = static_cast<int32_t>(i) * 5;
      l.WiltingPoint = 0.1234;
      l.FieldCapacity = 0.305;
      l.Saturation = 0.48;
    }
    s.Year = 1998;
    s.StartDay = 1, s.StartMonth = 1, s.EndDay = 31, s.EndMonth = 12;
    s.StartDOY = 1, s.EndDOY = 365;
    s.CanopyCount = 2;
    s.CanopyPoints = {{120, 0}, {200, 0.95}};
    s.CanopySusceptibilityCount = 2;
    s.CanopySusceptibilityX = {0, 0.9};
    s.CanopySusceptibilityY = {1.1, 1};
    s.GreennessCount = 0;
    s.GreennessSusceptibilityCount = 2;
    s.GreennessSusceptibilityX = {0, 0.9};
    s.GreennessSusceptibilityY = {-0.001, 0};
    s.YieldSusceptibilityCount = 1;
    s.YieldSusceptibilityPoints = {{180, 0.5}};
    s.CurveNumberFallow = 86;
    s.CurveNumberCropped = 78;
    s.AverageCanopyCover = 0.345;
    s.WPFactor = 1;
    s.StressEvaporationAxis = {0.1, 0.2, 0.3, 0.4, 0.5};
  }

  // Opens the output files the options ask for, writes the heads and the first
  // year's echo, closes the files and returns their bytes, each after a marker line.
  std::string Run(CropSim& model) {
    CropSimState& s = CropSimAccess::State(model);
    const bool chemistry = s.PrintSalinity || s.PrintNitrogen;
    for (const Output& o : kOutputs) {
      const std::string ext = o.Extension;
      bool open = ext == ".bdg" || ext == ".bchm" || ext == ".fpin" ||
                  (ext == ".anl" && s.PrintAnnual) || (ext == ".mon" && s.PrintMonthly) ||
                  (ext == ".dly" && s.PrintDaily) || (ext == ".irr" && s.PrintIrrigation) ||
                  (ext == ".grf" && s.PrintGraph) ||
                  (ext == ".achm" && s.PrintAnnual && chemistry) ||
                  (ext == ".mchm" && s.PrintMonthly && chemistry) ||
                  (ext == ".dchm" && s.PrintDaily && chemistry);
      if (open) (s.*o.File).Create((folder_ / ("corn" + ext)).string());
    }
    CropSimAccess::Headers(model);
    CropSimAccess::YearlyHeader(model);
    std::string all;
    for (const Output& o : kOutputs) {
      if (!(s.*o.File).IsOpen()) continue;
      (s.*o.File).Close();
      all += std::string("#### corn") + o.Extension + "\n" +
             ReadBytes(folder_ / (std::string("corn") + o.Extension));
    }
    return all;
  }

  static void ExpectGolden(const std::string& name, const std::string& actual) {
    const fs::path golden = kGoldenFolder / name;
    if (std::getenv("KOVA_UPDATE_GOLDEN")) {
      fs::create_directories(kGoldenFolder);
      std::ofstream(golden, std::ios::binary) << actual;
    }
    const std::string expected = ReadBytes(golden);
    ASSERT_FALSE(expected.empty()) << "missing golden file " << golden;
    EXPECT_TRUE(expected == actual) << name << " differs:\n" << Difference(expected, actual);
  }

  fs::path folder_;
};

// Every print option on, both chemistry groups, root distribution table,
// irrigation by tension in a layer with depth by accumulated PET.
TEST_F(HeadsTest, EveryFileWithBothChemistryGroups) {
  CropSim model;
  CropSimState& s = CropSimAccess::State(model);
  FillCommon(s);
  s.PrintAnnual = s.PrintMonthly = s.PrintDaily = s.PrintGraph = s.PrintIrrigation = true;
  s.PrintSalinity = s.PrintNitrogen = true;
  s.PrintLevel = 2;
  s.WaterTableCount = 2;
  s.WaterTableMonth = {3, 11};
  s.WaterTableDay = {5, 20};
  s.WaterTableDepths = {48, 60.25};
  s.RootDistributionCount = 2;
  s.RootDistributionDays = {150, 1200};
  s.RootDistribution = {{0, 0}, {0.6, 0.5}, {0.4, 0.5}};
  s.IrrigationOn = true;
  s.IrrigationTiming = 5;
  s.IrrigationTimingParameter = 2;
  s.IrrigationTimingCount = 2;
  s.IrrigationTimingValues = {{150, 300}, {220, 500}};
  s.IrrigationDepthOption = 5;
  s.IrrigationDepthParameter = 121;
  s.IrrigationDepthCount = 1;
  s.IrrigationDepthValues = {{150, 80}};
  ExpectGolden("heads-chemistry.golden", Run(model));
}

// Default options (daily and graph files), no chemistry, root depth curve,
// irrigation at fixed intervals, no water table rows, an unknown soil equation,
// an empty description, no user or file lines.
TEST_F(HeadsTest, DefaultFilesWithoutChemistry) {
  CropSim model;
  CropSimState& s = CropSimAccess::State(model);
  FillCommon(s);
  s.UserInfoCount = 0;
  s.FileLineCount = 0;
  s.SoilEquation = RawlsMorphology;
  s.Title[1].clear();
  s.RootDepthCount = 2;
  s.RootDepthPoints = {{120, 2}, {1000, 36.5}};
  s.IrrigationOn = true;
  s.IrrigationTiming = 1;
  s.IrrigationStartDOY = 130;
  s.IrrigationEndDOY = 250;
  s.IrrigationTimingCount = 1;
  s.IrrigationTimingValues = {{250, 7}};
  s.IrrigationDepthOption = 1;
  ExpectGolden("heads-plain.golden", Run(model));
}

// Print level 0: the detailed files get nothing, the field-to-pond file its head.
TEST_F(HeadsTest, PrintLevelZeroLeavesTheDetailedFilesEmpty) {
  CropSim model;
  CropSimState& s = CropSimAccess::State(model);
  FillCommon(s);
  s.PrintDaily = s.PrintGraph = false;
  s.PrintSalinity = true;
  s.PrintLevel = 0;
  const std::string all = Run(model);
  EXPECT_NE(all.find("#### corn.bdg\n#### corn.bchm\n#### corn.fpin\nOUTPUT FROM FIELD"),
            std::string::npos)
      << all;
}

// Counts beyond the stored lists and a month outside the year are reported; only
// their own lines are left out (the default prompt answers Ignore).
TEST_F(HeadsTest, BadInputSkipsOnlyItsOwnLines) {
  CropSim model;
  CropSimState& s = CropSimAccess::State(model);
  FillCommon(s);
  s.PrintDaily = s.PrintGraph = false;
  s.LayerCount = 6;
  s.LastConductingLayer = 5;
  s.WaterTableCount = 3;
  s.WaterTableMonth = {13, 4};
  s.WaterTableDay = {1, 2};
  s.WaterTableDepths = {10, 20};
  model.SetEventLogInformation((folder_ / "events.log").string());
  const std::string all = Run(model);
  EXPECT_NE(all.find("       DATE  DEPTH\r\n     Apr  2    20.0\r\n\r\n"), std::string::npos);
  EXPECT_NE(all.find("WATER TABLE:"), std::string::npos);
  EXPECT_EQ(all.find("Image"), std::string::npos);
  EXPECT_NE(all.find("    3    3   22   25     10 30.0"), std::string::npos) << all;
}

}  // namespace
