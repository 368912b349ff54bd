// The controls on the desktop's colours and fonts: every text they draw stands
// out from what it is drawn on with a dark palette, and a control whose font was
// never set follows the application font.

#include <QApplication>
#include <QTest>
#include <QFontMetrics>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "platform/PropertyBag.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ProgressDisplay.h"
#include "widgetpack/ScrollBarLayout.h"
#include "widgetpack/ScrollBarPaint.h"
#include "widgetpack/Slider.h"
#include "widgetpack/SliderLabelsPage.h"
#include "widgetpack/TabPropertiesPage.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/Tabs.h"
#include "widgetpack/tests/TestSupport.h"

using namespace WidgetPack;
using namespace WidgetPackTest;
using platform::guitest::Look;
using platform::guitest::LookScope;

namespace {

class DesktopLookTest : public ControlTest {
 protected:
  // The samples several tests draw.
  Slider& SampleSlider(int height) {
    auto& s = Place<Slider>(10, 10, 220, height);
    s.SetValue(30);
    return s;
  }
  ProgressDisplay& SampleProgress(double value) {
    auto& p = Place<ProgressDisplay>(10, 10, 260, 100);
    p.SetCurrentValue(value);
    return p;
  }
  Tabs& SampleTabs() {
    auto& t = Place<Tabs>(10, 10, 320, 120);
    t.SetNumberTabs(3);
    // A new strip sizes its tabs by their widths, and tabs added through
    // NumberTabs have none: each is given one, as the other samples do.
    for (int i = 1; i <= 3; ++i) {
      t.SetTabCaption(i, QString("Tab %1").arg(i));
      t.SetTabWidth(i, 900);
    }
    return t;
  }
};

// The application font at `points` while it lives (the test face), then the one before.
class AppFontScope {
 public:
  explicit AppFontScope(double points) : saved_(QApplication::font()) {
    QFont font = saved_;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    Settle();
  }
  ~AppFontScope() {
    QApplication::setFont(saved_);
    Settle();
  }
  AppFontScope(const AppFontScope&) = delete;
  AppFontScope& operator=(const AppFontScope&) = delete;
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }

 private:
  QFont saved_;
};

}  // namespace

// At every desktop font size, each text a control draws lies inside the control
// (which sizes itself to it), and a tab's caption inside its row: the selected
// caption as large as the others.
TEST_F(DesktopLookTest, TextsAndAutomaticSizesFollowTheApplicationFont) {
  struct Case {
    const char* name;
    std::function<ControlFrame&()> make;
  } cases[] = {
      {"slider", [&]() -> ControlFrame& { return SampleSlider(40); }},
      {"progress", [&]() -> ControlFrame& { return SampleProgress(40); }},
      {"tabs",
       [&]() -> ControlFrame& {
         auto& t = SampleTabs();
         t.SetCurrentTab(2);
         return t;
       }},
      {"tabs-bold-selected",
       [&]() -> ControlFrame& {
         auto& t = SampleTabs();
         t.SetFontBoldSelected(true);  // a style: the size still follows the desktop
         return t;
       }},
  };
  for (const Case& c : cases) {
    ControlFrame& control = c.make();
    Show();
    int classicTextHeight = 0;
    for (double points : {8.25, 10.0, 14.0}) {
      AppFontScope scope(points);
      control.repaint();
      platform::TextProbe probe;
      const QImage image = control.RenderImage(1);
      ASSERT_FALSE(probe.Texts().empty()) << c.name;
      // A probe's box is rounded outwards from fractional metrics: a pixel of slack.
      const QRect inside(-1, -1, control.width() + 2, control.height() + 2);
      const int lineHeight = QFontMetrics(QApplication::font()).height();
      EXPECT_GE(control.height(), lineHeight) << c.name << " at " << points << " pt";
      for (const platform::DrawnText& text : probe.Texts()) {
        EXPECT_TRUE(inside.contains(text.Box))
            << c.name << " at " << points << " pt: \"" << text.Text.toStdString() << "\" leaves the control: "
            << text.Box.x() << "," << text.Box.y() << " " << text.Box.width() << "x" << text.Box.height() << " in "
            << control.width() << "x" << control.height();
        if (auto* tabs = dynamic_cast<Tabs*>(&control)) {
          EXPECT_EQ(text.Box.height(), probe.Texts().front().Box.height())
              << c.name << " at " << points << " pt: \"" << text.Text.toStdString() << "\" in another size";
          EXPECT_LE(text.Box.bottom(), tabs->PageTop() + 1) << c.name << " at " << points << " pt: \""
                                                        << text.Text.toStdString() << "\" runs over the page";
        }
      }
      const int textHeight = probe.Texts().front().Box.height();
      if (points == 8.25) classicTextHeight = textHeight;
      if (points == 14.0) {
        EXPECT_GT(textHeight, classicTextHeight + 4) << c.name;
        platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"), "widgetpack",
                                          QString("follows-font-") + c.name);
      }
    }
    delete &control;
  }
}

// A disabled slider is greyed as the palette's Disabled group says: its labels,
// ticks, track and thumb take none of the enabled slider's ink.
TEST_F(DesktopLookTest, ADisabledSliderIsGreyed) {
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    Slider& slider = SampleSlider(40);
    Show();
    const QImage enabledImage = slider.RenderImage(1);
    slider.SetEnabled(false);
    platform::TextProbe probe;
    const QImage image = slider.RenderImage(1);
    ASSERT_FALSE(probe.Texts().empty());
    for (const platform::DrawnText& text : probe.Texts())
      EXPECT_EQ(text.Color, Sys(platform::ColorGrayText)) << (dark ? "dark: " : "") << text.Text.toStdString();
    // The enabled slider's darkest ink (its labels' colour and the track's edge) is gone.
    const SliderPlacement p = slider.Placement();
    const ColorValue enabledEdge = PixelAt(enabledImage, p.TrackLeft + 10, p.TrackTop + 1);
    EXPECT_NE(PixelAt(image, p.TrackLeft + 10, p.TrackTop + 1), enabledEdge) << (dark ? "dark" : "classic");
    const int enabledInk = CountPixels(image, QRect(0, 0, image.width(), image.height()),
                                       [](ColorValue c) { return c == Sys(platform::ColorButtonText); });
    EXPECT_EQ(enabledInk, 0) << (dark ? "dark" : "classic");
    // Apart from the slider test's own "slider-disabled", which shows another slider.
    Save(image, dark ? "slider-greyed-labels-dark" : "slider-greyed-labels");
    delete &slider;
  }
}

// A progress display disabled as Qt's widgets are is greyed from the palette's
// Disabled group: every text in the disabled text colour, and the bar keeps
// none of the enabled bar's highlight.
TEST_F(DesktopLookTest, ADisabledProgressDisplayIsGreyed) {
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    ProgressDisplay& progress = SampleProgress(40);
    Show();
    progress.setEnabled(false);
    platform::TextProbe probe;
    const QImage image = progress.RenderImage(1);
    ASSERT_FALSE(probe.Texts().empty());
    for (const platform::DrawnText& text : probe.Texts())
      EXPECT_EQ(text.Color, Sys(platform::ColorGrayText)) << (dark ? "dark: " : "") << text.Text.toStdString();
    const RectangleType& bar = progress.Layout().BarInner;
    const int highlight = CountPixels(image, QRect(QPoint(bar.Left, bar.Top), QPoint(bar.Right - 1, bar.Bottom - 1)),
                                      [](ColorValue c) { return c == Sys(platform::ColorHighlight); });
    EXPECT_EQ(highlight, 0) << (dark ? "dark" : "classic");
    Save(image, dark ? "progress-disabled-dark" : "progress-disabled");
    progress.setEnabled(true);
    EXPECT_NE(progress.RenderImage(1), image) << "enabled again";
    delete &progress;
  }
}

// A wrapping display asks for the height of its lines at its width, a display
// with units for its caption above its units: given that least size (as a host
// that follows its children gives it), every text shows whole inside the
// border at every font size, and no two texts run into each other.
TEST_F(DesktopLookTest, ADisplayAsksForItsTexts) {
  struct Case {
    const char* name;
    std::function<void(DisplayControl&)> set;
  } cases[] = {
      {"display-wrapped-grows",
       [](DisplayControl& d) {
         d.SetCaption(QStringLiteral("A caption that wraps on two lines"));
         d.SetWrapText(true);
       }},
      {"display-units-grows",
       [](DisplayControl& d) {
         d.SetCaption(QStringLiteral("Bulk density"));
         d.SetUnits(QStringLiteral("g/cm^3"));
         d.SetAlignment(2);
         d.SetBorderStyle(BorderStyleEnum::Sunken);
       }},
  };
  for (const Case& c : cases) {
    auto& display = Place<DisplayControl>(10, 10, 140, 44);
    c.set(display);
    Show();
    for (double points : {8.25, 14.0}) {
      AppFontScope scope(points);
      display.resize(display.size().expandedTo(display.minimumSizeHint()));
      platform::TextProbe probe;
      const QImage image = display.RenderImage(1);
      ASSERT_GE(probe.Texts().size(), 2u) << c.name << " at " << points << " pt";
      const std::vector<platform::DrawnText>& texts = probe.Texts();
      const int edge = display.BorderWidth();
      for (size_t i = 0; i < texts.size(); ++i) {
        const QRect& box = texts[i].Box;
        const std::string what = std::string(c.name) + " at " + std::to_string(points) + " pt: \"" +
                                 texts[i].Text.toStdString() + "\"";
        EXPECT_LE(box.bottom(), display.height() - edge) << what;
        EXPECT_LE(box.right(), display.width() - edge) << what;
        // Probe boxes are rounded outwards: a pixel of slack between neighbours.
        for (size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(box.adjusted(1, 1, -1, -1).intersects(texts[j].Box.adjusted(1, 1, -1, -1)))
              << what << " runs into \"" << texts[j].Text.toStdString() << "\"";
      }
      if (points == 14.0) {
        EXPECT_GT(display.height(), 44) << c.name;
        platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/large-font"), "widgetpack",
                                          c.name);
      }
    }
    delete &display;
  }
}

// A disabled tab strip greys every caption, the selected one too, from the
// palette's Disabled group: no caption pixel keeps an enabled caption's colour.
TEST_F(DesktopLookTest, ADisabledTabStripIsGreyed) {
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    Tabs& tabs = SampleTabs();
    tabs.SetCurrentTab(2);
    tabs.SetJustifyTabMargin(true);
    Show();
    std::vector<ColorValue> enabledInk;
    {
      platform::TextProbe probe;
      tabs.RenderImage(1);
      for (const platform::DrawnText& text : probe.Texts()) enabledInk.push_back(text.Color);
    }
    ASSERT_EQ(enabledInk.size(), 3u);
    tabs.SetEnabled(false);
    platform::TextProbe probe;
    const QImage image = tabs.RenderImage(1);
    ASSERT_EQ(probe.Texts().size(), 3u);
    for (const platform::DrawnText& text : probe.Texts()) {
      const std::string where = (dark ? "dark: " : "classic: ") + text.Text.toStdString();
      EXPECT_EQ(text.Color, Sys(platform::ColorGrayText)) << where;
      const int kept = CountPixels(image, text.Box, [&](ColorValue c) {
        return std::find(enabledInk.begin(), enabledInk.end(), c) != enabledInk.end();
      });
      EXPECT_EQ(kept, 0) << where;
    }
    Save(image, dark ? "tabs-disabled-dark" : "tabs-disabled");
    delete &tabs;
  }
}

// A disabled strip's captions on a fill a host set behind (darker or lighter
// than the face) stand out from it as well as the palette's grey does from the
// face, and stay greyed: the palette's grey where that is enough, never the
// enabled ink.
TEST_F(DesktopLookTest, ADisabledStripsCaptionsStandOutFromTheFillBehind) {
  struct Case {
    const char* name;
    bool dark;
    ColorValue behind;
    ColorFunctionEnum function;
    bool keepsGrey;
  } cases[] = {
      {"classic-darker", false, 0x404040, Subtraction, false},  // the fill is the palette's grey
      {"classic-dark", false, 0x202020, ActualColor, true},
      {"dark-darker", true, 0x404040, Subtraction, true},
      {"dark-lighter", true, 0x505050, Addition, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<LookScope> look = c.dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    const ColorValue grey = Sys(platform::ColorGrayText);
    const double wanted = std::min(platform::ContrastRatio(grey, Sys(platform::ColorButtonFace)), 3.0);
    Tabs& tabs = SampleTabs();
    tabs.SetCurrentTab(2);
    tabs.SetBackColorBehind(c.behind);
    tabs.SetBehindFunction(c.function);
    Show();
    std::vector<ColorValue> enabledInk;
    {
      platform::TextProbe probe;
      tabs.RenderImage(1);
      for (const platform::DrawnText& text : probe.Texts()) enabledInk.push_back(text.Color);
    }
    tabs.SetEnabled(false);
    platform::TextProbe probe;
    const QImage image = tabs.RenderImage(1);
    ASSERT_EQ(probe.Texts().size(), 3u) << c.name;
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts(), wanted);
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
    for (const platform::DrawnText& text : probe.Texts()) {
      const std::string where = c.name + (": " + text.Text.toStdString());
      EXPECT_EQ(std::count(enabledInk.begin(), enabledInk.end(), text.Color), 0) << where;
      if (c.keepsGrey || text.Text == "Tab 2") {
        EXPECT_EQ(text.Color, grey) << where;  // the selected tab is on the face
      }
    }
    Save(image, QString("tabs-disabled-") + c.name);
    delete &tabs;
  }
}

// On a dark palette the lines that mark a control's shape stand out from what
// they are drawn on (a contrast ratio of at least 3): the slider's track and
// thumb, the tabs' edges, also around tabs drawn darker behind; and the texts too.
TEST_F(DesktopLookTest, TrackAndTabEdgesStandOutOnADarkPalette) {
  LookScope dark(Look::Dark);
  const ColorValue face = Sys(platform::ColorButtonFace);
  Slider& slider = Place<Slider>(10, 10, 220, 40);
  slider.SetValue(90);
  Show();
  const QImage sliderImage = slider.RenderImage(1);
  const SliderPlacement p = slider.Placement();
  EXPECT_GE(platform::ContrastRatio(PixelAt(sliderImage, p.TrackLeft + 20, p.TrackTop + 1), face), 3.0) << "track";
  const int thumb = SliderThumbPosition(slider.State(), p, 90);
  EXPECT_GE(platform::ContrastRatio(PixelAt(sliderImage, thumb + 2, p.TrackTop + 2), face), 3.0) << "thumb";
  Save(sliderImage, "slider-dark-track");

  Tabs& tabs = SampleTabs();
  tabs.move(10, 60);
  tabs.SetBackColorBehind(0x404040);
  tabs.SetBehindFunction(Subtraction);
  tabs.SetForeColorSelected(0x800000);
  Show();
  platform::TextProbe probe;
  const QImage tabsImage = tabs.RenderImage(1);
  const auto faults = platform::guitest::ContrastFaults(tabsImage, probe.Texts());
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
  const ColorValue back = platform::ResolveColor(tabs.BackColor());
  // The page's right edge, and the right edge of the last tab drawn darker behind.
  EXPECT_GE(platform::ContrastRatio(PixelAt(tabsImage, tabs.width() - 1, tabs.height() / 2), back), 3.0) << "page";
  const Tab& last = *tabs.TabItems().back();
  const int row = tabs.PageTop() / 2;
  const ColorValue behind = PixelAt(tabsImage, last.Right() - 10, row);
  EXPECT_GE(platform::ContrastRatio(PixelAt(tabsImage, last.Right(), row), behind), 3.0) << "tab behind";
  Save(tabsImage, "tabs-dark-behind-darker");
}

TEST_F(DesktopLookTest, EveryTextStandsOutOnADarkPalette) {
  struct Case {
    const char* name;
    std::function<ControlFrame&()> make;
  } cases[] = {
      {"progress", [&]() -> ControlFrame& { return SampleProgress(40); }},
      {"progress-full", [&]() -> ControlFrame& { return SampleProgress(100); }},
      {"display",
       [&]() -> ControlFrame& {
         auto& d = Place<DisplayControl>(10, 10, 160, 40);
         d.SetCaption("Bulk density");
         d.SetUnits("g*cm^-3");
         return d;
       }},
      {"display-button",
       [&]() -> ControlFrame& {
         auto& d = Place<DisplayControl>(10, 10, 120, 30);
         d.SetButton(true);
         d.SetCaption("Apply");
         return d;
       }},
      {"display-button-pressed",
       [&]() -> ControlFrame& {
         // A host's light pressed face: the caption turns dark on it.
         auto& d = Place<DisplayControl>(10, 10, 120, 30);
         d.SetButton(true);
         d.SetButtonSticks(true);
         d.SetCaption("Toggle");
         d.SetPressed(true);
         d.SetBackColorPressed(0xE0E0E0);
         return d;
       }},
      {"slider", [&]() -> ControlFrame& { return SampleSlider(60); }},
      {"tabs",
       [&]() -> ControlFrame& {
         auto& t = SampleTabs();
         t.SetCurrentTab(2);
         return t;
       }},
  };
  LookScope dark(Look::Dark);
  for (const Case& c : cases) {
    ControlFrame& control = c.make();
    Show();
    control.repaint();
    platform::TextProbe probe;
    const QImage image = control.RenderImage(1);
    EXPECT_FALSE(probe.Texts().empty()) << c.name;
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "widgetpack",
                                      QString("contrast-") + c.name);
    delete &control;
  }
}

// The bar's percentage reads on both sides of the fill's edge: over the fill and
// over the empty trough, which is a field in the palette's base colour (not a
// text colour), each part of the digits stands out from what it lies on.
TEST_F(DesktopLookTest, TheBarsDigitsReadOverTheFillAndOverTheTrough) {
  struct Case {
    const char* name;
    bool dark;
    double value;
  } cases[] = {
      {"classic-40", false, 40}, {"classic-50", false, 50}, {"classic-100", false, 100},
      {"dark-40", true, 40},     {"dark-50", true, 50},     {"dark-100", true, 100},
  };
  for (const Case& c : cases) {
    std::unique_ptr<LookScope> look = c.dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    ProgressDisplay& progress = SampleProgress(c.value);
    Show();
    const QImage image = progress.RenderImage(1);
    const ProgressLayout& l = progress.Layout();
    const RectangleType& in = l.BarInner;
    if (l.FillEnd < in.Right) {
      EXPECT_EQ(PixelAt(image, in.Right - 2, in.Top + 1), Sys(platform::ColorWindow)) << c.name << ": trough";
    }
    // The digits' box, cut at the fill's edge: in each part, the ink that stands
    // out most from the colour most of the part shows.
    platform::TextProbe probe;
    progress.RenderImage(1);
    const auto digits = std::find_if(probe.Texts().begin(), probe.Texts().end(),
                                     [&](const platform::DrawnText& t) { return t.Text == l.Percentage.Text; });
    ASSERT_NE(digits, probe.Texts().end()) << c.name;
    const QRect box = digits->Box.intersected(QRect(in.Left, in.Top, in.Right - in.Left, in.Bottom - in.Top));
    int parts = 0;
    const QRect overFill(box.topLeft(), QPoint(std::min(box.right(), l.FillEnd - 1), box.bottom()));
    const QRect overTrough(QPoint(std::max(box.left(), l.FillEnd), box.top()), box.bottomRight());
    for (const QRect& part : {overFill, overTrough}) {
      if (part.width() < 3) continue;
      ++parts;
      std::map<ColorValue, int> counts;
      for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) ++counts[PixelAt(image, x, y)];
      const ColorValue back =
          std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
      double best = 1;
      for (const auto& [color, count] : counts) best = std::max(best, platform::ContrastRatio(color, back));
      EXPECT_GE(best, 4.5) << c.name << ": digits at " << part.left() << ".." << part.right();
    }
    EXPECT_GE(parts, 1) << c.name;
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR) + (c.dark ? "/dark" : ""),
                                      "widgetpack", QString("progress-digits-") + c.name);
    delete &progress;
  }
}

// A scroll bar's thumb stands on its track as a raised face on a recess, on
// every palette: the track lies further from the button text than the thumb's
// face does, and the two stand apart. On a dark palette the lightened
// scroll-bar colour is lighter than the face, and the thumb looked sunk.
TEST_F(DesktopLookTest, TheScrollThumbStandsOnARecessedTrack) {
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    ScrollBarState s;
    s.Orientation = Horizontal;
    s.Value = 30;
    const ScrollBarGeometry g = LayOutScrollBar(s, 200, 16);
    const QImage image =
        PaintImage(200, 16, 1, [&](platform::DeviceContext& dc) { PaintScrollBar(dc, s, g, PartIdle, 200, 16); });
    const RectangleType& t = g.ThumbRect;
    const ColorValue thumb = PixelAt(image, (t.Left + t.Right) / 2, 8);
    const ColorValue track = PixelAt(image, t.Right + 20, 8);
    const ColorValue text = Sys(platform::ColorButtonText);
    const char* name = dark ? "dark" : "classic";
    EXPECT_EQ(thumb, Sys(platform::ColorButtonFace)) << name;
    EXPECT_GT(platform::ContrastRatio(track, text), platform::ContrastRatio(thumb, text)) << name;
    EXPECT_GE(platform::ContrastRatio(track, thumb), 1.4) << name;
    platform::guitest::SaveScreenshot(image, QStringLiteral(KOVA_SCREENSHOT_DIR) + (dark ? "/dark" : ""),
                                      "widgetpack", "scroll-thumb-on-track");
  }
}

// A pressed button reads as pressed on every palette: its edge stands out from
// the face it closes (a ratio of 2, what the classic shadow shows on its face),
// and differs plainly from the edge it shows when not pressed. The progress
// display's Cancel button, a scroll bar's arrow (the entry box's too) and a
// display toggle button; each on the palette's pressed face.
TEST_F(DesktopLookTest, APressedButtonReadsAsPressed) {
  struct Shown {
    QImage normal, pressed;
    RectangleType button;
  };
  struct Case {
    const char* name;
    std::function<Shown()> show;
  } cases[] = {
      {"progress-cancel",
       [&] {
         ProgressDisplay& p = SampleProgress(40);
         Show();
         const RectangleType button = p.Layout().ButtonRect;
         Shown shown{p.RenderImage(1), {}, button};
         const QPoint centre((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2);
         QTest::mousePress(&p, Qt::LeftButton, {}, centre);
         shown.pressed = p.RenderImage(1);
         QTest::mouseRelease(&p, Qt::LeftButton, {}, QPoint(2, 2));
         delete &p;
         return shown;
       }},
      {"scroll-arrow",
       [] {
         ScrollBarState s;
         s.Orientation = Horizontal;
         s.Value = 30;
         const ScrollBarGeometry g = LayOutScrollBar(s, 200, 16);
         auto paint = [&](ScrollBarPart part) {
           return PaintImage(200, 16, 1, [&](platform::DeviceContext& dc) { PaintScrollBar(dc, s, g, part, 200, 16); });
         };
         const RectangleType& a = g.FirstArrow;  // the left arrow steps down
         return Shown{paint(PartIdle), paint(StepDown), {a.Left, a.Top, a.Right + 1, a.Bottom + 1}};
       }},
      {"display-toggle",
       [&] {
         // A toggle button in the desktop's colours, sunk when pressed.
         auto& d = Place<DisplayControl>(10, 10, 120, 30);
         d.SetButton(true);
         d.SetButtonSticks(true);
         d.SetCaption("Toggle");
         d.SetBorderStyle(BorderStyleEnum::Raised);
         d.SetBorderStylePressed(BorderStyleEnum::Sunken);
         Show();
         Shown shown{d.RenderImage(1), {}, {0, 0, 120, 30}};
         d.SetPressed(true);
         shown.pressed = d.RenderImage(1);
         delete &d;
         return shown;
       }},
  };
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    for (const Case& c : cases) {
      const std::string name = std::string(dark ? "dark " : "classic ") + c.name;
      const Shown shown = c.show();
      const RectangleType& b = shown.button;
      const ColorValue edge = PixelAt(shown.pressed, b.Left, b.Top);
      const ColorValue face = PixelAt(shown.pressed, b.Left + 2, b.Bottom - 3);
      EXPECT_EQ(face, platform::PressedFace()) << name;
      EXPECT_GE(platform::ContrastRatio(edge, face), 2.0) << name << ": edge on the pressed face";
      EXPECT_GE(platform::ContrastRatio(edge, PixelAt(shown.normal, b.Left, b.Top)), 1.5) << name << ": as not pressed";
      platform::guitest::SaveScreenshot(shown.pressed, QStringLiteral(KOVA_SCREENSHOT_DIR) + (dark ? "/dark" : ""),
                                        "widgetpack", QString("pressed-") + c.name);
    }
  }
}

TEST_F(DesktopLookTest, AFontNeverSetFollowsTheApplicationFont) {
  ProgressDisplay& following = Place<ProgressDisplay>(10, 10, 260, 100);
  ProgressDisplay& set = Place<ProgressDisplay>(10, 150, 260, 100);
  set.SetFontSize(9);
  Show();
  following.repaint();
  set.repaint();
  const double classic = following.FontSize();
  const int classicHeight = following.height();
  EXPECT_NEAR(classic, 8.25, 0.01);
  {
    LookScope large(Look::LargeFont);
    EXPECT_NEAR(following.FontSize(), 14, 0.01);
    EXPECT_GT(following.height(), classicHeight + 10);  // it measured its rows again
    EXPECT_NEAR(set.FontSize(), 9, 0.01);
    // The form keeps the default font, not the one shown now.
    platform::PropertyBag bag;
    following.WriteProperties(bag);
    ProgressDisplay reloaded(&container);
    reloaded.ReadProperties(bag);
    EXPECT_NEAR(reloaded.FontSize(), 14, 0.01);  // still following
    platform::PropertyBag again;
    reloaded.WriteProperties(again);
    EXPECT_EQ(again, bag);
  }
  EXPECT_NEAR(following.FontSize(), classic, 0.01);
  following.repaint();
  EXPECT_EQ(following.height(), classicHeight);
}

TEST_F(DesktopLookTest, ContrastRatioByTheWcagFormula) {
  struct Case {
    ColorValue a, b;
    double ratio;
  } cases[] = {
      {0x000000, 0xFFFFFF, 21.0},
      {0xFFFFFF, 0xFFFFFF, 1.0},
      {0x000000, 0xFF0000, 2.44},  // black on pure blue (colour values are BGR): unreadable
      {0x808080, 0xFFFFFF, 3.95},
  };
  for (const Case& c : cases) EXPECT_NEAR(platform::ContrastRatio(c.a, c.b), c.ratio, 0.01);
  EXPECT_EQ(platform::ReadableOn(RGBColor(0, 0, 128), 0x000000), RGBColor(255, 255, 255));  // navy
  EXPECT_EQ(platform::ReadableOn(RGBColor(128, 0, 0), 0x000000), RGBColor(255, 255, 255));  // maroon
  EXPECT_EQ(platform::ReadableOn(RGBColor(0, 255, 0), 0x000000), RGBColor(0, 0, 0));        // lime keeps black
}

// The property pages, laid out at every test font size: nothing overlaps,
// nothing leaves the page, no caption is cut.
TEST(DialogLayout, PropertyPagesAtEveryFontSize) {
  UseTestScreen();
  struct Case {
    const char* name;
    std::function<QWidget*()> make;
  } cases[] = {
      {"SliderLabelsPage", [] { return new SliderLabelsPage; }},
      {"TabPropertiesPage", [] { return new TabPropertiesPage; }},
  };
  for (const Case& c : cases) {
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(c.make);
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
  }
}
