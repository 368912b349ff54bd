#pragma once
// The program's own file selector: the standard folders of one document type
// and the documents in them with their descriptions, in three modes (open,
// select, Save As of a project), with new, copy and delete of documents and of
// location folders. For the group types a location list stands beside the
// list of fields or ponds; every other type shows one list of the files of all
// its locations. Reached through Shell::FileSelection.

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kovadesk/shell/FileTypeQueries.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QDialogButtonBox;

namespace Files {

class FormFileSelect : public QDialog {
  Q_OBJECT

 public:
  explicit FormFileSelect(QWidget* parent = nullptr);
  ~FormFileSelect() override;

  // Shows the selector modally; the chosen file as an absolute path, or "".
  std::string Prompt(const std::string& fileType, int operation, const std::string& currentFile);

  // The controls, for tests.
  QTreeWidget* Locations() const { return groupList_; }
  QTreeWidget* List() const { return list_; }
  QLineEdit* Entry() const { return entry_; }
  QGroupBox* GroupFrame() const { return groupFrame_; }
  QGroupBox* ListFrame() const { return listFrame_; }
  QPushButton* OkButton() const;
  QPushButton* Button(const char* name) const;  // CBNew, CBCopy, ... CBDeleteGroup

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateGroup(const std::string& selectFolder, const std::string& selectFile);
  void UpdateList(const std::string& selectFile);
  void Refresh();
  std::string DocumentIn(const std::string& folder, const std::string& name, bool& found);
  std::string PrimaryExtension() const;
  bool HasExtensionOfType(const std::string& name) const;
  void SelectLocation(QTreeWidgetItem* item);
  void Renamed(QTreeWidgetItem* item, bool location);

  void OkClicked();
  void NewClicked();
  void CopyClicked();
  void DeleteClicked();
  void NewGroupClicked();
  void CopyGroupClicked();
  void DeleteGroupClicked();

  // What the selector shows and answers.
  std::string fileType_;
  int operation_ = 1;
  std::string chosenFile_;
  std::string newFileExtension_;
  std::string currentFolder_;
  bool folderListShown_ = false;
  bool saveAsMode_ = false;
  // The type's locations' folders, its primary one and its extensions, as the
  // file type queries answered when the prompt began.
  std::vector<std::string> folders_;
  std::optional<std::string> primaryFolder_;
  std::vector<Shell::TypeExtension> extensions_;

  QGroupBox* groupFrame_;
  QTreeWidget* groupList_;
  QPushButton *newGroup_, *copyGroup_, *deleteGroup_;
  QGroupBox* listFrame_;
  QTreeWidget* list_;
  QLabel* promptText_;
  QLineEdit* entry_;
  QPushButton *new_, *copy_, *delete_;
  QDialogButtonBox* buttons_;
};

}  // namespace Files
