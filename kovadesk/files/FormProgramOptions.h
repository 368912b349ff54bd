#pragma once
// The program options dialog ("Program Options"): the general options, the file
// types with their locations and extensions, and a template editor on a page
// that loading hides. The general options change the program-wide state only on
// Apply and OK (the settings file is written at shut-down); the file type tables
// are edited in place, written by Apply and OK and read back from the file by
// Cancel. The dialog broadcasts nothing: the options command does that when it
// has closed.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tabula/RecordBinding.h"
#include "tabula/RecordSet.h"

class Database;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace CellMat {
class EntryGrid;
struct FieldValues;
}  // namespace CellMat
namespace InkWell {
class EntryBox;
class EntryList;
}  // namespace InkWell
namespace WidgetPack {
class ScrollBar;
}

namespace Files {

class FormProgramOptions : public QDialog {
  Q_OBJECT

 public:
  explicit FormProgramOptions(QWidget* parent = nullptr);
  ~FormProgramOptions() override;

  // The questions the dialog asks, replaceable by tests. AskText is an input
  // box (title, prompt; the empty text when cancelled), SelectFolder the folder
  // browser (the empty text when cancelled). A removal is confirmed through the
  // shell's OK/Cancel question.
  static std::function<QString(QWidget* owner, const QString& title, const QString& prompt)> AskText;
  static std::function<QString(QWidget* owner, const QString& title)> SelectFolder;

  // The pages' controls.
  QTabWidget* TCProgramOptions = nullptr;
  QCheckBox* CBShowRecentFiles = nullptr;
  InkWell::EntryBox* EBNumRecentFiles = nullptr;
  WidgetPack::ScrollBar* SBRecentFiles = nullptr;
  QLabel* LEnteries = nullptr;
  QButtonGroup *OBDirectoryAccess = nullptr, *OBFileSelectionMethod = nullptr, *OBFileDisplayPreferences = nullptr;
  QCheckBox *CBCondenseFieldPondPath = nullptr, *CBShowFileDescription = nullptr;

  QTreeWidget *LVFileTypes = nullptr, *LVFileLocations = nullptr, *LVFileExtensions = nullptr;
  QPushButton *CBAddFileType = nullptr, *CBRemoveFileType = nullptr, *CBBrowseFileType = nullptr;
  QPushButton *CBAddFileLoc = nullptr, *CBRemoveFileLoc = nullptr, *CBSetPrimaryFileLoc = nullptr,
              *CBBrowseFileLoc = nullptr;
  QPushButton *CBAddFileExt = nullptr, *CBRemoveFileExt = nullptr, *CBSetPrimaryFileExt = nullptr,
              *CBBrowseFileExt = nullptr;

  CellMat::EntryGrid *EGDPs = nullptr, *EGTPs = nullptr, *EGFPs = nullptr;
  QPushButton *CBAddTable = nullptr, *CBDeleteTable = nullptr, *CBAddField = nullptr, *CBDeleteField = nullptr,
              *CBOpen = nullptr;

  QDialogButtonBox* Buttons = nullptr;
  QPushButton *CBApply = nullptr, *CBOK = nullptr, *CBCancel = nullptr;

  // The open template (null while none is).
  std::shared_ptr<RecordSet> DatabasePropertiesRS, TablePropertiesRS, FieldPropertiesRS;
  const Database* TemplateDatabase() const { return templateDatabase_.get(); }
  // Deletes every record a table shows under its filter.
  static void DeleteShown(RecordSet& rs);

  // The handlers, public for the tests.
  void CBApply_Click();
  void CBOK_Click();
  void CBCancel_Click();
  void LVFileTypes_ItemClick(QTreeWidgetItem* item);
  void CBAddFileType_Click();
  void CBRemoveFileType_Click();
  void CBBrowseFileType_Click();
  // The in-place edit of a type's or an extension's name; false when refused
  // (the item then keeps its text).
  bool LVFileTypes_AfterLabelEdit(QTreeWidgetItem* item, const QString& newText);
  bool LVFileExtensions_AfterLabelEdit(QTreeWidgetItem* item, const QString& newText);
  void CBAddFileLoc_Click();
  void CBRemoveFileLoc_Click();
  void CBSetPrimaryFileLoc_Click();
  void CBBrowseFileLoc_Click();
  void CBAddFileExt_Click();
  void CBRemoveFileExt_Click();
  void CBSetPrimaryFileExt_Click();
  void CBBrowseFileExt_Click();
  void CBOpen_Click();
  void CBAddTable_Click();
  void CBDeleteTable_Click();
  void CBAddField_Click();
  void CBDeleteField_Click();

  // Esc and the window's close button cancel as Cancel does.
  void reject() override;

  // The dialog never grows past `available` (a screen's free area): the lists
  // of the page on show give up height down to their least, and a shown dialog
  // moves up so that its buttons stay on the screen. Done on show, on a page
  // change and on a new font, for the dialog's own screen.
  void FitInto(const QRect& available);

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The name in the event log, and the comparison of every lookup by a name:
  // equal as text, without regard to letter case.
  static constexpr std::string_view Object = "FormProgramOptions";
  static constexpr int TextEqual = static_cast<int>(CompareEnum::Equal) | static_cast<int>(CompareEnum::Text);
  // The recent files' box, its bar and their row's spacing, from the font.
  void SizeRecentFilesFromFont();
  void FitIntoScreen();
  // A new page for the tabs, sized only while it is on show.
  static QWidget* MakePage(const char* name);
  static QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);

  // The locations and the extensions are one family of list, table and buttons.
  struct EntryFamily {
    QTreeWidget* List;
    RecordSet* Table;
    const char* Key;  // the field an item's key is found by
    std::array<QPushButton*, 3> Buttons;  // "Template ..." or "Directory ...", "Remove", "Set Primary"
  };
  EntryFamily Locations() const;
  EntryFamily Extensions() const;
  // Stores a new entry of the selected type (not primary until Set Primary
  // says so; the file then holds 0, not an empty cell) and readies its buttons.
  void AddEntry(const EntryFamily& family, const std::string& key);
  void RemoveEntry(const EntryFamily& family);
  void SetPrimaryEntry(const EntryFamily& family);

  QWidget* MakeGeneralPage();
  QWidget* MakeFileTypesPage();
  QWidget* MakeTemplatesPage();
  void LoadGeneralPage();
  void LoadFileTypesPage();
  void MakeChoiceLists();
  // Takes the options and writes the files; false when a write failed (it was said).
  bool SaveAllSettings();
  void UpdateFileLocExt(const QString& type);
  void EnableApply() const;
  // Filters the locations and extensions to the selected type (every command
  // sets its own filter: the file selection filters the same tables).
  void FilterToSelectedType();
  QString SelectedType() const;
  QString Shown(const std::string& storedPath) const;
  QTreeWidgetItem* AddExtensionItem(const QString& extension, bool primary, const std::string& templatePath);
  void SelectAfterRemoval(QTreeWidget* list, int removedRow);

  // The template editor's grid events.
  void EGTPs_ActiveRowChanged(int32_t rowNumber);
  void EGTPs_WillAddRecord(CellMat::FieldValues& fields, int32_t numberFields);
  void EGTPs_WillDeleteRecord(bool& cancel);
  void EGFPs_ActiveRowChanged(int32_t rowNumber);
  void EGFPs_WillAddRecord(CellMat::FieldValues& fields, int32_t numberFields);
  // Of TablePropertiesRS, through tablePropertiesBinding_: a table's rename is
  // noted as it is typed and carried to its fields when the record is committed.
  void TablePropertiesRS_WillChangeValue(const std::string& fieldName);
  void TablePropertiesRS_RecordChangeComplete(int32_t reason);
  void FilterFieldsToTable(const std::string& table);
  // Gives every record whose `field` equals `from` without regard to case the
  // value `to`, whatever filter the table holds (which it then no longer does).
  static void Retype(RecordSet& rs, const std::string& field, const std::string& from, const std::string& to);
  void ReleaseTemplate();
  void WriteTemplate();

  std::unique_ptr<Database> templateDatabase_;
  std::shared_ptr<InkWell::EntryList> arrangementList_, delimiterList_, dataTypeList_;
  bool eventsEnabled_ = false;
  QHBoxLayout* recentRow_ = nullptr;  // the recent files' row on the general page
  std::string fieldsTable_;  // the table whose fields the field grid shows
  bool renaming_ = false;    // the active table's name is being changed
  // Listens to TablePropertiesRS while a template is open (after the grids, so
  // that they have taken a change when the dialog hears of it).
  RecordBinding tablePropertiesBinding_{[this] {
    RecordBinding::Handlers on;
    on.RecordChangeComplete = [this](int32_t reason) { TablePropertiesRS_RecordChangeComplete(reason); };
    on.WillChangeValue = [this](std::string& fieldName, VariantValue&) { TablePropertiesRS_WillChangeValue(fieldName); };
    return on;
  }()};
};

}  // namespace Files
