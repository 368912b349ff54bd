#pragma once
// ScrollBar: a self-drawn scroll bar or spin button. Arrow presses step by
// SmallChange, presses on the track beside the thumb by LargeChange, both
// repeating every 100 ms while held; dragging the thumb sets the value.
// Geometry in ScrollBarLayout, drawing in ScrollBarPaint.

#include "platform/Timer.h"
#include "widgetpack/ControlFrame.h"
#include "widgetpack/ScrollBarLayout.h"

namespace WidgetPack {

class ScrollBar : public ControlFrame {
  Q_OBJECT
 public:
  explicit ScrollBar(QWidget* parent = nullptr);
  ~ScrollBar() override;

  bool LoopValues() const { return state_.LoopValues; }
  void SetLoopValues(bool value);
  int32_t ArrowWidth() const { return state_.ArrowWidth; }
  void SetArrowWidth(int32_t value);
  bool Enabled() const { return state_.Enabled; }
  void SetEnabled(bool value);
  int32_t LargeChange() const { return state_.LargeChange; }
  void SetLargeChange(int32_t value);
  int32_t SmallChange() const { return state_.SmallChange; }
  void SetSmallChange(int32_t value);
  int32_t MaxValue() const { return state_.MaxValue; }
  void SetMaxValue(int32_t value);
  int32_t MinValue() const { return state_.MinValue; }
  void SetMinValue(int32_t value);
  OrientationEnum Orientation() const { return state_.Orientation; }
  void SetOrientation(OrientationEnum value);
  bool ReverseDirection() const { return state_.ReverseDirection; }
  void SetReverseDirection(bool value);
  int32_t Value() const { return state_.Value; }
  void SetValue(int32_t value);

  // One auto-repeat step (the timer's tick, and the first step at a press).
  void TimerEvent();

  // For tests and the gallery.
  const ScrollBarState& State() const { return state_; }
  ScrollBarGeometry Geometry() const;
  ScrollBarPart PressedPart() const { return pressedPart_; }
  bool Repeating() const { return timer_.Running(); }

 signals:
  void Change();

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void StopRepeat();
  void StoreValue(int32_t value);  // store, draw, raise Change

  ScrollBarState state_;
  ScrollBarPart pressedPart_ = PartIdle;
  int32_t pointerPos_ = 0;
  platform::Timer timer_;
};

}  // namespace WidgetPack
