/*
 * Wraps a QTimer, forwarding its timeout as Tick; both setters end in Restart.
 */
#include "platform/Timer.h"

namespace platform {

Timer::Timer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &Timer::Tick, Qt::DirectConnection);
}

void Timer::SetInterval(int32_t milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void Timer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void Timer::Restart() {
  // Stopped first, so disabling or a zero interval leaves it idle.
  timer_.stop();
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

}  // namespace platform
