/*
 * Declares a widget whose getters read stored fields and whose setters store, announce and lay out
 * again. Properties live in state_, fonts and pointer in look_, and the positions computed from
 * them in layout_, which painting and hit testing share. The cancel flag is held apart from these
 * through a shared pointer, so a worker can poll it without touching the widget. A caller normally
 * resets the flag, hands it to the job and reports progress with SetCurrent.
 */
#pragma once
// ProgressDisplay: a self-sizing panel showing the progress of a long operation
// (caption, start/current/end labels and values, a bar with its percentage and a
// cancel button). The button's press is the cancel request: the ButtonClick
// signal, and a flag that a background job (on its worker thread) reads.

#include <atomic>
#include <memory>

#include "widgetpack/ControlFrame.h"
#include "widgetpack/ProgressDisplayLayout.h"
#include "widgetpack/TextMeasure.h"

namespace WidgetPack {

// As a Qt widget it belongs to the GUI thread. Only the atomic flag from CancelFlag() may be used
// from another thread, and a worker must pass its progress to the GUI thread before SetCurrent is
// called.
class ProgressDisplay : public ControlFrame {
  Q_OBJECT
 public:
  explicit ProgressDisplay(QWidget* parent = nullptr);

  bool Border() const { return state_.Border; }
  void SetBorder(bool value);
  QString Caption() const { return QString::fromStdString(state_.Caption); }
  void SetCaption(const QString& value);
  QString ButtonText() const { return QString::fromStdString(state_.ButtonText); }
  void SetButtonText(const QString& value);
  QString StartText() const { return QString::fromStdString(state_.StartText); }
  void SetStartText(const QString& value);
  QString CurrentText() const { return QString::fromStdString(state_.CurrentText); }
  void SetCurrentText(const QString& value);
  QString EndText() const { return QString::fromStdString(state_.EndText); }
  void SetEndText(const QString& value);
  // Returns the format text as it was assigned, not the parsed record.
  QString StartFormat() const { return QString::fromStdString(state_.StartFormat.FormatText); }
  void SetStartFormat(const QString& value);
  QString CurrentFormat() const { return QString::fromStdString(state_.CurrentFormat.FormatText); }
  void SetCurrentFormat(const QString& value);
  QString EndFormat() const { return QString::fromStdString(state_.EndFormat.FormatText); }
  void SetEndFormat(const QString& value);
  double StartValue() const { return state_.StartValue; }
  void SetStartValue(double value);
  double CurrentValue() const { return state_.CurrentValue; }
  void SetCurrentValue(double value);
  // Sets the current label and value and draws once, without comparing.
  void SetCurrent(const QString& NewText, double NewValue);
  double EndValue() const { return state_.EndValue; }
  void SetEndValue(double value);
  bool ProgressBar() const { return state_.ProgressBar; }
  void SetProgressBar(bool value);
  bool DisplayValues() const { return state_.DisplayValues; }
  void SetDisplayValues(bool value);
  bool DisplayButton() const { return state_.DisplayButton; }
  void SetDisplayButton(bool value);
  platform::FontSpec Font() const { return look_.Font; }
  void SetFont(const platform::FontSpec& value);
  bool FontBold() const { return look_.Font.Bold; }
  void SetFontBold(bool value);
  bool FontItalic() const { return look_.Font.Italic; }
  void SetFontItalic(bool value);
  QString FontName() const { return look_.Font.Name; }
  void SetFontName(const QString& value);
  // The size is kept as a double and narrowed here. It may have a fraction, although drawing
  // rounds it to a whole number.
  float FontSize() const { return static_cast<float>(look_.Font.Size); }
  void SetFontSize(float value);
  bool FontStrikethru() const { return look_.Font.Strikethrough; }
  void SetFontStrikethru(bool value);
  bool FontUnderline() const { return look_.Font.Underline; }
  void SetFontUnderline(bool value);
  // Shares the stored image instead of copying it, and is null when no icon is set.
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  int16_t MousePointer() const { return static_cast<int16_t>(look_.MousePointer); }
  void SetMousePointer(int16_t value);

  // --- The cancel request ---
  // True once the button was clicked (or Enter typed) until ResetCancel.
  bool CancelRequested() const { return cancel_->load(); }
  // Call this before starting a run. A press left over from the previous run would otherwise end
  // the new one at once.
  void ResetCancel() { cancel_->store(false); }
  // The flag itself, for a run on another thread; it outlives the control.
  std::shared_ptr<std::atomic<bool>> CancelFlag() const { return cancel_; }

  // For tests and the gallery.
  const ProgressLayout& Layout() const { return layout_; }
  // True only while the held button is drawn sunken, so it turns false when the pointer is dragged
  // off.
  bool ButtonPressed() const { return buttonPressed_; }

 signals:
  // Emitted for a button press or Enter, after the cancel flag has been set.
  void ButtonClick();
  void Click();
  void DblClick();
  // The references here and in the mouse signals point to local variables of the event handlers.
  // They are valid only during the emission, so these signals need direct connections.
  void KeyPress(int16_t& KeyAscii);
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  // Has to run before PaintControl has anything to draw, as it alone fills layout_. It may resize
  // the widget.
  void LayoutControl() override;
  // PaintProgress draws a focus rectangle inside the button, so the look depends on focus.
  bool DrawsFocus() const override { return true; }
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Defined in the source file, so it can be used only by the setters there.
  template <class T, class U>
  void Set(T& field, const U& value, const char* name, std::vector<Errors::Arg> args);
  void SetFormat(FormatInfoType& format, const QString& value, const char* name);
  bool InsideButton(double x, double y) const;
  void RaiseButtonClick();

  // Texts are held as UTF-8 and converted to QString by the getters.
  ProgressDisplayState state_;
  // The result of the last layout pass. It lags behind state_ until the next one.
  ProgressLayout layout_;
  Appearance look_;  // font and mouse pointer
  // A press began on the button and has not been released yet, wherever the pointer is now.
  bool buttonTracking_ = false;
  // The button is drawn sunken: tracking is on and the pointer was last seen over it.
  bool buttonPressed_ = false;
  // A press began on the panel. The next release clears it, and a Click needs it.
  bool pressInside_ = false;
  // Created once and only stored into afterwards, so every copy handed out refers to the same
  // flag.
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  TextMeasure measure_;
};

}  // namespace WidgetPack
