// Unchecked check boxes and option buttons on a dark palette: with the outlined
// indicators the box's or circle's outline stands out from the page.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/IndicatorStyle.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"

namespace {

using platform::guitest::Look;
using platform::guitest::LookScope;

// The highest contrast of any pixel of the indicator against the page: the
// outline is the only thing in it that can stand out while unchecked.
double IndicatorContrast(QAbstractButton& button, QStyle::SubElement element) {
  QStyleOptionButton option;
  option.initFrom(&button);
  const QRect indicator = button.style()->subElementRect(element, &option, &button);
  const QImage image = button.grab().toImage();
  const ColorValue page = platform::FromQColor(button.palette().color(QPalette::Window));
  double best = 1;
  for (int y = indicator.top(); y <= indicator.bottom(); ++y)
    for (int x = indicator.left(); x <= indicator.right(); ++x)
      best = std::max(best, platform::ContrastRatio(platform::FromQColor(image.pixelColor(x, y)), page));
  return best;
}

TEST(OutlinedIndicators, UncheckedBoxesStandOutOnADarkPalette) {
  platform::guitest::UseTestScreen();
  const QString styleName = QApplication::style()->name();
  platform::UseOutlinedIndicators();
  {
    LookScope dark(Look::Dark);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* check = new QCheckBox(QStringLiteral("Allow Null"), &page);
    auto* option = new QRadioButton(QStringLiteral("Metric"), &page);
    layout->addWidget(check);
    layout->addWidget(option);
    page.show();
    QApplication::processEvents();
    for (bool enabled : {true, false}) {
      page.setEnabled(enabled);
      const double minimum = enabled ? 3.0 : 1.5;  // disabled: greyed, still to be seen
      EXPECT_GE(IndicatorContrast(*check, QStyle::SE_CheckBoxIndicator), minimum) << "check box " << enabled;
      EXPECT_GE(IndicatorContrast(*option, QStyle::SE_RadioButtonIndicator), minimum) << "option button " << enabled;
    }
    page.setEnabled(true);
    platform::guitest::SaveScreenshot(page.grab().toImage(), QStringLiteral(KOVA_SCREENSHOT_DIR "/dark"), "platform",
                                      "unchecked-indicators");
  }
  QApplication::setStyle(QStyleFactory::create(styleName));
}

}  // namespace
