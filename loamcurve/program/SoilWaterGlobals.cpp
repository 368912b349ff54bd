/*
 * Keeps the display settings and passes each change on to the open windows. A setter brings its
 * value into range and hands it to Broadcast, which stores it and calls the matching update method
 * on the main window, then on the soil water windows; these read the new value back through the
 * getters. Initialise has to run before Main, since it sets the names, folders and log details.
 * EndProgram serves both ways out, the Exit command and the closing of the main window.
 */
#include "loamcurve/program/SoilWaterGlobals.h"

#include <QApplication>
#include <QPointer>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "commongui/DataFolders.h"
#include "loamcurve/FormSoilWater.h"
#include "loamcurve/program/MDIFormSoilWater.h"
#include "loamview/LoamViewTypes.h"

#ifndef KOVA_REPORT_EMAIL
#define KOVA_REPORT_EMAIL ""
#endif

namespace LoamCurve {

using Errors::Arg;

// Built at the first call and kept until the program ends, so references to it stay valid, as does
// the pointer captured in CloseWindows.
SoilWaterGlobals& Globals() {
  static SoilWaterGlobals globals;
  return globals;
}

// The order matters: the log's name is made from appName_, the contact folder must be set before
// the contact file is read, and the event log gets the address last, once it is final. A program
// folder "/opt/loam" gives the log "/opt/loam/Loam Curve.log".
void SoilWaterGlobals::Initialise(const QString& programFolder, const QString& contactFolder) {
  appName_ = "Loam Curve";
  logFile_ = programFolder + "/" + appName_ + ".log";
  reportEMail_ = QString::fromUtf8(KOVA_REPORT_EMAIL);
  LoamViewContext().Folder =
      contactFolder.isEmpty() ? CommonGui::ShippedDataFolder() : contactFolder.toStdString();
  if (const std::string mail = LoamView::ReadContactFile(); !mail.empty()) reportEMail_ = QString::fromStdString(mail);
  LibraryContext& program = ProgramContext();
  program.FileName = appName_.toStdString();
  program.Folder = programFolder.toStdString();
  Errors::SetEventLogInformation(program, logFile_.toStdString(), reportEMail_.toStdString(), appName_.toStdString());
  program.CloseWindows = [this] { EndProgram(false); };
}

MDIFormSoilWater& SoilWaterGlobals::Main(const QStringList& arguments) {
  auto* window = new MDIFormSoilWater(*this, arguments);
  mainWindow_ = window;
  // The fields start at 0, which no normal value equals, so on the first start these four calls
  // each broadcast and bring the menus and the first window into step. They must follow the
  // construction of the window, or there would be nothing to update.
  SetUnitSystem(1);
  SetGravelUnits(1);
  SetTensionRange(2);
  SetSoilEquation(1);
  window->show();
  return *window;
}

// Stores a normal value that differs from the current one and hands it to the main
// window and every soil water window, under the hourglass.
template <class Update>
void SoilWaterGlobals::Broadcast(int32_t& field, int32_t value, Update update) {
  if (value == field) return;
  // The wait cursor needs a QApplication; without one, or with a bare QCoreApplication, the
  // broadcast runs without it.
  const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  if (gui) QApplication::setOverrideCursor(Qt::WaitCursor);
  // Stored before the updates, because the update methods take no value and ask the getters.
  field = value;
  ++broadcasts_;
  if (mainWindow_) update(static_cast<QObject*>(mainWindow_));
  for (FormSoilWater* window : FormSoilWater::OpenWindows()) update(static_cast<QObject*>(window));
  if (gui) QApplication::restoreOverrideCursor();
}

namespace {
template <class F>
void Trapped(const char* procedure, std::vector<Arg> args, F&& body) {
  Errors::Trap(ProgramContext(), "SoilWaterGlobals", procedure, std::move(args), std::forward<F>(body));
}
// Calls `member` of the window, whichever of the two kinds it is.
template <class MainMember, class FormMember>
auto Each(MainMember mainMember, FormMember formMember) {
  // Broadcast passes plain QObject pointers, so the kind of window is found at run time; an object
  // of neither kind is passed over.
  return [=](QObject* object) {
    if (auto* main = qobject_cast<MDIFormSoilWater*>(object)) (main->*mainMember)();
    else if (auto* form = qobject_cast<FormSoilWater*>(object)) (form->*formMember)();
  };
}
}  // namespace

// A value of 7 is taken as 1, and if the setting is 1 already, nothing is broadcast.
void SoilWaterGlobals::SetUnitSystem(int32_t value) {
  Trapped("SetUnitSystem", {Arg(value)}, [&] {
    Broadcast(unitSystem_, NormalUnitSystem(value),
              Each(&MDIFormSoilWater::UpdateUnitSystem, &FormSoilWater::UpdateUnitSystem));
  });
}
void SoilWaterGlobals::SetGravelUnits(int32_t value) {
  Trapped("SetGravelUnits", {Arg::Type("PercentEnum")}, [&] {
    Broadcast(gravelUnits_, NormalGravelUnits(value),
              Each(&MDIFormSoilWater::UpdateGravelUnits, &FormSoilWater::UpdateGravelUnits));
  });
}
void SoilWaterGlobals::SetTensionRange(int32_t value) {
  Trapped("SetTensionRange", {Arg::Type("TenDisplayRangeEnum")}, [&] {
    Broadcast(tensionRange_, NormalTensionRange(value),
              Each(&MDIFormSoilWater::UpdateTensionRange, &FormSoilWater::UpdateTensionRange));
  });
}
// Accepts 3 although the menu hides that equation; 4 or 0 becomes 1.
void SoilWaterGlobals::SetSoilEquation(int32_t value) {
  Trapped("SetSoilEquation", {Arg::Type("SoilEquationEnum")}, [&] {
    Broadcast(soilEquation_, NormalSoilEquation(value),
              Each(&MDIFormSoilWater::UpdateSoilEquation, &FormSoilWater::UpdateSoilEquation));
  });
}

void SoilWaterGlobals::ActivateLCV() {
  Trapped("ActivateLCV", {}, [&] {
    if (mainWindow_) mainWindow_->ActivateLCV();
  });
}
void SoilWaterGlobals::Deactivate() {
  Trapped("Deactivate", {}, [&] {
    if (mainWindow_) mainWindow_->Deactivate();
  });
}

void SoilWaterGlobals::EndProgram(bool fromUnload) {
  Trapped("EndProgram", {Arg(fromUnload)}, [&] {
    // The soil water windows first, in the order they were opened.
    for (FormSoilWater* window : FormSoilWater::OpenWindows()) window->Unload();
    // close() leads to closeEvent, which calls EndProgram(true): that second pass unloads soil
    // water windows still open and stops here, so the two do not call each other endlessly.
    if (!fromUnload && mainWindow_) {
      QPointer<MDIFormSoilWater> main = mainWindow_;
      main->close();
    }
  });
}

}  // namespace LoamCurve
