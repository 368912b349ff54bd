/*
 * Turns mouse events, timer ticks and property writes into changes of one state record, and leaves
 * the geometry and the value arithmetic to the functions of ScrollBarLayout. A press records the
 * part and the pointer position, which later ticks and drags read until the release resets the
 * part. The geometry is laid out afresh from state and size at each use, so there is no stored
 * rectangle to keep in step. Ticks, drags and SetValue change the value through StoreValue, while
 * the limit setters raise Change themselves when moving a limit calls for it.
 */
#include "widgetpack/ScrollBar.h"

#include <QMouseEvent>

#include "widgetpack/ControlSupport.h"
#include "widgetpack/ScrollBarPaint.h"

namespace WidgetPack {

using Errors::Arg;

namespace {
// The one scroll bar of the library whose auto-repeat runs, and the guard that
// keeps a tick from running while another one's step still runs.
ScrollBar* activeScrollBar = nullptr;
bool timerBusy = false;
}  // namespace

ScrollBar::ScrollBar(QWidget* parent) : ControlFrame("ScrollBar", WidgetPackContext(), parent) {
  setFocusPolicy(Qt::NoFocus);
  // The first callable tells whether this bar holds the repeat, the second runs one step.
  SetUpRepeatTimer(timer_, *this, Library(), "ScrollBarHook", "ScrollBarTimer", timerBusy,
                   [this] { return activeScrollBar == this; }, [this] { TimerEvent(); });
}

// Gives up activeScrollBar if it points here; otherwise the next press on another bar would call
// StopRepeat on a destroyed object.
ScrollBar::~ScrollBar() { StopRepeat(); }

ScrollBarGeometry ScrollBar::Geometry() const { return LayOutScrollBar(state_, width(), height()); }

// ---- Properties ---------------------------------------------------------------

void ScrollBar::SetLoopValues(bool value) {
  Trapped("LoopValues", {Arg(value)}, [&] { ApplyProperty(state_.LoopValues, value, "LoopValues", Pass::None); });
}

void ScrollBar::SetArrowWidth(int32_t value) {
  // A width of 5 is stored as 8. The layout applies the same floor again, because loaded values do
  // not pass through this setter.
  Trapped("ArrowWidth", {Arg(value)},
          [&] { SetProperty(state_.ArrowWidth, std::max(value, 8), "ArrowWidth", Pass::Draw); });
}

void ScrollBar::SetEnabled(bool value) {
  Trapped("Enabled", {Arg(value)}, [&] {
    state_.Enabled = value;
    if (!value) {
      // A disabled Qt widget gets no mouse events, so no release would end the repeat or reset the
      // part later.
      StopRepeat();
      pressedPart_ = PartIdle;
    }
    DrawControl();
    QWidget::setEnabled(value);
  });
}

void ScrollBar::SetLargeChange(int32_t value) {
  Trapped("LargeChange", {Arg(value)},
          [&] { SetProperty(state_.LargeChange, std::max(value, 1), "LargeChange", Pass::Draw); });
}

void ScrollBar::SetSmallChange(int32_t value) {
  Trapped("SmallChange", {Arg(value)},
          [&] { SetProperty(state_.SmallChange, std::max(value, 1), "SmallChange", Pass::None); });
}

void ScrollBar::SetMaxValue(int32_t value) {
  Trapped("MaxValue", {Arg(value)}, [&] {
    if (state_.MaxValue == value) return;
    // Change is raised before DrawControl is called and before PropertyChanged.
    if (StoreMaxValue(state_, value)) emit Change();
    DrawControl();
    emit PropertyChanged(QStringLiteral("MaxValue"));
  });
}

void ScrollBar::SetMinValue(int32_t value) {
  Trapped("MinValue", {Arg(value)}, [&] {
    if (state_.MinValue == value) return;
    if (StoreMinValue(state_, value)) emit Change();
    DrawControl();
    emit PropertyChanged(QStringLiteral("MinValue"));
  });
}

void ScrollBar::SetOrientation(OrientationEnum value) {
  Trapped("Orientation", {Arg::Type("OrientationEnum")}, [&] {
    if (state_.Orientation == value) return;
    // Stored before the resize, so that the layout pass it causes checks the minimum size for the
    // new direction. A bar of 15 by 120 becomes 120 by 15.
    state_.Orientation = value;
    // The size change lays the bar out and draws it.
    resize(height(), width());
    emit PropertyChanged(QStringLiteral("Orientation"));
  });
}

void ScrollBar::SetReverseDirection(bool value) {
  Trapped("ReverseDirection", {Arg(value)},
          [&] { SetProperty(state_.ReverseDirection, value, "ReverseDirection", Pass::Draw); });
}

// Neither limits nor compares: its callers pass a value already within the range, and only when it
// differs from the stored one. PropertyChanged is left to SetValue, so ticks and drags raise
// Change alone.
void ScrollBar::StoreValue(int32_t value) {
  state_.Value = value;
  DrawControl();
  emit Change();
}

void ScrollBar::SetValue(int32_t value) {
  Trapped("Value", {Arg(value)}, [&] {
    // With limits 1 and 100 a request for 250 becomes 100; if the value is 100 already, nothing is
    // drawn or raised.
    const int32_t v = ClampScrollValue(state_, value);
    if (v == state_.Value) return;
    StoreValue(v);
    emit PropertyChanged(QStringLiteral("Value"));
  });
}

// ---- Layout and drawing ---------------------------------------------------------

void ScrollBar::LayoutControl() {
  int32_t minWidth = 0, minHeight = 0;
  ScrollBarMinimumSize(state_.Orientation, minWidth, minHeight);
  // Only enlarges: a vertical bar of 10 by 200 becomes 15 by 200. Once the minimum holds the
  // condition is false, so a further pass does not resize again.
  if (width() < minWidth || height() < minHeight) resize(std::max(width(), minWidth), std::max(height(), minHeight));
}

void ScrollBar::PaintControl(platform::DeviceContext& dc) const {
  PaintScrollBar(dc, state_, Geometry(), pressedPart_, width(), height());
}

// ---- Mouse and auto-repeat --------------------------------------------------------

void ScrollBar::StopRepeat() {
  // The slot is cleared only by its holder, so that a bar losing the focus does not take the
  // repeat from another one.
  if (activeScrollBar == this) activeScrollBar = nullptr;
  timer_.SetEnabled(false);
}

void ScrollBar::TimerEvent() {
  Trapped("TimerEvent", {}, [&] {
    // A step counts only while the timer runs, which is why mousePressEvent starts it before
    // calling here directly.
    if (!timer_.Running()) return;
    const ScrollBarStep step = StepScrollBar(state_, Geometry(), pressedPart_, pointerPos_);
    // Stopped before StoreValue raises Change, so that a handler of the last step finds
    // Repeating() already false.
    if (step.Stop) StopRepeat();
    if (step.Value != state_.Value) StoreValue(step.Value);
  });
}

void ScrollBar::mousePressEvent(QMouseEvent* event) {
  const int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  const double x = event->position().x(), y = event->position().y();
  Trapped("UserControl_MouseDown", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (button != 1) {
      StopRepeat();
      return;
    }
    const ScrollBarPress press = PressScrollBar(state_, Geometry(), width(), height(), x, y);
    // Both must be stored before the first step below, which reads them.
    pressedPart_ = press.Part;
    pointerPos_ = press.PointerPos;
    // A drag needs no repeat: mouseMoveEvent sets the value, and pointerPos_ then holds the grip
    // inside the thumb, not a place on the bar.
    if (press.Part == Dragging) return;
    if (!timer_.Running()) {
      // One bar repeats at a time, so the previous holder is stopped first. The slot is taken
      // before the timer starts, so that the ownership test given in the constructor already holds
      // at the first tick.
      if (activeScrollBar && activeScrollBar != this) activeScrollBar->StopRepeat();
      activeScrollBar = this;
      timer_.SetEnabled(true);
    }
    TimerEvent();
  });
}

void ScrollBar::mouseMoveEvent(QMouseEvent* event) {
  const int16_t button = MouseButtonsCode(event->buttons()), shift = ShiftCode(event->modifiers());
  const double x = event->position().x(), y = event->position().y();
  Trapped("UserControl_MouseMove", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (button != 1) return;
    const double p = state_.Orientation == Horizontal ? x : y;
    if (pressedPart_ == Dragging) {
      const int32_t v = DragScrollBar(state_, Geometry(), p, pointerPos_);
      if (v != state_.Value) StoreValue(v);
    } else {
      // While the track is held, this moves the goal of the paging: the thumb halts at the
      // pointer's present place, not at that of the press.
      pointerPos_ = RoundEven(p);
    }
  });
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  const int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  Trapped("UserControl_MouseUp", {Arg(button), Arg(shift), Arg(event->position().x()), Arg(event->position().y())},
          [&] {
            // Reset before the drawing, which would otherwise still show the arrow held down.
            pressedPart_ = PartIdle;
            StopRepeat();
            DrawControl();
          });
}

void ScrollBar::focusOutEvent(QFocusEvent* event) {
  StopRepeat();
  ControlFrame::focusOutEvent(event);
}

// ---- Persistence ------------------------------------------------------------------

void ScrollBar::InitControlProperties() {
  state_ = ScrollBarState();
  // The fresh state alone does not reach QWidget's own enabled flag; the setter brings it in line
  // and redraws.
  SetEnabled(true);
}

void ScrollBar::WriteControlProperties(platform::PropertyBag& bag) const {
  const ScrollBarState d;
  bag.WriteLong("ArrowWidth", state_.ArrowWidth, d.ArrowWidth);
  bag.WriteBool("Enabled", state_.Enabled, true);
  bag.WriteLong("LargeChange", state_.LargeChange, d.LargeChange);
  bag.WriteLong("SmallChange", state_.SmallChange, d.SmallChange);
  bag.WriteLong("MaxValue", state_.MaxValue, d.MaxValue);
  bag.WriteLong("MinValue", state_.MinValue, d.MinValue);
  bag.WriteLong("Orientation", static_cast<int32_t>(state_.Orientation), 1);
  bag.WriteBool("ReverseDirection", state_.ReverseDirection, false);
  bag.WriteLong("Value", state_.Value, d.Value);
  bag.WriteBool("LoopValues", state_.LoopValues, false);
}

void ScrollBar::ReadControlProperties(const platform::PropertyBag& bag) {
  // Stored values are taken as they are, without the setters' checks.
  const ScrollBarState d;
  state_.ArrowWidth = bag.ReadLong("ArrowWidth", d.ArrowWidth);
  // Enabled does go through its setter, because QWidget's flag must follow the stored value.
  SetEnabled(bag.ReadBool("Enabled", true));
  state_.LargeChange = bag.ReadLong("LargeChange", d.LargeChange);
  state_.SmallChange = bag.ReadLong("SmallChange", d.SmallChange);
  state_.MaxValue = bag.ReadLong("MaxValue", d.MaxValue);
  state_.MinValue = bag.ReadLong("MinValue", d.MinValue);
  // Only a stored 0 gives Horizontal; another number, such as 7, falls back to Vertical, the
  // default.
  state_.Orientation = bag.ReadLong("Orientation", 1) == 0 ? Horizontal : Vertical;
  state_.ReverseDirection = bag.ReadBool("ReverseDirection", false);
  state_.Value = bag.ReadLong("Value", d.Value);
  state_.LoopValues = bag.ReadBool("LoopValues", false);
}

}  // namespace WidgetPack
