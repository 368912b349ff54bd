/*
 * Runs one modal dialog as the prompt for both file and folder names. NewFileName and
 * NewFolderName work out the wording and the suggested name, then call NewPrompt in a loop until
 * the name is free, its replacement is confirmed, or the answer is empty. NewPrompt refills the
 * shared widgets on each round, so nothing shown carries over from an earlier call except the Ok
 * button's text, which the two callers set themselves before the loop. The check of the name
 * itself sits in accept(), so the loops only deal with whether the path is already taken.
 */
#include "kovadesk/files/FormNewName.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/FileUtilities.h"
#include "kovadesk/files/FileNames.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ShellTrap.h"

namespace Files {

namespace {

// The entry selects its whole text when it gets the focus.
class NameEntry : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  // The selection waits for the next pass of the event loop because a mouse click that gives the
  // focus is handled after this event and would clear a selection made here. With the entry as
  // context object, the call is dropped if the entry is destroyed first.
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, [this] { selectAll(); });
  }
};

// Strips spaces only, not tabs; text of nothing but spaces gives "". For "  Field " the first kept
// index is 2 and the last 6, so 5 characters remain.
std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

QString ReplaceQuestion(const std::string& path) {
  return Shell::Q(path) + " already exists.\nDo you want to replace it?";
}

}  // namespace

FormNewName::FormNewName(QWidget* parent) : QDialog(parent) {
  setObjectName("FormNewName");
  setWindowTitle("New Name");
  prompt_ = new QLabel(this);
  prompt_->setWordWrap(true);
  // Plain text keeps a folder path or name containing markup characters from being read as rich
  // text.
  prompt_->setTextFormat(Qt::PlainText);
  entry_ = new NameEntry(this);
  entry_->setObjectName("TBEntry");
  entry_->setValidator(NewNameValidator(entry_));
  period_ = new QLabel(".", this);
  extension_ = new QLabel(this);
  extension_->setObjectName("LExtension");
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Goes to the override of accept(), so Ok closes the dialog only after the name check.
  connect(buttons_, &QDialogButtonBox::accepted, this, &FormNewName::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &FormNewName::reject);

  auto* row = new QHBoxLayout;
  // Without spacing, the entry, the period and the extension read as one file name.
  row->setSpacing(0);
  row->addWidget(entry_, 1);
  row->addWidget(period_);
  row->addWidget(extension_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addLayout(row);
  layout->addWidget(buttons_);
  // The width of the design (about 60 average characters), from the font.
  const QFontMetrics metrics(font());
  prompt_->setMinimumWidth(metrics.averageCharWidth() * 60);
  extension_->setMinimumWidth(metrics.averageCharWidth() * 8);
  setTabOrder(entry_, buttons_);
}

QPushButton* FormNewName::OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }

// An empty entry passes and closes the dialog; NewPrompt then returns "", which its callers treat
// just like Cancel. A refused name leaves the dialog open with the text intact for correction.
void FormNewName::accept() {
  const std::string name = entry_->text().toStdString();
  // A suggested or pasted name is checked whole: it must not leave its folder.
  if (!name.empty() && !IsAcceptableName(name)) {
    Shell::Inform(windowTitle(), Shell::Q(RefusedNameMessage(name)));
    entry_->setFocus();
    return;
  }
  QDialog::accept();
}

void FormNewName::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Shell::ShowHelpTopic("::/FileSelection.htm#NewName");
    return;
  }
  QDialog::keyPressEvent(event);
}

std::string FormNewName::NewPrompt(const std::string& promptText, const std::string& caption,
                                   const std::string& defaultText, const std::string& extension) {
  std::string answer;
  Shell::Trapped("FormNewName", "NewPrompt", {promptText, caption, defaultText, extension}, [&] {
    prompt_->setText(Shell::Q(promptText));
    setWindowTitle(Shell::Q(caption));
    entry_->setText(Shell::Q(defaultText));
    // With no extension, as for folders, the period goes too, so no lone dot stands after the
    // entry.
    period_->setVisible(!extension.empty());
    extension_->setVisible(!extension.empty());
    extension_->setText(Shell::Q(extension));
    entry_->setFocus();
    entry_->selectAll();
    // The prompt's length differs from call to call, so the size is fitted again before showing.
    adjustSize();
    if (exec() == QDialog::Accepted) answer = entry_->text().toStdString();
  });
  return answer;
}

std::string FormNewName::NewFileName(const std::string& folder, const std::string& extensionArgument,
                                     const std::string& fileType, bool confirmReplace, const std::string& defaultName,
                                     bool saveAs) {
  std::string result;
  Shell::Trapped("FormNewName", "NewFileName", {folder, extensionArgument, fileType, confirmReplace, defaultName, saveAs},
                 [&] {
                   std::string type = Trimmed(fileType);
                   std::string extension = extensionArgument;
                   std::string name;
                   // A default name supplies the extension only when the caller passed none.
                   if (!defaultName.empty()) {
                     if (extension.empty()) extension = FileUtilities::FileExtension(defaultName);
                     name = defaultName;
                   } else {
                     name = "New " + type + " File";
                   }
                   // The space is added only to a type that has text, so "Field" gives the caption
                   // "New Field File" and an empty type gives "New File".
                   if (!type.empty()) type += ' ';
                   const std::string prompt = "Enter new " + type + "file name:\nFile will be saved in the following directory:\n" + folder;
                   const std::string caption = saveAs ? "Save " + type + "File As" : "New " + type + "File";
                   OkButton()->setText(saveAs ? "Save" : "Ok");
                   while (true) {
                     // The entry shows the name without the extension the prompt adds.
                     name = FileUtilities::BaseFileName(name);
                     name = NewPrompt(prompt, caption, name, extension);
                     // Leaves the lambda with result still empty, which is the cancelled answer.
                     if (name.empty()) return;
                     // Must come before the existence test, which has to look for the full name
                     // that is returned.
                     name = WithExtension(name, extension);
                     const std::string path = FileUtilities::AbsolutePath(name, folder);
                     if (!FileUtilities::FileExists(path)) break;
                     // The order matters: the question is asked only if replacing is allowed and
                     // the file is writable. Otherwise, or on No, the prompt returns with the name
                     // just entered.
                     if (confirmReplace && !FileUtilities::ReadOnly(path) &&
                         Shell::AskYesNo(Shell::Q(caption), ReplaceQuestion(path)))
                       break;
                   }
                   result = name;
                 });
  return result;
}

std::string FormNewName::NewFolderName(const std::string& folder, const std::string& fileType, bool confirmReplace,
                                       const std::string& defaultName, bool saveAs) {
  std::string result;
  Shell::Trapped("FormNewName", "NewFolderName", {folder, fileType, confirmReplace, defaultName, saveAs}, [&] {
    std::string type = Trimmed(fileType);
    std::string name = defaultName.empty() ? "New " + type : defaultName;
    if (!type.empty()) type += ' ';
    const std::string prompt = "Enter new " + type + "folder name:";
    const std::string caption = saveAs ? "Save " + type + "As" : "New " + type + "Folder";
    OkButton()->setText(saveAs ? "Save" : "Ok");
    // Same loop as for files, but without an extension or a read-only test: an existing folder is
    // accepted only when confirmReplace is set and the user agrees.
    while (true) {
      name = NewPrompt(prompt, caption, name, {});
      if (name.empty()) return;
      const std::string path = FileUtilities::AbsolutePath(name, folder);
      if (!FileUtilities::FolderExists(path)) break;
      if (confirmReplace && Shell::AskYesNo(Shell::Q(caption), ReplaceQuestion(path))) break;
    }
    result = name;
  });
  return result;
}

}  // namespace Files
