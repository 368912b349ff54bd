// Unchecked check boxes and option buttons on a dark palette: with the outlined
// indicators the box's or circle's outline stands out from the page, in a
// list's items too. The test environment puts the outlined indicators in place
// as each program does at its start, so that the pictures show what users see.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QProxyStyle>
#include <algorithm>
#include <memory>

#include "platform/IndicatorStyle.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"

namespace {

using platform::guitest::Look;
using platform::guitest::LookScope;

// The highest contrast of any pixel of `area` against `page`: the outline is
// the only thing in it that can stand out while unchecked.
double HighestContrast(const QImage& image, const QRect& area, const QColor& page) {
  const ColorValue back = platform::FromQColor(page);
  double best = 1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      best = std::max(best, platform::ContrastRatio(platform::FromQColor(image.pixelColor(x, y)), back));
  return best;
}

double IndicatorContrast(QAbstractButton& button, QStyle::SubElement element) {
  QStyleOptionButton option;
  option.initFrom(&button);
  const QRect indicator = button.style()->subElementRect(element, &option, &button);
  return HighestContrast(button.grab().toImage(), indicator, button.palette().color(QPalette::Window));
}

TEST(OutlinedIndicators, UncheckedBoxesStandOutOnADarkPalette) {
  platform::guitest::UseTestScreen();
  LookScope dark(Look::Dark);
  QWidget page;
  auto* layout = new QVBoxLayout(&page);
  auto* check = new QCheckBox(QStringLiteral("Allow Null"), &page);
  auto* option = new QRadioButton(QStringLiteral("Metric"), &page);
  // An item without text: its check box is all the item draws on the base.
  auto* list = new QListWidget(&page);
  list->setFocusPolicy(Qt::NoFocus);
  auto* item = new QListWidgetItem(list);
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  item->setCheckState(Qt::Unchecked);
  layout->addWidget(check);
  layout->addWidget(option);
  layout->addWidget(list);
  page.show();
  QApplication::processEvents();
  for (bool enabled : {true, false}) {
    page.setEnabled(enabled);
    const double minimum = enabled ? 3.0 : 1.5;  // disabled: greyed, still to be seen
    EXPECT_GE(IndicatorContrast(*check, QStyle::SE_CheckBoxIndicator), minimum) << "check box " << enabled;
    EXPECT_GE(IndicatorContrast(*option, QStyle::SE_RadioButtonIndicator), minimum) << "option button " << enabled;
    EXPECT_GE(HighestContrast(list->viewport()->grab().toImage(), list->visualItemRect(item),
                              list->palette().color(QPalette::Base)),
              minimum)
        << "list item " << enabled;
  }
  page.setEnabled(true);
  platform::guitest::SaveScreenshot(page.grab().toImage(), QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "platform",
                                    "unchecked-indicators");
}

// On a light palette the outlined indicators draw exactly what the style
// draws: the test environment's light pictures are the style's own.
TEST(OutlinedIndicators, ALightPaletteKeepsTheStylesDrawing) {
  platform::guitest::UseTestScreen();
  auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_TRUE(proxy) << "the test environment uses the outlined indicators";
  std::unique_ptr<QStyle> plain(QStyleFactory::create(proxy->baseStyle()->name()));
  ASSERT_TRUE(plain);
  QCheckBox check(QStringLiteral("Allow Null"));
  QRadioButton option(QStringLiteral("Metric"));
  QListWidget list;
  auto* item = new QListWidgetItem(QStringLiteral("Layer 1"), &list);
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  item->setCheckState(Qt::Unchecked);
  for (QWidget* widget : std::initializer_list<QWidget*>{&check, &option, &list}) {
    widget->resize(widget->sizeHint());
    const QImage outlined = widget->grab().toImage();
    widget->setStyle(plain.get());
    EXPECT_EQ(widget->grab().toImage(), outlined) << widget->metaObject()->className();
    widget->setStyle(nullptr);
  }
}

// Above the classic font the box and the circle grow with the text beside
// them (14 / 8.25 = 1.7), and the style draws them whole at that size; at the
// classic font they keep the style's size.
TEST(OutlinedIndicators, TheBoxAndTheCircleGrowWithTheFont) {
  platform::guitest::UseTestScreen();
  QCheckBox check(QStringLiteral("Allow Null"));
  QRadioButton option(QStringLiteral("Metric"));
  struct Case {
    QAbstractButton* button;
    QStyle::PixelMetric metric;
    QStyle::SubElement element;
  } cases[] = {{&check, QStyle::PM_IndicatorWidth, QStyle::SE_CheckBoxIndicator},
               {&option, QStyle::PM_ExclusiveIndicatorWidth, QStyle::SE_RadioButtonIndicator}};
  for (const Case& c : cases) {
    const char* name = c.button->metaObject()->className();
    auto side = [&] {
      QStyleOptionButton option;
      option.initFrom(c.button);
      return c.button->style()->subElementRect(c.element, &option, c.button).height();
    };
    const int classic = c.button->style()->pixelMetric(c.metric, nullptr, c.button);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(classic, plain->pixelMetric(c.metric, nullptr, c.button)) << name;
    const int classicSide = side();
    LookScope large(Look::LargeFont);
    EXPECT_GE(c.button->style()->pixelMetric(c.metric, nullptr, c.button), 1.6 * classic) << name;
    EXPECT_GE(side(), 1.6 * classicSide) << name;
    c.button->resize(c.button->sizeHint());
    EXPECT_GE(c.button->height(), side()) << name;
  }
}

}  // namespace
