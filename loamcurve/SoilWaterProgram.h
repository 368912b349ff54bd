#pragma once
// SoilWaterProgram: what a soil water window needs of the program it lives in.
// The standalone program implements it with its own module; the main program
// implements it over its shell. This is the only difference between the two uses
// of the window, so the window never includes either program.

#include <QString>
#include <cstdint>

namespace LoamCurve {

class SoilWaterProgram {
 public:
  virtual ~SoilWaterProgram() = default;

  // The program-wide display settings (values of the soil panel's enumerations).
  virtual int32_t UnitSystem() const = 0;
  virtual int32_t GravelUnits() const = 0;
  virtual int32_t TensionRange() const = 0;
  virtual int32_t SoilEquation() const = 0;
  // The user changed a setting on one window's panel: store it program-wide and
  // pass it to every window.
  virtual void SetUnitSystem(int32_t value) = 0;
  virtual void SetGravelUnits(int32_t value) = 0;
  virtual void SetTensionRange(int32_t value) = 0;
  // A soil water window became active, or lost the focus or closed.
  virtual void ActivateLCV() = 0;
  virtual void Deactivate() = 0;
  // The event log settings handed to the window's controls.
  virtual QString LogFile() const = 0;
  virtual QString ReportEMail() const = 0;
  virtual QString AppName() const = 0;
};

}  // namespace LoamCurve
