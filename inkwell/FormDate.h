#pragma once
// FormDate: the modal "Select Date" dialog of the date entry boxes. A year box
// with a spin button, a month list, a day-of-year box with a spin button and a
// month calendar of 42 day buttons are four linked ways to one date; every
// change in one of them recomputes the date and redraws the others.

#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace WidgetPack {
class DisplayControl;
class ScrollBar;
}  // namespace WidgetPack

namespace InkWell {

class FormDate : public QDialog {
  Q_OBJECT
 public:
  explicit FormDate(QWidget* parent = nullptr);

  // True from loading until OK is pressed.
  bool Cancel = true;

  double DateValue() const;  // the selected date, without a time
  void SetDateValue(double value);
  bool ShowYear() const;
  void SetShowYear(bool value);

  int32_t SelectedYear() const { return selectedYear_; }
  int32_t SelectedMonth() const { return selectedMonth_; }
  int32_t SelectedDay() const { return selectedDay_; }
  int32_t FirstWeekday() const { return firstWeekday_; }

  // The controls (tests and the date entry box).
  QLineEdit* YearBox() const { return tbYear_; }
  WidgetPack::ScrollBar* YearSpin() const { return sbYear_; }
  QComboBox* MonthList() const { return cbMonth_; }
  QLineEdit* DayOfYearBox() const { return tbDoy_; }
  WidgetPack::ScrollBar* DayOfYearSpin() const { return sbDoy_; }
  WidgetPack::DisplayControl* DayButton(int i) const { return dcDay_[static_cast<size_t>(i - 1)]; }
  QLabel* DayName(int i) const { return lName_[static_cast<size_t>(i - 1)]; }
  QPushButton* OKButton() const { return cbOK_; }
  QPushButton* CancelButton() const { return cbCancel_; }

  // The handlers of the controls.
  void MonthChosen(int position);
  void YearSpun();
  void YearTyped(const QString& text);
  void DayOfYearSpun();
  void DayOfYearTyped(const QString& text);
  void DayClicked(int i);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateDays();
  void SizeCells();  // the calendar's cells from the font
  void SelectDayOfYear(int32_t year, int32_t dayOfYear);

  bool dialogReady_ = false;
  int32_t selectedMonth_ = 1, selectedYear_ = 2000, selectedDay_ = 1;
  int32_t firstWeekday_ = 1;
  bool stickToMonthEnd_ = false;
  int32_t daysInYear_ = 366;

  QLabel* lYear_ = nullptr;
  QLineEdit* tbYear_ = nullptr;
  WidgetPack::ScrollBar* sbYear_ = nullptr;
  QComboBox* cbMonth_ = nullptr;
  QLineEdit* tbDoy_ = nullptr;
  WidgetPack::ScrollBar* sbDoy_ = nullptr;
  QGroupBox* gbDay_ = nullptr;
  QGridLayout* calendar_ = nullptr;
  std::array<QLabel*, 7> lName_{};
  std::array<WidgetPack::DisplayControl*, 42> dcDay_{};
  QPushButton* cbOK_ = nullptr;
  QPushButton* cbCancel_ = nullptr;
};

}  // namespace InkWell
