#pragma once
// SoilWaterGlobals: the program module of the standalone soil water program. It
// keeps the four display settings (every start begins with the same ones; nothing
// is stored), hands each change to the main window and every soil water window,
// switches the document menu items as windows gain and lose the focus, and holds
// the event log settings.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "loamcurve/SoilWaterProgram.h"

namespace LoamCurve {

class MDIFormSoilWater;

class SoilWaterGlobals : public SoilWaterProgram {
 public:
  // The settings' normal values: a unit system other than 2 is English (1); gravel
  // units and tension range other than 1 are 2; an equation other than 1 to 3 is 1.
  static int32_t NormalUnitSystem(int32_t value) { return value == 2 ? 2 : 1; }
  static int32_t NormalGravelUnits(int32_t value) { return value == 1 ? 1 : 2; }
  static int32_t NormalTensionRange(int32_t value) { return value == 1 ? 1 : 2; }
  static int32_t NormalSoilEquation(int32_t value) { return value >= 1 && value <= 3 ? value : 1; }

  // The application name, the event log in the program folder (the user's state
  // folder takes the log when that one is not writable), and the contact file of
  // `contactFolder` (none given: the shipped data's, the one the main program
  // starts from) for the panels' About box and report address; an address the
  // file gives replaces the build's.
  void Initialise(const QString& programFolder, const QString& contactFolder = {});
  // Starts the program: the main window with its first soil water window (preset
  // from `arguments`), then the four settings, then shows it.
  MDIFormSoilWater& Main(const QStringList& arguments);

  int32_t UnitSystem() const override { return unitSystem_; }
  int32_t GravelUnits() const override { return gravelUnits_; }
  int32_t TensionRange() const override { return tensionRange_; }
  int32_t SoilEquation() const override { return soilEquation_; }
  void SetUnitSystem(int32_t value) override;
  void SetGravelUnits(int32_t value) override;
  void SetTensionRange(int32_t value) override;
  void SetSoilEquation(int32_t value);
  void ActivateLCV() override;
  void Deactivate() override;
  QString LogFile() const override { return logFile_; }
  QString ReportEMail() const override { return reportEMail_; }
  QString AppName() const override { return appName_; }
  void SetReportEMail(const QString& value) { reportEMail_ = value; }

  // Closes the soil water windows, and with False the main window too.
  void EndProgram(bool fromUnload);
  MDIFormSoilWater* MainWindow() const { return mainWindow_; }
  void SetMainWindow(MDIFormSoilWater* window) { mainWindow_ = window; }

  // How many broadcasts the setters made (a setter given the current value makes none).
  int Broadcasts() const { return broadcasts_; }

 private:
  template <class Update>
  void Broadcast(int32_t& field, int32_t value, Update update);

  QString appName_ = "Loam Curve";
  QString logFile_;
  QString reportEMail_;
  int32_t unitSystem_ = 0, gravelUnits_ = 0, tensionRange_ = 0, soilEquation_ = 0;
  MDIFormSoilWater* mainWindow_ = nullptr;
  int broadcasts_ = 0;
};

// The program's one module.
SoilWaterGlobals& Globals();

}  // namespace LoamCurve
