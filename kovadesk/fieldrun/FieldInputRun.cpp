#include "kovadesk/fieldrun/FieldInputRun.h"

#include "kovadesk/runs/WriterHost.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"

namespace FieldRun {

ModelInput::TemplateTable DataFileTemplates() {
  ModelInput::TemplateTable templates;
  for (const char* type : {"Climate", "Climate Data", "Evaporation Defaults", "Crop", "Management", "Soil"}) {
    for (const Shell::TypeExtension& extension : Shell::TypeExtensions(type))
      if (!extension.Template.empty()) templates.AddExtension(type, extension.Extension, Shell::DocumentPath(extension.Template));
    const std::string fallback = Shell::DefaultTemplate(type);
    if (!fallback.empty()) templates.SetDefault(type, Shell::DocumentPath(fallback));
  }
  return templates;
}

Runs::ModelRun ProjectRun(ModelInput::FieldProjectSnapshot Snapshot, const std::string& UnitFolder) {
  Runs::ModelRun run;
  run.Model = Runs::ModelKind::Field;
  run.InputFile = Snapshot.InputFile();
  run.UnitFolder = UnitFolder;
  run.WriteInput = [snapshot = std::move(Snapshot)](Runs::JobControl& control) {
    // A data error may be passed over (OK) or stop the write (Cancel).
    Runs::JobWriterHost<ModelInput::InputHost> host(control, [](const QString& title, const QString& text) {
      return Shell::AskOkCancel(Shell::MessageIcon::Critical, title, text);
    });
    try {
      return ModelInput::WriteFieldInput(snapshot, control.Units(), host);
    } catch (const ModelInput::InputError& error) {
      control.Error(error.Title + ": " + error.Text);
      return false;
    }
  };
  return run;
}

}  // namespace FieldRun
