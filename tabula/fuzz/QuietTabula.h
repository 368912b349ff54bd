#pragma once
// What every tabula fuzz target does first on each input: errors are answered
// quietly by a recording prompt, the event log goes nowhere and files are not
// flushed to disk.

#include "common/Errors.h"
#include "tabula/Database.h"
#include "tabula/format/FileText.h"

inline void QuietTabula() {
  static Errors::RecordingPrompt prompt;
  static bool once = [] {
    TabulaContext().EventLog.EventLogFile = "/dev/null";
    TabulaContext().Prompt = &prompt;
    TabulaFormat::SetFlushToDisk(false);
    return true;
  }();
  (void)once;
  prompt.Calls.clear();
}
