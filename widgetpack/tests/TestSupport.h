#pragma once
// What the control tests share: the fixed test environment (font, classic
// colours, screen measures), painting a control into an image, and saving it.

#include <functional>

#include <QImage>
#include <QString>

#include "platform/DeviceContext.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "platform/testing/GuiTesting.h"

namespace WidgetPackTest {

// The application, DejaVu Sans, classic colours and a 96 DPI screen (15 twips a pixel).
inline void UseTestScreen() {
  platform::guitest::UseTestScreen();
}

// An image of width x height logical pixels at `ratio`, painted by `paint`.
inline QImage PaintImage(int width, int height, double ratio,
                         const std::function<void(platform::DeviceContext&)>& paint) {
  QImage image = platform::MakeSurface(QSize(width, height), ratio);
  {
    platform::DeviceContext dc(image);
    paint(dc);
  }
  return image;
}

// The colour of logical pixel (x, y) as a colour value.
inline ColorValue PixelAt(const QImage& image, int x, int y) {
  const double ratio = image.devicePixelRatio();
  return platform::FromQColor(image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
}

// The logical pixels of `area` (its edges included, as QRect has them) whose
// colour `counted` accepts.
template <class Counted>
int CountPixels(const QImage& image, const QRect& area, Counted counted) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (counted(PixelAt(image, x, y))) ++count;
  return count;
}

inline ColorValue Sys(int32_t index) { return platform::SysColor(index); }

inline void Save(const QImage& image, const QString& name) {
  platform::guitest::SaveTestScreenshot(image, QStringLiteral("widgetpack"), name);
}

// Saves the picture of controls the test sized itself, and its looks: before
// each look is drawn (by `draw`), `fit` gives the controls the sizes the look's
// font asks for, as a host that follows its children's sizes would. The sizes
// go back afterwards.
inline void SaveFitted(const QImage& image, const QString& name, const std::function<void()>& fit,
                       const std::function<QImage()>& draw) {
  const QString folder = QStringLiteral(KOVA_SCREENSHOT_DIR), module = QStringLiteral("widgetpack");
  platform::guitest::SaveScreenshot(image, folder, module, name);
  platform::guitest::SaveScreenshotLooks(
      [&] {
        fit();
        return draw();
      },
      folder, module, name);
}

}  // namespace WidgetPackTest

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "platform/testing/KeepingPrompt.h"
#include "widgetpack/ControlFrame.h"

namespace WidgetPackTest {

using platform::guitest::KeepingPrompt;

// Controls placed on a shown container, with the library's errors caught: a
// test fails when any trapped member reported an error it did not expect.
class ControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseTestScreen(); }
  void SetUp() override {
    LibraryContext& library = WidgetPackContext();
    library.Prompt = &prompt;
    library.Folder = folder.path().toStdString();
    library.EventLog = {};
    container.resize(480, 360);
  }
  void TearDown() override {
    for (const std::string& report : prompt.Reports) ADD_FAILURE() << "error reported: " << report;
    WidgetPackContext().Prompt = nullptr;
  }
  template <class Control>
  Control& Place(int x, int y, int width, int height) {
    auto* control = new Control(&container);
    control->InitProperties();
    control->setGeometry(x, y, width, height);
    control->show();
    return *control;
  }
  void Show() {
    container.show();
    QApplication::processEvents();
  }

  QTemporaryDir folder;
  KeepingPrompt prompt;
  QWidget container;
};

}  // namespace WidgetPackTest
