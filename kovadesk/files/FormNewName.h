#pragma once
// The new-name prompt: asks for the name of a new file or folder in a given
// folder, shows the type's extension beside the entry and adds it, refuses
// names that cannot stand in a folder, and asks before an existing file or
// folder is replaced. It only chooses a name; it creates nothing.

#include <QDialog>
#include <string>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Files {

class FormNewName : public QDialog {
  Q_OBJECT

 public:
  explicit FormNewName(QWidget* parent = nullptr);

  // The accepted file name with its extension, relative to `folder`; "" when
  // the user cancelled.
  std::string NewFileName(const std::string& folder, const std::string& extension, const std::string& fileType,
                          bool confirmReplace, const std::string& defaultName, bool saveAs);
  // The accepted folder name relative to `folder`; "" when the user cancelled.
  std::string NewFolderName(const std::string& folder, const std::string& fileType, bool confirmReplace,
                            const std::string& defaultName, bool saveAs);
  // Shows the prompt once and returns the entry's text ("" for Cancel).
  std::string NewPrompt(const std::string& promptText, const std::string& caption, const std::string& defaultText,
                        const std::string& extension);

  QLineEdit* Entry() const { return entry_; }
  QLabel* Prompt() const { return prompt_; }
  QLabel* Extension() const { return extension_; }
  QPushButton* OkButton() const;

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* prompt_;
  QLineEdit* entry_;
  QLabel* period_;
  QLabel* extension_;
  QDialogButtonBox* buttons_;
};

}  // namespace Files
