#pragma once
// The checks every editor window takes: F1 opens its page, its
// pictures (plain, dark, 14 pt), its texts' contrast, and its layout at every
// test font size.

#include <QApplication>
#include <QTest>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "commongui/HelpPages.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"

namespace DeskTest {

inline void CheckHelpPicturesAndLayout(QWidget& window, const std::string& page, const std::string& name, QSize size,
                                       const std::function<QWidget*()>& make, const std::string& area) {
  std::vector<QUrl> opened;
  CommonGui::OpenUrlReplaced hook([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  window.setFocus();
  QTest::keyClick(&window, Qt::Key_F1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].toString().endsWith(QString::fromStdString(page))) << opened[0].toString().toStdString();

  window.parentWidget()->resize(size);
  QApplication::processEvents();
  SaveWindowScreenshots(*window.parentWidget(), name, area);
  const QImage image = platform::guitest::Grab(window);
  const auto contrast = platform::guitest::ContrastFaults(image, platform::guitest::LabelTexts(window));
  EXPECT_TRUE(contrast.empty()) << platform::guitest::FaultLines(contrast);
  const auto faults = platform::guitest::LayoutFaultsAtEverySize(make, [&](QWidget& w, double points) {
    if (points == 14) SaveScreenshot(platform::guitest::Grab(w), name + "-14pt", area);
  });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace DeskTest
