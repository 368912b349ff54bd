/*
 * Gathers the document templates for the field writer from the shell's file type tables, and hands
 * the writer's data error questions to the shell.
 */
#include "kovadesk/fieldrun/FieldInputRun.h"

#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"

namespace FieldRun {

ModelInput::TemplateTable DataFileTemplates() {
  ModelInput::TemplateTable templates;
  for (const char* type : {"Climate", "Climate Data", "Evaporation Defaults", "Crop", "Management", "Soil"}) {
    for (const Shell::TypeExtension& extension : Shell::TypeExtensions(type))
      if (!extension.Template.empty()) templates.AddExtension(type, extension.Extension, Shell::DocumentPath(extension.Template));
    // A type with no default template gets no default entry, just as an extension without a
    // template is left out above.
    const std::string fallback = Shell::DefaultTemplate(type);
    if (!fallback.empty()) templates.SetDefault(type, Shell::DocumentPath(fallback));
  }
  return templates;
}

bool PassDataError(const QString& Title, const QString& Text) {
  // Critical is the icon; the answer goes back to the writer unchanged.
  return Shell::AskOkCancel(Shell::MessageIcon::Critical, Title, Text);
}

}  // namespace FieldRun
