/*
 * Lets the user choose, name, copy, rename or delete documents of one file type in a modal dialog.
 * Prompt sets the type, the operation and the extensions first, because the lists and buttons are
 * built from them. For types kept in locations, UpdateGroup lists the folders and settles
 * currentFolder_; UpdateList then adds that folder's documents, and Refresh fits the buttons to
 * the result. The handlers leave their answer in chosenFile_ and accept the dialog; Prompt reads
 * an empty chosenFile_ as no choice. Each row carries its path as item data, which the handlers
 * use to find the file.
 */
#include "kovadesk/files/FormFileSelect.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "common/FileUtilities.h"
#include "kovadesk/files/FileNames.h"
#include "kovadesk/files/FormNewName.h"
#include "kovadesk/shell/DataRoot.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/FileTypeQueries.h"
#include "kovadesk/shell/HelpViewer.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/shell/TypeFileLists.h"
#include "platform/EventFilters.h"
#include "tabula/format/ValueText.h"

namespace Files {

namespace {

using Shell::Q;
// The role under which column 0 of a row holds its full path.
constexpr int PathRole = Qt::UserRole;

std::string ItemPath(const QTreeWidgetItem* item) {
  return item ? item->data(0, PathRole).toString().toStdString() : std::string();
}

// Paths are compared as text elsewhere in the dialog, so a doubled slash would make one folder
// look like two. An empty folder leaves the name alone instead of turning it into a path from the
// root.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entries of a folder sorted by name (the file system gives no order).
QStringList Entries(const std::string& folder, QDir::Filters filters) {
  // Hidden entries are listed too, since a name that starts with a point is an acceptable one.
  return QDir(Q(folder)).entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

// Save As builds a path for these two types alone, and Delete takes their whole folder instead of
// the one file.
bool IsProjectType(const std::string& type) { return type == "Field Project" || type == "Pond Project"; }

using Rule = Shell::DescriptionRule;

// Projects and manual runs each live in a folder of their own, named as the document.
bool LivesInOwnFolder(const std::string& type) {
  const Rule rule = Shell::DescriptionRuleOf(type);
  return rule == Rule::Project || rule == Rule::Run;
}

// A template the program itself reads (one it ships, or one its settings name):
// without it the program cannot start or read its documents, so it is never
// deleted from the selector.
bool IsProgramTemplate(const std::string& type, const std::string& path) {
  if (type != "Template" || path.empty()) return false;
  const Shell::ProgramState& g = Shell::Globals();
  for (const std::string* needed : {&g.UsersTemplate, &g.FilesTemplate, &g.SettingsTemplate, &g.GenericFieldsTemplate})
    if (*needed == path) return true;
  // The settings' templates are matched by full path, the shipped ones by file name: a template in
  // any folder counts as the program's when the shipped System folder has a file of that name.
  return FileUtilities::FileExists(Shell::ShippedDataFolder() + "/System/" + FileUtilities::FileName(path));
}

// Why nothing can be made in or taken from `folder` (a read-only data root, no
// permission): " <folder>: <cause>.", empty when it can be written.
std::string WhyNotWritable(const std::string& folder) {
  // Callers pass the folder that holds the entry, since making or removing an entry changes its
  // folder. An empty answer after a failed copy only says that the cause lies elsewhere.
  if (::access(folder.c_str(), W_OK) == 0) return {};
  return " " + folder + ": " + std::strerror(errno) + ".";
}

// The file list's two columns fill its width and keep, when it is resized, the
// proportion in which the user left them.
void KeepColumnProportion(QTreeWidget& list) {
  // Otherwise the header would stretch the last column by itself and upset the two widths set
  // below.
  list.header()->setStretchLastSection(false);
  platform::EventFilterRegistry::Add(list.viewport(), [&list](QObject*, QEvent* event) {
    // The filter answers false on every path, so the list still handles the resize itself.
    if (event->type() != QEvent::Resize) return false;
    QHeaderView& header = *list.header();
    const int name = header.sectionSize(0), description = header.sectionSize(1);
    // Columns without any width have no proportion to keep, and the division below would be by
    // zero.
    if (name + description <= 0) return false;
    const int room = list.viewport()->width();
    // Columns of 200 and 240 in a room of 660 become 300 and 360. The second takes what the first
    // leaves, so rounding opens no gap.
    const int first = static_cast<int>(std::lround(static_cast<double>(room) * name / (name + description)));
    header.resizeSection(0, first);
    header.resizeSection(1, room - first);
    return false;
  });
}

}  // namespace

// Builds the controls of every mode once; Refresh later shows those the operation needs, and
// Prompt sets the titles. The object names matter, because Button finds a control by them.
FormFileSelect::FormFileSelect(QWidget* parent) : QDialog(parent) {
  setObjectName("FormFileSelect");
  setWindowTitle("Select File");
  setSizeGripEnabled(true);
  auto button = [this](const char* name, const char* text, QWidget* owner) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(name);
    // In a dialog, Enter can press an auto-default button that has the focus; with this off it
    // does not set off New, Copy or Delete.
    b->setAutoDefault(false);
    return b;
  };

  groupFrame_ = new QGroupBox("Folder", this);
  groupList_ = new QTreeWidget(groupFrame_);
  groupList_->setObjectName("LVGroup");
  groupList_->setHeaderLabels({"Name"});
  groupList_->setRootIsDecorated(false);
  groupList_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  newGroup_ = button("CBNewGroup", "New", groupFrame_);
  copyGroup_ = button("CBCopyGroup", "Copy", groupFrame_);
  deleteGroup_ = button("CBDeleteGroup", "Delete", groupFrame_);
  auto* groupButtons = new QHBoxLayout;
  for (QPushButton* b : {newGroup_, copyGroup_, deleteGroup_}) groupButtons->addWidget(b);
  groupButtons->addStretch(1);
  auto* groupLayout = new QVBoxLayout(groupFrame_);
  groupLayout->addWidget(groupList_, 1);
  groupLayout->addLayout(groupButtons);

  listFrame_ = new QGroupBox("File/Folder", this);
  list_ = new QTreeWidget(listFrame_);
  list_->setObjectName("LVList");
  list_->setHeaderLabels({"Name", "Description"});
  list_->setRootIsDecorated(false);
  // A double click is not among the edit triggers, because on this list it chooses the document.
  list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  promptText_ = new QLabel(listFrame_);
  promptText_->setObjectName("LPromptText");
  entry_ = new QLineEdit(listFrame_);
  entry_->setObjectName("TBEntry");
  entry_->setValidator(NewNameValidator(entry_));
  new_ = button("CBNew", "New", listFrame_);
  copy_ = button("CBCopy", "Copy", listFrame_);
  delete_ = button("CBDelete", "Delete", listFrame_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, listFrame_);
  auto* listButtons = new QHBoxLayout;
  for (QPushButton* b : {new_, copy_, delete_}) listButtons->addWidget(b);
  listButtons->addStretch(1);
  listButtons->addWidget(buttons_);
  auto* listLayout = new QVBoxLayout(listFrame_);
  listLayout->addWidget(promptText_);
  listLayout->addWidget(entry_);
  listLayout->addWidget(list_, 1);
  listLayout->addLayout(listButtons);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(groupFrame_);
  layout->addWidget(listFrame_, 1);

  // The design's proportions (about 18 and 46 average characters wide), from the font.
  const QFontMetrics metrics(font());
  const int character = metrics.averageCharWidth();
  // The folder frame's three buttons share its width: each at least as wide as
  // its text with a character's room on either side inside its frame, and the
  // frame as wide as they need when the design's width is too little.
  const int buttonFrame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  for (QPushButton* b : {newGroup_, copyGroup_, deleteGroup_})
    b->setMinimumWidth(metrics.size(Qt::TextShowMnemonic, b->text()).width() + 2 * (character + buttonFrame));
  groupFrame_->setFixedWidth(std::max(character * 22, groupFrame_->minimumSizeHint().width()));
  list_->setMinimumWidth(character * 44);
  list_->setColumnWidth(0, character * 20);
  list_->setColumnWidth(1, character * 24);
  // The first resize takes over the proportion of 20 to 24 just set.
  KeepColumnProportion(*list_);
  list_->setMinimumHeight(metrics.height() * 8);
  resize(character * 80, metrics.height() * 20);

  connect(buttons_, &QDialogButtonBox::accepted, this, [this] { OkClicked(); });
  connect(buttons_, &QDialogButtonBox::rejected, this, [this] {
    // Prompt looks at chosenFile_ and not at the dialog's result code, so cancelling has to empty
    // it.
    chosenFile_.clear();
    reject();
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!item || !item->isSelected()) return;
    chosenFile_ = ItemPath(item);
    accept();
  });
  connect(groupList_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { SelectLocation(item); });
  // The arrow keys change the current location without a click. The path test skips a location
  // whose documents are already listed.
  connect(groupList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && ItemPath(item) != currentFolder_) SelectLocation(item);
  });
  connect(entry_, &QLineEdit::textChanged, this, [this] { Refresh(); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { Refresh(); });
  // This signal also comes when code sets a row's text, icon or data, so the methods that do so
  // block the list's signals; otherwise their changes would be taken for renames. Column 1 is the
  // description, which names nothing on disk.
  connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 0) Renamed(item, false);
  });
  connect(groupList_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column == 0) Renamed(item, true);
  });
  connect(new_, &QPushButton::clicked, this, [this] { NewClicked(); });
  connect(copy_, &QPushButton::clicked, this, [this] { CopyClicked(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClicked(); });
  connect(newGroup_, &QPushButton::clicked, this, [this] { NewGroupClicked(); });
  connect(copyGroup_, &QPushButton::clicked, this, [this] { CopyGroupClicked(); });
  connect(deleteGroup_, &QPushButton::clicked, this, [this] { DeleteGroupClicked(); });
}

FormFileSelect::~FormFileSelect() = default;

QPushButton* FormFileSelect::OkButton() const { return buttons_->button(QDialogButtonBox::Ok); }
QPushButton* FormFileSelect::Button(const char* name) const { return findChild<QPushButton*>(name); }

void FormFileSelect::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    Shell::ShowHelpTopic("::/FileSelection.htm#Selector");
    return;
  }
  QDialog::keyPressEvent(event);
}

// Empty when no entry is marked primary; New and Copy then do nothing, as they would have no
// extension to give.
std::string FormFileSelect::PrimaryExtension() const {
  for (const Shell::TypeExtension& entry : extensions_)
    if (entry.Primary) return entry.Extension;
  return {};
}

// Letter case is ignored, so a file ending in "KSL" is listed for a type that registers "ksl". A
// name without an extension matches nothing.
bool FormFileSelect::HasExtensionOfType(const std::string& name) const {
  const std::string extension = FileUtilities::FileExtension(name);
  if (extension.empty()) return false;
  return std::any_of(extensions_.begin(), extensions_.end(), [&](const Shell::TypeExtension& entry) {
    return TabulaFormat::CompareTextNoCase(entry.Extension, extension) == 0;
  });
}

// The buttons and captions that follow from the state and the lists.
void FormFileSelect::Refresh() {
  const bool hasLocation = !currentFolder_.empty();
  const bool hasItem = list_->topLevelItemCount() > 0;
  groupFrame_->setVisible(folderListShown_);
  list_->setVisible(!saveAsMode_);
  promptText_->setVisible(saveAsMode_);
  entry_->setVisible(saveAsMode_);
  copyGroup_->setEnabled(folderListShown_ && hasLocation);
  deleteGroup_->setEnabled(folderListShown_ && hasLocation);
  new_->setEnabled(hasLocation);
  // A listed row is enough for Copy and Delete, because UpdateList selects one whenever the list
  // has any; both handlers still check the selection.
  copy_->setEnabled(hasItem);
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  delete_->setEnabled(hasItem && !(selected.size() == 1 && IsProgramTemplate(fileType_, ItemPath(selected.front()))));
  // A select prompt hides New for documents and for locations, but keeps Copy and Delete.
  new_->setVisible(!saveAsMode_ && operation_ != Shell::FOESelect);
  newGroup_->setVisible(operation_ != Shell::FOESelect);
  copy_->setVisible(!saveAsMode_);
  delete_->setVisible(!saveAsMode_);
  // Save As needs a location and a name; the other modes a listed document.
  OkButton()->setEnabled(saveAsMode_ ? hasLocation && !entry_->text().isEmpty() : hasItem);
}

// Runs one prompt and returns the chosen path, or an empty text when nothing was chosen. The
// result is set by the last statement of the body, so a body that ends early also gives the empty
// answer.
std::string FormFileSelect::Prompt(const std::string& fileType, int operation, const std::string& currentFile) {
  std::string result;
  Shell::Trapped("FormFileSelect", "Prompt", {fileType, Errors::Arg::Type("FileOperationEnum"), currentFile}, [&] {
    fileType_ = fileType;
    operation_ = operation;
    chosenFile_.clear();
    saveAsMode_ = operation == Shell::FOESaveAs;
    // The type's folders and extensions, copied once for the whole prompt.
    folders_ = Shell::TypeFolders(fileType);
    primaryFolder_ = Shell::TypeFolder(fileType);
    extensions_ = Shell::TypeExtensions(fileType);
    std::string captionText;
    // Brought to a full document path because UpdateList finds the row to select by comparing path
    // texts.
    const std::string current = currentFile.empty() ? std::string() : Shell::DocumentPath(currentFile);
    if (!Shell::IsGroupType(fileType)) {
      Shell::BusyCursor busy;
      folderListShown_ = false;
      captionText = fileType + " File";
      listFrame_->setTitle("File");
      list_->clear();
      // UpdateList adds rows without clearing, so the documents of all the type's folders gather
      // in one list. currentFolder_ is left at the last folder, which is where New then puts its
      // document.
      for (const std::string& folder : folders_) {
        currentFolder_ = folder;
        UpdateList(current);
      }
    } else {
      folderListShown_ = true;
      captionText = fileType;
      groupFrame_->setTitle("Location");
      listFrame_->setTitle(Q(std::string(Shell::GroupOf(fileType))));
      // A document lies two levels below its base: from Field/Sample/plot/plot.kfp the first step
      // gives the document's own folder and the second gives Field/Sample, the location to select.
      std::string location = current.empty() ? std::string()
                                             : FileUtilities::ParentFolder(FileUtilities::ParentFolder(current));
      UpdateGroup(location, current);
    }
    if (!saveAsMode_) {
      setWindowTitle(Q((operation == Shell::FOEOpen ? "Open " : "Select ") + captionText));
      OkButton()->setText(operation == Shell::FOEOpen ? "Open" : "Select");
      Refresh();
      exec();
    } else {
      const std::string title = "Save " + captionText + " As";
      setWindowTitle(Q(title));
      OkButton()->setText("Save");
      promptText_->setText(Q("Enter new " + captionText + " folder name:"));
      std::string base = current.empty() ? std::string() : FileUtilities::BaseFileName(current);
      entry_->setText(Q(base.empty() ? "New " + captionText + " Folder" : base));
      // The new document keeps the extension of the current one; with no current file, or one
      // without an extension, it takes the type's primary extension.
      newFileExtension_ = current.empty() ? std::string() : FileUtilities::FileExtension(current);
      if (newFileExtension_.empty()) newFileExtension_ = PrimaryExtension();
      // The dialog comes back for as long as the user declines to replace an existing file.
      // chosenFile_ is emptied in each round, so that cancelling the second round cannot return
      // the name declined in the first.
      while (true) {
        chosenFile_.clear();
        Refresh();
        entry_->setFocus();
        entry_->selectAll();
        exec();
        if (chosenFile_.empty() || !FileUtilities::FileExists(chosenFile_)) break;
        if (Shell::AskYesNo(Q(title), Q(chosenFile_ + " already exists.\nDo you want to replace it?"))) break;
      }
    }
    result = chosenFile_.empty() ? std::string() : Shell::DocumentPath(chosenFile_);
  });
  return result;
}

void FormFileSelect::OkClicked() {
  Shell::Trapped("FormFileSelect", "CBOK_Click", {}, [&] {
    if (!saveAsMode_) {
      QList<QTreeWidgetItem*> selected = list_->selectedItems();
      if (!selected.isEmpty()) chosenFile_ = ItemPath(selected.front());
      // Only a regular file is a document, to open or to link: a pipe or a
      // device in a document's place is refused here, unread.
      if (!chosenFile_.empty() && FileUtilities::NotRegularFile(chosenFile_)) {
        Shell::Inform(windowTitle(), Shell::NotRegularFileText(chosenFile_));
        chosenFile_.clear();
        return;  // the dialog stays
      }
      accept();
      return;
    }
    const std::string name = entry_->text().toStdString();
    // The entry's validator judges single characters and knows no length limit, so the whole name
    // is checked here before a path is built from it.
    if (!name.empty() && !IsAcceptableName(name)) {
      Shell::Inform(windowTitle(), Q(RefusedNameMessage(name)));
      return;  // the dialog stays
    }
    // In the location Field/Sample the name "plot" with the extension "kfp" gives
    // Field/Sample/plot/plot.kfp, the layout in which DocumentIn looks for it. Whether that file
    // exists is asked by Prompt after the dialog closes.
    if (!currentFolder_.empty() && IsProjectType(fileType_) && !name.empty())
      chosenFile_ = Join(Join(currentFolder_, name), WithExtension(name, newFileExtension_));
    accept();
  });
}

// Makes a location the current one and lists its documents. currentFolder_ has to change before
// UpdateList, which takes its folder from there.
void FormFileSelect::SelectLocation(QTreeWidgetItem* item) {
  if (!item) return;
  Shell::Trapped("FormFileSelect", "LVGroup_ItemClick", {}, [&] {
    currentFolder_ = ItemPath(item);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int i = 0; i < groupList_->topLevelItemCount(); ++i) {
      QTreeWidgetItem* each = groupList_->topLevelItem(i);
      // Setting an icon reports a change in column 0, which would otherwise run Renamed for each
      // row.
      QSignalBlocker block(groupList_);
      each->setIcon(0, each == item ? style()->standardIcon(QStyle::SP_DirOpenIcon) : closed);
    }
    list_->clear();
    // No file is asked for, so the first document is selected.
    UpdateList({});
    Refresh();
  });
}

// Rebuilds the location list from the type's folders, then lists the documents of the selected
// location. Callers use it after a folder is made or copied, so that the new one appears in its
// sorted place and is selected.
void FormFileSelect::UpdateGroup(const std::string& selectFolder, const std::string& selectFile) {
  Shell::BusyCursor busy;
  // With signals on, setCurrentItem below would call SelectLocation and fill the document list an
  // extra time, without the file to select.
  QSignalBlocker blockGroups(groupList_);
  list_->clear();
  groupList_->clear();
  QTreeWidgetItem* selected = nullptr;
  for (const std::string& base : folders_) {
    for (const QString& name : Entries(base, QDir::Dirs)) {
      auto* item = new QTreeWidgetItem(groupList_, {name});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
      const std::string path = Join(base, name.toStdString());
      item->setData(0, PathRole, Q(path));
      if (path == selectFolder) selected = item;
    }
  }
  if (groupList_->topLevelItemCount() > 0) {
    // When the wanted location is not listed, or none was named, the first one is taken.
    if (!selected) selected = groupList_->topLevelItem(0);
    groupList_->setCurrentItem(selected);
    selected->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    currentFolder_ = ItemPath(selected);
    UpdateList(selectFile);
  } else {
    // With no location left, the empty folder makes Refresh disable New and the location's Copy
    // and Delete.
    currentFolder_.clear();
  }
  Refresh();
}

// Looks in the folder's subfolder `name` for a document of the same name, first with the primary
// extension and then in the order of the type's table. When there is none, found is false and the
// path is the one the document would have with the primary extension.
std::string FormFileSelect::DocumentIn(const std::string& folder, const std::string& name, bool& found) {
  const std::string stem = Join(Join(folder, name), name) + ".";
  const std::string primary = PrimaryExtension();
  found = true;
  if (!primary.empty() && FileUtilities::FileExists(stem + primary)) return stem + primary;
  for (const Shell::TypeExtension& entry : extensions_)
    if (FileUtilities::FileExists(stem + entry.Extension)) return stem + entry.Extension;
  found = false;
  return stem + primary;
}

// Adds the documents of currentFolder_ to the rows already there; a caller that wants these alone
// clears the list first.
void FormFileSelect::UpdateList(const std::string& selectFile) {
  Shell::Trapped("FormFileSelect", "UpdateList", {selectFile}, [&] {
    // Filling and selecting rows would set off Renamed and Refresh row by row. Refresh is called
    // once at the end instead.
    QSignalBlocker block(list_);
    QTreeWidgetItem* selected = nullptr;
    const Rule rule = Shell::DescriptionRuleOf(fileType_);
    const QIcon document = style()->standardIcon(QStyle::SP_FileIcon);
    // One reader serves the walk.
    Shell::DescriptionReader descriptions;
    auto add = [&](const QString& text, const std::string& path) {
      auto* item = new QTreeWidgetItem(list_, {text});
      item->setFlags(item->flags() | Qt::ItemIsEditable);
      item->setIcon(0, document);
      item->setData(0, PathRole, Q(path));
      std::string description;
      Errors::Step([&] { description = descriptions.Read(fileType_, path); });
      item->setText(1, Q(description));
      if (path == selectFile) selected = item;
    };
    if (!currentFolder_.empty()) {
      if (rule == Rule::Project || rule == Rule::Run) {
        for (const QString& name : Entries(currentFolder_, QDir::Dirs)) {
          bool found = false;
          std::string path = DocumentIn(currentFolder_, name.toStdString(), found);
          // A project's folder is listed even when its document is missing, with the path the
          // document would have; a manual run's folder is listed only when it holds one.
          if (found || rule == Rule::Project) add(name, path);
        }
      } else {
        for (const QString& name : Entries(currentFolder_, QDir::Files))
          if (HasExtensionOfType(name.toStdString())) add(name, Join(currentFolder_, name.toStdString()));
      }
    }
    if (list_->topLevelItemCount() > 0) {
      // The first row is a fallback for a list with no selection. When Prompt adds several folders
      // in turn, a later folder must not take the selection away from an earlier one, unless it
      // holds the wanted file.
      if (!selected && list_->selectedItems().isEmpty()) selected = list_->topLevelItem(0);
      if (selected) list_->setCurrentItem(selected);
    }
    Refresh();
  });
}

// Carries an edited name through to the disk. The row already shows the typed text when this runs,
// so each way out either puts the old name back or sets the new name and path.
void FormFileSelect::Renamed(QTreeWidgetItem* item, bool location) {
  Shell::Trapped("FormFileSelect", location ? "LVGroup_AfterLabelEdit" : "LVList_AfterLabelEdit", {}, [&] {
    const std::string oldPath = ItemPath(item);
    const std::string typed = item->text(0).toStdString();
    const bool folderEntry = location || Shell::IsGroupType(fileType_);
    // A field or pond is its folder: the folder and its document take the new name.
    const std::string oldEntry = location || !folderEntry ? oldPath : FileUtilities::ParentFolder(oldPath);
    const std::string oldName = FileUtilities::FileName(oldEntry);
    // A file's extension may be left out when typing: "clay" typed over "loam.ksl" gives
    // "clay.ksl". Folder names are taken as typed.
    std::string newName = folderEntry ? typed : WithExtension(typed, FileUtilities::FileExtension(oldPath));
    auto restore = [&] {
      // Putting the old text back is itself a change of the row and would call Renamed again.
      QSignalBlocker block(item->treeWidget());
      item->setText(0, Q(folderEntry ? oldName : FileUtilities::FileName(oldPath)));
    };
    // The text is restored even here, because the typed one may lack the extension: "loam" typed
    // over "loam.ksl" changes nothing on disk, but the row must show the full name again.
    if (newName == oldName) return restore();
    if (!IsAcceptableName(typed)) {
      restore();
      Shell::Inform(windowTitle(), Q(RefusedNameMessage(typed)));
      return;
    }
    const std::string newEntry = Join(FileUtilities::ParentFolder(oldEntry), newName);
    // A field's or pond's document takes the folder's new name; when that name is
    // taken inside the folder, nothing moves (the rename would replace a document).
    const bool withDocument = !location && folderEntry && FileUtilities::FileExists(oldPath);
    const std::string newDocumentName = newName + "." + FileUtilities::FileExtension(oldPath);
    const std::string taken = Join(oldEntry, newDocumentName);
    std::error_code error;
    // Checked before the folder moves, while there is still nothing to undo. Renaming "plot" to
    // "east" stops here if plot/east.kfp already exists beside plot/plot.kfp.
    if (withDocument && newDocumentName != FileUtilities::FileName(oldPath) && std::filesystem::exists(taken, error)) {
      restore();
      Shell::Inform(windowTitle(), Q(taken + " already exists. \"" + oldName + "\" keeps its name."));
      return;
    }
    // RenameItem gives 0 on success and otherwise an error number, from which the message is made.
    // An existing target gets wording of its own.
    if (const int failed = FileUtilities::RenameItem(oldEntry, newEntry)) {
      restore();
      Shell::Inform(windowTitle(), Q(failed == EEXIST ? newEntry + " already exists."
                                                      : "\"" + oldName + "\" could not be renamed: " +
                                                            std::generic_category().message(failed)));
      return;
    }
    std::string newPath = newEntry;
    if (withDocument) {
      newPath = Join(newEntry, newDocumentName);
      // The folder has moved by now, so the document is found under its old name in the new
      // folder: east/plot.kfp then becomes east/east.kfp. A document that already has the new name
      // is left as it is.
      const std::string oldDocument = Join(newEntry, FileUtilities::FileName(oldPath));
      if (const int failed = oldDocument == newPath ? 0 : FileUtilities::RenameItem(oldDocument, newPath)) {
        FileUtilities::RenameItem(newEntry, oldEntry);  // the folder goes back with its document
        restore();
        Shell::Inform(windowTitle(), Q("\"" + oldName + "\" could not be renamed: " +
                                       std::generic_category().message(failed)));
        return;
      }
    }
    QSignalBlocker block(item->treeWidget());
    item->setText(0, Q(newName));
    item->setData(0, PathRole, Q(location ? newEntry : newPath));
    // The rows of the shown location still hold paths under its old name, so they are listed again
    // from the renamed folder.
    if (location && currentFolder_ == oldEntry) {
      currentFolder_ = newEntry;
      list_->clear();
      UpdateList({});
    }
  });
}

// Settles the path of a new document and closes the dialog with it; no document is written here.
void FormFileSelect::NewClicked() {
  Shell::Trapped("FormFileSelect", "CBNew_Click", {}, [&] {
    const std::string extension = PrimaryExtension();
    if (extension.empty() || currentFolder_.empty()) return;
    FormNewName prompt(this);
    std::string name;
    // A document that lives in a folder of its own (a project, a manual run)
    // is named as its folder, where the selector lists it.
    if (LivesInOwnFolder(fileType_)) {
      name = prompt.NewFolderName(currentFolder_, fileType_, true, {}, false);
      // The name becomes a path below the current folder: "plot" gives "plot/plot.kfp". It stays
      // empty after a cancelled prompt, which the test below relies on.
      if (!name.empty()) name = name + "/" + name + "." + extension;
    } else {
      name = prompt.NewFileName(currentFolder_, extension, fileType_, true, {}, false);
    }
    if (name.empty()) return;
    chosenFile_ = Join(currentFolder_, name);
    accept();
  });
}

// Copies the selected document under a name the user enters, then closes the dialog with the copy
// as its choice.
void FormFileSelect::CopyClicked() {
  Shell::Trapped("FormFileSelect", "CBCopy_Click", {}, [&] {
    const std::string extension = PrimaryExtension();
    QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (extension.empty() || selected.isEmpty()) return;
    const std::string source = ItemPath(selected.front());
    std::string folder = FileUtilities::ParentFolder(source);
    FormNewName prompt(this);
    std::string name;
    // The copy of a document that lives in a folder of its own gets a folder of its own.
    if (LivesInOwnFolder(fileType_)) {
      // One more level up, to the folder that holds the document folders: for
      // Field/Sample/plot/plot.kfp the new folder is named in Field/Sample, beside "plot".
      folder = FileUtilities::ParentFolder(folder);
      name = prompt.NewFolderName(folder, fileType_, true, selected.front()->text(0).toStdString(), false);
      if (!name.empty()) name = name + "/" + name + "." + extension;
    } else {
      name = prompt.NewFileName(folder, extension, fileType_, true, selected.front()->text(0).toStdString(), false);
    }
    if (name.empty()) return;
    const std::string destination = Join(folder, name);
    if (!FileUtilities::CopyItem(source, destination, false)) {
      Shell::Inform(windowTitle(), Q("\"" + source + "\" could not be copied." +
                                     WhyNotWritable(FileUtilities::ParentFolder(destination))));
      return;
    }
    // A copy of a read-only document would be read-only too, so that one attribute is cleared and
    // the rest are kept. When the attributes cannot be read, there is no value to change and the
    // step is skipped.
    const int32_t attributes = FileUtilities::FileProperties(destination);
    if (attributes != FileUtilities::AttributesMissing)
      FileUtilities::SetFileProperties(destination, attributes & ~FileUtilities::AttributeReadOnly);
    chosenFile_ = destination;
    accept();
  });
}

void FormFileSelect::DeleteClicked() {
  Shell::Trapped("FormFileSelect", "CBDelete_Click", {}, [&] {
    QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return;
    std::string path = ItemPath(selected.front());
    // Refresh already disables the button for such a template; the test is repeated here, directly
    // before the deletion.
    if (IsProgramTemplate(fileType_, path)) {
      Shell::Inform(windowTitle(), Q("\"" + FileUtilities::FileName(path) +
                                     "\" is a template that Kova itself needs. It cannot be deleted."));
      return;
    }
    // For a project the target moves up from the document to its folder, so
    // Field/Sample/plot/plot.kfp deletes Field/Sample/plot with what it holds.
    if (IsProjectType(fileType_)) path = FileUtilities::ParentFolder(path);
    // Removing an entry needs write permission on the folder around it. Asking first lets the
    // message name the cause.
    if (const std::string why = WhyNotWritable(FileUtilities::ParentFolder(path)); !why.empty()) {
      Shell::Inform(windowTitle(), Q("\"" + path + "\" cannot be deleted." + why));
      return;
    }
    if (!FileUtilities::DeleteItem(path, false, true)) return;
    // The row goes only after the deletion has succeeded; deleting the item object takes it out of
    // the list.
    delete selected.front();
    Refresh();
  });
}

void FormFileSelect::NewGroupClicked() {
  Shell::Trapped("FormFileSelect", "CBNewGroup_Click", {}, [&] {
    // Without a primary folder for the type there is no place to make a location in.
    if (!primaryFolder_) return;
    const std::string base = *primaryFolder_;
    FormNewName prompt(this);
    const std::string name = prompt.NewFolderName(base, "Location", true, {}, false);
    if (name.empty()) return;
    const std::string path = Join(base, name);
    if (FileUtilities::AddFolder(path, false) == 2) {
      Shell::Inform(windowTitle(), Q("The folder \"" + path + "\" could not be made." + WhyNotWritable(base)));
      return;
    }
    // The new location is listed and made current, with no document to select in it.
    UpdateGroup(path, {});
  });
}

// Copies a whole location beside itself under a new name, then lists the copy and makes it
// current.
void FormFileSelect::CopyGroupClicked() {
  Shell::Trapped("FormFileSelect", "CBCopyGroup_Click", {}, [&] {
    QTreeWidgetItem* item = groupList_->currentItem();
    if (!item) return;
    const std::string source = ItemPath(item);
    const std::string parent = FileUtilities::ParentFolder(source);
    FormNewName prompt(this);
    const std::string name = prompt.NewFolderName(parent, fileType_, true, item->text(0).toStdString(), false);
    if (name.empty()) return;
    const std::string destination = Join(parent, name);
    FileUtilities::AddFolder(destination, false);
    std::error_code unread;  // an empty location copies as its new folder alone
    // The pattern copies what the location holds, not the location folder itself. If the source
    // cannot be read, is_empty answers false, so the copy is still tried and its failure is
    // reported.
    if (!std::filesystem::is_empty(source, unread) && !FileUtilities::Copy(source + "/*", destination, false)) {
      Shell::Inform(windowTitle(), Q("\"" + source + "\" could not be copied." + WhyNotWritable(parent)));
      return;
    }
    UpdateGroup(destination, {});
  });
}

void FormFileSelect::DeleteGroupClicked() {
  Shell::Trapped("FormFileSelect", "CBDeleteGroup_Click", {}, [&] {
    QTreeWidgetItem* item = groupList_->currentItem();
    if (!item) return;
    if (const std::string why = WhyNotWritable(FileUtilities::ParentFolder(ItemPath(item))); !why.empty()) {
      Shell::Inform(windowTitle(), Q("\"" + ItemPath(item) + "\" cannot be deleted." + why));
      return;
    }
    if (!FileUtilities::DeleteItem(ItemPath(item), false, true)) return;
    // The position must be taken while the item still exists; it decides which location is shown
    // next.
    int index = groupList_->indexOfTopLevelItem(item);
    {
      // Removing the current row makes the list choose another one, which would call
      // SelectLocation in the middle of the deletion.
      QSignalBlocker block(groupList_);
      delete item;
    }
    list_->clear();
    const int left = groupList_->topLevelItemCount();
    if (left == 0) {
      // The deleted folder must not stay current, or New would remain enabled and point into it.
      currentFolder_.clear();
      Refresh();
      return;
    }
    // The row that moved into the gap is shown, or the new last one: with four locations, deleting
    // index 1 shows index 1 again, while deleting index 3 leaves three and shows index 2.
    SelectLocation(groupList_->topLevelItem(std::min(index, left - 1)));
    // SelectLocation has already listed the documents, so the highlight follows with signals
    // blocked.
    QSignalBlocker block(groupList_);
    groupList_->setCurrentItem(groupList_->topLevelItem(std::min(index, left - 1)));
  });
}

}  // namespace Files
