/*
 * Prepares at registration everything a fatal signal will need, so that the signal handler only
 * has to stamp the time and write bytes. Register builds a CrashState per deliverable, installs
 * the signal actions and publishes the state through an atomic pointer; CrashSignal picks the
 * exception code, and WriteCrash appends the matching line and leaves the marker. A later
 * registration turns that marker into a pending entry, which OfferCrashReport shows to the user. A
 * mutex guards the bookkeeping on the normal side, while the signal side reads just the published
 * state and two atomic flags.
 */
#include "platform/ExceptionFilter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "common/Codepage.h"
#include "common/Errors.h"
#include "common/LibraryContext.h"

namespace Errors {

namespace {

// The signals that end a program with a fault.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Every code ExceptionCodeForSignal can give: the handler finds its line here.
constexpr uint32_t kSignalCodes[] = {AccessViolation, StackOverflow, 0x80000002u, 0xC0000006u,
                                     IntegerDivideByZero, 0xC0000095u, 0xC000008Eu, 0xC0000091u,
                                     0xC0000093u, 0xC000008Fu, 0xC0000090u, 0xC000008Cu,
                                     0xC0000096u, 0xC000001Du, FatalAppExit};
constexpr size_t kCodeCount = sizeof kSignalCodes / sizeof kSignalCodes[0];
// 3 for the month, 1 space, 2 for the day, 2 for comma and space, 4 for the year, 1 space and 8
// for the time make 21. FormatStamp writes exactly this many bytes and no terminator.
constexpr size_t kStampLength = 21;  // "MMM dd, yyyy HH:mm:ss"

// Everything the signal handler uses, made at registration: it only reads it.
struct CrashState {
  LibraryContext* Deliverable = nullptr;
  // The log is opened only when a crash comes (open(2) may be called in a signal
  // handler), so that no empty log file is left wherever a control was made.
  std::string LogPath;      // NUL-terminated by c_str(); empty when no folder takes a log
  std::string FallbackPath; // tried when LogPath cannot be opened at the crash
  std::string Header;       // the log's first line with CR LF, written to an empty log
  // Index i belongs to kSignalCodes[i]; WriteCrash relies on the two arrays having the same order.
  std::string Lines[kCodeCount];  // Windows-1252 bytes with CR LF, time stamp blank
  std::string MarkerPath;   // NUL-terminated by c_str()
  std::string MarkerText, FallbackMarkerText;  // the log written, for the next start
  long UtcOffset = 0;       // seconds east of UTC when registered
  uintptr_t StackLow = 0;   // lowest address of the registering thread's stack
};

// Points into Registrations::Registered, which owns the state, and is null while nothing is
// registered. It is atomic because the signal handler may not take the mutex.
std::atomic<const CrashState*> active{nullptr};
// Set by the first fault and not reset: one thread writes the crash, later ones wait for
// crashWritten.
std::atomic<bool> crashEntered{false};
std::atomic<bool> crashWritten{false};

// The registering thread gets an alternate stack, so that a stack overflow can
// still be written down.
alignas(16) char alternateStack[64 * 1024];

// Guarded by Mutex throughout, and therefore out of bounds for the signal handler.
struct Registrations {
  std::mutex Mutex;
  std::map<const LibraryContext*, int32_t> Counts;
  std::vector<std::unique_ptr<CrashState>> Registered;  // in order of registration
  // The actions replaced by InstallSignals, in the order of kSignals, kept for RestoreSignals.
  struct sigaction Previous[sizeof kSignals / sizeof kSignals[0]];
  bool Installed = false;
  std::vector<std::pair<LibraryContext*, std::string>> Pending;  // crashes to offer
};

Registrations& TheRegistrations() {
  static Registrations* registrations = new Registrations;  // outlives every static destructor
  return *registrations;
}

// --- Async-signal-safe pieces ---

void PutDigits(char* at, long value, int width) {
  // Fills from the right, so short values get leading zeros and digits beyond the width are
  // dropped: 7 in width 2 gives "07".
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// "MMM dd, yyyy HH:mm:ss" of a local time in seconds since 1970, by integer
// arithmetic alone (the days-to-civil conversion of the proleptic calendar).
void FormatStamp(char* out, long long seconds) {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Integer division rounds toward zero, so a time before 1970 leaves a negative rest. For -1
  // second this gives day -1 and 86399 seconds, the last second of Dec 31, 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Moves day 0 from Jan 1, 1970 to March 1 of year 0. With years that begin in March the leap day
  // comes last, and the month lengths follow one formula. Day 11016 becomes 730484: era 4, day of
  // era 146096, year of era 399, day of year 365, mp 11, and so Feb 29, 2000.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long mp = (5 * dayOfYear + 2) / 153;
  const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so 10 and 11 are January and February, which belong to the next
  // calendar year; the line below adds that 1.
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  std::memcpy(out, months + (month - 1) * 3, 3);
  out[3] = ' ';
  PutDigits(out + 4, static_cast<long>(day), 2);
  out[6] = ',';
  out[7] = ' ';
  PutDigits(out + 8, static_cast<long>(year), 4);
  out[12] = ' ';
  PutDigits(out + 13, static_cast<long>(rest / 3600), 2);
  out[15] = ':';
  PutDigits(out + 16, static_cast<long>(rest / 60 % 60), 2);
  out[18] = ':';
  PutDigits(out + 19, static_cast<long>(rest % 60), 2);
}

// Continues after a partial write and retries when a signal interrupts the call. Any other
// failure, or a write of 0 bytes, ends it silently: the handler has nobody to tell, and looping on
// would hang the dying process.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// An empty path means registration found no usable place, and gives -1 just like a failed open.
// O_APPEND keeps the lines already in the log.
int OpenForCrash(const std::string& path) {
  return path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Tries the main log, then the fallback, and keeps markerText in step with that choice so the
// marker names the log that was used. Calls here must be async-signal-safe: no allocation, no
// locks, no stdio.
void WriteCrash(const CrashState& state, uint32_t code) {
  int logFd = OpenForCrash(state.LogPath);
  const std::string* markerText = &state.MarkerText;
  if (logFd < 0) {
    logFd = OpenForCrash(state.FallbackPath);
    markerText = &state.FallbackMarkerText;
  }
  if (logFd >= 0) {
    struct stat info;
    if (::fstat(logFd, &info) == 0 && info.st_size == 0)
      WriteAll(logFd, state.Header.data(), state.Header.size());
    // The first line, Access Violation, stands in for a code missing from kSignalCodes, so some
    // line is written in any case.
    const std::string* line = &state.Lines[0];
    for (size_t i = 0; i < kCodeCount; ++i)
      if (kSignalCodes[i] == code) line = &state.Lines[i];
    char buffer[1024];
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The state is read-only, so the blank stamp is filled in on a stack copy. A line over 1024
    // bytes is written in two parts instead: one of 1500 bytes goes out as the 21-byte stamp and
    // then the remaining 1479 straight from the state.
    if (line->size() <= sizeof buffer && line->size() >= kStampLength) {
      std::memcpy(buffer, line->data(), line->size());
      FormatStamp(buffer, static_cast<long long>(now.tv_sec) + state.UtcOffset);
      WriteAll(logFd, buffer, line->size());
    } else if (line->size() >= kStampLength) {
      FormatStamp(buffer, static_cast<long long>(now.tv_sec) + state.UtcOffset);
      WriteAll(logFd, buffer, kStampLength);
      WriteAll(logFd, line->data() + kStampLength, line->size() - kStampLength);
    }
    ::close(logFd);
  } else {
    markerText = &state.FallbackMarkerText;
  }
  // Written even if neither log could be opened, so the next start still learns of the crash.
  // O_TRUNC makes the marker describe the latest crash alone.
  if (!state.MarkerPath.empty()) {
    int fd = ::open(state.MarkerPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      WriteAll(fd, markerText->data(), markerText->size());
      ::close(fd);
    }
  }
}

// Records the first fault, then hands the signal to the system's default action. Actions that were
// in force before registration are not called from here.
void CrashSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (!crashEntered.exchange(true)) {
    if (const CrashState* state = active.load()) {
      uint32_t code = ExceptionCodeForSignal(signal, info ? info->si_code : 0);
      // A fault just below the registering thread's stack is that stack overflowing.
      if (signal == SIGSEGV && info && state->StackLow != 0) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
        // The window runs from 2 MiB below the stack's lowest address to 64 KiB above it, since a
        // large frame can jump well past the end. With StackLow 0x10000000, addresses from
        // 0xFE00000 up to but not including 0x10010000 count as overflow, while a null pointer
        // stays an access violation. Adding to the address, rather than subtracting from StackLow,
        // avoids wrapping below zero.
        const uintptr_t below = 2u << 20, above = 64u << 10;
        if (address + below >= state->StackLow && address < state->StackLow + above) code = StackOverflow;
      }
      WriteCrash(*state, code);
    }
    crashWritten.store(true);
  } else {
    // Another thread faulted first: give it a moment to finish its line.
    for (int i = 0; i < 100 && !crashWritten.load(); ++i) {
      // 100 pauses of 10 ms bound the wait to about a second, so a writer that got stuck cannot
      // keep the process alive.
      struct timespec pause {0, 10 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  }
  // The default action must be back before the raise, or the signal would enter this handler again
  // instead of ending the process.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  errno = savedErrno;
  // Delivered when the handler returns (the signal is blocked while it runs); a
  // fault would also come back by itself when the instruction runs again.
  ::raise(signal);
}

// --- Registration (never inside the signal handler) ---

std::string EncodeForLog(const std::string& text) {
  return Codepage::FromUtf8(text, [](char32_t) { return std::string("?"); });
}

// Gives 0 when the stack cannot be determined, which makes CrashSignal skip its overflow test.
uintptr_t StackLowOfThisThread() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* address = nullptr;
  size_t size = 0;
  uintptr_t low = 0;
  if (pthread_attr_getstack(&attributes, &address, &size) == 0) low = reinterpret_cast<uintptr_t>(address);
  pthread_attr_destroy(&attributes);
  return low;
}

// True when a log can be made at `path`: its folder exists (or can be made) and
// takes new files, or the log is there and writable.
bool LogPlaceWritable(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::path file(path);
  // For an existing log its own permission decides; the folder's does not matter, as nothing has
  // to be created.
  if (std::filesystem::exists(file, ec)) return ::access(path.c_str(), W_OK) == 0;
  std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  // An error here is ignored because the access check below fails as well if the folder is
  // missing. Creating a file needs both write and search permission on the folder.
  std::filesystem::create_directories(folder, ec);
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Does all the formatting, encoding and allocating that the handler may not do, so settings
// changed later do not reach an already registered state.
std::unique_ptr<CrashState> MakeState(LibraryContext& deliverable) {
  auto state = std::make_unique<CrashState>();
  state->Deliverable = &deliverable;
  const std::string path = EventLogPath(deliverable), fallback = FallbackEventLogPath(deliverable);
  if (LogPlaceWritable(path)) state->LogPath = path;
  // Compared with the chosen LogPath, not with path: when both name the same writable file it is
  // not kept twice. If the main place is refused, LogPath stays empty and the crash goes straight
  // to the fallback.
  if (fallback != state->LogPath && LogPlaceWritable(fallback)) state->FallbackPath = fallback;
  state->Header = EncodeForLog(EventLogHeader()) + "\r\n";
  // The code is not known until the fault happens, so a line is made for each possible one.
  for (size_t i = 0; i < kCodeCount; ++i)
    state->Lines[i] = EncodeForLog(CrashLogLine(deliverable, kSignalCodes[i])) + "\r\n";
  state->MarkerPath = CrashMarkerPath(deliverable);
  if (!state->MarkerPath.empty()) {  // the handler may create the file, not its folder
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(state->MarkerPath).parent_path(), ec);
  }
  // The newline ends the path for the getline in TakeMarker.
  state->MarkerText = state->LogPath + "\n";
  state->FallbackMarkerText = state->FallbackPath + "\n";
  std::time_t now = std::time(nullptr);
  struct tm local {};
  // localtime_r is not async-signal-safe, so the offset is taken now and merely added at the
  // crash, for example 7200 at two hours east of UTC.
  if (localtime_r(&now, &local)) state->UtcOffset = local.tm_gmtoff;
  state->StackLow = StackLowOfThisThread();
  return state;
}

// Takes the marker of an earlier crash of the deliverable, if any.
void TakeMarker(Registrations& registry, LibraryContext& deliverable) {
  std::string marker = CrashMarkerPath(deliverable);
  if (marker.empty()) return;
  std::ifstream in(marker, std::ios::binary);
  if (!in) return;
  std::string logPath;
  std::getline(in, logPath);
  in.close();
  // Removed before anything is offered, so one crash is not found again by the next registration.
  std::remove(marker.c_str());
  registry.Pending.emplace_back(&deliverable, logPath);
  // Posted to the event loop rather than called: the caller holds the registry mutex, which
  // OfferCrashReport locks too, and a direct call would deadlock. Without an application the entry
  // stays in Pending until the host asks.
  if (QCoreApplication* app = QCoreApplication::instance())
    QTimer::singleShot(0, app, [] { OfferCrashReport(); });
}

void InstallSignals(Registrations& registry) {
  if (registry.Installed) return;
  stack_t current {};
  // An alternate stack belongs to one thread, and one that this thread already has is left in
  // place.
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t alternate {};
    alternate.ss_sp = alternateStack;
    alternate.ss_size = sizeof alternateStack;
    ::sigaltstack(&alternate, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = CrashSignal;
  // SA_ONSTACK moves the handler to the alternate stack; after an overflow there is no room left
  // on the normal one. SA_SIGINFO supplies the si_code and fault address that CrashSignal reads.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    if (::sigaction(kSignals[i], &action, &registry.Previous[i]) != 0) throw ErrnoError(errno, {}, "Errors");
  registry.Installed = true;
}

void RestoreSignals(Registrations& registry) {
  if (!registry.Installed) return;
  registry.Installed = false;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    if (::sigaction(kSignals[i], &registry.Previous[i], nullptr) != 0) throw ErrnoError(errno, {}, "Errors");
}

// The state is complete before it is published, and a signal arriving in between sees the previous
// state or null. Moving the unique_ptr afterwards does not move the CrashState, so the published
// address stays valid.
void Register(Registrations& registry, LibraryContext& deliverable) {
  TakeMarker(registry, deliverable);
  auto state = MakeState(deliverable);
  InstallSignals(registry);
  active.store(state.get());
  registry.Registered.push_back(std::move(state));
}

void Unregister(Registrations& registry, LibraryContext& deliverable) {
  auto found = std::find_if(registry.Registered.begin(), registry.Registered.end(),
                            [&](const auto& s) { return s->Deliverable == &deliverable; });
  if (found == registry.Registered.end()) return;
  // Held in a local so that the state is freed on return, after active has been switched to the
  // newest remaining one or to null.
  std::unique_ptr<CrashState> state = std::move(*found);
  registry.Registered.erase(found);
  active.store(registry.Registered.empty() ? nullptr : registry.Registered.back().get());
  if (registry.Registered.empty()) RestoreSignals(registry);
}

}  // namespace

std::string ExceptionName(uint32_t code, int32_t flags) {
  std::string name;
  switch (code) {
    case 0xC0000005u: name = "Access Violation"; break;
    case 0x80000002u: name = "Data Type Misalignment"; break;
    case 0x80000003u: name = "Breakpoint"; break;
    case 0x80000004u: name = "Single Step"; break;
    case 0xC000008Cu: name = "Array Bounds Exceeded"; break;
    case 0xC000008Du: name = "Float Denormal Operand"; break;
    case 0xC000008Eu: name = "Divide By Zero"; break;
    case 0xC000008Fu: name = "Floating Point Inexact Result"; break;
    case 0xC0000090u: name = "Invalid Operation"; break;
    case 0xC0000091u: name = "Float Overflow"; break;
    case 0xC0000092u: name = "Float Stack Check"; break;
    case 0xC0000093u: name = "Float Underflow"; break;
    case 0xC0000094u: name = "Integer Divide By Zero"; break;
    case 0xC0000095u: name = "Integer Overflow"; break;
    case 0xC0000096u: name = "Privileged Instruction"; break;
    case 0xC0000006u: name = "In Page Error"; break;
    case 0xC000001Du: name = "Illegal Instruction"; break;
    case 0xC0000025u: name = "Non Continuable Exception"; break;
    case 0xC00000FDu: name = "Stack Overflow"; break;
    case 0xC0000026u: name = "Invalid Disposition"; break;
    case 0x80000001u: name = "Guard Page Violation"; break;
    case 0xC0000008u: name = "Invalid Handle"; break;
    case 0xC000013Au: name = "Control-C Exit"; break;
    default: name = "Unknown Exception Error"; break;
  }
  // Applies to unknown codes as well; flags other than exactly 1 add nothing.
  if (flags == 1) name += " (Exception Noncontinuable)";
  return name;
}

// A code added here must also go into kSignalCodes, or WriteCrash will log it as an access
// violation. Kinds of SIGFPE not listed count as an invalid operation.
uint32_t ExceptionCodeForSignal(int signal, int signalCode) {
  switch (signal) {
    case SIGSEGV: return AccessViolation;
    case SIGBUS: return signalCode == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV: return IntegerDivideByZero;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTSUB: return 0xC000008Cu;
        default: return 0xC0000090u;
      }
    case SIGILL: return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? 0xC0000096u : 0xC000001Du;
    default: return FatalAppExit;
  }
}

std::string CrashLogLine(const LibraryContext& deliverable, uint32_t code) {
  // The blanks reserve the first 21 bytes, which FormatStamp overwrites at the crash. The cast
  // makes the number signed: 0xC0000005 is logged as -1073741819.
  return EventLogLine(std::string(kStampLength, ' '), CurrentOperatingSystem(), static_cast<int32_t>(code),
                      "Exception: " + ExceptionName(code), deliverable,
                      "Errors.ExceptionHandler('Exception_Pointers')");
}

void InstallExceptionHandler() { InstallExceptionHandler(CurrentLibrary()); }

void InstallExceptionHandler(LibraryContext& deliverable) {
  Trap(deliverable, "Errors", "InstallExceptionHandler", {}, [&] {
    Registrations& registry = TheRegistrations();
    std::lock_guard<std::mutex> lock(registry.Mutex);
    // Only the step from 0 to 1 registers, so nested installs just count. After one uninstall too
    // many the count is -1, and the next install brings it to 0 without registering.
    if (++registry.Counts[&deliverable] == 1) Register(registry, deliverable);
  });
}

void UninstallExceptionHandler() { UninstallExceptionHandler(CurrentLibrary()); }

void UninstallExceptionHandler(LibraryContext& deliverable) {
  Trap(deliverable, "Errors", "UninstallExceptionHandler", {}, [&] {
    Registrations& registry = TheRegistrations();
    std::lock_guard<std::mutex> lock(registry.Mutex);
    // Only the step from 1 to 0 unregisters. An uninstall without an install creates the entry and
    // leaves it at -1.
    if (--registry.Counts[&deliverable] == 0) Unregister(registry, deliverable);
  });
}

int32_t HandlerUseCount(const LibraryContext& deliverable) {
  Registrations& registry = TheRegistrations();
  std::lock_guard<std::mutex> lock(registry.Mutex);
  // A lookup with find, so asking about an unknown deliverable does not add an entry.
  auto found = registry.Counts.find(&deliverable);
  return found == registry.Counts.end() ? 0 : found->second;
}

void SetExitAction(LibraryContext& deliverable, std::function<void()> closeWindows) {
  // The closure refers to the deliverable that stores it. An empty closeWindows is allowed; the
  // use is then still released.
  deliverable.CloseWindows = [&deliverable, closeWindows = std::move(closeWindows)] {
    if (closeWindows) closeWindows();
    UninstallExceptionHandler(deliverable);
  };
}

std::string CrashMarkerPath(const LibraryContext& deliverable) {
  std::string log = FallbackEventLogPath(deliverable);
  // Replaces the last four characters, so "state/app.log" becomes "state/app.crashed". A shorter
  // path gives an empty result, on which both the writing and the taking of markers are skipped.
  if (log.size() < 4) return {};
  return log.substr(0, log.size() - 4) + ".crashed";
}

int OfferCrashReport() {
  std::vector<std::pair<LibraryContext*, std::string>> pending;
  {
    Registrations& registry = TheRegistrations();
    std::lock_guard<std::mutex> lock(registry.Mutex);
    // The list is taken under the lock but prompted without it, because the mutex is not recursive
    // and code run by a prompt may install or uninstall the handler. The swap also means that a
    // second call does not repeat these offers.
    pending.swap(registry.Pending);
  }
  for (auto& [deliverable, logPath] : pending) {
    LibraryScope scope(*deliverable);
    std::error_code ec;
    // The log may have been deleted since the crash; the prompt then gets an empty path instead of
    // a dead one.
    std::string log = !logPath.empty() && std::filesystem::is_regular_file(logPath, ec) ? logPath : std::string();
    const EventLogSettings& settings = deliverable->EventLog;
    std::string appName = settings.AppName.empty() ? deliverable->FileName : settings.AppName;
    ErrorPrompt& prompt = deliverable->Prompt ? *deliverable->Prompt : DefaultPrompt();
    try {
      prompt.Prompt(log, settings.ReportEMail, appName, false, false);
    } catch (...) {
      // An offer that cannot be made is not an error of its own.
    }
  }
  // Counts the entries taken, including those whose prompt threw.
  return static_cast<int>(pending.size());
}

}  // namespace Errors
