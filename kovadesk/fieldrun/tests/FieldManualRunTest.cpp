// The manual field run window in the running program: the manual run windows'
// suite on the field model's samples.
#include <filesystem>

#include "kovadesk/fieldrun/FieldRunWindows.h"
#include "kovadesk/fieldrun/FormFieldManualRun.h"
#include "kovadesk/testsupport/ManualRunSuite.h"

namespace fs = std::filesystem;

namespace FieldRun {
namespace {

using DeskTest::ManualRunTest;

// A copy of a sample input under the data root's field folder.
std::function<std::string(DeskTest::Scratch&)> SampleInput(const std::string& name) {
  return [name](DeskTest::Scratch& scratch) {
    const std::string folder = scratch.Path("Field/Manual");
    fs::create_directories(folder);
    const std::string path = folder + "/" + name + ".kvf";
    fs::copy_file(fs::path(KOVA_SOURCE_DIR) / "examples/field" / (name + ".kvf"), path,
                  fs::copy_options::overwrite_existing);
    return path;
  };
}

DeskTest::ManualRunCase FieldCase() {
  DeskTest::ManualRunCase c;
  c.Name = "Field";
  c.WindowClass = "FormFieldManualRun";
  c.Page = "FieldManualRun";
  c.Area = "fieldrun";
  c.Title = "Field Manual Run: Manual (kvf)";
  c.Folder = "Field/Manual";
  c.Extension = ".kvf";
  c.Model = "field model";
  c.Runner = KOVA_CROPSIM_RUN;
  c.Tables = {".anl", ".mon", ".dly", ".bdg", ".grf", ".irr", ".achm", ".mchm", ".dchm", ".bchm"};
  c.Register = [] { RegisterFieldRunWindows(); };
  c.Create = [] { return new FormFieldManualRun; };
  c.Sample = c.Small = SampleInput("sandy-loam");
  c.Long = SampleInput("silty-clay-loam");
  c.Refused = [](DeskTest::Scratch& scratch) {
    const std::string input = scratch.Path("Field/Manual/broken.kvf");
    fs::create_directories(scratch.Path("Field/Manual"));
    DeskTest::WriteBytes(input, "NOECHO\r\nTITLE\r\nnothing more\r\n");
    return input;
  };
  c.SampleEnd = 44196;                // Dec 31, 2020
  c.ShownDays = {36892, 44196, 40179};  // Jan 1, 2001 to Dec 31, 2020, at Jan 1, 2010
  c.OwnViews = {{12, ".kvf"}};
  return c;
}

INSTANTIATE_TEST_SUITE_P(Field, ManualRunTest, ::testing::Values(FieldCase()), DeskTest::ManualRunCaseName);

}  // namespace
}  // namespace FieldRun
