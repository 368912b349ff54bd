#pragma once
// DisplayControl: a self-drawn label, push button or toggle button with an
// optional picture and a units text whose exponents are drawn raised and smaller.
// State in DisplayControlState, layout in DisplayControlLayout, drawing in
// DisplayControlPaint; this class holds the properties, the events and the input.

#include <memory>
#include <string>

#include "widgetpack/ControlFrame.h"
#include "widgetpack/DisplayControlLayout.h"
#include "widgetpack/DisplayControlPaint.h"
#include "widgetpack/TextMeasure.h"

namespace WidgetPack {

class DisplayControl : public ControlFrame {
  Q_OBJECT
 public:
  explicit DisplayControl(QWidget* parent = nullptr);

  int32_t Alignment() const { return state_.Alignment; }  // HorizontalAlignEnum
  void SetAlignment(int32_t value);
  bool AutoSize() const { return state_.AutoSize; }
  void SetAutoSize(bool value);
  ColorValue BackColor() const { return state_.Look.BackColor; }
  void SetBackColor(ColorValue value);
  ColorValue BackColorPressed() const { return state_.BackColorPressed; }
  void SetBackColorPressed(ColorValue value);
  ColorValue BorderColor() const { return state_.BorderColor; }
  void SetBorderColor(ColorValue value);
  ColorValue BorderColorPressed() const { return state_.BorderColorPressed; }
  void SetBorderColorPressed(ColorValue value);
  BorderStyleEnum BorderStyle() const { return state_.Look.BorderStyle; }
  void SetBorderStyle(BorderStyleEnum value);
  BorderStyleEnum BorderStylePressed() const { return state_.BorderStylePressed; }
  void SetBorderStylePressed(BorderStyleEnum value);
  int32_t BorderWidth() const { return state_.Look.BorderWidth; }
  void SetBorderWidth(int32_t value);  // a negative width is taken as 0
  bool Button() const { return state_.Button; }
  void SetButton(bool value);
  bool ButtonSticks() const { return state_.ButtonSticks; }
  void SetButtonSticks(bool value);
  QString Caption() const { return QString::fromStdString(state_.Caption); }
  void SetCaption(const QString& value);
  bool DisplayImage() const { return state_.DisplayImage; }
  void SetDisplayImage(bool value);
  bool Enabled() const { return state_.Enabled; }
  void SetEnabled(bool value);
  platform::FontSpec Font() const { return state_.Look.Font; }
  void SetFont(const platform::FontSpec& value);
  bool FontBold() const { return state_.Look.Font.Bold; }
  void SetFontBold(bool value);
  bool FontItalic() const { return state_.Look.Font.Italic; }
  void SetFontItalic(bool value);
  QString FontName() const { return state_.Look.Font.Name; }
  void SetFontName(const QString& value);
  float FontSize() const { return static_cast<float>(state_.Look.Font.Size); }
  void SetFontSize(float value);
  bool FontStrikethru() const { return state_.Look.Font.Strikethrough; }
  void SetFontStrikethru(bool value);
  bool FontUnderline() const { return state_.Look.Font.Underline; }
  void SetFontUnderline(bool value);
  ColorValue ForeColor() const { return state_.Look.ForeColor; }
  void SetForeColor(ColorValue value);
  ColorValue ForeColorPressed() const { return state_.ForeColorPressed; }
  void SetForeColorPressed(ColorValue value);
  ColorValue ForeColorDisabled() const { return state_.ForeColorDisabled; }
  void SetForeColorDisabled(ColorValue value);
  std::shared_ptr<QImage> MouseIcon() const { return state_.Look.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);
  int16_t MousePointer() const { return static_cast<int16_t>(state_.Look.MousePointer); }
  void SetMousePointer(int16_t value);
  std::shared_ptr<QImage> Picture() const { return state_.Picture; }
  void SetPicture(std::shared_ptr<QImage> value);
  std::shared_ptr<QImage> PictureDisabled() const { return state_.PictureDisabled; }
  void SetPictureDisabled(std::shared_ptr<QImage> value);
  std::shared_ptr<QImage> PicturePressed() const { return state_.PicturePressed; }
  void SetPicturePressed(std::shared_ptr<QImage> value);
  bool Pressed() const { return state_.PressedLook; }
  void SetPressed(bool value);  // only a toggle button's lasting state can be set
  bool StretchImage() const { return state_.StretchImage; }
  void SetStretchImage(bool value);
  QString Units() const { return QString::fromStdString(state_.Units); }
  void SetUnits(const QString& value);
  bool WrapText() const { return state_.WrapText; }
  void SetWrapText(bool value);
  bool ForwardFocus() const { return state_.ForwardFocus; }
  void SetForwardFocus(bool value);
  bool ShowFocus() const { return state_.ShowFocus; }
  void SetShowFocus(bool value);

  // The height the control would take, sized to its contents, to show all of its
  // caption and units at `width` pixels; 0 when it has neither.
  int32_t TextHeightAt(int32_t width) const;
  // A display that wraps its caption and is not sized to it needs, at its
  // width, the height of its lines: a host that follows its children's least
  // sizes grows with it when a larger font wraps the caption on more lines.
  // A display with units needs the height and width of its caption above its
  // units, which a larger font would otherwise draw into each other.
  QSize minimumSizeHint() const override;

  // For tests and the gallery.
  const DisplayControlState& State() const { return state_; }
  const DisplayLayout& Layout() const { return layout_; }

 signals:
  void Click();
  void DblClick();
  void KeyPress(int16_t& KeyAscii);
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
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
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool Toggle() const { return state_.Button && state_.ButtonSticks; }
  void SetColor(ColorValue& field, ColorValue value, const char* name, bool inUse);
  template <class T, class U>
  void SetFontShortcut(T platform::FontSpec::*part, U value, const char* name);
  void ParseUnits();
  // The layout of the control's state at w x h pixels, sized to its contents when `autoSize`.
  DisplayLayout LayOut(int32_t w, int32_t h, bool autoSize) const;
  void ApplyEnabled();
  void Redraw() { DrawControl(); }

  DisplayControlState state_;
  DisplayLayout layout_;
  bool pressInside_ = false;  // a left press began on the control
  TextMeasure measure_;
};

}  // namespace WidgetPack
