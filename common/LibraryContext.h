#pragma once
// Module-level state that every deliverable keeps for itself.
//
// Each library (Tabula, units, CropSim, MarshSim, NetPost, the control libraries)
// and each program owns one LibraryContext. Its public members make it current
// with a LibraryScope for the length of the call, so that the shared routines
// (number formatting, the error handler) use the decimal point, event log
// settings and prompt of the deliverable in which they run. Outside any scope
// the program's own context is current.

#include <functional>
#include <string>

struct EventLogSettings {
  std::string EventLogFile;  // empty: the default log beside the deliverable
  std::string ReportEMail;   // empty: the error prompt offers no Submit
  std::string AppName;       // empty: the deliverable's file name, stored on first error
};

namespace Errors {
class ErrorPrompt;
}

struct LibraryContext {
  std::string FileName;  // deliverable's file name without extension, e.g. "CropSim"
  std::string Folder;    // folder the deliverable lives in (default event log folder)
  int VersionMajor = 1;
  int VersionMinor = 0;
  int VersionRevision = 0;

  // Decimal separator of base-10 number texts. The libraries set "." when their
  // objects are created; the programs leave it empty, meaning the user's locale.
  std::string DecimalPoint;

  EventLogSettings EventLog;

  // The deliverable's error prompt; null means the process-wide default prompt.
  Errors::ErrorPrompt* Prompt = nullptr;

  // Called when the user answers Exit: close the windows this deliverable has open.
  std::function<void()> CloseWindows;
};

// The program's own context (outside every library call).
LibraryContext& ProgramContext();

// The context of the innermost active LibraryScope, else ProgramContext().
LibraryContext& CurrentLibrary();

// Decimal separator of the user's locale; the GUI replaces it with Qt's. Default ".".
extern std::function<std::string()> LocaleDecimalSeparator;

// The decimal separator in force: the current context's DecimalPoint, else the locale's.
std::string EffectiveDecimalPoint();

class LibraryScope {
 public:
  explicit LibraryScope(LibraryContext& context);
  ~LibraryScope();
  LibraryScope(const LibraryScope&) = delete;
  LibraryScope& operator=(const LibraryScope&) = delete;

 private:
  LibraryContext* previous_;
};
