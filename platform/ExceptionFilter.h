#pragma once
// The crash handler: what becomes of a processor fault (an access violation, a
// stack overflow, an integer division by zero, an illegal instruction) and of an
// abort, which no error trap can catch.
//
// On Linux such a fault is a signal, and a signal handler may do next to nothing
// safely: it may not allocate, take a lock or touch Qt, so it can neither format
// an error nor ask the user. The handler therefore only appends one event log
// line, prepared when the handler was installed, to the log file chosen then
// (with open(2) and write(2), both safe there; no log file exists before a crash
// needs one), leaves a marker file, restores the default action and raises
// the signal again, so that the system's own crash handling (a core dump) follows.
// The next start of the deliverable finds the marker when it installs the handler
// and offers the error report with that log through the deliverable's prompt.
//
// A stack overflow is told from other access violations by the fault's address
// on the thread that made the first registration (the GUI thread), which also
// gets the spare stack the handler needs then; on another thread an overflow
// ends the program without a line.
//
// Registration follows a use count per deliverable: programs install at start-up
// and uninstall at shut-down; classes and controls install when an object is
// created and uninstall when it is destroyed. The signal handler is one per
// process; it writes the log of the deliverable that registered last and is
// still registered.

#include <cstdint>
#include <functional>
#include <string>

struct LibraryContext;

namespace Errors {

// Exception codes (the status codes that name the faults in the event log).
inline constexpr uint32_t AccessViolation = 0xC0000005u;
inline constexpr uint32_t StackOverflow = 0xC00000FDu;
inline constexpr uint32_t IntegerDivideByZero = 0xC0000094u;
inline constexpr uint32_t FatalAppExit = 0x40000015u;  // abort(); not named, so "Unknown Exception Error"

// The name of an exception code ("Access Violation"; "Unknown Exception Error"
// for a code without one), with " (Exception Noncontinuable)" when `flags` is 1.
std::string ExceptionName(uint32_t code, int32_t flags = 0);

// The exception code for a signal and its si_code: SIGSEGV Access Violation,
// SIGBUS Data Type Misalignment or In Page Error, SIGFPE by its kind (integer or
// floating-point division by zero, overflow, ...), SIGILL Illegal Instruction or
// Privileged Instruction, SIGABRT FatalAppExit. Async-signal-safe.
uint32_t ExceptionCodeForSignal(int signal, int signalCode);

// The event log line the handler writes for `code` (without its CR LF), with the
// time stamp left blank: the error number is the code read as a signed 32-bit
// number, the description "Exception: " and the name, the procedure
// "Errors.ExceptionHandler('Exception_Pointers')".
std::string CrashLogLine(const LibraryContext& deliverable, uint32_t code);

// Adds one use for the deliverable (the current library when omitted); the use
// that makes its count exactly 1 registers the handler for it, chooses its event
// log (the deliverable's, or the fallback when that folder takes no file) and
// looks for the marker of an earlier crash.
void InstallExceptionHandler();
void InstallExceptionHandler(LibraryContext& deliverable);
// Takes one use away; the count may go below 0. When it becomes exactly 0 the
// deliverable's registration ends: the handler of the deliverable registered
// before it takes over, or, when none is left, the signal actions in force before
// the first registration are restored.
void UninstallExceptionHandler();
void UninstallExceptionHandler(LibraryContext& deliverable);
int32_t HandlerUseCount(const LibraryContext& deliverable);

// Sets what the answer Exit does in the deliverable: `closeWindows` closes its
// windows, then its registration is released once (the count drops by 1).
void SetExitAction(LibraryContext& deliverable, std::function<void()> closeWindows);

// The marker a crash leaves for the deliverable: $XDG_STATE_HOME/kova/<FileName>.crashed
// (beside the fallback event log); it holds the path of the log written.
std::string CrashMarkerPath(const LibraryContext& deliverable);

// Offers the report of each crash found by an install and not yet offered: the
// deliverable's prompt is asked as from the Help menu (no current error, no
// Retry) with the event log the crash was written to (empty when that log is
// gone). An install that finds a marker while an application object exists
// schedules this on the event loop; hosts that install before creating their
// application call it once the main window shows. Returns the number offered.
int OfferCrashReport();

}  // namespace Errors
