#include "kovadesk/fieldrun/FormFieldManualRun.h"

#include "kovadesk/shell/InterfaceGlobals.h"

namespace FieldRun {

namespace {

// The pond projects fed by the field read its outputs again after every run.
const Viewers::ManualRunKind kFieldRun{"FormFieldManualRun", "Field Manual Run",      ".kvf",
                                       "field model",        "::/FieldManualRun.htm", Runs::ModelKind::Field,
                                       Viewers::RunType::Field, &Shell::UpdateFieldRun};

}  // namespace

FormFieldManualRun::FormFieldManualRun(QWidget* parent) : Viewers::ManualRunWindow(kFieldRun, parent) {}

}  // namespace FieldRun
