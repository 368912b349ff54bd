#include "loamview/LoamPrint.h"

#include <QPrintDialog>
#include <algorithm>

namespace LoamView {

PrintTarget ChoosePrinter(QPrinter* given, QWidget* owner, const QString& documentName) {
  PrintTarget target;
  if (given) {
    target.Printer = given;
  } else {
    target.Own = std::make_unique<QPrinter>();
    QPrintDialog dialog(target.Own.get(), owner);
    if (dialog.exec() != QDialog::Accepted) return target;
    target.Printer = target.Own.get();
    // The copies are printed as pages of one document.
    target.Copies = std::max(1, target.Printer->copyCount());
    target.Printer->setCopyCount(1);
  }
  // A document the host has started keeps its name.
  if (!target.Printer->paintingActive()) target.Printer->setDocName(documentName);
  return target;
}

}  // namespace LoamView
