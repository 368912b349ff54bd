#pragma once
// The "Slider Labels" property page: edits the custom label texts of the
// selected sliders on a copy taken from the first of them, and writes the copy
// to every selected slider when the changes are applied.

#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace WidgetPack {

class ScrollBar;
class Slider;

class SliderLabelsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SliderLabelsPage(QWidget* parent = nullptr);

  // The host shows the page for a new selection.
  void SelectionChanged(const std::vector<Slider*>& selected);
  // The host applies the page's changes to the selected sliders.
  void ApplyChanges();
  // True while the page holds changes not yet applied.
  bool Changed() const { return changed_; }
  void SetChanged(bool value);

  // The page's copy and its controls, for tests.
  int32_t NumberLabels() const { return static_cast<int32_t>(labels_.size()); }
  int32_t CurrentLabel() const { return currentLabel_; }
  const std::vector<std::string>& Labels() const { return labels_; }
  QLineEdit* LabelNumberBox() const { return tbLabelNumber_; }
  QLineEdit* CaptionBox() const { return tbCaption_; }
  ScrollBar* LabelNumberSpin() const { return sbLabelNumber_; }
  QPushButton* InsertButton() const { return cbInsert_; }
  QPushButton* AddButton() const { return cbAdd_; }
  QPushButton* DeleteButton() const { return cbDelete_; }

 signals:
  void ChangedChanged(bool changed);

 private:
  void SetLabelInformation(int32_t number);
  void SaveLabelInformation();
  void Add();
  void Insert();
  void Delete();
  void NumberChanged();
  void CaptionChanged();
  void SpinChanged();

  bool pageReady_ = true;
  bool changed_ = false;
  int32_t currentLabel_ = 0;
  std::vector<std::string> labels_;
  std::vector<Slider*> selected_;
  QLabel* lLabelNumber_;
  QLineEdit* tbLabelNumber_;
  ScrollBar* sbLabelNumber_;
  QLabel* lLabelCaption_;
  QLineEdit* tbCaption_;
  QPushButton* cbInsert_;
  QPushButton* cbAdd_;
  QPushButton* cbDelete_;
};

}  // namespace WidgetPack
