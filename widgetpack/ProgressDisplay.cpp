/*
 * Turns property assignments, mouse and key events and stored settings into the fields that
 * describe a progress panel, then has the panel measured and drawn from them. A property change is
 * stored, announced through PropertyChanged and passed to ResizeControl. LayoutControl computes
 * the rectangles kept in layout_, and PaintControl and the mouse hit test both read that copy, so
 * a change to state_ shows only after another layout pass. A press on the button, or Enter, sets
 * the shared cancel flag and then emits ButtonClick.
 */
#include "widgetpack/ProgressDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "common/DateTime.h"
#include "platform/Screen.h"
#include "widgetpack/ControlSupport.h"
#include "widgetpack/ProgressDisplayPaint.h"

namespace WidgetPack {

using Errors::Arg;

namespace {
// The stored font's default and a new control's font.
platform::FontSpec StoredDefaultFont() { return platform::FontSpec{QStringLiteral("MS Sans Serif"), 8}; }
}  // namespace

ProgressDisplay::ProgressDisplay(QWidget* parent) : ControlFrame("ProgressDisplay", WidgetPackContext(), parent) {
  // Values formatted with decimals show a point whatever the user's locale.
  Library().DecimalPoint.assign(1, '.');
  // Strong focus lets both Tab and a click focus the panel, which keyPressEvent needs to receive
  // Enter.
  setFocusPolicy(Qt::StrongFocus);
  // A twip is 1/1440 inch, so at 96 dots per inch this is 316 x 174 pixels. The height lasts only
  // until LayoutControl replaces it with the height of the rows.
  resize(platform::TwipsToPixelsX(4740), platform::TwipsToPixelsY(2610));
  FollowDesktopFont(look_);
}

// Every change measures the panel again: the layout pass sizes the control to
// its rows and then draws. The progress display reports a change before it draws.
template <class T, class U>
void ProgressDisplay::Set(T& field, const U& value, const char* name, std::vector<Arg> args) {
  Trapped(name, std::move(args), [&] {
    // An equal value ends here, with no signal and no layout. A NaN never equals itself, so
    // assigning one counts as a change each time.
    if (field == value) return;
    // The field is stored before the signal, so a directly connected handler that reads the
    // property back gets the new value.
    field = value;
    emit PropertyChanged(QString::fromLatin1(name));
    ResizeControl();
  });
}

void ProgressDisplay::SetBorder(bool value) { Set(state_.Border, value, "Border", {Arg(value)}); }
void ProgressDisplay::SetProgressBar(bool value) { Set(state_.ProgressBar, value, "ProgressBar", {Arg(value)}); }
void ProgressDisplay::SetDisplayValues(bool value) { Set(state_.DisplayValues, value, "DisplayValues", {Arg(value)}); }
void ProgressDisplay::SetDisplayButton(bool value) { Set(state_.DisplayButton, value, "DisplayButton", {Arg(value)}); }
// An empty caption removes its row, and the panel becomes shorter by one line height plus 6
// pixels.
void ProgressDisplay::SetCaption(const QString& value) {
  Set(state_.Caption, value.toStdString(), "Caption", {Arg(value.toStdString())});
}
void ProgressDisplay::SetButtonText(const QString& value) {
  Set(state_.ButtonText, value.toStdString(), "ButtonText", {Arg(value.toStdString())});
}
// The three labels share one row, which goes only when all of them are empty. Clearing one leaves
// its place blank.
void ProgressDisplay::SetStartText(const QString& value) {
  Set(state_.StartText, value.toStdString(), "StartText", {Arg(value.toStdString())});
}
void ProgressDisplay::SetCurrentText(const QString& value) {
  Set(state_.CurrentText, value.toStdString(), "CurrentText", {Arg(value.toStdString())});
}
void ProgressDisplay::SetEndText(const QString& value) {
  Set(state_.EndText, value.toStdString(), "EndText", {Arg(value.toStdString())});
}
// Start and end are taken in any order. LayOutProgress shows 0% while the end is not above the
// start.
void ProgressDisplay::SetStartValue(double value) { Set(state_.StartValue, value, "StartValue", {Arg(value)}); }
void ProgressDisplay::SetCurrentValue(double value) { Set(state_.CurrentValue, value, "CurrentValue", {Arg(value)}); }
void ProgressDisplay::SetEndValue(double value) { Set(state_.EndValue, value, "EndValue", {Arg(value)}); }

void ProgressDisplay::SetFormat(FormatInfoType& format, const QString& value, const char* name) {
  Trapped(name, {Arg(value.toStdString())}, [&] {
    // Only the text is compared, because the rest of the record is derived from it by ParseFormat.
    if (format.FormatText == value.toStdString()) return;
    // Starting from a fresh record keeps nothing that was parsed from the former text.
    format = FormatInfoType();
    format.FormatText = value.toStdString();
    // Parsing has to come before ResizeControl, since the layout formats the values with this
    // record to find their widths.
    DateTime::ParseFormat(format);
    emit PropertyChanged(QString::fromLatin1(name));
    ResizeControl();
  });
}
void ProgressDisplay::SetStartFormat(const QString& value) { SetFormat(state_.StartFormat, value, "StartFormat"); }
void ProgressDisplay::SetCurrentFormat(const QString& value) { SetFormat(state_.CurrentFormat, value, "CurrentFormat"); }
void ProgressDisplay::SetEndFormat(const QString& value) { SetFormat(state_.EndFormat, value, "EndFormat"); }

// Suited to a running job: label and value are both in place before the single layout pass, so the
// panel never shows a new label beside an old value. Unlike SetCurrentText and SetCurrentValue, it
// emits no PropertyChanged.
void ProgressDisplay::SetCurrent(const QString& NewText, double NewValue) {
  Trapped("SetCurrent", {Arg(NewText.toStdString()), Arg(NewValue)}, [&] {
    state_.CurrentText = NewText.toStdString();
    state_.CurrentValue = NewValue;
    ResizeControl();
  });
}

// Font applies its value without comparing; the font shortcuts also report nothing.
void ProgressDisplay::SetFont(const platform::FontSpec& value) {
  // A font change asks for the layout pass, because both the line height and the text widths
  // depend on it.
  Trapped("Font", {Arg::Type("Font")},
          [&] { SetAppearance(look_, &Appearance::Font, value, "Font", Pass::Layout, Compare::Always); });
}
void ProgressDisplay::SetFontBold(bool value) {
  Trapped("FontBold", {Arg(value)},
          [&] { SetFontPart(look_, &platform::FontSpec::Bold, value, nullptr, Pass::Layout, Compare::Always); });
}
void ProgressDisplay::SetFontItalic(bool value) {
  Trapped("FontItalic", {Arg(value)},
          [&] { SetFontPart(look_, &platform::FontSpec::Italic, value, nullptr, Pass::Layout, Compare::Always); });
}
void ProgressDisplay::SetFontStrikethru(bool value) {
  Trapped("FontStrikethru", {Arg(value)}, [&] {
    SetFontPart(look_, &platform::FontSpec::Strikethrough, value, nullptr, Pass::Layout, Compare::Always);
  });
}
void ProgressDisplay::SetFontUnderline(bool value) {
  Trapped("FontUnderline", {Arg(value)},
          [&] { SetFontPart(look_, &platform::FontSpec::Underline, value, nullptr, Pass::Layout, Compare::Always); });
}
void ProgressDisplay::SetFontSize(float value) {
  Trapped("FontSize", {Arg(value)}, [&] {
    // The stored size is a double. Widening the float is exact, so FontSize returns the same
    // number.
    SetFontPart(look_, &platform::FontSpec::Size, double{value}, nullptr, Pass::Layout, Compare::Always);
  });
}
void ProgressDisplay::SetFontName(const QString& value) {
  Trapped("FontName", {Arg(value.toStdString())},
          [&] { SetFontPart(look_, &platform::FontSpec::Name, value, nullptr, Pass::Layout, Compare::Always); });
}

void ProgressDisplay::SetMouseIcon(std::shared_ptr<QImage> value) {
  Trapped("MouseIcon", {Arg::Type("Picture")}, [&] { SetMouseIconOf(look_, std::move(value)); });
}

void ProgressDisplay::SetMousePointer(int16_t value) {
  Trapped("MousePointer", {Arg::Type("MousePointerConstants")}, [&] { SetMousePointerOf(look_, value); });
}

// ---- Layout and drawing ---------------------------------------------------------

void ProgressDisplay::LayoutControl() {
  // Measures with the whole-number size that PaintProgress selects, so 8.25 is measured as 8. With
  // the unrounded font the widths would not match the drawn text.
  const platform::FontSpec font = ProgressFont(look_.Font);
  ProgressMetrics metrics;
  metrics.Width = [&](const QString& text) { return measure_.Width(font, text); };
  // One sample with a capital and a descender gives the height used for every row, whatever the
  // row's own text.
  metrics.LineHeight = measure_.Extent(font, QStringLiteral("Progress")).height();
  // The first pass serves only for the needed size. Its positions belong to the old size and are
  // dropped.
  const ProgressLayout needed = LayOutProgress(state_, metrics, width(), height());
  // The height follows the content both ways; the width only grows.
  const int32_t w = std::max(width(), needed.NeededWidth);
  if (needed.NeededHeight != height() || w != width()) resize(w, needed.NeededHeight);
  // Places everything again for the size the widget really has now, which Qt may have held within
  // its minimum and maximum. For example, a 316 x 174 panel that needs 240 x 125 is laid out at
  // 316 x 125.
  layout_ = LayOutProgress(state_, metrics, width(), height());
}

// Works only from the stored layout and measures nothing. The font is passed unrounded, as
// PaintProgress applies ProgressFont itself.
void ProgressDisplay::PaintControl(platform::DeviceContext& dc) const {
  PaintProgress(dc, layout_, look_.Font, buttonPressed_, HasFocus(), isEnabled());
}

void ProgressDisplay::changeEvent(QEvent* event) {
  ControlFrame::changeEvent(event);
  // The panel has no Enabled property of its own: a host disables it as it does
  // Qt's widgets, and it greys as they do.
  if (event->type() == QEvent::EnabledChange) Trapped("UserControl_EnabledChanged", {}, [&] { DrawControl(); });
}

// ---- Mouse and keys ---------------------------------------------------------------

bool ProgressDisplay::InsideButton(double x, double y) const {
  // Presses count only on a button that is shown.
  const RectangleType& r = layout_.ButtonRect;
  // The property and the layout must both have the button, as ButtonRect means nothing until a
  // layout pass has placed it. Both ends of each range count: with Left 130 and Right 186, x = 130
  // and x = 186 are inside.
  return state_.DisplayButton && layout_.Button && x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

void ProgressDisplay::RaiseButtonClick() {
  // The flag is set before the signal, so a handler already sees CancelRequested() as true and may
  // call ResetCancel. In the other order its reset would be overwritten.
  cancel_->store(true);
  emit ButtonClick();
}

void ProgressDisplay::mousePressEvent(QMouseEvent* event) {
  int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  // Remembers a press anywhere on the panel, for the Click signal. The button has its own flags
  // below.
  pressInside_ = true;
  Trapped("UserControl_MouseDown", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (InsideButton(x, y)) {
      // Tracking lasts until the release, while the pressed look may come and go as the pointer
      // moves.
      buttonTracking_ = buttonPressed_ = true;
      DrawControl();
    }
    emit MouseDown(button, shift, x, y);
  });
}

void ProgressDisplay::mouseMoveEvent(QMouseEvent* event) {
  int16_t button = MouseButtonsCode(event->buttons()), shift = ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  Trapped("UserControl_MouseMove", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (buttonTracking_) {
      // Qt keeps sending moves to the widget while a mouse button is held, even from outside it.
      // Dragging off the button raises it and dragging back sinks it again.
      buttonPressed_ = InsideButton(x, y);
      DrawControl();
    }
    emit MouseMove(button, shift, x, y);
  });
}

void ProgressDisplay::mouseReleaseEvent(QMouseEvent* event) {
  int16_t button = MouseButtonCode(event->button()), shift = ShiftCode(event->modifiers());
  float x = static_cast<float>(event->position().x()), y = static_cast<float>(event->position().y());
  // Must be worked out before pressInside_ is cleared on the next line. The release has to fall
  // within the whole panel, not just the button.
  const bool click = button == 1 && pressInside_ && rect().contains(event->position().toPoint());
  pressInside_ = false;
  Trapped("UserControl_MouseUp", {Arg(button), Arg(shift), Arg(x), Arg(y)}, [&] {
    if (buttonTracking_) {
      // The button is up again before ButtonClick goes out, so a handler finds ButtonPressed()
      // false.
      buttonTracking_ = buttonPressed_ = false;
      DrawControl();
      // Letting go outside the button drops the press without a cancel request.
      if (InsideButton(x, y)) RaiseButtonClick();
    }
    emit MouseUp(button, shift, x, y);
  });
  // Click comes last, so a left click on the button gives ButtonClick, MouseUp and Click in that
  // order. A click on the caption gives the same without ButtonClick.
  if (click) Trapped("UserControl_Click", {}, [&] { emit Click(); });
}

// Qt sends this in place of the second press, so neither pressInside_ nor the button tracking is
// set. The release that follows therefore emits MouseUp but no Click or ButtonClick.
void ProgressDisplay::mouseDoubleClickEvent(QMouseEvent*) {
  Trapped("UserControl_DblClick", {}, [&] { emit DblClick(); });
}

void ProgressDisplay::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Arrows, Shift and other keys that produce no text emit nothing.
  if (text.isEmpty()) return;
  int16_t keyAscii = static_cast<int16_t>(text.at(0).unicode());
  Trapped("UserControl_KeyPress", {Arg(keyAscii)}, [&] {
    // Line feed and carriage return stand for the button and emit no KeyPress. DisplayButton is
    // not consulted, so Enter requests a cancel even while the button is hidden.
    if (keyAscii == 10 || keyAscii == 13) {
      keyAscii = 0;
      RaiseButtonClick();
      return;
    }
    emit KeyPress(keyAscii);
  });
}

// ---- Persistence ------------------------------------------------------------------

void ProgressDisplay::InitControlProperties() {
  // A fresh state also brings parsed formats. The font and mouse pointer in look_ stay as they
  // are.
  state_ = ProgressDisplayState();
  // The flag is cleared in place, not replaced, so a job that already holds CancelFlag() keeps
  // watching the right one.
  cancel_->store(false);
}

// Keys and defaults have to agree with ReadControlProperties, which falls back on the same
// defaults.
void ProgressDisplay::WriteControlProperties(platform::PropertyBag& bag) const {
  const platform::FontSpec d = StoredDefaultFont();
  bag.WriteBool("FontBold", look_.Font.Bold, false);
  bag.WriteBool("FontItalic", look_.Font.Italic, false);
  bag.WriteString("FontName", look_.Font.Name, d.Name);
  bag.WriteDouble("FontSize", look_.Font.Size, d.Size);
  bag.WriteBool("FontStrikethru", look_.Font.Strikethrough, false);
  bag.WriteBool("FontUnderline", look_.Font.Underline, false);
  bag.WriteString("MouseIcon", PictureToText(look_.MouseIcon), {});
  bag.WriteLong("MousePointer", look_.MousePointer, 0);
  // A default-constructed state supplies the defaults here and in reading, so a changed
  // initializer reaches both.
  const ProgressDisplayState s;
  bag.WriteBool("Border", state_.Border, s.Border);
  auto text = [&](const char* key, const std::string& value, const std::string& def) {
    bag.WriteString(key, QString::fromStdString(value), QString::fromStdString(def));
  };
  text("Caption", state_.Caption, s.Caption);
  text("ButtonText", state_.ButtonText, s.ButtonText);
  text("StartText", state_.StartText, s.StartText);
  text("CurrentText", state_.CurrentText, s.CurrentText);
  text("EndText", state_.EndText, s.EndText);
  // Only the format's text is stored. The parsed fields are rebuilt from it on reading.
  text("StartFormat", state_.StartFormat.FormatText, "");
  text("CurrentFormat", state_.CurrentFormat.FormatText, "");
  text("EndFormat", state_.EndFormat.FormatText, "");
  bag.WriteDouble("StartValue", state_.StartValue, s.StartValue);
  bag.WriteDouble("CurrentValue", state_.CurrentValue, s.CurrentValue);
  bag.WriteDouble("EndValue", state_.EndValue, s.EndValue);
  // These three defaults are literals, so they must be kept equal to the initializers in
  // ProgressDisplayState by hand.
  bag.WriteBool("ProgressBar", state_.ProgressBar, true);
  bag.WriteBool("DisplayValues", state_.DisplayValues, true);
  bag.WriteBool("DisplayButton", state_.DisplayButton, true);
}

// Fills the fields directly instead of through the setters, so loading emits no PropertyChanged
// and starts no layout for each value. The cancel flag is not touched.
void ProgressDisplay::ReadControlProperties(const platform::PropertyBag& bag) {
  const platform::FontSpec d = StoredDefaultFont();
  look_.Font.Bold = bag.ReadBool("FontBold", false);
  look_.Font.Italic = bag.ReadBool("FontItalic", false);
  look_.Font.Name = bag.ReadString("FontName", d.Name);
  look_.Font.Size = bag.ReadDouble("FontSize", d.Size);
  look_.Font.Strikethrough = bag.ReadBool("FontStrikethru", false);
  look_.Font.Underline = bag.ReadBool("FontUnderline", false);
  look_.MouseIcon = PictureFromText(bag.ReadData("MouseIcon", {}));
  look_.MousePointer = static_cast<int16_t>(bag.ReadLong("MousePointer", 0));
  // Applied once both the pointer and its icon have been read, since it takes the two together.
  ApplyMousePointer(*this, look_.MousePointer, look_.MouseIcon);
  const ProgressDisplayState s;
  state_.Border = bag.ReadBool("Border", s.Border);
  auto text = [&](const char* key, const std::string& def) {
    return bag.ReadString(key, QString::fromStdString(def)).toStdString();
  };
  state_.Caption = text("Caption", s.Caption);
  state_.ButtonText = text("ButtonText", s.ButtonText);
  state_.StartText = text("StartText", s.StartText);
  state_.CurrentText = text("CurrentText", s.CurrentText);
  state_.EndText = text("EndText", s.EndText);
  // Each record is reset before its text is read, so nothing parsed earlier survives a reload.
  for (auto [format, key] : {std::pair{&state_.StartFormat, "StartFormat"}, std::pair{&state_.CurrentFormat, "CurrentFormat"},
                             std::pair{&state_.EndFormat, "EndFormat"}}) {
    *format = FormatInfoType();
    format->FormatText = text(key, "");
  }
  // All three are parsed even when their text is empty, because the layout expects parsed records.
  for (FormatInfoType* format : {&state_.StartFormat, &state_.CurrentFormat, &state_.EndFormat})
    DateTime::ParseFormat(*format);
  state_.StartValue = bag.ReadDouble("StartValue", s.StartValue);
  state_.CurrentValue = bag.ReadDouble("CurrentValue", s.CurrentValue);
  state_.EndValue = bag.ReadDouble("EndValue", s.EndValue);
  state_.ProgressBar = bag.ReadBool("ProgressBar", true);
  state_.DisplayValues = bag.ReadBool("DisplayValues", true);
  state_.DisplayButton = bag.ReadBool("DisplayButton", true);
}

}  // namespace WidgetPack
