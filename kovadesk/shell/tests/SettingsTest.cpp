// The start-up files: the data root's filling, the settings file's defaults and
// corrections, the start keys of the settings store.

#include <gtest/gtest.h>

#include <filesystem>

#include "kovadesk/testsupport/DeskTestSupport.h"
#include "common/Registry.h"
#include "kovadesk/shell/DataRoot.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace fs = std::filesystem;
using namespace DeskTest;
using Shell::Globals;

namespace {

// Fills one root twice. Between the calls two files are rewritten and three removed, so the second
// report shows which of these changes are undone.
TEST(DataRoot, AFirstStartCopiesEverythingLaterStartsOnlyMissingFiles) {
  Scratch scratch;
  Shell::FillReport first = Shell::FillDataRoot(scratch.Root(), ShippedData());
  EXPECT_TRUE(first.FirstStart);
  EXPECT_TRUE(fs::exists(scratch.Path("System/Files.ini")));
  EXPECT_TRUE(fs::exists(scratch.Path("Pond/Sample/farm-pond/farm-pond.pnd")));
  EXPECT_TRUE(fs::is_directory(scratch.Path("Climate Data")));  // a location of the file types file
  EXPECT_TRUE(fs::is_directory(scratch.Path("System/Graph")));

  // The user's changes stay; a deleted shipped file comes back, except the
  // nutrient marker, whose removal hides the nutrient inputs.
  WriteBytes(scratch.Path("System/Files.ini"), "mine\r\n");
  WriteBytes(scratch.Path("System/Users.ftmp"), "my template\r\n");
  fs::remove(scratch.Path("System/KOVAIni.ftmp"));
  fs::remove(scratch.Path("System/GraphExtraFields.ini"));
  fs::remove(scratch.Path("System/Nutrient.ini"));
  Shell::FillReport later = Shell::FillDataRoot(scratch.Root(), ShippedData());
  EXPECT_FALSE(later.FirstStart);
  // The whole list is compared, so order and form count: paths relative to the root with "/",
  // GraphExtraFields.ini first although it was removed second.
  EXPECT_EQ(later.Added, (std::vector<std::string>{"System/GraphExtraFields.ini", "System/KOVAIni.ftmp"}));
  EXPECT_EQ(ReadBytes(scratch.Path("System/Files.ini")), "mine\r\n");
  EXPECT_EQ(ReadBytes(scratch.Path("System/Users.ftmp")), "my template\r\n");
  EXPECT_FALSE(fs::exists(scratch.Path("System/Nutrient.ini")));
}

// Reads a settings file written with the given "General" lines.
Shell::ProgramState ReadGeneral(const Scratch& scratch, const std::string& lines) {
  Shell::FillDataRoot(scratch.Root(), ShippedData());
  // Each entry of `lines` brings its own CR LF, so the extra one here makes the blank line between
  // the sections. "Recent Files" gets its column headings but no records.
  WriteBytes(scratch.Path("System/KOVA.ini"), "General\r\n" + lines + "\r\nRecent Files\r\nOrder\tFile\r\n");
  // The state is shared by the whole process: without the reset, a value left by an earlier test
  // could pass for a default.
  Shell::ResetGlobals();
  Shell::ProgramState& state = Globals();
  state.AppPath = scratch.Root();
  Shell::ReadStartKeys(state);
  Database db;
  Shell::ReadSettings(state, db);
  // Returned by value: the caller checks a copy, while the global state keeps the root that
  // StoredPath, which takes no state, relies on.
  return state;
}

TEST(Settings, OutOfRangeValuesTakeTheirDefaults) {
  Scratch scratch;
  Shell::ProgramState state = ReadGeneral(scratch,
                                          "Units\t3\r\n"
                                          "Number Recent Files\t0\r\n"
                                          "Directory Access\t3\r\n"
                                          "File Selection Method\t0\r\n"
                                          "Paths Relative To App\t-1\r\n"
                                          "Paths Relative To Primary\t-1\r\n"
                                          "Users File\t/elsewhere/people.ini\r\n");
  EXPECT_EQ(state.SavedUnitSystem, 3);  // SetUnitSystem turns it into English
  // A count of 0 is out of range and gives 4, as access 3 gives 1 and selection method 0 gives 2.
  EXPECT_EQ(state.NumberRecentFiles, 4);
  EXPECT_EQ(state.DirectoryAccess, 1);
  EXPECT_EQ(state.FileSelectionMethod, 2);
  EXPECT_FALSE(state.PathsRelativeToApp);  // never together with the primary folders
  EXPECT_TRUE(state.PathsRelativeToPrimary);
  // The lines above set neither this key nor the users template, so both checks show what a
  // missing key gives.
  EXPECT_FALSE(state.ShowFileDescription);
  EXPECT_EQ(state.UsersFile, "/elsewhere/people.ini");
  EXPECT_EQ(state.UsersTemplate, scratch.Path("System/Users.ftmp"));
  EXPECT_EQ(Shell::StoredPath(state.UsersFile), "/elsewhere/people.ini");
  // A path below the root is stored relative to it and with backslashes; the outside one above
  // keeps its full form.
  EXPECT_EQ(Shell::StoredPath(state.UsersTemplate), "System\\Users.ftmp");
}

TEST(Settings, TheStartKeysNameOtherSettingsFiles) {
  Scratch scratch;
  ASSERT_TRUE(Registry::SetRegistryValue(Registry::HKeyCurrentUser, Shell::StartKeyPath, "File Name",
                                         "System\\Other.ini"));
  Shell::ProgramState state;
  state.AppPath = scratch.Root();
  Shell::Globals().AppPath = scratch.Root();
  Shell::ReadStartKeys(state);
  EXPECT_EQ(state.SettingsFile, scratch.Path("System/Other.ini"));
  // Only "File Name" was set, so the template keeps its default name and does not follow
  // Other.ini.
  EXPECT_EQ(state.SettingsTemplate, scratch.Path("System/KOVAIni.ftmp"));
}

}  // namespace

namespace {

// These lines have three fields, with "=" or nothing in the middle, where the test of the defaults
// uses two. The value must come from the third: for the user ID that is 5, not "=".
TEST(Settings, AStrayRecordOfEqualSignsIsDroppedBeforeTheKeysAreRead) {
  Scratch scratch;
  Shell::ProgramState state = ReadGeneral(scratch,
                                          "Current User ID\t=\t5\r\n"
                                          "Units\t\t2\r\n"
                                          "Users File\t=\tSystem\\People.ini\r\n");
  EXPECT_EQ(state.CurrentUserID, 5);
  EXPECT_EQ(state.SavedUnitSystem, 2);
  EXPECT_EQ(state.UsersFile, scratch.Path("System/People.ini"));
}

// The shipped contact file names no report address: the build's address stays.
TEST(Settings, AnEmptyReportAddressKeepsTheBuildsAddress) {
  Scratch scratch;
  Shell::FillDataRoot(scratch.Root(), ShippedData());
  Shell::ResetGlobals();
  Shell::ProgramState& state = Globals();
  state.AppPath = scratch.Root();
  Shell::ReadStartKeys(state);
  // Set after the reset, which would wipe it, and before the read under test. An unread contact
  // file would leave it unchanged too, hence the check of the company below.
  state.ReportEMail = "reports@kova.example";
  Shell::ReadContactInfo(state);
  EXPECT_EQ(state.ReportEMail, "reports@kova.example");
  EXPECT_EQ(state.PrimaryCompany, "Kova project");  // the file was read
}

}  // namespace
