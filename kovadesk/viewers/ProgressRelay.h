#pragma once
// The usual way a window shows a background job on its progress display: the
// display's button becomes the job's cancel request, the writer's steps set the
// current text and value, the model's months set the current value to the first
// day of the month, and a read's events set the start and end values to the
// watched field's extremes so far and the current value to the line. A window
// that shows more (its own captions and states per phase) connects to the
// worker's Phase signal as well.

class QWidget;

namespace WidgetPack {
class ProgressDisplay;
}

namespace Runs {
class RunWorker;
}

namespace Viewers {

// Connects `worker` to `display` for as long as both exist.
void ConnectProgress(Runs::RunWorker& worker, WidgetPack::ProgressDisplay& display);

// The display of a project's run while its input is written: the writer's
// steps as the current operation, on a scale of 0 to 100, and Cancel.
void ShowBuildingState(WidgetPack::ProgressDisplay& display);
// The display while the model runs: the period's first and last day, and the
// month simulated.
void ShowSimulatingState(WidgetPack::ProgressDisplay& display, double start, double end);
// Stands `display` centred in `host` at its design size (in twips, through the
// host's logical DPI) or the size its font asks for, never larger than the host.
void CentreDisplay(QWidget& host, WidgetPack::ProgressDisplay& display, int widthTwips, int heightTwips);

}  // namespace Viewers
