#pragma once
// The controls that edit one axis: title, units, alignment and rotation; axis
// line; scale ends with their automatic switches, format and modes; major and
// minor divisions. Used by the axis tabs of the chart page and by the global X
// axis page. Every edit writes into the axis shown and raises Edited.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include "plotkit/pages/PageWidgets.h"

class QGridLayout;

namespace PlotKit {

class Axis;

class AxisEditor : public QWidget {
  Q_OBJECT
 public:
  // `compactNames`: the alignment list of the global X axis page ("LeftTop" ...).
  explicit AxisEditor(bool compactNames, QWidget* parent = nullptr);
  // Shows `axis` (none: blank and disabled); filling writes nothing back.
  void ShowAxis(Axis* axis);
  Axis* Shown() const { return axis_; }
  // Lets go of the axis shown without touching the controls: its owner is going,
  // and an edit still pending in a box then writes nothing.
  void Forget() {
    axis_ = nullptr;
    loaded_ = false;
  }
  TextBlock& TitleBox() const { return *title_; }

 signals:
  void Edited();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Gives each row of the scale's switches the height its check boxes ask for
  // at the font they now have.
  void FitSwitchRows();
  template <class F>
  void Edit(F&& write);
  Axis* axis_ = nullptr;
  bool loaded_ = false;
  TextBlock* title_;
  QLineEdit *units_, *format_;
  ValueList *alignment_, *majorTick_, *minorTick_;
  QSpinBox *titleRotation_, *labelRotation_, *minorDivisions_;
  QCheckBox *wrap_, *labelMajor_, *autoMax_, *autoMin_, *categories_, *dateGroup_, *log_, *reverse_, *stack_,
      *autoMajor_, *autoMinor_;
  QDoubleSpinBox *axisWidth_, *scaleMax_, *scaleMin_, *majorDivision_, *majorWidth_, *minorWidth_;
  ColorEntry *axisColor_, *majorColor_, *minorColor_;
  QGridLayout* switches_;
};

}  // namespace PlotKit
