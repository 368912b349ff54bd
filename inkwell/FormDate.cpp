/*
 * Runs a dialog in which several controls edit one date. A control's handler puts its input into
 * the selected year, month or day and calls UpdateDays, which corrects the three fields and writes
 * them back to the controls. Those writes can raise change signals of their own; dialogReady_ is
 * false meanwhile, so the handlers they reach return at once. stickToMonthEnd_ carries the choice
 * of a month's last day from one update to the next. A date set from outside takes the same route.
 */
#include "inkwell/FormDate.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/Text.h"
#include "inkwell/InkWellTypes.h"
#include "platform/SystemColors.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/PageSupport.h"
#include "widgetpack/ScrollBar.h"

namespace InkWell {

namespace {
// A whole number from a box's text: digits only reach it, so it is a plain decimal.
bool ReadWhole(const QString& text, double& value) {
  if (!Text::IsNumericText(text.toStdString())) return false;
  // The value stays a double so that a long run of digits cannot overflow; the callers cap it
  // before they convert it to an integer.
  value = std::nearbyint(Text::LeadingNumber(text.toStdString()));
  return true;
}
}  // namespace

FormDate::FormDate(QWidget* parent) : QDialog(parent) {
  Errors::Trap(InkWellContext(), "FormDate", "Form_Load", {}, [&] {
    setWindowTitle(QStringLiteral("Select Date"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The rows and the calendar keep their order and arrangement; their sizes
    // come from the font, so that nothing is cut at any desktop font size.
    auto spin = [&](int32_t min, int32_t max, bool loop) {
      auto* s = new WidgetPack::ScrollBar(this);
      s->InitProperties();
      s->SetOrientation(OrientationEnum::Vertical);
      s->SetMinValue(min);
      s->SetMaxValue(max);
      s->SetLargeChange(1);
      s->SetReverseDirection(true);
      s->SetLoopValues(loop);
      WidgetPack::SpinWidthFollowsFont(*s);
      s->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      return s;
    };
    // A box and its spin button touch, as one control.
    auto boxWithSpin = [&](QLineEdit* box, WidgetPack::ScrollBar* s) {
      auto* row = new QHBoxLayout;
      row->setSpacing(0);
      row->addWidget(box, 1);
      row->addWidget(s);
      return row;
    };
    lYear_ = new QLabel(QStringLiteral("Year:"), this);
    tbYear_ = new QLineEdit(this);
    sbYear_ = spin(0, 9999, false);
    auto* lMonth = new QLabel(QStringLiteral("Month:"), this);
    cbMonth_ = new QComboBox(this);
    for (int m = 1; m <= 12; ++m) cbMonth_->addItem(QString::fromStdString(::DateTime::MonthName(m, false)));
    auto* lDoy = new QLabel(QStringLiteral("Day of Year:"), this);
    tbDoy_ = new QLineEdit(this);
    // Looping matters here: a step past either end arrives at the other, and DayOfYearSpun takes
    // that as a change of year.
    sbDoy_ = spin(1, 366, true);
    auto* rows = new QGridLayout;
    rows->addWidget(lYear_, 0, 0);
    rows->addLayout(boxWithSpin(tbYear_, sbYear_), 0, 1);
    rows->addWidget(lMonth, 1, 0);
    rows->addWidget(cbMonth_, 1, 1);
    rows->addWidget(lDoy, 2, 0);
    rows->addLayout(boxWithSpin(tbDoy_, sbDoy_), 2, 1);
    rows->setColumnStretch(1, 1);

    // The calendar: weekday names over six weeks of day buttons, in an etched
    // frame titled "Day". Every cell is as wide as the widest name or day number.
    gbDay_ = new QGroupBox(QStringLiteral("Day"), this);
    auto* calendar = new QGridLayout;
    calendar_ = calendar;
    calendar->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
      auto* l = new QLabel(QString::fromStdString(::DateTime::WeekdayName(i + 1, true)), gbDay_);
      l->setAlignment(Qt::AlignCenter);
      calendar->addWidget(l, 0, i);
      lName_[static_cast<size_t>(i)] = l;
    }
    for (int i = 1; i <= 42; ++i) {
      auto* d = new WidgetPack::DisplayControl(gbDay_);
      d->InitProperties();
      // Button 10 has row 1 and column 2; the names above push it to grid row 2. A 31-day month
      // that starts in the last column reaches cell 6 + 31 = 37, hence six weeks.
      const int row = (i - 1) / 7, column = (i - 1) % 7;
      calendar->addWidget(d, row + 1, column);
      d->SetCaption(QStringLiteral("1"));
      d->SetAlignment(2);
      d->SetButton(true);
      d->SetButtonSticks(true);
      d->SetBackColor(platform::SystemColor(platform::ColorWindow));
      d->SetForeColor(platform::SystemColor(platform::ColorWindowText));
      d->SetBackColorPressed(platform::SystemColor(platform::ColorHighlight));
      d->SetForeColorPressed(platform::SystemColor(platform::ColorHighlightText));
      d->SetBorderStylePressed(BorderStyleEnum::Sunken);
      d->SetForeColorDisabled(platform::SystemColor(platform::ColorGrayText));
      connect(d, &WidgetPack::DisplayControl::Click, this, [this, i] { DayClicked(i); });
      connect(d, &WidgetPack::DisplayControl::KeyPress, this, [this, i](int16_t& key) {
        // Space (32) selects the day as a click does. The guard is opened for the call and then
        // put back, because UpdateDays leaves it true.
        if (key == 32) {
          const bool ready = dialogReady_;
          dialogReady_ = true;
          DayClicked(i);
          dialogReady_ = ready;
        }
      });
      dcDay_[static_cast<size_t>(i - 1)] = d;
    }
    SizeCells();
    // The grid stands in the middle of its frame.
    auto* centred = new QHBoxLayout(gbDay_);
    centred->addStretch(1);
    centred->addLayout(calendar);
    centred->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    cbOK_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cbOK_->setDefault(true);
    cbCancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    auto* form = new QVBoxLayout(this);
    form->addLayout(rows);
    form->addWidget(gbDay_);
    form->addWidget(buttons);
    // A fixed size, the one the contents need: the form cannot be maximised.
    form->setSizeConstraint(QLayout::SetFixedSize);
    // Cancel is cleared before done ends the dialog, so code waiting on it reads the final value.
    // The other ways out leave it as it was.
    connect(cbOK_, &QPushButton::clicked, this, [this] {
      Cancel = false;
      hide();
      done(QDialog::Accepted);
    });
    connect(cbCancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Connected after the list is filled, since adding the first month already changes the current
    // index.
    connect(cbMonth_, &QComboBox::currentIndexChanged, this, [this](int p) { MonthChosen(p); });
    connect(sbYear_, &WidgetPack::ScrollBar::Change, this, [this] { YearSpun(); });
    connect(sbDoy_, &WidgetPack::ScrollBar::Change, this, [this] { DayOfYearSpun(); });
    // textEdited fires for typing, not for setText, so the text written by UpdateDays does not
    // come back as input.
    connect(tbYear_, &QLineEdit::textEdited, this, [this](const QString& t) { YearTyped(t); });
    connect(tbDoy_, &QLineEdit::textEdited, this, [this](const QString& t) { DayOfYearTyped(t); });
    tbYear_->installEventFilter(this);
    tbDoy_->installEventFilter(this);

    const ::DateTime::DateParts today = ::DateTime::SplitDate(::DateTime::Now());
    selectedYear_ = today.Year;
    selectedMonth_ = today.Month;
    selectedDay_ = today.Day;
    stickToMonthEnd_ = false;
    dialogReady_ = true;
    UpdateDays();
  });
}

void FormDate::SizeCells() {
  // Every cell is as wide as the widest weekday name or day number, and the
  // weeks keep their rows while a month leaves some of them empty.
  const QFontMetrics metrics(font());
  int cellWidth = metrics.horizontalAdvance(QStringLiteral("00"));
  for (int i = 1; i <= 7; ++i)
    cellWidth = std::max(cellWidth, metrics.horizontalAdvance(QString::fromStdString(::DateTime::WeekdayName(i, true))));
  cellWidth += 2 * metrics.averageCharWidth();
  const int cellHeight = metrics.height() + 8;
  for (int i = 0; i < 7; ++i) calendar_->setColumnMinimumWidth(i, cellWidth);
  for (int week = 1; week <= 6; ++week) calendar_->setRowMinimumHeight(week, cellHeight);
  for (WidgetPack::DisplayControl* d : dcDay_) d->setFixedSize(cellWidth, cellHeight);
}

void FormDate::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A font change can arrive before the constructor has made the grid.
  if (event->type() == QEvent::FontChange && calendar_) SizeCells();
}

double FormDate::DateValue() const {
  return Errors::Trap(
      InkWellContext(), "FormDate", "DateValue", {},
      [&] { return ::DateTime::DateSerial(selectedYear_, selectedMonth_, selectedDay_); }, 0.0);
}

void FormDate::SetDateValue(double value) {
  Errors::Trap(InkWellContext(), "FormDate", "DateValue", {Errors::Arg(value)}, [&] {
    if (!dialogReady_) return;
    const ::DateTime::DateParts parts = ::DateTime::SplitDate(value);
    selectedYear_ = parts.Year;
    selectedMonth_ = parts.Month;
    selectedDay_ = parts.Day;
    stickToMonthEnd_ = false;
    UpdateDays();
  });
}

// isHidden reports the setting itself; isVisible would be false as long as the dialog is not on
// screen.
bool FormDate::ShowYear() const { return !lYear_->isHidden(); }

void FormDate::SetShowYear(bool value) {
  lYear_->setVisible(value);
  tbYear_->setVisible(value);
  sbYear_->setVisible(value);
}

void FormDate::UpdateDays() {
  Errors::Trap(InkWellContext(), "FormDate", "UpdateDays", {}, [&] {
    if (!dialogReady_) return;
    dialogReady_ = false;
    // The destructor reopens the guard on every way out, an exception included; otherwise the
    // handlers would ignore all later input.
    struct Again {
      bool& ready;
      ~Again() { ready = true; }
    } again{dialogReady_};
    if (selectedMonth_ < 1) selectedMonth_ = 1;
    const int32_t dim = ::DateTime::DaysInMonth(selectedMonth_, selectedYear_);
    // From January 31, choosing February 2023 gives 28, and March then gives 31, not 28, because
    // the flag outlives the shorter month.
    if (selectedDay_ >= dim) stickToMonthEnd_ = true;
    if (stickToMonthEnd_) selectedDay_ = dim;
    double date;
    try {
      date = ::DateTime::DateSerial(selectedYear_, selectedMonth_, selectedDay_);
    } catch (const NumberedError&) {
      // A year the calendar cannot hold (beyond 9999): stay on its last day.
      date = ::DateTime::LastDay;
    }
    const ::DateTime::DateParts parts = ::DateTime::SplitDate(date);
    selectedMonth_ = parts.Month;
    selectedDay_ = parts.Day;
    // Take this before selectedYear_ is overwritten. A year below 100 is shown by its last two
    // digits only, so someone typing 1987 still sees 19 after two keys and can go on.
    const int32_t shownYear = selectedYear_ >= 100 ? parts.Year : parts.Year % 100;
    selectedYear_ = parts.Year;
    tbYear_->setText(QString::number(shownYear));
    sbYear_->SetValue(shownYear);
    cbMonth_->setCurrentIndex(selectedMonth_ - 1);
    const int32_t doy = ::DateTime::DayOfYear(selectedDay_, selectedMonth_, selectedYear_);
    tbDoy_->setText(QString::number(doy));
    daysInYear_ = ::DateTime::DayOfYear(31, 12, selectedYear_);
    // The maximum goes first, so that day 366 of a leap year is within range when the value is
    // set.
    sbDoy_->SetMaxValue(daysInYear_);
    sbDoy_->SetValue(doy);
    firstWeekday_ = ::DateTime::SplitDate(::DateTime::DateSerial(selectedYear_, selectedMonth_, 1)).Weekday;
    const int32_t days = ::DateTime::DaysInMonth(selectedMonth_, selectedYear_);
    for (int b = 1; b <= 42; ++b) {
      WidgetPack::DisplayControl* d = DayButton(b);
      // In a 31-day month with firstWeekday_ 4, button 4 shows day 1 and button 34 day 31; buttons
      // 3 and 35 give 0 and 32 and are hidden.
      const int n = b - firstWeekday_ + 1;
      if (n < 1 || n > days) {
        d->setVisible(false);
        continue;
      }
      d->SetCaption(QString::number(n));
      d->SetPressed(n == selectedDay_);
      d->setVisible(true);
    }
  });
}

void FormDate::MonthChosen(int position) {
  if (!dialogReady_) return;
  // stickToMonthEnd_ is left alone here, so a month's last day stays a last day.
  selectedMonth_ = position + 1;
  UpdateDays();
}

void FormDate::YearSpun() {
  if (!dialogReady_) return;
  selectedYear_ = sbYear_->Value();
  UpdateDays();
}

void FormDate::YearTyped(const QString& text) {
  if (!dialogReady_) return;
  double v = 0;
  // Text that is not a number counts as year 0. The cap comes before the cast, since a long number
  // would not fit an int32_t.
  selectedYear_ = ReadWhole(text, v) ? static_cast<int32_t>(std::min(v, 9999.0)) : 0;
  UpdateDays();
}

void FormDate::SelectDayOfYear(int32_t year, int32_t dayOfYear) {
  double date;
  try {
    // SplitDate is called for its range check, as the addition alone raises no error. Day 366 of
    // 2023 gives January 1, 2024, and thus January 1 of 2023.
    date = ::DateTime::DateSerial(year, 1, 1) + (dayOfYear - 1);
    ::DateTime::SplitDate(date);
  } catch (const NumberedError&) {
    return;  // outside the calendar: keep the last valid date
  }
  // The year is kept: a day beyond the year's end (or before its start) lands on
  // that month and day of the selected year.
  const ::DateTime::DateParts parts = ::DateTime::SplitDate(date);
  selectedMonth_ = parts.Month;
  selectedDay_ = parts.Day;
}

void FormDate::DayOfYearSpun() {
  if (!dialogReady_) return;
  const int32_t d = sbDoy_->Value();
  if (d == 1 && selectedDay_ >= 28) {
    // From December 31, 2023 a step up wraps to 1 while the day is still 31, so the result is
    // January 1, 2024. In 9999 nothing changes and UpdateDays sets the spin button back.
    if (selectedYear_ < 9999) selectedYear_ += 1, selectedMonth_ = 1, selectedDay_ = 1;
  } else if (d == daysInYear_ && selectedDay_ == 1) {
    // From January 1, 2024 a step down wraps to 366 while the day is still 1, so the result is
    // December 31, 2023. The limit keeps the year from dropping below 100, where UpdateDays would
    // show two digits.
    if (selectedYear_ > 100) selectedYear_ -= 1, selectedMonth_ = 12, selectedDay_ = 31;
  } else {
    SelectDayOfYear(selectedYear_, d);
  }
  stickToMonthEnd_ = false;
  UpdateDays();
}

void FormDate::DayOfYearTyped(const QString& text) {
  if (!dialogReady_) return;
  double v = 0;
  // Unreadable text counts as day 1. A typed 0 means the day before January 1 and ends as December
  // 31 of the selected year.
  const int32_t d = ReadWhole(text, v) ? static_cast<int32_t>(std::min(v, 366.0)) : 1;
  SelectDayOfYear(selectedYear_, d);
  stickToMonthEnd_ = false;
  UpdateDays();
}

void FormDate::DayClicked(int i) {
  if (!dialogReady_) return;
  // Inverse of the numbering in UpdateDays: button 10 with firstWeekday_ 4 is day 7.
  selectedDay_ = i - firstWeekday_ + 1;
  stickToMonthEnd_ = false;
  UpdateDays();
}

bool FormDate::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == tbYear_ || watched == tbDoy_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter moves on to the next control and is swallowed, so it does not press the default OK
      // button.
      focusNextChild();
      return true;
    }
    const QString text = key->text();
    // Keys without text, such as arrows, and control characters such as Backspace pass; other
    // characters that are not digits are dropped.
    if (!text.isEmpty() && text[0].unicode() >= 32 && !(text[0] >= u'0' && text[0] <= u'9')) return true;
  }
  // Selecting the whole number lets the first digit typed replace it.
  if ((watched == tbYear_ || watched == tbDoy_) && event->type() == QEvent::FocusIn)
    static_cast<QLineEdit*>(watched)->selectAll();
  return QDialog::eventFilter(watched, event);
}

}  // namespace InkWell
