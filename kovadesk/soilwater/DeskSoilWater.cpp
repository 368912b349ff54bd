#include "kovadesk/soilwater/DeskSoilWater.h"

#include <QPrintDialog>
#include <QPrinter>

#include "commongui/HelpPages.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "loamview/LoamViewTypes.h"
#include "loamview/SoilWaterControl.h"

namespace SoilWater {

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// The print dialog over the shell's printer; false when the user cancelled.
bool ChoosePrinter(QWidget* owner) {
  if (DeskSoilWater::AskPrinter) return DeskSoilWater::AskPrinter(owner);
  QPrintDialog dialog(&Shell::SharedPrinter(), owner);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  return dialog.exec() == QDialog::Accepted;
}
}  // namespace

int32_t ShellProgram::UnitSystem() const { return Shell::Globals().UnitSystem; }
int32_t ShellProgram::GravelUnits() const { return Shell::Globals().GravelUnits; }
int32_t ShellProgram::TensionRange() const { return Shell::Globals().TensionRange; }
int32_t ShellProgram::SoilEquation() const { return Shell::Globals().SoilEquation; }
void ShellProgram::SetUnitSystem(int32_t value) { Shell::SetUnitSystem(value); }
void ShellProgram::SetGravelUnits(int32_t value) { Shell::SetGravelUnits(value); }
void ShellProgram::SetTensionRange(int32_t value) { Shell::SetTensionRange(value); }
void ShellProgram::ActivateLCV() { Shell::ActivateLCV(); }
void ShellProgram::Deactivate() { Shell::Deactivate(); }
QString ShellProgram::LogFile() const { return Q(Shell::Globals().LogFile); }
QString ShellProgram::ReportEMail() const { return Q(Shell::Globals().ReportEMail); }
QString ShellProgram::AppName() const { return Q(Shell::Globals().AppName); }

ShellProgram& TheShellProgram() {
  static ShellProgram program;
  return program;
}

namespace {
// The panel reads the contact file of the program's data root when it is made,
// the file the main program read at start: both About boxes name the same maker,
// and both send error reports to the address it gives.
ShellProgram& ProgramWithItsContacts() {
  LoamViewContext().Folder = Shell::Globals().AppPath;
  return TheShellProgram();
}
}  // namespace

DeskSoilWater::DeskSoilWater() : FormSoilWater(ProgramWithItsContacts()) {
  // The panel's help is the soil water pages that ship with Kova's help.
  SWControl().OpenHelp = [](const QString& request) {
    CommonGui::OpenHelpPage(Q(Shell::HelpFolder() + "/LoamCurve"), HelpPageOf(request),
                            [](const QString& text) { Shell::Inform("KOVA Help", text); });
  };
}

void DeskSoilWater::GetSoilProperties(int32_t& sand, int32_t& clay, double& organicMatter, double& salinity,
                                      int32_t& gravel, double& density) const {
  SWControl().GetSoilProperties(sand, clay, organicMatter, salinity, gravel, density);
}

bool DeskSoilWater::SaveData() {
  FormSoilWater::SaveData();
  return DataWritten();
}

bool DeskSoilWater::SaveDataAs() {
  FormSoilWater::SaveDataAs();
  return DataWritten();
}

void DeskSoilWater::PrintData() {
  if (ChoosePrinter(this)) FormSoilWater::PrintData(&Shell::SharedPrinter());
}
void DeskSoilWater::PrintChart() {
  if (ChoosePrinter(this)) FormSoilWater::PrintChart(&Shell::SharedPrinter());
}
void DeskSoilWater::PrintImage() {
  if (ChoosePrinter(this)) FormSoilWater::PrintImage(&Shell::SharedPrinter());
}

}  // namespace SoilWater
