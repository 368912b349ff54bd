/*
 * Checks a registry kept in a text file, content types by file extension, symbol lookup in shared
 * libraries, and the arithmetic of word and locale ids. The registry tests share a fixture that
 * points the process-wide Registry and Errors settings at a scratch folder and puts them back
 * afterwards, so a test starts without a store file. A test fills the store with raw text or
 * through the setters, then reads it through the getters, which ties the file format to both
 * directions. Tests that also change PATH, the message hook or the failure hook must undo that
 * themselves, because the fixture does not.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>

#include "common/API.h"
#include "common/Errors.h"
#include "common/Registry.h"
#include "common/ReplaceFile.h"
#include "common/System.h"

namespace fs = std::filesystem;

namespace {

// Registry keeps its file names as static state, so two of these tests must not run at the same
// time within one process. The process id and test name in the folder name keep separate processes
// apart.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("kova-registry-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run with the same process id may have left this folder behind. An old registry.ini
    // in it would feed stale values to the test.
    fs::remove_all(root);
    fs::create_directories(root);
    // Neither file exists yet. A test that needs one writes it after this point, so the store has
    // to cope with a missing file.
    Registry::SetStoreFile((root / "registry.ini").string());
    Registry::SetMimeTypesFile((root / "mime.types").string());
    Errors::SetEventLogInformation(ProgramContext(), (root / "events.log").string());
    // The context only borrows this pointer to a fixture member. TearDown has to clear it before
    // the fixture is destroyed, or a later error would reach a dead prompt.
    ProgramContext().Prompt = &prompt;
  }
  void TearDown() override {
    ProgramContext().Prompt = nullptr;
    Errors::SetEventLogInformation(ProgramContext());
    Registry::SetStoreFile("");
    Registry::SetMimeTypesFile("/etc/mime.types");
    fs::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next Registry call. Each call replaces the earlier store instead of adding to it.
  void WriteStore(const std::string& text) { std::ofstream(root / "registry.ini") << text; }

  fs::path root;
  Errors::RecordingPrompt prompt;
};

// Pins the search order for a content type: the store, then the mime.types file, then the built-in
// table, then the caller's default. A point in a folder name must not count: "C:\tools.old\readme"
// has no extension and gets the default.
TEST_F(RegistryTest, ContentTypeByLastExtension) {
  std::ofstream(root / "mime.types") << "# comment\n"
                                        "text/x-kova-log\t\tklog\n"
                                        "application/x-tar\ttar taz\n";
  WriteStore("[HKEY_CLASSES_ROOT\\.kvf]\nContent Type=application/x-kova-field\n");
  struct Case {
    const char* file;
    const char* expected;
  } cases[] = {
      {"README", "application/octet-stream"},           // no point: the default
      {"events.KLOG", "text/x-kova-log"},               // mime.types, any letter case
      {"backup.2026.tar", "application/x-tar"},         // the text after the last point
      {"field.kvf", "application/x-kova-field"},        // the store comes first
      {"C:\\Study\\Events.log", "text/plain"},          // built-in table
      {"C:\\tools.old\\readme", "application/octet-stream"},
      {"a.unknownext", "application/octet-stream"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Registry::GetContentType(c.file, "application/octet-stream"), c.expected) << c.file;
  // An empty path switches the mime.types source off. "tar" was known only from that file and now
  // falls to the default "d", while "PDF" is still found in the built-in table in any letter case.
  Registry::SetMimeTypesFile("");
  EXPECT_EQ(Registry::GetContentType("x.tar", "d"), "d");
  EXPECT_EQ(Registry::GetContentType("x.PDF", "d"), "application/pdf");
}

TEST_F(RegistryTest, ValuesFromTheStore) {
  // Long enough to show that a value is not cut to a fixed buffer size on its way out.
  const std::string longText(2000, 'v');
  WriteStore("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kova]\n"
             "Text=hello world\n"
             "Count=dword:261\n"
             "All=dword:4294967295\n"
             "Blob=hex:01,02\n"
             "Long=" + longText + "\n"
             "@=default\n");
  std::string value = "untouched";
  // Key and value names match in any letter case, and a dword comes back as decimal text.
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyLocalMachine, "software\\KOVA", "count", value));
  EXPECT_EQ(value, "261");
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Kova", "Text", value));
  EXPECT_EQ(value, "hello world");
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Kova", "Long", value));
  EXPECT_EQ(value, longText);
  // The number is read as a signed 32-bit value: 4294967295 has all 32 bits set, which is -1.
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Kova", "All", value));
  EXPECT_EQ(value, "-1");
  // An empty value name asks for the key's default value, stored under "@".
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Kova", "", value));
  EXPECT_EQ(value, "default");
  // The four lookups that follow fail for different reasons: a hex value, a missing name, another
  // root and an unknown root number. None of them may touch the output argument, which line by
  // line keeps this marker.
  value = "untouched";
  EXPECT_FALSE(Registry::GetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Kova", "Blob", value));
  EXPECT_FALSE(Registry::GetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Kova", "None", value));
  EXPECT_FALSE(Registry::GetRegistryValue(Registry::HKeyCurrentUser, "SOFTWARE\\Kova", "Text", value));
  EXPECT_FALSE(Registry::GetRegistryValue(12345, "SOFTWARE\\Kova", "Text", value));
  EXPECT_EQ(value, "untouched");
  EXPECT_TRUE(prompt.Calls.empty());  // missing keys are results, not errors
}

TEST_F(RegistryTest, WrittenValuesReadBack) {
  EXPECT_TRUE(Registry::SetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova\\Desk",
                                         "Settings File", "/home/kim/settings.ini"));
  // Written as it stands, this text would read back as the number 12, as "Count" does in the test
  // above. The writer has to keep text and numbers apart.
  EXPECT_TRUE(Registry::SetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova\\Desk", "Odd",
                                         "dword:12"));
  EXPECT_TRUE(Registry::SetRegistryNumber(Registry::HKeyCurrentUser, "Software\\Kova\\Desk", "N", -5));
  // The same name in other letter case replaces the first value. A second entry would leave the
  // lookup to find the old path.
  EXPECT_TRUE(Registry::SetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova\\Desk",
                                         "settings file", "/home/kim/other.ini"));
  std::string value;
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova\\Desk",
                                         "Settings File", value));
  EXPECT_EQ(value, "/home/kim/other.ini");
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova\\Desk", "Odd", value));
  EXPECT_EQ(value, "dword:12");
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova\\Desk", "N", value));
  EXPECT_EQ(value, "-5");
  // An entry takes one line of the store, so a line break in the value would spill into a new
  // entry. Such text throws, whereas a failed write returns false.
  EXPECT_THROW(Registry::SetRegistryValue(Registry::HKeyCurrentUser, "K", "V", "two\nlines"),
               NumberedError);
}

// The store is replaced whole through the replace-file writer: a full disk or a
// refused rename at any step leaves the old store as it was, with no fixed-name
// leftover beside it.
TEST_F(RegistryTest, AFailedWriteLeavesTheStoreWhole) {
  ASSERT_TRUE(Registry::SetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova", "Kept", "old"));
  // Read in binary so that the comparison covers the exact bytes, line ends included.
  const std::string before = [&] {
    std::ifstream in(root / "registry.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  for (auto step : {FileUtilities::ReplaceStep::CreateTemporary, FileUtilities::ReplaceStep::Write,
                    FileUtilities::ReplaceStep::Flush, FileUtilities::ReplaceStep::Rename}) {
    FileUtilities::FailReplaceStepForTests(step, ENOSPC);
    EXPECT_FALSE(Registry::SetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova", "Kept", "new"));
    // The failure stays armed for the whole process. Without disarming it here, the writes of
    // later tests would fail as well.
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    std::ifstream in(root / "registry.ini", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << static_cast<int>(step);
  }
  std::vector<std::string> names;
  // Folder order is unspecified, hence the sort. Only the store may be listed, so a temporary file
  // left by one of the four failed steps shows up here.
  for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"registry.ini"}));
  std::string value;
  EXPECT_TRUE(Registry::GetRegistryValue(Registry::HKeyCurrentUser, "Software\\Kova", "Kept", value));
  EXPECT_EQ(value, "old");
}

// The result is the last index of the names found, so two names give 1 and none gives -1. With -1
// the caller's list stays as it was. "Tcpip" and "tcpip" come from two sections but count once, in
// the first spelling, and the names come back sorted although Dhcp is stored second.
TEST_F(RegistryTest, EnumRegKey) {
  WriteStore("[HKEY_LOCAL_MACHINE\\System\\Services\\Tcpip\\Parameters]\nA=1\n"
             "[HKEY_LOCAL_MACHINE\\System\\Services\\Dhcp]\n"
             "[HKEY_LOCAL_MACHINE\\System\\Services\\tcpip\\Linkage]\n"
             "[HKEY_LOCAL_MACHINE\\System\\Empty]\n");
  std::vector<std::string> names = {"keep"};
  EXPECT_EQ(Registry::EnumRegKey(Registry::HKeyLocalMachine, "System\\Empty", names), -1);
  EXPECT_EQ(Registry::EnumRegKey(Registry::HKeyLocalMachine, "System\\Missing", names), -1);
  EXPECT_EQ(names, std::vector<std::string>{"keep"});
  EXPECT_EQ(Registry::EnumRegKey(Registry::HKeyLocalMachine, "system\\services", names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"Dhcp", "Tcpip"}));
}

TEST_F(RegistryTest, StartSysInfoStartsConfiguredToolOrSaysUnavailable) {
  std::string shown;
  // The replacement captures a local variable by reference, so the saved hook must be back in
  // place before this test returns.
  auto savedShow = Registry::ShowMessage;
  Registry::ShowMessage = [&](const std::string& text) { shown = text; };
  const char* oldPath = std::getenv("PATH");
  std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", root.c_str(), 1);  // no system information tool on it

  Registry::StartSysInfo();
  EXPECT_EQ(shown, "System Information Is Unavailable At This Time");

  shown.clear();
  fs::path marker = root / "started";
  fs::path tool = root / "sysinfo.sh";
  // The script's only effect is to create the marker file, which proves that it really ran.
  std::ofstream(tool) << "#!/bin/sh\n: > '" << marker.string() << "'\n";
  fs::permissions(tool, fs::perms::owner_all);
  Registry::SetRegistryValue(Registry::HKeyLocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO",
                             "PATH", tool.string());
  Registry::StartSysInfo();
  // The tool runs in a process of its own, so its effect may come after the call returns. The loop
  // waits at most 500 times 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(marker); ++i) usleep(10000);
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_EQ(shown, "");

  setenv("PATH", savedPath.c_str(), 1);
  Registry::ShowMessage = savedShow;
}

TEST(API, ExportedLeavesLibrariesAsFound) {
  const char* library = "libz.so.1";
  // RTLD_NOLOAD yields a handle only if the library is already in the process. The unloading check
  // makes sense only when it was not, so otherwise the block is skipped.
  if (!dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) {
    EXPECT_TRUE(API::Exported(library, "zlibVersion"));
    EXPECT_FALSE(API::Exported(library, "NoSuchFunction"));
    EXPECT_EQ(dlopen(library, RTLD_LAZY | RTLD_NOLOAD), nullptr);  // unloaded again
  }
  EXPECT_TRUE(API::Exported("libc.so.6", "malloc"));
  // A library that cannot be loaded gives false, not an error, so callers can probe for a Windows
  // name on any platform.
  EXPECT_FALSE(API::Exported("iphlpapi.dll", "GetNetworkParams"));
  EXPECT_FALSE(API::Exported("", "malloc"));
}

TEST(API, LoWordAndLocaleIds) {
  // The result is the low 16 bits without sign: -1 gives 65535, and 65536, which is 0x10000, gives
  // 0.
  EXPECT_EQ(API::LoWord(-1), 65535);
  EXPECT_EQ(API::LoWord(0x12345678), 0x5678);
  EXPECT_EQ(API::LoWord(65536), 0);
  // The arguments are the primary language, the sublanguage shifted by 10 bits and the sort order
  // shifted by 16. So 9 + 1024 = 1033, and 7 + 0x400 + 0x10000 = 0x10407.
  EXPECT_EQ(System::MakeLocaleId(9, 1, 0), 1033);
  EXPECT_EQ(System::MakeLocaleId(7, 1, 1), 0x10407);
  // Shifted by 10 bits, 0xFFFFFF no longer fits in 32 bits. The call throws instead of returning a
  // cut id.
  EXPECT_THROW(System::MakeLocaleId(0, 0xFFFFFF, 0), NumberedError);
  EXPECT_FALSE(System::InDevelopmentEnvironment());
}

}  // namespace
