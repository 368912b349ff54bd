#pragma once
// TextureTriangle: the soil texture triangle. Clay runs along the horizontal axis
// and sand up the vertical one; a texture is picked by clicking or dragging in the
// plot, with the pointers of the two scales (held: they step by 5 every 100 ms),
// with the keyboard, or in the two entry boxes. Every way ends in SetTexture,
// which keeps the texture within its limits (soilcalc's TextureLimits: clay 60 at
// most, sand plus clay 98 at most, each at least its minimum), writes the boxes
// (their signals blocked, so their echoes never come back) and raises TextureChange.
//
// Files: TextureTriangle.cpp (state, SetTexture, SetRange, persistence, output),
// TextureTriangleInput.cpp (mouse, timer, keys, focus, entry boxes),
// TextureTriangleLayout.cpp (the plot in an area, pure), TextureTrianglePaint.cpp
// (the drawing through platform/).

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "loamview/LoamViewTypes.h"
#include "loamview/TextureTriangleLayout.h"
#include "platform/EventFilters.h"
#include "platform/Fonts.h"
#include "platform/Timer.h"
#include "widgetpack/ControlFrame.h"

class QPrinter;
namespace InkWell { class EntryBox; }

namespace LoamView {

class TextureTriangle : public ControlFrame {
  Q_OBJECT
 public:
  explicit TextureTriangle(QWidget* parent = nullptr);
  ~TextureTriangle() override;

  // --- Texture ---
  int32_t PercentSand() const { return percentSand_; }
  void SetPercentSand(int32_t value);
  int32_t PercentClay() const { return percentClay_; }
  void SetPercentClay(int32_t value);
  // Applies a texture within the limits; the two variables receive the accepted values.
  void SetTexture(int32_t& PercentSand, int32_t& PercentClay);
  // The least clay and sand accepted (each 2 or more).
  void SetRange(int32_t ClayMinimum, int32_t SandMinimum);
  int32_t ClayMinimum() const { return limits_.ClayMinimum; }
  int32_t SandMinimum() const { return limits_.SandMinimum; }
  const TextureLimits& Limits() const { return limits_; }
  // True when the texture lies within the limits and the minimums.
  bool ValidTexture(int32_t sand, int32_t clay) const;

  // --- Appearance ---
  platform::FontSpec Font() const { return look_.Font; }
  void SetFont(const platform::FontSpec& value);
  int32_t FontSize() const { return fontSize_; }
  int16_t MousePointer() const { return static_cast<int16_t>(look_.MousePointer); }
  void SetMousePointer(int16_t value);
  std::shared_ptr<QImage> MouseIcon() const { return look_.MouseIcon; }
  void SetMouseIcon(std::shared_ptr<QImage> value);

  // --- Output ---
  // The triangle drawn on white at Width x Height pixels, without the marks.
  QImage TriangleImage(int32_t Width, int32_t Height) const;
  // Writes the triangle at Width x Height pixels to the path as given: an SVG
  // drawing for ".svg", a PNG for ".png", else a Windows bitmap file.
  void SaveTextureTriangle(const QString& FilePath, int32_t Width, int32_t Height);
  // One page a copy inside one-inch margins; without a printer, after the print dialog.
  void PrintTextureTriangle(QPrinter* printer = nullptr);

  // --- Input (the keyboard hook and the repeat timer call these) ---
  // One step of the scale auto-repeat; other identifiers than the running timer's do nothing.
  void TimerEvent(int32_t EventID);
  // Tab, Page Up/Down, End, Home and the arrows (virtual-key codes); true when used.
  bool KeyPress(int32_t KeyCode, Qt::KeyboardModifiers modifiers);

  // --- State for hosts and tests ---
  const TriangleGeometry& Geometry() const { return geometry_; }
  int32_t FocusElement() const { return focusElement_; }
  int32_t ScaleAction() const { return scaleAction_; }
  int32_t RepeatTimer() const { return repeatTimer_; }
  bool HasTriangleFocus() const { return hasFocus_; }
  InkWell::EntryBox& EBSand() const { return *ebSand_; }
  InkWell::EntryBox& EBClay() const { return *ebClay_; }
  // Sand and clay read from a position on the surface (not limited).
  QPoint TextureAt(int x, int y) const;  // x: clay, y: sand
  // The library's triangle that holds the keyboard focus (null when none).
  static TextureTriangle* HookedTriangle();

 signals:
  void MouseOver(int32_t TTSand, int32_t TTClay);
  void TextureChange(int32_t TTSand, int32_t TTClay);
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);

 protected:
  void PaintControl(platform::DeviceContext& dc) const override;
  void LayoutControl() override;
  void DesktopFontChanged() override;
  void InitControlProperties() override;
  void ReadControlProperties(const platform::PropertyBag& bag) override;
  void WriteControlProperties(platform::PropertyBag& bag) const override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowPointer();
  friend class TextureTriangleInput;
  // The whole picture (plot, class areas, labels, scales; on screen also the
  // frame and focus marks) in the area; returns the geometry it used.
  TriangleGeometry DrawTextureTriangle(platform::DeviceContext& dc, int32_t left, int32_t top,
                                                 int32_t width, int32_t height, bool onScreen) const;
  // The grooves, pointers and cross of the current texture.
  void DrawMarks(platform::DeviceContext& dc) const;
  // The cross that marks the soil's texture, centred at `at`; `scale` times
  // the screen's size (a printed page's pixels are smaller).
  static void DrawCross(platform::DeviceContext& dc, QPoint at, int scale);
  TriangleMeasures Measure(platform::DeviceContext& dc, bool onScreen) const;

  // Input (TextureTriangleInput.cpp).
  void MouseDown(int16_t button, int16_t shift, int x, int y);
  void MouseMove(int16_t button, int16_t shift, int x, int y);
  void MouseUpAt(int16_t button, int16_t shift, int x, int y);
  void StartRepeat();
  void StopRepeat();
  void EnterFocus(bool backwards);
  void ExitFocus();
  void FocusChanged(QWidget* old, QWidget* now);
  void BoxGotFocus(int32_t element);
  void BoxMouseDown(int32_t element);
  void BoxValueChanged(int32_t element);
  void BoxLostFocus(int32_t element);
  int32_t BoxValue(int32_t element);
  void FocusBox(int32_t element);
  // The texture into the two boxes, their signals blocked.
  void WriteBoxes();

  int32_t percentSand_ = 0;  // %
  int32_t percentClay_ = 0;  // %
  TextureLimits limits_;  // the least sand and clay (%), 2 at first
  bool hasFocus_ = false;
  int32_t focusElement_ = 0;  // 0 none, 1 sand box, 2 the triangle, 3 clay box
  bool sandScaleActive_ = false;
  int32_t scaleAction_ = 0;  // 0 none, 1 step up, -1 step down, 2 drag the pointer
  int32_t scaleTarget_ = 0;  // % under the mouse on the active scale
  int32_t repeatTimer_ = 0;  // identifier of the running repeat timer, 0 when none
  int32_t nextTimerId_ = 1;
  platform::Timer timer_;
  platform::KeyboardHook hook_;
  TriangleGeometry geometry_;
  Appearance look_;  // font and mouse pointer
  int32_t fontSize_ = 8;  // whole points of the drawing font
  InkWell::EntryBox* ebSand_ = nullptr;
  InkWell::EntryBox* ebClay_ = nullptr;
  QMetaObject::Connection focusConnection_;
};

}  // namespace LoamView
