#pragma once
// Input widgets the chart property pages share: a colour entry (a number and a
// button that opens the colour dialog), the lists of pen styles, fill styles,
// tick positions and title alignments with their stored values, and a number box.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/SystemColors.h"

namespace PlotKit {

// A colour as the colour entries show it: base 16 in capitals, so that its
// digits read blue, green, red from left to right (255 is "FF", pure red).
QString ColorText(uint32_t value);
// A colour typed in base 16 (a leading "&H" or "0x" is allowed); none for any
// other text.
std::optional<uint32_t> ParseColorText(const QString& text);

// A colour value (system colours allowed) typed in base 16 or chosen in the colour dialog.
class ColorEntry : public QWidget {
  Q_OBJECT
 public:
  explicit ColorEntry(QWidget* parent = nullptr);
  uint32_t Value() const { return value_; }
  void SetValue(uint32_t value);  // raises ValueChanged when it differs
  // The custom colours the colour dialog offers and gives back: a set the page
  // keeps for all its colour entries (none given: the entry's own, all white).
  void SetCustomColors(platform::CustomColors* colors) { customColors_ = colors ? colors : &ownColors_; }

 signals:
  void ValueChanged(uint32_t value);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ShowValue();
  QLineEdit* text_;
  QPushButton* button_;
  uint32_t value_ = 0;
  platform::CustomColors ownColors_{};
  platform::CustomColors* customColors_ = &ownColors_;
};

// A text box of several lines (wrapping at its width, scrolling down when
// needed) for a title or a footnote. The property holds its lines joined by
// CR LF, as the files keep them; a lone CR or LF read from a property starts a
// line as well.
class TextBlock : public QPlainTextEdit {
  Q_OBJECT
 public:
  // `lines`: how many lines the box shows without scrolling.
  explicit TextBlock(int lines, QWidget* parent = nullptr);
  std::string Text() const;
  void SetText(const std::string& text);  // raises Edited like typing does
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void Edited();  // at every change of the text

 private:
  int lines_;
};

// A drop-down list whose entries carry stored values.
class ValueList : public QComboBox {
  Q_OBJECT
 public:
  ValueList(const std::vector<std::pair<const char*, int32_t>>& entries, QWidget* parent = nullptr);
  int32_t Value() const;
  void SetValue(int32_t value);  // no entry chosen when no entry carries it
};

namespace PageLists {
std::vector<std::pair<const char*, int32_t>> PenStyles();   // "None" 5, "Solid" 0 ... "Dash-Dot-Dot" 4
std::vector<std::pair<const char*, int32_t>> FillStyles();  // "None" -1, "Solid" 8, the hatches 0 to 5
std::vector<std::pair<const char*, int32_t>> TickPositions();
std::vector<std::pair<const char*, int32_t>> TitleAlignments(bool compactNames);
std::vector<std::pair<const char*, int32_t>> Markers();
std::vector<std::pair<const char*, int32_t>> ChartTypes();  // "Bar Graph" 1, "Line Graph" 2, "Pie Graph" 3
}  // namespace PageLists

// Cuts a page off from the signals of every control it holds. A page calls it
// first in its destructor: its members go before its controls, and a box that
// has the focus then loses it (raising its edit) while the window is taken apart.
void DetachPage(QWidget& page);

// A number box for doubles with `decimals` places and a lower limit.
QDoubleSpinBox* NumberBox(double minimum, double maximum, int decimals, QWidget* parent);

}  // namespace PlotKit
