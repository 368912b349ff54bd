#pragma once
// The viewers area: the text viewer ("FormViewText"), the find dialog
// ("FormFind") and the graph viewer ("FormViewGraph"), registered with the
// shell's window registry at start. Run windows open their views through
// ResultViews (kovadesk/viewers/ResultViews.h).

namespace Viewers {

void RegisterViewersWindows();

}  // namespace Viewers
