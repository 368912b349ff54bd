/*
 * Edits a working copy of the label texts, labels_, in which currentLabel_ picks the shown entry,
 * counting from 1. A new selection fills the copy from its first slider; typing and the buttons
 * change only the copy until ApplyChanges carries it to the selected sliders. SetLabelInformation
 * brings the boxes in line with the copy. While it fills them pageReady_ is down, so the change
 * handlers, which test it, return at once and do not take the page's own text for the user's. Add,
 * Insert and Delete alter labels_ first, then the spin's maximum, then call SetLabelInformation.
 */
#include "widgetpack/SliderLabelsPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QStyle>

#include "common/Errors.h"
#include "widgetpack/ControlFrame.h"
#include "widgetpack/PageSupport.h"
#include "widgetpack/ScrollBar.h"
#include "widgetpack/Slider.h"
#include "common/Text.h"

namespace WidgetPack {

using Errors::Arg;

namespace {
// The body is a lambda: a return in it leaves the lambda, not the method around it, and its
// reference captures let it change the method's arguments, as SetLabelInformation does with n.
template <class F>
void SliderLabelsTrap(const char* procedure, std::vector<Arg> args, F&& body) {
  Errors::Trap(WidgetPackContext(), "SliderLabels", procedure, std::move(args), std::forward<F>(body));
}
}  // namespace

SliderLabelsPage::SliderLabelsPage(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Slider Labels"));
  // Two rows of caption and box, then the three buttons, sized from the font.
  lLabelNumber_ = new QLabel(QStringLiteral("Label Number:"), this);
  tbLabelNumber_ = new QLineEdit(this);
  sbLabelNumber_ = new ScrollBar(this);
  sbLabelNumber_->InitProperties();
  sbLabelNumber_->SetLargeChange(1);
  sbLabelNumber_->SetMaxValue(1);
  sbLabelNumber_->SetReverseDirection(true);
  lLabelCaption_ = new QLabel(QStringLiteral("Caption:"), this);
  tbCaption_ = new QLineEdit(this);
  cbInsert_ = new QPushButton(QStringLiteral("Insert"), this);
  cbAdd_ = new QPushButton(QStringLiteral("Add"), this);
  cbDelete_ = new QPushButton(QStringLiteral("Delete"), this);
  const QFontMetrics metrics(font());
  tbLabelNumber_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00000")) + 8);
  tbCaption_->setMinimumWidth(metrics.averageCharWidth() * 16);
  auto* rows = new QGridLayout;
  rows->addWidget(lLabelNumber_, 0, 0);
  rows->addLayout(BoxWithSpin(tbLabelNumber_, sbLabelNumber_), 0, 1);
  rows->addWidget(lLabelCaption_, 1, 0);
  rows->addWidget(tbCaption_, 1, 1);
  rows->setColumnStretch(1, 1);
  StackPage(*this, rows, {cbInsert_, cbAdd_, cbDelete_});
  FilterDigits(*tbLabelNumber_);
  connect(tbLabelNumber_, &QLineEdit::textChanged, this, &SliderLabelsPage::NumberChanged);
  connect(tbCaption_, &QLineEdit::textChanged, this, &SliderLabelsPage::CaptionChanged);
  connect(sbLabelNumber_, &ScrollBar::Change, this, &SliderLabelsPage::SpinChanged);
  connect(cbAdd_, &QPushButton::clicked, this, &SliderLabelsPage::Add);
  connect(cbInsert_, &QPushButton::clicked, this, &SliderLabelsPage::Insert);
  connect(cbDelete_, &QPushButton::clicked, this, &SliderLabelsPage::Delete);
  pageReady_ = true;
  // The copy is still empty here, so this disables both boxes, the spin and Delete; Add and Insert
  // stay usable to make a first label.
  SetLabelInformation(0);
}

void SliderLabelsPage::SetChanged(bool value) {
  // The signal goes out only when the flag flips: a run of key presses announces one change until
  // ApplyChanges lowers the flag.
  if (changed_ == value) return;
  changed_ = value;
  emit ChangedChanged(value);
}

void SliderLabelsPage::SetLabelInformation(int32_t n) {
  SliderLabelsTrap("SetLabelInformation", {Arg(n)}, [&] {
    if (!pageReady_) return;
    // The page's own filling of its boxes changes nothing and marks nothing.
    PageFilling filling(pageReady_);
    const int32_t count = NumberLabels();
    if (count > 0) {
      // Callers may pass a number outside the copy: with 3 labels, 0 shows label 1 and 9 shows
      // label 3.
      n = std::clamp(n, 1, count);
      currentLabel_ = n;
      tbLabelNumber_->setEnabled(true);
      tbLabelNumber_->setText(QString::fromStdString(Text::FixedText(n, 0)));
      sbLabelNumber_->SetEnabled(true);
      sbLabelNumber_->SetValue(n);
      tbCaption_->setEnabled(true);
      tbCaption_->setText(QString::fromStdString(labels_[static_cast<size_t>(n - 1)]));
      cbDelete_->setEnabled(true);
    } else {
      // currentLabel_ keeps its old number here, such as 1 after the only label is deleted, so
      // code that indexes labels_ with it must test it against NumberLabels() first.
      tbLabelNumber_->setEnabled(false);
      tbLabelNumber_->clear();
      sbLabelNumber_->SetEnabled(false);
      tbCaption_->setEnabled(false);
      tbCaption_->clear();
      cbDelete_->setEnabled(false);
    }
  });
}

void SliderLabelsPage::SaveLabelInformation() {
  SliderLabelsTrap("SaveLabelInformation", {}, [&] {
    if (currentLabel_ >= 1 && currentLabel_ <= NumberLabels())
      labels_[static_cast<size_t>(currentLabel_ - 1)] = tbCaption_->text().toStdString();
  });
}

void SliderLabelsPage::SelectionChanged(const std::vector<Slider*>& selected) {
  SliderLabelsTrap("PropertyPage_SelectionChanged", {}, [&] {
    PageFilling filling(pageReady_);
    // An empty selection keeps the former sliders and copy. selected_ holds bare pointers, so the
    // sliders must still exist when ApplyChanges runs.
    if (!selected.empty()) {
      selected_ = selected;
      const Slider& first = *selected.front();
      labels_.clear();
      for (int32_t i = 1; i <= first.NumberCustomLabels(); ++i) labels_.push_back(first.CustomLabels(i).toStdString());
      currentLabel_ = labels_.empty() ? 0 : 1;
    }
    sbLabelNumber_->SetMaxValue(NumberLabels());
  });
  // Called after the lambda, when filling has ended: inside it pageReady_ is down and
  // SetLabelInformation would return without showing the label.
  SetLabelInformation(currentLabel_);
}

void SliderLabelsPage::ApplyChanges() {
  SliderLabelsTrap("PropertyPage_ApplyChanges", {}, [&] {
    for (Slider* slider : selected_) {
      // The count goes first because a slider ignores a label index above its count.
      slider->SetNumberCustomLabels(NumberLabels());
      for (int32_t i = 1; i <= NumberLabels(); ++i)
        slider->SetCustomLabels(i, QString::fromStdString(labels_[static_cast<size_t>(i - 1)]));
    }
    SetChanged(false);
  });
}

void SliderLabelsPage::Add() {
  SliderLabelsTrap("CBAdd_Click", {}, [&] {
    SaveLabelInformation();
    labels_.emplace_back();
    // The maximum is raised before SetLabelInformation sets the spin to the new last number, so
    // that the number lies within its range.
    sbLabelNumber_->SetMaxValue(NumberLabels());
    SetLabelInformation(NumberLabels());
    SetChanged(true);
  });
}

void SliderLabelsPage::Insert() {
  SliderLabelsTrap("CBInsert_Click", {}, [&] {
    // With no label shown there is nothing to copy: Insert then adds a label.
    if (currentLabel_ < 1 || currentLabel_ > NumberLabels()) {
      Add();
      return;
    }
    SaveLabelInformation();
    const std::string copy = labels_[static_cast<size_t>(currentLabel_ - 1)];
    // The copy goes in before the current label and the number stays: with A, B, C and label 2
    // current the list becomes A, B, B, C, and the first B is shown for editing.
    labels_.insert(labels_.begin() + (currentLabel_ - 1), copy);
    sbLabelNumber_->SetMaxValue(NumberLabels());
    SetLabelInformation(currentLabel_);
    SetChanged(true);
  });
}

void SliderLabelsPage::Delete() {
  SliderLabelsTrap("CBDelete_Click", {}, [&] {
    if (currentLabel_ > 0 && currentLabel_ <= NumberLabels())
      labels_.erase(labels_.begin() + (currentLabel_ - 1));
    sbLabelNumber_->SetMaxValue(NumberLabels());
    // The number stays, so the label that followed the deleted one is shown; after deleting label
    // 3 of 3 it is limited to 2.
    SetLabelInformation(currentLabel_);
    SetChanged(true);
  });
}

void SliderLabelsPage::SpinChanged() {
  SliderLabelsTrap("SBLabelNumber_Change", {}, [&] {
    if (!pageReady_) return;
    // The caption box still belongs to the label being left, so it is stored before
    // SetLabelInformation moves currentLabel_.
    SaveLabelInformation();
    SetLabelInformation(sbLabelNumber_->Value());
  });
}

void SliderLabelsPage::NumberChanged() {
  SliderLabelsTrap("TBLabelNumber_Change", {}, [&] {
    if (!pageReady_) return;
    // Nothing needs saving first, since CaptionChanged stores each edit as it is made. A number
    // above the count is replaced in the box by the count.
    SetLabelInformation(WholeNumber(tbLabelNumber_->text()));
  });
}

void SliderLabelsPage::CaptionChanged() {
  SliderLabelsTrap("TBCaption_Change", {}, [&] {
    if (!pageReady_) return;
    if (currentLabel_ >= 1 && currentLabel_ <= NumberLabels()) {
      labels_[static_cast<size_t>(currentLabel_ - 1)] = tbCaption_->text().toStdString();
      SetChanged(true);
    }
  });
}

}  // namespace WidgetPack
