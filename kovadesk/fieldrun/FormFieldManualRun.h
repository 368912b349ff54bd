#pragma once
// The manual field run window: runs the field model on an existing model input
// file (".kvf") without a project, on the background worker (the shared manual
// run window of the viewers).
#include "kovadesk/viewers/ManualRunWindow.h"

namespace FieldRun {

class FormFieldManualRun : public Viewers::ManualRunWindow {
 public:
  explicit FormFieldManualRun(QWidget* parent = nullptr);
};

}  // namespace FieldRun
