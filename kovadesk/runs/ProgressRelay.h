#pragma once
// The usual way a window shows a background job on its progress display: the
// display's button becomes the job's cancel request, the writer's steps set the
// current text and value, the model's months set the current value to the first
// day of the month, and a read's events set the start and end values to the
// watched field's extremes so far and the current value to the line. A window
// that shows more (its own captions and states per phase) connects to the
// worker's Phase signal as well.

namespace WidgetPack {
class ProgressDisplay;
}

namespace Runs {

class RunWorker;

// Connects `worker` to `display` for as long as both exist.
void ConnectProgress(RunWorker& worker, WidgetPack::ProgressDisplay& display);

}  // namespace Runs
