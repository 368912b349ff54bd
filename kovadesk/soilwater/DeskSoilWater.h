#pragma once
// DeskSoilWater: the soil water window as the main program shows it. The window
// itself is the shared FormSoilWater; this adds what the shell asks of a document
// window (saving, printing on the shell's printer, chart and image output, its own
// help, the unit, gravel and soil display broadcasts) and answers the window's
// program calls from the shell's globals.

#include <string>

#include "kovadesk/shell/DocumentForm.h"
#include "loamcurve/FormSoilWater.h"
#include "loamcurve/SoilWaterProgram.h"

namespace SoilWater {

// The shell's module as the soil water window sees it.
class ShellProgram : public LoamCurve::SoilWaterProgram {
 public:
  int32_t UnitSystem() const override;
  int32_t GravelUnits() const override;
  int32_t TensionRange() const override;
  int32_t SoilEquation() const override;
  void SetUnitSystem(int32_t value) override;
  void SetGravelUnits(int32_t value) override;
  void SetTensionRange(int32_t value) override;
  void ActivateLCV() override;
  void Deactivate() override;
  QString LogFile() const override;
  QString ReportEMail() const override;
  QString AppName() const override;
};
ShellProgram& TheShellProgram();

class DeskSoilWater : public LoamCurve::FormSoilWater,
                      public Shell::DocumentForm,
                      public Shell::DataSaving,
                      public Shell::DataPrinting,
                      public Shell::ChartOutput,
                      public Shell::ImageOutput,
                      public Shell::OwnHelp,
                      public Shell::UnitSystemUpdating,
                      public Shell::GravelUnitsUpdating,
                      public Shell::SoilDisplayUpdating {
  Q_OBJECT
 public:
  DeskSoilWater();

  // DocumentForm: the window has no document of its own.
  std::string FileName() const override { return {}; }
  void SetFileName(const std::string&) override {}
  void CloseForm() override { Unload(); }
  // Saving the property table; the window reports its own errors.
  bool SaveData() override;
  bool SaveDataAs() override;
  // Printing goes through the shell's printer, so Print Setup sets the page.
  void PrintData() override;
  void PrintChart() override;
  void PrintImage() override;
  void SaveChart() override { FormSoilWater::SaveChart(); }
  void SaveChartAs() override { FormSoilWater::SaveChartAs(); }
  void SaveImage() override { FormSoilWater::SaveImage(); }
  void SaveImageAs() override { FormSoilWater::SaveImageAs(); }
  void About() override { FormSoilWater::About(); }
  void HelpContents() override { FormSoilWater::HelpContents(); }
  void HelpIndex() override { FormSoilWater::HelpIndex(); }
  void HelpSearch() override { FormSoilWater::HelpSearch(); }
  void UpdateUnitSystem() override { FormSoilWater::UpdateUnitSystem(); }
  void UpdateGravelUnits() override { FormSoilWater::UpdateGravelUnits(); }
  void UpdateTensionRange() override { FormSoilWater::UpdateTensionRange(); }
  void UpdateSoilEquation() override { FormSoilWater::UpdateSoilEquation(); }

  // The texture the window shows (bulk density in g/cm^3): what Apply hands
  // to the soil editor's layer when the window serves as its texture dialog.
  void GetSoilProperties(int32_t& sand, int32_t& clay, double& organicMatter, double& salinity, int32_t& gravel,
                         double& density) const;

  // Hook for tests: the print dialog over the shell's printer (true: print).
  static inline std::function<bool(QWidget* owner)> AskPrinter;
};

}  // namespace SoilWater
