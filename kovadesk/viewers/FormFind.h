#pragma once
// The find dialog: a small modeless window in which the user types the text to
// look for in the active text viewer. It does not search: Find Next hands the
// text and the two options to the main window (the FindDialog's OnFindNext),
// which remembers them and asks the active viewer; closing it tells the main
// window through OnUnloading.

#include <QDialog>

#include "kovadesk/shell/DocumentForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Viewers {

class FormFind : public QDialog, public Shell::FindDialog {
  Q_OBJECT
 public:
  explicit FormFind(QWidget* parent = nullptr);

  std::string FindWhat() const override;
  void SetFindWhat(const std::string& value) override;
  bool MatchCase() const override;
  void SetMatchCase(bool value) override;
  bool WholeWordOnly() const override;
  void SetWholeWordOnly(bool value) override;

  // The handlers (tests press the buttons through them as well).
  void CBFindNext_Click();
  void CBCancel_Click();

  QLineEdit* TBFindText;
  QCheckBox* CBWholeWordOnly;
  QCheckBox* CBMatchCase;
  QPushButton* CBFindNext;
  QPushButton* CBCancel;

 protected:
  // Opened again, the dialog's old text is selected: typing replaces it.
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* LFindWhat;
  bool unloaded_ = false;
};

}  // namespace Viewers
