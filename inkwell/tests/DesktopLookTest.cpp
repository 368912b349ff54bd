// The entry box on a dark palette: the text of every kind of box stands out
// from what it is drawn on.

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "TestSupport.h"
#include "inkwell/EntryBox.h"
#include "inkwell/EntryList.h"
#include "platform/DeviceContext.h"
#include "platform/SystemColors.h"
#include "platform/testing/PageChecks.h"

namespace InkWell {
namespace {

using InkWellTest::BoxTest;
using platform::guitest::Look;
using platform::guitest::LookScope;

class DesktopLook : public BoxTest {};

TEST_F(DesktopLook, EveryBoxTextStandsOutOnADarkPalette) {
  LookScope dark(Look::Dark);
  struct Case {
    const char* name;
    int32_t type;
    std::function<void(EntryBox&)> set;
  } cases[] = {
      {"text", Text, [](EntryBox& b) { b.SetValue(VariantValue("North field")); }},
      {"number", FloatingPoint, [](EntryBox& b) { b.SetValue(VariantValue(1234.5)); }},
      {"disabled", Text,
       [](EntryBox& b) {
         b.SetValue(VariantValue("disabled"));
         b.SetEnabled(false);
       }},
      {"caption-button", Button,
       [](EntryBox& b) {
         b.SetButtonDisplay(Caption);
         b.SetButtonCaption("Browse");
       }},
      {"label", FloatingPointLabel, [](EntryBox& b) { b.SetValue(VariantValue(3.25)); }},
  };
  int y = 10;
  for (const Case& c : cases) {
    EntryBox& box = Place(c.type, 10, y, 140, 21);
    y += 30;
    c.set(box);
    Show();
    platform::TextProbe probe;
    const QImage image = box.Snapshot();
    EXPECT_FALSE(probe.Texts().empty()) << c.name;
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << c.name << all;
  }
}

// A disabled box's text is greyed yet still stands out from the box (a
// contrast ratio of at least 3) on the light desktop's palette, whose own
// disabled grey all but vanishes on a white box, and on a dark one; and it
// stays apart from the enabled text's colour.
TEST_F(DesktopLook, DisabledTextStandsOutOnLightAndDarkPalettes) {
  struct Case {
    const char* name;
    Look look;
    int32_t type;
    VariantValue value;
  } cases[] = {
      {"light-text", Look::Light, Text, VariantValue("North field")},
      {"light-number", Look::Light, FloatingPoint, VariantValue(1234.5)},
      {"dark-text", Look::Dark, Text, VariantValue("North field")},
      {"dark-number", Look::Dark, FloatingPoint, VariantValue(1234.5)},
  };
  int y = 10;
  for (const Case& c : cases) {
    LookScope look(c.look);
    EntryBox& box = Place(c.type, 10, y, 140, 21);
    y += 30;
    box.SetValue(c.value);
    Show();
    std::vector<platform::DrawnText> enabled;
    {
      platform::TextProbe probe;
      box.Snapshot();
      enabled = probe.Texts();
    }
    box.SetEnabled(false);
    Show();
    platform::TextProbe probe;
    const QImage image = box.Snapshot();
    ASSERT_EQ(probe.Texts().size(), 1u) << c.name;
    ASSERT_FALSE(enabled.empty()) << c.name;  // the text, and again over a selection
    EXPECT_NE(probe.Texts()[0].Color, enabled[0].Color) << c.name << ": not greyed";
    const auto faults = platform::guitest::ContrastFaults(image, probe.Texts());
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
  }
}

// A check box's box stands out from what it stands on, checked or not: with a
// dark palette each side of its outline has a contrast ratio of at least 3
// against the box's background, and a disabled box is outlined greyed.
TEST_F(DesktopLook, ACheckBoxOutlineStandsOutOnADarkPalette) {
  LookScope dark(Look::Dark);
  int y = 10;
  for (bool enabled : {true, false}) {
    EntryBox& box = Place(Check, 10, y, 17, 17);
    y += 30;
    box.SetValue(VariantValue(false));
    box.SetEnabled(enabled);
    Show();
    const QImage image = box.Snapshot();
    const ColorValue back = platform::ResolveColor(box.BackColor());
    // The box takes pixels 2 to 14 of the 17 x 17 control.
    const QPoint sides[] = {{2, 8}, {8, 2}, {14, 8}, {8, 14}};
    for (const QPoint& at : sides) {
      const ColorValue outline = platform::FromQColor(image.pixelColor(at));
      EXPECT_GE(platform::ContrastRatio(outline, back), 3.0)
          << (enabled ? "enabled" : "disabled") << " at " << at.x() << "," << at.y();
      if (!enabled) {
        EXPECT_EQ(outline, platform::SysColor(platform::ColorGrayText)) << at.x() << "," << at.y();
      }
    }
    InkWellTest::Save(image, enabled ? "check-unchecked-dark" : "check-unchecked-disabled-dark");
  }
}

// A list box's drop-down arrow is drawn in the text colour the palette pairs
// with the button face, so a dark face does not hide it, and greyed when the
// box is disabled.
TEST_F(DesktopLook, AListArrowStandsOutOnADarkPaletteAndGreysWhenDisabled) {
  LookScope dark(Look::Dark);
  auto list = std::make_shared<EntryList>();
  list->AddItem("L", "", "Loam");
  int y = 10;
  for (bool enabled : {true, false}) {
    EntryBox& box = Place(ListAndButton, 10, y, 140, 21);
    y += 30;
    box.SetListItems(list);
    box.SetEnabled(enabled);
    Show();
    const QImage image = box.Snapshot();
    const ColorValue face = platform::ResolveColor(box.ButtonBackColor());
    // The middle of the button, inside its raised edges: only the arrow differs from the face.
    const int w = image.width(), h = image.height();
    int arrow = 0;
    for (int py = 4; py <= h - 5; ++py)
      for (int px = w - 16; px <= w - 5; ++px) {
        const ColorValue ink = platform::FromQColor(image.pixelColor(px, py));
        if (ink == face) continue;
        ++arrow;
        if (enabled)
          EXPECT_GE(platform::ContrastRatio(ink, face), 3.0) << px << "," << py;
        else
          EXPECT_EQ(ink, platform::SysColor(platform::ColorGrayText)) << px << "," << py;
      }
    EXPECT_GE(arrow, 10) << (enabled ? "enabled" : "disabled");
    InkWellTest::Save(image, enabled ? "list-arrow-dark" : "list-arrow-disabled-dark");
  }
}

// A date box's calendar button: the glyph's binding and the outline of its
// page, drawn on the button's face, stand out from that face on a dark
// palette as on the classic one.
TEST_F(DesktopLook, ACalendarGlyphStandsOutOnItsButton) {
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    const std::string name = dark ? "dark" : "classic";
    EntryBox& box = Place(DateTimeAndButton, 10, 10, 140, 21);
    Show();
    const QImage image = box.Snapshot();
    // The white page inside the outline: the white pixels of the button inside
    // its raised edges (whose light side may be white too).
    QRect page;
    for (int y = 4; y < image.height() - 4; ++y)
      for (int x = box.Geometry().ButtonLeft + 2; x < image.width() - 4; ++x)
        if (image.pixelColor(x, y) == QColor(Qt::white)) page |= QRect(x, y, 1, 1);
    ASSERT_TRUE(page.isValid()) << name;
    const int day = (page.width() + 1) / 5;  // five days, the inner lines between them
    const QPoint binding(page.left() - 1, page.top() - 1 - day), side(page.left() - 1, page.center().y());
    ASSERT_GE(binding.y(), 0) << name;
    auto ink = [&](QPoint p) { return platform::FromQColor(image.pixelColor(p)); };
    // Each mark with the face around it, which is most of what lies under its box.
    const std::vector<platform::DrawnText> marks = {
        {QRect(page.left() - 2, binding.y() - 1, page.width() + 4, 3), ink(binding), QStringLiteral("binding")},
        {QRect(page.left() - 2, page.top() - 1, 2, page.height() + 2), ink(side), QStringLiteral("outline")}};
    const auto faults = platform::guitest::ContrastFaults(image, marks);
    EXPECT_TRUE(faults.empty()) << name << platform::guitest::FaultLines(faults);
    InkWellTest::Save(image, dark ? "date-button-dark" : "date-button");
    delete &box;
  }
}

// The box's own button, held down, sinks onto the palette's pressed face, as
// the pane arrows and a progress display's Cancel button do, and its edge
// stands out from that face; a button face the host chose stays as given.
TEST_F(DesktopLook, AHeldButtonTakesThePressedFace) {
  for (bool dark : {false, true}) {
    std::unique_ptr<LookScope> look = dark ? std::make_unique<LookScope>(Look::Dark) : nullptr;
    for (ColorValue chosen : {platform::ButtonFaceColor, ColorValue{0x40C0FF}}) {
      EntryBox& box = Place(Button, 10, 10, 140, 21);
      box.SetButtonBackColor(chosen);
      Show();
      const int w = box.width(), h = box.height();
      const QPoint on(w - 8, h / 2);
      QTest::mousePress(&box, Qt::LeftButton, {}, on);
      const QImage held = box.Snapshot();
      // Saved while held, so that the other looks (the dark one too) show it held.
      if (!dark && chosen == platform::ButtonFaceColor) InkWellTest::Save(held, "button-held");
      QTest::mouseRelease(&box, Qt::LeftButton, {}, on);
      const std::string name = std::string(dark ? "dark" : "classic") + (chosen == 0x40C0FF ? ", chosen face" : "");
      // Inside the button's edges and its focus rectangle, above its "..." caption.
      const ColorValue face = platform::FromQColor(held.pixelColor(w - 6, 5));
      const ColorValue wanted = chosen == platform::ButtonFaceColor ? platform::PressedFace() : chosen;
      EXPECT_EQ(face, wanted) << name;
      const ColorValue edge = platform::FromQColor(held.pixelColor(w - 6, 2));
      if (chosen == platform::ButtonFaceColor) {
        EXPECT_GE(platform::ContrastRatio(edge, face), 2.0) << name;
      }
      delete &box;
    }
  }
}

// At every desktop font size a box is made at least as high as its font's line
// and its text stays inside it, whatever height the host gave it first.
TEST_F(DesktopLook, ABoxGrowsWithTheApplicationFont) {
  const QFont saved = QApplication::font();
  EntryBox& box = Place(Text, 10, 10, 140, 21);
  box.SetValue(VariantValue("North field"));
  Show();
  for (double points : {8.25, 10.0, 14.0}) {
    QFont font = saved;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
    platform::TextProbe probe;
    const QImage image = box.Snapshot();
    ASSERT_FALSE(probe.Texts().empty()) << points;
    EXPECT_GE(box.height(), QFontMetrics(font).height()) << points << " pt";
    // A probe's box is rounded outwards from fractional metrics: a pixel of slack.
    for (const platform::DrawnText& text : probe.Texts())
      EXPECT_TRUE(QRect(-1, -1, box.width() + 2, box.height() + 2).contains(text.Box)) << points << " pt";
  }
  QApplication::setFont(saved);
}

// A multi-line box measures its lines again when the desktop font changes: a
// box that lived through the change lays its lines out and draws them as a box
// made at the new size does. (Its lines still end only at their breaks: at a
// larger font a line wider than the pane scrolls, and a justified line spreads
// to the pane's scrolled width, as at any font.)
TEST_F(DesktopLook, LinesAreMeasuredAgainAtANewFont) {
  const QFont saved = QApplication::font();
  const QString prose = QStringLiteral(
      "Justified text: each line that has blanks\r\nreaches the right edge of its pane\r\nevaporation");
  auto make = [&](int y) -> EntryBox& {
    EntryBox& box = Place(Text, 10, y, 330, 110);
    box.SetMultiLine(true);
    box.SetAlignment(static_cast<int32_t>(AlignmentEnum::JustifyTop));
    box.SetVerScroll(true);
    box.SetValueString(prose);
    return box;
  };
  EntryBox& lived = make(10);
  Show();
  lived.Snapshot();
  container.hide();  // as a page not shown while the font changes; and neither box has the focus
  QFont large = saved;
  large.setPointSizeF(14);
  QApplication::setFont(large);
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  EntryBox& fresh = make(130);
  Show();
  const QImage livedImage = lived.Snapshot(), freshImage = fresh.Snapshot();
  ASSERT_EQ(lived.Lines().Count(), fresh.Lines().Count());
  for (int32_t i = 1; i <= lived.Lines().Count(); ++i)
    EXPECT_EQ(lived.Lines()(i).Width, fresh.Lines()(i).Width) << "line " << i;
  EXPECT_EQ(livedImage, freshImage);
  QApplication::setFont(saved);
}

// The width of the run of `ink` pixels in `area` of `image`: from the leftmost
// such pixel to the rightmost; 0 when there is none.
int InkWidth(const QImage& image, const QRect& area, ColorValue ink) {
  int lo = INT_MAX, hi = INT_MIN;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      if (platform::FromQColor(image.pixelColor(x, y)) == ink) lo = std::min(lo, x), hi = std::max(hi, x);
  return hi < lo ? 0 : hi - lo + 1;
}

// At 14 pt the marks that stand for a text grow with it, as the text does (14 /
// 8.25 = 1.7): a check box's box (given the classic 17 x 17 by
// its host), a list's arrow and a date's calendar with their buttons.
TEST_F(DesktopLook, MarksGrowWithTheFont) {
  auto list = std::make_shared<EntryList>();
  list->AddItem("L", "", "Loam");
  struct Case {
    const char* name;
    int32_t type;
    double least;  // the growth wanted at 14 pt
  } cases[] = {{"check box", Check, 1.6}, {"list arrow", ListAndButton, 1.5}, {"calendar", DateTimeAndButton, 1.4}};
  for (const Case& c : cases) {
    EntryBox& box = c.type == Check ? Place(Check, 10, 10, 17, 17) : Place(c.type, 10, 10, 160, 21);
    if (c.type == ListAndButton) box.SetListItems(list);
    if (c.type == Check) box.SetBackColor(platform::ButtonFaceColor);  // so that only the box is white
    Show();
    auto measure = [&] {
      const QImage image = box.Snapshot();
      // The box's white (inside the control's edge); the arrow's and the calendar's ink in the button.
      if (c.type == Check)
        return InkWidth(image, image.rect().adjusted(2, 2, -2, -2), platform::SysColor(platform::ColorWindow));
      const QRect button(box.Geometry().ButtonLeft, 0, image.width() - box.Geometry().ButtonLeft, image.height());
      return InkWidth(image, button, c.type == ListAndButton ? platform::SysColor(platform::ColorButtonText)
                                                             : ColorValue{0x000000});
    };
    const int classic = measure();
    ASSERT_GT(classic, 0) << c.name;
    int large = 0, buttonWidth = 0;
    {
      LookScope font(Look::LargeFont);
      large = measure();
      buttonWidth = box.width() - box.Geometry().ButtonLeft;
    }
    EXPECT_GE(large, c.least * classic) << c.name << ": " << classic << " then " << large;
    if (c.type != Check) {
      EXPECT_GE(buttonWidth, 24) << c.name;
    }
    EXPECT_EQ(measure(), classic) << c.name << " back at the classic font";
    delete &box;
  }
}

// At 14 pt a date too wide for its box is cut where the box's margin starts:
// no letter runs against the button.
TEST_F(DesktopLook, ATextTooWideStopsShortOfTheButton) {
  EntryBox& date = Place(DateTimeAndButton, 10, 10, 120, 21);
  date.SetDisplayFormat("MMM dd, yyyy");
  date.SetValue(VariantValue("Dec 14, 2026"));
  Show();
  InkWellTest::Save(date.Snapshot(), "date-cut-before-button");
  LookScope font(Look::LargeFont);
  const QImage image = date.Snapshot();
  const EntryGeometry& g = date.Geometry();
  ASSERT_GT(g.TextMargin, 0);
  const ColorValue back = platform::ResolveColor(date.BackColor());
  for (int y = g.TextTop; y <= g.TextBottom; ++y)
    for (int x = g.TextRight + 1 - g.TextMargin; x < g.ButtonLeft; ++x)
      EXPECT_EQ(platform::FromQColor(image.pixelColor(x, y)), back) << x << "," << y;
}

// A flat box's one-line border stands out (3:1) from the box's own background
// and from the face around it on a dark palette; on the classic scheme it is
// the window frame's black, as before.
TEST_F(DesktopLook, AFlatBorderStandsOutOnADarkPalette) {
  EntryBox& box = Place(Text, 10, 10, 140, 21);
  box.SetBorderStyle(BorderStyleEnum::Flat);
  box.SetBorderWidth(1);
  box.SetValue(VariantValue("flat"));
  Show();
  InkWellTest::Save(box.Snapshot(), "flat-border");
  auto border = [&] {
    const QImage image = box.Snapshot();
    return std::vector<ColorValue>{platform::FromQColor(image.pixelColor(0, image.height() / 2)),
                                   platform::FromQColor(image.pixelColor(image.width() / 2, 0)),
                                   platform::FromQColor(image.pixelColor(image.width() - 1, image.height() / 2)),
                                   platform::FromQColor(image.pixelColor(image.width() / 2, image.height() - 1))};
  };
  for (ColorValue line : border()) EXPECT_EQ(line, platform::SysColor(platform::ColorWindowFrame));
  LookScope dark(Look::Dark);
  const ColorValue back = platform::ResolveColor(box.BackColor());
  const ColorValue face = platform::SysColor(platform::ColorButtonFace);
  for (ColorValue line : border()) {
    EXPECT_GE(platform::ContrastRatio(line, back), 3.0);
    EXPECT_GE(platform::ContrastRatio(line, face), 3.0);
  }
}

}  // namespace
}  // namespace InkWell
