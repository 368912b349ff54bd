#pragma once
// The "Tab Properties" page of the tab strip: edits a working copy of the tabs
// (caption, width, display; add, insert, delete) and of each contained control's
// alignment and tabs, loaded from the first selected strip and written into every
// selected strip on Apply. Every strip keeps its own contained controls: the
// page carries a copy of each strip's records, moves their tab flags with the
// tabs on Insert and Delete, and applies each strip's records to that strip only.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "widgetpack/ControlProperties.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace WidgetPack {

class ScrollBar;
class Tabs;

class TabPropertiesPage : public QWidget {
  Q_OBJECT
 public:
  explicit TabPropertiesPage(QWidget* parent = nullptr);

  void SelectionChanged(const std::vector<Tabs*>& selected);
  void ApplyChanges();
  bool Changed() const { return changed_; }
  void SetChanged(bool value);

  // The working copy and the page's controls, for tests.
  int32_t PageNumberTabs() const { return static_cast<int32_t>(captions_.size()); }
  int32_t CurrentTabNumber() const { return currentTab_; }
  int32_t CurrentControlNumber() const { return currentControl_; }
  const std::vector<std::string>& TabCaptions() const { return captions_; }
  const std::vector<int32_t>& TabWidths() const { return widths_; }
  const std::vector<bool>& TabDisplays() const { return displays_; }
  // The working records of the shown strip (the first selected).
  const std::vector<std::shared_ptr<ControlProperties>>& ControlRecords() const;
  QLineEdit* TabNumberBox() const { return tbTabNumber_; }
  QLineEdit* CaptionBox() const { return tbCaption_; }
  QLineEdit* WidthBox() const { return tbTabWidth_; }
  QCheckBox* DisplayBox() const { return cbDisplay_; }
  QLineEdit* ControlNumberBox() const { return tbControlNumber_; }
  QLabel* ControlName() const { return lControlName_; }
  QCheckBox* ShowOnTabBox() const { return cbShowOnTab_; }
  QComboBox* PositionBox() const { return cbPosition_; }
  ScrollBar* TabSpin() const { return sbTabNumber_; }
  ScrollBar* ControlSpin() const { return sbControlNumber_; }
  QPushButton* InsertButton() const { return cbInsert_; }
  QPushButton* AddButton() const { return cbAdd_; }
  QPushButton* DeleteButton() const { return cbDelete_; }

 signals:
  void ChangedChanged(bool changed);

 private:
  struct Strip {
    Tabs* Control = nullptr;
    std::vector<std::shared_ptr<ControlProperties>> Records;
  };
  void SetTabInformation(int32_t tabNumber, int32_t controlNumber);
  void SaveTabInformation();
  void SetNumberTabsOfRecords();
  void Add();
  void Insert();
  void Delete();
  ControlProperties* ShownRecord() const;

  bool pageReady_ = true;
  bool changed_ = false;
  int32_t currentTab_ = 0;
  int32_t currentControl_ = 1;
  std::vector<std::string> captions_;
  std::vector<int32_t> widths_;
  std::vector<bool> displays_;
  std::vector<Strip> strips_;
  std::vector<std::shared_ptr<ControlProperties>> noRecords_;
  QLineEdit* tbTabNumber_;
  ScrollBar* sbTabNumber_;
  QLineEdit* tbCaption_;
  QLineEdit* tbTabWidth_;
  QCheckBox* cbDisplay_;
  QLineEdit* tbControlNumber_;
  ScrollBar* sbControlNumber_;
  QLabel* lControlName_;
  QCheckBox* cbShowOnTab_;
  QComboBox* cbPosition_;
  QPushButton* cbInsert_;
  QPushButton* cbAdd_;
  QPushButton* cbDelete_;
};

}  // namespace WidgetPack
