/*
 * Checks path handling first on text alone, with tables that mix stored Windows paths and Linux
 * ones, and then on real files. The disk tests share a fixture that builds a fresh folder per
 * test, points XDG_DATA_HOME into it so that recycled items land there, and records error prompts.
 * Questions to the user go through replaceable handlers in FileUtilities; the tests install their
 * own answers before the calls that ask. Results are judged twice, by the returned value and by
 * what is then on disk, since a refused operation must also leave its files alone.
 */
#include "common/FileUtilities.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/Errors.h"

namespace fs = std::filesystem;
namespace FU = FileUtilities;

namespace {

// One row for both directions: AbsolutePath reads path as the stored text and RelativePath reads
// it as the full path, while folder is the base in both.
struct PathCase {
  const char* path;
  const char* folder;
  const char* expected;
};

TEST(FilePaths, AbsolutePath) {
  // The form of the path decides which separators change. A path with its own root is rewritten to
  // one kind, so "D:\x/y.txt" gets backslashes and the http address gets slashes. "D:/x/y.txt"
  // does not count as rooted, because a drive needs ":\", and is joined to the folder like a plain
  // name. A joined path keeps its inner separators; only the joint follows the folder, as in
  // "/home/kim/Study/Climate\a.cli".
  const PathCase cases[] = {
      {"data\\soil.ini", "C:\\Study", "C:\\Study\\data\\soil.ini"},
      {"data\\soil.ini", "C:\\Study\\", "C:\\Study\\data\\soil.ini"},
      {"data\\soil.ini", "http://host/files", "http://host/files/data\\soil.ini"},
      {"..\\soil.ini", "C:\\Study\\data", "C:\\Study\\soil.ini"},
      {".\\soil.ini", "C:\\Study\\data", "C:\\Study\\data\\soil.ini"},
      {"\\soil.ini", "C:\\Study\\data", "C:\\Study\\data\\soil.ini"},
      {"D:\\x/y.txt", "C:\\Study", "D:\\x\\y.txt"},
      {"D:/x/y.txt", "C:\\Study", "C:\\Study\\D:/x/y.txt"},
      {"\\\\server/share/a.txt", "C:\\Study", "\\\\server\\share\\a.txt"},
      {"http://host\\a\\b.txt", "C:\\Study", "http://host/a/b.txt"},
      {"", "C:\\Study", ""},
      {"..\\..\\..\\a.txt", "C:\\Study\\data", "C:\\..\\a.txt"},  // no folder above the drive
      {"...\\a.txt", "C:\\Study", "C:\\Study\\...\\a.txt"},
      // Linux forms: a leading "/" roots a real path; folders holding "/" join with "/".
      {"/home/kim/a.dat", "C:\\Study", "/home/kim/a.dat"},
      {"/home/kim\\sub\\a.dat", "/x", "/home/kim/sub/a.dat"},
      {"Climate\\a.cli", "/home/kim/Study", "/home/kim/Study/Climate\\a.cli"},
      {"../a.cli", "/home/kim/Study/", "/home/kim/a.cli"},
      {"..\\..\\a.cli", "/home/kim/Study", "/home/a.cli"},
      {"./a.cli", "", "a.cli"},  // no folder: stays relative to the current one
  };
  for (const PathCase& c : cases)
    EXPECT_EQ(FU::AbsolutePath(c.path, c.folder), c.expected) << c.path << " in " << c.folder;
}

TEST(FilePaths, RelativePathUndoesAbsolutePath) {
  // The folder is compared without regard to case and by whole components: "C:\Study\Climate2"
  // begins with the text "C:\Study\Climate" but is not inside it, so that path comes back
  // unchanged. The folder itself gives an empty text, and an empty folder changes nothing.
  const PathCase cases[] = {
      {"C:\\Study\\Climate\\a.cli", "C:\\study\\climate", "a.cli"},
      {"C:\\Study\\Climate2\\a.cli", "C:\\Study\\Climate", "C:\\Study\\Climate2\\a.cli"},
      {"C:\\Study\\Climate\\a.cli", "C:\\Study\\", "Climate\\a.cli"},
      {"C:\\Study", "C:\\Study", ""},
      {"/home/kim/Study/data/a.dat", "/home/kim/study", "data/a.dat"},
      {"/home/kim/a.dat", "", "/home/kim/a.dat"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(FU::RelativePath(c.path, c.folder), c.expected) << c.path << " to " << c.folder;
  }
  // A relative path is of use only if it leads back to the same file. With the Linux folder the
  // full path holds both separators, "/home/kim/Study/data\x.dat", and the round trip must keep
  // that text exactly.
  for (const char* folder : {"C:\\Study", "/home/kim/Study"}) {
    std::string inside = FU::AbsolutePath("data\\x.dat", folder);
    EXPECT_EQ(FU::AbsolutePath(FU::RelativePath(inside, folder), folder), inside);
  }
}

TEST(FilePaths, NamePieces) {
  // Both separators split a path, whichever comes last, so a mixed path yields its real file name.
  // A trailing separator means an empty name with the whole folder as parent, and "/a.txt" keeps
  // "/" as its parent instead of an empty text. The extension starts after the last point of the
  // name and is given without it: "soil.a.ini" splits into "soil.a" and "ini".
  struct Case {
    const char* path;
    const char* parent;
    const char* name;
    const char* base;
    const char* extension;
  } cases[] = {
      {"C:\\data\\field.kvf", "C:\\data", "field.kvf", "field", "kvf"},
      {"field.kvf", "", "field.kvf", "field", "kvf"},
      {"C:\\data\\field", "C:\\data", "field", "field", ""},
      {"a.txt", "", "a.txt", "a", "txt"},
      {"C:\\a\\", "C:\\a", "", "", ""},
      // A point in a folder name is no extension point.
      {"C:\\tools.old\\readme", "C:\\tools.old", "readme", "readme", ""},
      {"/home/u/.local/share/kova/abc", "/home/u/.local/share/kova", "abc", "abc", ""},
      {"/home/u/.local/share/kova/abc.kvf", "/home/u/.local/share/kova", "abc.kvf", "abc", "kvf"},
      {"/data/v1.2\\field", "/data/v1.2", "field", "field", ""},
      {"runs.old/", "runs.old", "", "", ""},
      {"/home/kim/soil.a.ini", "/home/kim", "soil.a.ini", "soil.a", "ini"},
      {"/a.txt", "/", "a.txt", "a", "txt"},
      {"/home/kim/Study/Climate\\a.cli", "/home/kim/Study/Climate", "a.cli", "a", "cli"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FU::ParentFolder(c.path), c.parent) << c.path;
    EXPECT_EQ(FU::FileName(c.path), c.name) << c.path;
    EXPECT_EQ(FU::BaseFileName(c.path), c.base) << c.path;
    EXPECT_EQ(FU::FileExtension(c.path), c.extension) << c.path;
  }
}

TEST(FilePaths, NativeFormsOfStoredPaths) {
  EXPECT_TRUE(FU::IsAbsolutePath("C:\\x"));
  // The letter before the colon takes two bytes in UTF-8, so a check for ":" at the second byte
  // would miss this path.
  EXPECT_TRUE(FU::IsAbsolutePath("\xc3\x84:\\x"));  // any one character before ":\"
  EXPECT_FALSE(FU::IsAbsolutePath("C:/x"));
  EXPECT_FALSE(FU::IsAbsolutePath("\\x"));
  // A relative stored path only needs its separators turned to be usable here.
  EXPECT_EQ(FU::NativePath("data\\soil.ini"), "data/soil.ini");
  // Drive and server paths have no place in this file system. Their native form is empty, which
  // callers must treat as "no such path", as the folder check below does.
  EXPECT_EQ(FU::NativePath("C:\\Windows"), "");
  EXPECT_EQ(FU::NativePath("\\\\server\\share"), "");
  EXPECT_FALSE(FU::FolderExists("C:\\Windows"));
}

// Gives each disk test an empty folder of its own and undoes the process-wide settings afterwards,
// so that tests can run in one process in whatever order.
class FileUtilitiesDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs that go on at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() /
           ("kova-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a run that was cut short may have left a folder of this
    // name.
    fs::remove_all(root);
    fs::create_directories(root);
    base = root.string();
    // The value is copied before setenv below, since the pointer from getenv may not outlive a
    // change of that variable.
    const char* old = std::getenv("XDG_DATA_HOME");
    hadData = old != nullptr;
    savedData = old ? old : "";
    // The recycle bin is looked up below this folder, so recycled test files end in share/Trash
    // here and not in the user's own trash.
    setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
    // File routines report through the handler; keep their log in the test folder.
    Errors::SetEventLogInformation(ProgramContext(), (root / "events.log").string());
    // The context now points at a member of this fixture; TearDown has to clear it before the
    // fixture is destroyed.
    ProgramContext().Prompt = &prompt;
  }
  void TearDown() override {
    ProgramContext().Prompt = nullptr;
    Errors::SetEventLogInformation(ProgramContext());
    // Unset and set to an empty text are different states, so each is put back as it was.
    if (hadData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    // With an error code the cleanup reports no exception, which would otherwise turn a leftover
    // file into a test failure.
    std::error_code ec;
    // Gives the owner full rights on the root folder itself before it is removed; folders below it
    // are not touched by this call.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
  }
  // Makes missing parent folders and replaces a file that is there, so a test can set up a tree or
  // reset one file with the same call. Binary mode stores the text byte for byte.
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A missing file reads as an empty text, so comparing with a non-empty text also proves that the
  // file exists.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path root;
  std::string base;
  bool hadData = false;
  std::string savedData;
  // Collects what would have been shown to the user. Several tests end by requiring it to be
  // empty, which shows that their failures came back as results.
  Errors::RecordingPrompt prompt;
};

TEST_F(FileUtilitiesDisk, ResolvesStoredNamesWithoutRegardToCase) {
  Write(root / "Study" / "Climate" / "Davis.CLI", "x");
  // Each component is looked up on disk, so the result carries the names as they are stored there,
  // "Climate/Davis.CLI", whatever case and separators were asked for.
  EXPECT_EQ(FU::ResolvePath(base + "\\study\\CLIMATE\\davis.cli"),
            (root / "Study" / "Climate" / "Davis.CLI").string());
  EXPECT_TRUE(FU::FileExists(base + "/STUDY/climate/DAVIS.cli"));
  // Missing components are kept as written, so the result can name a new file.
  EXPECT_EQ(FU::ResolvePath(base + "/study/New/a.txt"), base + "/Study/New/a.txt");
  // An exact match wins over a case variant.
  Write(root / "Study" / "climate" / "b.txt", "y");
  EXPECT_EQ(FU::ResolvePath(base + "/Study/climate/b.txt"), base + "/Study/climate/b.txt");
  // Components are matched one at a time: "Climate" exists exactly, even with "climate" now beside
  // it, and only the file name has to fall back to its variant "Davis.CLI".
  EXPECT_EQ(FU::ResolvePath(base + "/Study/Climate/Davis.cli"), base + "/Study/Climate/Davis.CLI");
}

TEST_F(FileUtilitiesDisk, ExistenceAndAttributes) {
  Write(root / "Windows" / "a.txt", "x");
  EXPECT_TRUE(FU::FolderExists(base + "/Windows/"));
  EXPECT_TRUE(FU::FolderExists(base + "\\Windows"));
  // A folder is no file: the two existence checks do not overlap.
  EXPECT_FALSE(FU::FileExists(base + "/Windows"));
  EXPECT_TRUE(FU::FileExists(base + "/Windows/a.txt"));
  EXPECT_FALSE(FU::FileExists(""));
  EXPECT_FALSE(FU::FolderExists(""));
  // Missing is -1 and not 0, because attributes are bits and 0 would read as an item with none
  // set.
  EXPECT_EQ(FU::FileProperties(base + "/missing"), -1);
  EXPECT_EQ(FU::FileProperties(base + "/Windows"), FU::AttributeFolder);
  EXPECT_EQ(FU::FileProperties(base + "/Windows/a.txt"), FU::AttributeNormal);

  std::string file = base + "/Windows/a.txt";
  // Here nonzero means success and 0 means failure, as the missing file at the end of this test
  // shows.
  EXPECT_NE(FU::SetFileProperties(file, FU::AttributeReadOnly), 0);
  EXPECT_TRUE(FU::ReadOnly(file));
  // Passing 0 takes the read-only mark away again, so the value replaces the attributes and is not
  // added to them.
  EXPECT_NE(FU::SetFileProperties(file, 0), 0);
  EXPECT_FALSE(FU::ReadOnly(file));
  EXPECT_EQ(FU::SetFileProperties(base + "/missing", 0), 0);
}

// Other names of one file are that file; a name of another file, or of none, is not.
TEST_F(FileUtilitiesDisk, SameFileComparesFilesNotPathTexts) {
  Write(root / "Study" / "soil.ini", "x");
  // Same content as soil.ini, so a comparison of contents would wrongly call them one file.
  Write(root / "Study" / "other.ini", "x");
  fs::create_symlink(root / "Study" / "soil.ini", root / "Study" / "link.ini");
  fs::create_symlink(root / "Study", root / "Linked");
  // A hard link has no target to follow: its path stays different even when resolved, and only the
  // inode shows that it is the same file.
  fs::create_hard_link(root / "Study" / "soil.ini", root / "Study" / "hard.ini");
  const std::string file = base + "/Study/soil.ini";
  struct Case {
    std::string Other;
    bool Same;
  } cases[] = {
      {file, true},
      {base + "/Study/link.ini", true},            // a link beside the file
      {base + "/Linked/soil.ini", true},           // a linked folder
      {base + "/Study/./soil.ini", true},
      {base + "/Study/../Study/soil.ini", true},
      {base + "/Study//soil.ini", true},
      {base + "\\Study\\soil.ini", true},          // stored separators
      {base + "/study/SOIL.ini", true},            // found without regard to case, as opened
      {base + "/Study/hard.ini", true},            // a second name of its inode
      {base + "/Study/other.ini", false},          // another file
      {base + "/Study/missing.ini", false},        // a name of no file
      {base + "/Study", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FU::SameFile(file, c.Other), c.Same) << c.Other;
    // The answer must not depend on which name comes first, also when one of them is empty or
    // missing.
    EXPECT_EQ(FU::SameFile(c.Other, file), c.Same) << c.Other;
  }
  // Two names of no file yet are one where they would be made.
  const std::string missing = base + "/Study/new.ini";
  // There is no inode to compare yet, so the existing folder is resolved and the last name
  // compared: "Linked" leads to "Study", and both texts mean Study/new.ini.
  EXPECT_TRUE(FU::SameFile(missing, base + "/Linked/./new.ini"));
  EXPECT_TRUE(FU::SameFile(missing, base + "/Study/../Study//new.ini"));
  EXPECT_FALSE(FU::SameFile(missing, base + "/Study/newer.ini"));
  // An empty text names no file, not even the same one as another empty text.
  EXPECT_FALSE(FU::SameFile("", ""));
  EXPECT_TRUE(prompt.Calls.empty());
}

TEST_F(FileUtilitiesDisk, TempFileNameSkipsExistingCandidates) {
  // That folder does not exist here, so the first candidate is free. The prefix goes before the
  // file name and leaves the folder and its separators as they were.
  EXPECT_EQ(FU::TempFileName("C:\\data\\soil.ini"), "C:\\data\\~Tmp1soil.ini");
  Write(root / "~Tmp1soil.ini", "x");
  EXPECT_EQ(FU::TempFileName(base + "/soil.ini"), base + "/~Tmp2soil.ini");
  // The name is only proposed, not reserved: until the caller makes the file, a second call can
  // return the same one.
  EXPECT_FALSE(fs::exists(root / "~Tmp2soil.ini"));
}

TEST_F(FileUtilitiesDisk, FileTimesAreLocalDayNumbers) {
  Write(root / "a.txt", "x");
  // 2020-03-01 12:00:00 local time is day 43891.5.
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 120 and 2 mean March 2020. 1 January 2020 is
  // day 43831; 31 days of January and 29 of February make 43891, and noon adds the half.
  local.tm_year = 120;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 12;
  // Lets mktime find out whether daylight saving applies, so the test holds in other time zones.
  local.tm_isdst = -1;
  std::time_t t = std::mktime(&local);
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root / "a.txt").c_str(), times, 0), 0);
  EXPECT_DOUBLE_EQ(FU::LastModifiedDate(base + "/A.TXT"), 43891.5);
  // A pattern is accepted too; a.txt is the one file here that it matches.
  EXPECT_DOUBLE_EQ(FU::LastModifiedDate(base + "/*.txt"), 43891.5);
  EXPECT_EQ(FU::LastModifiedDate(base + "/none.txt"), 0);
  // The creation time cannot be set from here, so only a lower bound is checked: day 40000 lies in
  // 2009.
  EXPECT_GT(FU::CreationDate(base + "/a.txt"), 40000);
  EXPECT_EQ(FU::CreationDate(base + "/none.txt"), 0);
}

TEST_F(FileUtilitiesDisk, AddFolder) {
  Write(root / "a" / "keep.txt", "x");
  // The result tells three cases apart: 0 for a folder that was already there, 1 for one that was
  // made, 2 for one that cannot be made. With false, an existing folder keeps its contents.
  EXPECT_EQ(FU::AddFolder(base + "/a", false), 0);
  EXPECT_TRUE(fs::exists(root / "a" / "keep.txt"));
  // Missing parents are made on the way: b does not exist before this call.
  EXPECT_EQ(FU::AddFolder(base + "\\a\\b\\c", false), 1);
  EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
  // A file holds the name here, and in the next call it stands where a parent folder is needed.
  // Neither may cost the file.
  EXPECT_EQ(FU::AddFolder(base + "/a/keep.txt", false), 2);
  EXPECT_EQ(FU::AddFolder(base + "/a/keep.txt/x", false), 2);
  EXPECT_EQ(FU::AddFolder("", false), 2);
  EXPECT_EQ(FU::AddFolder("nowhere", false), 2);  // no separator: no parent
  EXPECT_EQ(FU::AddFolder(base + "/a/", true), 1);  // replaced by an empty folder
  EXPECT_TRUE(fs::is_directory(root / "a"));
  EXPECT_TRUE(fs::is_empty(root / "a"));
}

TEST_F(FileUtilitiesDisk, CopyFilesAndFolders) {
  Write(root / "src" / "a.txt", "alpha");
  Write(root / "src" / "sub" / "b.txt", "beta");
  // Source and target are the same file; going ahead could empty it before it is read.
  EXPECT_FALSE(FU::Copy(base + "/src/a.txt", base + "/src/a.txt", true));
  EXPECT_FALSE(FU::Copy("", base + "/x", true));
  EXPECT_FALSE(FU::Copy(base + "/src/none.txt", base + "/x", true));

  // The source is found as other stored names are, without regard to case or separator, and the
  // missing target folders are made.
  EXPECT_TRUE(FU::Copy(base + "\\SRC\\A.txt", base + "/new/deep/c.txt", true));
  EXPECT_EQ(Read(root / "new" / "deep" / "c.txt"), "alpha");

  Write(root / "dest" / "a.txt", "old");
  EXPECT_TRUE(FU::Copy(base + "/src/a.txt", base + "/dest", true));  // into the folder
  EXPECT_EQ(Read(root / "dest" / "a.txt"), "alpha");

  // Asked when the last argument of Copy is false and the target exists. The handler is shared by
  // the whole process, so a yes is put back below.
  FU::ConfirmReplace = [](const std::string&) { return false; };
  Write(root / "dest" / "a.txt", "old");
  FU::Copy(base + "/src/a.txt", base + "/dest", false);
  EXPECT_EQ(Read(root / "dest" / "a.txt"), "old");  // the user declined
  FU::ConfirmReplace = [](const std::string&) { return true; };

  // The target does not exist yet, so it becomes the copy of src itself and the files lie in
  // copy/sub, not in copy/src/sub.
  EXPECT_TRUE(FU::Copy(base + "/src", base + "/copy", true));
  EXPECT_EQ(Read(root / "copy" / "sub" / "b.txt"), "beta");
  EXPECT_FALSE(FU::Copy(base + "/src", base + "/src/sub", true));  // never into itself

  // The pattern ignores case and is tried on the direct children: a.txt matches "*.TXT", while the
  // folder sub does not and stays behind.
  EXPECT_TRUE(FU::Copy(base + "/src/*.TXT", base + "/only", true));
  EXPECT_TRUE(fs::exists(root / "only" / "a.txt"));
  EXPECT_FALSE(fs::exists(root / "only" / "sub"));
  // Both the replaced and the declined copy went to this folder, and neither may leave a file with
  // a temporary name there.
  for (const auto& entry : fs::directory_iterator(root / "dest"))
    EXPECT_EQ(entry.path().filename().string().find("~Tmp"), std::string::npos);
}

TEST_F(FileUtilitiesDisk, DeleteAndRecycleBin) {
  Write(root / "d" / "a.txt", "a");
  Write(root / "d" / "b.log", "b");
  Write(root / "d" / "sub" / "c.txt", "c");
  // After the path come the flag that silences the questions and the flag that sends items to the
  // recycle bin.
  EXPECT_FALSE(FU::Delete("", true, false));
  EXPECT_FALSE(FU::Delete(base + "/d/none", true, false));
  EXPECT_TRUE(FU::Delete(base + "/d/*.log", true, false));
  EXPECT_FALSE(fs::exists(root / "d" / "b.log"));

  EXPECT_TRUE(FU::Delete(base + "/D/A.TXT", true, true));
  EXPECT_FALSE(fs::exists(root / "d" / "a.txt"));
  // A recycled item is two files: the content under files and a record of its origin under info,
  // with the same name plus ".trashinfo".
  EXPECT_EQ(Read(root / "share" / "Trash" / "files" / "a.txt"), "a");
  std::string info = Read(root / "share" / "Trash" / "info" / "a.txt.trashinfo");
  // Searching backwards from position 0 tests only the start of the text. The path must be the one
  // on disk, not the "D/A.TXT" that was passed, and the date after it is left open because it
  // changes with each run.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + (root / "d" / "a.txt").string() + "\nDeletionDate=", 0),
            0u);

  FU::ConfirmDelete = [](const std::string&) { return false; };
  // A refused question gives the same false as a failed delete, and the folder stays.
  EXPECT_FALSE(FU::Delete(base + "/d/sub", false, false));
  EXPECT_TRUE(fs::exists(root / "d" / "sub"));
  FU::ConfirmDelete = [](const std::string&) { return true; };
  EXPECT_TRUE(FU::Delete(base + "/d/sub/", false, false));
  EXPECT_FALSE(fs::exists(root / "d" / "sub"));
  EXPECT_TRUE(prompt.Calls.empty());  // failures are results, never reported errors
}

// A listed item whose name holds "*" or "?" is that one item: its neighbours
// that the name would match as a pattern stay where they are.
TEST_F(FileUtilitiesDisk, ItemsAreTakenByTheirLiteralNames) {
  // Each file holds its own name as text, so a later read tells which file was taken.
  for (const char* name : {"a?.ksl", "ab.ksl", "ac.ksl", "a1.ksl"}) Write(root / "s" / name, name);
  Write(root / "loc" / "*" / "p.kfp", "star");
  Write(root / "loc" / "Valley" / "p.kfp", "valley");

  // As a pattern, "a?.ksl" would match four files, with ab.ksl, ac.ksl and a1.ksl among them. The
  // copy must hold the text of the one file that has this very name.
  EXPECT_TRUE(FU::CopyItem(base + "/s/a?.ksl", base + "/s/copy.ksl", true));
  EXPECT_EQ(Read(root / "s" / "copy.ksl"), "a?.ksl");
  // The folder is really called "*". Read as a pattern it would bring in Valley as well, which the
  // check for "Star copy/Valley" rules out.
  EXPECT_TRUE(FU::CopyItem(base + "/loc/*", base + "/loc/Star copy", true));
  EXPECT_EQ(Read(root / "loc" / "Star copy" / "p.kfp"), "star");
  EXPECT_FALSE(fs::exists(root / "loc" / "Star copy" / "Valley"));

  EXPECT_TRUE(FU::DeleteItem(base + "/s/a?.ksl", true, true));
  EXPECT_FALSE(fs::exists(root / "s" / "a?.ksl"));
  for (const char* name : {"ab.ksl", "ac.ksl", "a1.ksl"}) EXPECT_TRUE(fs::exists(root / "s" / name)) << name;
  // The costliest mix-up of the set: as a pattern this would delete every folder in loc.
  EXPECT_TRUE(FU::DeleteItem(base + "/loc/*", true, true));
  EXPECT_FALSE(fs::exists(root / "loc" / "*"));
  EXPECT_TRUE(fs::exists(root / "loc" / "Valley" / "p.kfp"));
  EXPECT_TRUE(fs::exists(root / "loc" / "Star copy" / "p.kfp"));
  EXPECT_FALSE(FU::DeleteItem(base + "/s/a*.ksl", true, false));  // no file of that name
  EXPECT_TRUE(fs::exists(root / "s" / "ab.ksl"));

  // A rename never replaces: the taken name leaves both where they were.
  EXPECT_EQ(FU::RenameItem((root / "s" / "ab.ksl").string(), (root / "s" / "ac.ksl").string()), EEXIST);
  EXPECT_EQ(Read(root / "s" / "ac.ksl"), "ac.ksl");
  // Folders follow the same rule as files; the taken name is neither replaced nor merged into.
  EXPECT_EQ(FU::RenameItem((root / "loc" / "Valley").string(), (root / "loc" / "Star copy").string()), EEXIST);
  // The new name is literal too. Success is 0, and failures are errno values, so a caller can tell
  // a taken name from a missing source.
  EXPECT_EQ(FU::RenameItem((root / "s" / "ab.ksl").string(), (root / "s" / "b?.ksl").string()), 0);
  EXPECT_EQ(Read(root / "s" / "b?.ksl"), "ab.ksl");
  EXPECT_EQ(FU::RenameItem((root / "s" / "none").string(), (root / "s" / "x").string()), ENOENT);
}

// Sending to a trash that cannot take the item: the trash folder cannot be made
// (its parent is a file), and where this machine has a second file system, a trash
// on it. Only a second yes deletes for good; No leaves the item where it was.
TEST_F(FileUtilitiesDisk, DeleteToATrashThatCannotTakeTheItemAsksAgain) {
  struct Question {
    std::string path, text;
  };
  // Filled by the handler across several deletes, so the sizes checked below are running totals: 1
  // after the No, 2 after the Yes, and still 2 at the end.
  std::vector<Question> asked;
  // Answers are used up from the front; once the list is empty the handler says No, so an
  // unexpected question cannot delete anything.
  std::vector<bool> answers;
  auto savedDelete = FU::ConfirmDelete;
  auto savedPermanent = FU::ConfirmPermanentDelete;
  // Puts the handlers back on every way out of the test. Declared after asked and answers, it is
  // destroyed before them, so no handler is left holding references to lists that are gone.
  struct Restore {
    std::function<void()> undo;
    ~Restore() { undo(); }
  } restore{[&] {
    FU::ConfirmDelete = savedDelete;
    FU::ConfirmPermanentDelete = savedPermanent;
  }};
  FU::ConfirmDelete = [](const std::string&) { return true; };

  // Runs the whole series of questions against one unusable trash. It is called for each kind of
  // failure, so it sets up its own files, handler and count anew.
  auto cannotTake = [&](const fs::path& trashParent, const std::string& label) {
    SCOPED_TRACE(label);
    FU::ConfirmPermanentDelete = [&](const std::string& path, const std::string& text) {
      asked.push_back({path, text});
      bool answer = !answers.empty() && answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return answer;
    };
    setenv("XDG_DATA_HOME", trashParent.c_str(), 1);
    Write(root / "p" / "field" / "field.kvf", "k");
    Write(root / "p" / "notes.txt", "n");
    const std::string field = (root / "p" / "field").string();
    asked.clear();

    answers = {false};  // No: the folder stays, whole
    EXPECT_FALSE(FU::Delete(base + "/p/field", false, true));
    EXPECT_EQ(Read(root / "p" / "field" / "field.kvf"), "k");
    // An assertion that stops here, because the next lines read the first element.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].path, field);
    EXPECT_EQ(asked[0].text, FU::PermanentDeleteQuestion(field));
    EXPECT_NE(asked[0].text.find(field), std::string::npos);
    EXPECT_NE(asked[0].text.find("deleted for good"), std::string::npos);

    answers = {true};  // Yes: gone for good
    EXPECT_TRUE(FU::Delete(base + "/p/field", false, true));
    EXPECT_FALSE(fs::exists(root / "p" / "field"));
    EXPECT_EQ(asked.size(), 2u);

    // No to the first question asks nothing more.
    FU::ConfirmDelete = [](const std::string&) { return false; };
    // The first question guards the second: with a No to the plain delete, the trash is not tried
    // and the count stays at 2.
    EXPECT_FALSE(FU::Delete(base + "/p/notes.txt", false, true));
    FU::ConfirmDelete = [](const std::string&) { return true; };
    EXPECT_EQ(asked.size(), 2u);
    // The shipped answer for headless runs is No.
    FU::ConfirmPermanentDelete = savedPermanent;
    EXPECT_FALSE(FU::Delete(base + "/p/notes.txt", false, true));
    EXPECT_TRUE(fs::exists(root / "p" / "notes.txt"));
    // With no handler set there is nobody to say yes, which counts as No.
    FU::ConfirmPermanentDelete = nullptr;
    EXPECT_FALSE(FU::Delete(base + "/p/notes.txt", false, true));
    EXPECT_TRUE(fs::exists(root / "p" / "notes.txt"));
    // A silenced delete asks nothing and deletes.
    FU::ConfirmPermanentDelete = [&](const std::string& path, const std::string& text) {
      asked.push_back({path, text});
      return false;
    };
    // The handler just installed would answer No, so the file can only go if it was not asked; the
    // unchanged count confirms it.
    EXPECT_TRUE(FU::Delete(base + "/p/notes.txt", true, true));
    EXPECT_FALSE(fs::exists(root / "p" / "notes.txt"));
    EXPECT_EQ(asked.size(), 2u);
  };

  // A path below a plain file cannot be made by anyone, while a folder with its write permission
  // removed would not stop a privileged user.
  Write(root / "blocker", "a file where the trash folder's parent would be");
  cannotTake(root / "blocker" / "share", "no trash folder");

  // The trash on another file system, where the machine has one to offer.
  struct stat here {}, there {};
  const fs::path shm = "/dev/shm";
  // Different device numbers mean that a rename cannot move the item into the trash. Where the two
  // are equal, or the folder is missing or not writable, this part is skipped.
  if (::stat(base.c_str(), &here) == 0 && ::stat(shm.c_str(), &there) == 0 &&
      here.st_dev != there.st_dev && ::access(shm.c_str(), W_OK) == 0) {
    // Lies outside the test's root, so TearDown does not reach it and it is removed right after
    // use.
    const fs::path share = shm / ("kova-trash-" + std::to_string(::getpid()));
    cannotTake(share, "trash on another file system");
    std::error_code ec;
    fs::remove_all(share, ec);
  }
  EXPECT_TRUE(prompt.Calls.empty());  // a refused delete is a result, not an error
}

}  // namespace
