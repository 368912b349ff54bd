/*
 * Turns failures into numbered errors, records them in a bounded event log and asks a prompt how
 * to go on. A failing Trap or Step calls detail::Report, which builds the procedure text from the
 * thread's innermost frame and passes it to ErrorHandler; the prompt's answer travels back the
 * same way. The log line is written before the prompt is asked, because the prompt is given the
 * path of the log. The current frame, the error being prompted and the log-writing flag are kept
 * per thread, while the default prompt and the log mutex are shared by the process.
 */
#include "common/Errors.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <system_error>

#include "common/Codepage.h"
#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/Text.h"

namespace Errors {

namespace {

// Built on first use, so an error reported during static initialization finds it ready. It is not
// recursive: ErrorHandler takes it again only after AppendToEventLog has released it.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

// The name is looked up when the error is made, so it is that of the deliverable current at that
// moment, not at the time of the report.
std::string SourceOrDeliverable(std::string source) {
  if (source.empty()) source = CurrentLibrary().FileName;
  return source;
}

}  // namespace

// Never returns an empty text, unlike RuntimeErrorDescription, so an error built from an unknown
// number still has something to show in the log and the prompt.
std::string RuntimeDescription(int32_t number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 28: return "Out of stack space";
    case 48: return "Error in loading DLL";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 94: return "Invalid use of Null";
    default: return "Application-defined or object-defined error";
  }
}

NumberedError RuntimeError(int32_t number, std::string source, std::string description) {
  if (description.empty()) description = RuntimeDescription(number);
  return NumberedError(number, std::move(description), SourceOrDeliverable(std::move(source)));
}

// The path is joined to the standard text: ENOENT with "a.dat" gives 53, "File not found: a.dat".
// Only the description carries it; the number alone decides whether Retry is offered.
NumberedError ErrnoError(int errnoValue, std::string_view what, std::string source) {
  int32_t number;
  switch (errnoValue) {
    case ENOENT: number = FileNotFound; break;
    case EIO: number = DeviceIOError; break;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      number = DiskFull;
      break;
    case EACCES:
    case EPERM:
    case EROFS: number = PermissionDenied; break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: number = PathNotFound; break;
    case EEXIST: number = FileAlreadyExists; break;
    case EMFILE:
    case ENFILE: number = TooManyFiles; break;
    case ENXIO:
    case ENODEV: number = DeviceUnavailable; break;
    case EBADF: number = BadFileName; break;
    case ENOMEM: number = OutOfMemory; break;
    default: number = PathFileAccessError; break;
  }
  std::string description = RuntimeDescription(number);
  if (!what.empty()) {
    description += ": ";
    description += what;
  }
  // NotRegularFileErrno has taken the default case above, number 75. With a path the words
  // continue the sentence after it; without one they need their own ": ".
  if (errnoValue == NotRegularFileErrno) description += what.empty() ? ": not a regular file" : " is not a regular file";
  return NumberedError(number, std::move(description), SourceOrDeliverable(std::move(source)));
}

// Rethrows the error to sort it by type. NumberedError and std::system_error both derive from
// std::exception, so their handlers must stay above that one or their number and errno would be
// lost.
NumberedError ToNumberedError(std::exception_ptr error) {
  // Rethrowing a null pointer is undefined. One arrives here when ErrorHandler is called with no
  // exception being handled.
  if (!error) return RuntimeError(InternalError);
  try {
    std::rethrow_exception(error);
  } catch (const NumberedError& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return RuntimeError(OutOfMemory);
  } catch (const std::out_of_range&) {
    return RuntimeError(SubscriptOutOfRange);
  } catch (const std::overflow_error&) {
    return RuntimeError(Overflow);
  } catch (const std::invalid_argument&) {
    return RuntimeError(InvalidArgument);
  } catch (const std::domain_error&) {
    return RuntimeError(InvalidArgument);
  } catch (const std::system_error& e) {
    // Only in these two categories is the value an errno. A stream failure has its own category,
    // and its value 1 would otherwise be read as EPERM and reported as 70, "Permission denied".
    if (e.code().category() == std::generic_category() || e.code().category() == std::system_category())
      return ErrnoError(e.code().value());
    return RuntimeError(InternalError, {}, e.what());
  } catch (const std::exception& e) {
    std::string what = e.what();
    return RuntimeError(InternalError, {}, what.empty() ? RuntimeDescription(InternalError) : what);
  } catch (...) {
    return RuntimeError(InternalError);
  }
}

// The result is only passed to the prompt. ErrorHandler returns whatever answer the prompt gives,
// without checking it against this list.
bool RetryAllowed(int32_t number) {
  switch (number) {
    case 53: case 55: case 57: case 58: case 61: case 67: case 68:
    case 70: case 71: case 75: case 76: case 284: case 286: case 288:
      return true;
    default:
      return false;
  }
}

// --- Prompts ---

namespace {
// Borrows the arguments of the running ErrorHandler call, so the pointers are good only until its
// prompt returns.
struct PromptedError {
  const NumberedError* Error = nullptr;
  const std::string* ProcedureText = nullptr;
};
// Per thread, so that two threads prompting at once each see their own error.
thread_local PromptedError prompted;
}  // namespace

// A prompt that needs the error later must copy it; the pointer does not outlive the Prompt call.
const NumberedError* CurrentError() { return prompted.Error; }
std::string CurrentProcedureText() {
  return prompted.ProcedureText ? *prompted.ProcedureText : std::string();
}

ErrorAnswer IgnorePrompt::Prompt(const std::string& logFileName, const std::string&,
                                 const std::string& appName, bool, bool) {
  std::string line = appName.empty() ? std::string("Kova") : appName;
  if (const NumberedError* error = CurrentError()) {
    line += ": error " + std::to_string(error->Number) + " " + error->Description;
    std::string procedure = CurrentProcedureText();
    if (!procedure.empty()) line += " in " + procedure;
  } else {
    line += ": an error occurred";
  }
  line += logFileName.empty() ? std::string("; no event log could be written")
                              : "; event log " + logFileName;
  line += '\n';
  // The line is built whole and written in one call, which keeps reports from several threads from
  // mixing within a line.
  std::fwrite(line.data(), 1, line.size(), stderr);
  return ErrorAnswer::Ignore;
}

ErrorAnswer RecordingPrompt::Prompt(const std::string& logFileName, const std::string& eMailAddress,
                                    const std::string& appName, bool currentError, bool allowRetry) {
  // Recorded before the answer is chosen, so Calls.size() is the number of this call counted from
  // 1. With two queued answers, calls 1 and 2 get Answers[0] and Answers[1], and call 3 gets
  // Otherwise.
  Calls.push_back({logFileName, eMailAddress, appName, currentError, allowRetry});
  if (Calls.size() <= Answers.size()) return Answers[Calls.size() - 1];
  return Otherwise;
}

namespace {
// Not owned: a prompt set here must stay alive until it is replaced.
ErrorPrompt* defaultPrompt = nullptr;
}

ErrorPrompt& DefaultPrompt() {
  static IgnorePrompt ignore;
  return defaultPrompt ? *defaultPrompt : ignore;
}

void SetDefaultPrompt(ErrorPrompt* prompt) { defaultPrompt = prompt; }

// Overwrites all three settings. An empty file name sends the log back to the deliverable's
// folder, and an empty program name is filled from FileName at the next reported error.
void SetEventLogInformation(LibraryContext& context, const std::string& eventLogFile,
                            const std::string& reportEMail, const std::string& appName) {
  context.EventLog.EventLogFile = eventLogFile;
  context.EventLog.ReportEMail = reportEMail;
  context.EventLog.AppName = appName;
}

// --- Event log ---

namespace {

// Independent of the locale and of the Text routines. The buffer has ample room for the longest
// 64-bit value, 20 characters with its sign.
std::string Decimal(int64_t value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// 7 gives "07" and 12 stays "12"; longer numbers are not cut, so 123 widens its column.
std::string TwoDigits(int32_t value) {
  std::string text = Decimal(value);
  return text.size() < 2 ? std::string(2 - text.size(), '0') + text : text;
}

// Reads the leading decimal number of `text` from `pos`, moving past it; 0 when none.
int32_t ReadNumber(const std::string& text, size_t& pos) {
  int32_t value = 0;
  const char* begin = text.data() + pos;
  const char* end = text.data() + text.size();
  auto result = std::from_chars(begin, end, value);
  // Covers both no digits and a number too large for 32 bits. `pos` then stays where it was, so
  // the caller sees the same character again.
  if (result.ec != std::errc()) return 0;
  pos = static_cast<size_t>(result.ptr - text.data());
  return value;
}

// Cuts the log at `path` to its tail (EventLogTail) through the replace-file
// writer, so that a log is never left half written (nor anything but a regular
// file replaced). False when the log could not be read or replaced.
bool ShrinkLog(const std::string& path) {
  std::string text;
  {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    // Read before fclose, while the stream still exists. A read error also ends the loop above,
    // and taking it for the end of the file would replace the log by the part read so far.
    const bool failed = std::ferror(in);
    std::fclose(in);
    if (failed) return false;
  }
  // Called when the next line would pass the bound: the log loses its older
  // half even when it is not past the bound yet.
  text = EventLogTail(text, std::min(text.empty() ? 0 : text.size() - 1, MaxEventLogBytes));
  // The limit given to EventLogTail is at least one byte below the log's size, so the text is
  // really cut and not returned whole. A log of 1,048,500 bytes, still within the bound of
  // 1,048,576, gets the limit 1,048,499 and keeps at most 524,249 bytes.
  return FileUtilities::ReplaceFile(path, text);
}

bool AppendTo(const std::string& path, const std::string& line) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path file(path);
  // A failure to make the folder is left to show itself when the file is opened. A bare file name
  // has no parent to create.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  {
    const auto size = fs::file_size(file, ec);
    // The 2 is the CR LF. A log that does not exist yet sets `ec` and skips the check. The result
    // of the cut is ignored on purpose: the line is still appended when the log could not be
    // shortened.
    if (!ec && size + line.size() + 2 > MaxEventLogBytes) ShrinkLog(path);
  }
  // Never waiting: a pipe without a reader there would hold every error report.
  const int fd = FileUtilities::OpenForWriting(path, O_APPEND);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
  if (!f) {
    // After a successful fdopen the stream owns the descriptor and fclose closes it; only when
    // fdopen fails must it be closed here.
    if (fd >= 0) ::close(fd);
    return false;
  }
  bool ok = true;
  // The position of a stream just opened for appending is not dependable before the first write,
  // so it is moved to the end before ftell is used as the file's size.
  if (std::fseek(f, 0, SEEK_END) != 0) ok = false;
  long size = ok ? std::ftell(f) : -1;
  if (size < 0) ok = false;
  std::string text;
  if (ok && size == 0) text = EventLogHeader() + "\r\n";
  // The log is a Windows-1252 file like every file of the system; a character
  // without a byte is written as "?", so each column keeps its width.
  text += Codepage::FromUtf8(line, [](char32_t) { return std::string("?"); }) + "\r\n";
  if (ok && std::fwrite(text.data(), 1, text.size(), f) != text.size()) ok = false;
  // Buffered text may reach the disk only now, so a full disk can first show here. False makes
  // AppendToEventLog try the fallback path.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

}  // namespace

std::string EventLogTail(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // The header is the log's first line when it is the one the handler writes.
  const std::string header = EventLogHeader() + "\r\n";
  const bool hasHeader = text.compare(0, header.size(), header) == 0;
  std::string kept = hasHeader ? header : std::string();
  // Filling only half the limit leaves space for many more lines before the next cut. The
  // comparison comes first because the unsigned subtraction would wrap when the header alone
  // exceeds half the limit.
  const size_t room = limit / 2 > kept.size() ? limit / 2 - kept.size() : 0;
  // Without a header, "aaaa", "bb" and "cc", each with CR LF, make 14 bytes. Limit 10 gives room 5
  // and start 9, which lies inside the line end of "bb"; the search below moves start to 10, and
  // only "cc" is kept.
  size_t start = text.size() - std::min(room, text.size());
  // Whole lines only: the tail starts after a line end.
  if (start > 0 && text[start - 1] != '\n') {
    const size_t next = text.find('\n', start);
    // When no line end follows, the rest is one unfinished line and is dropped whole.
    start = next == std::string::npos ? text.size() : next + 1;
  }
  if (hasHeader) start = std::max(start, header.size());
  kept.append(text, start, std::string::npos);
  return kept;
}

OperatingSystemInfo CurrentOperatingSystem() {
  OperatingSystemInfo info;
  struct utsname names {};
  if (uname(&names) != 0) {
    info.Name = "Linux";
    return info;
  }
  info.Name = names.sysname;
  // "5.15.90-1" gives 5, 15 and 90, reading stopping at the "-"; "5.15" leaves Build at 0.
  std::string release = names.release;
  size_t pos = 0;
  info.Major = ReadNumber(release, pos);
  if (pos < release.size() && release[pos] == '.') {
    ++pos;
    info.Minor = ReadNumber(release, pos);
    if (pos < release.size() && release[pos] == '.') {
      ++pos;
      info.Build = ReadNumber(release, pos);
    }
  }
  return info;
}

// The 39 blanks widen "Description" to the 50 characters that EventLogLine gives that column.
// EventLogTail recognizes the header by exact comparison, so after a change of this text the first
// line of an existing log counts as an ordinary line and is dropped with the old ones.
std::string EventLogHeader() {
  return "Date        Time    \tOperating System  \tVersion\tBuild\tError      \tDescription" +
         std::string(39, ' ') + "\tApplication         \tVersion \tProcedure";
}

// The widths here must match the headings in EventLogHeader. The time stamp is taken as it comes,
// so the caller must supply it at full width.
std::string EventLogLine(const std::string& timeStamp, const OperatingSystemInfo& system,
                         int32_t number, const std::string& description,
                         const LibraryContext& deliverable, const std::string& procedureText) {
  std::string line = timeStamp;
  line += Text::PadText(system.Name, 18, AlignLeft, 0, 0, true);
  // The major number is set to the right and the minor to the left, each 3 wide, so the points
  // stand under each other and the column has the 7 characters of "Version".
  line += Text::NumberFormat(system.Major, 0, 3, AlignRight, 0, 0, true) + '.' +
          Text::NumberFormat(system.Minor, 0, 3, AlignLeft, 0, 0, false);
  line += Text::NumberFormat(system.Build, 0, 5, AlignRight, 0, 0, true);
  line += Text::NumberFormat(number, 0, 11, AlignRight, 0, 0, true);
  line += Text::PadText(description, 50, AlignLeft, 0, 0, true);
  line += Text::PadText(deliverable.FileName, 20, AlignLeft, 0, 0, true);
  // Version 1.2.3 becomes " 1.02.03", the 8 characters of its heading.
  line += Text::NumberFormat(deliverable.VersionMajor, 0, 2, AlignRight, 0, 0, true) + '.' +
          TwoDigits(deliverable.VersionMinor) + '.' + TwoDigits(deliverable.VersionRevision);
  // Last because its length varies: no column after it can be pushed out of line.
  line += '\t' + procedureText;
  return line;
}

std::string EventLogPath(const LibraryContext& deliverable) {
  // Stored settings may name the log the Windows way ("Logs\Kova.log"); a drive
  // path names no Linux file and gives empty, like an unknown deliverable folder.
  if (!deliverable.EventLog.EventLogFile.empty())
    return FileUtilities::ResolvePath(deliverable.EventLog.EventLogFile);
  // Empty is no failure here; AppendToEventLog then goes straight to the fallback.
  if (deliverable.Folder.empty()) return {};
  return FileUtilities::ResolvePath(
      FileUtilities::AbsolutePath(deliverable.FileName + ".log", deliverable.Folder));
}

std::string FallbackEventLogPath(const LibraryContext& deliverable) {
  std::string base;
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is ignored, as it would put the log in a different place with each working
  // directory. The test also rejects an empty value.
  if (state && *state == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    base = std::string(home) + "/.local/state";
  }
  // `base` starts with "/" on both branches, so back() always has a character to read. HOME
  // "/home/u" and the file name "Crop" give "/home/u/.local/state/kova/Crop.log".
  if (base.back() != '/') base += '/';
  std::string name = deliverable.FileName.empty() ? std::string("Kova") : deliverable.FileName;
  return base + "kova/" + name + ".log";
}

std::string AppendToEventLog(const LibraryContext& deliverable, const std::string& line) {
  try {
    // Held over the size check, the cut and the append, which belong together: another thread
    // could otherwise append to a log being replaced, or add a second header to a new one.
    std::lock_guard<std::mutex> lock(LogMutex());
    std::string path = EventLogPath(deliverable);
    if (!path.empty() && AppendTo(path, line)) return path;
    std::string fallback = FallbackEventLogPath(deliverable);
    // The comparison avoids a second attempt at the file that has just failed.
    if (!fallback.empty() && fallback != path && AppendTo(fallback, line)) return fallback;
  } catch (...) {
  }
  return {};
}

// --- Handler ---

namespace {
// Set while the handler writes its log line: a trapped routine that fails in
// there (the date, the number formatting) must not report through the handler
// again; its trap gets Ignore and yields its default.
thread_local bool writingLog = false;

// Clears the flag even when building the line throws. Plain false is enough, with no saved value,
// because ErrorHandler returns at once while the flag is set and so never nests this guard.
struct WritingLog {
  WritingLog() { writingLog = true; }
  ~WritingLog() { writingLog = false; }
};
}  // namespace

ErrorAnswer ErrorHandler(const std::string& procedureText, const NumberedError& error) {
  if (writingLog) return ErrorAnswer::Ignore;
  LibraryContext& deliverable = CurrentLibrary();
  const int32_t number = error.Number;
  const bool allowRetry = RetryAllowed(number);
  // From here on every failure is swallowed and the next step runs: the handler
  // never reports its own errors.
  std::string logPath;
  try {
    // Ends with this block, before the prompt is asked, so errors of trapped routines that the
    // prompt calls are reported normally.
    WritingLog guard;
    std::string stamp = DateTime::DateString(1);
    // 21 is the length of "MMM dd, yyyy HH:mm:ss", so a line without a date keeps its columns in
    // place.
    if (stamp.empty()) stamp.assign(21, ' ');
    std::string line = EventLogLine(stamp, CurrentOperatingSystem(), number, error.Description,
                                    deliverable, procedureText);
    logPath = AppendToEventLog(deliverable, line);
  } catch (...) {
  }
  // Two threads (background jobs) may report their first error at once: the
  // stored name is filled, and the prompt's texts copied, under the log's lock.
  std::string eMailAddress, appName;
  try {
    std::lock_guard<std::mutex> lock(LogMutex());
    // Stored in the context, so later reports use the same name.
    if (deliverable.EventLog.AppName.empty()) deliverable.EventLog.AppName = deliverable.FileName;
    eMailAddress = deliverable.EventLog.ReportEMail;
    appName = deliverable.EventLog.AppName;
  } catch (...) {
  }
  // Stands when the prompt throws. A Trap then returns its fallback, and a Step leaves the whole
  // member.
  ErrorAnswer answer = ErrorAnswer::Closed;
  try {
    ErrorPrompt& prompt = deliverable.Prompt ? *deliverable.Prompt : DefaultPrompt();
    // Saves the outer values before they are overwritten below. A prompt may itself run into a
    // reported error; when that inner prompt ends, the outer one sees its own error again, also
    // after an exception.
    struct Restore {
      PromptedError saved = prompted;
      ~Restore() { prompted = saved; }
    } restore;
    prompted = {&error, &procedureText};
    answer = prompt.Prompt(logPath, eMailAddress, appName, true, allowRetry);
  } catch (...) {
  }
  if (answer == ErrorAnswer::Exit) {
    try {
      // Runs after the answer is known, and a failure in it does not change that answer: the
      // caller still gets Exit.
      if (deliverable.CloseWindows) deliverable.CloseWindows();
    } catch (...) {
    }
  }
  return answer;
}

ErrorAnswer ErrorHandler(const std::string& procedureText) {
  // This value is reported when converting the current exception fails in turn.
  NumberedError error = RuntimeError(InternalError);
  try {
    error = ToNumberedError(std::current_exception());
  } catch (...) {
  }
  return ErrorHandler(procedureText, error);
}

// --- Trap ---

Arg::Arg(double value) {
  // Plain decimal text with 15 significant digits, exponent as "1E+20".
  char buffer[64];
  // At 15 digits the rounding noise of binary fractions disappears: 0.1 + 0.2 is written as "0.3".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  text_.assign(buffer, result.ptr);
  for (char& c : text_)
    if (c == 'e') c = 'E';
}

// Has its own digit count because a float holds fewer: 0.1f gives "0.1" with 7 digits, but would
// give "0.100000001490116" with 15.
Arg::Arg(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  text_.assign(buffer, result.ptr);
  for (char& c : text_)
    if (c == 'e') c = 'E';
}

Arg Arg::Type(std::string_view typeName) { return Arg(Raw{}, "'" + std::string(typeName) + "'"); }

// The value is never read, so neither its characters nor its length reach the log.
Arg Arg::Secret(std::string_view) { return Arg(Raw{}, "********"); }

std::string ProcedureText(std::string_view object, std::string_view procedure,
                          const std::vector<Arg>& args) {
  std::string text(object);
  text += '.';
  text += procedure;
  text += '(';
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) text += ", ";
    text += args[i].Text();
  }
  text += ')';
  return text;
}

namespace detail {

namespace {
// Top of a per-thread stack of trapped members, linked through FrameScope. The frames are not
// owned; each lives in its running Trap call.
thread_local const Frame* currentFrame = nullptr;
}

// The initializer saves the old frame before the body replaces it. The destructor puts that one
// back, so scopes must end in the reverse order of their creation.
FrameScope::FrameScope(const Frame& frame) : previous_(currentFrame) { currentFrame = &frame; }
FrameScope::~FrameScope() { currentFrame = previous_; }

const Frame* CurrentFrame() { return currentFrame; }

// Must be called from inside a catch block, since ErrorHandler fetches the error through
// std::current_exception.
ErrorAnswer Report() {
  const Frame* frame = currentFrame;
  std::string text;
  try {
    if (frame) {
      std::vector<Arg> made;
      // Runs only now that an error has occurred; this is what spares frequently called members
      // the cost of copying their arguments.
      if (!frame->Args && frame->MakeArgs) made = frame->MakeArgs(frame->MakeArgsState);
      text = ProcedureText(frame->Object, frame->Procedure, frame->Args ? *frame->Args : made);
    } else {
      text = "()";
    }
  } catch (...) {
    try {  // the arguments could not be built: name the procedure alone
      if (frame) text = ProcedureText(frame->Object, frame->Procedure);
    } catch (...) {
    }
  }
  // Any exception from building the text has been fully handled by this point, so
  // std::current_exception is again the error being reported.
  if (frame && frame->Context) {
    // ErrorHandler takes the log, the prompt and the CloseWindows hook from the current library,
    // so the frame's own deliverable must be current during the call.
    LibraryScope scope(*frame->Context);
    return ErrorHandler(text);
  }
  return ErrorHandler(text);
}

}  // namespace detail

}  // namespace Errors
