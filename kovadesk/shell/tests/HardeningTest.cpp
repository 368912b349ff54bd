// The main program against what users' machines do to it: a first start cut
// off at any moment, sockets planted beside its own, huge and unreadable
// settings files, a recent list of a million entries.

#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "kovadesk/testsupport/DeskTestSupport.h"
#include "common/FileUtilities.h"
#include "common/tests/NonRegularFiles.h"
#include "kovadesk/shell/DataRoot.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "kovadesk/shell/SingleInstance.h"
#include "tabula/RecordSet.h"

namespace fs = std::filesystem;
using namespace DeskTest;
using Shell::Globals;
using Shell::MainWindow;

namespace {

class Hardening : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestDocuments(); }
  void TearDown() override { UnregisterTestDocuments(); }
};

// Every shipped file below `shipped`, "/" separated.
std::vector<std::string> ShippedFiles(const std::string& shipped) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(shipped))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), shipped).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> PartFiles(const std::string& root) {
  std::vector<std::string> parts;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().string().find(".kova-part") != std::string::npos) parts.push_back(entry.path().string());
  return parts;
}

// Runs a first fill in a child process that kills itself at the `index`-th
// moment of kind `step` (0 = the first), or at that moment of the file `name`;
// true when it was killed there.
bool FillKilledAt(const std::string& root, Shell::FillStep step, int index, const std::string& name = {}) {
  const std::string shipped = ShippedData();
  pid_t child = fork();
  if (child == 0) {
    int seen = 0;
    try {
      Shell::FillDataRoot(root, shipped, [&](Shell::FillStep now, const std::string& file) {
        if (now == step && (name.empty() ? seen++ == index : file == name)) raise(SIGKILL);
      });
    } catch (...) {
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(Hardening, AFirstStartKilledAtAnyMomentIsCompletedByTheNextWithItsDocument) {
  const std::vector<std::string> shipped = ShippedFiles(ShippedData());
  ASSERT_GT(shipped.size(), 10u);
  const std::string document = "Field/Sample/sandy-loam/sandy-loam.kvf";
  ASSERT_NE(std::find(shipped.begin(), shipped.end(), document), shipped.end());
  struct Case {
    const char* Name;
    Shell::FillStep Step;
    int Index;
    std::string File = {};
  } cases[] = {
      {"first file copied, not yet placed", Shell::FillStep::Copied, 0},
      {"first file placed", Shell::FillStep::Placed, 0},
      {"file types file copied, not yet placed", Shell::FillStep::Copied, 0, "System/Files.ini"},
      {"half the files placed", Shell::FillStep::Placed, static_cast<int>(shipped.size() / 2)},
      {"last file placed", Shell::FillStep::Placed, static_cast<int>(shipped.size() - 1)},
      {"folders made, no marker yet", Shell::FillStep::FoldersMade, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scratch scratch;
    ASSERT_TRUE(FillKilledAt(scratch.Root(), c.Step, c.Index, c.File));
    EXPECT_FALSE(fs::exists(scratch.Path(Shell::FillMarkerName)));

    // The next start finishes the fill and opens the document named on its command line.
    Shell::Main(scratch.Options(scratch.Path(document)));
    ASSERT_NE(MainWindow(), nullptr);
    for (const std::string& file : shipped) {
      ASSERT_TRUE(fs::is_regular_file(scratch.Path(file))) << file;
      EXPECT_EQ(ReadBytes(scratch.Path(file)), ReadBytes(ShippedData() + "/" + file)) << file;
    }
    EXPECT_EQ(PartFiles(scratch.Root()), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(scratch.Path(Shell::FillMarkerName)));
    EXPECT_TRUE(fs::is_directory(scratch.Path("Climate Data")));
    ASSERT_EQ(Shell::LoadedWindows().size(), 1u);
    EXPECT_EQ(Shell::LoadedWindows()[0].Name, "FormFieldManualRun");
    EXPECT_TRUE(scratch.Messages.empty());
    TearDownProgram();
  }
}

TEST_F(Hardening, ADocumentThatCannotBeOpenedIsSaidSo) {
  Scratch scratch;
  WriteBytes(scratch.Path("Notes/readme.xyz"), "text\r\n");
  // Only a regular file is a document: a pipe, a device or a folder of a
  // document's name is refused, unread.
  fs::create_directories(scratch.Path("Soil/folder.ksl"));
  ASSERT_TRUE(KovaTest::MakePipe(scratch.Path("Soil/pipe.ksl")));
  fs::create_symlink(KovaTest::NullDevice(scratch.Path("null")), scratch.Path("Soil/device.ksl"));
  struct Case {
    std::string CommandLine;
    const char* Said;
  } cases[] = {
      {scratch.Path("Soil/missing.ksl"), "does not exist"},
      {scratch.Path("Notes/readme.xyz"), "is not one of the file types in System/Files.ini"},
      {scratch.Path("Soil/pipe.ksl"), "cannot be opened: it is not a regular file"},
      {scratch.Path("Soil/device.ksl"), "cannot be opened: it is not a regular file"},
      {scratch.Path("Soil/folder.ksl"), "cannot be opened: it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CommandLine);
    scratch.Messages.clear();
    Shell::Main(scratch.Options(c.CommandLine));
    EXPECT_TRUE(Shell::LoadedWindows().empty());
    ASSERT_EQ(scratch.Messages.size(), 1u);
    EXPECT_TRUE(scratch.Messages[0].contains(QString::fromStdString(c.CommandLine)));
    EXPECT_TRUE(scratch.Messages[0].contains(c.Said)) << scratch.Messages[0].toStdString();
    TearDownProgram();
  }
}

// A Unix socket at `path` that takes connections and answers each first line
// with "OK", as a planted program would; it records what it was sent.
class PlantedSocket {
 public:
  explicit PlantedSocket(const std::string& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 4) != 0) fd_ = -1;
  }
  ~PlantedSocket() { Close(); }
  bool Ok() const { return fd_ >= 0; }
  // Closes the socket but leaves its file: a program that crashed.
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  // Serves one connection on a thread, answering after `delay`.
  void ServeOnce(std::chrono::milliseconds delay) {
    server_ = std::thread([this, delay] {
      int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      std::this_thread::sleep_for(delay);
      char buffer[4096];
      ssize_t n = read(client, buffer, sizeof buffer);
      if (n > 0) received_.assign(buffer, static_cast<size_t>(n));
      if (write(client, "OK\n", 3) != 3) received_ += "(no answer written)";
      close(client);
    });
  }
  std::string Received() {
    if (server_.joinable()) server_.join();
    return received_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  std::thread server_;
  std::string received_;
};

class SingleInstanceSockets : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    runtime_ = base_.path().toStdString() + "/run";
    fs::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) saved_ = old;
    hadRuntime_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    if (hadRuntime_) setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
  QTemporaryDir base_;
  std::string runtime_, saved_;
  bool hadRuntime_ = false;
};

TEST_F(SingleInstanceSockets, TheSocketLivesInAPrivateFolderOfTheUser) {
  const QString name = Shell::SingleInstance::ServerName("/some/root");
  EXPECT_TRUE(name.startsWith(QString::fromStdString(runtime_ + "/kova/kovadesk-"))) << name.toStdString();
  struct stat info {};
  ASSERT_EQ(stat((runtime_ + "/kova").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // A runtime folder others may enter is not used; nor is a link planted as the folder.
  chmod(runtime_.c_str(), 0755);
  EXPECT_FALSE(Shell::SingleInstance::SocketFolder().rfind(runtime_, 0) == 0);
  chmod(runtime_.c_str(), 0700);
  fs::remove(runtime_ + "/kova");
  fs::create_directories(base_.path().toStdString() + "/elsewhere");
  fs::create_directory_symlink(base_.path().toStdString() + "/elsewhere", runtime_ + "/kova");
  EXPECT_FALSE(Shell::SingleInstance::SocketFolder() == runtime_ + "/kova");
}

// Without a runtime folder the sockets live in a folder of the user's own, never
// in the shared temporary folder, where another local user could make the folder
// first and leave two programs running on one root.
TEST_F(SingleInstanceSockets, WithoutARuntimeFolderTheGuardNeverUsesTheSharedTemporaryFolder) {
  const std::string home = base_.path().toStdString() + "/home", temporary = base_.path().toStdString() + "/tmp";
  fs::create_directories(home);
  chmod(home.c_str(), 0700);
  fs::create_directories(temporary + "/kova-" + std::to_string(getuid()));
  // Made by another user first, where this test may say so (it runs as root in CI).
  if (getuid() == 0) {
    ASSERT_EQ(chown((temporary + "/kova-0").c_str(), 65534, 65534), 0);
  }
  std::vector<std::pair<const char*, std::string>> saved;
  for (const char* name : {"HOME", "TMPDIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? value : "\x01");
  }
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_CACHE_HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", home.c_str(), 1);
  setenv("TMPDIR", temporary.c_str(), 1);

  EXPECT_EQ(Shell::SingleInstance::SocketFolder(), home + "/.cache/kova-run");
  struct stat info {};
  EXPECT_EQ(stat((home + "/.cache/kova-run").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const std::string root = base_.path().toStdString() + "/root";
  fs::create_directories(root);
  Shell::SingleInstance first(root);
  EXPECT_EQ(first.Listen({}), Shell::SingleInstance::ListenResult::Listening);
  EXPECT_EQ(Shell::SingleInstance(root).Listen({}), Shell::SingleInstance::ListenResult::Occupied);
  // A cache folder others may write into is passed over for the next of the user's folders.
  chmod((home + "/.cache").c_str(), 0777);
  EXPECT_EQ(Shell::SingleInstance::SocketFolder(), home + "/.config/kova-run");

  for (const auto& [name, value] : saved) {
    if (value == "\x01") {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }
}

TEST_F(SingleInstanceSockets, PlantedAndStaleSocketsNeitherTakeTheDocumentNorStopTheStart) {
  const std::string root = base_.path().toStdString() + "/root";
  fs::create_directories(root);
  // A socket under the name pattern older programs used in /tmp, answering "OK".
  const std::string planted = base_.path().toStdString() + "/kovadesk-" + std::to_string(getuid()) + "-0123456789abcdef";
  PlantedSocket other(planted);
  ASSERT_TRUE(other.Ok());
  other.ServeOnce(std::chrono::milliseconds(0));
  // A socket left at the program's own name by a program that crashed.
  const std::string own = Shell::SingleInstance::ServerName(root).toStdString();
  {
    PlantedSocket stale(own);
    ASSERT_TRUE(stale.Ok());
    stale.Close();
  }
  ASSERT_TRUE(fs::exists(own));

  Shell::SingleInstance second(root);
  EXPECT_EQ(second.HandTo("/home/secret/plans.kvf", 2000), Shell::SingleInstance::Handover::NoneRunning);
  std::vector<std::string> received;
  ASSERT_EQ(second.Listen([&](const std::string& file) { received.push_back(file); }),
            Shell::SingleInstance::ListenResult::Listening);

  // The planted socket never heard of the document (unblock its thread first).
  {
    QLocalSocket poke;
    poke.connectToServer(QString::fromStdString(planted));
    poke.waitForConnected(1000);
    poke.write("poke\n");
    poke.waitForBytesWritten(1000);
    poke.waitForReadyRead(1000);
  }
  EXPECT_EQ(other.Received(), "poke\n");

  // A program that answers on the root's socket is never taken over.
  Shell::SingleInstance third(root);
  EXPECT_EQ(third.Listen({}), Shell::SingleInstance::ListenResult::Occupied);
  bool handed = false;
  std::thread fourth([&] { handed = Shell::SingleInstance(root).HandToRunning("doc.kvf"); });
  WaitFor([&] { return !received.empty(); }, 5000);
  fourth.join();
  EXPECT_TRUE(handed);
  EXPECT_EQ(received, std::vector<std::string>{"doc.kvf"});
}

TEST_F(SingleInstanceSockets, ASecondStartWaitsForABusyFirstOneInsteadOfStartingBesideIt) {
  const std::string root = base_.path().toStdString() + "/root";
  fs::create_directories(root);
  PlantedSocket busy(Shell::SingleInstance::ServerName(root).toStdString());
  ASSERT_TRUE(busy.Ok());
  // Busy for longer than a connection takes: the hand-over still waits for it.
  busy.ServeOnce(std::chrono::milliseconds(3500));
  Shell::SingleInstance second(root);
  EXPECT_EQ(second.HandTo("/data/field.kvf"), Shell::SingleInstance::Handover::Taken);
  EXPECT_EQ(busy.Received(), "/data/field.kvf\n");
  // One that never answers within the bound is not started beside either.
  busy.ServeOnce(std::chrono::milliseconds(1500));
  EXPECT_EQ(Shell::SingleInstance(root).HandTo("x", 300), Shell::SingleInstance::Handover::NoAnswer);
  busy.Received();
}

TEST_F(Hardening, AMillionEntryRecentListStartsAndKeepsItsNewestEntries) {
  struct Case {
    int Entries;
    bool SetAside;  // the file is larger than a settings file may be
  } cases[] = {{100000, false}, {1000000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Entries);
    Scratch scratch;
    Shell::FillDataRoot(scratch.Root(), ShippedData());
    std::string settings = "General\r\nNumber Recent Files\t4\r\n\r\nRecent Files\r\nOrder\tFile\r\n";
    settings.reserve(static_cast<size_t>(c.Entries) * 32);
    for (int i = 1; i <= c.Entries; ++i)
      settings += std::to_string(i) + "\tField\\Study " + std::to_string(i) + "\\input file.kvf\r\n";
    WriteBytes(scratch.Path("System/KOVA.ini"), settings);
    Shell::Main(scratch.Options());
    ASSERT_NE(MainWindow(), nullptr);
    if (c.SetAside) {
      EXPECT_EQ(MainWindow()->RecentEntries(), std::vector<std::string>{});
      EXPECT_TRUE(fs::exists(scratch.Path("System/KOVA.ini.unusable")));
      ASSERT_EQ(scratch.Messages.size(), 1u);
      EXPECT_TRUE(scratch.Messages[0].contains("is larger than 10 MB")) << scratch.Messages[0].toStdString();
    } else {
      EXPECT_EQ(MainWindow()->RecentEntries(),
                (std::vector<std::string>{"Field\\Study 1\\input file.kvf", "Field\\Study 2\\input file.kvf",
                                          "Field\\Study 3\\input file.kvf", "Field\\Study 4\\input file.kvf"}));
      EXPECT_EQ(Globals().RecentFilesRS->RecordCount(), 4);
      EXPECT_TRUE(scratch.Messages.empty());
    }
    TearDownProgram();
  }
}

// A settings path that names a folder or a file of another kind is refused:
// nothing it names is renamed or written over, the default file is used, and the
// user is told once.
TEST_F(Hardening, SettingsPathsNeverRenameOrOverwriteWhatIsNotTheirFile) {
  const struct {
    const char* Key;
    const char* Value;   // as stored in KOVA.ini
    const char* Target;  // what it names, below the data root
    long long Size;      // bytes of a file of another kind; 0 for a folder
  } cases[] = {
      {"Files File", "Field", "Field", 0},
      {"Users File", "Pictures", "Pictures", 0},
      {"Users File", "video.mp4", "video.mp4", 20LL * 1024 * 1024},
      {"Graph Extra Fields File", "notes.txt", "notes.txt", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    Scratch scratch;
    Shell::FillDataRoot(scratch.Root(), ShippedData());
    const std::string target = scratch.Path(c.Target);
    if (c.Size == 0) {
      fs::create_directories(target);
      WriteBytes(target + "/keep.kfp", "kept");
    } else {
      WriteBytes(target, std::string(static_cast<size_t>(c.Size), 'v'));
    }
    WriteBytes(scratch.Path("System/KOVA.ini"), std::string("General\r\n") + c.Key + "\t" + c.Value + "\r\n");
    Shell::Main(scratch.Options());
    ASSERT_NE(MainWindow(), nullptr);
    ASSERT_EQ(scratch.Messages.size(), 1u);
    const std::string said = scratch.Messages[0].toStdString();
    EXPECT_NE(said.find(std::string("is named by \"") + c.Key + "\" but is not a settings file"), std::string::npos)
        << said;
    Shell::WriteUsers(Globals());
    ASSERT_TRUE(Shell::EndProgram(false));
    if (c.Size == 0) {
      EXPECT_EQ(ReadBytes(target + "/keep.kfp"), "kept");
    } else {
      EXPECT_EQ(fs::file_size(target), static_cast<uintmax_t>(c.Size));
    }
    for (const auto& entry : fs::recursive_directory_iterator(scratch.Root()))
      EXPECT_EQ(entry.path().string().find(".unusable"), std::string::npos) << entry.path();
  }
}

// A users file path that names a settings file of another kind (the file types)
// is read as no users, and the users table is never written over it.
TEST_F(Hardening, TheUsersTableIsNeverWrittenOverAnotherSettingsFile) {
  Scratch scratch;
  Shell::FillDataRoot(scratch.Root(), ShippedData());
  WriteBytes(scratch.Path("System/KOVA.ini"), "General\r\nUsers File\tSystem\\Files.ini\r\n");
  const std::string files = ReadBytes(scratch.Path("System/Files.ini"));
  Shell::Main(scratch.Options());
  ASSERT_NE(MainWindow(), nullptr);
  EXPECT_FALSE(Globals().UsersFileWritable);
  EXPECT_THROW(Shell::WriteUsers(Globals()), NumberedError);
  ASSERT_TRUE(Shell::EndProgram(false));
  EXPECT_EQ(ReadBytes(scratch.Path("System/Files.ini")), files);
}

// A file types file naming many thousands of locations makes no more than the
// bound of folders at a start, and the user is told.
TEST_F(Hardening, AStartMakesAtMostTheBoundOfLocationFolders) {
  Scratch scratch;
  Shell::FillDataRoot(scratch.Root(), ShippedData());
  std::string files = ReadBytes(scratch.Path("System/Files.ini"));
  const size_t header = files.find("File Locations\r\nType\tBase Directory\tPrimary\r\n");
  ASSERT_NE(header, std::string::npos);
  std::string many;
  for (size_t n = 1; n <= Shell::MaxLocationFolders + 500; ++n) many += "Soil\tMany/L" + std::to_string(n) + "\t0\r\n";
  files.insert(header + 45, many);
  WriteBytes(scratch.Path("System/Files.ini"), files);
  Shell::Main(scratch.Options());
  ASSERT_NE(MainWindow(), nullptr);
  size_t made = 0;
  for (const auto& entry : fs::directory_iterator(scratch.Path("Many"))) made += entry.is_directory() ? 1 : 0;
  EXPECT_EQ(made, Shell::MaxLocationFolders);
  ASSERT_EQ(scratch.Messages.size(), 1u);
  EXPECT_NE(scratch.Messages[0].toStdString().find("location folders; only the first 1000 were made."),
            std::string::npos)
      << scratch.Messages[0].toStdString();
}

TEST_F(Hardening, AnUnreadableSettingsFileIsSetAsideAndTheUserToldOnce) {
  Scratch scratch;
  Shell::FillDataRoot(scratch.Root(), ShippedData());
  WriteBytes(scratch.Path("System/KOVA.ini"), "General\r\nUnits\t2\r\n");
  WriteBytes(scratch.Path("System/Users.ini"), "Users\r\n");
  // A folder where the users file should be cannot be read as one, whoever runs the test.
  fs::remove(scratch.Path("System/Users.ini"));
  fs::create_directories(scratch.Path("System/Users.ini"));
  chmod(scratch.Path("System/KOVA.ini").c_str(), 0);
  const bool readable = ReadBytes(scratch.Path("System/KOVA.ini")).size() > 0;  // as root every file is
  Shell::Main(scratch.Options());
  ASSERT_NE(MainWindow(), nullptr);
  ASSERT_EQ(scratch.Messages.size(), 1u);
  const std::string said = scratch.Messages[0].toStdString();
  // A folder is never renamed out of the way: it is left as it is and not used.
  EXPECT_NE(said.find("Users.ini\" is a folder, not a settings file; the settings it would hold start from their "
                      "defaults. It is left as it is."),
            std::string::npos)
      << said;
  EXPECT_TRUE(fs::is_directory(scratch.Path("System/Users.ini")));
  EXPECT_FALSE(fs::exists(scratch.Path("System/Users.ini.unusable")));
  if (!readable) {
    EXPECT_NE(said.find("KOVA.ini\" cannot be read"), std::string::npos) << said;
    EXPECT_EQ(Globals().SavedUnitSystem, 0);
  }
  ASSERT_TRUE(Shell::EndProgram(false));
  // Once the folder is moved away, the next start finds defaults written back and says nothing.
  fs::remove(scratch.Path("System/Users.ini"));
  scratch.Messages.clear();
  Shell::Main(scratch.Options());
  EXPECT_TRUE(scratch.Messages.empty());
}

TEST_F(Hardening, ARecentFileWithALineBreakInItsNameKeepsEveryEntry) {
  for (const char* odd : {"two\rlines.ksl", "ends in\r", "\rstarts", "two\r\nlines.ksl", "lf\nonly.ksl"}) {
    SCOPED_TRACE(odd);
    Scratch scratch;
    Shell::Main(scratch.Options());
    for (const std::string& file : {scratch.Path("Soil/a.ksl"), scratch.Path(std::string("Soil/") + odd),
                                    scratch.Path("Soil/b.ksl")})
      MainWindow()->UpdateRecent(file);
    const std::vector<std::string> before = MainWindow()->RecentEntries();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(Shell::EndProgram(false));
    Shell::Main(scratch.Options());
    EXPECT_EQ(MainWindow()->RecentEntries(), before);
    TearDownProgram();
  }
}

}  // namespace

// A settings file made elsewhere (an older program, an editor) may hold a raw
// CR inside a recent file's name, which the table reader would take as the end
// of a line: the name comes back whole, and the entries after it keep their
// places (none is pushed out by a piece of the cut name).
TEST_F(Hardening, ARawCarriageReturnInAStoredRecentNameShiftsNoEntry) {
  for (const char* odd : {"two\rlines.ksl", "ends in\r", "two\r\rbreaks.ksl", "\rstarts.ksl"}) {
    SCOPED_TRACE(odd);
    Scratch scratch;
    Shell::FillDataRoot(scratch.Root(), ShippedData());
    WriteBytes(scratch.Path("System/KOVA.ini"), std::string("General\r\nNumber Recent Files\t4\r\n\r\n"
                                                            "Recent Files\r\nOrder\tFile\r\n"
                                                            "1\tSoil\\a.ksl\r\n2\tSoil\\") +
                                                    odd + "\r\n3\tSoil\\b.ksl\r\n4\tSoil\\c.ksl\r\n");
    Shell::Main(scratch.Options());
    ASSERT_NE(MainWindow(), nullptr);
    const std::vector<std::string> entries = MainWindow()->RecentEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], "Soil\\a.ksl");
    EXPECT_EQ(entries[1], std::string("Soil\\") + odd);
    EXPECT_EQ(entries[2], "Soil\\b.ksl");
    EXPECT_EQ(entries[3], "Soil\\c.ksl");
    // Opening a new file keeps the three newest of the four.
    MainWindow()->UpdateRecent(scratch.Path("Soil/d.ksl"));
    EXPECT_EQ(MainWindow()->RecentEntries(),
              (std::vector<std::string>{"Soil\\d.ksl", "Soil\\a.ksl", entries[1], "Soil\\b.ksl"}));
    // Written back with the CR escaped, the list reads the same at the next start.
    const std::vector<std::string> before = MainWindow()->RecentEntries();
    ASSERT_TRUE(Shell::EndProgram(false));
    Shell::Main(scratch.Options());
    EXPECT_EQ(MainWindow()->RecentEntries(), before);
    TearDownProgram();
  }
}
