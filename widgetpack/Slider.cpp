/*
 * Keeps the slider's properties in one state record and hands it to the layout, placement and
 * painting functions, adding the events, the timer and the focus handling itself. A layout pass
 * measures the labels and stores their sizes, which Placement combines with the current size for
 * painting and for the mouse, so a pass must have run before either. Ticks, drags, keys and
 * SetValue change the value through ApplyValue. The keyboard filter and the repeat serve the one
 * slider named by focusedSlider, which the focus events set and clear.
 */
#include "widgetpack/Slider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "common/DateTime.h"
#include "platform/Screen.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/SliderPaint.h"

namespace WidgetPack {

using Errors::Arg;

namespace {
// The slider that holds the focus: the keyboard filter and the repeat ticks go to it.
Slider* focusedSlider = nullptr;
// Set while the filter handles an arrow key, so that a key press arriving meanwhile is passed on
// instead of entering the handler again. One flag serves all sliders.
bool inKeyboardProc = false;
bool inTimerProc = false;
}  // namespace

Slider* Slider::FocusedSlider() { return focusedSlider; }

Slider::Slider(QWidget* parent) : ControlFrame("Slider", WidgetPackContext(), parent) {
  // StrongFocus takes the focus on a click as well as by Tab. A press therefore makes this the
  // focused slider, which the ownership test for the repeat ticks below asks for.
  setFocusPolicy(Qt::StrongFocus);
  resize(platform::TwipsToPixelsX(840), platform::TwipsToPixelsY(720));
  FollowDesktopFont(look_);
  SetUpRepeatTimer(timer_, *this, Library(), "SliderHook", "SliderTimer", inTimerProc,
                   [this] { return focusedSlider == this; }, [this] { TimerEvent(); });
}

Slider::~Slider() {
  StopRepeat();
  // Another slider may hold the focus by now, and its filter must stay. If this one holds it, the
  // filter would go on calling a destroyed object through focusedSlider.
  if (focusedSlider == this) {
    hook_.Remove();
    focusedSlider = nullptr;
  }
}

// ---- Properties ---------------------------------------------------------------

void Slider::SetEnabled(bool value) {
  Trapped("Enabled", {Arg(value)}, [&] {
    state_.Enabled = value;
    if (!value) {
      StopRepeat();
      // With the mode back at idle, a drag under way does not go on if the slider is enabled again
      // while the button is still down.
      mouseMode_ = MouseIdle;
    }
    DrawControl();
    QWidget::setEnabled(value);
  });
}

void Slider::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")},
          [&] { SetAppearance(look_, &Appearance::Font, value, "Font", Pass::Layout, Compare::Always); });
}

void Slider::SetLargeChange(double value) {
  Trapped("LargeChange", {Arg(value)}, [&] { SetProperty(state_.LargeChange, value, "LargeChange", Pass::None); });
}

void Slider::SetSmallChange(double value) {
  Trapped("SmallChange", {Arg(value)}, [&] { SetProperty(state_.SmallChange, value, "SmallChange", Pass::None); });
}

void Slider::SetMaxValue(double value) {
  Trapped("MaxValue", {Arg(value)}, [&] {
    if (state_.MaxValue == value) return;
    if (StoreMaxValue(state_, value)) emit Change();
    // The limits affect the number labels and so their measured widths, hence a layout pass and
    // not just a drawing.
    ResizeControl();
    emit PropertyChanged(QStringLiteral("MaxValue"));
  });
}

void Slider::SetMinValue(double value) {
  Trapped("MinValue", {Arg(value)}, [&] {
    if (state_.MinValue == value) return;
    if (StoreMinValue(state_, value)) emit Change();
    ResizeControl();
    emit PropertyChanged(QStringLiteral("MinValue"));
  });
}

void Slider::SetOrientation(OrientationEnum value) {
  Trapped("Orientation", {Arg::Type("OrientationEnum")}, [&] {
    if (state_.Orientation == value) return;
    // Stored first, so that the layout pass caused by the resize already works in the new
    // direction. A slider of 200 by 40 becomes 40 by 200.
    state_.Orientation = value;
    resize(height(), width());  // the resize lays the slider out
    emit PropertyChanged(QStringLiteral("Orientation"));
  });
}

void Slider::SetTickPosition(TickPositionEnum value) {
  Trapped("TickPosition", {Arg::Type("TickPositionEnum")},
          [&] { SetProperty(state_.TickPosition, value, "TickPosition", Pass::Layout); });
}

void Slider::SetLabelRotation(int32_t value) {
  Trapped("LabelRotation", {Arg(value)}, [&] {
    // Brings the angle into 0 to 359. The remainder of a negative number is negative or zero in
    // C++, so -90 stays -90 here and the next line makes it 270; 450 becomes 90.
    int32_t angle = value % 360;
    if (angle < 0) angle += 360;
    SetProperty(state_.LabelRotation, angle, "LabelRotation", Pass::Layout);
  });
}

void Slider::SetLabel(LabelEnum value) {
  Trapped("Label", {Arg::Type("LabelEnum")}, [&] { SetProperty(state_.Label, value, "Label", Pass::Layout); });
}

// Parses the format in place. The callers that set another text replace the whole record first, so
// that nothing of the former format is left beside the new text.
void Slider::ParseLabelFormat() { DateTime::ParseFormat(state_.LabelFormat); }

void Slider::SetLabelFormat(const QString& value) {
  Trapped("LabelFormat", {Arg(value.toStdString())}, [&] {
    if (state_.LabelFormat.FormatText == value.toStdString()) return;
    state_.LabelFormat = FormatInfoType();
    state_.LabelFormat.FormatText = value.toStdString();
    ParseLabelFormat();
    // The format shapes only number labels; with another kind the new format is kept, and no
    // layout is needed until numbers are shown.
    if (state_.Label == Numbers) ResizeControl();
    emit PropertyChanged(QStringLiteral("LabelFormat"));
  });
}

void Slider::SetTickResolution(double value) {
  Trapped("TickResolution", {Arg(value)},
          [&] { SetProperty(state_.TickResolution, value, "TickResolution", Pass::Layout); });
}

// Only the upper end is limited. Zero or less is a value of its own: the track then fills the
// control, and LeastSize works out a length for it.
void Slider::SetSliderFixedLength(int32_t value) {
  Trapped("SliderFixedLength", {Arg(value)},
          [&] { SetProperty(state_.SliderFixedLength, std::min(value, MaxSliderFixedLength), "SliderFixedLength", Pass::Layout); });
}

void Slider::SetNumberCustomLabels(double value) {
  Trapped("NumberCustomLabels", {Arg(value)}, [&] {
    // The negated test also catches NaN, for which every ordered comparison is false; a plain
    // value < 0 would let it through to the conversion.
    if (!(value >= 0)) value = 0;
    if (value == NumberCustomLabels()) return;
    const int32_t count = RoundEven(value);
    // Growing keeps the present labels and adds empty ones, shrinking drops those at the end.
    state_.CustomLabels.resize(static_cast<size_t>(count));
    if (state_.Label == Custom) ResizeControl();
    emit PropertyChanged(QStringLiteral("NumberCustomLabels"));
  });
}

QString Slider::CustomLabels(int32_t Index) const {
  // Labels count from 1 but are stored from 0: with three labels the valid numbers are 1 to 3, and
  // 0 or 4 yields an empty string.
  if (Index < 1 || Index > NumberCustomLabels()) return {};
  return QString::fromStdString(state_.CustomLabels[static_cast<size_t>(Index - 1)]);
}

void Slider::SetCustomLabels(int32_t Index, const QString& value) {
  Trapped("CustomLabels", {Arg(Index), Arg(value.toStdString())}, [&] {
    // A number outside the list is ignored without a signal and does not extend it;
    // NumberCustomLabels has to be raised first.
    if (Index < 1 || Index > NumberCustomLabels()) return;
    state_.CustomLabels[static_cast<size_t>(Index - 1)] = value.toStdString();
    if (state_.Label == Custom) ResizeControl();
    emit PropertyChanged(QStringLiteral("CustomLabels"));
  });
}

void Slider::SetReverseOrder(bool value) {
  Trapped("ReverseOrder", {Arg(value)}, [&] { SetProperty(state_.ReverseOrder, value, "ReverseOrder", Pass::Draw); });
}

// Limits the value, then stops if the result is the one already stored, so a drag held beyond the
// end of the track raises Change once and not at each move.
void Slider::ApplyValue(double value) {
  const double v = ClampSliderValue(state_, value);
  if (v == state_.Value) return;
  // The value is stored at once; the thumb shows it at the next drawing.
  state_.Value = v;
  DrawControl();
  emit Change();
}

void Slider::SetValue(double value) {
  Trapped("Value", {Arg(value)}, [&] {
    // What counts is whether the stored value moved, not what was asked for: at MaxValue a still
    // larger request raises nothing. Ticks, drags and keys call ApplyValue directly and raise
    // Change without PropertyChanged.
    const double before = state_.Value;
    ApplyValue(value);
    if (state_.Value != before) emit PropertyChanged(QStringLiteral("Value"));
  });
}

void Slider::SetMousePointer(int16_t value) {
  // Passed through to the surface, unreported (the pointer is not saved).
  Trapped("MousePointer", {Arg::Type("MousePointerConstants")}, [&] { SetMousePointerOf(look_, value, nullptr); });
}

void Slider::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] { SetMouseIconOf(look_, std::move(value), nullptr); });
}

// ---- Layout and drawing ---------------------------------------------------------

platform::FontSpec Slider::MeasureFont() const { return SliderLabelFont(look_.Font, 0); }

// A slider sized from the desktop's font draws its thumb and ticks larger with
// it; one whose host set its font keeps the classic geometry.
double Slider::MarkScale() const {
  // The scale only enlarges: a font 1.5 times ClassicDesktopPoints gives 1.5, a smaller one gives
  // 1.
  return !look_.FontSet && look_.Font.Size > platform::ClassicDesktopPoints
             ? look_.Font.Size / platform::ClassicDesktopPoints
             : 1.0;
}

// Runs the layout with a size of 0 along the track, so that the result is the least length the
// layout accepts, and with the present size across it. All of this happens on a copy, since the
// track length filled in here must not reach the slider's own state.
SliderSize Slider::LeastSize() const {
  const platform::FontSpec font = MeasureFont();
  const MeasureText measure = [&](const QString& text) { return measure_.Extent(font, text); };
  const bool horizontal = state_.Orientation == Horizontal;
  // A track that fills the control is, at its least, long enough for its
  // labels to stand apart; the layout pass alone lets neighbours touch.
  SliderState least = state_;
  least.MarkScale = MarkScale();
  // A fixed length is the host's choice and stays; only a track that fills the control gets a
  // length from its labels.
  if (least.SliderFixedLength <= 0) least.SliderFixedLength = SliderSpacedLabelsLength(state_, measure);
  return LayOutSlider(least, horizontal ? 0 : width(), horizontal ? height() : 0, measure);
}

void Slider::LayoutControl() {
  // Refreshed before the layout reads it, because the font may have changed since the last pass.
  state_.MarkScale = MarkScale();
  const platform::FontSpec font = MeasureFont();
  const SliderSize size =
      LayOutSlider(state_, width(), height(), [&](const QString& text) { return measure_.Extent(font, text); });
  // Kept for Placement, which needs the label sizes at each painting and mouse event and would
  // otherwise have to measure all the labels again.
  maxLabelWidth_ = size.MaxLabelWidth;
  endLabelWidth_ = size.EndLabelWidth;
  maxLabelHeight_ = size.MaxLabelHeight;
  sliderLength_ = size.SliderLength;
  // Resizing only on a difference ends the chain: a pass caused by this resize that arrives at the
  // same size changes nothing more.
  if (size.Width != width() || size.Height != height()) resize(size.Width, size.Height);
}

SliderPlacement Slider::Placement() const {
  // The height of a line comes from a fixed sample, so it does not depend on what the labels say,
  // or on there being labels at all.
  const int32_t textHeight = measure_.Extent(MeasureFont(), QStringLiteral("Text")).height();
  return PlaceSlider(state_, width(), height(), maxLabelWidth_, maxLabelHeight_, textHeight, endLabelWidth_);
}

void Slider::PaintControl(platform::DeviceContext& dc) const {
  // One placement serves both painters, so that the thumb agrees with the track and ticks beneath
  // it.
  const SliderPlacement p = Placement();
  PaintSliderFace(dc, state_, p, look_.Font, HasFocus(), width(), height());
  PaintSliderTrack(dc, state_, p, state_.Value);
}

// ---- Mouse, keys, focus and auto-repeat --------------------------------------------

void Slider::mousePressEvent(QMouseEvent* event) {
  const int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  const double x = event->position().x(), y = event->position().y();
  Trapped("UserControl_MouseDown", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (button != 1) {
      StopRepeat();
      return;
    }
    const SliderPlacement p = Placement();
    // A press outside the track's band changes neither the mode nor the value and starts no
    // repeat.
    if (!SliderInTrackBand(state_, p, x, y)) return;
    const double along = state_.Orientation == Horizontal ? x : y;
    const int32_t thumb = SliderThumbPosition(state_, p, state_.Value);
    // A press this close to the thumb on either side grabs it. The value stays as it is until the
    // pointer moves.
    if (along >= thumb - SliderMark(state_, 2) && along <= thumb + SliderMark(state_, 2)) {
      mouseMode_ = MouseDragging;
      return;
    }
    // The value under the pointer becomes the goal; the ticks page towards it while the button is
    // held.
    pageTarget_ = SliderPointerValue(state_, p, along);
    const bool beyond = along > thumb;
    // Compares two truth values: a press beyond the thumb steps up on a slider that runs forward
    // and down on one that does not, and a press before the thumb does the opposite.
    mouseMode_ = beyond == SliderRunsForward(state_) ? MouseStepUp : MouseStepDown;
    // Started before the direct call, because TimerEvent returns at once when the timer is off.
    // The first step thus comes with the press itself.
    timer_.SetEnabled(true);
    TimerEvent();
  });
}

void Slider::TimerEvent() {
  Trapped("TimerEvent", {}, [&] {
    if (!timer_.Running()) return;
    double v = state_.Value;
    if (mouseMode_ == MouseStepUp) {
      // Once the target is reached the value rests but the timer runs on, so that paging resumes
      // if the pointer moves further. The last step may pass the target: from 0 with a LargeChange
      // of 10 and a target of 25 the value goes 10, 20, 30 and rests there.
      if (v < pageTarget_) {
        v += state_.LargeChange;
        if (v >= state_.MaxValue) {
          v = state_.MaxValue;
          StopRepeat();
        }
      }
    } else if (mouseMode_ == MouseStepDown) {
      if (v > pageTarget_) {
        v -= state_.LargeChange;
        // At a limit no further step in this direction is possible, so here the repeat itself
        // ends, unlike at the target.
        if (v <= state_.MinValue) {
          v = state_.MinValue;
          StopRepeat();
        }
      }
    } else {
      // A drag or an idle mouse has nothing to repeat; v is still the current value at this point.
      StopRepeat();
    }
    ApplyValue(v);
  });
}

void Slider::mouseMoveEvent(QMouseEvent* event) {
  const int16_t button = MouseButtonsCode(event->buttons()), shift = ShiftCode(event->modifiers());
  const double x = event->position().x(), y = event->position().y();
  Trapped("UserControl_MouseMove", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (button != 1) return;
    const double v = ClampSliderValue(state_, SliderPointerValue(state_, Placement(),
                                                                 state_.Orientation == Horizontal ? x : y));
    // A drag sets the value at once. Otherwise only the goal moves, and the next tick decides
    // whether a step is due.
    if (mouseMode_ == MouseDragging)
      ApplyValue(v);
    else
      pageTarget_ = v;
  });
}

void Slider::mouseReleaseEvent(QMouseEvent* event) {
  int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  Trapped("UserControl_MouseUp", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    // Repeat and mode are ended before MouseUp is raised, so that its handler finds the slider at
    // rest and may set the value without a later tick changing it.
    StopRepeat();
    mouseMode_ = MouseIdle;
    emit MouseUp(button, shift, x, y);
  });
}

void Slider::KeyDown(int32_t keyCode) {
  Trapped("KeyDown", {Arg(keyCode)}, [&] {
    // Only while this slider has the focus and the focus lies in its window.
    const QWidget* focus = QApplication::focusWidget();
    if (!HasFocus() || !focus || focus->window() != window()) return;
    double v = 0;
    // The result tells whether the key stands for a value at all. ApplyValue then limits it, so a
    // key that leads past the end of the range stops there.
    if (SliderKeyValue(state_, keyCode, v)) ApplyValue(v);
  });
}

void Slider::keyPressEvent(QKeyEvent* event) {
  const int32_t key = VirtualKeyCode(*event);
  // Relies on the codes from KeyPageUp to KeyHome lying side by side. Arrows without Alt are taken
  // earlier by the filter set up in focusInEvent, and other keys go on to the frame.
  if (key >= KeyPageUp && key <= KeyHome) {
    Trapped("UserControl_KeyDown", {Arg(key), Arg(ShiftCode(event->modifiers()))}, [&] { KeyDown(key); });
    return;
  }
  ControlFrame::keyPressEvent(event);
}

void Slider::focusInEvent(QFocusEvent* event) {
  ControlFrame::focusInEvent(event);
  Trapped("UserControl_EnterFocus", {}, [&] {
    // The arrow keys would move the focus in the container: while the slider has
    // the focus, a keyboard filter hands them to it (Alt with an arrow passes).
    hook_.Install([](QObject*, QEvent* e) {
      // False lets the event go on to its receiver, true consumes it. The filter captures nothing
      // and looks up focusedSlider at each key.
      if (e->type() != QEvent::KeyPress || inKeyboardProc || !focusedSlider) return false;
      auto* key = static_cast<QKeyEvent*>(e);
      const int32_t code = VirtualKeyCode(*key);
      if (key->modifiers() & Qt::AltModifier) return false;
      // The qualified name is the key code; inside this method a plain KeyDown would mean the
      // member function.
      if (code < KeyLeft || code > WidgetPack::KeyDown) return false;
      inKeyboardProc = true;
      // Clears the flag on every way out of the block, an exception included. Left set, it would
      // make the filter pass on the arrows of all sliders from then on.
      struct Clear {
        ~Clear() { inKeyboardProc = false; }
      } clear;
      Slider* slider = focusedSlider;
      Errors::Trap(slider->Library(), "SliderHook", "SliderKeyboardProc", {Arg(code)}, [&] { slider->KeyDown(code); });
      return true;
    });
    focusedSlider = this;
  });
}

void Slider::focusOutEvent(QFocusEvent* event) {
  Trapped("UserControl_ExitFocus", {}, [&] {
    // The repeat has to end before focusedSlider is cleared: afterwards the ownership test fails,
    // and the timer would run on without a slider to step.
    StopRepeat();
    hook_.Remove();
    focusedSlider = nullptr;
  });
  ControlFrame::focusOutEvent(event);
}

// ---- Persistence ------------------------------------------------------------------

void Slider::InitControlProperties() {
  SetEnabled(true);
  const SliderState d;
  // Replaces the whole state, so the default label format has to be parsed anew. SetFont comes
  // last because it asks for a layout pass, which should see the new state.
  state_ = d;
  ParseLabelFormat();
  SetFont(platform::FontSpec());
}

void Slider::WriteControlProperties(platform::PropertyBag& bag) const {
  const SliderState d;
  bag.WriteBool("Enabled", state_.Enabled, true);
  bag.WriteString("Font", look_.Font.ToText(), platform::FontSpec().ToText());
  bag.WriteDouble("LargeChange", state_.LargeChange, d.LargeChange);
  bag.WriteDouble("SmallChange", state_.SmallChange, d.SmallChange);
  bag.WriteDouble("MaxValue", state_.MaxValue, d.MaxValue);
  bag.WriteDouble("MinValue", state_.MinValue, d.MinValue);
  bag.WriteLong("Orientation", static_cast<int32_t>(state_.Orientation), 0);
  bag.WriteBool("ReverseOrder", state_.ReverseOrder, false);
  bag.WriteDouble("Value", state_.Value, d.Value);
  bag.WriteLong("Label", state_.Label, Numbers);
  bag.WriteLong("LabelRotation", state_.LabelRotation, 0);
  bag.WriteLong("TickPosition", state_.TickPosition, BottomRight);
  bag.WriteString("LabelFormat", QString::fromStdString(state_.LabelFormat.FormatText), QStringLiteral("0"));
  bag.WriteDouble("TickResolution", state_.TickResolution, d.TickResolution);
  bag.WriteLong("SliderFixedLength", state_.SliderFixedLength, 0);
  // The count tells the reader which keys to ask for: with 2 these are CustomLabels1 and
  // CustomLabels2, with 0 there are none.
  bag.WriteLong("NumberCustomLabels", NumberCustomLabels(), 0);
  for (int32_t i = 1; i <= NumberCustomLabels(); ++i)
    bag.WriteString(QStringLiteral("CustomLabels%1").arg(i), CustomLabels(i), {});
}

void Slider::ReadControlProperties(const platform::PropertyBag& bag) {
  const SliderState d;
  // Goes through the setter, since QWidget's own enabled flag has to follow the stored value.
  SetEnabled(bag.ReadBool("Enabled", true));
  SetFont(platform::FontSpec::FromText(bag.ReadString("Font", platform::FontSpec().ToText())));
  // Stored values are taken as they are, without the setters' checks.
  state_.LargeChange = bag.ReadDouble("LargeChange", d.LargeChange);
  state_.SmallChange = bag.ReadDouble("SmallChange", d.SmallChange);
  state_.MaxValue = bag.ReadDouble("MaxValue", d.MaxValue);
  state_.MinValue = bag.ReadDouble("MinValue", d.MinValue);
  // Only a stored 1 gives Vertical; any other number falls back to Horizontal, the default here.
  state_.Orientation = bag.ReadLong("Orientation", 0) == 1 ? Vertical : Horizontal;
  state_.ReverseOrder = bag.ReadBool("ReverseOrder", false);
  state_.Value = bag.ReadDouble("Value", d.Value);
  state_.Label = static_cast<LabelEnum>(bag.ReadLong("Label", Numbers));
  state_.LabelRotation = bag.ReadLong("LabelRotation", 0);
  state_.TickPosition = static_cast<TickPositionEnum>(bag.ReadLong("TickPosition", BottomRight));
  state_.LabelFormat = FormatInfoType();
  state_.LabelFormat.FormatText = bag.ReadString("LabelFormat", QStringLiteral("0")).toStdString();
  ParseLabelFormat();
  state_.TickResolution = bag.ReadDouble("TickResolution", d.TickResolution);
  // The upper limit of SetSliderFixedLength is applied to a stored length too.
  state_.SliderFixedLength = std::min(bag.ReadLong("SliderFixedLength", 0), MaxSliderFixedLength);
  // A negative count is taken as 0; converted to size_t it would ask for an enormous list.
  const int32_t count = std::max(0, bag.ReadLong("NumberCustomLabels", 0));
  // Replaces the former list entirely, so no label from before the load survives, and one missing
  // from the bag reads as empty.
  state_.CustomLabels.assign(static_cast<size_t>(count), std::string());
  for (int32_t i = 1; i <= count; ++i)
    state_.CustomLabels[static_cast<size_t>(i - 1)] =
        bag.ReadString(QStringLiteral("CustomLabels%1").arg(i), {}).toStdString();
}

}  // namespace WidgetPack
