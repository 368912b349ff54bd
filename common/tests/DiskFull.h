#pragma once
// A test's disk that fills up, for the Retry paths of the output writers.

#include <csignal>
#include <string>

#include <sys/resource.h>

#include "common/Errors.h"

namespace KovaTest {

// A disk that fills up: from Fill on, every write to a file fails (its size
// limit is what it holds) until the first prompt, which frees it and answers
// Retry.
class DiskFullUntilPrompted : public Errors::ErrorPrompt {
 public:
  ~DiskFullUntilPrompted() override {
    if (filled_) Free();
  }
  void Fill() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    filled_ = true;
  }
  Errors::ErrorAnswer Prompt(const std::string&, const std::string&, const std::string&, bool, bool) override {
    ++Calls;
    if (filled_) Free();
    return Errors::ErrorAnswer::Retry;
  }
  int Calls = 0;

 private:
  void Free() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, signal_);
    filled_ = false;
  }
  rlimit saved_{};
  void (*signal_)(int) = SIG_DFL;
  bool filled_ = false;
};

}  // namespace KovaTest
