#pragma once
// The user information dialog: the list of users with their title,
// organization and address, and the choice of the current user. Closing it, by
// any button, writes the users file.

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Shell {

class FormUserOptions : public QDialog {
  Q_OBJECT

 public:
  explicit FormUserOptions(QWidget* parent = nullptr);

  QGroupBox* FUserInformation = nullptr;
  QComboBox* CBName = nullptr;
  QLineEdit* TBTitle = nullptr;
  QLineEdit* TBOrganization = nullptr;
  QPlainTextEdit* TBAddress = nullptr;
  QPushButton *CBNewUser = nullptr, *CBDeleteUser = nullptr, *CBOK = nullptr, *CBCancel = nullptr;

  int SelectedUserIndex() const { return selectedUserIndex_; }

  // The handlers, public for the tests.
  void CBName_Click(int index);
  void CBName_LostFocus();
  void CBNewUser_Click();
  void CBDeleteUser_Click();
  void CBOK_Click();
  void CBCancel_Click();

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddUser();
  void UpdateUser();
  void UpdateForm();
  int32_t FindSelected();

  int selectedUserIndex_ = -1;
  bool written_ = false;
};

}  // namespace Shell
