/*
 * Shows the find dialog and passes what the user enters to its owner through two callbacks,
 * OnFindNext and OnUnloading. The widgets themselves hold the text and the options: the getters
 * read them and the setters write them, with no second copy to keep in step. Cancel, Escape and
 * the window's own close all run through closeEvent, the one place that reports the closing.
 */
#include "kovadesk/viewers/FormFind.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/viewers/ResultViewer.h"

namespace Viewers {

using Errors::Arg;
using Shell::Q;
using Shell::Trapped;

namespace {
constexpr const char* kFindClass = "FormFind";
}

FormFind::FormFind(QWidget* parent) : QDialog(parent) {
  setObjectName("FormFind");
  setWindowTitle("Find");
  LFindWhat = new QLabel("Find What:", this);
  TBFindText = new QLineEdit(this);
  LFindWhat->setBuddy(TBFindText);
  CBWholeWordOnly = new QCheckBox("Find Whole Word Only", this);
  CBMatchCase = new QCheckBox("Match Case", this);
  CBFindNext = new QPushButton("Find Next", this);
  CBCancel = new QPushButton("Cancel", this);
  // Enter in the text field presses Find Next, by way of QDialog's own key handling.
  CBFindNext->setDefault(true);
  // The arrangement of the design: the entry with its label on top, the two
  // options below it, the two buttons on the right.
  auto* grid = new QGridLayout(this);
  grid->addWidget(LFindWhat, 0, 0);
  grid->addWidget(TBFindText, 0, 1);
  grid->addWidget(CBWholeWordOnly, 1, 0, 1, 2);
  grid->addWidget(CBMatchCase, 2, 0, 1, 2);
  grid->addWidget(CBFindNext, 0, 2);
  grid->addWidget(CBCancel, 1, 2);
  grid->setColumnStretch(1, 1);
  TBFindText->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
  // Sets the keyboard order to text, options, then buttons, whatever their places in the grid.
  setTabOrder(TBFindText, CBWholeWordOnly);
  setTabOrder(CBWholeWordOnly, CBMatchCase);
  setTabOrder(CBMatchCase, CBFindNext);
  setTabOrder(CBFindNext, CBCancel);
  connect(CBFindNext, &QPushButton::clicked, this, [this] { CBFindNext_Click(); });
  connect(CBCancel, &QPushButton::clicked, this, [this] { CBCancel_Click(); });
}

std::string FormFind::FindWhat() const { return TBFindText->text().toStdString(); }

void FormFind::SetFindWhat(const std::string& value) {
  Trapped(kFindClass, "FindWhat", {Arg(value)}, [&] { TBFindText->setText(Q(value)); });
}

bool FormFind::MatchCase() const { return CBMatchCase->isChecked(); }

void FormFind::SetMatchCase(bool value) {
  Trapped(kFindClass, "MatchCase", {Arg(value)}, [&] { CBMatchCase->setChecked(value); });
}

bool FormFind::WholeWordOnly() const { return CBWholeWordOnly->isChecked(); }

void FormFind::SetWholeWordOnly(bool value) {
  Trapped(kFindClass, "WholeWordOnly", {Arg(value)}, [&] { CBWholeWordOnly->setChecked(value); });
}

void FormFind::CBFindNext_Click() {
  Trapped(kFindClass, "CBFindNext_Click", {}, [&] {
    // The text and options are read before the call, so the owner gets the values of this press
    // even if it changes the dialog meanwhile.
    const std::string what = FindWhat();
    const bool matchCase = MatchCase(), wholeWord = WholeWordOnly();
    // Without a listener the press does nothing. The dialog stays open either way, so the next
    // match can be asked for.
    if (OnFindNext) OnFindNext(what, matchCase, wholeWord);
  });
}

void FormFind::CBCancel_Click() {
  // Uses close() rather than hiding the dialog, so that closeEvent runs and the owner is told.
  Trapped(kFindClass, "CBCancel_Click", {}, [&] { close(); });
}

void FormFind::closeEvent(QCloseEvent* event) {
  // The unload is never refused; the owner hears of it once.
  Trapped(kFindClass, "Form_Unload", {Arg::Type("Integer")}, [&] {
    if (!unloaded_ && OnUnloading) {
      // Set before the call: a close that the owner triggers from within OnUnloading does not
      // report a second time.
      unloaded_ = true;
      OnUnloading();
    }
  });
  event->accept();
}

void FormFind::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done at every showing, not in the constructor, because the dialog keeps its text while hidden.
  TBFindText->selectAll();
  TBFindText->setFocus();
}

// The help key is offered to the shell first; QDialog sees only the events it did not take.
bool FormFind::event(QEvent* event) { return Shell::TakeHelpKey(event) || QDialog::event(event); }

void FormFind::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Shell::ShowHelpTopic("::/Find.htm");
    return;
  }
  // Handled here so that Escape takes the same path through closeEvent as Cancel does.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Every other key goes on to QDialog; without this Enter would no longer reach the default
  // button.
  QDialog::keyPressEvent(event);
}

}  // namespace Viewers
