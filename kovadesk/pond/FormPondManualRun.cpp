#include "kovadesk/pond/FormPondManualRun.h"

#include "kovadesk/shell/InterfaceGlobals.h"

namespace Pond {

namespace {

// The pond projects fed by this pond read its outputs again after every run.
const Viewers::ManualRunKind kPondRun{"FormPondManualRun", "Pond Manual Run",      ".pnd",
                                      "pond model",        "::/PondManualRun.htm", Runs::ModelKind::Pond,
                                      Viewers::RunType::Pond, &Shell::UpdatePondRun};

}  // namespace

FormPondManualRun::FormPondManualRun(QWidget* parent) : Viewers::ManualRunWindow(kPondRun, parent) {}

}  // namespace Pond
