#pragma once
// The document windows of the main program and how the shell drives them.
//
// Every document window is a QWidget that also implements DocumentForm, and
// keeps its file, its changed state and its tables in a Shell::Document
// (Document.h) apart from its widgets. What a
// window can do beyond that it says by implementing the small capability
// interfaces below; the shell tests a capability only on the window classes that
// may offer it, so a class that does not offer a member is never asked for it.
//
// Windows are made by class name through the FormRegistry: the area that builds
// a window registers its factory under the window's class name ("FormClimate",
// "FormViewText", "FormFind", ...). A command whose class nobody has registered
// says so and does nothing else.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QString>

class QWidget;

namespace Shell {

// The kinds of result view (ViewTypeEnum).
enum ViewTypeEnum : int32_t {
  VTGraph = 0,
  VTAnnual = 1,
  VTMonthly = 2,
  VTDaily = 3,
  VTDetailed = 4,
  VTAnnualChemical = 5,
  VTMonthlyChemical = 6,
  VTDailyChemical = 7,
  VTDetailedChemical = 8,
  VTIrrigation = 9,
  VTDepthDuration = 10,
  VTInundation = 11,
  VTInputDataFile = 12,
};

class DocumentForm {
 public:
  virtual ~DocumentForm() = default;
  // The document's absolute path; empty while none is set.
  virtual std::string FileName() const = 0;
  // Document windows take the first non-empty path (made absolute against the
  // data root) and read it when first shown; viewers read every new path at once.
  virtual void SetFileName(const std::string& fileName) = 0;
  // Closes the window after its own save question.
  virtual void CloseForm() = 0;
};

// Edits not yet written.
class ChangeTracking {
 public:
  virtual ~ChangeTracking() = default;
  virtual bool Changed() const = 0;
};

// Saving the document. Both return whether the file was written: false when
// the save failed (the error was reported through the trap) or the user
// cancelled (Save As, or a Save As that a read-only file led to). After a false
// the window keeps its changed state, so a close that asked for the save keeps
// the window open and the program's Exit stops.
class DataSaving {
 public:
  virtual ~DataSaving() = default;
  virtual bool SaveData() = 0;
  virtual bool SaveDataAs() = 0;
};

// The option broadcasts.
class UnitSystemUpdating {
 public:
  virtual ~UnitSystemUpdating() = default;
  virtual void UpdateUnitSystem() = 0;
};
class GravelUnitsUpdating {
 public:
  virtual ~GravelUnitsUpdating() = default;
  virtual void UpdateGravelUnits() = 0;
};
class SoilDisplayUpdating {
 public:
  virtual ~SoilDisplayUpdating() = default;
  virtual void UpdateTensionRange() = 0;
  virtual void UpdateSoilEquation() = 0;
};
class FileOptionsUpdating {
 public:
  virtual ~FileOptionsUpdating() = default;
  virtual void UpdateFileOptions() = 0;
};

// The update broadcasts after a file was written: the path is passed by
// reference, as the windows expect. Windows implement the members of the kinds
// they show; the others stay empty.
class FileInfoUpdating {
 public:
  virtual ~FileInfoUpdating() = default;
  virtual void UpdateClimateFileInfo(std::string& /*fileName*/) {}
  virtual void UpdateClimateDataFileInfo(std::string& /*fileName*/) {}
  virtual void UpdateEvapDefaultsFileInfo(std::string& /*fileName*/) {}
  virtual void UpdateSoilFileInfo(std::string& /*fileName*/) {}
  virtual void UpdateCropFileInfo(std::string& /*fileName*/) {}
  virtual void UpdateManagementFileInfo(std::string& /*fileName*/) {}
  virtual void UpdateFieldFileInfo(std::string& /*fileName*/) {}
  virtual void UpdatePondFileInfo(std::string& /*fileName*/) {}
};

// Run windows: open a result view of their run.
class ResultViewing {
 public:
  virtual ~ResultViewing() = default;
  virtual void View(int32_t viewType) = 0;
};

// Result viewers: pass a request on to the window that opened them.
class ParentPassing {
 public:
  virtual ~ParentPassing() = default;
  virtual void PassToParent(std::string& text, double number, int32_t viewType) = 0;
};

class DataPrinting {
 public:
  virtual ~DataPrinting() = default;
  virtual void PrintData() = 0;
};

class ChartOutput {
 public:
  virtual ~ChartOutput() = default;
  virtual void PrintChart() = 0;
  virtual void SaveChart() = 0;
  virtual void SaveChartAs() = 0;
};

class ImageOutput {
 public:
  virtual ~ImageOutput() = default;
  virtual void PrintImage() = 0;
  virtual void SaveImage() = 0;
  virtual void SaveImageAs() = 0;
};

// Window-specific items of the main window: the chart editors' chart items, the
// run windows' View items and Graph button. The shell calls ToggleMenu at the
// end of its activation of the window, after it has set the items that every
// window of the class shares; the window then enables what applies to it now
// through MainWindow()->Item(name) and ToolButton(key). A window calls it again
// itself whenever that changes while it is active (after a run, after a layout).
// A result viewer whose owner decides its items implements it by asking the
// owner. No window connects to the document area's signals for this.
class MenuToggling {
 public:
  virtual ~MenuToggling() = default;
  virtual void ToggleMenu() = 0;
};

// The text viewer's search and split view.
class TextFinding {
 public:
  virtual ~TextFinding() = default;
  virtual void Find(std::string& findWhat, bool matchCase, bool wholeWordOnly) = 0;
  virtual bool Split() const = 0;
  virtual void SetSplit(bool split) = 0;
};

// The soil water window's own About box and help.
class OwnHelp {
 public:
  virtual ~OwnHelp() = default;
  virtual void About() = 0;
  virtual void HelpContents() = 0;
  virtual void HelpIndex() = 0;
  virtual void HelpSearch() = 0;
};

// The modeless Find dialog ("FormFind"): its three fields, and the two events
// the main window receives.
class FindDialog {
 public:
  virtual ~FindDialog() = default;
  virtual std::string FindWhat() const = 0;
  virtual void SetFindWhat(const std::string& value) = 0;
  virtual bool MatchCase() const = 0;
  virtual void SetMatchCase(bool value) = 0;
  virtual bool WholeWordOnly() const = 0;
  virtual void SetWholeWordOnly(bool value) = 0;
  // Set by the main window before the dialog is shown.
  std::function<void(const std::string& findWhat, bool matchCase, bool wholeWordOnly)> OnFindNext;
  std::function<void()> OnUnloading;
};

// What the shell calls on a window kind beyond DocumentForm: the broadcasts the
// kind hears and the commands of the main window it answers. A kind hears what
// its registration names and nothing else, whatever interfaces its class offers:
// a graph viewer redisplays in new units for the window that owns it, yet hears
// no unit broadcast; a text viewer finds text, yet hears no file options. The
// shell walks the loaded windows in their creation order and calls a member on
// those whose kind hears it (the main window hears the option broadcasts first,
// by itself).
enum WindowHears : uint32_t {
  // The option broadcasts.
  HearsUnitSystem = 1u << 0,         // UpdateUnitSystem
  HearsGravelUnits = 1u << 1,        // UpdateGravelUnits
  HearsTensionRange = 1u << 2,       // UpdateTensionRange
  HearsSoilEquation = 1u << 3,       // UpdateSoilEquation
  HearsFileOptions = 1u << 4,        // UpdateFileOptions
  // The update broadcasts after a file was written.
  HearsClimateSaved = 1u << 5,       // UpdateClimateFileInfo
  HearsClimateDataSaved = 1u << 6,   // UpdateClimateDataFileInfo
  HearsEvapDefaultsSaved = 1u << 7,  // UpdateEvapDefaultsFileInfo
  HearsSoilSaved = 1u << 8,          // UpdateSoilFileInfo
  HearsCropSaved = 1u << 9,          // UpdateCropFileInfo
  HearsManagementSaved = 1u << 10,   // UpdateManagementFileInfo
  HearsFieldRun = 1u << 11,          // UpdateFieldFileInfo
  HearsPondRun = 1u << 12,           // UpdatePondFileInfo
  // The main window's commands on the active window.
  HearsSave = 1u << 13,              // Save and Save As: SaveData, SaveDataAs
  HearsChart = 1u << 14,             // Save Chart, Save Chart As, Print Chart
  HearsImage = 1u << 15,             // Save Image, Save Image As, Print Image
  HearsPrintData = 1u << 16,         // Print: PrintData
  HearsFieldViews = 1u << 17,        // View of a field run's results, and the views every run has
  HearsPondViews = 1u << 18,         // View of a pond run's results, and the views every run has
  HearsPassToParent = 1u << 19,      // a View command passed on to the viewer's owner
};
using HeardSet = uint32_t;  // WindowHears values or-ed together

// Window classes by name: each class's factory and what it hears. A factory
// makes a new, not yet shown window; the shell puts document windows into the
// main window's document area.
//
// Registration is explicit, never by static objects (a static library's object
// that nothing refers to is dropped by the linker): each window area library
// exports one `void Register<Area>Windows()` (declared in
// "kovadesk/<area>/<Area>Windows.h") that registers its classes, each with
// what it hears, and kovadesk/main.cpp calls each of them before the program
// starts. A class registered again replaces the earlier factory; a class
// nobody registered makes its command say NotAvailableMessage.
class FormRegistry {
 public:
  using Factory = std::function<QWidget*()>;
  // Registers the factory and what the class hears.
  static void Register(const std::string& className, Factory factory, HeardSet hears);
  // Replaces the factory only: the class keeps what it hears (nothing, when new).
  static void Register(const std::string& className, Factory factory);
  // Forgets the class: its factory and what it hears.
  static void Unregister(const std::string& className);
  static bool IsRegistered(const std::string& className);
  // A new window of that class, or null when the class is not registered.
  static QWidget* Create(const std::string& className);
  // What the class hears (none when it is not registered).
  static HeardSet Heard(const std::string& className);
  // Whether the class hears every one of `hears`.
  static bool Hears(const std::string& className, HeardSet hears);
  // The registered classes that hear every one of `hears`, by name.
  static std::vector<std::string> Hearing(HeardSet hears);

 private:
  struct Kind {
    Factory Make;
    HeardSet Hears = 0;
  };
  static std::map<std::string, Kind>& Kinds();
};

// Registers window class T (default-constructible QWidget) under `className`,
// hearing `hears`.
template <class T>
void RegisterForm(const std::string& className, HeardSet hears = 0) {
  FormRegistry::Register(className, []() -> QWidget* { return new T; }, hears);
}

// The message a command shows when its window class is not registered.
QString NotAvailableMessage(const std::string& className);

}  // namespace Shell
