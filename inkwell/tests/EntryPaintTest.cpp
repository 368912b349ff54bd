// The looks of the entry box and the date form, saved as PNGs, with the pixels
// that the drawing rules fix.

#include <QTest>

#include "TestSupport.h"
#include "inkwell/FormDate.h"
#include "platform/SystemColors.h"
#include "widgetpack/DisplayControl.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using InkWellTest::Save;

class EntryPaint : public BoxTest {
 protected:
  static ColorValue Pixel(const QImage& image, int x, int y) { return platform::FromQColor(image.pixelColor(x, y)); }
  static bool HasColor(const QImage& image, const QRect& area, ColorValue color) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (Pixel(image, x, y) == color) return true;
    return false;
  }
};

TEST_F(EntryPaint, MainStates) {
  EntryBox& number = Place(FloatingPoint, 10, 10, 120, 21);
  number.SetValue(VariantValue(1234.5));
  EntryBox& date = Place(DateTimeAndButton, 10, 40, 120, 21);
  date.SetDisplayFormat("MMM dd, yyyy");
  date.SetValue(VariantValue("Dec 14, 2026"));
  auto list = std::make_shared<EntryList>();
  list->AddItem("L", "", "Loam");
  EntryBox& listBox = Place(ListAndButton, 10, 70, 120, 21);
  listBox.SetListItems(list);
  listBox.SetValue(VariantValue("L"));
  EntryBox& check = Place(Check, 10, 100, 17, 17);
  check.SetValue(VariantValue(true));
  EntryBox& disabled = Place(Text, 10, 130, 120, 21);
  disabled.SetValue(VariantValue("disabled"));
  disabled.SetEnabled(false);
  EntryBox& button = Place(Button, 10, 160, 120, 21);
  button.SetButtonDisplay(Caption);
  button.SetButtonCaption("Browse");
  EntryBox& text = Place(TextAndButton, 10, 190, 120, 21);
  text.SetAlignment(32);
  text.SetValue(VariantValue("left text"));
  Show();
  Save(number.Snapshot(), "EntryBox_Number");
  Save(date.Snapshot(), "EntryBox_DateWithButton");
  Save(listBox.Snapshot(), "EntryBox_ListWithButton");
  Save(check.Snapshot(), "EntryBox_CheckChecked");
  Save(disabled.Snapshot(), "EntryBox_Disabled");
  Save(button.Snapshot(), "EntryBox_CaptionButton");
  Save(text.Snapshot(), "EntryBox_TextAndButton");
  Save(platform::guitest::Grab(container), "EntryBox_All");
  const QImage checked = check.Snapshot();
  EXPECT_TRUE(HasColor(checked, QRect(5, 5, 8, 8), platform::SysColor(platform::ColorWindowText)));
  const QImage dimmed = disabled.Snapshot();
  // Disabled text is grey: no pixel of the text is as dark as window text.
  EXPECT_FALSE(HasColor(dimmed, QRect(3, 3, 110, 14), platform::SysColor(platform::ColorWindowText)));
  EXPECT_TRUE(HasColor(number.Snapshot(), QRect(3, 3, 110, 14), platform::SysColor(platform::ColorHighlight)));
}

TEST_F(EntryPaint, FocusSelectionAndCaret) {
  EntryBox& selected = Place(Text, 10, 10, 140, 21);
  selected.SetAlignment(32);
  selected.SetValue(VariantValue("selected text"));
  EntryBox& empty = Place(Text, 10, 40, 140, 21);
  empty.SetAlignment(32);
  Focus(selected);
  selected.SetSelStart(0);
  selected.SetSelLength(8);
  const QImage withSelection = selected.Snapshot();
  Save(withSelection, "EntryBox_FocusSelection");
  EXPECT_TRUE(HasColor(withSelection, QRect(3, 3, 40, 14), platform::SysColor(platform::ColorHighlight)));
  Focus(empty);
  const QImage caret = empty.Snapshot();
  Save(caret, "EntryBox_EmptyCaret");
  // The caret of an empty box: a window-text column at the text's left.
  const EntryGeometry& g = empty.Geometry();
  ASSERT_TRUE(g.CaretShown);
  EXPECT_EQ(Pixel(caret, g.CaretX, g.CaretY + 2), platform::SysColor(platform::ColorWindowText));
  empty.SetLocked(true);
  EXPECT_NE(Pixel(empty.Snapshot(), g.CaretX, g.CaretY + 2), platform::SysColor(platform::ColorWindowText));
}

TEST_F(EntryPaint, MultiLineWithSplitsAndScrollBars) {
  EntryBox& box = Place(Text, 10, 10, 300, 160);
  box.SetMultiLine(true);
  box.SetAlignment(0);
  QString text;
  for (int i = 1; i <= 30; ++i)
    text += QStringLiteral("Line %1\tcolumn\tof a long table row that runs past the edge\r\n").arg(i);
  box.SetValue(VariantValue(text.toStdString()));
  box.SetVerScroll(true);
  box.SetHorScroll(true);
  Focus(box);
  box.SetSelStart(20);
  box.SetSelLength(25);
  Save(box.Snapshot(), "EntryBox_MultiLineScroll");
  box.SetHorSplit(true);
  box.SetVerSplit(true);
  box.SetVerScrollPosBottom(10);
  Save(box.Snapshot(), "EntryBox_SplitPanes");
  EXPECT_EQ(box.View().VerScrollPosBottom, 10);
  EXPECT_GT(box.Geometry().TopPaneLines, 0);
}

TEST_F(EntryPaint, DateForm) {
  FormDate form;
  form.SetDateValue(46370);  // Dec 14, 2026
  form.show();
  QApplication::processEvents();
  Save(platform::guitest::Grab(form), "FormDate");
  EXPECT_EQ(form.SelectedDay(), 14);
  EXPECT_TRUE(form.DayButton(14 + form.FirstWeekday() - 1)->Pressed());
}

}  // namespace
}  // namespace InkWell
