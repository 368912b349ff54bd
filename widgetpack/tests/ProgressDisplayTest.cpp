// The progress display: its rows and size, the button as the cancel request,
// deferral, persistence and its look.

#include <QSignalSpy>
#include <QTest>

#include "widgetpack/ProgressDisplay.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;

namespace {
// Drives a shown progress display through its setters, mouse and keys, and checks the signals it
// raises, how often it draws and what its layout holds. Each test starts from Panel, which paints
// the control once, so later draw counts are measured from a settled start. Mouse tests take their
// target from the layout's button rectangle through ButtonCentre, not from fixed coordinates. The
// cancel request outlives the click that made it, so steps that need a clear one call ResetCancel
// first.
class ProgressDisplayTest : public ControlTest {
 protected:
  ProgressDisplay& Panel() {
    ProgressDisplay& p = Place<ProgressDisplay>(10, 10, 260, 100);
    Show();
    p.repaint();
    return p;
  }
  static QPoint ButtonCentre(const ProgressDisplay& p) {
    const RectangleType& b = p.Layout().ButtonRect;
    return QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
};
}  // namespace

TEST_F(ProgressDisplayTest, NewControlSizesItselfToItsRows) {
  ProgressDisplay& p = Panel();
  EXPECT_EQ(p.Caption(), "Progress");
  EXPECT_EQ(p.ButtonText(), "Cancel");
  EXPECT_EQ(p.height(), p.Layout().NeededHeight);
  EXPECT_EQ(p.width(), 260);  // wide enough already: kept
  // The start, end and current values stand at indexes 4, 5 and 6, after four other texts. With 50
  // on the way from 0 to 100 the percentage reads 50%.
  ASSERT_EQ(p.Layout().Texts.size(), 7u);
  EXPECT_EQ(p.Layout().Texts[4].Text, "0");
  EXPECT_EQ(p.Layout().Texts[6].Text, "50");
  EXPECT_EQ(p.Layout().Percentage.Text, "50%");
  Save(p.RenderImage(1), "progress-new");
  Save(p.RenderImage(2), "progress-new-ratio2");

  // Width and height are corrected in opposite directions: 40 grows to the needed width, 300
  // shrinks to the needed height. The events and the repaint must run before the layout is
  // compared.
  p.resize(40, 300);  // too narrow and too tall
  QApplication::processEvents();
  p.repaint();
  EXPECT_EQ(p.width(), p.Layout().NeededWidth);
  EXPECT_EQ(p.height(), p.Layout().NeededHeight);
}

TEST_F(ProgressDisplayTest, UnchangedValuesNeitherReportNorDraw) {
  ProgressDisplay& p = Panel();
  QSignalSpy changed(&p, &ProgressDisplay::PropertyChanged);
  const int draws = p.DrawCount();
  // These four repeat the values a new control already has, so they must be recognised as no
  // change.
  p.SetCaption("Progress");
  p.SetCurrentValue(50);
  p.SetBorder(true);
  p.SetEndFormat("");
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(p.DrawCount(), draws);
  p.SetCurrent("Current", 50);  // always draws
  EXPECT_EQ(p.DrawCount(), draws + 1);
  p.SetFontBold(true);  // draws, reports nothing
  EXPECT_EQ(p.DrawCount(), draws + 2);
  EXPECT_EQ(changed.count(), 0);
  p.SetMousePointer(11);  // reports, does not draw
  EXPECT_EQ(p.DrawCount(), draws + 2);
  EXPECT_EQ(changed.count(), 1);

  // While redrawing is off, three changes are only remembered. Allowing it again draws once for
  // all of them, hence draws + 3 and not draws + 5.
  p.SetAllowRedraw(false);
  p.SetCurrentValue(60);
  p.SetCurrentValue(70);
  p.SetCaption("Reading");
  EXPECT_EQ(p.DrawCount(), draws + 2);
  p.SetAllowRedraw(true);
  EXPECT_EQ(p.DrawCount(), draws + 3);
  // With nothing changed in between, switching redraw off and on owes no drawing, so the count
  // stays.
  p.SetAllowRedraw(true);
  p.SetAllowRedraw(false);
  p.SetAllowRedraw(true);
  EXPECT_EQ(p.DrawCount(), draws + 3);
}

TEST_F(ProgressDisplayTest, ButtonIsTheCancelRequest) {
  ProgressDisplay& p = Panel();
  std::vector<std::string> events;
  QObject::connect(&p, &ProgressDisplay::ButtonClick, [&] { events.push_back("ButtonClick"); });
  QObject::connect(&p, &ProgressDisplay::Click, [&] { events.push_back("Click"); });
  QObject::connect(&p, &ProgressDisplay::MouseUp, [&](int16_t&, int16_t&, float&, float&) { events.push_back("MouseUp"); });
  const QPoint in = ButtonCentre(p);
  QTest::mousePress(&p, Qt::LeftButton, {}, in);
  EXPECT_TRUE(p.ButtonPressed());
  // The move is built by hand so that it names the left button as still held. Leaving the button
  // lifts it without ending the press, and coming back pushes it down again.
  QMouseEvent out(QEvent::MouseMove, QPointF(2, 2), p.mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(&p, &out);
  EXPECT_FALSE(p.ButtonPressed());
  QMouseEvent back(QEvent::MouseMove, QPointF(in), p.mapToGlobal(QPointF(in)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&p, &back);
  EXPECT_TRUE(p.ButtonPressed());
  QTest::mouseRelease(&p, Qt::LeftButton, {}, in);
  // The order matters to handlers: ButtonClick comes before MouseUp, and Click comes last.
  EXPECT_EQ(events, (std::vector<std::string>{"ButtonClick", "MouseUp", "Click"}));
  EXPECT_TRUE(p.CancelRequested());

  // The shared flag that a background job reads follows the request.
  const std::shared_ptr<std::atomic<bool>> flag = p.CancelFlag();
  EXPECT_TRUE(flag->load());
  p.ResetCancel();
  EXPECT_FALSE(flag->load());

  events.clear();
  QTest::mousePress(&p, Qt::RightButton, {}, in);  // any button presses it
  EXPECT_TRUE(p.ButtonPressed());
  // Released outside the button, the press is abandoned: MouseUp is still raised, but neither
  // ButtonClick nor Click.
  QTest::mouseRelease(&p, Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_EQ(events, (std::vector<std::string>{"MouseUp"}));

  QSignalSpy keys(&p, &ProgressDisplay::KeyPress), clicks(&p, &ProgressDisplay::ButtonClick);
  // Of the two keys one acts as the button and one is reported as KeyPress, so each spy counts
  // one. The request was reset above, so it can only come from here.
  QTest::keyClick(&p, Qt::Key_Return);
  QTest::keyClick(&p, Qt::Key_A);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(keys.count(), 1);
  EXPECT_TRUE(p.CancelRequested());

  // Without a shown button a press on its old place does nothing.
  p.SetDisplayButton(false);
  p.ResetCancel();
  QTest::mouseClick(&p, Qt::LeftButton, {}, in);
  EXPECT_FALSE(p.CancelRequested());
}

TEST_F(ProgressDisplayTest, PropertiesRoundTripThroughTheBag) {
  ProgressDisplay& p = Panel();
  p.SetBorder(false);
  p.SetCaption("Simulating");
  p.SetButtonText("Stop");
  p.SetStartText("From");
  p.SetCurrentText("");
  p.SetEndText("To");
  p.SetStartFormat("mmm dd, yyyy");
  p.SetCurrentFormat("mmm yyyy");
  p.SetEndFormat("0.00");
  p.SetStartValue(36526);
  // The half is a time of day, so the value must survive storing with its fraction.
  p.SetCurrentValue(36800.5);
  p.SetEndValue(37000);
  p.SetProgressBar(true);
  p.SetDisplayValues(true);
  p.SetFontSize(10);
  p.SetFontItalic(true);
  p.SetMousePointer(11);
  platform::PropertyBag bag;
  p.WriteProperties(bag);
  EXPECT_TRUE(bag.Contains("StartFormat"));
  // DisplayButton was left at its default, and defaults are not written.
  EXPECT_FALSE(bag.Contains("DisplayButton"));
  ProgressDisplay copy(&container);
  copy.ReadProperties(bag);
  platform::PropertyBag again;
  copy.WriteProperties(again);
  // Comparing the two bags covers every stored property at once, without a getter for each.
  EXPECT_EQ(again, bag);
  // The copy has to be shown and painted before its layout can be read.
  copy.setGeometry(10, 150, 300, 100);
  copy.show();
  QApplication::processEvents();
  copy.repaint();
  // Day 36526 counts from 30 December 1899, which gives 1 January 2000.
  EXPECT_EQ(copy.Layout().Texts[4].Text, "Jan 01, 2000");
  EXPECT_EQ(copy.Layout().Texts[5].Text, "37000.00");
  Save(copy.RenderImage(1), "progress-dates-no-border");
}

TEST_F(ProgressDisplayTest, LooksInItsMainStates) {
  ProgressDisplay& p = Panel();
  p.SetCurrentValue(80);
  // Pressed, the button is sunken (shadow at its top left corner); focused
  // and released, it is raised again (light there).
  const RectangleType& button = p.Layout().ButtonRect;
  QTest::mousePress(&p, Qt::LeftButton, {}, ButtonCentre(p));
  Save(p.RenderImage(1), "progress-pressed");
  EXPECT_EQ(PixelAt(p.RenderImage(1), button.Left, button.Top), Sys(platform::ColorButtonShadow));
  QTest::mouseRelease(&p, Qt::LeftButton, {}, ButtonCentre(p));
  // The release inside the button made a cancel request, which is cleared before the next state.
  p.ResetCancel();
  p.setFocus();
  QApplication::processEvents();
  // Some desktops do not give the window the focus, so the picture is named after what really
  // happened. The pixel below must be light either way.
  Save(p.RenderImage(1), p.HasFocus() ? "progress-focused" : "progress-unfocused");
  EXPECT_EQ(PixelAt(p.RenderImage(1), button.Left, button.Top), Sys(platform::Color3DLight));
  // A value below the start, then one beyond the end, show the bar at both limits; these pictures
  // are saved, not compared here.
  p.SetCurrentValue(-20);
  Save(p.RenderImage(1), "progress-below-start");
  p.SetCurrentValue(250);
  p.SetDisplayValues(false);
  p.SetStartText("");
  p.SetCurrentText("");
  p.SetEndText("");
  Save(p.RenderImage(1), "progress-full-bar-only");
}
