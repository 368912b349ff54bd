#pragma once
// Test support of the soil water window: a program module that records its calls.

#include <QApplication>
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

// Saves the widget as shown, and drawn again with a dark palette and with a
// 14 pt application font (under screenshots/dark/ and screenshots/large-font/).
inline void SaveScreenshots(QWidget& widget, const QString& name) {
  platform::guitest::SaveTestScreenshot(platform::guitest::Grab(widget), "loamcurve", name);
}

}  // namespace LoamCurveTest
