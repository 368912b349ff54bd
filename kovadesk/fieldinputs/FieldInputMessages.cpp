/*
 * Shows data errors in modal boxes over the active window, through function objects that can be
 * replaced at run time, so a test can answer without a box.
 */
#include "kovadesk/fieldinputs/FieldInputMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace FieldInputs {

std::function<void(const QString&)> ShowDataError = [](const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), "Data Error", text, QMessageBox::Ok);
};

std::function<bool(const QString&)> AskDataErrorOkCancel = [](const QString& text) {
  return QMessageBox::critical(QApplication::activeWindow(), "Data Error", text, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
};

}  // namespace FieldInputs
