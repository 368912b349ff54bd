// The display control: setters, button behaviour, events, persistence and its look.

#include <QSignalSpy>
#include <QTest>

#include "widgetpack/DisplayControl.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
class DisplayControlTest : public ControlTest {
 protected:
  // The 120 by 40 size matters to the pointer tests: local points such as (20, 20) and (30, 20)
  // lie on the control, while (300, 20) lies well past its right edge.
  DisplayControl& Label(const QString& caption = "Label") {
    DisplayControl& c = Place<DisplayControl>(10, 10, 120, 40);
    c.SetCaption(caption);
    return c;
  }
};

// The fill is what gives the image defined content, because a QImage built from a size alone
// starts with uninitialized pixels.
std::shared_ptr<QImage> Square(QColor color, int size = 16) {
  auto image = std::make_shared<QImage>(size, size, QImage::Format_ARGB32);
  image->fill(color);
  return image;
}

// The match is exact, so a pixel blended by antialiasing does not count. One hit anywhere is
// enough, and the scan ends there.
bool HasPixel(const QImage& image, ColorValue color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (platform::FromQColor(image.pixelColor(x, y)) == color) return true;
  return false;
}
}  // namespace

TEST_F(DisplayControlTest, SettersAdjustCompareAndReport) {
  DisplayControl& c = Label();
  Show();
  QSignalSpy changed(&c, &DisplayControl::PropertyChanged);
  // A negative width is raised to 0 and still counts as a change. It accounts for the single
  // PropertyChanged expected below, as the equal caption and the refused press add none.
  c.SetBorderWidth(-5);
  EXPECT_EQ(c.BorderWidth(), 0);
  // Taken after the border change, so that a difference below could come only from setting the
  // same caption again.
  const int layouts = c.LayoutCount();
  c.SetCaption("Label");
  EXPECT_EQ(c.LayoutCount(), layouts);
  c.SetPressed(true);  // not a toggle button: nothing
  EXPECT_FALSE(c.Pressed());
  EXPECT_EQ(changed.count(), 1);

  // The size becomes whole points, 8.25 giving 8, and the exponent is two points smaller: 8 gives
  // 6, and 10 gives 8.
  c.SetFontSize(8.25f);
  EXPECT_EQ(c.State().FontPoints(), 8);
  EXPECT_EQ(c.State().ExponentSize(), 6);
  c.SetFontSize(10);
  EXPECT_EQ(c.State().FontPoints(), 10);
  EXPECT_EQ(c.State().ExponentSize(), 8);
  EXPECT_EQ(changed.count(), 1);  // font parts report nothing

  // The text is kept as given while its parsed form sits in the state. The '*' does not split it,
  // so there is one part, with exponent "-3". The size is asserted because the next line reads
  // index 0.
  c.SetUnits("g*cm^-3");
  EXPECT_EQ(c.Units(), "g*cm^-3");
  ASSERT_EQ(c.State().UnitParts.size(), 1u);
  EXPECT_EQ(c.State().UnitExponents[0], "-3");
  EXPECT_TRUE(c.Enabled());
}

TEST_F(DisplayControlTest, AutoSizeWrapsAndGrows) {
  DisplayControl& c = Label("one two three");
  Show();
  c.SetWrapText(true);
  c.setFixedWidth(60);
  // setFixedWidth pinned both the minimum and the maximum to 60. Both limits are released here, or
  // Qt would hold the width at 60 when auto size asks for another.
  c.setMinimumWidth(0);
  c.setMaximumWidth(QWIDGETSIZE_MAX);
  c.resize(60, 40);
  QApplication::processEvents();
  EXPECT_GE(c.Layout().Lines.size(), 2u);
  // Measured before auto size is on, so the comparison further down proves that the height query
  // agrees with the height the control later takes.
  const int32_t wrappedHeight = c.TextHeightAt(60);
  c.SetAutoSize(true);
  QApplication::processEvents();
  c.repaint();
  // The width is the widest line plus 6 and the height is all lines plus 4. With a widest line of
  // 50 and two lines of 15, the control would be 56 by 34.
  EXPECT_EQ(c.width(), c.Layout().WidestLine + 2 + 4);
  EXPECT_EQ(c.height(), c.Layout().LineHeight * static_cast<int>(c.Layout().Lines.size()) + 4);
  EXPECT_EQ(c.height(), wrappedHeight);
  EXPECT_EQ(c.TextHeightAt(1000), c.Layout().LineHeight + 4);  // one line when wide enough
  // With no text the answer is 0, not the 4 pixels that are otherwise added to the lines.
  c.SetCaption("");
  EXPECT_EQ(c.TextHeightAt(60), 0);
}

TEST_F(DisplayControlTest, PushButtonFollowsThePointer) {
  DisplayControl& c = Label("Push");
  c.SetButton(true);
  Show();
  QSignalSpy clicks(&c, &DisplayControl::Click);
  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(c.Pressed());
  // The move is built by hand because QTest::mouseMove takes no buttons. A move has no button of
  // its own, so the first argument is NoButton, and the second says the left one is still held.
  QMouseEvent outside(QEvent::MouseMove, QPointF(300, 20), c.mapToGlobal(QPointF(300, 20)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&c, &outside);
  EXPECT_FALSE(c.Pressed());
  QMouseEvent inside(QEvent::MouseMove, QPointF(30, 20), c.mapToGlobal(QPointF(30, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&c, &inside);
  EXPECT_TRUE(c.Pressed());
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(30, 20));
  EXPECT_FALSE(c.Pressed());
  // The click comes with the release, and leaving and returning during the hold neither loses nor
  // doubles it.
  EXPECT_EQ(clicks.count(), 1);

  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(20, 20));
  QApplication::sendEvent(&c, &outside);
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(300, 20));
  EXPECT_EQ(clicks.count(), 1);  // released outside: no click
  EXPECT_FALSE(c.State().PressedState);
}

TEST_F(DisplayControlTest, ToggleButtonAndLabel) {
  DisplayControl& toggle = Label("Toggle");
  toggle.SetButton(true);
  toggle.SetButtonSticks(true);
  DisplayControl& label = Place<DisplayControl>(10, 60, 120, 40);
  Show();
  QSignalSpy clicks(&toggle, &DisplayControl::Click);
  QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(toggle.Pressed());  // the preview
  // While the button is held, Pressed() already shows the coming value, but the stored state
  // changes only on release.
  EXPECT_FALSE(toggle.State().PressedState);
  QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_TRUE(toggle.Pressed());
  EXPECT_TRUE(toggle.State().PressedState);
  EXPECT_EQ(clicks.count(), 1);
  // Accepted here because the control is a button that sticks; on a plain label the same setter
  // does nothing.
  toggle.SetPressed(false);
  EXPECT_FALSE(toggle.Pressed());

  // A control that is not a button still raises all three mouse events, yet never becomes pressed.
  QSignalSpy downs(&label, &DisplayControl::MouseDown), ups(&label, &DisplayControl::MouseUp),
      labelClicks(&label, &DisplayControl::Click);
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(downs.count(), 1);
  EXPECT_EQ(ups.count(), 1);
  EXPECT_EQ(labelClicks.count(), 1);
  EXPECT_FALSE(label.Pressed());
}

TEST_F(DisplayControlTest, KeysOnFocusedButtons) {
  DisplayControl& toggle = Label("Toggle");
  toggle.SetButton(true);
  toggle.SetButtonSticks(true);
  toggle.SetForwardFocus(false);
  toggle.SetShowFocus(true);
  DisplayControl& push = Place<DisplayControl>(10, 60, 120, 40);
  push.SetButton(true);
  push.SetForwardFocus(false);
  Show();
  QSignalSpy toggleClicks(&toggle, &DisplayControl::Click), pushClicks(&push, &DisplayControl::Click);
  QSignalSpy keys(&push, &DisplayControl::KeyPress);

  // A toggle button acts on key down: the state flips and the click is raised at once, and the
  // release leaves both as they are.
  QTest::keyPress(&toggle, Qt::Key_Space, {}, -1);
  EXPECT_TRUE(toggle.State().PressedState);
  EXPECT_EQ(toggleClicks.count(), 1);
  QTest::keyRelease(&toggle, Qt::Key_Space);
  EXPECT_TRUE(toggle.Pressed());

  // A push button instead stays down while the key is held and clicks on release. KeyPress is
  // raised on key down all the same.
  QTest::keyPress(&push, Qt::Key_Return);
  EXPECT_TRUE(push.Pressed());
  EXPECT_EQ(pushClicks.count(), 0);
  EXPECT_EQ(keys.count(), 1);
  QTest::keyRelease(&push, Qt::Key_Return);
  EXPECT_FALSE(push.Pressed());
  EXPECT_EQ(pushClicks.count(), 1);
}

TEST_F(DisplayControlTest, PropertiesRoundTripThroughTheBag) {
  DisplayControl& c = Label("Stored\rcaption");
  c.SetAlignment(2);
  c.SetBackColor(0x102030);
  c.SetBackColorPressed(0x405060);
  c.SetBorderColor(0x8000000E);
  c.SetBorderStyle(BorderStyleEnum::Sunken);
  c.SetBorderStylePressed(BorderStyleEnum::Etched);
  c.SetBorderWidth(3);
  c.SetButton(true);
  c.SetButtonSticks(true);
  // This must follow SetButton and SetButtonSticks, since a control that is not a toggle button
  // ignores it.
  c.SetPressed(true);
  c.SetDisplayImage(true);
  c.SetPicture(Square(Qt::red));
  c.SetStretchImage(true);
  c.SetAutoSize(true);
  c.SetFont({"DejaVu Sans", 12, true, true, true, false});
  c.SetForeColor(0x0000FF);
  c.SetForeColorDisabled(0x00FF00);
  c.SetMousePointer(2);
  c.SetUnits("m^3/s");
  c.SetWrapText(true);
  c.SetForwardFocus(false);
  c.SetShowFocus(true);
  c.SetEnabled(false);
  platform::PropertyBag bag;
  c.WriteProperties(bag);
  EXPECT_EQ(bag.Keys().first(), "BackColor");
  // This color is not set above, so its absence shows that an untouched property is not written.
  EXPECT_FALSE(bag.Contains("ForeColorPressed"));

  // A local with a parent is fine here: it is destroyed before the fixture's container and takes
  // itself off the container's child list.
  DisplayControl copy(&container);
  copy.ReadProperties(bag);
  platform::PropertyBag again;
  copy.WriteProperties(again);
  // Writing the copy out again compares all stored properties at once, so a value lost on reading
  // shows up as a difference between the bags.
  EXPECT_EQ(again, bag);
  EXPECT_TRUE(copy.Pressed());
  EXPECT_FALSE(copy.Enabled());
  EXPECT_FALSE(copy.isEnabled());
  // The parts are rebuilt from the units text on reading: "m^3/s" splits at the slash into two.
  EXPECT_EQ(copy.State().UnitParts.size(), 2u);
  ASSERT_TRUE(copy.Picture());
  EXPECT_EQ(copy.Picture()->pixelColor(3, 3), QColor(Qt::red));

  // A toggle button loaded pressed is released by the next click.
  copy.SetEnabled(true);
  copy.setGeometry(10, 200, 100, 40);
  Show();
  QTest::mouseClick(&copy, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(copy.Pressed());
}

TEST_F(DisplayControlTest, AnAutoSizedControlShowsItsRaisedExponentWhole) {
  // The exponent stands a quarter line above the units line; in a face taller
  // than the classic one it reached past the top edge and lost its top rows.
  const struct {
    const char* name;
    double size;
    BorderStyleEnum border;
  } cases[] = {{"small-plain", 8.25, BorderStyleEnum::None},
               {"plain", 12, BorderStyleEnum::None},
               {"raised", 12, BorderStyleEnum::Raised},
               {"large-flat", 20, BorderStyleEnum::Flat}};
  for (const auto& c : cases) {
    // The empty caption leaves the units and their exponent as the only text that could reach the
    // top row.
    DisplayControl& d = Label("");
    Show();
    d.SetBorderStyle(c.border);
    d.SetFontSize(static_cast<float>(c.size));
    d.SetUnits("lb/ft^3");
    d.SetAutoSize(true);
    QApplication::processEvents();
    const QImage image = d.RenderImage(1);
    Save(image, QString("display-exponent-") + c.name);
    // The first row inside the border is plain background.
    const int edge = c.border == BorderStyleEnum::None ? 0 : d.BorderWidth();
    const QColor back = image.pixelColor(edge, edge);
    bool plain = true;
    for (int x = edge; x < image.width() - edge; ++x) plain = plain && image.pixelColor(x, edge) == back;
    EXPECT_TRUE(plain) << c.name;
    // Each case places its control at the same spot, so the old one must go before the next is
    // made.
    delete &d;
  }
}

TEST_F(DisplayControlTest, LooksInItsMainStates) {
  struct Look {
    const char* name;
    std::function<void(DisplayControl&)> set;
  } looks[] = {
      {"label", [](DisplayControl&) {}},
      {"disabled", [](DisplayControl& c) { c.SetEnabled(false); }},
      {"button-pressed",
       [](DisplayControl& c) {
         c.SetButton(true);
         c.SetButtonSticks(true);
         c.SetPressed(true);
         c.SetBorderStylePressed(BorderStyleEnum::Sunken);
         c.SetBackColorPressed(0xE0E0E0);
       }},
      {"focused",
       [](DisplayControl& c) {
         c.SetButton(true);
         c.SetForwardFocus(false);
         c.SetShowFocus(true);
         c.setFocus();
       }},
      {"units-right",
       [](DisplayControl& c) {
         c.SetCaption("Bulk density");
         c.SetUnits("g/cm^3");
         c.SetAlignment(2);
         c.SetBorderStyle(BorderStyleEnum::Sunken);
       }},
      {"picture",
       [](DisplayControl& c) {
         c.SetCaption("");
         c.SetPicture(Square(QColor(0, 128, 0), 20));
         c.SetDisplayImage(true);
       }},
      {"flat-wrapped",
       [](DisplayControl& c) {
         c.SetCaption("A caption long enough to wrap on two lines");
         c.SetWrapText(true);
         c.SetBorderStyle(BorderStyleEnum::Flat);
         c.SetBorderColor(0x800000);
         c.SetBorderWidth(1);
       }},
  };
  for (const Look& look : looks) {
    DisplayControl& c = Label("Display");
    Show();
    look.set(c);
    // 130 by 44 pixels, or the least size the display's texts ask for at the font.
    auto fit = [&c] { c.resize(QSize(130, 44).expandedTo(c.minimumSizeHint())); };
    // Fitting comes after the look is applied, because captions and units change the minimum size.
    // Each dimension takes the larger value: a hint of 150 by 30 gives 150 by 44.
    fit();
    QApplication::processEvents();
    c.repaint();
    // Both lambdas hold the control by reference, so it has to stay alive until this call returns;
    // it is deleted only at the end of the pass.
    SaveFitted(c.RenderImage(1), QString("display-") + look.name, fit, [&c] { return c.RenderImage(1); });

    if (std::string(look.name) == "label") Save(c.RenderImage(2), "display-label-ratio2");
    // Wrapped in std::string so that the text is compared; two char pointers would compare
    // addresses.
    if (std::string(look.name) == "disabled") {
      EXPECT_TRUE(HasPixel(c.RenderImage(1), Sys(platform::ColorGrayText)));
    }
    delete &c;
  }
}
