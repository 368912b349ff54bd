#pragma once
// The time a model spends in its output writers, summed over a run. A bench
// hands a model one of these to learn what its outputs cost without taking
// the difference of two whole runs, whose noise swamps a cost that small. A
// run that is given none pays one null check per span.
//
// Spans are timed by the monotonic wall clock: a read of it costs tens of
// nanoseconds, while this thread's processor-time clock is a system call that
// costs about a microsecond here, which over a run's hundreds of thousands of
// spans would weigh on the figure it measures. Spans counts the spans, so that
// a bench can tell what the clock reads themselves added.

#include <chrono>
#include <utility>

struct OutputTimer {
  double Seconds = 0;
  long Spans = 0;
};

// Adds the time from its making to its end to a timer; nothing when the timer is null.
class OutputTimeSpan {
 public:
  explicit OutputTimeSpan(OutputTimer* Timer) : timer_(Timer) {
    if (timer_) start_ = std::chrono::steady_clock::now();
  }
  ~OutputTimeSpan() {
    if (!timer_) return;
    timer_->Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    ++timer_->Spans;
  }
  OutputTimeSpan(const OutputTimeSpan&) = delete;
  OutputTimeSpan& operator=(const OutputTimeSpan&) = delete;

 private:
  OutputTimer* timer_;
  std::chrono::steady_clock::time_point start_{};
};

// Runs an output step, its time added to the timer (none when it is null).
template <class F>
void TimedOutput(OutputTimer* Timer, F&& Write) {
  const OutputTimeSpan timed(Timer);
  Write();
}
