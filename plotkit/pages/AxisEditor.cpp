/*
 * Builds the form for one axis and keeps it in step with the Axis object it is shown. ShowAxis
 * fills the controls from the axis, or blanks and disables them for null, and each control's
 * signal leads back through Edit, which calls one setter on the axis and raises Edited. The
 * constructor wires the controls once; the connections look up axis_ when they fire, so they serve
 * whichever axis is shown at the time. The flag loaded_ separates filling from editing: it is
 * false while ShowAxis runs, and nothing is written then. The axis is borrowed, so its owner must
 * show another one or call Forget before it goes.
 */
#include "plotkit/pages/AxisEditor.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <cmath>
#include <utility>

#include "plotkit/model/Axis.h"
#include "platform/Screen.h"

namespace PlotKit {

namespace {
QSpinBox* WholeBox(int minimum, int maximum, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(minimum, maximum);
  return box;
}
}  // namespace

AxisEditor::AxisEditor(bool compactNames, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  // The frames stand two by two and the title's fields two to a row, so that
  // the pages that show the editor fit a small screen.
  auto* titleBox = new QGroupBox(QStringLiteral("Title"), this);
  auto* t = new QGridLayout(titleBox);
  // The title's box of three lines stands beside the alignment and the rotation.
  t->addWidget(new QLabel(QStringLiteral("Title:"), titleBox), 0, 0, Qt::AlignTop);
  t->addWidget(title_ = new TextBlock(3, titleBox), 0, 1, 2, 1);
  title_->setObjectName(QStringLiteral("TBAxisTitle"));
  t->addWidget(new QLabel(QStringLiteral("Alignment:"), titleBox), 0, 2);
  t->addWidget(alignment_ = new ValueList(PageLists::TitleAlignments(compactNames), titleBox), 0, 3);
  t->addWidget(new QLabel(QStringLiteral("Rotation:"), titleBox), 1, 2);
  t->addWidget(titleRotation_ = WholeBox(-360, 360, titleBox), 1, 3);
  t->addWidget(new QLabel(QStringLiteral("Units:"), titleBox), 2, 0);
  t->addWidget(units_ = new QLineEdit(titleBox), 2, 1);
  t->addWidget(wrap_ = new QCheckBox(compactNames ? QStringLiteral("Wrap Title") : QStringLiteral("Wrap Text"), titleBox), 2, 3);
  grid->addWidget(titleBox, 0, 0, 1, 2);

  auto* lineBox = new QGroupBox(QStringLiteral("Axis Line"), this);
  auto* l = new QFormLayout(lineBox);
  // The width is typed with decimals, as the other widths are, and kept in whole
  // pixels (a half to the even one).
  l->addRow(QStringLiteral("Width:"), axisWidth_ = NumberBox(0, 100, 2, lineBox));
  l->addRow(QStringLiteral("Color:"), axisColor_ = new ColorEntry(lineBox));
  grid->addWidget(lineBox, 1, 0);

  auto* scaleBox = new QGroupBox(QStringLiteral("Scale"), this);
  auto* s = new QFormLayout(scaleBox);
  // The check box stands where the form would have a label, so the switch and the number it
  // governs share one row.
  s->addRow(autoMax_ = new QCheckBox(QStringLiteral("Auto Max"), scaleBox), scaleMax_ = NumberBox(-1e12, 1e12, 4, scaleBox));
  s->addRow(autoMin_ = new QCheckBox(QStringLiteral("Auto Min"), scaleBox), scaleMin_ = NumberBox(-1e12, 1e12, 4, scaleBox));
  s->addRow(QStringLiteral("Format:"), format_ = new QLineEdit(scaleBox));
  s->addRow(QStringLiteral("Label Rotation:"), labelRotation_ = WholeBox(-360, 360, scaleBox));
  // The grid is made without a parent and gets its owner when the form takes it as a row. The
  // pointer is kept because FitSwitchRows walks the grid again at later font and style changes.
  auto* switches = switches_ = new QGridLayout;
  switches->addWidget(categories_ = new QCheckBox(QStringLiteral("Categories"), scaleBox), 0, 0);
  switches->addWidget(dateGroup_ = new QCheckBox(QStringLiteral("Date Group"), scaleBox), 0, 1);
  switches->addWidget(stack_ = new QCheckBox(QStringLiteral("Stack"), scaleBox), 0, 2);
  switches->addWidget(log_ = new QCheckBox(QStringLiteral("Log"), scaleBox), 1, 0);
  // Spans columns 1 and 2, so both cells of the second row lead to this box when FitSwitchRows
  // looks them up.
  switches->addWidget(reverse_ = new QCheckBox(QStringLiteral("Reverse Order"), scaleBox), 1, 1, 1, 2);
  s->addRow(switches);
  // Must follow the adding of the switches, since the heights are read from the boxes standing in
  // the grid.
  FitSwitchRows();
  grid->addWidget(scaleBox, 2, 0);

  auto* majorBox = new QGroupBox(QStringLiteral("Major Divisions"), this);
  auto* m = new QFormLayout(majorBox);
  m->addRow(autoMajor_ = new QCheckBox(QStringLiteral("Auto"), majorBox), majorDivision_ = NumberBox(0, 1e12, 4, majorBox));
  m->addRow(QStringLiteral("Width:"), majorWidth_ = NumberBox(0, 100, 2, majorBox));
  m->addRow(QStringLiteral("Color:"), majorColor_ = new ColorEntry(majorBox));
  m->addRow(QStringLiteral("Tick:"), majorTick_ = new ValueList(PageLists::TickPositions(), majorBox));
  m->addRow(labelMajor_ = new QCheckBox(QStringLiteral("Label"), majorBox));
  grid->addWidget(majorBox, 1, 1);

  auto* minorBox = new QGroupBox(QStringLiteral("Minor Divisions"), this);
  auto* n = new QFormLayout(minorBox);
  n->addRow(autoMinor_ = new QCheckBox(QStringLiteral("Auto"), minorBox), minorDivisions_ = WholeBox(0, 1000, minorBox));
  n->addRow(QStringLiteral("Width:"), minorWidth_ = NumberBox(0, 100, 2, minorBox));
  n->addRow(QStringLiteral("Color:"), minorColor_ = new ColorEntry(minorBox));
  n->addRow(QStringLiteral("Tick:"), minorTick_ = new ValueList(PageLists::TickPositions(), minorBox));
  grid->addWidget(minorBox, 2, 1);

  // The controls keep the names of the page's design, for tests and tools.
  const std::pair<QWidget*, const char*> named[] = {
      {units_, "TBUnits"}, {wrap_, "CBWrapTitle"}, {alignment_, "CBTitleAlignment"},
      {titleRotation_, "EBTitleRotation"}, {axisColor_, "EBColor6"}, {axisWidth_, "EBAxisLineWidth"},
      {scaleMax_, "EBScaleMax"}, {autoMax_, "CBAutoScaleMax"}, {scaleMin_, "EBScaleMin"},
      {autoMin_, "CBAutoScaleMin"}, {format_, "TBScaleFormat"}, {labelRotation_, "EBLabelRotation"},
      {categories_, "CBCategories"}, {dateGroup_, "CBDateGroup"}, {log_, "CBLog"}, {reverse_, "CBReverseOrder"},
      {stack_, "CBStack"}, {majorDivision_, "EBMajorDivision"}, {autoMajor_, "CBAutoMajorDivision"},
      {majorColor_, "EBColor7"}, {majorWidth_, "EBMajorWidth"}, {majorTick_, "CBMajorTick"},
      {labelMajor_, "CBLabelMajorDivision"}, {minorDivisions_, "EBMinorDivisions"},
      {autoMinor_, "CBAutoMinorDivisions"}, {minorColor_, "EBColor8"}, {minorWidth_, "EBMinorWidth"},
      {minorTick_, "CBMinorTick"}};
  for (const auto& [widget, name] : named) widget->setObjectName(QString::fromLatin1(name));

  // These helpers take the setter as a member pointer and capture it and the box by value, because
  // the connection outlives the helper. The axis is not captured: axis_ is read when the signal
  // comes, so one connection serves every axis shown later.
  auto text = [this](QLineEdit* box, void (Axis::*set)(const std::string&)) {
    connect(box, &QLineEdit::editingFinished, this, [this, box, set] { Edit([&] { (axis_->*set)(box->text().toStdString()); }); });
  };
  connect(title_, &TextBlock::Edited, this, [this] { Edit([&] { axis_->SetTitle(title_->Text()); }); });
  text(units_, &Axis::SetUnits);
  text(format_, &Axis::SetScaleFormat);
  auto check = [this](QCheckBox* box, void (Axis::*set)(bool)) {
    connect(box, &QCheckBox::toggled, this, [this, set](bool on) { Edit([&] { (axis_->*set)(on); }); });
  };
  check(wrap_, &Axis::SetWrapTitle);
  check(labelMajor_, &Axis::SetLabelMajorDivision);
  check(dateGroup_, &Axis::SetDateGroup);
  check(log_, &Axis::SetAxisLog);
  check(reverse_, &Axis::SetReverseOrder);
  check(stack_, &Axis::SetStackData);
  connect(categories_, &QCheckBox::toggled, this, [this](bool on) { Edit([&] { axis_->SetCategories(on); }); });
  // Ties a switch to the entry it overrides. The greying stands outside Edit, so it also follows
  // the switch while ShowAxis is filling or no axis is shown; only the write is held back. Ticking
  // Auto Max, for example, disables scaleMax_ and calls SetAutoScaleMax(true), while the number in
  // the box stays as it was. Unticking it sends only the switch; the number is written when its
  // own box is next edited.
  auto automatic = [this](QCheckBox* box, QWidget* entry, void (Axis::*set)(bool)) {
    connect(box, &QCheckBox::toggled, this, [this, entry, set](bool on) {
      entry->setEnabled(!on);
      Edit([&] { (axis_->*set)(on); });
    });
  };
  automatic(autoMax_, scaleMax_, &Axis::SetAutoScaleMax);
  automatic(autoMin_, scaleMin_, &Axis::SetAutoScaleMin);
  automatic(autoMajor_, majorDivision_, &Axis::SetAutoMajorDivision);
  automatic(autoMinor_, minorDivisions_, &Axis::SetAutoMinorDivisions);
  // The write waits for editingFinished, so half-typed numbers such as the 1 of 150 never reach
  // the axis. Filling the box with setValue does not raise this signal.
  auto number = [this](QDoubleSpinBox* box, void (Axis::*set)(double)) {
    connect(box, &QDoubleSpinBox::editingFinished, this, [this, box, set] { Edit([&] { (axis_->*set)(box->value()); }); });
  };
  number(scaleMax_, &Axis::SetScaleMaximum);
  number(scaleMin_, &Axis::SetScaleMinimum);
  number(majorDivision_, &Axis::SetMajorDivision);
  number(majorWidth_, &Axis::SetMajorWidth);
  number(minorWidth_, &Axis::SetMinorWidth);
  auto whole = [this](QSpinBox* box, void (Axis::*set)(int32_t)) {
    connect(box, &QSpinBox::editingFinished, this, [this, box, set] { Edit([&] { (axis_->*set)(box->value()); }); });
  };
  whole(titleRotation_, &Axis::SetTitleTextRotation);
  whole(labelRotation_, &Axis::SetLabelTextRotation);
  // Not wired through the number helper because the value is rounded on its way: 2.5 is stored as
  // 2 and 3.5 as 4. The box goes on showing what was typed until the axis is shown again.
  connect(axisWidth_, &QDoubleSpinBox::editingFinished, this,
          [this] { Edit([&] { axis_->SetAxisWidth(platform::RoundHalfEven(axisWidth_->value())); }); });
  whole(minorDivisions_, &Axis::SetMinorDivisions);
  auto colour = [this](ColorEntry* box, void (Axis::*set)(uint32_t)) {
    connect(box, &ColorEntry::ValueChanged, this, [this, set](uint32_t v) { Edit([&] { (axis_->*set)(v); }); });
  };
  colour(axisColor_, &Axis::SetAxisColor);
  colour(majorColor_, &Axis::SetMajorColor);
  colour(minorColor_, &Axis::SetMinorColor);
  // The lists use activated, which comes from a choice by the user and not from setCurrentIndex.
  // Value() is asked only when an entry is current; otherwise 38 is written in its place, and the
  // two tick lists below do the same with 2.
  connect(alignment_, &QComboBox::activated, this, [this] {
    Edit([&] { axis_->SetTitleAlignment(alignment_->currentIndex() < 0 ? 38 : alignment_->Value()); });
  });
  connect(majorTick_, &QComboBox::activated, this, [this] {
    Edit([&] { axis_->SetMajorTickPosition(static_cast<TickPositionEnum>(majorTick_->currentIndex() < 0 ? 2 : majorTick_->Value())); });
  });
  connect(minorTick_, &QComboBox::activated, this, [this] {
    Edit([&] { axis_->SetMinorTickPosition(static_cast<TickPositionEnum>(minorTick_->currentIndex() < 0 ? 2 : minorTick_->Value())); });
  });
  // Has to come after the connections. Check boxes start unticked, so the blank state's
  // setChecked(true) on the four automatic switches raises toggled, and that is what greys their
  // number entries.
  ShowAxis(nullptr);
}

// The base class handles every change first. Other kinds of change, such as being enabled or
// disabled, come through here too and leave the row heights alone.
void AxisEditor::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) FitSwitchRows();
}

void AxisEditor::FitSwitchRows() {
  // The rows of switches stand in a grid of their own inside the scale's form,
  // whose remembered sizes a new font need not renew (a page drawn while hidden
  // keeps them): without a height of their own the rows close up on the larger
  // boxes. The switches have their new font when the editor hears of it.
  for (int row = 0; row < switches_->rowCount(); ++row) {
    // Starts from zero for each row, so the minimum can also shrink when the font becomes smaller.
    // Boxes asking for 17, 17 and 21 pixels give their row 21.
    int height = 0;
    // A cell may be empty, and a spanning box is met once for each column it covers; taking the
    // maximum makes the repeat harmless.
    for (int column = 0; column < switches_->columnCount(); ++column)
      if (QLayoutItem* item = switches_->itemAtPosition(row, column); item && item->widget())
        height = std::max(height, item->widget()->sizeHint().height());
    switches_->setRowMinimumHeight(row, height);
  }
}

// The one way from a control to the axis. It drops the write while ShowAxis fills the controls and
// when no axis is held. Edited comes after the write, so a listener reads the new value from the
// axis, and it is raised even if the value written equals the old one. A new control should write
// through here, or filling it would write back and count as an edit.
template <class F>
void AxisEditor::Edit(F&& write) {
  if (!loaded_ || !axis_) return;
  write();
  emit Edited();
}

void AxisEditor::ShowAxis(Axis* axis) {
  // Cleared before anything else, because the calls below raise signals: setChecked raises
  // toggled, and disabling the editor can take the focus from a box and finish its pending edit.
  // With the flag already false, that edit does not land on the axis just taken over.
  loaded_ = false;
  axis_ = axis;
  setEnabled(axis != nullptr);
  if (axis) {
    const Axis& a = *axis;
    title_->SetText(a.Title());
    units_->setText(QString::fromStdString(a.Units()));
    format_->setText(QString::fromStdString(a.ScaleFormat()));
    alignment_->SetValue(a.TitleAlignment());
    titleRotation_->setValue(a.TitleTextRotation());
    wrap_->setChecked(a.WrapTitle());
    axisWidth_->setValue(a.AxisWidth());
    axisColor_->SetValue(a.AxisColor());
    autoMax_->setChecked(a.AutoScaleMax());
    scaleMax_->setValue(a.ScaleMaximum());
    // Set outright for each automatic pair and not left to toggled, which stays silent when the
    // new axis has the same tick as the one shown before.
    scaleMax_->setEnabled(!a.AutoScaleMax());
    autoMin_->setChecked(a.AutoScaleMin());
    scaleMin_->setValue(a.ScaleMinimum());
    scaleMin_->setEnabled(!a.AutoScaleMin());
    labelRotation_->setValue(a.LabelTextRotation());
    categories_->setChecked(a.Categories());
    dateGroup_->setChecked(a.DateGroup());
    log_->setChecked(a.AxisLog());
    reverse_->setChecked(a.ReverseOrder());
    stack_->setChecked(a.StackData());
    autoMajor_->setChecked(a.AutoMajorDivision());
    majorDivision_->setValue(a.MajorDivision());
    majorDivision_->setEnabled(!a.AutoMajorDivision());
    majorWidth_->setValue(a.MajorWidth());
    majorColor_->SetValue(a.MajorColor());
    // The list deals in plain numbers, so the enum is cast here and cast back when the user picks
    // an entry.
    majorTick_->SetValue(static_cast<int32_t>(a.MajorTickPosition()));
    labelMajor_->setChecked(a.LabelMajorDivision());
    autoMinor_->setChecked(a.AutoMinorDivisions());
    minorDivisions_->setValue(a.MinorDivisions());
    minorDivisions_->setEnabled(!a.AutoMinorDivisions());
    minorWidth_->setValue(a.MinorWidth());
    minorColor_->SetValue(a.MinorColor());
    minorTick_->SetValue(static_cast<int32_t>(a.MinorTickPosition()));
  } else {
    // Nothing to show: the settings of a new axis, with no entry chosen in the lists.
    title_->clear();
    for (QLineEdit* box : {units_, format_}) box->clear();
    for (ValueList* list : {alignment_, majorTick_, minorTick_}) list->setCurrentIndex(-1);
    for (QSpinBox* box : {titleRotation_, labelRotation_}) box->setValue(0);
    // The entries of the four automatic switches are not disabled here by name; the toggled
    // connections do it as the ticks go on.
    for (QCheckBox* box : {labelMajor_, wrap_, autoMax_, autoMin_, autoMajor_, autoMinor_}) box->setChecked(true);
    for (QCheckBox* box : {categories_, dateGroup_, log_, reverse_, stack_}) box->setChecked(false);
    for (ColorEntry* box : {axisColor_, majorColor_, minorColor_}) box->SetValue(0);
    axisWidth_->setValue(1);
    scaleMax_->setValue(0);
    scaleMin_->setValue(0);
    majorDivision_->setValue(10);
    majorWidth_->setValue(1);
    minorDivisions_->setValue(5);
    minorWidth_->setValue(0);
  }
  // Set last, when all controls agree with the axis. Without an axis it stays false, so Edit
  // refuses writes on both of its conditions.
  loaded_ = axis != nullptr;
}

}  // namespace PlotKit
