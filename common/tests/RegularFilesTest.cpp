// Only a regular file is read or written as a file: a folder, a pipe, a device
// or a socket is refused at once (a pipe with no writer would hold a read for
// ever), and a link to a regular file counts as the file.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "common/InputFile.h"
#include "common/OutputFile.h"
#include "common/tests/NonRegularFiles.h"

namespace fs = std::filesystem;
namespace FU = FileUtilities;

namespace {

class RegularFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kova-regular-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "folder");
    std::ofstream(Path("file.ksl"), std::ios::binary) << "General\r\n";
    fs::create_symlink(Path("file.ksl"), Path("link-to-file.ksl"));
    ASSERT_TRUE(KovaTest::MakePipe(Path("pipe.ksl")));
    device_ = KovaTest::NullDevice(Path("device"));
    fs::create_symlink(device_, Path("link-to-device.ksl"));
    fs::create_symlink(Path("folder"), Path("link-to-folder.ksl"));
    fs::create_symlink(Path("missing.ksl"), Path("dangling.ksl"));
    // A socket: bound, so that its name exists in the folder.
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket.ksl");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
    fs::remove_all(root_);
  }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  struct Case {
    const char* Name;
    bool Regular;     // a file to read and write
    bool Other;       // something there that is not one
    bool FileExists;  // as before: anything but a folder
  };
  static constexpr Case kCases[] = {
      {"file.ksl", true, false, true},         {"link-to-file.ksl", true, false, true},
      {"folder", false, true, false},          {"link-to-folder.ksl", false, true, false},
      {"pipe.ksl", false, true, true},         {"link-to-device.ksl", false, true, true},
      {"socket.ksl", false, true, true},       {"missing.ksl", false, false, false},
      {"dangling.ksl", false, false, false},
  };

  fs::path root_;
  std::string device_;
  int socket_ = -1;
};

TEST_F(RegularFiles, OnlyARegularFileOrALinkToOneIsARegularFile) {
  for (const Case& c : kCases) {
    const std::string path = Path(c.Name);
    EXPECT_EQ(FU::IsRegularFile(path), c.Regular) << c.Name;
    EXPECT_EQ(FU::NotRegularFile(path), c.Other) << c.Name;
    // What FileExists answers stays: a name that something holds is not free.
    EXPECT_EQ(FU::FileExists(path), c.FileExists) << c.Name;
  }
  // A stored name, "\" and letter case as written on Windows, finds the file.
  EXPECT_TRUE(FU::IsRegularFile((root_ / "FILE.KSL").string()));
  EXPECT_TRUE(FU::NotRegularFile((root_ / "PIPE.ksl").string()));
}

TEST_F(RegularFiles, TheOpenRefusesAnythingButARegularFileWithoutWaiting) {
  for (const Case& c : kCases) {
    const std::string path = Path(c.Name);
    int fd = -1, error = 0;
    EXPECT_TRUE(KovaTest::EndsPromptly(Path("pipe.ksl"), [&] {
      fd = FU::OpenRegularFile(path, O_RDONLY);
      error = fd < 0 ? errno : 0;
    })) << c.Name;
    if (c.Regular) {
      ASSERT_GE(fd, 0) << c.Name;
      // Blocking again: a read waits for the bytes as for any file.
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.Name;
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.Name;
      char bytes[16];
      EXPECT_EQ(::read(fd, bytes, sizeof bytes), 9) << c.Name;
      ::close(fd);
    } else {
      EXPECT_EQ(fd, -1) << c.Name;
      EXPECT_EQ(error, c.Other ? Errors::NotRegularFileErrno : ENOENT) << c.Name;
    }
  }
  // A write that empties the file empties only a regular one, through a link too.
  const int fd = FU::OpenRegularFile(Path("link-to-file.ksl"), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(Read(Path("file.ksl")), "");
  EXPECT_TRUE(fs::is_symlink(Path("link-to-file.ksl")));
  EXPECT_EQ(FU::OpenRegularFile(Path("pipe.ksl"), O_WRONLY | O_CREAT | O_TRUNC), -1);
  EXPECT_TRUE(fs::is_fifo(Path("pipe.ksl")));
  // A name that holds nothing is created with O_CREAT, as open does.
  const int created = FU::OpenRegularFile(Path("new.ksl"), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(created, 0);
  ::close(created);
  EXPECT_TRUE(fs::is_regular_file(Path("new.ksl")));
}

TEST_F(RegularFiles, TheRefusalNamesThePathAndSaysWhy) {
  const NumberedError error = Errors::ErrnoError(Errors::NotRegularFileErrno, "/data/soil.ksl", "Tabula");
  EXPECT_EQ(error.Number, Errors::PathFileAccessError);
  EXPECT_EQ(error.Description, "Path/File access error: /data/soil.ksl is not a regular file");
  EXPECT_EQ(error.Source, "Tabula");
}

// The models' input and source files and the daily files they exchange.
TEST_F(RegularFiles, AnInputFileIsNeverOpenedOnAPipeOrADevice) {
  for (const char* name : {"pipe.ksl", "link-to-device.ksl", "folder"}) {
    const std::string path = Path(name);
    EXPECT_TRUE(KovaTest::EndsPromptly(Path("pipe.ksl"), [&] {
      try {
        InputFile file(path);
        ADD_FAILURE() << name << " was opened";
      } catch (const NumberedError& error) {
        EXPECT_EQ(error.Number, Errors::PathFileAccessError) << name;
        EXPECT_EQ(error.Description, "Path/File access error: " + path + " is not a regular file") << name;
      }
    })) << name;
  }
  InputFile file(Path("link-to-file.ksl"));
  EXPECT_EQ(file.ReadLine(), "General");
}

// A model's output table never waits: a pipe without a reader fails at once
// (it would hold the run for ever), and a folder or a socket is refused. A
// table may still be linked to a character device (/dev/null drops it) and
// goes through a link to a regular file.
TEST_F(RegularFiles, AnOutputTableNeverWaitsForAReader) {
  for (const char* name : {"pipe.ksl", "folder", "socket.ksl"}) {
    const std::string path = Path(name);
    EXPECT_TRUE(KovaTest::EndsPromptly(Path("pipe.ksl"), [&] {
      OutputFile file;
      try {
        file.Create(path);
        file.WriteLine("DAILY BUDGET");
        file.Close();
        ADD_FAILURE() << name << " was written";
      } catch (const NumberedError& error) {
        EXPECT_NE(error.Description.find(path), std::string::npos) << name;
      }
    })) << name;
  }
  EXPECT_TRUE(fs::is_fifo(Path("pipe.ksl")));
  OutputFile dropped;
  dropped.Create(Path("link-to-device.ksl"));
  dropped.WriteLine("DAILY BUDGET");
  dropped.Close();
  EXPECT_TRUE(fs::is_symlink(Path("link-to-device.ksl")));
  EXPECT_TRUE(fs::is_character_file(device_));
  OutputFile file;
  file.Create(Path("link-to-file.ksl"));
  file.WriteLine("DAILY BUDGET");
  file.Close();
  EXPECT_EQ(Read(Path("file.ksl")), "DAILY BUDGET\r\n");
  EXPECT_TRUE(fs::is_symlink(Path("link-to-file.ksl")));
}

// Under RegularOutputsOnly (a run of the program's windows) a table takes only
// a regular file or a new one: a pipe that a reader holds open and a device are
// refused, naming them; a link to a regular file still goes through.
TEST_F(RegularFiles, AWindowsRunWritesItsTablesOnlyToRegularFiles) {
  const int reader = ::open(Path("pipe.ksl").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const RegularOutputsOnly regularOnly;
  for (const char* name : {"pipe.ksl", "link-to-device.ksl"}) {
    const std::string path = Path(name);
    OutputFile file;
    try {
      file.Create(path);
      ADD_FAILURE() << name << " was opened";
    } catch (const NumberedError& error) {
      EXPECT_NE(error.Description.find(path + " is not a regular file"), std::string::npos) << error.Description;
    }
  }
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(Path("pipe.ksl")));
  EXPECT_TRUE(fs::is_symlink(Path("link-to-device.ksl")));
  OutputFile file;
  file.Create(Path("link-to-file.ksl"));
  file.WriteLine("DAILY BUDGET");
  file.Close();
  EXPECT_EQ(Read(Path("file.ksl")), "DAILY BUDGET\r\n");
  OutputFile fresh;
  fresh.Create(Path("new.ksl"));
  fresh.Close();
  EXPECT_TRUE(fs::is_regular_file(Path("new.ksl")));
}

}  // namespace
