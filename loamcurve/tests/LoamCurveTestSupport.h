#pragma once
// Test support of the soil water window: a program module that records its calls.

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <vector>

#include "loamcurve/FormSoilWater.h"
#include "loamcurve/SoilWaterProgram.h"
#include "platform/testing/GuiTesting.h"

namespace LoamCurveTest {

// Settings kept as the programs keep them; every change goes to every open window.
class FakeProgram : public LoamCurve::SoilWaterProgram {
 public:
  int32_t unitSystem = 1, gravelUnits = 1, tensionRange = 2, soilEquation = 1;
  int activations = 0, deactivations = 0;
  int32_t UnitSystem() const override { return unitSystem; }
  int32_t GravelUnits() const override { return gravelUnits; }
  int32_t TensionRange() const override { return tensionRange; }
  int32_t SoilEquation() const override { return soilEquation; }
  void SetUnitSystem(int32_t value) override {
    unitSystem = value;
    for (auto* window : LoamCurve::FormSoilWater::OpenWindows()) window->UpdateUnitSystem();
  }
  void SetGravelUnits(int32_t value) override {
    gravelUnits = value;
    for (auto* window : LoamCurve::FormSoilWater::OpenWindows()) window->UpdateGravelUnits();
  }
  void SetTensionRange(int32_t value) override {
    tensionRange = value;
    for (auto* window : LoamCurve::FormSoilWater::OpenWindows()) window->UpdateTensionRange();
  }
  void ActivateLCV() override { ++activations; }
  void Deactivate() override { ++deactivations; }
  QString LogFile() const override { return {}; }
  QString ReportEMail() const override { return {}; }
  QString AppName() const override { return "Loam Curve"; }
};

// Saves the widget plain, with a dark palette and with a 14 pt application font.
inline void SaveScreenshots(QWidget& widget, const QString& name) {
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(widget), "loamcurve", name);
  const QPalette palette = QApplication::palette();
  const QFont font = QApplication::font();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 48));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Button, QColor(60, 60, 64));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(widget), "loamcurve", name + "-dark");
  QApplication::setPalette(palette);
  QFont large = font;
  large.setPointSize(14);
  QApplication::setFont(large);
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(widget), "loamcurve", name + "-large");
  QApplication::setFont(font);
}

}  // namespace LoamCurveTest
