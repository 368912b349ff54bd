#pragma once
// The printer a LoamView print command works on: the host's, or one the user
// picks in the print dialog (no printer when the dialog is cancelled).

#include <QPrinter>
#include <memory>

class QWidget;

namespace LoamView {

struct PrintTarget {
  QPrinter* Printer = nullptr;  // null: the dialog was cancelled
  int Copies = 1;               // pages to print, one per copy (the host's printer: 1)
  std::unique_ptr<QPrinter> Own;
};

PrintTarget ChoosePrinter(QPrinter* given, QWidget* owner, const QString& documentName);

}  // namespace LoamView
