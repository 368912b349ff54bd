// The slider labels page: stepping through the page's copy, editing, adding,
// inserting and deleting labels, and applying the copy to the selected sliders.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "widgetpack/ScrollBar.h"
#include "widgetpack/Slider.h"
#include "widgetpack/SliderLabelsPage.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
// Drives the labels page through its boxes and buttons and checks the page's own list, which
// reaches the sliders only through ApplyChanges. WithLabels makes the sliders, and Page shows a
// page and hands it the selection, from which it loads its list. Label numbers count from 1, and 0
// means there is no label.
class SliderLabelsPageTest : public ControlTest {
 protected:
  Slider& WithLabels(std::vector<QString> labels) {
    Slider& s = Place<Slider>(10, 10, 200, 40);
    // The count comes first, because a slider ignores a text whose number lies beyond its count.
    s.SetNumberCustomLabels(static_cast<double>(labels.size()));
    for (size_t i = 0; i < labels.size(); ++i) s.SetCustomLabels(static_cast<int32_t>(i + 1), labels[i]);
    return s;
  }
  SliderLabelsPage& Page(std::vector<Slider*> selected) {
    auto* page = new SliderLabelsPage(&container);
    page->move(10, 100);
    page->show();
    page->SelectionChanged(selected);
    Show();
    return *page;
  }
  static std::vector<std::string> Texts(std::initializer_list<const char*> texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
  }
};
}  // namespace

TEST_F(SliderLabelsPageTest, SteppingThroughTheLabels) {
  Slider& s = WithLabels({"a", "b", "c"});
  SliderLabelsPage& page = Page({&s});
  EXPECT_EQ(page.CurrentLabel(), 1);
  EXPECT_EQ(page.CaptionBox()->text(), "a");
  EXPECT_FALSE(page.Changed());  // filling its boxes marks nothing
  page.LabelNumberBox()->setText("3");
  EXPECT_EQ(page.CaptionBox()->text(), "c");
  // A number past the end is taken as the last label and the box is rewritten to match; an empty
  // box goes to label 1.
  page.LabelNumberBox()->setText("9");
  EXPECT_EQ(page.CurrentLabel(), 3);
  EXPECT_EQ(page.LabelNumberBox()->text(), "3");
  page.LabelNumberBox()->setText("");
  EXPECT_EQ(page.CurrentLabel(), 1);
  EXPECT_EQ(page.LabelNumberBox()->text(), "1");
  page.LabelNumberBox()->setText("99999999999999");  // beyond 32 bits: the last label
  EXPECT_EQ(page.CurrentLabel(), 3);
  EXPECT_FALSE(page.Changed());
  Save(page.grab().toImage(), "sliderlabels-page");

  // The spin button saves the caption being edited before it shows the next.
  page.LabelNumberBox()->setText("1");
  page.CaptionBox()->setText("A");
  EXPECT_TRUE(page.Changed());
  page.LabelNumberSpin()->SetValue(2);
  EXPECT_EQ(page.CurrentLabel(), 2);
  EXPECT_EQ(page.Labels(), Texts({"A", "b", "c"}));

  page.LabelNumberBox()->clear();  // shows label 1 and "1" again
  EXPECT_EQ(page.LabelNumberBox()->text(), "1");
  page.LabelNumberBox()->selectAll();
  // Typed as keys over the selected "1", so that each character passes the box's own filter.
  QTest::keyClicks(page.LabelNumberBox(), "x2-.");  // letters, signs and points are dropped
  EXPECT_EQ(page.LabelNumberBox()->text(), "2");
}

TEST_F(SliderLabelsPageTest, AddInsertAndDelete) {
  Slider& none = WithLabels({});
  SliderLabelsPage& page = Page({&none});
  EXPECT_EQ(page.CurrentLabel(), 0);
  EXPECT_FALSE(page.DeleteButton()->isEnabled());
  EXPECT_FALSE(page.CaptionBox()->isEnabled());
  page.InsertButton()->click();  // nothing to copy: acts as Add
  EXPECT_EQ(page.Labels(), Texts({""}));
  // Deleting the only label leads back to the empty state, with the caption box disabled.
  page.DeleteButton()->click();
  EXPECT_EQ(page.NumberLabels(), 0);
  EXPECT_FALSE(page.CaptionBox()->isEnabled());
  page.AddButton()->click();
  EXPECT_EQ(page.NumberLabels(), 1);
  EXPECT_EQ(page.CurrentLabel(), 1);
  EXPECT_TRUE(page.CaptionBox()->isEnabled());
  EXPECT_TRUE(page.DeleteButton()->isEnabled());
  EXPECT_TRUE(page.Changed());

  Slider& s = WithLabels({"a", "b", "c"});
  page.SelectionChanged({&s});
  page.LabelNumberBox()->setText("2");
  // Insert copies the current label in its own place and stays on that number, so "b" appears
  // twice and label 2 remains current.
  page.InsertButton()->click();
  EXPECT_EQ(page.Labels(), Texts({"a", "b", "b", "c"}));
  EXPECT_EQ(page.CurrentLabel(), 2);
  // Selecting again reloads the list from the slider, which drops the inserted copy because it was
  // never applied.
  page.SelectionChanged({&s});
  page.LabelNumberBox()->setText("3");
  // The deleted label was the last, so the current number falls back from 3 to 2.
  page.DeleteButton()->click();
  EXPECT_EQ(page.Labels(), Texts({"a", "b"}));
  EXPECT_EQ(page.CurrentLabel(), 2);
  EXPECT_EQ(page.CaptionBox()->text(), "b");
}

TEST_F(SliderLabelsPageTest, ApplyGivesEverySelectedSliderThePageList) {
  Slider& first = WithLabels({"low", "high"});
  Slider& second = WithLabels({"x", "y", "z"});
  SliderLabelsPage& page = Page({&first, &second});
  // The page took its list from the first slider. Add makes the new label current, so the caption
  // below belongs to label 3.
  page.AddButton()->click();
  page.CaptionBox()->setText("top");
  page.ApplyChanges();
  EXPECT_FALSE(page.Changed());
  // The second slider's own x, y and z are replaced, not merged.
  for (Slider* s : {&first, &second}) {
    ASSERT_EQ(s->NumberCustomLabels(), 3);
    EXPECT_EQ(s->CustomLabels(1), "low");
    EXPECT_EQ(s->CustomLabels(3), "top");
  }
}
