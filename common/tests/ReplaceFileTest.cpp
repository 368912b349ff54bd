// The one replace-file writer: a failure at any step leaves the old file byte
// for byte and says so; success replaces it whole, through a link, keeping the
// permissions.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/Errors.h"
#include "common/tests/NonRegularFiles.h"

namespace fs = std::filesystem;
using FileUtilities::ReplaceStep;

namespace {

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kova-replace-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    FileUtilities::SetReplaceFlushToDisk(false);
  }
  void TearDown() override {
    FileUtilities::FailReplaceStepForTests(ReplaceStep::None, 0);
    FileUtilities::SetReplaceFlushToDisk(true);
    fs::remove_all(folder_);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The names in the folder: no temporary file may stay behind.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {})); }

  fs::path folder_;
};

TEST_F(ReplaceFile, AFailedStepLeavesTheOldFileAndSaysSo) {
  const std::string old = "old text\r\nsecond line\r\n";
  struct Case {
    ReplaceStep Step;
    int Error;
  } cases[] = {
      {ReplaceStep::CreateTemporary, EACCES},  // the temporary file cannot be created
      {ReplaceStep::Write, ENOSPC},            // the disk is full
      {ReplaceStep::Flush, EIO},
      {ReplaceStep::Rename, EBUSY},            // the rename is refused
  };
  for (const Case& c : cases) {
    const std::string target = Path("soil.ksl");
    Write(target, old);
    FileUtilities::FailReplaceStepForTests(c.Step, c.Error);
    int error = 0;
    EXPECT_FALSE(FileUtilities::ReplaceFile(target, "new text\r\n", &error)) << static_cast<int>(c.Step);
    EXPECT_EQ(error, c.Error) << static_cast<int>(c.Step);
    EXPECT_EQ(Read(target), old) << static_cast<int>(c.Step);
    EXPECT_EQ(Entries(), 1u) << static_cast<int>(c.Step);
  }
  FileUtilities::FailReplaceStepForTests(ReplaceStep::None, 0);
  EXPECT_TRUE(FileUtilities::ReplaceFile(Path("soil.ksl"), "new text\r\n"));
  EXPECT_EQ(Read(Path("soil.ksl")), "new text\r\n");
}

// The real failures: a folder that does not exist, and a target that is a folder.
TEST_F(ReplaceFile, RealFailuresReportTheirError) {
  int error = 0;
  EXPECT_FALSE(FileUtilities::ReplaceFile(Path("missing/soil.ksl"), "x", &error));
  EXPECT_EQ(error, ENOENT);
  fs::create_directories(Path("folder/inside"));
  EXPECT_FALSE(FileUtilities::ReplaceFile(Path("folder"), "x", &error));
  EXPECT_NE(error, 0);
  EXPECT_TRUE(fs::is_directory(Path("folder/inside")));
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFile, ALinkStaysAndThePermissionsAreKept) {
  const std::string target = Path("real.kcr"), link = Path("link.kcr");
  Write(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target, link);
  FileUtilities::ReplacingFile file(link);
  ASSERT_EQ(file.Error(), 0);
  EXPECT_TRUE(file.Write("new "));
  EXPECT_TRUE(file.Write("content"));
  EXPECT_EQ(Read(target), "old");  // nothing changes before Commit
  EXPECT_TRUE(file.Commit());
  EXPECT_TRUE(file.Replaced());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new content");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(), 2u);
}

// A save as root gives the file back to its owner and group; a new file is the saver's.
TEST_F(ReplaceFile, TheOwnerAndGroupAreKeptWhereTheSaverMaySetThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const std::string target = Path("soil.ini"), link = Path("link.ini");
  fs::create_symlink(target, link);
  for (const std::string& named : {target, link}) {
    SCOPED_TRACE(named);
    Write(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(FileUtilities::ReplaceFile(named, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(st.st_uid, 4242u);
    EXPECT_EQ(st.st_gid, 4343u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  const std::string fresh = Path("new.ini");
  ASSERT_TRUE(FileUtilities::ReplaceFile(fresh, "new"));
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(st.st_gid, ::getegid());
}

TEST_F(ReplaceFile, AnAbandonedSaveAndOldTemporariesLeaveNothingBehind) {
  const std::string target = Path("crop.kcr");
  Write(target, "old");
  Write(Path(".crop.kcr.saving-AbC123"), "left by an interrupted save");
  {
    FileUtilities::ReplacingFile file(target);
    file.Write("half");
  }  // dropped without Commit
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), 2u);
  EXPECT_TRUE(FileUtilities::ReplaceFile(target, "new"));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFile, ACopyReplacesTheTargetWithTheSourcesPermissions) {
  const std::string source = Path("a.txt"), target = Path("b.txt");
  std::string big(300000, 'x');
  big += "end";
  Write(source, big);
  fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Write(target, "old");
  EXPECT_TRUE(FileUtilities::ReplaceFileWithCopy(source, target));
  EXPECT_EQ(Read(target), big);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  int error = 0;
  EXPECT_FALSE(FileUtilities::ReplaceFileWithCopy(Path("none.txt"), target, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(Read(target), big);
  // FileUtilities::Copy writes the same way: a refused rename keeps the old copy.
  Write(source, "changed");
  FileUtilities::FailReplaceStepForTests(ReplaceStep::Rename, EBUSY);
  EXPECT_FALSE(FileUtilities::Copy(source, target, true));
  EXPECT_EQ(Read(target), big);
  FileUtilities::FailReplaceStepForTests(ReplaceStep::None, 0);
  EXPECT_TRUE(FileUtilities::Copy(source, target, true));
  EXPECT_EQ(Read(target), "changed");
}

// A save replaces only a regular file: a target that is (or whose link names) a
// device, a pipe or a folder is refused before anything is written, and stays
// what it was; through a link to a regular file the file is written, the link kept.
TEST_F(ReplaceFile, OnlyARegularFileIsReplaced) {
  const std::string device = KovaTest::NullDevice(Path("device"));
  ASSERT_TRUE(KovaTest::MakePipe(Path("pipe")));
  fs::create_directories(Path("folder"));
  fs::create_symlink(device, Path("to-device.ksl"));
  fs::create_symlink(Path("pipe"), Path("to-pipe.ksl"));
  fs::create_symlink(Path("folder"), Path("to-folder.ksl"));
  const size_t entries = Entries();
  for (const char* name : {"to-device.ksl", "pipe", "to-pipe.ksl", "folder", "to-folder.ksl"}) {
    int error = 0;
    EXPECT_FALSE(FileUtilities::ReplaceFile(Path(name), "General\r\n", &error)) << name;
    EXPECT_EQ(error, Errors::NotRegularFileErrno) << name;
    FileUtilities::ReplacingFile file(Path(name));
    EXPECT_EQ(file.Error(), Errors::NotRegularFileErrno) << name;
    EXPECT_FALSE(file.Write("x")) << name;
    EXPECT_FALSE(file.Commit()) << name;
    // A copy onto it is refused the same way.
    Write(Path("source.txt"), "copied");
    EXPECT_FALSE(FileUtilities::ReplaceFileWithCopy(Path("source.txt"), Path(name), &error)) << name;
    EXPECT_EQ(error, Errors::NotRegularFileErrno) << name;
    fs::remove(Path("source.txt"));
  }
  EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device)));
  EXPECT_TRUE(fs::is_symlink(Path("to-device.ksl")));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Path("pipe"))));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(Path("folder"))));
  EXPECT_EQ(Entries(), entries);  // no temporary file stays behind

  // A link to a regular file: the file it names is written, the link stays.
  Write(Path("soil.ksl"), "old");
  fs::create_symlink(Path("soil.ksl"), Path("to-soil.ksl"));
  EXPECT_TRUE(FileUtilities::ReplaceFile(Path("to-soil.ksl"), "new"));
  EXPECT_EQ(Read(Path("soil.ksl")), "new");
  EXPECT_TRUE(fs::is_symlink(Path("to-soil.ksl")));
}

// A pipe or a device as the source of a copy would never end it.
TEST_F(ReplaceFile, ACopyIsNeverMadeFromAPipe) {
  ASSERT_TRUE(KovaTest::MakePipe(Path("pipe")));
  Write(Path("b.txt"), "old");
  int error = 0;
  bool copied = true;
  EXPECT_TRUE(KovaTest::EndsPromptly(Path("pipe"), [&] {
    copied = FileUtilities::ReplaceFileWithCopy(Path("pipe"), Path("b.txt"), &error);
  }));
  EXPECT_FALSE(copied);
  EXPECT_EQ(error, Errors::NotRegularFileErrno);
  EXPECT_EQ(Read(Path("b.txt")), "old");
}

}  // namespace
