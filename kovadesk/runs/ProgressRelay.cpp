/*
 * Passes a worker's progress signals to a display and the display's cancel flag to the worker.
 */
#include "kovadesk/runs/ProgressRelay.h"

#include "common/DateTime.h"
#include "kovadesk/runs/RunWorker.h"
#include "widgetpack/ProgressDisplay.h"

namespace Runs {

void ConnectProgress(RunWorker& worker, WidgetPack::ProgressDisplay& display) {
  using WidgetPack::ProgressDisplay;
  // Needed before Begin: a job already running keeps the flag it started with.
  worker.SetCancelFlag(display.CancelFlag());
  QObject::connect(&worker, &RunWorker::WriterStep, &display,
                   [&display](const QString& text, double value) { display.SetCurrent(text, value); });
  QObject::connect(&worker, &RunWorker::SimulatingDate, &display, [&display](int month, int year) {
    // Month 3 of 2001 becomes 1 March 2001.
    display.SetCurrentValue(DateTime::DateSerial(static_cast<int16_t>(year), static_cast<int16_t>(month), 1));
  });
  QObject::connect(&worker, &RunWorker::ReadingLine, &display, [&display](int line, double first, double last) {
    // Both ends arrive as 0 until the watched field has a value.
    display.SetStartValue(first);
    display.SetEndValue(last);
    display.SetCurrentValue(line);
  });
}

}  // namespace Runs
