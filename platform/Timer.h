#pragma once
// The timer the controls use (the caret, auto-repeat of buttons, scroll bars and
// sliders, drag scrolling): an interval in milliseconds and an Enabled switch; it
// ticks while enabled with an interval above 0. Setting the interval or enabling
// it again starts the interval over.

#include <QObject>
#include <QTimer>
#include <cstdint>

namespace platform {

class Timer : public QObject {
  Q_OBJECT
 public:
  explicit Timer(QObject* parent = nullptr);

  int32_t Interval() const { return interval_; }
  void SetInterval(int32_t milliseconds);  // 0 or less: never ticks
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Running() const { return timer_.isActive(); }

 signals:
  // One interval has passed (direct connection: runs on the timer's thread).
  void Tick();

 private:
  void Restart();
  QTimer timer_;
  int32_t interval_ = 0;
  bool enabled_ = true;
};

}  // namespace platform
