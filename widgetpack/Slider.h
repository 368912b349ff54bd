#pragma once
// Slider: a self-drawn slider with ticks and numeric or custom labels. The thumb
// is dragged, the track pages toward the pointer with auto-repeat, and the keys
// step the value while the slider has the focus (the arrow keys through a
// keyboard event filter installed only then). Geometry in SliderLayout, drawing
// in SliderPaint.

#include <string>
#include <vector>

#include "platform/EventFilters.h"
#include "platform/Timer.h"
#include "widgetpack/ControlFrame.h"
#include "widgetpack/SliderLayout.h"
#include "widgetpack/TextMeasure.h"

namespace WidgetPack {

class Slider : public ControlFrame {
  Q_OBJECT
 public:
  enum MouseModeEnum : int32_t { MouseIdle = 0, MouseStepUp = 1, MouseStepDown = -1, MouseDragging = 10 };

  explicit Slider(QWidget* parent = nullptr);
  ~Slider() override;

  bool Enabled() const { return state_.Enabled; }
  void SetEnabled(bool value);
  platform::FontSpec Font() const { return look_.Font; }
  void SetFont(const platform::FontSpec& value);
  double LargeChange() const { return state_.LargeChange; }
  void SetLargeChange(double value);
  double SmallChange() const { return state_.SmallChange; }
  void SetSmallChange(double value);
  double MaxValue() const { return state_.MaxValue; }
  void SetMaxValue(double value);
  double MinValue() const { return state_.MinValue; }
  void SetMinValue(double value);
  OrientationEnum Orientation() const { return state_.Orientation; }
  void SetOrientation(OrientationEnum value);
  TickPositionEnum TickPosition() const { return state_.TickPosition; }
  void SetTickPosition(TickPositionEnum value);
  int32_t LabelRotation() const { return state_.LabelRotation; }
  void SetLabelRotation(int32_t value);  // reduced to 0 to 359
  LabelEnum Label() const { return state_.Label; }
  void SetLabel(LabelEnum value);
  QString LabelFormat() const { return QString::fromStdString(state_.LabelFormat.FormatText); }
  void SetLabelFormat(const QString& value);
  double TickResolution() const { return state_.TickResolution; }
  void SetTickResolution(double value);
  int32_t SliderLength() const { return sliderLength_; }
  int32_t SliderFixedLength() const { return state_.SliderFixedLength; }
  void SetSliderFixedLength(int32_t value);
  int32_t NumberCustomLabels() const { return static_cast<int32_t>(state_.CustomLabels.size()); }
  void SetNumberCustomLabels(double value);  // below 0: 0; rounded halves to even
  QString CustomLabels(int32_t Index) const;  // empty outside 1 to the count
  void SetCustomLabels(int32_t Index, const QString& value);  // ignored outside
  bool ReverseOrder() const { return state_.ReverseOrder; }
  void SetReverseOrder(bool value);
  double Value() const { return state_.Value; }
  void SetValue(double value);
  int16_t MousePointer() const { return static_cast<int16_t>(look_.MousePointer); }
  void SetMousePointer(int16_t value);
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);

  // One key (Windows key codes) and one auto-repeat step, as the input handling calls them.
  void KeyDown(int32_t keyCode);
  void TimerEvent();

  // For tests and the gallery.
  const SliderState& State() const { return state_; }
  // The least size the slider takes at its present height (its width at its
  // present width, when vertical), measured in its label font as it lays
  // itself out, with room for its labels to stand a gap apart; a host that
  // sizes the slider asks this.
  SliderSize LeastSize() const;
  SliderPlacement Placement() const;
  MouseModeEnum MouseMode() const { return mouseMode_; }
  bool Repeating() const { return timer_.Running(); }
  bool HookInstalled() const { return hook_.Installed(); }
  static Slider* FocusedSlider();

 signals:
  void Change();
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  bool DrawsFocus() const override { return true; }
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ApplyValue(double value);  // the value rule
  void StopRepeat() { timer_.SetEnabled(false); }
  void ParseLabelFormat();
  platform::FontSpec MeasureFont() const;
  // How much larger than the classic size the thumb and ticks are drawn (SliderState::MarkScale).
  double MarkScale() const;

  SliderState state_;
  Appearance look_;  // font and mouse pointer
  int32_t sliderLength_ = 0;
  int32_t maxLabelWidth_ = 0;
  int32_t endLabelWidth_ = 0;
  int32_t maxLabelHeight_ = 0;
  MouseModeEnum mouseMode_ = MouseIdle;
  double pageTarget_ = 0;
  platform::Timer timer_;
  platform::KeyboardHook hook_;
  TextMeasure measure_;
};

}  // namespace WidgetPack
