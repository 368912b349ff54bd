#pragma once
// ColumnsPage: the "Columns" property page of entry rows and entry grids. It
// copies the column definitions of the first selected control into a working
// copy, shows one column of it at a time (chosen with a column scroll bar), lets
// the user edit, add, insert and delete columns, and on apply writes the copy to
// every selected control. It never changes a control while the user works.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <variant>

#include "platform/SystemColors.h"
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
namespace InkWell {
class EntryBox;
}
namespace WidgetPack {
class DisplayControl;
class ScrollBar;
}  // namespace WidgetPack

namespace CellMat {

class EntryGrid;
class EntryRow;

// One column of the working copy.
struct ColumnInformation {
  double Width = 0;  // twips
  QString DataField;
  int32_t Alignment = 0;
  int32_t EntryType = 0;
  QString DisplayFormat, InternalFormat;
  bool Enabled = false, AllowNull = false, AllowZeroLength = false, Visible = false;
  bool Max = false;
  double MaxValue = 0;
  bool Min = false;
  double MinValue = 0;
  int32_t Base = 0;
  uint32_t BackColor = 0;
  int32_t ButtonDisplay = 0;
  uint32_t ButtonBackColor = 0;
  QString ButtonCaption;
  int32_t ButtonWidth = 0;
  bool ButtonAutoWidth = false, ButtonVisible = false, ShowButtonOnFocus = false, ButtonCanGetFocus = false;
  double DefaultDateSelectValue = 0;
  QString ToolTipText;
  QString Caption, Units;  // entry grid only
  bool UpdateDateSelect = false;  // entry grid only
};

// The values of a column that Add and Insert create.
ColumnInformation NewColumnInformation();

class ColumnsPage : public QWidget {
  Q_OBJECT
 public:
  using Control = std::variant<EntryRow*, EntryGrid*>;
  explicit ColumnsPage(QWidget* parent = nullptr);

  // The host's selection and its notifications.
  void SetSelectedControls(std::vector<Control> controls) { selected_ = std::move(controls); }
  void SelectionChanged();
  void ApplyChanges();
  bool Changed() const { return changed_; }

  // The buttons and the column scroll bar.
  void Add();
  void Insert();
  void Delete();
  void ShowColumn(int32_t column);  // as the column scroll bar moving there

  // State (tests).
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  int32_t CurrentColumn() const { return currentColumn_; }
  const std::vector<ColumnInformation>& WorkingColumns() const { return columns_; }

  // The fields (tests and the host).
  QLineEdit* TBFieldName() const { return tbFieldName_; }
  QLineEdit* TBCaption() const { return tbCaption_; }
  QCheckBox* CBVisible() const { return cbVisible_; }
  QComboBox* CBEntryType() const { return cbEntryType_; }
  InkWell::EntryBox* EBWidth() const { return ebWidth_; }
  InkWell::EntryBox* EBBase() const { return ebBase_; }
  InkWell::EntryBox* EBColumnMin() const { return ebColumnMin_; }
  InkWell::EntryBox* EBColumnMax() const { return ebColumnMax_; }
  InkWell::EntryBox* EBBackColor() const { return ebBackColor_; }
  InkWell::EntryBox* EBButtonBackColor() const { return ebButtonBackColor_; }
  InkWell::EntryBox* EBDefaultDateSelect() const { return ebDefaultDateSelect_; }
  const platform::CustomColors& CustomColors() const { return customColors_; }
  WidgetPack::ScrollBar* SBColumnNumber() const { return sbColumn_; }
  WidgetPack::DisplayControl* CBInsert() const { return cbInsert_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The least sizes of the fields and buttons, from the page's font.
  void SizeFromFont();
  // The boxes whose values have one form (a colour, a date column's limits)
  // as wide as their longest value needs in their font, at least a field's width.
  void SizeValueBoxes();
  void SetColumnInformation();
  void SaveColumnInformation();
  void ScrollChanged();
  void MarkChanged();
  void SetFieldsEnabled(bool on);
  void FollowEntryType();
  void ChooseColor(InkWell::EntryBox* box);

  std::vector<Control> selected_;
  std::vector<ColumnInformation> columns_;
  int32_t currentColumn_ = 0;
  bool gateOpen_ = true;  // while closed, the fields and the copy are not exchanged
  bool filling_ = false;  // the page itself is putting a column into the fields
  bool changed_ = false;
  bool gridSelected_ = false;
  // The colour dialog's custom colours, kept for the page's life; white until the user defines some.
  platform::CustomColors customColors_{};

  QLabel* lColumnNumber_ = nullptr;
  WidgetPack::ScrollBar* sbColumn_ = nullptr;
  QLineEdit *tbCaption_ = nullptr, *tbUnits_ = nullptr, *tbFieldName_ = nullptr, *tbDisplayFormat_ = nullptr,
            *tbInternalFormat_ = nullptr, *tbToolTipText_ = nullptr, *tbButtonCaption_ = nullptr;
  InkWell::EntryBox *ebWidth_ = nullptr, *ebBackColor_ = nullptr, *ebBase_ = nullptr, *ebColumnMin_ = nullptr,
                    *ebColumnMax_ = nullptr, *ebDefaultDateSelect_ = nullptr, *ebButtonBackColor_ = nullptr,
                    *ebButtonWidth_ = nullptr;
  QComboBox *cbAlignment_ = nullptr, *cbEntryType_ = nullptr, *cbButtonDisplay_ = nullptr;
  QCheckBox *cbVisible_ = nullptr, *cbEnabled_ = nullptr, *cbAllowNull_ = nullptr, *cbAllowZeroLength_ = nullptr,
            *cbColumnMin_ = nullptr, *cbColumnMax_ = nullptr, *cbUpdateDateSelect_ = nullptr,
            *cbButtonAutoWidth_ = nullptr, *cbButtonVisible_ = nullptr, *cbShowButtonOnFocus_ = nullptr,
            *cbButtonCanGetFocus_ = nullptr;
  WidgetPack::DisplayControl *cbInsert_ = nullptr, *cbAdd_ = nullptr, *cbDelete_ = nullptr;
  std::vector<QWidget*> fields_;  // the fields sized from the font
  QSize field_;                   // a field's least size in the page's font
};

}  // namespace CellMat
