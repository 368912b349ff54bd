#pragma once
// The manual pond run window: runs the pond model on an existing model input
// file (".pnd") without a project, for instance one a pond project wrote and a
// user then edited, on the background worker (the shared manual run window of
// the viewers). Its views are the pond's, the depth duration and inundation
// tables among them.
#include "kovadesk/viewers/ManualRunWindow.h"

namespace Pond {

class FormPondManualRun : public Viewers::ManualRunWindow {
 public:
  explicit FormPondManualRun(QWidget* parent = nullptr);
};

}  // namespace Pond
