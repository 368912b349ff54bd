#pragma once
// What a field project's run (Runs::ProjectRun with the field writer) takes
// from the program: the templates of the files the writer opens, and its
// answer to a data error the writer asks about.
#include <QString>

#include "modelinput/FieldInput.h"

namespace FieldRun {

// The templates of the data file types the writer opens, copied from the
// program's file types tables (GUI thread).
ModelInput::TemplateTable DataFileTemplates();

// A data error the field writer asks about, asked through the shell's OK/Cancel
// question: passed over (OK, true) or the write stopped (Cancel).
bool PassDataError(const QString& Title, const QString& Text);

}  // namespace FieldRun
