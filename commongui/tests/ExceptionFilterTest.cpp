// The crash handler: names and codes, the use count per deliverable, and real
// crashes of a helper program whose next start offers the report.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "GuiTestSupport.h"
#include "TestServers.h"
#include "common/Errors.h"
#include "platform/ExceptionFilter.h"

extern char** environ;

namespace {

// The handler now in force for SIGSEGV.
void* SegvHandler() {
  struct sigaction current {};
  sigaction(SIGSEGV, nullptr, &current);
  return (current.sa_flags & SA_SIGINFO) ? reinterpret_cast<void*>(current.sa_sigaction)
                                         : reinterpret_cast<void*>(current.sa_handler);
}

// Today as the log writes it, "MMM dd, yyyy".
std::string Today() {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d, %04d", months[local.tm_mon], local.tm_mday, local.tm_year + 1900);
  return text;
}

}  // namespace

class ExceptionFilterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { GuiTest::EnsureApplication(); }
  void SetUp() override {
    setenv("XDG_STATE_HOME", (folder_.Path() + "/state").c_str(), 1);
    context_.FileName = "KovaCrash";
    context_.Folder = folder_.Path() + "/logs";
    other_.FileName = "KovaOther";
    other_.Folder = folder_.Path() + "/logs";
  }
  TestServers::TempFolder folder_;
  LibraryContext context_, other_;
};

TEST_F(ExceptionFilterTest, NamesAndCodes) {
  struct Case {
    uint32_t code;
    int32_t flags;
    const char* name;
  };
  const Case names[] = {
      {0xC0000005u, 0, "Access Violation"},
      {0xC00000FDu, 0, "Stack Overflow"},
      {0xC0000094u, 0, "Integer Divide By Zero"},
      {0x80000002u, 0, "Data Type Misalignment"},
      {0xC000013Au, 0, "Control-C Exit"},
      {0xC0000005u, 1, "Access Violation (Exception Noncontinuable)"},
      {0xC0000005u, 2, "Access Violation"},
      {0x40000015u, 0, "Unknown Exception Error"},
      {0x12345678u, 1, "Unknown Exception Error (Exception Noncontinuable)"},
  };
  for (const Case& c : names) EXPECT_EQ(Errors::ExceptionName(c.code, c.flags), c.name) << std::hex << c.code;

  struct Signal {
    int signal, code;
    uint32_t exception;
  };
  const Signal signalCases[] = {
      {SIGSEGV, SEGV_MAPERR, 0xC0000005u}, {SIGBUS, BUS_ADRALN, 0x80000002u}, {SIGBUS, BUS_ADRERR, 0xC0000006u},
      {SIGFPE, FPE_INTDIV, 0xC0000094u},   {SIGFPE, FPE_FLTDIV, 0xC000008Eu}, {SIGFPE, FPE_INTOVF, 0xC0000095u},
      {SIGILL, ILL_ILLOPC, 0xC000001Du},   {SIGILL, ILL_PRVOPC, 0xC0000096u}, {SIGABRT, SI_TKILL, 0x40000015u},
  };
  for (const Signal& s : signalCases)
    EXPECT_EQ(Errors::ExceptionCodeForSignal(s.signal, s.code), s.exception) << s.signal << " " << s.code;

  // The line: blank time stamp, the code as a signed number, the procedure text.
  std::string line = Errors::CrashLogLine(context_, Errors::AccessViolation);
  EXPECT_EQ(line.substr(0, 21), std::string(21, ' '));
  EXPECT_NE(line.find("\t-1073741819\tException: Access Violation"), std::string::npos) << line;
  EXPECT_NE(line.find("\tKovaCrash"), std::string::npos);
  EXPECT_EQ(line.substr(line.rfind('\t')), "\tErrors.ExceptionHandler('Exception_Pointers')");
}

// The handler is registered while a deliverable's count is positive; the count
// may go below 0, and then an install does not register.
TEST_F(ExceptionFilterTest, UseCountsPerDeliverable) {
  void* before = SegvHandler();
  Errors::InstallExceptionHandler(context_);
  void* installed = SegvHandler();
  EXPECT_NE(installed, before);
  Errors::InstallExceptionHandler(context_);
  Errors::InstallExceptionHandler(other_);
  EXPECT_EQ(Errors::HandlerUseCount(context_), 2);
  Errors::UninstallExceptionHandler(context_);
  EXPECT_EQ(SegvHandler(), installed);
  // The other deliverable's end leaves the first one's registration in force.
  Errors::UninstallExceptionHandler(other_);
  EXPECT_EQ(SegvHandler(), installed);
  Errors::UninstallExceptionHandler(context_);
  EXPECT_EQ(SegvHandler(), before);
  // The empty log opened in case of a crash is not left behind.
  EXPECT_FALSE(std::filesystem::exists(context_.Folder + "/KovaCrash.log"));

  // Exit released the registration while an object still lived: its
  // destruction takes the count to -1, and the next install only brings it to 0.
  Errors::UninstallExceptionHandler(context_);
  EXPECT_EQ(Errors::HandlerUseCount(context_), -1);
  Errors::InstallExceptionHandler(context_);
  EXPECT_EQ(Errors::HandlerUseCount(context_), 0);
  EXPECT_EQ(SegvHandler(), before);
}

// Exit closes the deliverable's windows and releases its registration once.
TEST_F(ExceptionFilterTest, ExitReleasesTheRegistrationOnce) {
  Errors::RecordingPrompt prompt;
  prompt.Otherwise = Errors::ErrorAnswer::Exit;
  context_.Prompt = &prompt;
  int closed = 0;
  Errors::SetExitAction(context_, [&] { ++closed; });
  Errors::InstallExceptionHandler(context_);
  Errors::InstallExceptionHandler(context_);
  Errors::Trap(context_, "Field", "Load", {}, [] { throw Errors::RuntimeError(Errors::TypeMismatch); });
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Errors::HandlerUseCount(context_), 1);
  Errors::UninstallExceptionHandler(context_);
  EXPECT_EQ(Errors::HandlerUseCount(context_), 0);
}

// A real crash writes its line and leaves the marker; the next start offers the
// report with that log.
TEST_F(ExceptionFilterTest, CrashWritesTheLogAndTheNextStartOffersTheReport) {
  struct Case {
    const char* kind;
    int signal;
    const char* description;
    const char* number;
  };
  const Case cases[] = {
      {"segv", SIGSEGV, "Exception: Access Violation", "-1073741819"},
      {"intdiv", SIGFPE, "Exception: Integer Divide By Zero", "-1073741676"},
      {"abort", SIGABRT, "Exception: Unknown Exception Error", "1073741845"},
      {"stack", SIGSEGV, "Exception: Stack Overflow", "-1073741571"},
  };
  const std::string log = context_.Folder + "/KovaCrash.log";
  const std::string marker = Errors::CrashMarkerPath(context_);
  EXPECT_EQ(marker, folder_.Path() + "/state/kova/KovaCrash.crashed");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::filesystem::remove(log);
    std::string kind = c.kind, folder = context_.Folder;
    char* argv[] = {const_cast<char*>(KOVA_CRASH_HELPER), kind.data(), folder.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, KOVA_CRASH_HELPER, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    // The header and one line: today's stamp, the fault, the procedure.
    std::string text = GuiTest::ReadAll(log);
    std::string header = Errors::EventLogHeader() + "\r\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    std::string line = text.substr(header.size());
    EXPECT_TRUE(std::regex_match(line, std::regex("[A-Z][a-z]{2} \\d\\d, \\d{4} \\d\\d:\\d\\d:\\d\\d\t[^\r\n]*\r\n")))
        << line;
    EXPECT_EQ(line.substr(0, 12), Today());
    EXPECT_NE(line.find(std::string(c.number) + "\t" + c.description + " "), std::string::npos) << line;
    EXPECT_NE(line.find("\tErrors.ExceptionHandler('Exception_Pointers')\r\n"), std::string::npos);
    ASSERT_TRUE(std::filesystem::exists(marker));
    EXPECT_EQ(GuiTest::ReadAll(marker), log + "\n");

    // The next start: the install finds the marker and offers the report.
    Errors::RecordingPrompt prompt;
    context_.Prompt = &prompt;
    context_.EventLog.ReportEMail = "support@example.org";
    Errors::InstallExceptionHandler(context_);
    EXPECT_FALSE(std::filesystem::exists(marker));
    TestServers::RunUntil([&] { return !prompt.Calls.empty(); }, 2000);
    ASSERT_EQ(prompt.Calls.size(), 1u);
    EXPECT_EQ(prompt.Calls[0].LogFileName, log);
    EXPECT_EQ(prompt.Calls[0].EMailAddress, "support@example.org");
    EXPECT_EQ(prompt.Calls[0].AppName, "KovaCrash");
    EXPECT_FALSE(prompt.Calls[0].CurrentError);
    EXPECT_FALSE(prompt.Calls[0].AllowRetry);
    Errors::UninstallExceptionHandler(context_);
    context_.Prompt = nullptr;
    EXPECT_EQ(Errors::OfferCrashReport(), 0);  // offered once only
  }
}

// A run that ends normally leaves neither a marker nor an empty log.
TEST_F(ExceptionFilterTest, NormalEndLeavesNoTrace) {
  std::string kind = "none", folder = context_.Folder;
  char* argv[] = {const_cast<char*>(KOVA_CRASH_HELPER), kind.data(), folder.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, KOVA_CRASH_HELPER, nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(Errors::CrashMarkerPath(context_)));
  EXPECT_FALSE(std::filesystem::exists(context_.Folder + "/KovaCrash.log"));
}
