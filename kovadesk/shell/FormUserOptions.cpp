/*
 * Lets the user pick, edit, add and delete users in the shared Globals().UsersRS, and sets the
 * current user. The list holds each user's ID beside the name, and selectedUserIndex_ (-1 for
 * none) ties the boxes to a record: FindSelected turns it into a record, UpdateForm fills the
 * boxes from that record and UpdateUser writes them back. Edits reach the record set only through
 * UpdateUser, and the file only in done().
 */
#include "kovadesk/shell/FormUserOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/Errors.h"
#include "kovadesk/shell/ShellTrap.h"
#include "common/LibraryContext.h"
#include "common/Text.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/Printer.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/Settings.h"
#include "tabula/RecordSet.h"

namespace Shell {

namespace {

constexpr std::string_view kUserOptionsClass = "FormUserOptions";

// Rounds before the cast and gives 0 for what an int32_t cannot hold, so the cast stays defined:
// 2147483646 passes, while 2147483647, anything larger and NaN, which fails the comparison, give
// 0.
int32_t UserIdNumber(double value) {
  double rounded = Text::RoundHalfEven(value, 0);
  return std::fabs(rounded) < 2147483647.0 ? static_cast<int32_t>(rounded) : 0;
}

}  // namespace

FormUserOptions::FormUserOptions(QWidget* parent) : QDialog(parent) {
  setObjectName("FormUserOptions");
  setWindowTitle("User Options");
  setModal(true);

  FUserInformation = new QGroupBox("User Information", this);
  CBName = new QComboBox(FUserInformation);
  CBName->setEditable(true);
  CBName->setInsertPolicy(QComboBox::NoInsert);
  TBTitle = new QLineEdit(FUserInformation);
  TBOrganization = new QLineEdit(FUserInformation);
  TBAddress = new QPlainTextEdit(FUserInformation);
  TBAddress->setTabChangesFocus(true);
  TBAddress->setFixedHeight(TwipsToPixels(1100, this));
  auto* form = new QFormLayout(FUserInformation);
  form->addRow("Name:", CBName);
  form->addRow("Title:", TBTitle);
  form->addRow("Organization:", TBOrganization);
  form->addRow("Address:", TBAddress);

  CBNewUser = new QPushButton("New User", this);
  CBDeleteUser = new QPushButton("Delete User", this);
  CBOK = new QPushButton("Save && Exit", this);
  CBCancel = new QPushButton("Cancel", this);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
  // then click one of them.
  for (QPushButton* button : {CBNewUser, CBDeleteUser, CBOK, CBCancel}) button->setAutoDefault(false);
  // The user commands on the left and Save and Cancel on the right stand apart
  // as two groups even when a large font leaves the window no room to spare.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CBNewUser);
  buttons->addWidget(CBDeleteUser);
  buttons->addSpacing(4 * fontMetrics().averageCharWidth());
  buttons->addStretch();
  buttons->addWidget(CBOK);
  buttons->addWidget(CBCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FUserInformation);
  layout->addLayout(buttons);
  // The design's width as the least, through the layout, so that a larger font
  // can still widen the window's least width.
  const QMargins margins = layout->contentsMargins();
  // The strut measures the layout's inside, so the margins come off for the whole window to reach
  // the design width.
  layout->addStrut(TwipsToPixels(6200, this) - margins.left() - margins.right());

  // activated comes from the user's choice only, so the setCurrentIndex calls below do not run
  // CBName_Click.
  connect(CBName, qOverload<int>(&QComboBox::activated), this, &FormUserOptions::CBName_Click);
  connect(CBNewUser, &QPushButton::clicked, this, &FormUserOptions::CBNewUser_Click);
  connect(CBDeleteUser, &QPushButton::clicked, this, &FormUserOptions::CBDeleteUser_Click);
  connect(CBOK, &QPushButton::clicked, this, &FormUserOptions::CBOK_Click);
  connect(CBCancel, &QPushButton::clicked, this, &FormUserOptions::CBCancel_Click);
  CBName->lineEdit()->installEventFilter(this);
  TBTitle->installEventFilter(this);
  TBOrganization->installEventFilter(this);

  // Load: the list in the "Name" order of the users, the current user selected.
  Trapped(kUserOptionsClass, "Form_Load", {}, [&] {
    BusyCursor busy;
    ProgramState& g = Globals();
    selectedUserIndex_ = -1;
    if (g.UsersRS) {
      RecordSet& users = *g.UsersRS;
      for (users.MoveFirst(); users.AbsolutePosition() >= 1; users.MoveNext()) {
        int32_t id = UserIdNumber(users.ValueNumber("User ID"));
        // The ID travels as the item's data, so two users of the same name still lead to their own
        // records.
        CBName->addItem(Q(users.ValueString("Name")), id);
        if (id == g.CurrentUserID) selectedUserIndex_ = CBName->count() - 1;
      }
    }
    // A combo box makes the first item added to an empty list current by itself; setting the index
    // here puts that right, also to -1 when the current user is not in the list.
    CBName->setCurrentIndex(selectedUserIndex_);
    UpdateForm();
  });
}

// Looks the selected item's ID up in the users and gives the position found, or -1 without users
// or a selection. Callers test for at least 1 and then read, write or delete the record the search
// stopped at, so nothing may move the record set in between.
int32_t FormUserOptions::FindSelected() {
  RecordSet* users = Globals().UsersRS.get();
  if (!users || selectedUserIndex_ < 0) return -1;
  int32_t id = CBName->itemData(selectedUserIndex_).toInt();
  return users->Find("User ID", CompareEnum::Equal, VariantValue(id), SearchDirectionEnum::Auto, true);
}

void FormUserOptions::UpdateForm() {
  Trapped(kUserOptionsClass, "UpdateForm", {}, [&] {
    BusyCursor busy;
    if (selectedUserIndex_ >= 0 && FindSelected() >= 1) {
      RecordSet& users = *Globals().UsersRS;
      TBTitle->setText(Q(users.ValueString("Title")));
      TBOrganization->setText(Q(users.ValueString("Organization")));
      // The box works with bare line feeds: "A\r\nB" is shown as "A\nB", and UpdateUser puts the
      // CR back.
      TBAddress->setPlainText(Q(users.ValueString("Address")).remove('\r'));
      return;
    }
    CBName->setEditText({});
    TBTitle->clear();
    TBOrganization->clear();
    TBAddress->clear();
  });
}

void FormUserOptions::UpdateUser() {
  Trapped(kUserOptionsClass, "UpdateUser", {}, [&] {
    BusyCursor busy;
    if (selectedUserIndex_ < 0 || FindSelected() < 1) return;
    RecordSet& users = *Globals().UsersRS;
    users.SetValueString(CBName->currentText().toStdString(), "Name");
    users.SetValueString(TBTitle->text().toStdString(), "Title");
    users.SetValueString(TBOrganization->text().toStdString(), "Organization");
    // Line breaks are stored as the data files hold them: CR LF.
    users.SetValueString(TBAddress->toPlainText().replace("\n", "\r\n").toStdString(), "Address");
    users.UpdateRecord();
  });
}

// Makes a record with a fresh ID and the current user out of what is typed. The list item and
// selectedUserIndex_ must be in place before UpdateUser, which finds the new record through them
// and fills in the other fields.
void FormUserOptions::AddUser() {
  Trapped(kUserOptionsClass, "AddUser", {}, [&] {
    ProgramState& g = Globals();
    if (!g.UsersRS) return;
    g.CurrentUserID = g.UsersRS->NewIndex("User ID");
    g.UsersRS->AddRecord(VariantValue("User ID"), VariantValue(g.CurrentUserID));
    QString name = CBName->currentText();
    CBName->addItem(name, g.CurrentUserID);
    selectedUserIndex_ = CBName->count() - 1;
    CBName->setEditText(name);
    UpdateUser();
    CBName->setCurrentIndex(selectedUserIndex_);
  });
}

void FormUserOptions::CBName_Click(int index) {
  Trapped(kUserOptionsClass, "CBName_Click", {}, [&] {
    selectedUserIndex_ = index;
    UpdateForm();
  });
}

// Carries an edited name into the list item; the record itself waits for UpdateUser. With nothing
// selected the text is a new user's name and is left alone.
void FormUserOptions::CBName_LostFocus() {
  Trapped(kUserOptionsClass, "CBName_LostFocus", {}, [&] {
    if (selectedUserIndex_ < 0) return;
    QString name = CBName->currentText();
    CBName->setItemText(selectedUserIndex_, name);
    CBName->setCurrentIndex(selectedUserIndex_);
  });
}

void FormUserOptions::CBNewUser_Click() {
  Trapped(kUserOptionsClass, "CBNewUser_Click", {}, [&] {
    if (selectedUserIndex_ >= 0) UpdateUser();
    else if (!CBName->currentText().isEmpty()) AddUser();
    // Dropped only after the save above, which needs the selection; UpdateForm then takes -1 as
    // the sign to empty the boxes.
    selectedUserIndex_ = -1;
    CBName->setCurrentIndex(-1);
    // Ready for a new name: the boxes are emptied too.
    UpdateForm();
    CBName->setFocus();
  });
}

// The record set must be up to date before accept(), because that leads to done(), which writes
// the file. AddUser sets the current user itself.
void FormUserOptions::CBOK_Click() {
  Trapped(kUserOptionsClass, "CBOK_Click", {}, [&] {
    if (selectedUserIndex_ >= 0) {
      UpdateUser();
      Globals().CurrentUserID = CBName->itemData(selectedUserIndex_).toInt();
    } else {
      AddUser();
    }
    accept();
  });
}

// Drops only what is still in the boxes. Users already added or deleted stay so, since reject()
// also ends in done().
void FormUserOptions::CBCancel_Click() {
  Trapped(kUserOptionsClass, "CBCancel_Click", {}, [&] { reject(); });
}

void FormUserOptions::CBDeleteUser_Click() {
  Trapped(kUserOptionsClass, "CBDeleteUser_Click", {}, [&] {
    if (selectedUserIndex_ < 0) {
      UpdateForm();
      return;
    }
    // The record goes first, because FindSelected reads its ID from the list item removed below.
    if (FindSelected() >= 1) Globals().UsersRS->DeleteRecord();
    int index = selectedUserIndex_;
    CBName->removeItem(index);
    // The selection stays at the same place, or moves to the new last item. Of three users,
    // deleting index 1 selects the one that moves up to 1, deleting index 2 selects 1, and
    // deleting a sole user gives -1.
    if (index < CBName->count()) {
      selectedUserIndex_ = index;
    } else if (CBName->count() > 0) {
      selectedUserIndex_ = CBName->count() - 1;
    } else {
      selectedUserIndex_ = -1;
    }
    CBName->setCurrentIndex(selectedUserIndex_);
    UpdateForm();
  });
}

void FormUserOptions::done(int result) {
  // Every close writes the users file, whichever button closed the dialog.
  if (!written_) {
    // Set before the write, so that a second call of done() does not write again.
    written_ = true;
    Trapped(kUserOptionsClass, "Form_Unload", {Errors::Arg(0)}, [&] { WriteUsers(Globals()); });
  }
  QDialog::done(result);
}

void FormUserOptions::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Trapped(kUserOptionsClass, "Form_KeyDown", {Errors::Arg::Type("Integer"), Errors::Arg::Type("Integer")},
            [] { ShowHelpTopic("::/KOVA Operational Manual/Options.htm#User+Information"); });
    return;
  }
  QDialog::keyPressEvent(event);
}

bool FormUserOptions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CBName->lineEdit() && event->type() == QEvent::FocusOut) CBName_LostFocus();
  // The address box is left out, since Enter starts a new line there.
  if ((watched == TBTitle || watched == TBOrganization) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter moves on as Tab does.
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace Shell
