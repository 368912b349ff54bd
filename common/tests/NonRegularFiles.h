#pragma once
// Things that are not regular files, for the tests that a document, a data file
// or a model input is never read from one and a save never replaces one: a pipe
// with no writer (a read that opened it would wait for ever), a device node, and
// a watchdog that fails a test stuck on a pipe instead of hanging the run.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace KovaTest {

// Makes a pipe (FIFO) at `path`; true when made.
inline bool MakePipe(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// A device that reads as empty and swallows what is written, for a link to
// point at: a null device of the test's own at `path` when one can be made
// (as root), else /dev/null itself. As root, a save that went wrong would put
// a plain file in the device's place: it must never be the system's /dev/null.
// An unprivileged user cannot replace /dev/null, and cannot make a node.
inline std::string NullDevice(const std::string& path) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return path;
  return "/dev/null";
}

// Runs `work` on another thread and waits for it at most `limit`. When it has
// not ended by then (stuck opening or reading the pipe `pipe`, which has no other
// end), the other end of the pipe is opened and closed until the work ends, so
// that the test fails instead of hanging; false then. What `work` throws is
// thrown here.
template <class Work>
bool EndsPromptly(const std::string& pipe, Work&& work,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::future<void> done = std::async(std::launch::async, std::forward<Work>(work));
  if (done.wait_for(limit) == std::future_status::ready) {
    done.get();
    return true;
  }
  // A writer released by the other end would be killed by its first write
  // once that end has closed.
  std::signal(SIGPIPE, SIG_IGN);
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  try {
    done.get();
  } catch (...) {
  }
  return false;
}

// The same watch over work that must run on the calling thread (a window that
// opens a document on the GUI thread): from construction to Stop, at most
// `limit`; past it the pipe's other end is opened and closed until Stop, so
// that the work goes on and the test fails instead of hanging.
class PipeWatchdog {
 public:
  explicit PipeWatchdog(std::string pipe, std::chrono::milliseconds limit = std::chrono::seconds(10))
      : pipe_(std::move(pipe)), watch_([this, limit] { Watch(limit); }) {}
  ~PipeWatchdog() { Stop(); }
  PipeWatchdog(const PipeWatchdog&) = delete;
  PipeWatchdog& operator=(const PipeWatchdog&) = delete;

  // Ends the watch; false when the limit passed before.
  bool Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_all();
    if (watch_.joinable()) watch_.join();
    return !released_;
  }

 private:
  void Watch(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, limit, [this] { return stopped_; })) return;
    released_ = true;
    std::signal(SIGPIPE, SIG_IGN);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopped_; })) {
      const int fd = ::open(pipe_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
  }

  std::string pipe_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  bool released_ = false;
  std::thread watch_;
};

}  // namespace KovaTest
