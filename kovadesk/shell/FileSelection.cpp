#include "kovadesk/shell/FileSelection.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "kovadesk/shell/ProgramState.h"
#include "tabula/RecordSet.h"

namespace Shell {

namespace {

std::function<std::string(const std::string&, int, const std::string&)>& Selection() {
  static std::function<std::string(const std::string&, int, const std::string&)> selection;
  return selection;
}

std::string DesktopDialog(const std::string& typeWord, int operation, const std::string& currentName) {
  ProgramState& g = Globals();
  QString folder = QString::fromStdString(g.AppPath);
  if (g.FileLocationsRS) {
    RecordSet& locations = *g.FileLocationsRS;
    locations.AddFilter("Type", CompareEnum::Equal | CompareEnum::Text, VariantValue(typeWord), true);
    if (locations.Find("Primary", CompareEnum::Equal, VariantValue(true), SearchDirectionEnum::Auto, true) > 0)
      folder = QString::fromStdString(DocumentPath(locations.ValueString("Base Directory")));
  }
  QStringList patterns;
  if (g.FileExtensionsRS) {
    RecordSet& extensions = *g.FileExtensionsRS;
    extensions.AddFilter("Type", CompareEnum::Equal | CompareEnum::Text, VariantValue(typeWord), true);
    for (extensions.MoveFirst(); extensions.AbsolutePosition() > 0; extensions.MoveNext())
      patterns << "*." + QString::fromStdString(extensions.ValueString("Extension"));
  }
  QString filter = QString::fromStdString(typeWord) + " (" + patterns.join(' ') + ")";
  if (!currentName.empty()) folder = QString::fromStdString(DocumentPath(currentName));
  QWidget* owner = QApplication::activeWindow();
  QString chosen = operation == FOESaveAs
                       ? QFileDialog::getSaveFileName(owner, QString::fromStdString(typeWord), folder, filter)
                       : QFileDialog::getOpenFileName(owner, QString::fromStdString(typeWord), folder, filter);
  return chosen.toStdString();
}

}  // namespace

std::string FileSelection(const std::string& typeWord, int operation, const std::string& currentName) {
  if (Selection()) return Selection()(typeWord, operation, currentName);
  return DesktopDialog(typeWord, operation, currentName);
}

void SetFileSelection(std::function<std::string(const std::string&, int, const std::string&)> selection) {
  Selection() = std::move(selection);
}

}  // namespace Shell
