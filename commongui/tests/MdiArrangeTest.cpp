// Document windows in a multiple-document area: grown to their contents
// within the area, and tiled with each window's own least size.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commongui/MdiArrange.h"
#include "platform/testing/GuiTesting.h"

namespace {

// A content that asks for a size of its own (its size hint) and needs far less.
class Asking : public QWidget {
 public:
  explicit Asking(QSize asked) : asked_(asked) {}
  QSize sizeHint() const override { return asked_; }
  QSize minimumSizeHint() const override { return {20, 20}; }

 private:
  QSize asked_;
};

// An area as the programs set theirs up: its bare background follows the
// palette (a dark desktop gives a dark area).
struct Area : QMdiArea {
  Area() { CommonGui::FollowPaletteBackground(*this); }
};

// Qt draws a document window's title bar from what it noted when a run of
// resizes began until the run has paused a moment (a timer of the window's):
// drawn sooner, a look shows the bars in the palette of before. Waits for the
// pause of every window, as a user's eye would, so that the looks are current.
void LetResizesSettle(const QMdiArea& area) {
  const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (QMdiSubWindow* window : area.subWindowList())
      if (!dispatcher->registeredTimers(window).isEmpty()) return false;
    return true;
  }));
}

// In the dark look the bare area at `bare` (when given) and the title bar of
// every inactive window are drawn dark, as in the programs' own document areas
// (the active one takes the selection's colour).
void ExpectDarkInTheDarkLook(QMdiArea& area, std::optional<QPoint> bare) {
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  const QImage image = platform::guitest::Grab(area);
  if (bare) {
    EXPECT_LT(image.pixelColor(*bare).lightnessF(), 0.3) << "the bare area";
  }
  for (QMdiSubWindow* window : area.subWindowList()) {
    if (window == area.activeSubWindow()) continue;
    // The title bar's own colour: the one most of its pixels have.
    std::map<QRgb, int> counts;
    const QRect bar(window->mapTo(&area, QPoint(0, 0)), QSize(window->width(), window->contentsRect().top()));
    for (int y = bar.top(); y <= bar.bottom(); ++y)
      for (int x = bar.left(); x <= bar.right(); ++x) ++counts[image.pixel(x, y)];
    ASSERT_FALSE(counts.empty()) << window->windowTitle().toStdString();
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_LT(QColor(most->first).lightnessF(), 0.3) << window->windowTitle().toStdString();
  }
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + ", " + std::to_string(r.y()) + " " + std::to_string(r.width()) + " x " +
         std::to_string(r.height());
}

// A window grown to its contents stays inside the area from wherever it stands:
// it reaches the area's far edges when its contents ask for more, and the area
// shows no scroll bar; a window asking for less takes what it asks for.
TEST(FitToContents, AGrownWindowStaysInsideTheArea) {
  ASSERT_TRUE(platform::guitest::UseTestEnvironment());
  struct Case {
    const char* name;
    QPoint place;
    QSize asked;
    bool reachesTheEdges;
  } cases[] = {
      {"at the origin, asking for more than the area", {0, 0}, {2000, 2000}, true},
      {"right and down, asking for more than the area", {150, 100}, {2000, 2000}, true},
      {"right and down, asking a little more than is left", {300, 200}, {500, 300}, true},
      {"right and down, asking for less", {150, 100}, {200, 120}, false},
  };
  for (const Case& c : cases) {
    Area area;
    area.resize(720, 450);
    area.show();
    auto* window = area.addSubWindow(new Asking(c.asked));
    window->setGeometry(QRect(c.place, QSize(120, 80)));
    window->show();
    QApplication::processEvents();
    CommonGui::FitToContents(area, *window);
    QApplication::processEvents();
    const QRect view = area.viewport()->rect();
    const QRect g = window->geometry();
    EXPECT_TRUE(view.contains(g)) << c.name << ": " << Text(g) << " in " << Text(view);
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible() || area.verticalScrollBar()->isVisible()) << c.name;
    EXPECT_EQ(g.topLeft(), c.place) << c.name;
    if (c.place == QPoint(150, 100) && c.reachesTheEdges) {
      LetResizesSettle(area);
      ExpectDarkInTheDarkLook(area, QPoint(20, 20));
      platform::guitest::SaveTestScreenshot(platform::guitest::Grab(area), QStringLiteral("commongui"),
                                            QStringLiteral("document-window-grown-inside-the-area"));
    }
    if (c.reachesTheEdges)
      EXPECT_EQ(g.bottomRight(), view.bottomRight()) << c.name << ": " << Text(g);
    else
      EXPECT_EQ(window->contentsRect().size(), c.asked) << c.name << ": " << Text(g);
  }
}

// A new window takes its own size (what its contents ask for) and stays where
// Qt put it when it lies whole in the area there and covers no other window's
// title bar; else it goes to the cascade's next place at its own size, or, too
// large for the room from there, to the top-left corner where it is whole in
// view and covers no title bar, or else to the cascade's place at its least
// size, the area scrolling to the rest. A place that leaves little room never
// makes it smaller.
TEST(FitNewWindow, ItTakesItsOwnSizeWhereItIsWholeInView) {
  ASSERT_TRUE(platform::guitest::UseTestEnvironment());
  struct Case {
    const char* name;
    std::vector<QRect> others;  // the windows shown before it
    QRect qtPlace;              // where Qt put it, at the size it had then
    QSize asked, least;         // its contents' size hint and least size (empty: none)
    QPoint place;               // expected, in cascade steps (x, y) unless `atOrigin`
    bool inSteps;
  } cases[] = {
      {"Qt's place holds it whole: kept", {{0, 0, 360, 450}, {360, 200, 360, 250}}, {400, 20, 100, 80}, {200, 100}, {},
       {400, 20}, false},
      {"the corner is too small for it: the cascade's place, at its own size",
       {{0, 0, 360, 450}, {360, 200, 360, 250}}, {370, 10, 100, 80}, {300, 300}, {}, {2, 2}, true},
      {"too wide for the room from the cascade's place: the top-left corner", {{0, 300, 720, 150}},
       {100, 10, 100, 80}, {100, 100}, {700, 150}, {0, 0}, false},
      {"larger than the area: the cascade's place, the area scrolling", {{0, 0, 300, 200}}, {50, 50, 100, 80},
       {100, 100}, {800, 100}, {1, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area area;
    area.resize(720, 450);
    area.setFrameShape(QFrame::NoFrame);
    area.show();
    for (const QRect& other : c.others) {
      auto* window = area.addSubWindow(new Asking({100, 100}));
      window->show();
      window->setGeometry(other);
    }
    auto* content = new Asking(c.asked);
    if (!c.least.isEmpty()) content->setMinimumSize(c.least);
    auto* window = area.addSubWindow(content);
    window->show();
    // Qt gives a window at least its least size.
    window->setGeometry(QRect(c.qtPlace.topLeft(), c.qtPlace.size().expandedTo(window->minimumSizeHint())));
    QApplication::processEvents();
    CommonGui::FitNewWindow(area, *window);
    QApplication::processEvents();
    const int step = CommonGui::CascadeStep(*window);
    const QPoint expected = c.inSteps ? c.place * step : c.place;
    EXPECT_EQ(window->pos(), expected) << Text(window->geometry());
    EXPECT_EQ(content->size(), c.asked.expandedTo(c.least)) << Text(window->geometry());
    if (c.least.width() <= area.viewport()->width()) {
      EXPECT_TRUE(area.viewport()->rect().contains(window->geometry())) << Text(window->geometry());
    }
  }
}

// Where a new window goes, as a table (an area of 720 x 450, a cascade step of
// 20): where Qt put it when it is whole there and covers no title bar, else
// the cascade's place, else the top-left corner; a window too large for the
// cascade's place moves left or up until it is whole rather than being cut at
// the area's edge, and is made shorter only where moving up would cover a
// title bar.
TEST(NewWindowPlace, ItMovesLeftOrUpBeforeItIsCut) {
  struct Case {
    const char* name;
    std::vector<QRect> titles;  // the title bars of the windows shown before it
    QRect qtPlace;              // where Qt put it, at its own size
    QRect place;                // expected
  } cases[] = {
      {"whole where Qt put it: kept", {{0, 0, 360, 20}}, {400, 20, 200, 100}, {400, 20, 200, 100}},
      {"past the edge in the leftover corner: the cascade's place", {{0, 0, 500, 20}}, {500, 300, 300, 250},
       {20, 20, 300, 250}},
      {"too wide for the cascade's place: moved left, under the title bar", {{0, 0, 100, 20}}, {300, 200, 710, 300},
       {10, 20, 710, 300}},
      {"too tall for the cascade's place, no title bar above: moved up", {{400, 0, 320, 20}, {0, 0, 10, 20}},
       {300, 200, 300, 440}, {40, 10, 300, 440}},
      {"moving up would cover a title bar: at the cascade's height, shorter", {{0, 0, 500, 20}},
       {500, 300, 700, 440}, {20, 20, 700, 430}},
      {"the corner free: the corner", {{0, 300, 720, 20}}, {100, 10, 710, 150}, {0, 0, 710, 150}},
      {"wider than the area: the cascade's place, no wider than the room from there", {{0, 0, 300, 20}},
       {50, 50, 800, 100}, {20, 20, 700, 100}},
  };
  for (const Case& c : cases) {
    const QRect place = CommonGui::NewWindowPlace({720, 450}, c.titles, c.qtPlace, {100, 100}, 20);
    EXPECT_EQ(place, c.place) << c.name << ": " << Text(place);
  }
}

// A window reaching past the area shrinks to lie inside it from where it
// stands, down to the floor it is given; one inside stays as it is.
TEST(ShrinkIntoArea, AWindowPastTheEdgesComesBackInsideDownToItsFloor) {
  ASSERT_TRUE(platform::guitest::UseTestEnvironment());
  struct Case {
    const char* name;
    QRect geometry;
    QSize floor, after;
  } cases[] = {
      {"past both edges", {100, 50, 700, 500}, {200, 100}, {620, 400}},
      {"past the edges, its floor larger than the room", {100, 50, 700, 500}, {650, 420}, {650, 420}},
      {"inside", {100, 50, 300, 200}, {100, 100}, {300, 200}},
  };
  for (const Case& c : cases) {
    QMdiArea area;
    area.resize(720, 450);
    area.setFrameShape(QFrame::NoFrame);
    area.show();
    auto* window = area.addSubWindow(new Asking({100, 100}));
    window->show();
    window->setGeometry(c.geometry);
    QApplication::processEvents();
    CommonGui::ShrinkIntoArea(area, *window, c.floor);
    EXPECT_EQ(window->geometry(), QRect(c.geometry.topLeft(), c.after)) << c.name;
  }
}

// Tiled windows each keep their own least size: a small window beside a large
// one is not made as large as that one, so more of them fit in a line.
TEST(TilePlaces, EachWindowKeepsItsOwnLeastSize) {
  struct Case {
    const char* name;
    bool sideBySide;
    std::vector<QSize> least;
    std::vector<QRect> places;
  } cases[] = {
      {"side by side in one line", true, {{200, 100}, {500, 100}, {100, 100}},
       {{0, 0, 200, 600}, {200, 0, 500, 600}, {700, 0, 200, 600}}},
      {"one above the other in one line", false, {{400, 300}, {300, 100}, {300, 100}},
       {{0, 0, 900, 300}, {0, 300, 900, 150}, {0, 450, 900, 150}}},
      {"two lines, the second shared by two", true, {{500, 250}, {500, 200}, {300, 100}},
       {{0, 0, 900, 300}, {0, 300, 500, 300}, {500, 300, 400, 300}}},
      {"a line as thick as its thickest window", true, {{500, 400}, {500, 100}, {300, 100}},
       {{0, 0, 900, 400}, {0, 400, 500, 200}, {500, 400, 400, 200}}},
      {"none fits: each at its own size in one line", true, {{400, 700}, {700, 200}, {300, 100}},
       {{0, 0, 400, 700}, {400, 0, 700, 584}, {1100, 0, 300, 584}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommonGui::TilePlaces(c.least, c.sideBySide, QSize(900, 600), 16), c.places) << c.name;
}

// Tiled side by side, windows of different least sizes stand in one line where
// their own least sizes fit it, each at least its own least size wide.
TEST(ArrangeSubWindows, TilingKeepsEachWindowsOwnLeastSize) {
  ASSERT_TRUE(platform::guitest::UseTestEnvironment());
  Area area;
  area.resize(900, 600);
  area.setFrameShape(QFrame::NoFrame);
  area.show();
  const int widths[] = {200, 500, 100};
  std::vector<QMdiSubWindow*> windows;
  for (int width : widths) {
    auto* content = new QWidget;
    content->setMinimumSize(width, 100);
    auto* window = area.addSubWindow(content);
    window->setWindowTitle(QStringLiteral("At least %1 wide").arg(width));
    window->show();
    windows.push_back(window);
  }
  QApplication::processEvents();
  CommonGui::ArrangeSubWindows(area, 2);
  QApplication::processEvents();
  for (size_t i = 0; i < windows.size(); ++i) {
    const QRect g = windows[i]->geometry();
    EXPECT_EQ(g.top(), 0) << i;
    EXPECT_EQ(g.height(), area.viewport()->height()) << i;
    EXPECT_GE(windows[i]->widget()->width(), widths[i]) << i;
    EXPECT_TRUE(area.viewport()->rect().contains(g)) << i << ": " << Text(g);
  }
  LetResizesSettle(area);
  ExpectDarkInTheDarkLook(area, std::nullopt);
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(area), QStringLiteral("commongui"),
                                        QStringLiteral("tiled-windows-own-least-sizes"));
}

}  // namespace
