// The manual pond run window in the running program: the manual run windows'
// suite on ponds made here, fed by one field.
#include <filesystem>

#include "kovadesk/pond/FormPondManualRun.h"
#include "kovadesk/pond/PondWindows.h"
#include "kovadesk/testsupport/ManualRunSuite.h"
#include "marshsim/tests/TestPond.h"

namespace fs = std::filesystem;

namespace Pond {
namespace {

using DeskTest::ManualRunTest;

// A pond of `years` years from 1990 under the data root's pond folder, fed by
// one field whose file it names relative to its own folder; every output on.
std::string PondInput(DeskTest::Scratch& scratch, const std::string& name, int years, const std::string& extra = {}) {
  const std::string folder = scratch.Path("Pond/Manual");
  fs::create_directories(folder);
  const double first = TestPond::Date(1990, 1, 1), last = TestPond::Date(1990 + years - 1, 12, 31);
  TestPond::Spit(folder + "/field.fpin", TestPond::FieldToPond(first, last, [](double day) {
                   TestPond::FieldDay v;
                   const int n = static_cast<int>(day) % 11;
                   v.PET = 0.15, v.Precip = n == 0 ? 1.4 : n * 0.02, v.Runoff = n == 0 ? 0.6 : 0, v.Drainage = 0.03;
                   return v;
                 }));
  const std::string path = folder + "/" + name + ".pnd";
  TestPond::Spit(path, TestPond::PondInput("1 1 1990\r\n31 12 " + std::to_string(1990 + years - 1), "0 4 1 0",
                                           TestPond::WatershedBlock("field.fpin", 40, 20), extra));
  return path;
}

std::function<std::string(DeskTest::Scratch&)> Input(const std::string& name, int years, const std::string& extra = {}) {
  return [=](DeskTest::Scratch& scratch) { return PondInput(scratch, name, years, extra); };
}

DeskTest::ManualRunCase PondCase() {
  DeskTest::ManualRunCase c;
  c.Name = "Pond";
  c.WindowClass = "FormPondManualRun";
  c.Page = "PondManualRun";
  c.Area = "pond";
  c.Title = "Pond Manual Run: Manual (pnd)";
  c.Folder = "Pond/Manual";
  c.Extension = ".pnd";
  c.Model = "pond model";
  c.Runner = KOVA_MARSHSIM_RUN;
  c.Tables = {".anl", ".mon", ".dly", ".bdg", ".dur", ".ind", ".grf", ".ppin"};
  c.LeastTables = 8;
  c.Register = [] { RegisterPondWindows(); };
  c.Create = [] { return new FormPondManualRun; };
  c.Sample = Input("wetland", 12);
  c.Small = Input("wetland", 1);
  c.Long = Input("long", 60);
  c.Refused = Input("broken", 1, "Seepage Rate\r\n2\r\n1 7 0.1\r\n1 7 0.2\r\n");
  c.RefusedError = "SEEPAGE RATE ROW 2";
  // The pond runs past the end of its field's file.
  c.EndsEarly = [](DeskTest::Scratch& scratch) {
    const std::string path = PondInput(scratch, "short", 1);
    std::string bytes = DeskTest::ReadBytes(path);
    TestPond::Spit(path, bytes.replace(bytes.find("31 12 1990"), 10, "31 12 1991"));
    return path;
  };
  c.SampleEnd = TestPond::Date(2001, 12, 31);
  c.ShownDays = {TestPond::Date(1990, 1, 1), TestPond::Date(2001, 12, 31), TestPond::Date(1995, 6, 1)};
  // The pond's own views: the depth duration and inundation tables.
  c.OwnViews = {{10, ".dur"}, {11, ".ind"}};
  return c;
}

INSTANTIATE_TEST_SUITE_P(Pond, ManualRunTest, ::testing::Values(PondCase()), DeskTest::ManualRunCaseName);

}  // namespace
}  // namespace Pond
