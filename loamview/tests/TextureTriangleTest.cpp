// The texture triangle: its layout, the texture limits of SetTexture and
// SetRange, the mouse, the scale auto-repeat, the keys, the entry boxes,
// persistence, output and its look.

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include "inkwell/EntryBox.h"
#include "loamview/TextureTriangle.h"
#include "loamview/TextureTriangleLayout.h"
#include "platform/DeviceContext.h"
#include "loamview/tests/LoamViewTestSupport.h"

using namespace LoamView;
using LoamViewTest::PanelTest;

TEST(TextureTriangleLayout, WorkedAreaOnScreenAndOnPaper) {
  TriangleMeasures m{18, 13, 23, 25, 18, 17};
  const TriangleGeometry screen = LayTriangle(m, 0, 0, 359, 291, true);
  EXPECT_EQ(screen.PlotWidth, 236);
  EXPECT_EQ(screen.PlotHeight, 236);
  EXPECT_EQ(screen.PlotLeft, 89);
  EXPECT_EQ(screen.PlotTop, 7);
  EXPECT_EQ(screen.SandScaleX, 50);
  EXPECT_EQ(screen.ClayScaleY, 272);
  const TriangleGeometry paper = LayTriangle(m, 0, 0, 359, 291, false);
  EXPECT_EQ(paper.PlotWidth, 253);
  EXPECT_EQ(paper.PlotLeft, 74);
  EXPECT_EQ(paper.PlotTop, 6);
  // A tall area: the plot is as wide as it can be and centred vertically.
  const TriangleGeometry tall = LayTriangle(m, 0, 0, 300, 600, false);
  EXPECT_EQ(tall.PlotWidth, tall.PlotHeight);
  EXPECT_GT(tall.PlotTop, 100);
}

TEST(TextureTriangleLayout, ScaleNumberingStep) {
  const struct {
    double spacing;
    int32_t extent, step;
  } cases[] = {
      {23.5, 18, 10}, {20, 18, 10},  // room for every number (2 pixels between)
      {19.9, 18, 20}, {10, 18, 20},  // every other one
      {9.9, 18, 50},  {4, 18, 50},   // 0, 50 and 100
      {3.9, 18, 100}, {0, 18, 100},  // the ends only
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleLabelStep(c.spacing, c.extent, 2), c.step) << c.spacing;
  // The classic font numbers every 10 %; a 14 pt font in the same area every 20 % across.
  EXPECT_EQ(LayTriangle({18, 13, 23, 25, 18, 17}, 0, 0, 359, 291, true).ClayLabelStep, 10);
  EXPECT_EQ(LayTriangle({18, 13, 23, 25, 18, 17}, 0, 0, 359, 291, true).SandLabelStep, 10);
  const TriangleGeometry large = LayTriangle({31, 22, 40, 43, 31, 29}, 0, 0, 359, 291, true);
  EXPECT_EQ(large.ClayLabelStep, 20);
  EXPECT_EQ(large.SandLabelStep, 20);
}

TEST(TextureTriangleLayout, ClassLabelsShrinkUntilTheyStandApart) {
  const struct {
    const char* name;
    std::vector<CentredLabel> labels;
    double scale;
  } cases[] = {
      {"apart", {{0, 0, 20, 10}, {40, 0, 20, 10}}, 1},
      {"side by side", {{0, 0, 20, 10}, {15, 0, 20, 10}}, 0.7},
      {"one above the other", {{0, 0, 20, 10}, {0, 8, 20, 10}}, 0.7},
      {"diagonal: the easier way", {{0, 0, 20, 10}, {15, 9, 20, 10}}, 0.8},
      {"the closest pair counts", {{0, 0, 20, 10}, {15, 0, 20, 10}, {100, 0, 40, 10}, {125, 0, 20, 10}}, 0.7},
      {"on one point", {{5, 5, 20, 10}, {5, 5, 20, 10}}, 0},
      {"one label", {{0, 0, 20, 10}}, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(FittingScale(c.labels, 1), c.scale, 1e-9) << c.name;
}

namespace {
class TriangleTest : public PanelTest {
 protected:
  TextureTriangle& Make() {
    TextureTriangle& t = Place<TextureTriangle>(10, 10, 359, 291);
    Show();
    container.activateWindow();
    QApplication::setActiveWindow(&container);
    QApplication::processEvents();
    t.repaint();
    return t;
  }
  static std::pair<int32_t, int32_t> Apply(TextureTriangle& t, int32_t sand, int32_t clay) {
    t.SetTexture(sand, clay);
    return {sand, clay};
  }
};
}  // namespace

TEST_F(TriangleTest, SetTextureKeepsTheLimits) {
  TextureTriangle& t = Make();
  QSignalSpy changes(&t, &TextureTriangle::TextureChange);
  struct Case {
    int32_t Sand, Clay, WantSand, WantClay;
  };
  for (const Case& c : {Case{97, 5, 96, 2}, {1, 99, 2, 60}, {50, 40, 50, 40}, {40, 30, 40, 30}, {60, 39, 60, 38},
                        {38, 61, 38, 60}}) {
    const auto [sand, clay] = Apply(t, c.Sand, c.Clay);
    EXPECT_EQ(sand, c.WantSand) << c.Sand << "," << c.Clay;
    EXPECT_EQ(clay, c.WantClay) << c.Sand << "," << c.Clay;
    EXPECT_EQ(t.PercentSand(), c.WantSand);
    EXPECT_EQ(t.EBSand().ValueNumber(), c.WantSand);
    EXPECT_EQ(t.EBClay().ValueNumber(), c.WantClay);
  }
  EXPECT_EQ(changes.count(), 6);
  EXPECT_EQ(changes.first().at(0).toInt(), 96);
  // The current pair, and a pair that step 2 brings back to it, do nothing.
  Apply(t, 50, 48);
  changes.clear();
  Apply(t, 50, 49);
  Apply(t, 50, 48);
  EXPECT_EQ(changes.count(), 0);
  // Setting sand pushes the clay down; setting clay too large is lowered.
  Apply(t, 50, 40);
  t.SetPercentSand(70);
  EXPECT_EQ(t.PercentClay(), 28);
  t.SetPercentClay(55);
  EXPECT_EQ(t.PercentClay(), 28);
  t.SetPercentSand(50);
  t.SetPercentClay(55);
  EXPECT_EQ(t.PercentClay(), 48);
}

TEST_F(TriangleTest, SetRangeMovesTheTextureIntoTheNewMinimums) {
  TextureTriangle& t = Make();
  t.SetRange(0, 1);
  EXPECT_EQ(t.ClayMinimum(), 2);
  EXPECT_EQ(t.SandMinimum(), 2);
  EXPECT_EQ(t.EBSand().MaxValue(), 96);
  Apply(t, 50, 5);
  QSignalSpy changes(&t, &TextureTriangle::TextureChange);
  t.SetRange(10, 5);
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.first().at(1).toInt(), 10);
  EXPECT_EQ(t.EBSand().MaxValue(), 88);
  t.SetRange(50, 50);
  const auto [sand, clay] = Apply(t, 10, 10);
  EXPECT_EQ(sand, 50);
  EXPECT_EQ(clay, 48);  // clay gives way on a tie
}

TEST_F(TriangleTest, MouseInThePlotAndOnTheScales) {
  TextureTriangle& t = Make();
  const TriangleGeometry& g = t.Geometry();
  ASSERT_GT(g.PlotWidth, 100);
  Apply(t, 50, 20);
  QSignalSpy changes(&t, &TextureTriangle::TextureChange);
  auto at = [&](double sand, double clay) { return TexturePoint(g, sand, clay); };
  // A point whose clay reads 65 is refused; sand 40, clay 30 is taken.
  QTest::mouseClick(&t, Qt::LeftButton, {}, at(20, 65));
  EXPECT_EQ(changes.count(), 0);
  QTest::mouseClick(&t, Qt::LeftButton, {}, at(40, 30));
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(t.PercentSand(), 40);
  EXPECT_EQ(t.PercentClay(), 30);
  EXPECT_EQ(t.FocusElement(), 2);

  // Holding the sand scale above the pointer where it reads 47: 25 at once, then
  // 30 ... 50 every tick, then it stays.
  Apply(t, 20, 30);
  const QPoint scale(g.SandScaleX + 6, at(47, 0).y());
  QTest::mousePress(&t, Qt::LeftButton, {}, scale);
  EXPECT_EQ(t.PercentSand(), 25);
  EXPECT_EQ(t.ScaleAction(), 1);
  for (int tick = 0; tick < 7; ++tick) t.TimerEvent(t.RepeatTimer());
  EXPECT_EQ(t.PercentSand(), 50);
  t.TimerEvent(0);
  t.TimerEvent(t.RepeatTimer() + 1);
  QTest::mouseRelease(&t, Qt::LeftButton, {}, scale);
  EXPECT_EQ(t.RepeatTimer(), 0);

  // Holding the clay scale at 55 with sand 50, clay 40: 45, then the sum limit stops at 48.
  Apply(t, 50, 40);
  const QPoint clayScale(at(0, 55).x(), g.ClayScaleY - 5);
  QTest::mousePress(&t, Qt::LeftButton, {}, clayScale);
  EXPECT_EQ(t.PercentClay(), 45);
  t.TimerEvent(t.RepeatTimer());
  EXPECT_EQ(t.PercentClay(), 48);
  EXPECT_EQ(t.RepeatTimer(), 0);
  QTest::mouseRelease(&t, Qt::LeftButton, {}, clayScale);

  // Dragging the sand pointer of sand 30, clay 60 up to 50 pushes the clay to 48.
  Apply(t, 30, 60);
  QTest::mousePress(&t, Qt::LeftButton, {}, QPoint(g.SandScaleX + 6, at(30, 0).y()));
  EXPECT_EQ(t.ScaleAction(), 2);
  QMouseEvent move(QEvent::MouseMove, QPointF(g.SandScaleX + 6, at(50, 0).y()), QPointF(), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&t, &move);
  EXPECT_EQ(t.PercentSand(), 50);
  EXPECT_EQ(t.PercentClay(), 48);
  QTest::mouseRelease(&t, Qt::LeftButton, {}, QPoint(g.SandScaleX + 6, at(50, 0).y()));

  // A move with no button reports the texture under the mouse, unlimited.
  QSignalSpy over(&t, &TextureTriangle::MouseOver);
  QMouseEvent hover(QEvent::MouseMove, QPointF(2, 2), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&t, &hover);
  ASSERT_EQ(over.count(), 1);
  EXPECT_GT(over.first().at(0).toInt(), 100);
  EXPECT_LT(over.first().at(1).toInt(), 0);
}

TEST_F(TriangleTest, KeysWhileTheTriangleHasTheFocus) {
  TextureTriangle& t = Make();
  QTest::mouseClick(&t, Qt::RightButton, {}, QPoint(5, 5));  // the focus goes to the triangle itself
  ASSERT_EQ(t.FocusElement(), 2);
  ASSERT_TRUE(t.HasTriangleFocus());
  struct Case {
    int32_t Key;
    Qt::KeyboardModifiers Mods;
    int32_t Sand, Clay;
  };
  for (const Case& c : {Case{38, {}, 51, 40}, {38, Qt::ControlModifier, 55, 40}, {35, {}, 58, 40},
                        {35, Qt::ControlModifier, 50, 48}, {36, {}, 2, 40}, {36, Qt::ControlModifier, 50, 2},
                        {39, {}, 50, 41}, {37, Qt::ControlModifier, 50, 35}, {34, {}, 45, 40}}) {
    Apply(t, 50, 40);
    EXPECT_TRUE(t.KeyPress(c.Key, c.Mods)) << c.Key;
    EXPECT_EQ(t.PercentSand(), c.Sand) << c.Key;
    EXPECT_EQ(t.PercentClay(), c.Clay) << c.Key;
  }
  // Tab cycles sand box, triangle, clay box; Tab from the clay box is not taken.
  EXPECT_TRUE(t.KeyPress(9, {}));
  EXPECT_EQ(t.FocusElement(), 3);
  EXPECT_FALSE(t.KeyPress(9, {}));
  EXPECT_TRUE(t.KeyPress(9, Qt::ShiftModifier));
  EXPECT_EQ(t.FocusElement(), 2);
  EXPECT_FALSE(t.KeyPress(65, {}));
}

TEST_F(TriangleTest, EntryBoxesShowTheTextureActuallyApplied) {
  TextureTriangle& t = Make();
  Apply(t, 30, 60);
  QSignalSpy changes(&t, &TextureTriangle::TextureChange);
  // Typing 50 while clay is 60 applies sand 38, and the sand box says so.
  t.EBSand().SetValueNumber(50);
  EXPECT_EQ(t.PercentSand(), 38);
  EXPECT_EQ(t.EBSand().ValueNumber(), 38);
  ASSERT_EQ(changes.count(), 1);
  // A clay typed too large for the sand is lowered the same way.
  t.EBClay().SetValueNumber(60);
  EXPECT_EQ(t.PercentClay(), 60);
  Apply(t, 50, 20);
  t.EBClay().SetValueNumber(55);
  EXPECT_EQ(t.PercentClay(), 48);
  EXPECT_EQ(t.EBClay().ValueNumber(), 48);
}

TEST_F(TriangleTest, StoredPropertiesAndOutput) {
  TextureTriangle& t = Make();
  platform::FontSpec font;
  font.Name = QStringLiteral("DejaVu Sans");
  font.Size = 8.25;
  t.SetFont(font);
  EXPECT_EQ(t.FontSize(), 8);
  platform::PropertyBag bag;
  t.WriteProperties(bag);
  EXPECT_TRUE(bag.Contains("Font"));
  EXPECT_FALSE(bag.Contains("Enabled"));
  EXPECT_FALSE(bag.Contains("AppName"));
  t.setEnabled(false);
  t.WriteProperties(bag);
  EXPECT_TRUE(bag.Contains("Enabled"));
  LoamViewContext().EventLog.EventLogFile = "kept.log";
  TextureTriangle& loaded = Place<TextureTriangle>(10, 310, 200, 200, false);
  loaded.ReadProperties(bag);
  EXPECT_FALSE(loaded.isEnabled());
  EXPECT_EQ(loaded.Font().Name, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(LoamViewContext().EventLog.EventLogFile, "kept.log");

  const TriangleGeometry before = t.Geometry();
  const QString path = folder.filePath("x.bmp");
  t.SaveTextureTriangle(path, 400, 300);
  const QImage saved(path);
  EXPECT_EQ(saved.size(), QSize(400, 300));
  EXPECT_EQ(saved.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(t.Geometry().PlotLeft, before.PlotLeft);
  EXPECT_EQ(t.Geometry().PlotWidth, before.PlotWidth);
  Save(saved, "triangle-saved-400x300");
  // The saved picture marks the soil with its cross, as the screen does: it
  // differs from the bare triangle in a cross of 13 by 13 pixels and nowhere else.
  const QImage bare = t.TriangleImage(400, 300).convertToFormat(QImage::Format_RGB32);
  const QImage withCross = saved.convertToFormat(QImage::Format_RGB32);
  QRect marked;
  int differing = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (bare.pixel(x, y) != withCross.pixel(x, y)) {
        ++differing;
        marked |= QRect(x, y, 1, 1);
      }
  EXPECT_GE(differing, 20);
  EXPECT_LE(marked.width(), 13);
  EXPECT_LE(marked.height(), 13);

  // The extension chooses the format, as the chart's save does.
  struct Case { const char* name; const char* magic; };
  for (const Case& c : {Case{"x.png", "\x89PNG"}, Case{"x.BMP", "BM"}, Case{"x.svg", "<?xml"}}) {
    const QString file = folder.filePath(c.name);
    t.SaveTextureTriangle(file, 320, 240);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.name;
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
    if (QString(c.name).endsWith("svg")) EXPECT_TRUE(bytes.contains("<svg")) << c.name;
    else EXPECT_EQ(QImage(file).size(), QSize(320, 240)) << c.name;
  }
}

TEST_F(TriangleTest, Looks) {
  TextureTriangle& t = Make();
  Apply(t, 40, 30);
  const QImage image = t.RenderImage(1.0);
  const TriangleGeometry& g = t.Geometry();
  // The class colours: Clay Loam is purple, Sand grey, and clay above 60 stays white.
  auto pixel = [&](double sand, double clay) {
    const QPoint p = TexturePoint(g, sand, clay);
    return image.pixelColor(p);
  };
  EXPECT_EQ(pixel(23, 38), QColor(128, 0, 128));
  EXPECT_EQ(pixel(10, 58), QColor(0, 0, 255));
  EXPECT_EQ(pixel(10, 75), QColor(Qt::white));
  Save(platform::guitest::Grab(t), "triangle-40-30");
  t.SetRange(5, 5);
  Save(platform::guitest::Grab(t), "triangle-minimums-5");
  EXPECT_EQ(t.RenderImage(1.0).pixelColor(TexturePoint(t.Geometry(), 50, 3)), QColor(Qt::white));
}

// With a 14 pt desktop font no two scale numbers and no two class labels run
// into each other.
TEST_F(TriangleTest, NumbersAndClassLabelsStandApartWithALargeFont) {
  platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
  TextureTriangle& t = Make();
  platform::TextProbe probe;
  const QImage image = t.RenderImage(1.0);
  // The clay numbers stand in one row below the plot, the sand numbers in a
  // column left of it.
  std::vector<platform::DrawnText> sandNumbers, clayNumbers, classes;
  int clayRow = 0;
  for (const platform::DrawnText& text : probe.Texts()) clayRow = std::max(clayRow, text.Text == "100" ? text.Box.top() : 0);
  for (const platform::DrawnText& text : probe.Texts()) {
    bool number = false;
    text.Text.toInt(&number);
    if (number) (text.Box.top() == clayRow ? clayNumbers : sandNumbers).push_back(text);
    else if (text.Text.size() <= 4 && !text.Text.contains(' ') && text.Text != "Sand" && text.Text != "Clay")
      classes.push_back(text);
  }
  EXPECT_GE(sandNumbers.size(), 3u);
  EXPECT_GE(clayNumbers.size(), 3u);
  EXPECT_EQ(classes.size(), 12u);
  for (const auto* group : {&sandNumbers, &clayNumbers, &classes})
    for (size_t i = 0; i < group->size(); ++i)
      for (size_t j = i + 1; j < group->size(); ++j)
        EXPECT_FALSE((*group)[i].Box.intersects((*group)[j].Box))
            << (*group)[i].Text.toStdString() << " and " << (*group)[j].Text.toStdString();
  // The entry boxes (children, which the control's own drawing leaves out) are
  // shown inside the triangle, clear of its numbers and class labels (the
  // titles stand right against them).
  for (const InkWell::EntryBox* box : {&t.EBSand(), &t.EBClay()}) {
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(t.rect().contains(box->geometry()));
    for (const auto* group : {&sandNumbers, &clayNumbers, &classes})
      for (const platform::DrawnText& text : *group)
        EXPECT_FALSE(box->geometry().intersects(text.Box)) << text.Text.toStdString();
  }
  platform::guitest::SaveScreenshot(platform::guitest::Grab(t), QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"),
                                    "loamview", "triangle-numbers-apart");
}

// Tab and Shift+Tab, as real key events through the keyboard filter, go from the sand
// box to the triangle to the clay box and out, and back the same way; after a click in
// the triangle Tab goes on to the clay box and the arrows no longer move the texture.
TEST_F(TriangleTest, TabCycleThroughTheBoxesAndTheTriangle) {
  auto* before = new QLineEdit(&container);
  before->setGeometry(380, 10, 80, 20);
  TextureTriangle& t = Make();
  auto* after = new QLineEdit(&container);
  after->setGeometry(380, 40, 80, 20);
  before->show();
  after->show();
  Apply(t, 50, 40);
  before->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), before);
  auto tab = [](bool backwards) {
    QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
  };
  struct Step {
    bool Backwards;
    QWidget* Focus;
    int32_t Element;
  };
  for (const Step& s : {Step{false, &t.EBSand(), 1}, {false, &t.EBSand(), 2}, {false, &t.EBClay(), 3},
                        {false, after, 0}, {true, &t.EBClay(), 3}, {true, &t.EBClay(), 2}, {true, &t.EBSand(), 1},
                        {true, before, 0}}) {
    tab(s.Backwards);
    EXPECT_EQ(QApplication::focusWidget(), s.Focus) << (s.Backwards ? "Shift+Tab to " : "Tab to ") << s.Element;
    EXPECT_EQ(t.FocusElement(), s.Element) << (s.Backwards ? "Shift+Tab" : "Tab");
    EXPECT_EQ(t.HasTriangleFocus(), s.Element != 0);
  }
  // After a click in the plot the arrows move the texture; Tab then takes the clay box.
  const TriangleGeometry& g = t.Geometry();
  QTest::mouseClick(&t, Qt::LeftButton, {}, TexturePoint(g, 40, 30));
  ASSERT_EQ(t.FocusElement(), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(t.PercentClay(), 29);
  tab(false);
  EXPECT_EQ(t.FocusElement(), 3);
  EXPECT_EQ(QApplication::focusWidget(), &t.EBClay());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  EXPECT_EQ(t.PercentClay(), 29);
  // Shift+Tab after a click takes the sand box.
  QTest::mouseClick(&t, Qt::LeftButton, {}, TexturePoint(g, 40, 30));
  ASSERT_EQ(t.FocusElement(), 2);
  tab(true);
  EXPECT_EQ(t.FocusElement(), 1);
  EXPECT_EQ(QApplication::focusWidget(), &t.EBSand());
}
