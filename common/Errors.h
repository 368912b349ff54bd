#pragma once
// Central error handling of every deliverable: the numbered error that code
// throws, the handler that logs an error and asks the user what to do, and the
// trap that public members use to route their errors through the handler.
//
// Usage at a public boundary:
//
//   bool Database::OpenDatabase(const std::string& fileName, bool readOnly) {
//     using Errors::Arg;
//     return Errors::Trap(context_, "Database", "OpenDatabase", {Arg(fileName), Arg(readOnly)},
//                         [&] { ...; return true; }, false);
//   }
//
// On an error the trap builds the procedure text "Database.OpenDatabase(x.dat, False)",
// calls ErrorHandler and acts on the answer: Retry runs the body again, Ignore and
// Exit return the fallback value (Exit has already closed the deliverable's windows).
//
// Members that retry single statements wrap them in Errors::Step inside the trap:
//
//   double total = 0;
//   Errors::Trap(context_, "Field", "Sum", {}, [&] {
//     Errors::Step([&] { file.Open(); });          // Retry reopens, Ignore goes on
//     total = Errors::Step([&] { return Read(); }, 0.0);
//   });
//   return total;                                 // the value held when the trap ended
//
// A step's answer Exit leaves the whole trapped member. Retry of a whole body
// starts it from the beginning, so a body with side effects before its failing
// statement should put that statement in a Step. Passwords go in as
// Arg::Secret(...) and are logged as "********"; enumeration, object, record,
// array and Variant arguments as Arg::Type("TypeName").

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/ErrorNumber.h"  // NumberedError: number, description, source
#include "common/LibraryContext.h"

namespace Errors {

// Run-time error numbers that callers test.
inline constexpr int32_t InvalidArgument = 5;      // "Invalid procedure call or argument"
inline constexpr int32_t Overflow = 6;             // "Overflow"
inline constexpr int32_t OutOfMemory = 7;          // "Out of memory"
inline constexpr int32_t SubscriptOutOfRange = 9;  // "Subscript out of range"
inline constexpr int32_t DivisionByZero = 11;      // "Division by zero"
inline constexpr int32_t TypeMismatch = 13;        // "Type mismatch"
inline constexpr int32_t InternalError = 51;       // "Internal error"
inline constexpr int32_t BadFileName = 52;         // "Bad file name or number"
inline constexpr int32_t FileNotFound = 53;        // "File not found"
inline constexpr int32_t FileAlreadyOpen = 55;     // "File already open"
inline constexpr int32_t DeviceIOError = 57;       // "Device I/O error"
inline constexpr int32_t FileAlreadyExists = 58;   // "File already exists"
inline constexpr int32_t DiskFull = 61;            // "Disk full"
inline constexpr int32_t InputPastEndOfFile = 62;  // "Input past end of file"
inline constexpr int32_t TooManyFiles = 67;        // "Too many files"
inline constexpr int32_t DeviceUnavailable = 68;   // "Device unavailable"
inline constexpr int32_t PermissionDenied = 70;    // "Permission denied"
inline constexpr int32_t DiskNotReady = 71;        // "Disk not ready"
inline constexpr int32_t PathFileAccessError = 75; // "Path/File access error"
inline constexpr int32_t PathNotFound = 76;        // "Path not found"

// The standard description of a run-time error number ("Application-defined or
// object-defined error" for numbers without one).
std::string RuntimeDescription(int32_t number);

// A numbered run-time error with its standard description. An empty source is
// the current deliverable's file name.
NumberedError RuntimeError(int32_t number, std::string source = {}, std::string description = {});

// Where a file routine reports an errno, this value says that the path names
// something other than a regular file (a folder, a device, a pipe, a socket)
// where only a regular file will do: Linux has no errno of its own for it. It
// lies above every errno, so it is never mistaken for one.
inline constexpr int NotRegularFileErrno = 0x10000;

// The run-time error for an errno value: ENOENT 53, EIO 57, ENOSPC/EDQUOT 61,
// EACCES/EPERM/EROFS 70, ENOTDIR/ENAMETOOLONG/ELOOP 76, EEXIST 58, EMFILE/ENFILE 67,
// EBUSY/ETXTBSY 75, ENXIO/ENODEV 68, anything else 75. `what` (a path) is appended
// to the description after ": " when given. NotRegularFileErrno is 75 too, its
// description "Path/File access error: <what> is not a regular file".
NumberedError ErrnoError(int errnoValue, std::string_view what = {}, std::string source = {});

// Any exception as a numbered error: NumberedError as it is; std::bad_alloc 7,
// std::out_of_range 9, std::overflow_error 6, std::invalid_argument and
// std::domain_error 5, std::system_error by its errno, other std::exception 51
// with its message; anything else 51 "Internal error".
NumberedError ToNumberedError(std::exception_ptr error);

// The prompt's answer.
enum class ErrorAnswer : int32_t { Closed = 0, Retry = 1, Ignore = 2, Exit = 3 };

// Retry is offered only for file and device failures:
// 53, 55, 57, 58, 61, 67, 68, 70, 71, 75, 76, 284, 286, 288.
bool RetryAllowed(int32_t number);

// The question put to the user after an error. The GUI supplies the error report
// dialog; headless runs and tests supply a policy. The arguments are those of the
// dialog: the event log that was written (empty when none could be written), the
// address reports go to, the program name for the sentence, whether an error is
// current (False from the Help menu) and whether Retry is offered.
class ErrorPrompt {
 public:
  virtual ~ErrorPrompt() = default;
  virtual ErrorAnswer Prompt(const std::string& logFileName, const std::string& eMailAddress,
                             const std::string& appName, bool currentError, bool allowRetry) = 0;
};

// While a prompt is asked: the error being reported and the procedure text (for
// headless prompts that print them); null and empty otherwise.
const NumberedError* CurrentError();
std::string CurrentProcedureText();

// The process-wide default: answers Ignore and writes one line to standard error
// ("CropSim: error 53 File not found in Database.OpenDatabase(a.dat); event log <path>").
class IgnorePrompt : public ErrorPrompt {
 public:
  ErrorAnswer Prompt(const std::string& logFileName, const std::string& eMailAddress,
                     const std::string& appName, bool currentError, bool allowRetry) override;
};

// A policy for tests and batch runs: gives the queued answers in turn, then
// `Otherwise`; records every call.
class RecordingPrompt : public ErrorPrompt {
 public:
  struct Call {
    std::string LogFileName, EMailAddress, AppName;
    bool CurrentError = false, AllowRetry = false;
  };
  std::vector<ErrorAnswer> Answers;
  ErrorAnswer Otherwise = ErrorAnswer::Ignore;
  std::vector<Call> Calls;

  ErrorAnswer Prompt(const std::string& logFileName, const std::string& eMailAddress,
                     const std::string& appName, bool currentError, bool allowRetry) override;
};

// The prompt used when the current deliverable has none; never null.
ErrorPrompt& DefaultPrompt();
// Replaces the process-wide default (null restores IgnorePrompt).
void SetDefaultPrompt(ErrorPrompt* prompt);

// Copies the three event log settings into a deliverable's context
// (an omitted argument copies as empty).
void SetEventLogInformation(LibraryContext& context, const std::string& eventLogFile = {},
                            const std::string& reportEMail = {}, const std::string& appName = {});

// Logs the error to the current deliverable's event log, asks its prompt and
// returns the answer. On Exit the deliverable's CloseWindows hook runs; the GUI
// sets it to close the deliverable's windows and release its exception filter
// registration. Never throws. Errors of trapped routines that the handler itself
// calls while writing its log line are not reported (their traps get Ignore).
ErrorAnswer ErrorHandler(const std::string& procedureText, const NumberedError& error);
// The same for the exception being handled (call inside a catch block).
ErrorAnswer ErrorHandler(const std::string& procedureText);

// --- Event log details (public for tests and for the Help menu's report) ---

// Operating system columns of the event log. On Linux: Name is the kernel's name
// from uname ("Linux"), Major and Minor the first two numbers of the kernel
// release, Build its third number (the patch level), 0 where absent.
struct OperatingSystemInfo {
  std::string Name;
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Build = 0;
};
OperatingSystemInfo CurrentOperatingSystem();

// The first line of an empty event log, without its CR LF.
std::string EventLogHeader();

// One event log line without its CR LF. `timeStamp` is "MMM dd, yyyy HH:mm:ss".
std::string EventLogLine(const std::string& timeStamp, const OperatingSystemInfo& system,
                         int32_t number, const std::string& description,
                         const LibraryContext& deliverable, const std::string& procedureText);

// Where the event log goes, as a Linux path: EventLogFile ("\" read as "/",
// letter case matched to an existing file), else Folder/FileName.log; empty when
// that names no Linux file (a drive path, or no folder is known).
std::string EventLogPath(const LibraryContext& deliverable);
// The per-user fallback: $XDG_STATE_HOME (else ~/.local/state) /kova/FileName.log.
std::string FallbackEventLogPath(const LibraryContext& deliverable);

// The event log is kept below this size: a line that would take it past the
// bound first drops the older half of its lines (the header stays). An error
// report attaches at most this much of a log.
inline constexpr size_t MaxEventLogBytes = 1024 * 1024;

// A log's text cut to at most `limit` bytes: the header line (when the text has
// one) and as many of the newest whole lines as fit in half the limit; a text
// within the limit is returned whole.
std::string EventLogTail(const std::string& text, size_t limit = MaxEventLogBytes);

// Appends `line` (adding CR LF, preceded by the header when the file is empty) to
// the event log, trying EventLogPath then FallbackEventLogPath. Returns the path
// written, or empty when no place could be written. Never throws.
std::string AppendToEventLog(const LibraryContext& deliverable, const std::string& line);

// --- Trap ---

// One argument of a procedure text.
class Arg {
 public:
  Arg(const std::string& text) : text_(text) {}
  Arg(std::string_view text) : text_(text) {}
  Arg(const char* text) : text_(text ? text : "") {}
  Arg(bool value) : text_(value ? "True" : "False") {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
  Arg(T value) : text_(std::to_string(value)) {}
  Arg(double value);
  Arg(float value);

  // An enumeration, object, record, array or Variant argument: its type name in
  // single quotes, e.g. Arg::Type("HorizontalAlignEnum") gives 'HorizontalAlignEnum'.
  static Arg Type(std::string_view typeName);
  // A secret (a password): always written as "********".
  static Arg Secret(std::string_view value);

  const std::string& Text() const { return text_; }

 private:
  struct Raw {};
  Arg(Raw, std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// "Object.Procedure(a, b)".
std::string ProcedureText(std::string_view object, std::string_view procedure,
                          const std::vector<Arg>& args = {});

// Thrown by a step on the answer Exit; the enclosing Trap catches it and leaves
// the member. Deliberately not a std::exception.
struct ExitProcedure {};

namespace detail {
struct Frame {
  LibraryContext* Context;
  std::string_view Object;
  std::string_view Procedure;
  const std::vector<Arg>* Args;                      // the arguments, or
  std::vector<Arg> (*MakeArgs)(const void*) = nullptr;  // builds them on an error
  const void* MakeArgsState = nullptr;
};
class FrameScope {
 public:
  explicit FrameScope(const Frame& frame);
  ~FrameScope();
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  const Frame* previous_;
};
// The innermost trapped member (null outside every Trap).
const Frame* CurrentFrame();
// Reports the exception being handled for the innermost frame and returns the answer.
ErrorAnswer Report();

template <class F, class R>
R RunTrapped(LibraryContext& context, const Frame& frame, F& body, R& fallback) {
  LibraryScope scope(context);
  FrameScope frameScope(frame);
  for (;;) {
    try {
      return static_cast<R>(body());
    } catch (const ExitProcedure&) {
      return fallback;
    } catch (...) {
      if (Report() != ErrorAnswer::Retry) return fallback;
    }
  }
}

template <class F>
void RunTrappedVoid(LibraryContext& context, const Frame& frame, F& body) {
  LibraryScope scope(context);
  FrameScope frameScope(frame);
  for (;;) {
    try {
      body();
      return;
    } catch (const ExitProcedure&) {
      return;
    } catch (...) {
      if (Report() != ErrorAnswer::Retry) return;
    }
  }
}

template <class M>
std::vector<Arg> CallMakeArgs(const void* state) {
  return (*static_cast<const M*>(state))();
}
}  // namespace detail

// Runs `body` as one trapped public member of `context`'s deliverable and returns
// its result; on Ignore, Exit or a closed prompt returns `fallback`.
template <class F, class R>
R Trap(LibraryContext& context, std::string_view object, std::string_view procedure,
       std::vector<Arg> args, F&& body, R fallback) {
  detail::Frame frame{&context, object, procedure, &args};
  return detail::RunTrapped(context, frame, body, fallback);
}

// The same for a member without a result.
template <class F>
void Trap(LibraryContext& context, std::string_view object, std::string_view procedure,
          std::vector<Arg> args, F&& body) {
  detail::Frame frame{&context, object, procedure, &args};
  detail::RunTrappedVoid(context, frame, body);
}

// The same with arguments built only when an error is reported, for routines
// called so often that copying their arguments on every call would count:
//   Errors::Trap(ctx, "Text", "PadText", [&] { return std::vector<Arg>{Arg(text)}; }, body, fallback);
template <class M, class F, class R>
  requires std::is_invocable_r_v<std::vector<Arg>, const M&>
R Trap(LibraryContext& context, std::string_view object, std::string_view procedure,
       const M& makeArgs, F&& body, R fallback) {
  detail::Frame frame{&context, object, procedure, nullptr, &detail::CallMakeArgs<M>, &makeArgs};
  return detail::RunTrapped(context, frame, body, fallback);
}

template <class M, class F>
  requires std::is_invocable_r_v<std::vector<Arg>, const M&>
void Trap(LibraryContext& context, std::string_view object, std::string_view procedure,
          const M& makeArgs, F&& body) {
  detail::Frame frame{&context, object, procedure, nullptr, &detail::CallMakeArgs<M>, &makeArgs};
  detail::RunTrappedVoid(context, frame, body);
}

// One statement of a trapped member. Retry runs it again; Ignore goes on after it
// (returning `fallback`); Exit or a closed prompt leaves the member (throws
// ExitProcedure to the enclosing Trap). Outside a Trap, errors propagate unchanged.
template <class F, class R>
R Step(F&& statement, R fallback) {
  if (!detail::CurrentFrame()) return static_cast<R>(statement());
  for (;;) {
    try {
      return static_cast<R>(statement());
    } catch (const ExitProcedure&) {
      throw;
    } catch (...) {
      ErrorAnswer answer = detail::Report();
      if (answer == ErrorAnswer::Retry) continue;
      if (answer == ErrorAnswer::Ignore) return fallback;
      throw ExitProcedure{};
    }
  }
}

// A statement without a result; returns true when it ran without error.
template <class F>
bool Step(F&& statement) {
  if (!detail::CurrentFrame()) {
    statement();
    return true;
  }
  for (;;) {
    try {
      statement();
      return true;
    } catch (const ExitProcedure&) {
      throw;
    } catch (...) {
      ErrorAnswer answer = detail::Report();
      if (answer == ErrorAnswer::Retry) continue;
      if (answer == ErrorAnswer::Ignore) return false;
      throw ExitProcedure{};
    }
  }
}

}  // namespace Errors
