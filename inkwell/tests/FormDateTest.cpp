// The date form: month ends, day-of-year spins and typing, two-digit years, ShowYear.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "TestSupport.h"
#include "platform/testing/PageChecks.h"
#include "common/DateTime.h"
#include "inkwell/FormDate.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;

// Supplies expected dates as serial numbers in a double, the form in which DateValue returns them,
// so results can be compared exactly.
class DateForm : public BoxTest {
 protected:
  // The leading :: picks the global DateTime; inside InkWell the plain name is also used as a box
  // type.
  static double Day(int y, int m, int d) { return ::DateTime::DateSerial(y, m, d); }
};

// MonthChosen counts months from 0, so 1 is February. January 31 is a last day, so it becomes
// February 29 and then March 31, not March 29.
TEST_F(DateForm, TheLastDayOfAMonthSticksToMonthEnds) {
  FormDate form;
  form.SetDateValue(Day(2024, 1, 31));
  form.MonthChosen(1);
  EXPECT_EQ(form.DateValue(), Day(2024, 2, 29));
  form.MonthChosen(2);
  EXPECT_EQ(form.DateValue(), Day(2024, 3, 31));
  // January 30 is not a month end, but February 2023 is shorter, so the day is cut to 28.
  form.SetDateValue(Day(2023, 1, 30));
  form.MonthChosen(1);
  EXPECT_EQ(form.DateValue(), Day(2023, 2, 28));
  // DayClicked takes a grid cell, not a day: day 1 sits in cell FirstWeekday, so with FirstWeekday
  // 4 day 15 is cell 18. Picking a day replaces the remembered one, and March then opens on 15.
  form.DayClicked(15 + form.FirstWeekday() - 1);
  form.MonthChosen(2);
  EXPECT_EQ(form.DateValue(), Day(2023, 3, 15));
}

// The spin crosses year ends, while typed numbers stay within the current year.
TEST_F(DateForm, DayOfYearSpinsAndTyping) {
  FormDate form;
  form.SetDateValue(Day(2023, 12, 31));
  form.DayOfYearSpin()->SetValue(1);  // looped forward
  EXPECT_EQ(form.DateValue(), Day(2024, 1, 1));
  // 2024 has 366 days, so a jump from 1 to 366 counts as one step back into 2023, not as December
  // 31, 2024.
  form.DayOfYearSpin()->SetValue(366);  // looped backward
  EXPECT_EQ(form.DateValue(), Day(2023, 12, 31));
  form.SetDateValue(Day(2023, 6, 1));
  form.DayOfYearTyped("0");
  EXPECT_EQ(form.DateValue(), Day(2023, 12, 31));
  form.DayOfYearTyped("500");  // read as 366: January 1 of the same year
  EXPECT_EQ(form.DateValue(), Day(2023, 1, 1));
}

// The year box keeps the text as typed, though the form already holds the full year, until another
// change such as a new month rewrites it.
TEST_F(DateForm, YearsTypedWithTwoDigitsOrTooMany) {
  FormDate form;
  form.SetDateValue(Day(2023, 5, 5));
  form.YearTyped("19");
  EXPECT_EQ(form.SelectedYear(), 2019);
  EXPECT_EQ(form.YearBox()->text(), "19");
  form.MonthChosen(6);
  EXPECT_EQ(form.YearBox()->text(), "2019");
  // Empty text reads as 0, which as a short year means 2000.
  form.YearTyped("");
  EXPECT_EQ(form.SelectedYear(), 2000);
  EXPECT_EQ(form.YearBox()->text(), "0");
  form.YearTyped("12345");
  EXPECT_EQ(form.SelectedYear(), 9999);
  form.MonthChosen(11);
  int shown = 0;
  // The form is never shown here, so isVisible would be false for each button; isHidden tells only
  // which of the 42 cells were hidden on purpose.
  for (int i = 1; i <= 42; ++i) shown += !form.DayButton(i)->isHidden();
  EXPECT_EQ(shown, 31);
  // Hiding the year changes only the display; the date keeps it.
  form.SetShowYear(false);
  EXPECT_FALSE(form.ShowYear());
  EXPECT_EQ(::DateTime::SplitDate(form.DateValue()).Year, 9999);
}

// The form is sized from the font: at the test font and at a much larger one
// every caption ends before its box, the boxes line up and meet their spin
// buttons, the month list shows its longest name, the weekday names and days sit
// in equal columns centred in their frame, OK and Cancel stand apart, and the
// form has one fixed size.
TEST_F(DateForm, RowsAndCalendarAreSizedFromTheFont) {
  const QFont normal = QApplication::font();
  struct Case {
    int pixels;
    const char* name;
  } cases[] = {{normal.pixelSize(), "FormDate_Captions"}, {20, "FormDate_LargeFont"}};
  for (const Case& c : cases) {
    QFont font = normal;
    font.setPixelSize(c.pixels);
    // The font has to be in place before the form is built, because the form takes its sizes from
    // it.
    QApplication::setFont(font);
    {
      FormDate form;
      form.SetDateValue(Day(2026, 12, 14));
      form.show();
      // Lets pending layout and paint events run before positions are read.
      QApplication::processEvents();
      InkWellTest::Save(platform::guitest::Grab(form), c.name);
      const QWidget* boxes[] = {form.YearBox(), form.MonthList(), form.DayOfYearBox()};
      const char* texts[] = {"Year:", "Month:", "Day of Year:"};
      for (int row = 0; row < 3; ++row) {
        const QLabel* caption = nullptr;
        for (const QLabel* l : form.findChildren<QLabel*>())
          if (l->text() == texts[row]) caption = l;
        ASSERT_NE(caption, nullptr) << texts[row];
        // Uses the width the text needs, not the label's own width, which could hide a cut
        // caption; 4 pixels must remain before the box.
        EXPECT_LE(caption->x() + caption->sizeHint().width() + 4, boxes[row]->x()) << c.name << " " << texts[row];
        EXPECT_EQ(boxes[row]->x(), boxes[0]->x()) << c.name;
      }
      // QRect::right() is the last pixel inside: a box at x 60 and 40 wide ends at 99, so the spin
      // button must start at 100.
      EXPECT_EQ(form.YearSpin()->x(), form.YearBox()->geometry().right() + 1) << c.name;
      EXPECT_EQ(form.DayOfYearSpin()->x(), form.DayOfYearBox()->geometry().right() + 1) << c.name;
      const QFontMetrics metrics(form.MonthList()->font());
      EXPECT_GT(form.MonthList()->width(), metrics.horizontalAdvance("September")) << c.name;
      // Equal columns: each name over its days (the second week is shown whole),
      // the whole grid centred in the frame.
      const QWidget* frame = form.DayButton(8)->parentWidget();
      for (int column = 1; column <= 7; ++column) {
        const QLabel* name = form.DayName(column);
        const WidgetPack::DisplayControl* day = form.DayButton(7 + column);
        EXPECT_GE(name->width(), QFontMetrics(name->font()).horizontalAdvance(name->text())) << c.name;
        EXPECT_EQ(name->geometry().center().x(), day->geometry().center().x()) << c.name;
        EXPECT_EQ(day->width(), form.DayButton(8)->width()) << c.name;
      }
      // Both margins are counted in pixels: in a frame 200 wide, a last button ending at 189
      // leaves 10. A difference of 1 is allowed because an odd remainder cannot be halved.
      const int left = form.DayButton(8)->x(), right = frame->width() - 1 - form.DayButton(14)->geometry().right();
      EXPECT_LE(std::abs(left - right), 1) << c.name;
      const QRect ok = form.OKButton()->geometry(), cancel = form.CancelButton()->geometry();
      // Only the difference matching the buttons' actual order is positive, so the larger one is
      // the gap whichever button comes first.
      EXPECT_GE(std::max(cancel.left() - ok.right(), ok.left() - cancel.right()), 4) << c.name;
      EXPECT_EQ(form.minimumSize(), form.maximumSize()) << c.name;
      const auto faults = platform::guitest::LayoutFaults(form);
      EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults.front());
    }
    QApplication::setFont(normal);
  }
}

// The OpenDateDialog handler plays the user: it sees the form as the box prepared it, and the box
// takes the date only if the handler clears Cancel.
TEST_F(DateForm, DateBoxesOpenTheFormOnTheirValueOrTheirDefault) {
  EntryBox& box = Place(DateTimeAndButton);
  box.SetDisplayFormat("MMM dd, yyyy");
  double opened = 0;
  bool year = true;
  box.OpenDateDialog = [&](FormDate& form) {
    opened = form.DateValue();
    year = form.ShowYear();
    form.SetDateValue(Day(2026, 7, 4));
    form.Cancel = false;
  };
  box.SetDefaultDateSelectValue(Day(2020, 2, 2));
  box.OpenDateForm();
  EXPECT_EQ(opened, Day(2020, 2, 2));
  EXPECT_EQ(box.EditText(), "Jul 04, 2026");
  // The box now holds a value, which takes precedence over the default date.
  box.OpenDateForm();
  EXPECT_EQ(opened, Day(2026, 7, 4));
  // A format without a year makes the form hide its year; the handler leaves Cancel alone, so the
  // value stays.
  box.SetDisplayFormat("dd MMM");
  box.OpenDateDialog = [&](FormDate& form) { year = form.ShowYear(); };  // cancelled
  box.OpenDateForm();
  EXPECT_FALSE(year);
  EXPECT_EQ(box.ValueNumber(), Day(2026, 7, 4));
}

}  // namespace
}  // namespace InkWell

namespace {
// Runs without the fixture, so it sets up the test screen itself before any form is made.
TEST(DialogLayout, DateFormAtEveryFontSize) {
  InkWellTest::UseTestScreen();
  const auto faults = platform::guitest::LayoutFaultsAtEverySize([] { return new InkWell::FormDate; });
  std::string all;
  // Joins the faults so that one failure lists them all.
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << all;
}
}  // namespace
