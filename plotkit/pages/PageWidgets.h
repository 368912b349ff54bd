#pragma once
// Input widgets the chart property pages share: a colour entry (a number and a
// button that opens the colour dialog), the lists of pen styles, fill styles,
// tick positions and title alignments with their stored values, and a number box.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

namespace PlotKit {

// A colour value (system colours allowed) typed as a number or chosen in the colour dialog.
class ColorEntry : public QWidget {
  Q_OBJECT
 public:
  explicit ColorEntry(QWidget* parent = nullptr);
  uint32_t Value() const { return value_; }
  void SetValue(uint32_t value);  // raises ValueChanged when it differs

 signals:
  void ValueChanged(uint32_t value);

 private:
  void ShowValue();
  QLineEdit* text_;
  QPushButton* button_;
  uint32_t value_ = 0;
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
}  // namespace PageLists

// A number box for doubles with `decimals` places and a lower limit.
QDoubleSpinBox* NumberBox(double minimum, double maximum, int decimals, QWidget* parent);

}  // namespace PlotKit
