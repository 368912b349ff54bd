#include "inkwell/FormDate.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/Text.h"
#include "inkwell/InkWellTypes.h"
#include "platform/DeviceContext.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"

namespace InkWell {

namespace {
QRect Twips(int left, int top, int width, int height) {
  return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
               platform::TwipsToPixelsY(height));
}

// A whole number from a box's text: digits only reach it, so it is a plain decimal.
bool ReadWhole(const QString& text, double& value) {
  if (!Text::IsNumericText(text.toStdString())) return false;
  value = std::nearbyint(Text::LeadingNumber(text.toStdString()));
  return true;
}
}  // namespace

FormDate::FormDate(QWidget* parent) : QDialog(parent) {
  Errors::Trap(InkWellContext(), "FormDate", "Form_Load", {}, [&] {
    setWindowTitle(QStringLiteral("Select Date"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(platform::TwipsToPixelsX(2730), platform::TwipsToPixelsY(3510));
    auto label = [&](const QString& text, int left, int top) {
      auto* l = new QLabel(text, this);
      l->adjustSize();
      l->move(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top));
      return l;
    };
    auto spin = [&](const QRect& place, int32_t min, int32_t max, bool loop) {
      auto* s = new WidgetPack::ScrollBar(this);
      s->InitProperties();
      s->setGeometry(place);
      s->SetOrientation(OrientationEnum::Vertical);
      s->SetMinValue(min);
      s->SetMaxValue(max);
      s->SetLargeChange(1);
      s->SetReverseDirection(true);
      s->SetLoopValues(loop);
      return s;
    };
    lYear_ = label(QStringLiteral("Year:"), 180, 60);
    tbYear_ = new QLineEdit(this);
    tbYear_->setGeometry(Twips(1110, 30, 1095, 270));
    sbYear_ = spin(Twips(2220, 30, 240, 270), 0, 9999, false);
    QLabel* lMonth = label(QStringLiteral("Month:"), 180, 360);
    cbMonth_ = new QComboBox(this);
    cbMonth_->setGeometry(Twips(1110, 300, 1365, 315));
    for (int m = 1; m <= 12; ++m) cbMonth_->addItem(QString::fromStdString(::DateTime::MonthName(m, false)));
    QLabel* lDoy = label(QStringLiteral("Day of Year:"), 180, 660);
    tbDoy_ = new QLineEdit(this);
    tbDoy_->setGeometry(Twips(1110, 630, 1095, 270));
    sbDoy_ = spin(Twips(2220, 630, 240, 270), 1, 366, true);
    MakeRoomForCaptions({lYear_, lMonth, lDoy});
    lDay_ = new QLabel(QStringLiteral("Day"), this);
    lDay_->setGeometry(Twips(165, 960, 345, 225));
    lDay_->setAlignment(Qt::AlignCenter);
    lDay_->setAutoFillBackground(true);
    QRect name = Twips(90, 1200, 360, 195);
    for (int i = 0; i < 7; ++i) {
      auto* l = new QLabel(QString::fromStdString(::DateTime::WeekdayName(i + 1, true)), this);
      l->setAlignment(Qt::AlignCenter);
      l->setGeometry(name);
      name.moveLeft(name.left() + name.width());
      lName_[static_cast<size_t>(i)] = l;
    }
    const QRect first = Twips(90, 1440, 360, 270);
    for (int i = 1; i <= 42; ++i) {
      auto* d = new WidgetPack::DisplayControl(this);
      d->InitProperties();
      const int row = (i - 1) / 7, column = (i - 1) % 7;
      d->setGeometry(first.left() + column * first.width(), first.top() + row * first.height(), first.width(),
                     first.height());
      d->SetCaption(QStringLiteral("1"));
      d->SetAlignment(2);
      d->SetButton(true);
      d->SetButtonSticks(true);
      d->SetBackColor(platform::SystemColor(platform::ColorWindow));
      d->SetBackColorPressed(platform::SystemColor(platform::ColorHighlight));
      d->SetForeColorPressed(platform::SystemColor(platform::ColorHighlightText));
      d->SetBorderStylePressed(BorderStyleEnum::Sunken);
      d->SetForeColorDisabled(0);
      platform::FontSpec font;
      font.Name = QStringLiteral("MS Sans Serif");
      font.Size = 8.25;
      d->SetFont(font);
      connect(d, &WidgetPack::DisplayControl::Click, this, [this, i] { DayClicked(i); });
      connect(d, &WidgetPack::DisplayControl::KeyPress, this, [this, i](int16_t& key) {
        if (key == 32) {
          const bool ready = dialogReady_;
          dialogReady_ = true;
          DayClicked(i);
          dialogReady_ = ready;
        }
      });
      dcDay_[static_cast<size_t>(i - 1)] = d;
    }
    cbOK_ = new QPushButton(QStringLiteral("OK"), this);
    cbOK_->setGeometry(Twips(330, 3180, 1005, 300));
    cbOK_->setDefault(true);
    cbCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cbCancel_->setGeometry(Twips(1335, 3180, 1005, 300));
    connect(cbOK_, &QPushButton::clicked, this, [this] {
      Cancel = false;
      hide();
      done(QDialog::Accepted);
    });
    connect(cbCancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(cbMonth_, &QComboBox::currentIndexChanged, this, [this](int p) { MonthChosen(p); });
    connect(sbYear_, &WidgetPack::ScrollBar::Change, this, [this] { YearSpun(); });
    connect(sbDoy_, &WidgetPack::ScrollBar::Change, this, [this] { DayOfYearSpun(); });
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

void FormDate::MakeRoomForCaptions(std::initializer_list<QLabel*> captions) {
  // The captions are sized to their texts in the desktop's font, which may be
  // wider than the twip layout allows for: the boxes move right until every
  // caption ends 4 pixels before its box. The year and day boxes (four digits at
  // most) give up to a third of their width for it, so that their spin buttons
  // keep their places; the month list keeps its width so that no month name is
  // cut. Whatever does not fit widens the dialog; the calendar stays.
  int need = 0;
  for (const QLabel* caption : captions)
    need = std::max(need, caption->x() + caption->sizeHint().width() + 4 - tbYear_->x());
  if (need <= 0) return;
  const int narrow = std::min(need, tbYear_->width() / 3), widen = need - narrow;
  for (QWidget* box : std::initializer_list<QWidget*>{tbYear_, tbDoy_})
    box->setGeometry(box->x() + need, box->y(), box->width() - narrow, box->height());
  for (QWidget* spin : std::initializer_list<QWidget*>{sbYear_, sbDoy_}) spin->move(spin->x() + widen, spin->y());
  cbMonth_->move(cbMonth_->x() + need, cbMonth_->y());
  const int right = std::max(sbYear_->geometry().right(), cbMonth_->geometry().right());
  // The rows end at least 4 pixels inside the dialog, as the calendar's frame does.
  setFixedSize(std::max(width() + widen, right + 1 + 4), height());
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
    struct Again {
      bool& ready;
      ~Again() { ready = true; }
    } again{dialogReady_};
    if (selectedMonth_ < 1) selectedMonth_ = 1;
    const int32_t dim = ::DateTime::DaysInMonth(selectedMonth_, selectedYear_);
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
    const int32_t shownYear = selectedYear_ >= 100 ? parts.Year : parts.Year % 100;
    selectedYear_ = parts.Year;
    tbYear_->setText(QString::number(shownYear));
    sbYear_->SetValue(shownYear);
    cbMonth_->setCurrentIndex(selectedMonth_ - 1);
    const int32_t doy = ::DateTime::DayOfYear(selectedDay_, selectedMonth_, selectedYear_);
    tbDoy_->setText(QString::number(doy));
    daysInYear_ = ::DateTime::DayOfYear(31, 12, selectedYear_);
    sbDoy_->SetMaxValue(daysInYear_);
    sbDoy_->SetValue(doy);
    firstWeekday_ = ::DateTime::SplitDate(::DateTime::DateSerial(selectedYear_, selectedMonth_, 1)).Weekday;
    const int32_t days = ::DateTime::DaysInMonth(selectedMonth_, selectedYear_);
    for (int b = 1; b <= 42; ++b) {
      WidgetPack::DisplayControl* d = DayButton(b);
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
  selectedYear_ = ReadWhole(text, v) ? static_cast<int32_t>(std::min(v, 9999.0)) : 0;
  UpdateDays();
}

void FormDate::SelectDayOfYear(int32_t year, int32_t dayOfYear) {
  double date;
  try {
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
    if (selectedYear_ < 9999) selectedYear_ += 1, selectedMonth_ = 1, selectedDay_ = 1;
  } else if (d == daysInYear_ && selectedDay_ == 1) {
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
  const int32_t d = ReadWhole(text, v) ? static_cast<int32_t>(std::min(v, 366.0)) : 1;
  SelectDayOfYear(selectedYear_, d);
  stickToMonthEnd_ = false;
  UpdateDays();
}

void FormDate::DayClicked(int i) {
  if (!dialogReady_) return;
  selectedDay_ = i - firstWeekday_ + 1;
  stickToMonthEnd_ = false;
  UpdateDays();
}

bool FormDate::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == tbYear_ || watched == tbDoy_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    const QString text = key->text();
    if (!text.isEmpty() && text[0].unicode() >= 32 && !(text[0] >= u'0' && text[0] <= u'9')) return true;
  }
  if ((watched == tbYear_ || watched == tbDoy_) && event->type() == QEvent::FocusIn)
    static_cast<QLineEdit*>(watched)->selectAll();
  return QDialog::eventFilter(watched, event);
}

void FormDate::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QImage image = platform::MakeSurface(size(), devicePixelRatioF());
  image.fill(palette().window().color());
  {
    platform::DeviceContext dc(image);
    RectangleType frame{3, lDay_->y() + lDay_->height() / 2, width() - 1 - 3, cbOK_->y() - 3};
    dc.DrawEdge(frame, platform::EdgeEtched, platform::BorderRect);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

}  // namespace InkWell
