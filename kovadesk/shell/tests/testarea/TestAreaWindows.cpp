/*
 * Gives the shell's tests a window area to work with: it registers the chart editor, writes the
 * template for its document type and makes an edit on request. A test installs the template and
 * registers the window before it opens a document, and can then change the editor through
 * MarkChanged.
 */
#include "TestAreaWindows.h"

#include <QLineEdit>

#include "ChartEditor.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "kovadesk/shell/DocumentForm.h"

namespace TestArea {

// Shared by all editors and never reset here, so a test sets it to zero before it counts.
int ToggleMenuCalls = 0;

namespace {

// The evaporation defaults in miniature: one "General" record.
const char* const EvaporationTemplate =
    "Database Properties\r\nFile Type\tText\r\nTable Delimiter\t\r\nInclude Table Names\t-1\r\n"
    "Arrangement\tColumns\r\nData Delimiter\t&#9;\r\nInclude Defaults\t0\r\nInclude Units\t0\r\n\r\n"
    "Table Properties\r\nTable\tArrangement\tData Delimiter\tInclude Defaults\tInclude Units\tName Width\t"
    "Units Width\tData Width\tSort\r\n"
    "General\tColumns\t&#9;\t\t0\t0\t0\t0\t\r\n\r\n"
    "Field Properties\r\nTable\tField\tAlias Pattern\tUnits\tData Type\tData Format\tDefault Value\tWidth\r\n"
    "General\tDescription\t\t\t\t\t\t0\r\n"
    "General\tAnnual Evaporation\t\tin\tFloating\t\t\t0\r\n";

}  // namespace

void RegisterTestAreaWindows() {
  // As every window of an area: its class, and what it hears of the shell.
  Shell::RegisterForm<ChartEditor>("FormEvaporationDefaults",
                                   Shell::HearsUnitSystem | Shell::HearsFileOptions | Shell::HearsSave);
}

void InstallTemplate(const std::string& dataRoot) {
  FileUtilities::ReplaceFile(dataRoot + "/System/EvaporationDefaults.ftmp", EvaporationTemplate);
}

// The path is a macro, fixed when the library is compiled.
std::string HelpFolder() { return KOVA_TESTAREA_HELP; }

void MarkChanged(QWidget* window) {
  // A null pointer or a window of another class fails the cast and is left alone.
  if (auto* editor = dynamic_cast<ChartEditor*>(window)) {
    editor->DescriptionBox()->setText("saved");
  }
}

}  // namespace TestArea
