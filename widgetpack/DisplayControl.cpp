/*
 * Shows a caption, units with exponents and pictures in a bordered panel that can also act as a
 * push button or a toggle. The settings live in state_: property setters change a field inside
 * Trapped and ask for a redraw, a new layout or neither. LayoutControl turns the state into
 * layout_, and PaintControl draws from both. Mouse and key handlers work on two flags,
 * PressedState for the value that counts and PressedLook for what is drawn, which can differ while
 * a press is in progress. The persistence methods at the end reset the state or carry it to and
 * from a property bag.
 */
#include "widgetpack/DisplayControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "widgetpack/ControlSupport.h"

namespace WidgetPack {

using Errors::Arg;

namespace {
// The keypad's Enter counts too, since VirtualKeyCode reports it as KeyReturn.
bool TriggerKey(const QKeyEvent& event) {
  const int32_t key = VirtualKeyCode(event);
  return key == KeyReturn || key == KeySpace || event.key() == Qt::Key_Enter;
}
}  // namespace

DisplayControl::DisplayControl(QWidget* parent) : ControlFrame("DisplayControl", WidgetPackContext(), parent) {
  // Matches a ForwardFocus of true, the default used with the property bag. SetForwardFocus and
  // ReadControlProperties change the policy later.
  setFocusPolicy(Qt::NoFocus);
  FollowDesktopFont(state_.Look);
}

// ---- Properties ---------------------------------------------------------------

void DisplayControl::SetAlignment(int32_t value) {
  // Enum, colour, font and picture arguments reach the trap as a type name; numbers, flags and
  // text are passed by value.
  Trapped("Alignment", {Arg::Type("HorizontalAlignEnum")},
          [&] { SetProperty(state_.Alignment, value, "Alignment", Pass::Draw); });
}

void DisplayControl::SetAutoSize(bool value) {
  Trapped("AutoSize", {Arg(value)}, [&] {
    if (state_.AutoSize == value) return;
    state_.AutoSize = value;
    // Turning AutoSize on adjusts the size at once if the control is ready. Turning it off leaves
    // the present size alone.
    if (value && Ready()) ResizeControl();
    emit PropertyChanged(QStringLiteral("AutoSize"));
  });
}

// Serves the colours that stand directly in state_; those inside state_.Look go through
// SetAppearance. An unchanged value returns early, with neither redraw nor notification. `inUse`
// decides the redraw alone: a change to a colour not on show is still reported.
void DisplayControl::SetColor(ColorValue& field, ColorValue value, const char* name, bool inUse) {
  Trapped(name, {Arg::Type("OLE_COLOR")}, [&] {
    if (field == value) return;
    field = value;
    if (inUse) Redraw();
    emit PropertyChanged(QString::fromLatin1(name));
  });
}

// A colour or border style is redrawn only when it is the one in use now.
void DisplayControl::SetBackColor(ColorValue value) {
  Trapped("BackColor", {Arg::Type("OLE_COLOR")}, [&] {
    SetAppearance(state_.Look, &Appearance::BackColor, value, "BackColor", state_.PressedLook ? Pass::None : Pass::Draw);
  });
}
void DisplayControl::SetBackColorPressed(ColorValue value) {
  SetColor(state_.BackColorPressed, value, "BackColorPressed", state_.PressedLook);
}
void DisplayControl::SetBorderColor(ColorValue value) {
  SetColor(state_.BorderColor, value, "BorderColor", !state_.PressedLook);
}
void DisplayControl::SetBorderColorPressed(ColorValue value) {
  SetColor(state_.BorderColorPressed, value, "BorderColorPressed", state_.PressedLook);
}
void DisplayControl::SetForeColor(ColorValue value) {
  Trapped("ForeColor", {Arg::Type("OLE_COLOR")}, [&] {
    // The three text colours have conditions that exclude each other: disabled comes before
    // pressed, and pressed before normal. With Enabled false and PressedLook true, for instance, a
    // new ForeColorDisabled causes a redraw and the other two don't. Keep the three conditions in
    // step.
    const bool inUse = state_.Enabled && !state_.PressedLook;
    SetAppearance(state_.Look, &Appearance::ForeColor, value, "ForeColor", inUse ? Pass::Draw : Pass::None);
  });
}
void DisplayControl::SetForeColorPressed(ColorValue value) {
  SetColor(state_.ForeColorPressed, value, "ForeColorPressed", state_.Enabled && state_.PressedLook);
}
void DisplayControl::SetForeColorDisabled(ColorValue value) {
  SetColor(state_.ForeColorDisabled, value, "ForeColorDisabled", !state_.Enabled);
}

void DisplayControl::SetBorderStyle(BorderStyleEnum value) {
  Trapped("BorderStyle", {Arg::Type("BorderStyleEnum")},
          [&] {
            SetAppearance(state_.Look, &Appearance::BorderStyle, value, "BorderStyle",
                          state_.PressedLook ? Pass::None : Pass::Draw);
          });
}
void DisplayControl::SetBorderStylePressed(BorderStyleEnum value) {
  Trapped("BorderStylePressed", {Arg::Type("BorderStyleEnum")}, [&] {
    SetProperty(state_.BorderStylePressed, value, "BorderStylePressed", state_.PressedLook ? Pass::Draw : Pass::None);
  });
}

void DisplayControl::SetBorderWidth(int32_t value) {
  // Negative widths are raised to 0 before they are stored, so -3 is treated as 0.
  Trapped("BorderWidth", {Arg(value)},
          [&] { SetAppearance(state_.Look, &Appearance::BorderWidth, std::max(0, value), "BorderWidth", Pass::Draw); });
}

void DisplayControl::SetButton(bool value) {
  // No redraw is asked for here or in SetButtonSticks: the mouse and key handlers read both flags
  // afresh at each event.
  Trapped("Button", {Arg(value)}, [&] { SetProperty(state_.Button, value, "Button", Pass::None); });
}
void DisplayControl::SetButtonSticks(bool value) {
  Trapped("ButtonSticks", {Arg(value)}, [&] { SetProperty(state_.ButtonSticks, value, "ButtonSticks", Pass::None); });
}

void DisplayControl::SetCaption(const QString& value) {
  // LayOut measures the caption, so new text needs a new layout and not just a redraw.
  Trapped("Caption", {Arg(value.toStdString())},
          [&] { SetProperty(state_.Caption, value.toStdString(), "Caption", Pass::Layout); });
}

void DisplayControl::SetDisplayImage(bool value) {
  Trapped("DisplayImage", {Arg(value)}, [&] { SetProperty(state_.DisplayImage, value, "DisplayImage", Pass::Draw); });
}

void DisplayControl::ApplyEnabled() {
  // A disabled control receives no mouse or keyboard input.
  QWidget::setEnabled(state_.Enabled);
}

void DisplayControl::SetEnabled(bool value) {
  Trapped("Enabled", {Arg(value)}, [&] {
    if (state_.Enabled == value) return;
    state_.Enabled = value;
    // Disabling a widget that holds the keyboard focus makes Qt move the focus away, so
    // focusOutEvent can run inside this call. state_.Enabled already has its new value by then.
    ApplyEnabled();
    Redraw();
    emit PropertyChanged(QStringLiteral("Enabled"));
  });
}

void DisplayControl::SetFont(const platform::FontSpec& value) {
  Trapped("Font", {Arg::Type("Font")},
          [&] { SetAppearance(state_.Look, &Appearance::Font, value, "Font", Pass::Layout, Compare::Always); });
}

// The font shortcuts lay out again but report no change.
template <class T, class U>
void DisplayControl::SetFontShortcut(T platform::FontSpec::*part, U value, const char* name) {
  // The null pointer goes where SetFont passes the property name.
  Trapped(name, {Arg(value)}, [&] { SetFontPart(state_.Look, part, value, nullptr, Pass::Layout); });
}
void DisplayControl::SetFontBold(bool value) { SetFontShortcut(&platform::FontSpec::Bold, value, "FontBold"); }
void DisplayControl::SetFontItalic(bool value) { SetFontShortcut(&platform::FontSpec::Italic, value, "FontItalic"); }
void DisplayControl::SetFontStrikethru(bool value) {
  SetFontShortcut(&platform::FontSpec::Strikethrough, value, "FontStrikethru");
}
void DisplayControl::SetFontUnderline(bool value) {
  SetFontShortcut(&platform::FontSpec::Underline, value, "FontUnderline");
}
void DisplayControl::SetFontName(const QString& value) {
  // Doesn't use SetFontShortcut, which hands the same value to the trap and the font: here the
  // trap needs a std::string and the font takes the QString.
  Trapped("FontName", {Arg(value.toStdString())},
          [&] { SetFontPart(state_.Look, &platform::FontSpec::Name, value, nullptr, Pass::Layout); });
}
void DisplayControl::SetFontSize(float value) {
  // Widened to double before it is passed on, so both the trap and the font see the float's exact
  // value: 8.25 stays 8.25, while 8.1 becomes about 8.1000004.
  SetFontShortcut(&platform::FontSpec::Size, static_cast<double>(value), "FontSize");
}

void DisplayControl::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] { SetMouseIconOf(state_.Look, std::move(value)); });
}

void DisplayControl::SetMousePointer(int16_t value) {
  Trapped("MousePointer", {Arg::Type("MousePointerConstants")}, [&] { SetMousePointerOf(state_.Look, value); });
}

void DisplayControl::SetPicture(std::shared_ptr<QImage> value) {
  Trapped("Picture", {Arg::Type("StdPicture")}, [&] { ApplyProperty(state_.Picture, std::move(value), "Picture", Pass::Draw); });
}
void DisplayControl::SetPictureDisabled(std::shared_ptr<QImage> value) {
  Trapped("PictureDisabled", {Arg::Type("StdPicture")},
          [&] { ApplyProperty(state_.PictureDisabled, std::move(value), "PictureDisabled", Pass::Draw); });
}
void DisplayControl::SetPicturePressed(std::shared_ptr<QImage> value) {
  Trapped("PicturePressed", {Arg::Type("StdPicture")},
          [&] { ApplyProperty(state_.PicturePressed, std::move(value), "PicturePressed", Pass::Draw); });
}

void DisplayControl::SetPressed(bool value) {
  Trapped("Pressed", {Arg(value)}, [&] {
    // Only a sticking button has a value that can be set from code; for a push button the call
    // does nothing. The check is against PressedState, not the look, so a preview in progress
    // doesn't count as the value.
    if (!state_.ButtonSticks || value == state_.PressedState) return;
    // Both flags move together, so the new value is also what is drawn. A change made here emits
    // PropertyChanged and no Click, while a toggle by mouse or key emits Click and no
    // PropertyChanged.
    state_.PressedState = state_.PressedLook = value;
    Redraw();
    emit PropertyChanged(QStringLiteral("Pressed"));
  });
}

void DisplayControl::SetStretchImage(bool value) {
  Trapped("StretchImage", {Arg(value)}, [&] { SetProperty(state_.StretchImage, value, "StretchImage", Pass::Layout); });
}

// Rebuilds the parts and exponents from the Units text. The layout reads those and not the text,
// so this must follow any change of Units.
void DisplayControl::ParseUnits() { ParseDisplayUnits(state_.Units, state_.UnitParts, state_.UnitExponents); }

void DisplayControl::SetUnits(const QString& value) {
  Trapped("Units", {Arg(value.toStdString())}, [&] {
    const std::string units = value.toStdString();
    if (state_.Units == units) return;
    state_.Units = units;
    // Has to come before ResizeControl, or the size would be worked out from the parts of the old
    // units.
    ParseUnits();
    ResizeControl();
    emit PropertyChanged(QStringLiteral("Units"));
  });
}

void DisplayControl::SetWrapText(bool value) {
  Trapped("WrapText", {Arg(value)}, [&] { SetProperty(state_.WrapText, value, "WrapText", Pass::Layout); });
}

void DisplayControl::SetForwardFocus(bool value) {
  Trapped("ForwardFocus", {Arg(value)}, [&] {
    // The policy follows only when SetProperty reports a change. With forwarding on, neither a
    // click nor Tab gives the control the focus; with it off, both do, and the key handlers come
    // into play.
    if (SetProperty(state_.ForwardFocus, value, "ForwardFocus", Pass::None))
      setFocusPolicy(value ? Qt::NoFocus : Qt::StrongFocus);
  });
}

void DisplayControl::SetShowFocus(bool value) {
  Trapped("ShowFocus", {Arg(value)}, [&] { SetProperty(state_.ShowFocus, value, "ShowFocus", Pass::Draw); });
}

// ---- Layout and drawing ---------------------------------------------------------

DisplayLayout DisplayControl::LayOut(int32_t w, int32_t h, bool autoSize) const {
  // Computes a layout for a given size without storing it or resizing anything, which lets
  // TextHeightAt and minimumSizeHint try sizes freely. `autoSize` is a parameter because those two
  // ask as if AutoSize were on, whatever the property says.
  const platform::FontSpec textFont = DisplayTextFont(state_), exponentFont = DisplayExponentFont(state_);
  DisplayLayoutInput in;
  in.Caption = QString::fromStdString(state_.Caption);
  in.WrapText = state_.WrapText;
  in.AutoSize = autoSize;
  in.BorderStyle = state_.Look.BorderStyle;
  in.BorderWidth = state_.Look.BorderWidth;
  in.UnitParts = state_.UnitParts;
  in.UnitExponents = state_.UnitExponents;
  in.DisplayImage = state_.DisplayImage;
  in.StretchImage = state_.StretchImage;
  // All three pictures are passed, whichever is on show, so pressing or disabling the control
  // doesn't change the layout's input. Sizes are in device-independent pixels: a 64 by 64 image
  // with a pixel ratio of 2 counts as 32 by 32.
  for (const auto& picture : {state_.Picture, state_.PictureDisabled, state_.PicturePressed})
    if (picture && !picture->isNull()) in.PictureSizes.push_back(picture->deviceIndependentSize().toSize());
  in.Width = w;
  in.Height = h;
  DisplayMetrics metrics;
  // These functions refer to the local fonts, so `metrics` must not be kept beyond this call.
  metrics.TextWidth = [&](const QString& text) { return measure_.Width(textFont, text); };
  metrics.ExponentWidth = [&](const QString& text) { return measure_.Width(exponentFont, text); };
  // A fixed sample gives the line height, so it depends on the font alone and exists even for an
  // empty caption.
  metrics.LineHeight = measure_.Extent(textFont, QStringLiteral("Test String")).height();
  metrics.ExponentInkTop = [&](const QString& text) { return measure_.InkTop(exponentFont, text); };
  return LayOutDisplay(in, metrics);
}

void DisplayControl::LayoutControl() {
  // Stored before the resize below, so that whatever the resize sets off finds the new layout in
  // place.
  layout_ = LayOut(width(), height(), state_.AutoSize);
  // After measuring the units the font reads its whole-point size.
  if (!state_.UnitParts.empty()) state_.Look.Font.Size = state_.FontPoints();
  if (layout_.Resize) resize(layout_.Width, layout_.Height);
}

// Gives the height the control would need at width `w` with AutoSize on, or 0 when there is
// neither caption nor units. The control itself is left as it is.
int32_t DisplayControl::TextHeightAt(int32_t w) const {
  if (state_.Caption.empty() && state_.UnitParts.empty()) return 0;
  return LayOut(w, height(), true).Height;
}

QSize DisplayControl::minimumSizeHint() const {
  // The frame's own hint is enough when AutoSize is on, when there is just an unwrapped caption
  // without units, and when there is no text at all.
  if (state_.AutoSize || (!state_.WrapText && state_.UnitParts.empty()) ||
      (state_.Caption.empty() && state_.UnitParts.empty()))
    return ControlFrame::minimumSizeHint();
  // The units stand on the bottom line, their exponents raised above it, and
  // the caption on the top line: below the height of both they run into each
  // other. A wrapped caption fits any width; an unwrapped one above units asks
  // for its own width too, or a larger font pushes it past the border.
  const DisplayLayout sized = LayOut(width(), height(), true);
  // If the trial layout comes to 120 by 40, the hint is 120 by 40 for an unwrapped caption and 0
  // by 40 for a wrapped one.
  return {state_.WrapText ? 0 : sized.Width, sized.Height};
}

void DisplayControl::PaintControl(platform::DeviceContext& dc) const {
  // Draws from the layout stored last and measures nothing itself, so a change that moves text or
  // pictures has to go through LayoutControl first.
  PaintDisplay(dc, state_, layout_, HasFocus(), width(), height());
}

// ---- Mouse, keys and focus --------------------------------------------------------

void DisplayControl::mousePressEvent(QMouseEvent* event) {
  int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  Trapped("UserControl_MouseDown", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    // Noted even when Button is off, because a plain panel emits Click as well.
    if (button == 1) pressInside_ = true;
    if (button == 1 && state_.Button) {
      // A toggle merely previews the value it would take, and PressedState waits for the click. A
      // push button is pressed at once, in value and in look.
      if (state_.ButtonSticks)
        state_.PressedLook = !state_.PressedState;
      else
        state_.PressedState = state_.PressedLook = true;
      Redraw();
    }
    emit MouseDown(button, shift, x, y);
  });
}

void DisplayControl::mouseMoveEvent(QMouseEvent* event) {
  int16_t button = MouseButtonsCode(event->buttons()), shift = ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  Trapped("UserControl_MouseMove", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    // On a move the code is the sum of the buttons held, so this means the left button alone: left
    // and right together give 3 and leave the look as it is.
    if (button == 1 && state_.Button) {
      // Qt keeps sending moves to the widget where the button went down, even from outside it, so
      // the position must be tested. At a width of 100, x counts as inside from 0 to 99.
      const bool inside = x >= 0 && x <= width() - 1 && y >= 0 && y <= height() - 1;
      bool& look = state_.PressedLook;
      // Inside, a toggle shows the opposite of its value; outside, it shows the value again. A
      // push button looks raised outside, but its PressedState stays true, so moving back in
      // presses it again.
      const bool wanted = state_.ButtonSticks ? (inside ? !state_.PressedState : state_.PressedState) : inside;
      if (look != wanted) {
        look = wanted;
        Redraw();
      }
    }
    emit MouseMove(button, shift, x, y);
  });
}

void DisplayControl::mouseReleaseEvent(QMouseEvent* event) {
  int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  // Worked out before the block below clears pressInside_. A click needs a left press on this
  // control and a release within it.
  const bool click = button == 1 && pressInside_ && rect().contains(event->position().toPoint());
  Trapped("UserControl_MouseUp", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (button == 1) pressInside_ = false;
    if (button == 1 && state_.Button) {
      if (state_.ButtonSticks) {
        // Takes back the preview without touching the value. A toggle that was up goes down in
        // look on the press, up again here, and down in both flags in the click step below;
        // released outside, it skips that step and stays up.
        if (state_.PressedLook != state_.PressedState) {
          state_.PressedLook = state_.PressedState;
          Redraw();
        }
      } else if (state_.PressedState) {
        state_.PressedState = false;
        // Dragging outside may already have raised the look, and then nothing needs redrawing.
        if (state_.PressedLook) {
          state_.PressedLook = false;
          Redraw();
        }
      }
    }
    emit MouseUp(button, shift, x, y);
  });
  if (!click) return;
  Trapped("UserControl_Click", {}, [&] {
    // The value flips before Click is emitted, so a connected slot finds the new one. MouseUp has
    // already gone out by now.
    if (Toggle()) {
      state_.PressedState = !state_.PressedState;
      state_.PressedLook = state_.PressedState;
      Redraw();
    }
    emit Click();
  });
}

// Replaces Qt's default, which treats a double click as another press. The second press therefore
// emits DblClick without MouseDown and leaves pressInside_ false, so its release emits MouseUp but
// no second Click. The whole sequence is MouseDown, MouseUp, Click, DblClick, MouseUp, and a
// toggle flips once.
void DisplayControl::mouseDoubleClickEvent(QMouseEvent*) {
  Trapped("UserControl_DblClick", {}, [&] { emit DblClick(); });
}

void DisplayControl::keyPressEvent(QKeyEvent* event) {
  const bool trigger = TriggerKey(*event);
  Trapped("UserControl_KeyDown", {Arg(VirtualKeyCode(*event)), Arg(ShiftCode(event->modifiers()))}, [&] {
    if (!state_.Button || !trigger) return;
    // Same rule as for the mouse: preview for a toggle, immediate press for a push button.
    if (state_.ButtonSticks)
      state_.PressedLook = !state_.PressedState;
    else
      state_.PressedState = state_.PressedLook = true;
    Redraw();
  });
  const QString text = event->text();
  // Keys that produce no text, such as the arrows, end here and emit no KeyPress. For the others,
  // the first character alone is used.
  if (text.isEmpty()) return;
  int16_t keyAscii = static_cast<int16_t>(text.at(0).unicode());
  Trapped("UserControl_KeyPress", {Arg(keyAscii)}, [&] {
    // A toggle commits on the key press, with line feed, carriage return or space. If it was up,
    // the step above set the look to down, and this one sets the value to down and emits Click,
    // ahead of KeyPress.
    if (Toggle() && (keyAscii == 10 || keyAscii == 13 || keyAscii == 32)) {
      state_.PressedState = !state_.PressedState;
      state_.PressedLook = state_.PressedState;
      emit Click();
      Redraw();
    }
    emit KeyPress(keyAscii);
  });
}

void DisplayControl::keyReleaseEvent(QKeyEvent* event) {
  // A held key can send repeated releases; skipping them keeps a push button from clicking over
  // and over until the key really comes up.
  if (event->isAutoRepeat() || !TriggerKey(*event)) return;
  Trapped("UserControl_KeyUp", {Arg(VirtualKeyCode(*event)), Arg(ShiftCode(event->modifiers()))}, [&] {
    if (!state_.Button) return;
    if (state_.ButtonSticks) {
      // The toggle has already clicked on the key press, so the look is just brought back to the
      // value. A push button emits its Click here, on release.
      state_.PressedLook = state_.PressedState;
    } else {
      state_.PressedState = state_.PressedLook = false;
      emit Click();
    }
    Redraw();
  });
}

void DisplayControl::focusOutEvent(QFocusEvent* event) {
  // Settled before the base handler runs, so any redraw made there shows the released button. No
  // Click is emitted: moving the focus away while Space holds a push button down gives up the
  // press.
  if (HasFocus()) {
    // Leaving releases a held push button and cancels a toggle button's preview.
    if (!state_.ButtonSticks) state_.PressedState = false;
    state_.PressedLook = state_.PressedState;
  }
  ControlFrame::focusOutEvent(event);
}

// ---- Persistence ------------------------------------------------------------------

void DisplayControl::InitControlProperties() {
  // The present font is carried across the reset; the other settings return to their defaults.
  const platform::FontSpec font = state_.Look.Font;
  state_ = DisplayControlState();
  state_.Look.Font = font;
  ParseUnits();
  // state_ was replaced without going through SetEnabled, so Qt's own enabled flag has to be
  // brought into line.
  ApplyEnabled();
  // Must follow the reset, which would otherwise overwrite the colour.
  SetBackColor(ButtonFaceColor);
}

void DisplayControl::WriteControlProperties(platform::PropertyBag& bag) const {
  // A fresh state supplies the default colours here and in ReadControlProperties. Keys and
  // defaults must agree between the two methods, or a property the bag doesn't hold would come
  // back with another value.
  const DisplayControlState d;
  auto color = [&](const char* key, ColorValue value, ColorValue def) { bag.WriteColor(key, value, def); };
  color("BackColor", state_.Look.BackColor, d.Look.BackColor);
  color("BackColorPressed", state_.BackColorPressed, d.BackColorPressed);
  color("BorderColor", state_.BorderColor, d.BorderColor);
  color("BorderColorPressed", state_.BorderColorPressed, d.BorderColorPressed);
  bag.WriteLong("BorderStyle", static_cast<int32_t>(state_.Look.BorderStyle), 1);
  bag.WriteLong("BorderStylePressed", static_cast<int32_t>(state_.BorderStylePressed), 1);
  bag.WriteLong("BorderWidth", state_.Look.BorderWidth, 2);
  bag.WriteBool("Button", state_.Button, false);
  bag.WriteBool("ButtonSticks", state_.ButtonSticks, false);
  bag.WriteBool("Pressed", state_.PressedLook, false);
  bag.WriteBool("DisplayImage", state_.DisplayImage, false);
  bag.WriteString("Picture", PictureToText(state_.Picture), {});
  bag.WriteString("PictureDisabled", PictureToText(state_.PictureDisabled), {});
  bag.WriteString("PicturePressed", PictureToText(state_.PicturePressed), {});
  bag.WriteBool("StretchImage", state_.StretchImage, false);
  bag.WriteBool("Enabled", state_.Enabled, true);
  bag.WriteLong("Alignment", state_.Alignment, 6);
  bag.WriteBool("AutoSize", state_.AutoSize, false);
  bag.WriteString("Caption", QString::fromStdString(state_.Caption), {});
  bag.WriteString("Font", state_.Look.Font.ToText(), platform::FontSpec().ToText());
  color("ForeColor", state_.Look.ForeColor, d.Look.ForeColor);
  color("ForeColorPressed", state_.ForeColorPressed, d.ForeColorPressed);
  color("ForeColorDisabled", state_.ForeColorDisabled, d.ForeColorDisabled);
  bag.WriteString("MouseIcon", PictureToText(state_.Look.MouseIcon), {});
  bag.WriteLong("MousePointer", state_.Look.MousePointer, 0);
  bag.WriteString("Units", QString::fromStdString(state_.Units), {});
  bag.WriteBool("WrapText", state_.WrapText, false);
  bag.WriteBool("ForwardFocus", state_.ForwardFocus, true);
  bag.WriteBool("ShowFocus", state_.ShowFocus, false);
}

void DisplayControl::ReadControlProperties(const platform::PropertyBag& bag) {
  const DisplayControlState d;
  // BackColor, Enabled, Font and Units go through their setters for the work those do besides
  // storing. The other fields are assigned directly, with no notification.
  SetBackColor(bag.ReadColor("BackColor", d.Look.BackColor));
  state_.BackColorPressed = bag.ReadColor("BackColorPressed", d.BackColorPressed);
  state_.BorderColor = bag.ReadColor("BorderColor", d.BorderColor);
  state_.BorderColorPressed = bag.ReadColor("BorderColorPressed", d.BorderColorPressed);
  state_.Look.BorderStyle = static_cast<BorderStyleEnum>(bag.ReadLong("BorderStyle", 1));
  state_.BorderStylePressed = static_cast<BorderStyleEnum>(bag.ReadLong("BorderStylePressed", 1));
  state_.Look.BorderWidth = bag.ReadLong("BorderWidth", 2);
  state_.Button = bag.ReadBool("Button", false);
  state_.ButtonSticks = bag.ReadBool("ButtonSticks", false);
  // One stored value sets both flags, so a loaded control starts with no preview pending.
  state_.PressedState = state_.PressedLook = bag.ReadBool("Pressed", false);
  state_.DisplayImage = bag.ReadBool("DisplayImage", false);
  state_.Picture = PictureFromText(bag.ReadData("Picture", {}));
  state_.PictureDisabled = PictureFromText(bag.ReadData("PictureDisabled", {}));
  state_.PicturePressed = PictureFromText(bag.ReadData("PicturePressed", {}));
  state_.StretchImage = bag.ReadBool("StretchImage", false);
  state_.Alignment = bag.ReadLong("Alignment", 6);
  state_.AutoSize = bag.ReadBool("AutoSize", false);
  SetEnabled(bag.ReadBool("Enabled", true));
  // The fallback is a default FontSpec, not the font the control has at this moment.
  SetFont(platform::FontSpec::FromText(bag.ReadString("Font", platform::FontSpec().ToText())));
  state_.Look.ForeColor = bag.ReadColor("ForeColor", d.Look.ForeColor);
  state_.ForeColorPressed = bag.ReadColor("ForeColorPressed", d.ForeColorPressed);
  state_.ForeColorDisabled = bag.ReadColor("ForeColorDisabled", d.ForeColorDisabled);
  state_.Look.MouseIcon = PictureFromText(bag.ReadData("MouseIcon", {}));
  state_.Look.MousePointer = static_cast<int16_t>(bag.ReadLong("MousePointer", 0));
  // Both pointer fields were assigned directly, so the cursor must be applied here.
  ApplyMousePointer(*this, state_.Look.MousePointer, state_.Look.MouseIcon);
  state_.WrapText = bag.ReadBool("WrapText", false);
  state_.Caption = bag.ReadString("Caption", {}).toStdString();
  // Comes after the caption, wrapping, border, pictures, font and AutoSize, all of which the
  // layout reads, so a resize started here works with the loaded values.
  SetUnits(bag.ReadString("Units", {}));
  state_.ForwardFocus = bag.ReadBool("ForwardFocus", true);
  // ForwardFocus was assigned without its setter, so the focus policy is set to match by hand.
  setFocusPolicy(state_.ForwardFocus ? Qt::NoFocus : Qt::StrongFocus);
  state_.ShowFocus = bag.ReadBool("ShowFocus", false);
}

}  // namespace WidgetPack
