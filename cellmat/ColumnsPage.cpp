/*
 * Builds a form for editing column definitions and moves one record at a time between its fields
 * and a list held in memory. A selection fills the list from a control, a user's edit is stored in
 * the current record at once, and applying writes the whole list back. The scroll bar's change
 * handler saves the old column before it shows the new one. Two flags keep these paths apart: the
 * gate stops the exchange while the list or the scroll bar is being changed, and the filling flag
 * keeps values the page sets itself from being taken for edits.
 */
#include "cellmat/ColumnsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "cellmat/CommandButton.h"
#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "common/DateTime.h"
#include "common/Text.h"
#include "inkwell/EntryBox.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/PageSupport.h"
#include "widgetpack/ScrollBar.h"

using InkWell::EntryBox;

namespace CellMat {

// Whatever is not set here keeps the zero, false or empty start of the struct: a new column has no
// limits, no caption and no field name, and does not allow a zero-length text.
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

// The item whose data is `value` becomes current; none carries it: the list keeps its item.
void Select(QComboBox* list, int32_t value) {
  // The lookup goes by the item's data, not by its position, so the order of the items is free.
  const int i = list->findData(value);
  // Setting the index in code does not emit activated, so MarkChanged is not called; it does emit
  // currentIndexChanged when the item differs, which runs FollowEntryType for the entry type list.
  if (i >= 0) list->setCurrentIndex(i);
}

// `none` is returned only while the list has no current item.
int32_t Selected(const QComboBox* list, int32_t none) {
  return list->currentIndex() < 0 ? none : list->currentData().toInt();
}

// One body serves rows and grids, whose column accessors share their names; `i` counts from 1. The
// branch at the end is compiled only for a grid, so a record read from a row keeps an empty
// caption and units and a false date flag.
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

// The counterpart of ReadColumn: a field added to ColumnInformation needs a line in both, or
// applying the page loses it.
template <class T>
void WriteColumn(T& c, int32_t i, const ColumnInformation& r) {
  // The record holds the width as a double. A grid takes it as it is, a row gets it rounded to a
  // whole number of twips.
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

// The order of construction matters: handlers that use other fields are connected or first run
// only once those fields exist. The sizes come after the last button, since SizeFromFont goes
// through every list and button.
ColumnsPage::ColumnsPage(QWidget* parent) : QWidget(parent) {
  Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_Initialize", {}, [&] {
    // Two columns of captions and fields and the button frame, in the design's
    // order, then the three buttons; sized from the font, spaced by the style.
    auto* left = new QGridLayout;
    auto* right = new QGridLayout;
    auto* frame = new QGroupBox(QStringLiteral("Button"), this);
    auto* inFrame = new QGridLayout(frame);
    struct Rows {
      QGridLayout* grid;
      QWidget* parent;
      int next = 0;
    };
    Rows leftRows{left, this}, rightRows{right, this}, frameRows{inFrame, frame};
    // Puts a caption and its field on the next free row of a grid and moves that grid's row
    // counter on.
    auto field = [&](Rows& rows, const char* caption, QWidget* w) {
      // A box from makeBox is in the list already, as its last entry; the test keeps it from being
      // entered twice.
      if (fields_.empty() || fields_.back() != w) fields_.push_back(w);
      if (caption) rows.grid->addWidget(new QLabel(QString::fromLatin1(caption), rows.parent), rows.next, 0);
      rows.grid->addWidget(w, rows.next++, 1);
      return w;
    };
    auto text = [&](Rows& rows, const char* caption) {
      auto* t = new QLineEdit(rows.parent);
      field(rows, caption, t);
      // textEdited comes only from the user's typing, not from setText, so filling the page does
      // not raise it.
      connect(t, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
      return t;
    };
    // Makes an entry box without placing it. The Min and Max boxes use this directly, because a
    // check box stands where their caption would be.
    auto makeBox = [&](QWidget* parent, int32_t type) {
      auto* b = new EntryBox(parent);
      b->InitProperties();
      b->SetEntryType(type);
      b->SetAllowNull(false);
      b->SetAllowZeroLength(false);
      b->SetForeColor(ButtonTextColor);
      fields_.push_back(b);
      // Unlike textEdited, ValueChanged also follows a value set in code, so these boxes depend on
      // the filling flag that MarkChanged tests.
      connect(b, &EntryBox::ValueChanged, this, [this] { MarkChanged(); });
      return b;
    };
    auto box = [&](Rows& rows, const char* caption, int32_t type) {
      EntryBox* b = makeBox(rows.parent, type);
      field(rows, caption, b);
      return b;
    };
    auto check = [&](QWidget* parent, const char* caption) {
      auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
      // clicked is raised by the user's click, not by setChecked, so showing a column leaves the
      // copy alone.
      connect(c, &QCheckBox::clicked, this, [this] { MarkChanged(); });
      return c;
    };
    auto list = [&](Rows& rows, const char* caption, std::initializer_list<std::pair<const char*, int32_t>> items) {
      auto* l = new QComboBox(rows.parent);
      field(rows, caption, l);
      // The number becomes the item's data and is what a column stores. The first item added to an
      // empty list becomes its current one.
      for (const auto& [name, value] : items) l->addItem(QString::fromLatin1(name), value);
      connect(l, &QComboBox::activated, this, [this] { MarkChanged(); });
      return l;
    };
    lColumnNumber_ = new QLabel(this);
    lColumnNumber_->setFrameStyle(QFrame::Box | QFrame::Plain);
    sbColumn_ = new WidgetPack::ScrollBar(this);
    sbColumn_->InitProperties();
    WidgetPack::SpinWidthFollowsFont(*sbColumn_);
    sbColumn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    sbColumn_->SetReverseDirection(true);
    // The page opens without columns; SelectionChanged, Add, Insert and Delete set the real upper
    // end.
    sbColumn_->SetMaxValue(1);
    sbColumn_->SetLargeChange(1);
    connect(sbColumn_, &WidgetPack::ScrollBar::Change, this, [this] { ScrollChanged(); });
    {
      auto* number = new QHBoxLayout;
      number->setSpacing(0);  // the number and its spin button are one control
      number->addWidget(lColumnNumber_, 1);
      number->addWidget(sbColumn_);
      left->addWidget(new QLabel(QStringLiteral("Column Number:"), this), leftRows.next, 0);
      left->addLayout(number, leftRows.next++, 1);
    }
    tbCaption_ = text(leftRows, "Label:");
    tbUnits_ = text(leftRows, "Units:");
    ebWidth_ = box(leftRows, "Width:", InkWell::WholeNumber);
    ebWidth_->SetMin(true);
    ebBackColor_ = box(leftRows, "Back Color:", InkWell::WholeNumberAndButton);
    // Colours are typed and shown in base 16.
    ebBackColor_->SetBase(16);
    cbAlignment_ = list(leftRows, "Alignment:",
                        {{"LeftTop", 0}, {"CenterTop", 6}, {"RightTop", 2}, {"JustifyTop", 64}, {"LeftMiddle", 32},
                         {"CenterMiddle", 38}, {"RightMiddle", 34}, {"JustifyMiddle", 96}, {"LeftBottom", 8},
                         {"CenterBottom", 14}, {"RightBottom", 10}, {"JustifyBottom", 72}, {"LeftStretch", 128},
                         {"CenterStretch", 134}, {"RightStretch", 130}, {"JustifyStretch", 192}});
    tbFieldName_ = text(leftRows, "Field Name:");
    // The combined kinds are sums of the single ones: TextAndButton is 2 + 1 = 3,
    // ListTextAndButton is 32 + 2 + 1 = 35 and DateTimeLabel is 128 + 16 = 144. FollowEntryType
    // tests the start of the names, so the wording of the date items counts too.
    cbEntryType_ = list(leftRows, "Entry Type:",
                        {{"Check", 0}, {"Button", 1}, {"Text", 2}, {"WholeNumber", 4}, {"FloatingPoint", 8},
                         {"DateTime", 16}, {"List", 32}, {"Linked", 64}, {"Label", 128}, {"ListAndText", 34},
                         {"ListAndButton", 33}, {"ListTextAndButton", 35}, {"LabelAndButton", 129},
                         {"TextAndButton", 3}, {"WholeNumberAndButton", 5}, {"FloatingPointAndButton", 9},
                         {"DateTimeAndButton", 17}, {"TextLabel", 130}, {"WholeNumberLabel", 132},
                         {"FloatingPointLabel", 136}, {"DateTimeLabel", 144}});
    ebBase_ = box(leftRows, "Base:", InkWell::WholeNumber);
    // Base 36 is the highest that the digits 0 to 9 and the letters A to Z can write. The two
    // calls below switch the limits on.
    ebBase_->Range(2, 36);
    ebBase_->SetMin(true);
    ebBase_->SetMax(true);
    // Set before the handler below is connected: that handler uses the Min and Max boxes, which
    // are created further down.
    ebBase_->SetValueNumber(10);
    // The value limits are typed in the column's own base, also before a column is shown.
    connect(ebBase_, &EntryBox::ValueChanged, this, [this] {
      const int32_t base = WidgetPack::RoundEven(ebBase_->ValueNumber());
      ebColumnMax_->SetBase(base);
      ebColumnMin_->SetBase(base);
    });
    tbDisplayFormat_ = text(leftRows, "Display Format:");
    tbInternalFormat_ = text(leftRows, "Internal Format:");
    tbToolTipText_ = text(leftRows, "Tool Tip Text:");
    left->setRowStretch(leftRows.next, 1);

    cbVisible_ = check(this, "Visible:");
    cbEnabled_ = check(this, "Enabled:");
    cbAllowNull_ = check(this, "Allow Null:");
    cbAllowZeroLength_ = check(this, "Allow Zero Length:");
    right->addWidget(cbVisible_, 0, 0);
    right->addWidget(cbEnabled_, 0, 1);
    right->addWidget(cbAllowNull_, 1, 0);
    right->addWidget(cbAllowZeroLength_, 1, 1);
    // The four check boxes above were placed by hand in rows 0 and 1, so the counter has to be
    // moved past them.
    rightRows.next = 2;
    // The check box says whether the limit applies, the box beside it holds the limit. They are
    // stored separately, so a limit that is switched off keeps its value.
    cbColumnMin_ = check(this, "Min:");
    ebColumnMin_ = makeBox(this, InkWell::FloatingPoint);
    right->addWidget(cbColumnMin_, rightRows.next, 0);
    right->addWidget(ebColumnMin_, rightRows.next++, 1);
    cbColumnMax_ = check(this, "Max:");
    ebColumnMax_ = makeBox(this, InkWell::FloatingPoint);
    right->addWidget(cbColumnMax_, rightRows.next, 0);
    right->addWidget(ebColumnMax_, rightRows.next++, 1);
    ebDefaultDateSelect_ = box(rightRows, "Default Date Select:", InkWell::FloatingPointAndButton);
    connect(ebDefaultDateSelect_, &EntryBox::ButtonClick, this, [this] {
      Errors::Trap(CellMatContext(), "PPColumns", "EBDefaultDateSelect_ButtonClick", {},
                   [&] { ebDefaultDateSelect_->OpenDateForm(); });
    });
    cbUpdateDateSelect_ = check(this, "Update Date Select:");
    right->addWidget(cbUpdateDateSelect_, rightRows.next++, 0, 1, 2);
    right->addWidget(frame, rightRows.next++, 0, 1, 2);
    right->setRowStretch(rightRows.next, 1);
    cbButtonDisplay_ = list(frameRows, "Display:", {{"Default", 0}, {"Caption", 1}, {"Image", 2}});
    ebButtonBackColor_ = box(frameRows, "Back Color:", InkWell::WholeNumberAndButton);
    ebButtonBackColor_->SetBase(16);
    // The back colour opens the colour dialog from its button, the button's back colour from any click on it.
    customColors_.fill(0xFFFFFFFFu);
    connect(ebBackColor_, &EntryBox::ButtonClick, this, [this] { ChooseColor(ebBackColor_); });
    connect(ebButtonBackColor_, &EntryBox::Click, this, [this] { ChooseColor(ebButtonBackColor_); });
    tbButtonCaption_ = text(frameRows, "Caption:");
    ebButtonWidth_ = box(frameRows, "Width:", InkWell::WholeNumber);
    ebButtonWidth_->SetMin(true);
    cbButtonAutoWidth_ = check(frame, "Auto Width:");
    cbButtonVisible_ = check(frame, "Button Visible:");
    inFrame->addWidget(cbButtonAutoWidth_, frameRows.next, 0);
    inFrame->addWidget(cbButtonVisible_, frameRows.next++, 1);
    cbShowButtonOnFocus_ = check(frame, "Show Button On Focus:");
    inFrame->addWidget(cbShowButtonOnFocus_, frameRows.next++, 0, 1, 2);
    cbButtonCanGetFocus_ = check(frame, "Button Can Get Focus:");
    inFrame->addWidget(cbButtonCanGetFocus_, frameRows.next++, 0, 1, 2);

    // Takes the member function to run on a click, so the buttons call the same public methods a
    // host can call.
    auto button = [&](const char* caption, void (ColumnsPage::*action)()) {
      auto* b = NewCommandButton(this, QString::fromLatin1(caption));
      connect(b, &WidgetPack::DisplayControl::Click, this, action);
      return b;
    };
    cbInsert_ = button("Insert", &ColumnsPage::Insert);
    cbAdd_ = button("Add", &ColumnsPage::Add);
    cbDelete_ = button("Delete", &ColumnsPage::Delete);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QWidget* b : {static_cast<QWidget*>(cbInsert_), static_cast<QWidget*>(cbAdd_), static_cast<QWidget*>(cbDelete_)})
      buttons->addWidget(b);
    buttons->addStretch(1);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columns);
    whole->addLayout(buttons);
    // Has to run before FollowEntryType, which sizes the value boxes with the field size computed
    // here.
    SizeFromFont();
    // Connected only now, because filling the list above already changed its index while the Min
    // and Max boxes did not exist. The direct call makes up for that missed change.
    connect(cbEntryType_, &QComboBox::currentIndexChanged, this, [this] { FollowEntryType(); });
    FollowEntryType();
    // There is no column yet, so this blanks the column number and disables the fields.
    SetColumnInformation();
  });
}

void ColumnsPage::SizeFromFont() {
  const QFontMetrics metrics(font());
  // Room for 20 average characters, and a height of at least 21 pixels. With an average width of 6
  // and a font height of 13 a field is 120 by 21; with a height of 16 it is 24 high.
  field_ = QSize(metrics.averageCharWidth() * 20, std::max(21, metrics.height() + 8));
  for (QWidget* w : fields_) w->setMinimumSize(field_);
  // A list shows its longest item whole beside its arrow: the style's frame and
  // arrow around the text, as the list's own size hint has them.
  for (QComboBox* list : {cbAlignment_, cbEntryType_, cbButtonDisplay_}) {
    int text = 0;
    for (int i = 0; i < list->count(); ++i) text = std::max(text, metrics.horizontalAdvance(list->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QSize needed = style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), list);
    list->setMinimumWidth(std::max(field_.width(), needed.width()));
  }
  lColumnNumber_->setMinimumHeight(field_.height());
  for (WidgetPack::DisplayControl* b : {cbInsert_, cbAdd_, cbDelete_})
    b->setMinimumSize(CommandButtonSize(font(), b->Caption()));
  SizeValueBoxes();
}

// Runs after every change of the font or the entry type. It reads the Min box's display format, so
// that has to be set first.
void ColumnsPage::SizeValueBoxes() {
  auto widest = [](EntryBox* box, const std::vector<QString>& values) {
    int w = 0;
    for (const QString& v : values) w = std::max(w, box->WidthToShow(v));
    return w;
  };
  // A colour shows as a signed hexadecimal number of up to eight digits.
  std::vector<QString> colors;
  // Which digit is widest depends on the font, so a minus sign with eight copies of each of the
  // sixteen digits is measured and the widest text counts.
  for (QChar digit : QStringLiteral("0123456789ABCDEF")) colors.push_back(QLatin1Char('-') + QString(8, digit));
  for (EntryBox* box : {ebBackColor_, ebButtonBackColor_})
    box->setMinimumWidth(std::max(field_.width(), widest(box, colors)));
  // A date column's limits show a date with the time of day, one text per month.
  std::vector<QString> dates;
  // An empty format means the column holds no dates. The list then stays empty, its widest text is
  // 0, and the boxes fall back to the common field width.
  if (!ebColumnMin_->DisplayFormat().isEmpty()) {
    FormatInfoType format;
    format.FormatText = ebColumnMin_->DisplayFormat().toStdString();
    ::DateTime::ParseFormat(format);
    for (int32_t month = 1; month <= 12; ++month) {
      // A date is a day number with the time as a fraction: 22:58:58 is 82738 of 86400 seconds,
      // about 0.958. Day 28 has two digits and exists in every month.
      const double when = ::DateTime::DateSerial(2000, month, 28) + (22 * 3600 + 58 * 60 + 58) / 86400.0;
      dates.push_back(QString::fromStdString(Text::FormatValue(when, format, 10)));
    }
  }
  for (EntryBox* box : {ebColumnMin_, ebColumnMax_})
    box->setMinimumWidth(std::max(field_.width(), widest(box, dates)));
}

void ColumnsPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The fields and buttons draw in the desktop's font: their least sizes follow
  // it; the boxes sized to their values, once each has taken the new font.
  if (event->type() == QEvent::FontChange && cbDelete_) {
    Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_FontChanged", {}, [&] { SizeFromFont(); });
    // Queued, so that it runs from the event loop after the current change has been handled. With
    // the page as its context the call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] { Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_FontChanged", {}, [&] { SizeValueBoxes(); }); },
        Qt::QueuedConnection);
  }
}

// A user's edit goes into the current column at once (not the page's own filling).
void ColumnsPage::MarkChanged() {
  // The range is tested here as well, because SaveColumnInformation answers an invalid column
  // number by setting it to 1, and an edit without a column must not count as a change.
  if (filling_ || !gateOpen_ || currentColumn_ < 1 || currentColumn_ > ColumnCount()) return;
  SaveColumnInformation();
  changed_ = true;
}

void ColumnsPage::SelectionChanged() {
  Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_SelectionChanged", {}, [&] {
    // With the gate closed, moving the scroll bar below cannot write the fields of the earlier
    // selection into the columns just read.
    gateOpen_ = false;
    // An empty selection leaves the working copy as it is; only the display is refreshed.
    if (!selected_.empty()) {
      gridSelected_ = std::holds_alternative<EntryGrid*>(selected_.front());
      // These three belong to grids alone, so the kind of the first control decides whether they
      // can be edited.
      for (QWidget* w : {static_cast<QWidget*>(tbCaption_), static_cast<QWidget*>(tbUnits_),
                         static_cast<QWidget*>(cbUpdateDateSelect_)})
        w->setEnabled(gridSelected_);
      std::visit(
          [&](auto* control) {
            // A negative count is taken as none, since the cast to size_t would turn it into a
            // huge size.
            const int32_t n = std::max(0, control->NumberColumns());
            columns_.assign(static_cast<size_t>(n), ColumnInformation{});
            // Controls count columns from 1, the vector from 0: column 1 is element 0.
            for (int32_t i = 1; i <= n; ++i) ReadColumn(*control, i, columns_[static_cast<size_t>(i - 1)]);
          },
          selected_.front());
      currentColumn_ = columns_.empty() ? 0 : 1;
    }
    // The upper end is set before the value, so that the value lies within the new range.
    // ScrollChanged may run here, but with the gate closed it only takes over the column number.
    sbColumn_->SetMaxValue(ColumnCount());
    if (!selected_.empty() && ColumnCount() > 0) sbColumn_->SetValue(1);
    gateOpen_ = true;
    SetColumnInformation();
  });
}

// The fields need no saving first, because MarkChanged stores each edit as it is made.
void ColumnsPage::ApplyChanges() {
  Errors::Trap(CellMatContext(), "PPColumns", "PropertyPage_ApplyChanges", {}, [&] {
    for (const Control& c : selected_)
      std::visit(
          [&](auto* control) {
            // The count goes first, so that each column written below exists in the control.
            control->SetNumberColumns(ColumnCount());
            for (int32_t i = 1; i <= ColumnCount(); ++i) WriteColumn(*control, i, columns_[static_cast<size_t>(i - 1)]);
          },
          c);
  });
}

// The caption, units and date update fields are not in this list, as SelectionChanged sets them by
// the kind of control.
void ColumnsPage::SetFieldsEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           cbDelete_, ebWidth_, tbFieldName_, cbAlignment_, cbEntryType_, tbDisplayFormat_, tbInternalFormat_,
           cbVisible_, cbColumnMax_, ebColumnMax_, cbColumnMin_, ebColumnMin_, ebBase_, ebBackColor_,
           cbButtonDisplay_, ebButtonBackColor_, tbButtonCaption_, ebButtonWidth_, cbButtonAutoWidth_,
           cbButtonVisible_, cbShowButtonOnFocus_, cbButtonCanGetFocus_, ebDefaultDateSelect_, tbToolTipText_})
    w->setEnabled(on);
  // Entry boxes have an enabled state of their own beside the widget's, and both have to agree.
  for (EntryBox* b : {ebWidth_, ebColumnMax_, ebColumnMin_, ebBase_, ebBackColor_, ebButtonBackColor_,
                      ebButtonWidth_, ebDefaultDateSelect_})
    b->SetEnabled(on);
}

// The Min and Max fields take values of the kind the column holds: its entry
// type, and for dates a format with the time of day.
void ColumnsPage::FollowEntryType() {
  Errors::Trap(CellMatContext(), "PPColumns", "EntryTypeChange", {}, [&] {
    // The format goes first: a new entry type shows the value again, in the new format.
    const bool date = cbEntryType_->currentIndex() >= 0 && cbEntryType_->currentText().startsWith(QStringLiteral("Date"));
    // The empty format of the other kinds also tells SizeValueBoxes that there are no dates to
    // measure.
    const QString format = date ? QStringLiteral("mmm dd, yyyy hh:mm:ss") : QString();
    ebColumnMax_->SetDisplayFormat(format);
    ebColumnMin_->SetDisplayFormat(format);
    if (cbEntryType_->currentIndex() >= 0) {
      const int32_t type = cbEntryType_->currentData().toInt();
      ebColumnMax_->SetEntryType(type);
      ebColumnMin_->SetEntryType(type);
    }
    SizeValueBoxes();
  });
}

void ColumnsPage::ChooseColor(EntryBox* box) {
  // The name under which the error prompt reports the failure follows the box that was clicked.
  const char* handler = box == ebBackColor_ ? "EBBackColor_ButtonClick" : "EBButtonBackColor_Click";
  Errors::Trap(CellMatContext(), "PPColumns", handler, {}, [&] {
    // The box holds the colour as a signed number; the cast gives the dialog the same 32 bits
    // unsigned.
    const auto initial = static_cast<uint32_t>(WidgetPack::RoundEven(box->ValueNumber()));
    // The box's own change handler stores a confirmed colour that differs.
    if (const auto chosen = platform::ChooseColor(this, initial, customColors_))
      box->SetValueNumber(static_cast<int32_t>(*chosen));
  });
}

// Shows the current record in the fields. It does nothing while the gate is closed, so a caller
// that closed it has to open it before this call.
void ColumnsPage::SetColumnInformation() {
  if (!gateOpen_) return;
  Errors::Trap(CellMatContext(), "PPColumns", "SetColumnInformation", {}, [&] {
    filling_ = true;
    // Lowers the flag on each way out, by return or by exception. If it stayed up, MarkChanged
    // would ignore every later edit.
    struct Done {
      bool& f;
      ~Done() { f = false; }
    } done{filling_};
    // True for the 0 of a page without a selection and for the 1 that Delete leaves when no column
    // remains.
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
    // A reference into the copy that is being shown. Without the filling flag the first box set
    // would raise MarkChanged, and the fields still showing the previous column would be saved
    // over this record.
    const ColumnInformation& r = columns_[static_cast<size_t>(currentColumn_ - 1)];
    lColumnNumber_->setText(QString::number(currentColumn_));
    SetFieldsEnabled(true);
    ebWidth_->SetValueNumber(r.Width);
    tbFieldName_->setText(r.DataField);
    Select(cbAlignment_, r.Alignment);
    // Comes before the limits: a new entry type gives the Min and Max boxes their type and format
    // through FollowEntryType, and the values set below are then taken in the right kind.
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
    // The cast keeps the 32 bits but makes them signed: 0x8000000F becomes -2147483633, which
    // reads -7FFFFFF1 in base 16.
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

// Copies all the fields into the current record, not just the one that was edited, so the fields
// must be showing that record when it runs.
void ColumnsPage::SaveColumnInformation() {
  if (!gateOpen_) return;
  Errors::Trap(CellMatContext(), "PPColumns", "SaveColumnInformation", {}, [&] {
    if (currentColumn_ < 1 || currentColumn_ > ColumnCount()) {
      // Nothing is stored. The number moves to 1, which is where Insert then puts the first column
      // of an empty copy.
      currentColumn_ = 1;
      return;
    }
    ColumnInformation& r = columns_[static_cast<size_t>(currentColumn_ - 1)];
    r.Width = ebWidth_->ValueNumber();
    r.DataField = tbFieldName_->text();
    r.Alignment = Selected(cbAlignment_, 1);
    // The second argument counts only when the list has no current item.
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
    // Reverses the cast made for display: -7FFFFFF1 goes back to 0x8000000F.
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

// The order matters: the fields are saved under the old number, then the number changes, then the
// new column is shown. While the gate is closed, only the number changes.
void ColumnsPage::ScrollChanged() {
  Errors::Trap(CellMatContext(), "PPColumns", "SBColumnNumber_Change", {}, [&] {
    SaveColumnInformation();
    currentColumn_ = sbColumn_->Value();
    SetColumnInformation();
  });
}

// Goes through the scroll bar, so the exchange of columns happens in ScrollChanged and the bar and
// the page stay in step.
void ColumnsPage::ShowColumn(int32_t column) { sbColumn_->SetValue(column); }

void ColumnsPage::Add() {
  Errors::Trap(CellMatContext(), "PPColumns", "CBAdd_Click", {}, [&] {
    // Has to come before the gate closes, since saving does nothing after that.
    SaveColumnInformation();
    gateOpen_ = false;
    columns_.push_back(NewColumnInformation());
    // The upper end grows before the value moves to the new last column. From 3 columns the range
    // first reaches 4, then the value becomes 4.
    sbColumn_->SetMaxValue(ColumnCount());
    sbColumn_->SetValue(ColumnCount());
    currentColumn_ = sbColumn_->Value();
    gateOpen_ = true;
    SetColumnInformation();
    changed_ = true;
  });
  // Opens the gate also when the work above was left early through the error prompt. Left closed,
  // it would make the page ignore every later edit.
  gateOpen_ = true;
}

void ColumnsPage::Insert() {
  Errors::Trap(CellMatContext(), "PPColumns", "CBInsert_Click", {}, [&] {
    SaveColumnInformation();
    gateOpen_ = false;
    // The new column takes the place of the current one and pushes it back: at column 3 of 5 the
    // new one is 3 and the old third becomes 4. An empty copy gives min(1, 0 + 1) = 1, which is
    // the start of the vector.
    const int32_t p = std::max(1, std::min(currentColumn_, ColumnCount() + 1));
    columns_.insert(columns_.begin() + (p - 1), NewColumnInformation());
    sbColumn_->SetMaxValue(ColumnCount());
    sbColumn_->SetValue(p);
    // Set directly, because the scroll bar may already stand at this number and then have no
    // change to report.
    currentColumn_ = p;
    gateOpen_ = true;
    SetColumnInformation();
    changed_ = true;
  });
  gateOpen_ = true;
}

// Unlike Add and Insert it does not save first: the fields show the very column that is being
// removed.
void ColumnsPage::Delete() {
  Errors::Trap(CellMatContext(), "PPColumns", "CBDelete_Click", {}, [&] {
    gateOpen_ = false;
    if (currentColumn_ >= 1 && currentColumn_ <= ColumnCount())
      columns_.erase(columns_.begin() + (currentColumn_ - 1));
    sbColumn_->SetMaxValue(ColumnCount());
    // The number stays where it is if it can, so the next column moves up into view: deleting 2 of
    // 3 shows the old third as column 2. Deleting 3 of 3 ends at 2.
    currentColumn_ = std::min(currentColumn_, std::max(1, sbColumn_->Value()));
    // With no columns left this gives 1, which is above the count of 0, so the call below shows
    // the empty state.
    if (currentColumn_ > ColumnCount()) currentColumn_ = std::max(1, ColumnCount());
    gateOpen_ = true;
    SetColumnInformation();
    changed_ = true;
  });
  gateOpen_ = true;
}

}  // namespace CellMat
