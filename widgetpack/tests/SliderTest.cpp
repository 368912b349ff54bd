// The slider: the value rule and setters, mouse paging and dragging, the keys
// while focused, persistence and its look.

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <vector>

#include "widgetpack/Slider.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;
using platform::guitest::Look;
using platform::guitest::LookScope;

namespace {
class SliderTest : public ControlTest {
 protected:
  Slider& Make(int width = 200) {
    Slider& s = Place<Slider>(10, 10, width, 40);
    Show();
    s.repaint();
    return s;
  }
  void Focus(QWidget& widget) {
    container.activateWindow();
    QApplication::setActiveWindow(&container);
    widget.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
  }
  // The point on the track where the value is `value`.
  static QPoint At(const Slider& s, double value) {
    const SliderPlacement p = s.Placement();
    const double f = (value - s.MinValue()) / (s.MaxValue() - s.MinValue());
    return QPoint(static_cast<int>(p.TrackLeft + f * (p.SliderLength - 1) + 0.5), p.TrackTop + 2);
  }
};
}  // namespace

TEST_F(SliderTest, ValueRuleAndSetters) {
  Slider& s = Make();
  QSignalSpy changes(&s, &Slider::Change), reports(&s, &Slider::PropertyChanged);
  s.SetValue(150);
  EXPECT_EQ(s.Value(), 100);
  s.SetValue(100);
  EXPECT_EQ(changes.count(), 1);
  s.SetValue(50);
  s.SetMaxValue(40);
  EXPECT_EQ(s.Value(), 40);
  EXPECT_EQ(changes.count(), 3);
  s.SetMaxValue(-10);
  EXPECT_EQ(s.Value(), 0);
  s.SetMaxValue(100);
  s.SetMinValue(120);
  EXPECT_EQ(s.Value(), 120);
  s.SetMinValue(0);

  for (auto [angle, stored] : {std::pair{-90, 270}, {450, 90}, {360, 0}, {-360, 0}}) {
    s.SetLabelRotation(angle);
    EXPECT_EQ(s.LabelRotation(), stored) << angle;
  }
  s.SetNumberCustomLabels(-3);
  EXPECT_EQ(s.NumberCustomLabels(), 0);
  s.SetNumberCustomLabels(2.5);
  EXPECT_EQ(s.NumberCustomLabels(), 2);
  s.SetNumberCustomLabels(3.5);
  EXPECT_EQ(s.NumberCustomLabels(), 4);
  s.SetNumberCustomLabels(3);
  for (int i = 1; i <= 3; ++i) s.SetCustomLabels(i, QString("L%1").arg(i));
  s.SetNumberCustomLabels(5);
  EXPECT_EQ(s.CustomLabels(3), "L3");
  EXPECT_EQ(s.CustomLabels(5), "");
  reports.clear();
  s.SetCustomLabels(0, "x");
  s.SetCustomLabels(6, "x");
  EXPECT_EQ(s.CustomLabels(0), "");
  EXPECT_EQ(s.CustomLabels(6), "");
  EXPECT_EQ(reports.count(), 0);

  // Deferred drawing: the value is there at once, drawn when allowed again.
  const int draws = s.DrawCount();
  s.SetAllowRedraw(false);
  s.SetValue(70);
  EXPECT_EQ(s.Value(), 70);
  EXPECT_EQ(s.DrawCount(), draws);
  s.SetAllowRedraw(true);
  EXPECT_EQ(s.DrawCount(), draws + 1);

  s.SetEventLogFile("shared.log");
  Slider other(&container);
  EXPECT_EQ(other.EventLogFile(), "shared.log");
  s.SetEventLogInformation();
}

TEST_F(SliderTest, TrackPressPagesTowardThePointer) {
  Slider& s = Make(260);
  QSignalSpy changes(&s, &Slider::Change);
  const QPoint target = At(s, 35);
  QTest::mousePress(&s, Qt::LeftButton, {}, target);
  EXPECT_EQ(s.Value(), 10);
  QTest::qWait(450);
  EXPECT_EQ(s.Value(), 40);
  EXPECT_EQ(changes.count(), 4);
  EXPECT_TRUE(s.Repeating());  // it keeps running, changing nothing
  QTest::mousePress(&s, Qt::RightButton, {}, target);
  EXPECT_FALSE(s.Repeating());
  QSignalSpy ups(&s, &Slider::MouseUp);
  QTest::mouseRelease(&s, Qt::LeftButton, {}, target);
  EXPECT_EQ(ups.count(), 1);

  s.SetValue(95);
  QTest::mousePress(&s, Qt::LeftButton, {}, At(s, 99));
  EXPECT_EQ(s.Value(), 100);
  EXPECT_FALSE(s.Repeating());
  QTest::mouseRelease(&s, Qt::LeftButton, {}, At(s, 99));

  // A press beside the band is ignored; a press on the thumb drags.
  s.SetValue(50);
  const QPoint thumb = At(s, 50);
  QTest::mousePress(&s, Qt::LeftButton, {}, thumb + QPoint(0, -7));
  EXPECT_EQ(s.MouseMode(), Slider::MouseIdle);
  QTest::mousePress(&s, Qt::LeftButton, {}, thumb + QPoint(2, 0));
  EXPECT_EQ(s.MouseMode(), Slider::MouseDragging);
  EXPECT_EQ(s.Value(), 50);
  QMouseEvent far(QEvent::MouseMove, QPointF(2000, thumb.y()), s.mapToGlobal(QPointF(2000, thumb.y())), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&s, &far);
  EXPECT_EQ(s.Value(), 100);
  QTest::mouseRelease(&s, Qt::LeftButton, {}, thumb);
  EXPECT_EQ(s.MouseMode(), Slider::MouseIdle);

  s.SetValue(0);
  QTest::mousePress(&s, Qt::LeftButton, {}, At(s, 80));
  s.SetEnabled(false);
  EXPECT_FALSE(s.Repeating());
  s.SetEnabled(true);
}

TEST_F(SliderTest, ArrowKeysOnlyWhileFocused) {
  Slider& a = Make();
  Slider& b = Place<Slider>(10, 80, 200, 40);
  a.SetValue(50);
  QWidget other(&container);
  other.setFocusPolicy(Qt::StrongFocus);
  other.show();
  Focus(other);
  QTest::keyClick(&other, Qt::Key_Right);  // no slider has the focus
  EXPECT_EQ(a.Value(), 50);
  EXPECT_EQ(Slider::FocusedSlider(), nullptr);
  Focus(a);
  ASSERT_TRUE(a.HasFocus());
  EXPECT_EQ(Slider::FocusedSlider(), &a);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(a.Value(), 51);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(a.Value(), 52);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(a.Value(), 52);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
  EXPECT_EQ(a.Value(), 62);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  EXPECT_EQ(a.Value(), 100);
  a.SetReverseOrder(true);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(a.Value(), 99);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
  EXPECT_EQ(a.Value(), 89);
  Save(a.RenderImage(1), "slider-focused-reversed");

  Focus(b);
  EXPECT_FALSE(a.HookInstalled());
  EXPECT_TRUE(b.HookInstalled());
  EXPECT_EQ(Slider::FocusedSlider(), &b);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(b.Value(), 1);
  EXPECT_EQ(a.Value(), 89);
  delete &a;  // the end of a slider without the focus leaves the other's filter
  EXPECT_TRUE(b.HookInstalled());
  EXPECT_EQ(Slider::FocusedSlider(), &b);
}

TEST_F(SliderTest, PropertiesRoundTripThroughTheBag) {
  platform::PropertyBag stored;
  stored.WriteLong("NumberCustomLabels", 5, 0);
  stored.WriteString("CustomLabels1", "dry", "");
  stored.WriteString("CustomLabels2", "moist", "");
  stored.WriteString("CustomLabels3", "wet", "");
  stored.WriteDouble("Value", 150, 0);
  stored.WriteString("AppName", "", "");
  Slider loaded(&container);
  QSignalSpy changes(&loaded, &Slider::Change);
  loaded.SetAppName("Kova");
  loaded.ReadProperties(stored);
  EXPECT_EQ(loaded.NumberCustomLabels(), 5);
  EXPECT_EQ(loaded.CustomLabels(2), "moist");
  EXPECT_EQ(loaded.CustomLabels(5), "");
  EXPECT_EQ(loaded.Value(), 150);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(loaded.AppName(), "Kova");
  loaded.SetValue(120);
  EXPECT_EQ(loaded.Value(), 100);

  Slider& s = Make();
  platform::PropertyBag empty;
  s.WriteProperties(empty);
  EXPECT_FALSE(empty.Contains("CustomLabels1"));
  EXPECT_FALSE(empty.Contains("NumberCustomLabels"));
  s.SetOrientation(Vertical);
  s.SetTickPosition(TopLeft);
  s.SetLabel(Custom);
  s.SetNumberCustomLabels(2);
  s.SetCustomLabels(1, "low");
  s.SetCustomLabels(2, "high");
  s.SetLabelRotation(45);
  s.SetLabelFormat("0.0");
  s.SetTickResolution(50);
  s.SetSliderFixedLength(120);
  s.SetLargeChange(5);
  s.SetSmallChange(0.5);
  s.SetReverseOrder(true);
  s.SetValue(30);
  s.SetFont({"DejaVu Sans", 9, true});
  platform::PropertyBag bag;
  s.WriteProperties(bag);
  Slider copy(&container);
  copy.ReadProperties(bag);
  platform::PropertyBag again;
  copy.WriteProperties(again);
  EXPECT_EQ(again, bag);
}

// A huge stored or set fixed length is taken as the bound: the control's size
// stays within what a window holds, and its focused paint ends.
TEST_F(SliderTest, AHugeFixedLengthIsBounded) {
  platform::PropertyBag stored;
  stored.WriteLong("SliderFixedLength", 2147483647, 0);
  Slider& s = Make();
  s.ReadProperties(stored);
  EXPECT_EQ(s.SliderFixedLength(), MaxSliderFixedLength);
  s.SetSliderFixedLength(2147483647);
  EXPECT_EQ(s.SliderFixedLength(), MaxSliderFixedLength);
  Focus(s);
  s.repaint();
  QApplication::processEvents();
  EXPECT_LE(s.width(), MaxSliderFixedLength + 200);
  EXPECT_EQ(s.Placement().SliderLength, MaxSliderFixedLength);
  // The layout alone bounds a state that holds more.
  SliderState state;
  state.SliderFixedLength = 2147483647;
  const SliderSize size = LayOutSlider(state, 100, 40, [](const QString&) { return QSize(8, 10); });
  EXPECT_EQ(size.SliderLength, MaxSliderFixedLength);
  EXPECT_LT(size.Width, MaxSliderFixedLength + 200);
}

TEST_F(SliderTest, LooksInItsMainStates) {
  struct Look {
    const char* name;
    std::function<void(Slider&)> set;
  } looks[] = {
      {"horizontal", [](Slider& s) { s.SetValue(30); }},
      {"horizontal-top", [](Slider& s) { s.SetTickPosition(TopLeft); s.SetValue(70); }},
      {"vertical", [](Slider& s) { s.SetOrientation(Vertical); s.SetValue(25); }},
      {"vertical-left", [](Slider& s) { s.SetOrientation(Vertical); s.SetTickPosition(TopLeft); }},
      {"no-ticks", [](Slider& s) { s.SetTickPosition(TickNone); s.SetValue(50); }},
      {"ticks-only", [](Slider& s) { s.SetLabel(LabelNone); s.SetValue(60); }},
      {"custom-rotated",
       [](Slider& s) {
         s.SetMinValue(0.9);
         s.SetMaxValue(1.3);
         s.SetTickResolution(0.1);
         s.SetLabel(Custom);
         s.SetNumberCustomLabels(5);
         const char* names[] = {"Sand", "Loam", "Silt", "Clay", "Peat"};
         for (int i = 0; i < 5; ++i) s.SetCustomLabels(i + 1, names[i]);
         s.SetLabelRotation(45);
         s.SetValue(1.1);
       }},
      {"disabled", [](Slider& s) { s.SetEnabled(false); }},
  };
  for (const Look& look : looks) {
    Slider& s = Make(220);
    look.set(s);
    QApplication::processEvents();
    s.repaint();
    Save(s.RenderImage(1), QString("slider-") + look.name);
    if (std::string(look.name) == "horizontal") {
      Save(s.RenderImage(2), "slider-horizontal-ratio2");
      // Eleven ticks, the first under the track's first pixel, in button text.
      const SliderPlacement p = s.Placement();
      EXPECT_EQ(p.TickCount, 11);
      EXPECT_EQ(PixelAt(s.RenderImage(1), p.TrackLeft, p.TickStart + 1), Sys(platform::ColorButtonText));
      EXPECT_EQ(s.height(), p.LabelLine + 13);  // the labels' last row is the control's
    }
    delete &s;
  }
}

// A slider's labels stand beside its ticks, not on them, and inside the
// control: at every font size a gap of a quarter line (at least 2 pixels)
// parts a vertical slider's labels from the tick marks and from the control's
// edges; a horizontal slider's labels keep what that gap grows by beyond the
// classic size from the ticks, and its end labels keep off the control's ends.
TEST_F(SliderTest, LabelsKeepAGapFromTheTicksAndTheEdges) {
  struct Case {
    const char* name;
    OrientationEnum orientation;
    TickPositionEnum ticks;
    bool reversed;
  } cases[] = {
      {"ticks-right", Vertical, BottomRight, false},
      {"ticks-left", Vertical, TopLeft, false},
      {"reversed", Vertical, BottomRight, true},
      {"horizontal-reversed", Horizontal, BottomRight, true},
      {"horizontal-top", Horizontal, TopLeft, false},
  };
  for (const Case& c : cases) {
    for (float points : {8.25f, 14.0f}) {
      Slider& s = Make(60);
      s.SetOrientation(c.orientation);
      s.SetTickPosition(c.ticks);
      s.SetReverseOrder(c.reversed);
      platform::FontSpec font = s.Font();
      font.Size = points;
      s.SetFont(font);
      if (c.orientation == Vertical) s.resize(s.width(), 220);
      QApplication::processEvents();
      platform::TextProbe probe;
      const QImage image = s.RenderImage(1);
      const SliderPlacement p = s.Placement();
      const int gap = SliderLabelGap(QFontMetrics(platform::ToQFont(font, 96)).height());
      const std::string where = std::string(c.name) + " at " + std::to_string(points) + " pt: ";
      ASSERT_EQ(static_cast<int>(probe.Texts().size()), p.TickCount) << where;
      for (const platform::DrawnText& text : probe.Texts()) {
        const QRect& b = text.Box;
        const std::string label = where + "\"" + text.Text.toStdString() + "\"";
        EXPECT_GE(b.left(), 1) << label;
        EXPECT_LE(b.right(), s.width() - 2) << label;
        if (c.orientation == Horizontal) {  // the end labels keep off the ends
          EXPECT_GE(b.left(), gap) << label;
          EXPECT_LE(b.right(), s.width() - 1 - gap) << label;
        }
        // The ticks take the rows (columns) TickStart to TickStart + 2; a
        // probe's box is rounded outwards from fractional metrics (a pixel of slack).
        const int first = c.orientation == Horizontal ? b.top() : b.left();
        const int last = c.orientation == Horizontal ? b.bottom() : b.right();
        const int apart = c.ticks == TopLeft ? p.TickStart - last - 1 : first - (p.TickStart + 2) - 1;
        const int needed = c.orientation == Horizontal
                               ? SliderHorizontalLabelGap(QFontMetrics(platform::ToQFont(font, 96)).height())
                               : gap;
        EXPECT_GE(apart, needed - 1) << label;
      }
      if (points > 10) Save(image, QString("slider-label-gap-") + c.name);
      delete &s;
    }
  }
}

// Laid out at its least size (as a host sizes it), a horizontal slider's
// neighbouring labels stand a label gap apart at every font size.
TEST_F(SliderTest, AtItsLeastSizeNeighbouringLabelsStandAGapApart) {
  const std::vector<QString> words = {"Loose", "Normal", "Dense", "Hard", "Sever"};
  struct Case {
    const char* name;
    bool custom, reversed;
  } cases[] = {{"custom", true, false}, {"custom-reversed", true, true}, {"numbers", false, false}};
  for (const Case& c : cases) {
    for (float points : {8.25f, 14.0f}) {
      Slider& s = Make(60);
      if (c.custom) {
        s.SetMaxValue(4);
        s.SetTickResolution(1);
        s.SetLabel(Custom);
        s.SetNumberCustomLabels(static_cast<double>(words.size()));
        for (std::size_t i = 0; i < words.size(); ++i) s.SetCustomLabels(static_cast<int32_t>(i + 1), words[i]);
      }
      s.SetReverseOrder(c.reversed);
      platform::FontSpec font = s.Font();
      font.Size = points;
      s.SetFont(font);
      s.resize(s.LeastSize().Width, s.height());
      QApplication::processEvents();
      platform::TextProbe probe;
      s.RenderImage(1);
      const int gap = SliderLabelGap(QFontMetrics(platform::ToQFont(font, 96)).height());
      std::vector<QRect> boxes;
      for (const platform::DrawnText& text : probe.Texts()) boxes.push_back(text.Box);
      ASSERT_EQ(static_cast<int>(boxes.size()), s.Placement().TickCount) << c.name;
      std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
      // A probe's box is rounded outwards from fractional metrics (a pixel of slack).
      for (std::size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GE(boxes[i].left() - boxes[i - 1].right() - 1, gap - 1)
            << c.name << " at " << points << " pt, labels " << i << " and " << i + 1;
      delete &s;
    }
  }
}

// At 14 pt a slider whose font follows the desktop draws its thumb wider and
// longer with the font, and its press area with it; one whose host set its
// font keeps the classic thumb. The thumb's width is measured on the row just
// above the groove, where only the thumb is drawn.
TEST_F(SliderTest, TheThumbGrowsWithAFollowedFont) {
  for (bool followed : {true, false}) {
    Slider& s = Make(300);
    if (!followed) s.SetFont(s.Font());
    s.SetValue(50);
    auto thumb = [&] {
      const QImage image = s.RenderImage(1);
      const SliderPlacement p = s.Placement();
      const int32_t at = SliderThumbPosition(s.State(), p, s.Value());
      const QColor face = image.pixelColor(image.width() - 1, image.height() - 1);
      int width = 0;
      for (int x = at - 10; x <= at + 10; ++x) width += image.pixelColor(x, p.TrackTop - 1) != face;
      int pressed = 0;
      for (int x = at - 10; x <= at + 10; ++x) pressed += SliderOnThumb(s.State(), p, x, p.TrackTop + 2);
      return std::pair{width, pressed};
    };
    const auto [classic, classicPress] = thumb();
    EXPECT_EQ(classic, 5) << followed;
    EXPECT_EQ(classicPress, 5) << followed;
    {
      LookScope large(Look::LargeFont);
      const auto [width, press] = thumb();
      if (followed) {
        EXPECT_GE(width, 7);
        EXPECT_GE(press, 7);
      } else {
        EXPECT_EQ(width, classic);
        EXPECT_EQ(press, classicPress);
      }
    }
    EXPECT_EQ(thumb().first, classic) << followed << ", back at the classic font";
    delete &s;
  }
}
