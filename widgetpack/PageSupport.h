#pragma once
// What the property pages of this library share: children placed in twips, room
// for their captions and their check boxes' squares, the frame around a
// group of fields, the key filter and the whole-number reading of their number
// boxes, and the guard that keeps a page's handlers from acting while the page
// fills its own boxes.

#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/Screen.h"

#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace WidgetPack {

class ScrollBar;

// Places a child by its position and size in twips.
template <class W>
W* PlaceChild(W* widget, int left, int top, int width, int height) {
  widget->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                      platform::TwipsToPixelsY(height));
  return widget;
}

// The captions (labels and check boxes) are sized to their texts in the desktop's
// font, which may be wider than the twip layout allows for. Column by column from
// the left, the boxes a caption would run under move right, with everything that
// stands right of them, until every caption ends 4 pixels before the next child
// of its row; a frame across a moved column and the page widen by as much. The
// page's buttons (push buttons, and display controls shown as buttons) stay where
// they are: they act on the page and stand in no caption's row.
// The twip layouts also give a check box 13 pixels on rows 14 apart; the
// desktop's square may be taller, and a box less tall than its square cuts it
// off. Every check box grows to its square's height and no more, so that it
// covers neither the row below nor the boxes under it.
void MakeRoomForCaptions(QWidget& page);

// A frame around a group of a page's fields, drawn as the twip layouts expect it:
// an etched rectangle whose top line runs through the middle of its caption, so
// that the fields placed just under the caption stand inside it. (The desktop's
// group box may draw its line below the caption, across the first row of fields.)
// The fields are the page's children, not the frame's.
class PageFrame : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;
  // The frame's top line, in pixels from the frame's top.
  int LineTop() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A page laid out from the font: its rows of captions and fields, a row of its
// buttons under them with the style's spacing, and the room left below.
void StackPage(QWidget& page, QGridLayout* rows, std::initializer_list<QPushButton*> buttons);
// Makes a spin button as wide as the style's scroll bars, wider in proportion
// above the classic desktop font (its arrows grow with it), and keeps it so
// when the font changes.
void SpinWidthFollowsFont(ScrollBar& spin);
// A spin button beside a number box: as wide as SpinWidthFollowsFont makes it,
// as tall as its row; `box` and `spin` side by side as one control, at the
// left of the returned row.
QHBoxLayout* BoxWithSpin(QWidget* box, ScrollBar* spin);

// The key filter of a number box: Enter and line feed move the focus on, digits
// and control characters pass, everything else is dropped.
void FilterDigits(QLineEdit& box);
// A number box's text as a whole number (0 when it is not a number; held to 32 bits).
int32_t WholeNumber(const QString& text);

// Clears a page's ready flag for a scope and sets it again however the scope ends.
class PageFilling {
 public:
  explicit PageFilling(bool& ready) : ready_(ready) { ready_ = false; }
  ~PageFilling() { ready_ = true; }
  PageFilling(const PageFilling&) = delete;
  PageFilling& operator=(const PageFilling&) = delete;

 private:
  bool& ready_;
};

}  // namespace WidgetPack
