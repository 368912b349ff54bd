/*
 * Ties a worker's progress signals to a progress display and dresses the display for each phase of
 * a run. ConnectProgress makes the lasting connections; the two Show functions set the captions,
 * formats and range against which the relayed values are then read. CentreDisplay only places the
 * display over its host.
 */
#include "kovadesk/viewers/ProgressRelay.h"

#include <QSignalBlocker>

#include "common/DateTime.h"
#include "kovadesk/runs/RunWorker.h"
#include "widgetpack/ProgressDisplay.h"

namespace Viewers {

void ConnectProgress(Runs::RunWorker& worker, WidgetPack::ProgressDisplay& display) {
  using WidgetPack::ProgressDisplay;
  worker.SetCancelFlag(display.CancelFlag());
  // The display is the connection's context, so the lambda runs in its thread and is dropped with
  // it, and the captured reference cannot dangle.
  QObject::connect(&worker, &Runs::RunWorker::WriterStep, &display,
                   [&display](const QString& text, double value) { display.SetCurrent(text, value); });
  QObject::connect(&worker, &Runs::RunWorker::SimulatingDate, &display, [&display](int month, int year) {
    // Only month and year arrive, so the first of the month stands for them: month 3 of 2004
    // becomes 1 March 2004.
    display.SetCurrentValue(DateTime::DateSerial(static_cast<int16_t>(year), static_cast<int16_t>(month), 1));
  });
  QObject::connect(&worker, &Runs::RunWorker::ReadingLine, &display, [&display](int line, double first, double last) {
    // The range travels with each line and is set before the value that is measured against it.
    display.SetStartValue(first);
    display.SetEndValue(last);
    display.SetCurrentValue(line);
  });
}

void ShowBuildingState(WidgetPack::ProgressDisplay& display) {
  // Signals stay blocked until the function returns, so resetting the fields notifies nobody.
  QSignalBlocker block(&display);
  display.SetCaption("Building Simulation");
  display.SetButtonText("Cancel Simulation");
  display.SetCurrentText("Current Operation");
  // The blank formats replace the date formats that an earlier simulating phase leaves behind.
  display.SetCurrentFormat(" ");
  display.SetCurrentValue(0);
  display.SetStartText("");
  display.SetStartFormat(" ");
  display.SetStartValue(0);
  display.SetEndText("");
  display.SetEndFormat(" ");
  display.SetEndValue(100);
}

void ShowSimulatingState(WidgetPack::ProgressDisplay& display, double start, double end) {
  display.SetCaption("Simulating");
  display.SetStartText("Start Date");
  display.SetStartFormat("mmm dd, yyyy");
  display.SetStartValue(start);
  display.SetEndText("End Date");
  display.SetEndValue(end);
  display.SetEndFormat("mmm dd, yyyy");
  display.SetCurrentText("Simulation Date");
  display.SetCurrentFormat("mmm yyyy");
  display.SetCurrentValue(start);
}

void CentreDisplay(QWidget& host, WidgetPack::ProgressDisplay& display, int widthTwips, int heightTwips) {
  const QSize design(widthTwips * host.logicalDpiX() / 1440, heightTwips * host.logicalDpiY() / 1440);
  // The host's size is applied last and so wins over the size hint. At 96 dpi, 3600 by 1275 twips
  // are 240 by 85 pixels, and in a host 400 wide the left edge falls at 80.
  const QSize size = design.expandedTo(display.sizeHint()).boundedTo(host.size());
  display.setGeometry((host.width() - size.width()) / 2, (host.height() - size.height()) / 2, size.width(),
                      size.height());
}

}  // namespace Viewers
