#include "cellmat/ColumnsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "inkwell/EntryBox.h"
#include "platform/Screen.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/PageSupport.h"
#include "widgetpack/ScrollBar.h"

using InkWell::EntryBox;

namespace CellMat {

ColumnInformation NewColumnInformation() {
  ColumnInformation c;
  c.Width = 1000;
  c.Alignment = 1;
  c.EntryType = InkWell::Text;
  c.Enabled = c.AllowNull = c.Visible = c.ButtonVisible = c.ButtonCanGetFocus = true;
  c.Base = 10;
  c.BackColor = WindowBackgroundColor;
  c.ButtonBackColor = ButtonFaceColor;
  c.ButtonWidth = 16;
  c.DefaultDateSelectValue = InkWell::NoDate;
  return c;
}

namespace {

// A place in twips (left, top, width, height) as pixels.
QRect Place(int left, int top, int width, int height) {
  return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
               platform::TwipsToPixelsY(height));
}

// The item whose data is `value` becomes current; none carries it: the list keeps its item.
void Select(QComboBox* list, int32_t value) {
  const int i = list->findData(value);
  if (i >= 0) list->setCurrentIndex(i);
}

int32_t Selected(const QComboBox* list, int32_t none) {
  return list->currentIndex() < 0 ? none : list->currentData().toInt();
}

template <class T>
void ReadColumn(T& c, int32_t i, ColumnInformation& r) {
  r.Width = c.ColumnWidth(i);
  r.DataField = c.ColumnDataField(i);
  r.Alignment = c.ColumnAlignment(i);
  r.EntryType = c.ColumnEntryType(i);
  r.DisplayFormat = c.ColumnDisplayFormat(i);
  r.InternalFormat = c.ColumnInternalFormat(i);
  r.Enabled = c.ColumnEnabled(i);
  r.AllowNull = c.ColumnAllowNull(i);
  r.AllowZeroLength = c.ColumnAllowZeroLength(i);
  r.Visible = c.ColumnVisible(i);
  r.Max = c.ColumnMax(i);
  r.MaxValue = c.ColumnMaxValue(i);
  r.Min = c.ColumnMin(i);
  r.MinValue = c.ColumnMinValue(i);
  r.Base = c.ColumnBase(i);
  r.BackColor = c.ColumnBackColor(i);
  r.ButtonDisplay = c.ColumnButtonDisplay(i);
  r.ButtonBackColor = c.ColumnButtonBackColor(i);
  r.ButtonCaption = c.ColumnButtonCaption(i);
  r.ButtonWidth = c.ColumnButtonWidth(i);
  r.ButtonAutoWidth = c.ColumnButtonAutoWidth(i);
  r.ButtonVisible = c.ColumnButtonVisible(i);
  r.ShowButtonOnFocus = c.ColumnShowButtonOnFocus(i);
  r.ButtonCanGetFocus = c.ColumnButtonCanGetFocus(i);
  r.DefaultDateSelectValue = c.ColumnDefaultDateSelectValue(i);
  r.ToolTipText = c.ColumnToolTipText(i);
  if constexpr (std::is_same_v<T, EntryGrid>) {
    r.Caption = c.ColumnCaption(i);
    r.Units = c.ColumnUnits(i);
    r.UpdateDateSelect = c.UpdateDateSelect(i);
  }
}

template <class T>
void WriteColumn(T& c, int32_t i, const ColumnInformation& r) {
  if constexpr (std::is_same_v<T, EntryGrid>)
    c.SetColumnWidth(i, r.Width);
  else
    c.SetColumnWidth(i, WidgetPack::RoundEven(r.Width));
  c.SetColumnDataField(i, r.DataField);
  c.SetColumnAlignment(i, r.Alignment);
  c.SetColumnEntryType(i, r.EntryType);
  c.SetColumnDisplayFormat(i, r.DisplayFormat);
  c.SetColumnInternalFormat(i, r.InternalFormat);
  c.SetColumnEnabled(i, r.Enabled);
  c.SetColumnAllowNull(i, r.AllowNull);
  c.SetColumnAllowZeroLength(i, r.AllowZeroLength);
  c.SetColumnVisible(i, r.Visible);
  c.SetColumnMax(i, r.Max);
  c.SetColumnMaxValue(i, r.MaxValue);
  c.SetColumnMin(i, r.Min);
  c.SetColumnMinValue(i, r.MinValue);
  c.SetColumnBase(i, r.Base);
  c.SetColumnBackColor(i, r.BackColor);
  c.SetColumnButtonDisplay(i, r.ButtonDisplay);
  c.SetColumnButtonBackColor(i, r.ButtonBackColor);
  c.SetColumnButtonCaption(i, r.ButtonCaption);
  c.SetColumnButtonWidth(i, r.ButtonWidth);
  c.SetColumnButtonAutoWidth(i, r.ButtonAutoWidth);
  c.SetColumnButtonVisible(i, r.ButtonVisible);
  c.SetColumnShowButtonOnFocus(i, r.ShowButtonOnFocus);
  c.SetColumnButtonCanGetFocus(i, r.ButtonCanGetFocus);
  c.SetColumnDefaultDateSelectValue(i, r.DefaultDateSelectValue);
  c.SetColumnToolTipText(i, r.ToolTipText);
  if constexpr (std::is_same_v<T, EntryGrid>) {
    c.SetColumnCaption(i, r.Caption);
    c.SetColumnUnits(i, r.Units);
    c.SetUpdateDateSelect(i, r.UpdateDateSelect);
  }
}

}  // namespace

ColumnsPage::ColumnsPage(QWidget* parent) : QWidget(parent) {
  Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_Initialize", {}, [&] {
    resize(platform::TwipsToPixelsX(6915), platform::TwipsToPixelsY(4350));
    auto label = [this](const char* text, int left, int top) {
      auto* l = new QLabel(QString::fromLatin1(text), this);
      l->move(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top));
      l->adjustSize();
      return l;
    };
    auto text = [&](const char* caption, int left, int top, QRect place) {
      if (caption) label(caption, left, top);
      auto* t = new QLineEdit(this);
      t->setGeometry(place);
      connect(t, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
      return t;
    };
    auto box = [&](const char* caption, int left, int top, QRect place, int32_t type) {
      if (caption) label(caption, left, top);
      auto* b = new EntryBox(this);
      b->InitProperties();
      b->SetEntryType(type);
      b->SetAllowNull(false);
      b->SetAllowZeroLength(false);
      b->SetFontSize(8.25f);
      b->SetForeColor(ButtonTextColor);
      b->setGeometry(place);
      connect(b, &EntryBox::ValueChanged, this, [this] { MarkChanged(); });
      return b;
    };
    auto check = [&](const char* caption, QRect place) {
      auto* c = new QCheckBox(QString::fromLatin1(caption), this);
      c->setGeometry(place);
      connect(c, &QCheckBox::clicked, this, [this] { MarkChanged(); });
      return c;
    };
    auto list = [&](const char* caption, int left, int top, QRect place,
                    std::initializer_list<std::pair<const char*, int32_t>> items) {
      label(caption, left, top);
      auto* l = new QComboBox(this);
      l->setGeometry(place);
      for (const auto& [name, value] : items) l->addItem(QString::fromLatin1(name), value);
      connect(l, &QComboBox::activated, this, [this] { MarkChanged(); });
      return l;
    };
    label("Column Number:", 120, 120);
    lColumnNumber_ = new QLabel(this);
    lColumnNumber_->setFrameStyle(QFrame::Box | QFrame::Plain);
    lColumnNumber_->setGeometry(Place(1350, 90, 1755, 315));
    sbColumn_ = new WidgetPack::ScrollBar(this);
    sbColumn_->InitProperties();
    sbColumn_->setGeometry(Place(3105, 90, 240, 315));
    sbColumn_->SetReverseDirection(true);
    sbColumn_->SetMaxValue(1);
    sbColumn_->SetLargeChange(1);
    connect(sbColumn_, &WidgetPack::ScrollBar::Change, this, [this] { ScrollChanged(); });
    tbCaption_ = text("Label:", 120, 450, Place(1350, 405, 1995, 315));
    tbUnits_ = text("Units:", 120, 780, Place(1350, 720, 1995, 315));
    ebWidth_ = box("Width:", 120, 1110, Place(1350, 1035, 1995, 315), InkWell::WholeNumber);
    ebWidth_->SetMin(true);
    ebBackColor_ = box("Back Color:", 120, 1425, Place(1350, 1350, 1995, 315), InkWell::WholeNumberAndButton);
    ebBackColor_->SetBase(16);
    cbAlignment_ = list("Alignment:", 120, 1710, Place(1350, 1680, 1995, 315),
                        {{"LeftTop", 0}, {"CenterTop", 6}, {"RightTop", 2}, {"JustifyTop", 64}, {"LeftMiddle", 32},
                         {"CenterMiddle", 38}, {"RightMiddle", 34}, {"JustifyMiddle", 96}, {"LeftBottom", 8},
                         {"CenterBottom", 14}, {"RightBottom", 10}, {"JustifyBottom", 72}, {"LeftStretch", 128},
                         {"CenterStretch", 134}, {"RightStretch", 130}, {"JustifyStretch", 192}});
    tbFieldName_ = text("Field Name:", 120, 2070, Place(1350, 2010, 1995, 315));
    cbEntryType_ = list("Entry Type:", 120, 2370, Place(1350, 2325, 1995, 315),
                        {{"Check", 0}, {"Button", 1}, {"Text", 2}, {"WholeNumber", 4}, {"FloatingPoint", 8},
                         {"DateTime", 16}, {"List", 32}, {"Linked", 64}, {"Label", 128}, {"ListAndText", 34},
                         {"ListAndButton", 33}, {"ListTextAndButton", 35}, {"LabelAndButton", 129},
                         {"TextAndButton", 3}, {"WholeNumberAndButton", 5}, {"FloatingPointAndButton", 9},
                         {"DateTimeAndButton", 17}, {"TextLabel", 130}, {"WholeNumberLabel", 132},
                         {"FloatingPointLabel", 136}, {"DateTimeLabel", 144}});
    ebBase_ = box("Base:", 120, 2730, Place(1350, 2640, 1995, 315), InkWell::WholeNumber);
    ebBase_->Range(2, 36);
    ebBase_->SetMin(true);
    ebBase_->SetMax(true);
    ebBase_->SetValueNumber(10);
    tbDisplayFormat_ = text("Display Format:", 120, 3000, Place(1350, 2970, 1995, 315));
    tbInternalFormat_ = text("Internal Format:", 120, 3300, Place(1350, 3285, 1995, 315));
    tbToolTipText_ = text("Tool Tip Text:", 120, 3660, Place(1350, 3600, 1995, 315));
    cbVisible_ = check("Visible:", Place(3420, 90, 1035, 195));
    cbEnabled_ = check("Enabled:", Place(4890, 90, 1845, 195));
    cbAllowNull_ = check("Allow Null:", Place(3420, 300, 1035, 195));
    cbAllowZeroLength_ = check("Allow Zero Length:", Place(4890, 300, 1845, 195));
    cbColumnMin_ = check("Min:", Place(3420, 570, 1035, 195));
    ebColumnMin_ = box(nullptr, 0, 0, Place(4860, 510, 1995, 315), InkWell::FloatingPoint);
    cbColumnMax_ = check("Max:", Place(3420, 870, 1035, 195));
    ebColumnMax_ = box(nullptr, 0, 0, Place(4860, 840, 1995, 315), InkWell::FloatingPoint);
    ebDefaultDateSelect_ =
        box("Default Date Select:", 3420, 1200, Place(4860, 1140, 1995, 315), InkWell::FloatingPointAndButton);
    cbUpdateDateSelect_ = check("Update Date Select:", Place(3420, 1500, 3435, 195));
    (new WidgetPack::PageFrame(QStringLiteral("Button"), this))->setGeometry(Place(3420, 1740, 3435, 2175));
    cbButtonDisplay_ = list("Display:", 3600, 1935, Place(4560, 1890, 1995, 315),
                            {{"Default", 0}, {"Caption", 1}, {"Image", 2}});
    ebButtonBackColor_ =
        box("Back Color:", 3600, 2295, Place(4560, 2220, 1995, 315), InkWell::WholeNumberAndButton);
    ebButtonBackColor_->SetBase(16);
    tbButtonCaption_ = text("Caption:", 3600, 2610, Place(4560, 2520, 1995, 315));
    ebButtonWidth_ = box("Width:", 3600, 2910, Place(4560, 2850, 1995, 315), InkWell::WholeNumber);
    ebButtonWidth_->SetMin(true);
    cbButtonAutoWidth_ = check("Auto Width:", Place(3570, 3240, 1185, 195));
    cbButtonVisible_ = check("Button Visible:", Place(4860, 3270, 1335, 195));
    cbShowButtonOnFocus_ = check("Show Button On Focus:", Place(3570, 3480, 2625, 195));
    cbButtonCanGetFocus_ = check("Button Can Get Focus:", Place(3570, 3690, 2625, 195));
    auto button = [&](const char* caption, QRect place, void (ColumnsPage::*action)()) {
      auto* b = new WidgetPack::DisplayControl(this);
      b->InitProperties();
      b->SetButton(true);
      b->SetCaption(QString::fromLatin1(caption));
      b->SetAlignment(6);
      b->setGeometry(place);
      connect(b, &WidgetPack::DisplayControl::Click, this, action);
      return b;
    };
    cbInsert_ = button("Insert", Place(1830, 3960, 1005, 300), &ColumnsPage::Insert);
    cbAdd_ = button("Add", Place(2835, 3960, 1005, 300), &ColumnsPage::Add);
    cbDelete_ = button("Delete", Place(3840, 3960, 1005, 300), &ColumnsPage::Delete);
    WidgetPack::MakeRoomForCaptions(*this);
    SetColumnInformation();
  });
}

// A user's edit goes into the current column at once (not the page's own filling).
void ColumnsPage::MarkChanged() {
  if (filling_ || !gateOpen_ || currentColumn_ < 1 || currentColumn_ > ColumnCount()) return;
  SaveColumnInformation();
  changed_ = true;
}

void ColumnsPage::SelectionChanged() {
  Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_SelectionChanged", {}, [&] {
    gateOpen_ = false;
    if (!selected_.empty()) {
      gridSelected_ = std::holds_alternative<EntryGrid*>(selected_.front());
      for (QWidget* w : {static_cast<QWidget*>(tbCaption_), static_cast<QWidget*>(tbUnits_),
                         static_cast<QWidget*>(cbUpdateDateSelect_)})
        w->setEnabled(gridSelected_);
      std::visit(
          [&](auto* control) {
            const int32_t n = std::max(0, control->NumberColumns());
            columns_.assign(static_cast<size_t>(n), ColumnInformation{});
            for (int32_t i = 1; i <= n; ++i) ReadColumn(*control, i, columns_[static_cast<size_t>(i - 1)]);
          },
          selected_.front());
      currentColumn_ = columns_.empty() ? 0 : 1;
    }
    sbColumn_->SetMaxValue(ColumnCount());
    if (!selected_.empty() && ColumnCount() > 0) sbColumn_->SetValue(1);
    gateOpen_ = true;
    SetColumnInformation();
  });
}

void ColumnsPage::ApplyChanges() {
  Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_ApplyChanges", {}, [&] {
    for (const Control& c : selected_)
      std::visit(
          [&](auto* control) {
            control->SetNumberColumns(ColumnCount());
            for (int32_t i = 1; i <= ColumnCount(); ++i) WriteColumn(*control, i, columns_[static_cast<size_t>(i - 1)]);
          },
          c);
  });
}

void ColumnsPage::SetFieldsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           cbDelete_, ebWidth_, tbFieldName_, cbAlignment_, cbEntryType_, tbDisplayFormat_, tbInternalFormat_,
           cbVisible_, cbColumnMax_, ebColumnMax_, cbColumnMin_, ebColumnMin_, ebBase_, ebBackColor_,
           cbButtonDisplay_, ebButtonBackColor_, tbButtonCaption_, ebButtonWidth_, cbButtonAutoWidth_,
           cbButtonVisible_, cbShowButtonOnFocus_, cbButtonCanGetFocus_, ebDefaultDateSelect_, tbToolTipText_})
    w->setEnabled(on);
  for (EntryBox* b : {ebWidth_, ebColumnMax_, ebColumnMin_, ebBase_, ebBackColor_, ebButtonBackColor_,
                      ebButtonWidth_, ebDefaultDateSelect_})
    b->SetEnabled(on);
}

void ColumnsPage::SetColumnInformation() {
  if (!gateOpen_) return;
  Errors::Trap(CellMatContext(), "PPColumns", "SetColumnInformation", {}, [&] {
    filling_ = true;
    struct Done {
      bool& f;
      ~Done() { f = false; }
    } done{filling_};
    if (currentColumn_ < 1 || currentColumn_ > ColumnCount()) {
      lColumnNumber_->clear();
      SetFieldsEnabled(false);
      for (QLineEdit* t : {tbFieldName_, tbDisplayFormat_, tbInternalFormat_, tbCaption_, tbUnits_, tbButtonCaption_,
                           tbToolTipText_})
        t->clear();
      for (QCheckBox* c : {cbVisible_, cbColumnMax_, cbColumnMin_, cbButtonAutoWidth_, cbButtonVisible_,
                           cbShowButtonOnFocus_, cbButtonCanGetFocus_})
        c->setChecked(false);
      return;
    }
    const ColumnInformation& r = columns_[static_cast<size_t>(currentColumn_ - 1)];
    lColumnNumber_->setText(QString::number(currentColumn_));
    SetFieldsEnabled(true);
    ebWidth_->SetValueNumber(r.Width);
    tbFieldName_->setText(r.DataField);
    Select(cbAlignment_, r.Alignment);
    Select(cbEntryType_, r.EntryType);
    tbDisplayFormat_->setText(r.DisplayFormat);
    tbInternalFormat_->setText(r.InternalFormat);
    cbEnabled_->setChecked(r.Enabled);
    cbAllowNull_->setChecked(r.AllowNull);
    cbAllowZeroLength_->setChecked(r.AllowZeroLength);
    cbVisible_->setChecked(r.Visible);
    cbColumnMax_->setChecked(r.Max);
    ebColumnMax_->SetValueNumber(r.MaxValue);
    cbColumnMin_->setChecked(r.Min);
    ebColumnMin_->SetValueNumber(r.MinValue);
    tbCaption_->setText(r.Caption);
    tbUnits_->setText(r.Units);
    ebBase_->SetValueNumber(r.Base);
    ebBackColor_->SetValueNumber(static_cast<int32_t>(r.BackColor));
    Select(cbButtonDisplay_, r.ButtonDisplay);
    ebButtonBackColor_->SetValueNumber(static_cast<int32_t>(r.ButtonBackColor));
    tbButtonCaption_->setText(r.ButtonCaption);
    ebButtonWidth_->SetValueNumber(r.ButtonWidth);
    cbButtonAutoWidth_->setChecked(r.ButtonAutoWidth);
    cbButtonVisible_->setChecked(r.ButtonVisible);
    cbShowButtonOnFocus_->setChecked(r.ShowButtonOnFocus);
    cbButtonCanGetFocus_->setChecked(r.ButtonCanGetFocus);
    ebDefaultDateSelect_->SetValueNumber(r.DefaultDateSelectValue);
    cbUpdateDateSelect_->setChecked(r.UpdateDateSelect);
    tbToolTipText_->setText(r.ToolTipText);
  });
}

void ColumnsPage::SaveColumnInformation() {
  if (!gateOpen_) return;
  Errors::Trap(CellMatContext(), "PPColumns", "SaveColumnInformation", {}, [&] {
    if (currentColumn_ < 1 || currentColumn_ > ColumnCount()) {
      currentColumn_ = 1;
      return;
    }
    ColumnInformation& r = columns_[static_cast<size_t>(currentColumn_ - 1)];
    r.Width = ebWidth_->ValueNumber();
    r.DataField = tbFieldName_->text();
    r.Alignment = Selected(cbAlignment_, 1);
    r.EntryType = Selected(cbEntryType_, InkWell::Text);
    r.DisplayFormat = tbDisplayFormat_->text();
    r.InternalFormat = tbInternalFormat_->text();
    r.Enabled = cbEnabled_->isChecked();
    r.AllowNull = cbAllowNull_->isChecked();
    r.AllowZeroLength = cbAllowZeroLength_->isChecked();
    r.Visible = cbVisible_->isChecked();
    r.Max = cbColumnMax_->isChecked();
    r.MaxValue = ebColumnMax_->ValueNumber();
    r.Min = cbColumnMin_->isChecked();
    r.MinValue = ebColumnMin_->ValueNumber();
    r.Caption = tbCaption_->text();
    r.Units = tbUnits_->text();
    r.Base = WidgetPack::RoundEven(ebBase_->ValueNumber());
    r.BackColor = static_cast<uint32_t>(WidgetPack::RoundEven(ebBackColor_->ValueNumber()));
    r.ButtonDisplay = Selected(cbButtonDisplay_, 0);
    r.ButtonBackColor = static_cast<uint32_t>(WidgetPack::RoundEven(ebButtonBackColor_->ValueNumber()));
    r.ButtonCaption = tbButtonCaption_->text();
    r.ButtonWidth = WidgetPack::RoundEven(ebButtonWidth_->ValueNumber());
    r.ButtonAutoWidth = cbButtonAutoWidth_->isChecked();
    r.ButtonVisible = cbButtonVisible_->isChecked();
    r.ShowButtonOnFocus = cbShowButtonOnFocus_->isChecked();
    r.ButtonCanGetFocus = cbButtonCanGetFocus_->isChecked();
    r.DefaultDateSelectValue = ebDefaultDateSelect_->ValueNumber();
    r.UpdateDateSelect = cbUpdateDateSelect_->isChecked();
    r.ToolTipText = tbToolTipText_->text();
  });
}

void ColumnsPage::ScrollChanged() {
  Errors::Trap(CellMatContext(), "PPColumns", "SBColumnNumber_Change", {}, [&] {
    SaveColumnInformation();
    currentColumn_ = sbColumn_->Value();
    SetColumnInformation();
  });
}

void ColumnsPage::ShowColumn(int32_t column) { sbColumn_->SetValue(column); }

void ColumnsPage::Add() {
  Errors::Trap(CellMatContext(), "PPColumns", "CBAdd_Click", {}, [&] {
    SaveColumnInformation();
    gateOpen_ = false;
    columns_.push_back(NewColumnInformation());
    sbColumn_->SetMaxValue(ColumnCount());
    sbColumn_->SetValue(ColumnCount());
    currentColumn_ = sbColumn_->Value();
    gateOpen_ = true;
    SetColumnInformation();
    changed_ = true;
  });
  gateOpen_ = true;
}

void ColumnsPage::Insert() {
  Errors::Trap(CellMatContext(), "PPColumns", "CBInsert_Click", {}, [&] {
    SaveColumnInformation();
    gateOpen_ = false;
    const int32_t p = std::max(1, std::min(currentColumn_, ColumnCount() + 1));
    columns_.insert(columns_.begin() + (p - 1), NewColumnInformation());
    sbColumn_->SetMaxValue(ColumnCount());
    sbColumn_->SetValue(p);
    currentColumn_ = p;
    gateOpen_ = true;
    SetColumnInformation();
    changed_ = true;
  });
  gateOpen_ = true;
}

void ColumnsPage::Delete() {
  Errors::Trap(CellMatContext(), "PPColumns", "CBDelete_Click", {}, [&] {
    gateOpen_ = false;
    if (currentColumn_ >= 1 && currentColumn_ <= ColumnCount())
      columns_.erase(columns_.begin() + (currentColumn_ - 1));
    sbColumn_->SetMaxValue(ColumnCount());
    currentColumn_ = std::min(currentColumn_, std::max(1, sbColumn_->Value()));
    if (currentColumn_ > ColumnCount()) currentColumn_ = std::max(1, ColumnCount());
    gateOpen_ = true;
    SetColumnInformation();
    changed_ = true;
  });
  gateOpen_ = true;
}

}  // namespace CellMat
