/*
 * Checks how a failure travels through the error handler: an exception becomes a numbered error, a
 * line goes to the event log, and a prompt decides between Retry, Ignore and Exit. Most tests
 * share a fixture that gives each one its own folder, state folder and library context, with a
 * recording prompt in place of a user. Raise calls the handler directly, while the later tests go
 * through Trap and Step to see how the answer steers the failed code. The log is then read back
 * from disk and compared by column. The last tests need no fixture and check the error numbers and
 * the layout of a log line.
 */
#include "common/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using Errors::Arg;
using Errors::ErrorAnswer;

namespace {

// Binary mode keeps each CR LF as written, which the line checks depend on. A file that cannot be
// opened gives an empty text.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty parts are kept, so an empty column still counts and a text ending in the separator yields
// a last empty part. The separator must not be empty, or the search would never advance.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (;;) {
    size_t end = text.find(separator, begin);
    parts.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) return parts;
    begin = end + separator.size();
  }
}

// A log's lines (the text must end with CR LF).
std::vector<std::string> LogLines(const fs::path& path) {
  std::string text = ReadAll(path);
  EXPECT_TRUE(text.size() >= 2 && text.substr(text.size() - 2) == "\r\n");
  std::vector<std::string> lines = Split(text, "\r\n");
  // The text ends with CR LF, so the split leaves an empty part behind the last line, which is not
  // a line of the log.
  lines.pop_back();
  return lines;
}

// Redirects the log and the state folder into a temporary folder, so that no test writes to the
// user's own files, and puts the environment back afterwards.
class ErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name keep runs at the same time apart. Leftovers under the
    // same name are removed first, since an existing log would upset the line counts.
    folder = fs::temp_directory_path() /
             ("kova-errors-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    const char* old = std::getenv("XDG_STATE_HOME");
    savedState = old ? old : "";
    // Being unset and being set to an empty text are different states, and the text alone cannot
    // tell them apart, so TearDown needs this flag to restore the right one.
    hadState = old != nullptr;
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    lib.FileName = "CropSim";
    lib.Folder = (folder / "bin").string();
    lib.VersionMajor = 2;
    lib.VersionMinor = 1;
    lib.VersionRevision = 3;
    lib.Prompt = &prompt;
    // The two folders above the log are not created here; the first error has to create them.
    Errors::SetEventLogInformation(lib, (folder / "logs" / "deep" / "events.log").string());
  }
  void TearDown() override {
    if (hadState)
      setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else
      unsetenv("XDG_STATE_HOME");
    fs::remove_all(folder);
  }
  ErrorAnswer Raise(int32_t number, const std::string& description = "Failure",
                    const std::string& procedure = "Test.Run()") {
    // The scope makes lib the current library for the length of the call, so the handler takes its
    // names, log and prompt from there.
    LibraryScope scope(lib);
    return Errors::ErrorHandler(procedure, NumberedError(number, description, "Test"));
  }
  fs::path LogFile() const { return folder / "logs" / "deep" / "events.log"; }

  fs::path folder;
  std::string savedState;
  bool hadState = false;
  LibraryContext lib;
  // Gives the queued Answers first and then Otherwise, and keeps what the handler passed in Calls.
  Errors::RecordingPrompt prompt;
};

TEST_F(ErrorsTest, FirstErrorCreatesFolderAndWritesHeaderThenOnlyLines) {
  EXPECT_EQ(Raise(53, "File not found", "Database.OpenDatabase(a.dat, False)"), ErrorAnswer::Ignore);
  auto lines = LogLines(LogFile());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "Date        Time    \tOperating System  \tVersion\tBuild\tError      \tDescription" +
                std::string(39, ' ') + "\tApplication         \tVersion \tProcedure");
  auto fields = Split(lines[1], "\t");
  ASSERT_EQ(fields.size(), 9u);
  // Columns have fixed widths inside the tabs: the description is padded to 50, as 14 characters
  // plus 36 blanks, and the application to 20. The error number is right-aligned in 11, and
  // version 2.1.3 becomes " 2.01.03".
  EXPECT_EQ(fields[0].size(), 21u);  // "MMM dd, yyyy HH:mm:ss"
  EXPECT_EQ(fields[0][3], ' ');
  EXPECT_EQ(fields[0].substr(6, 2), ", ");
  EXPECT_EQ(fields[1].size(), 18u);
  EXPECT_EQ(fields[2].size(), 7u);
  EXPECT_EQ(fields[2][3], '.');
  EXPECT_EQ(fields[3].size(), 5u);
  EXPECT_EQ(fields[4], "         53");
  EXPECT_EQ(fields[5], "File not found" + std::string(36, ' '));
  EXPECT_EQ(fields[6], "CropSim" + std::string(13, ' '));
  EXPECT_EQ(fields[7], " 2.01.03");
  EXPECT_EQ(fields[8], "Database.OpenDatabase(a.dat, False)");

  // The second error adds one line and no second header, so the file has three lines.
  Raise(13);
  lines = LogLines(LogFile());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("\t         13\t"), std::string::npos);
  ASSERT_EQ(prompt.Calls.size(), 2u);
  EXPECT_EQ(prompt.Calls[0].LogFileName, LogFile().string());
  EXPECT_TRUE(prompt.Calls[0].CurrentError);
}

TEST_F(ErrorsTest, TheLogStaysBelowItsBoundDroppingItsOlderHalf) {
  Raise(53, "File not found", "First.Error()");
  const std::string header = LogLines(LogFile())[0] + "\r\n";
  // A log grown near the bound (older lines, by another run): the next error
  // drops the older half and keeps the header, the newest lines and its own.
  {
    std::ofstream out(LogFile(), std::ios::binary | std::ios::app);
    // Each line is flushed as it is written, because the loop measures the file on disk and would
    // otherwise overshoot the bound.
    const std::string old = "Jan 01, 2026 00:00:00\tLinux\tan old line of the log" + std::string(40, '.') + "\r\n";
    while (fs::file_size(LogFile()) + old.size() < Errors::MaxEventLogBytes) out.write(old.data(), old.size()), out.flush();
  }
  Raise(13, "Type mismatch", "Newest.Error()");
  const auto size = fs::file_size(LogFile());
  // The cut falls between whole lines, and the header and the new line are added, so the size is
  // near half the bound but not exactly half; 400 bytes either way allow for that.
  EXPECT_LE(size, Errors::MaxEventLogBytes / 2 + 400);
  EXPECT_GE(size, Errors::MaxEventLogBytes / 2 - 400);
  auto lines = LogLines(LogFile());
  EXPECT_EQ(lines.front() + "\r\n", header);
  EXPECT_NE(lines.back().find("Newest.Error()"), std::string::npos);
  // The first line is the header and the last the new error, so both are left out of the check
  // that the rest are whole old lines.
  for (size_t i = 1; i + 1 < lines.size(); ++i) ASSERT_NE(lines[i].find("an old line of the log"), std::string::npos) << i;
  // The shortened log must not leave a second file behind under this name.
  EXPECT_FALSE(fs::exists(LogFile().string() + ".new"));

  // The tail a report attaches: within the limit, whole lines, header first.
  std::string text = header;
  for (int i = 10; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";  // 9 bytes a line
  EXPECT_EQ(Errors::EventLogTail(text, text.size()), text);
  // A text over the limit is cut to half of it, header included. Half leaves 27 bytes beside the
  // header, three lines of 9; one byte less per half leaves room for two, since no line is split.
  EXPECT_EQ(Errors::EventLogTail(text, 2 * (header.size() + 27)), header + "line 47\r\nline 48\r\nline 49\r\n");
  EXPECT_EQ(Errors::EventLogTail(text, 2 * (header.size() + 26)), header + "line 48\r\nline 49\r\n");
  // The first line is kept only when it is the log's header. Here it is not, and half of 16 bytes
  // holds exactly the last line.
  EXPECT_EQ(Errors::EventLogTail("no header\r\nsecond\r\n", 16), "second\r\n");
}

TEST_F(ErrorsTest, DefaultPromptIgnoresAndNamesTheError) {
  // With no prompt set, the handler writes one line to standard error and answers Ignore, so a
  // program without windows goes on.
  lib.Prompt = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Raise(53, "File not found", "Database.OpenDatabase(a.dat)"), ErrorAnswer::Ignore);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "CropSim: error 53 File not found in Database.OpenDatabase(a.dat); event log " +
                      LogFile().string() + "\n");
  // The error is current only while it is being handled; once the handler returns, nothing may be
  // left pointing to it.
  EXPECT_EQ(Errors::CurrentError(), nullptr);
}

TEST_F(ErrorsTest, RetryOfferedOnlyForFileAndDeviceErrors) {
  for (int32_t number : {53, 55, 57, 58, 61, 67, 68, 70, 71, 75, 76, 284, 286, 288})
    EXPECT_TRUE(Errors::RetryAllowed(number)) << number;
  for (int32_t number : {0, 5, 6, 9, 11, 13, 52, 54, 62, 287, -1073741819})
    EXPECT_FALSE(Errors::RetryAllowed(number)) << number;
  // The flag the prompt receives has to agree with RetryAllowed: 53 offers a retry and 13 does
  // not.
  Raise(53);
  Raise(13);
  ASSERT_EQ(prompt.Calls.size(), 2u);
  EXPECT_TRUE(prompt.Calls[0].AllowRetry);
  EXPECT_FALSE(prompt.Calls[1].AllowRetry);
}

TEST_F(ErrorsTest, WideValuesAreWrittenWholeAndShiftLaterColumns) {
  // Sixty characters exceed the column of 50. The value is not cut, so a reader of the log must
  // split at the tabs and not count positions.
  const std::string longText(60, 'x');
  Raise(-1073741819, longText);
  auto fields = Split(LogLines(LogFile())[1], "\t");
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_EQ(fields[4], "-1073741819");  // exactly fills 11
  EXPECT_EQ(fields[5], longText);
  EXPECT_EQ(fields[6].substr(0, 7), "CropSim");
}

TEST_F(ErrorsTest, LogIsWindows1252AndKeepsColumnWidths) {
  Raise(53, "Fl\u00e4che \u20ac \u03a9", "Field.Open(\u00c4cker.dat)");
  auto fields = Split(LogLines(LogFile())[1], "\t");
  ASSERT_EQ(fields.size(), 9u);
  // Padding counts characters after conversion: ten remain and 40 blanks follow, although the
  // UTF-8 source has 14 bytes. A character Windows-1252 lacks becomes a question mark. The literal
  // is split because the c after \xe4 would be read as another hex digit.
  EXPECT_EQ(fields[5], "Fl\xe4" "che \x80 ?" + std::string(40, ' '));
  EXPECT_EQ(fields[8], "Field.Open(\xc4" "cker.dat)");
}

TEST_F(ErrorsTest, AppNameTakesFileNameOnFirstError) {
  // The name stays empty until the first error, which fills it from FileName and stores it. A name
  // given through SetEventLogInformation takes its place.
  EXPECT_EQ(lib.EventLog.AppName, "");
  Raise(5);
  EXPECT_EQ(prompt.Calls.at(0).AppName, "CropSim");
  EXPECT_EQ(lib.EventLog.AppName, "CropSim");
  Errors::SetEventLogInformation(lib, LogFile().string(), "help@example.org", "Kova Desk");
  Raise(5);
  EXPECT_EQ(prompt.Calls.at(1).AppName, "Kova Desk");
  EXPECT_EQ(prompt.Calls.at(1).EMailAddress, "help@example.org");
}

TEST_F(ErrorsTest, DefaultLogLiesBesideDeliverable) {
  // Called with the library alone, this clears the log name the fixture set, so the default is
  // worked out from Folder and FileName.
  Errors::SetEventLogInformation(lib);
  fs::create_directories(lib.Folder);
  Raise(5);
  EXPECT_EQ(prompt.Calls.at(0).LogFileName, (folder / "bin" / "CropSim.log").string());
  EXPECT_EQ(LogLines(folder / "bin" / "CropSim.log").size(), 2u);

  // A point in the folder's name takes nothing from the log's name.
  lib.Folder = (folder / ".local" / "share" / "kova.d").string();
  fs::create_directories(lib.Folder);
  Raise(5);
  EXPECT_EQ(prompt.Calls.at(1).LogFileName, (folder / ".local" / "share" / "kova.d" / "CropSim.log").string());
}

TEST_F(ErrorsTest, StoredLogNamesAreReadTheLinuxWay) {
  fs::create_directories(folder / "Logs");
  // The stored name has backslashes and a small "logs", while the folder on disk is "Logs". Both
  // are translated, so the log lands in the existing folder instead of a second one that differs
  // only in case.
  Errors::SetEventLogInformation(lib, folder.string() + "\\logs\\Kova.log");
  Raise(5);
  EXPECT_EQ(prompt.Calls.at(0).LogFileName, (folder / "Logs" / "Kova.log").string());
  Errors::SetEventLogInformation(lib, "C:\\Kova\\Kova.log");  // no Linux file: the state folder
  Raise(5);
  EXPECT_EQ(prompt.Calls.at(1).LogFileName, (folder / "state" / "kova" / "CropSim.log").string());
  Errors::SetEventLogInformation(lib);
  lib.Folder.clear();  // deliverable folder unknown: never the current folder
  Raise(5);
  EXPECT_EQ(prompt.Calls.at(2).LogFileName, (folder / "state" / "kova" / "CropSim.log").string());
}

TEST_F(ErrorsTest, UnwritableLogFallsBackToStateFolderOrToNoLog) {
  // A plain file stands where a folder would be needed, so creating the log fails even for a user
  // whom permissions would not stop.
  std::ofstream(folder / "plain") << "a file, not a folder";
  Errors::SetEventLogInformation(lib, (folder / "plain" / "events.log").string());
  Raise(57);
  fs::path fallback = folder / "state" / "kova" / "CropSim.log";
  EXPECT_EQ(prompt.Calls.at(0).LogFileName, fallback.string());
  EXPECT_EQ(LogLines(fallback).size(), 2u);

  // Now the fallback lies below the same plain file and fails too. The prompt still comes, with an
  // empty log name.
  setenv("XDG_STATE_HOME", (folder / "plain" / "state").c_str(), 1);
  Raise(57);
  EXPECT_EQ(prompt.Calls.at(1).LogFileName, "");  // nothing written, nothing claimed
}

TEST_F(ErrorsTest, TrapRetryRerunsAndLogsEachFailure) {
  // Two retries are queued for two failures, and the third run succeeds. Retry runs the whole body
  // again, so a body must stand being repeated. The final -1 is what Trap would return if the
  // error were ignored, and it must not appear here.
  prompt.Answers = {ErrorAnswer::Retry, ErrorAnswer::Retry};
  int runs = 0;
  int result = Errors::Trap(lib, "Database", "OpenDatabase", {Arg("a.dat"), Arg(true)}, [&] {
    if (++runs < 3) throw Errors::ErrnoError(ENOENT, "a.dat");
    return 7;
  }, -1);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(runs, 3);
  auto lines = LogLines(LogFile());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Split(lines[2], "\t")[8], "Database.OpenDatabase(a.dat, True)");
  EXPECT_EQ(Split(lines[2], "\t")[5].substr(0, 21), "File not found: a.dat");
}

TEST_F(ErrorsTest, LazyArgumentsAreBuiltOnlyForAnError) {
  int built = 0;
  // The arguments may also be given as a function, so a call that succeeds does not pay for
  // building their texts. The counter shows that it runs for the failure alone.
  auto makeArgs = [&] {
    ++built;
    return std::vector<Arg>{Arg("x"), Arg(2)};
  };
  EXPECT_EQ(Errors::Trap(lib, "Text", "Pad", makeArgs, [] { return 1; }, 0), 1);
  EXPECT_EQ(built, 0);
  EXPECT_EQ(Errors::Trap(lib, "Text", "Pad", makeArgs, []() -> int { throw std::overflow_error(""); }, 0), 0);
  EXPECT_EQ(built, 1);
  EXPECT_EQ(Split(LogLines(LogFile())[1], "\t")[8], "Text.Pad(x, 2)");
}

TEST_F(ErrorsTest, StepIgnoreGoesOnAndExitLeavesMemberClosingOnlyItsWindows) {
  int libraryClosed = 0, programClosed = 0;
  lib.CloseWindows = [&] { ++libraryClosed; };
  // The program's context is shared by the whole process, so its handler is saved here and put
  // back at the end for the tests that follow.
  auto savedProgramClose = ProgramContext().CloseWindows;
  ProgramContext().CloseWindows = [&] { ++programClosed; };

  prompt.Answers = {ErrorAnswer::Ignore};
  std::vector<int> done;
  Errors::Trap(lib, "Grid", "Fill", {}, [&] {
    // An ignored failure inside Step ends that step and not the body, so the line after it still
    // runs. A step with a result returns its second argument instead, here 0.
    Errors::Step([&] { throw std::out_of_range("row"); });
    done.push_back(2);
    done.push_back(Errors::Step([]() -> int { throw std::overflow_error("x"); }, 0));
  });
  EXPECT_EQ(done, (std::vector<int>{2, 0}));  // second step failed: Otherwise answers Ignore
  EXPECT_EQ(libraryClosed, 0);

  prompt.Answers.clear();
  prompt.Calls.clear();
  // Exit leaves the body at the failing step, so held never becomes 99. The windows closed are
  // those of the library passed to Trap, not the program's.
  prompt.Otherwise = ErrorAnswer::Exit;
  done.clear();
  double held = 0;
  Errors::Trap(lib, "Grid", "Sum", {Arg::Type("Variant")}, [&] {
    held = 1.5;
    Errors::Step([&] { throw NumberedError(11, "Division by zero"); });
    held = 99;
  });
  EXPECT_EQ(held, 1.5);  // the member returned with the value it held
  EXPECT_EQ(libraryClosed, 1);
  EXPECT_EQ(programClosed, 0);
  ProgramContext().CloseWindows = savedProgramClose;
}

TEST_F(ErrorsTest, ProcedureTextFormsAndMaskedSecrets) {
  EXPECT_EQ(Errors::ProcedureText("Registry", "StartSysInfo"), "Registry.StartSysInfo()");
  EXPECT_EQ(Errors::ProcedureText("Graphic", "GetColor", {Arg(5)}), "Graphic.GetColor(5)");
  // Numbers are written in short form: 0.1 + 0.2 appears as 0.3 rather than with its rounding
  // error, and 1e20 as 1E+20. An argument given by its type alone is put in single quotes.
  EXPECT_EQ(Errors::ProcedureText("M", "P",
                                  {Arg("text"), Arg(-3), Arg(false), Arg(2.5), Arg(0.1 + 0.2),
                                   Arg(1e20), Arg(2.5f), Arg::Type("String()")}),
            "M.P(text, -3, False, 2.5, 0.3, 1E+20, 2.5, 'String()')");
  prompt.Otherwise = ErrorAnswer::Ignore;
  // The secret is replaced before the procedure text is made, so neither its characters nor its
  // length reach the log.
  bool ok = Errors::Trap(lib, "EMail", "Logon", {Arg("kim"), Arg::Secret("hunter2")}, [] {
    throw std::runtime_error("refused");
    return true;
  }, false);
  EXPECT_FALSE(ok);
  std::string log = ReadAll(LogFile());
  EXPECT_NE(log.find("EMail.Logon(kim, ********)"), std::string::npos);
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
}

TEST(ErrorNumbers, ErrnoAndExceptionsMapToRuntimeNumbers) {
  struct Case {
    int err;
    int32_t number;
  } cases[] = {{ENOENT, 53}, {EIO, 57}, {ENOSPC, 61}, {EACCES, 70}, {EPERM, 70},
               {EROFS, 70},  {ENOTDIR, 76}, {ENAMETOOLONG, 76}, {EEXIST, 58}, {EISDIR, 75}};
  for (const Case& c : cases) EXPECT_EQ(Errors::ErrnoError(c.err).Number, c.number) << c.err;
  EXPECT_EQ(Errors::ErrnoError(ENOENT, "/x").Description, "File not found: /x");

  // The exception is taken by its own type, so the pointer holds a full copy and the mapping can
  // tell the classes apart.
  auto number = [](auto exception) {
    return Errors::ToNumberedError(std::make_exception_ptr(exception)).Number;
  };
  EXPECT_EQ(number(std::out_of_range("")), 9);
  EXPECT_EQ(number(std::overflow_error("")), 6);
  EXPECT_EQ(number(std::invalid_argument("")), 5);
  EXPECT_EQ(number(NumberedError(3001, "Table Not Specified", "Tabula")), 3001);
  // Exceptions without a number of their own become 51, even a thrown int that is not a standard
  // exception, so the handler has a number to log in these cases too.
  EXPECT_EQ(number(std::runtime_error("boom")), 51);
  EXPECT_EQ(Errors::ToNumberedError(std::make_exception_ptr(42)).Number, 51);
}

TEST(ErrorNumbers, OperatingSystemColumnsComeFromUname) {
  Errors::OperatingSystemInfo os = Errors::CurrentOperatingSystem();
  EXPECT_EQ(os.Name, "Linux");
  EXPECT_GT(os.Major, 0);
  LibraryContext lib;
  lib.FileName = "Kova";
  // Fixed values make the whole line predictable. The system version is padded on both sides of
  // its point, the build is right-aligned in 5, and the version not set here is written as
  // 1.00.00. The line comes without its CR LF.
  std::string line = Errors::EventLogLine("Dec 16, 2026 04:05:06", {"Linux", 6, 1, 55}, 6,
                                          "Overflow", lib, "X.Y()");
  EXPECT_EQ(line, "Dec 16, 2026 04:05:06\tLinux             \t  6.1  \t   55\t          6\tOverflow" +
                      std::string(42, ' ') + "\tKova                \t 1.00.00\tX.Y()");
}

}  // namespace
