// The program options dialog in the running program, on a scratch data root
// filled from the shipped data: general options, file types written to and read
// back from the file types file, the template editor, help and layout.

#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>

#include "cellmat/EntryGrid.h"
#include "common/ReplaceFile.h"
#include "cellmat/FormAddRecord.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/files/FilesWindows.h"
#include "kovadesk/files/FormProgramOptions.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/DeviceContext.h"
#include "platform/Screen.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "tabula/RecordSet.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/ScrollBar.h"

using namespace DeskTest;
using Files::FormProgramOptions;

namespace {

const std::string DataFolder = KOVA_SOURCE_DIR "/kovadesk/files/tests/data/";

class ProgramOptions : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Files::RegisterFilesWindows();
    saveAsk_ = FormProgramOptions::AskText;
    saveFolder_ = FormProgramOptions::SelectFolder;
    FormProgramOptions::AskText = [this](QWidget*, const QString&, const QString& prompt) {
      Prompts.push_back(prompt.toStdString());
      if (Answers.empty()) return QString();
      QString answer = Answers.front();
      Answers.pop_front();
      return answer;
    };
    Shell::AskOkCancel = [this](Shell::MessageIcon icon, const QString& title, const QString& text) {
      EXPECT_EQ(icon, Shell::MessageIcon::Warning);
      EXPECT_EQ(title.toStdString(), "Confirmation");
      Confirmations.push_back(text.toStdString());
      return ConfirmAnswer;
    };
  }
  void TearDown() override {
    FormProgramOptions::AskText = saveAsk_;
    FormProgramOptions::SelectFolder = saveFolder_;
    Shell::SetFileSelector(nullptr);
    Shell::SetNewNamePrompt(nullptr);
    Shell::FormRegistry::Unregister("FormProgramOptions");
    ProgramTest::TearDown();
  }

  static QTreeWidgetItem* Item(QTreeWidget* list, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == text) return list->topLevelItem(i);
    return nullptr;
  }
  static std::vector<std::string> Texts(QTreeWidget* list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts.push_back(list->topLevelItem(i)->text(0).toStdString());
    return texts;
  }
  static void Select(FormProgramOptions& dialog, const QString& type) {
    QTreeWidgetItem* item = Item(dialog.LVFileTypes, type);
    ASSERT_NE(item, nullptr) << type.toStdString();
    dialog.LVFileTypes->setCurrentItem(item);
  }
  // The types of the file types table as read from the file.
  static std::vector<std::string> TypesInTable() {
    RecordSet& types = *Shell::Globals().FileTypesRS;
    types.RemoveFilter();
    std::vector<std::string> names;
    for (types.MoveFirst(); types.AbsolutePosition() >= 1; types.MoveNext()) names.push_back(types.ValueString("Type"));
    return names;
  }
  std::string FilesFile() const { return Shell::Globals().FilesFile; }
  // Shows the hidden template page and opens a copy of the example template
  // there, chosen through the file selection; returns its path.
  std::string OpenExample(FormProgramOptions& dialog) {
    const std::string path = scratch_->Path("System/Example.ftmp");
    WriteBytes(path, ReadBytes(DataFolder + "Example.ftmp"));
    Shell::SetFileSelector([path](const std::string& type, int operation, const std::string&) {
      EXPECT_EQ(type, "Template");
      EXPECT_EQ(operation, Shell::FOESelect);
      return path;
    });
    dialog.TCProgramOptions->setTabVisible(2, true);
    dialog.TCProgramOptions->setCurrentIndex(2);
    dialog.show();
    dialog.CBOpen->click();
    return path;
  }

  std::deque<QString> Answers;
  std::vector<std::string> Prompts, Confirmations;
  bool ConfirmAnswer = true;

 private:
  std::function<QString(QWidget*, const QString&, const QString&)> saveAsk_;
  std::function<QString(QWidget*, const QString&)> saveFolder_;
};

TEST_F(ProgramOptions, TheOptionsMenuShowsTheGeneralPageWithApplyDisabled) {
  bool checked = false;
  WhenModal<FormProgramOptions>([&](FormProgramOptions* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Program Options");
    EXPECT_EQ(dialog->TCProgramOptions->currentIndex(), 0);
    EXPECT_FALSE(dialog->TCProgramOptions->isTabVisible(2));
    EXPECT_FALSE(dialog->CBApply->isEnabled());
    EXPECT_EQ(dialog->Buttons->buttons().size(), 3);
    checked = true;
    dialog->CBOK->click();
  });
  Shell::MainWindow()->Item("MenuProgramOptions")->trigger();
  EXPECT_TRUE(checked);
}

// General options and a file type changed, Apply: the program-wide state takes
// the options and the file types file is written in full.
TEST_F(ProgramOptions, ApplyTakesTheGeneralOptionsAndWritesTheFileTypes) {
  FormProgramOptions dialog;
  dialog.CBShowRecentFiles->click();  // off
  EXPECT_FALSE(dialog.EBNumRecentFiles->isEnabled());
  EXPECT_FALSE(dialog.SBRecentFiles->isEnabled());
  EXPECT_TRUE(dialog.CBApply->isEnabled());
  dialog.EBNumRecentFiles->SetValueNumber(3.5);  // still stored from the box
  dialog.OBDirectoryAccess->button(2)->click();
  dialog.OBFileSelectionMethod->button(1)->click();
  dialog.OBFileDisplayPreferences->button(1)->click();
  dialog.CBCondenseFieldPondPath->setChecked(false);
  dialog.CBShowFileDescription->setChecked(true);

  // Soil: a second extension, made primary, with its own template; a second location.
  Select(dialog, "Soil");
  Answers = {"kss"};
  dialog.CBAddFileExt->click();
  dialog.CBSetPrimaryFileExt->click();
  Shell::SetFileSelector([&](const std::string& type, int, const std::string&) {
    EXPECT_EQ(type, "Template");
    return scratch_->Path("System/Soil.ftmp");
  });
  dialog.CBBrowseFileExt->click();
  FormProgramOptions::SelectFolder = [&](QWidget*, const QString&) { return QString::fromStdString(scratch_->Path("Soil/Old")); };
  dialog.CBAddFileLoc->click();
  dialog.CBBrowseFileLoc->click();
  EXPECT_EQ(Texts(dialog.LVFileExtensions), (std::vector<std::string>{"ksl", "kss"}));
  EXPECT_TRUE(dialog.LVFileExtensions->currentItem()->font(0).bold());
  EXPECT_FALSE(Item(dialog.LVFileExtensions, "ksl")->font(0).bold());

  dialog.CBApply->click();
  EXPECT_FALSE(dialog.CBApply->isEnabled());
  const Shell::ProgramState& g = Shell::Globals();
  EXPECT_FALSE(g.ShowRecentFiles);
  EXPECT_EQ(g.NumberRecentFiles, 4);
  EXPECT_EQ(g.DirectoryAccess, 2);
  EXPECT_EQ(g.FileSelectionMethod, 1);
  EXPECT_TRUE(g.PathsRelativeToApp);
  EXPECT_FALSE(g.PathsRelativeToPrimary);
  EXPECT_TRUE(g.CondenseFieldPondPath);
  EXPECT_TRUE(g.ShowFileDescription);
  EXPECT_TRUE(FileMatchesGolden(FilesFile(), DataFolder + "Files-applied.ini"));
}

// The stored number of recent files: rounded halves to even, held to 1..10.
// Browsing for a file location opens the program's own folder browser, the one
// sized from the desktop's font.
TEST_F(ProgramOptions, BrowsingForALocationOpensTheProgramsFolderBrowser) {
  std::string shown;
  WhenModal<QFileDialog>([&](QFileDialog* browser) {
    shown = browser->objectName().toStdString();
    browser->reject();
  });
  EXPECT_TRUE(FormProgramOptions::SelectFolder(nullptr, QStringLiteral("Browse For Folder")).isEmpty());
  EXPECT_EQ(shown, "SelectFolder");
}

TEST_F(ProgramOptions, TheNumberOfRecentFilesIsRoundedAndHeldToOneToTen) {
  const struct {
    double Entered;
    int Stored;
  } cases[] = {{3.5, 4}, {2.5, 2}, {7, 7}, {0, 1}, {-3, 1}, {25, 10}};
  for (const auto& c : cases) {
    FormProgramOptions dialog;
    dialog.EBNumRecentFiles->SetValueNumber(c.Entered);
    dialog.CBApply->click();
    EXPECT_EQ(Shell::Globals().NumberRecentFiles, c.Stored) << c.Entered;
  }
  // Reopening shows what was stored, the spin bar beside it; each follows the other.
  FormProgramOptions dialog;
  EXPECT_EQ(dialog.EBNumRecentFiles->ValueNumber(), 10);
  EXPECT_EQ(dialog.SBRecentFiles->Value(), 10);
  EXPECT_TRUE(dialog.OBFileDisplayPreferences->button(2)->isChecked());
  dialog.SBRecentFiles->SetValue(6);
  EXPECT_EQ(dialog.EBNumRecentFiles->ValueNumber(), 6);
  EXPECT_TRUE(dialog.CBApply->isEnabled());
  dialog.EBNumRecentFiles->SetValueNumber(2.5);
  EXPECT_EQ(dialog.SBRecentFiles->Value(), 2);
}

// OK after a failed write keeps the dialog open with its edits, as Apply does;
// the file types file is as it was, and a later OK that can write closes.
TEST_F(ProgramOptions, OkAfterAFailedWriteKeepsTheDialogAndItsEdits) {
  const std::string before = ReadBytes(FilesFile());
  FormProgramOptions dialog;
  dialog.show();
  Select(dialog, "Crop");
  dialog.CBRemoveFileType->click();
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, ENOSPC);
  dialog.CBOK->click();
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.CBApply->isEnabled());
  EXPECT_EQ(Item(dialog.LVFileTypes, "Crop"), nullptr);
  EXPECT_EQ(ReadBytes(FilesFile()), before);
  dialog.CBOK->click();
  EXPECT_FALSE(dialog.isVisible());
  std::vector<std::string> types = TypesInTable();
  EXPECT_EQ(std::find(types.begin(), types.end(), "Crop"), types.end());
}

// Cancel reads the three tables back from the file: edits since the last
// Apply go, what Apply wrote stays; the general options are untouched.
TEST_F(ProgramOptions, CancelReadsTheFileTypesBackFromTheFile) {
  const std::string before = ReadBytes(FilesFile());
  {
    FormProgramOptions dialog;
    Select(dialog, "Crop");
    dialog.CBRemoveFileType->click();
    dialog.OBDirectoryAccess->button(2)->click();
    EXPECT_EQ(Confirmations, (std::vector<std::string>{"Remove Crop"}));
    EXPECT_EQ(Item(dialog.LVFileTypes, "Crop"), nullptr);
    dialog.CBCancel->click();
  }
  std::vector<std::string> types = TypesInTable();
  EXPECT_NE(std::find(types.begin(), types.end(), "Crop"), types.end());
  Shell::Globals().FileLocationsRS->AddFilter("Type", CompareEnum::Equal, VariantValue("Crop"), true);
  EXPECT_EQ(Shell::Globals().FileLocationsRS->RecordCount(), 1);
  EXPECT_EQ(Shell::Globals().DirectoryAccess, 1);
  EXPECT_EQ(ReadBytes(FilesFile()), before);

  {
    FormProgramOptions dialog;
    Select(dialog, "Crop");
    dialog.CBRemoveFileType->click();
    dialog.CBApply->click();
    Select(dialog, "Soil");
    dialog.CBRemoveFileType->click();
    dialog.reject();  // Esc and the close button cancel too
  }
  types = TypesInTable();
  EXPECT_EQ(std::find(types.begin(), types.end(), "Crop"), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), "Soil"), types.end());
}

// Type names and extensions are found without regard to case, so a name that
// differs from a listed one in case alone is refused, on add and on rename.
TEST_F(ProgramOptions, NamesEqualToListedOnesWithoutRegardToCaseAreRefused) {
  FormProgramOptions dialog;
  Answers = {"SOIL", "xyz"};
  dialog.CBAddFileType->click();
  EXPECT_EQ(Prompts, (std::vector<std::string>{"Enter new file type:",
                                               "File type already exists.\nEnter new file type:"}));
  EXPECT_EQ(dialog.LVFileTypes->currentItem()->text(0), "xyz");
  EXPECT_EQ(dialog.LVFileLocations->topLevelItemCount(), 0);
  EXPECT_TRUE(dialog.CBAddFileLoc->isEnabled());

  const struct {
    const char* Type;
    const char* NewName;
    bool Accepted;
    const char* Message;  // the warning shown on a refusal
  } renames[] = {
      {"Crop", "soil", false, "A file type already exists with that name."},
      {"Crop", "Crop", false, "A file type already exists with that name."},
      {"Crop", "", false, "A file type must be specified."},
      {"Crop", "Crops", true, nullptr},
  };
  for (const auto& r : renames) {
    QTreeWidgetItem* item = Item(dialog.LVFileTypes, r.Type);
    ASSERT_NE(item, nullptr);
    dialog.LVFileTypes->setCurrentItem(item);
    const size_t messages = scratch_->Messages.size();
    EXPECT_EQ(dialog.LVFileTypes_AfterLabelEdit(item, r.NewName), r.Accepted) << r.NewName;
    EXPECT_EQ(item->text(0), r.Accepted ? r.NewName : r.Type);
    if (r.Message) {
      ASSERT_EQ(scratch_->Messages.size(), messages + 1);
      EXPECT_EQ(scratch_->Messages.back(), r.Message);
    }
  }
  // The renamed type keeps its location and extension, shown at once.
  EXPECT_EQ(Texts(dialog.LVFileLocations), (std::vector<std::string>{scratch_->Path("Crop")}));
  EXPECT_EQ(Texts(dialog.LVFileExtensions), (std::vector<std::string>{"kcr"}));

  // Extensions within one type.
  Select(dialog, "Soil");
  Prompts.clear();
  Answers = {"KSL", "ks2"};
  dialog.CBAddFileExt->click();
  EXPECT_EQ(Prompts.size(), 2u);
  EXPECT_EQ(Prompts.back(), "File extension already exists.\nEnter new file extension:");
  QTreeWidgetItem* added = Item(dialog.LVFileExtensions, "ks2");
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(dialog.LVFileExtensions_AfterLabelEdit(added, "Ksl"));
  EXPECT_EQ(scratch_->Messages.back(), "The specified file extension already exists.");
  EXPECT_TRUE(dialog.LVFileExtensions_AfterLabelEdit(added, "ks3"));
  // The same extension may belong to another type.
  Select(dialog, "Crops");
  Answers = {"ksl"};
  dialog.CBAddFileExt->click();
  EXPECT_EQ(Texts(dialog.LVFileExtensions), (std::vector<std::string>{"kcr", "ksl"}));
}

TEST_F(ProgramOptions, RemovingEveryTypeLeavesNothingToAddLocationsOrExtensionsTo) {
  FormProgramOptions dialog;
  while (dialog.LVFileTypes->topLevelItemCount() > 0) dialog.CBRemoveFileType->click();
  EXPECT_EQ(dialog.LVFileLocations->topLevelItemCount(), 0);
  EXPECT_EQ(dialog.LVFileExtensions->topLevelItemCount(), 0);
  for (QPushButton* button : {dialog.CBRemoveFileType, dialog.CBBrowseFileType, dialog.CBAddFileLoc,
                              dialog.CBRemoveFileLoc, dialog.CBSetPrimaryFileLoc, dialog.CBBrowseFileLoc,
                              dialog.CBAddFileExt, dialog.CBRemoveFileExt, dialog.CBSetPrimaryFileExt,
                              dialog.CBBrowseFileExt})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  const Shell::ProgramState& g = Shell::Globals();
  for (const auto& rs : {g.FileTypesRS, g.FileLocationsRS, g.FileExtensionsRS}) {
    rs->RemoveFilter();
    EXPECT_EQ(rs->RecordCount(), 0);
  }
  // Types without a primary location keep their primary folders.
  const auto primary = g.PrimaryBaseDirectory;
  dialog.CBOK->click();
  EXPECT_EQ(g.PrimaryBaseDirectory, primary);
  EXPECT_EQ(primary[9], scratch_->Path("Soil"));
}

// Choosing a template goes through the file selection, which filters the
// shared tables to the "Template" type: the commands after it still act on
// the selected type.
TEST_F(ProgramOptions, CommandsActOnTheSelectedTypeAfterAFileSelection) {
  FormProgramOptions dialog;
  Select(dialog, "Soil");
  Shell::SetFileSelector([&](const std::string&, int, const std::string&) {
    return scratch_->Path("System/Soil2.ftmp");
  });
  dialog.CBBrowseFileType->click();
  EXPECT_EQ(dialog.LVFileTypes->currentItem()->text(1), QString::fromStdString(scratch_->Path("System/Soil2.ftmp")));
  dialog.CBRemoveFileType->click();
  const Shell::ProgramState& g = Shell::Globals();
  for (const auto& [rs, count] : {std::pair{g.FileLocationsRS, 1}, std::pair{g.FileExtensionsRS, 1}}) {
    rs->AddFilter("Type", CompareEnum::Equal, VariantValue("Template"), true);
    EXPECT_EQ(rs->RecordCount(), count);
    rs->AddFilter("Type", CompareEnum::Equal, VariantValue("Soil"), true);
    EXPECT_EQ(rs->RecordCount(), 0);
  }
}

TEST_F(ProgramOptions, F1OpensTheDialogsHelpPage) {
  FormProgramOptions dialog;
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.LVFileTypes->setFocus();
  const size_t before = scratch_->Messages.size();
  QTest::keyClick(dialog.LVFileTypes, Qt::Key_F1);
  ASSERT_EQ(scratch_->Messages.size(), before + 1);
  const QString opened = scratch_->Messages.back();
  EXPECT_TRUE(opened.endsWith("/ProgramOptions.htm")) << opened.toStdString();
  EXPECT_TRUE(QFileInfo(QUrl(opened.mid(5)).toLocalFile()).isFile()) << opened.toStdString();
}

// The hidden template editor: open a template, rename a table (its fields go
// along), change a field's width, Apply; reopening shows the edits and writes
// the same bytes again.
TEST_F(ProgramOptions, TheTemplateEditorWritesItsEditsAndReadsThemBack) {
  FormProgramOptions dialog;
  const std::string path = OpenExample(dialog);
  ASSERT_TRUE(dialog.TablePropertiesRS);
  EXPECT_EQ(dialog.TablePropertiesRS->RecordCount(), 2);
  EXPECT_EQ(dialog.FieldPropertiesRS->RecordCount(), 3);  // the fields of "General"
  EXPECT_TRUE(dialog.CBDeleteTable->isEnabled());
  EXPECT_TRUE(dialog.CBAddField->isEnabled());

  dialog.TablePropertiesRS->MoveNext();  // the table grid's second row: "Layers"
  ASSERT_EQ(dialog.FieldPropertiesRS->RecordCount(), 3);
  EXPECT_EQ(dialog.FieldPropertiesRS->ValueString("Field"), "Depth");
  dialog.EGFPs->SetValueString(6, 1, "8");  // "Width" of "Depth"
  dialog.EGTPs->SetValueString(1, 2, "Strata");
  dialog.TablePropertiesRS->UpdateRecord();
  EXPECT_EQ(dialog.FieldPropertiesRS->RecordCount(), 3);  // the renamed table kept its fields
  SaveWindowScreenshots(dialog, "FormProgramOptions-Templates", "files");
  dialog.CBApply->click();
  EXPECT_TRUE(FileMatchesGolden(path, DataFolder + "Example-edited.ftmp"));

  scratch_->YesAnswer = false;  // the question to save the open template first
  dialog.CBOpen->click();
  ASSERT_EQ(scratch_->Questions.size(), 1u);
  EXPECT_EQ(scratch_->Questions.back(), QString::fromStdString("Save " + path + "?"));
  dialog.TablePropertiesRS->MoveLast();
  EXPECT_EQ(dialog.TablePropertiesRS->ValueString("Table"), "Strata");
  ASSERT_EQ(dialog.FieldPropertiesRS->RecordCount(), 3);
  dialog.FieldPropertiesRS->MoveFirst();
  EXPECT_EQ(dialog.FieldPropertiesRS->ValueNumber("Width"), 8);
  dialog.CBApply->click();
  EXPECT_TRUE(FileMatchesGolden(path, DataFolder + "Example-edited.ftmp"));
}

// The template grids show each caption and value whole at every test font
// size: their columns widen with the desktop's font.
TEST_F(ProgramOptions, TheTemplateGridsShowTheirTextsWholeAtEveryFontSize) {
  FormProgramOptions dialog;
  OpenExample(dialog);
  ASSERT_TRUE(dialog.TablePropertiesRS);
  dialog.TablePropertiesRS->MoveNext();  // "Layers", whose fields have data types
  platform::guitest::AtEveryTestFontSize([&](double points) {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
    const double dpi = platform::PrimaryScreen().LogicalDpiY;
    std::vector<std::string> faults;
    int texts = 0;
    auto check = [&](ControlFrame& control, const platform::FontSpec& font, int left, int right) {
      std::vector<std::string> found = platform::guitest::TextsNotWhole(
          [&] {
            platform::TextProbe probe;
            control.RenderImage(1);
            texts += static_cast<int>(probe.Texts().size());
          },
          platform::ToQFont(font, dpi), left, right, control.objectName().toStdString());
      faults.insert(faults.end(), found.begin(), found.end());
    };
    for (CellMat::EntryGrid* grid : {dialog.EGDPs, dialog.EGTPs, dialog.EGFPs}) {
      for (int c = 1; c <= grid->HeaderCount(); ++c) {
        WidgetPack::DisplayControl& header = *grid->Header(c);
        header.setObjectName(grid->objectName() + " header " + header.Caption());
        check(header, header.Font(), 0, header.width() - 1);
      }
      for (int r = 1; r <= grid->RowCount(); ++r) {
        if (!grid->R(r)->isVisible()) continue;
        for (int c = 1; c <= grid->R(r)->CellCount(); ++c) {
          InkWell::EntryBox& box = *grid->R(r)->EB(c);
          if (!box.isVisible()) continue;
          box.setObjectName(grid->objectName() + " row " + QString::number(r) + " column " + QString::number(c));
          const int margin = box.Frame().TextMargin;  // kept clear of the frame and the button
          check(box, box.Font(), box.Geometry().TextLeft + margin, box.Geometry().TextRight - margin);
        }
      }
    }
    EXPECT_TRUE(faults.empty()) << points << " pt" << platform::guitest::FaultLines(faults);
    EXPECT_GE(texts, 30) << points << " pt";
  });
}

// A new table takes the template's overall layout; deleting a table deletes
// its fields; with no table, no field can be added.
TEST_F(ProgramOptions, TablesAreAddedWithTheTemplateLayoutAndDeletedWithTheirFields) {
  FormProgramOptions dialog;
  OpenExample(dialog);
  ASSERT_TRUE(dialog.TablePropertiesRS);
  RecordSet& tables = *dialog.TablePropertiesRS;
  RecordSet& fields = *dialog.FieldPropertiesRS;

  dialog.CBDeleteTable->click();  // "General", the current table
  fields.RemoveFilter();
  EXPECT_EQ(fields.RecordCount(), 3);  // the three of "Layers"
  EXPECT_EQ(tables.RecordCount(), 1);

  // The grid asks for the new record in its add dialog.
  WhenModal<CellMat::FormAddRecord>([](CellMat::FormAddRecord* form) {
    form->EG().SetValueString(1, 1, "Notes");
    form->Ok();
  });
  dialog.CBAddTable->click();
  ASSERT_EQ(tables.RecordCount(), 2);
  tables.MoveLast();
  EXPECT_EQ(tables.ValueString("Table"), "Notes");
  EXPECT_EQ(tables.ValueString("Arrangement"), "Columns");
  EXPECT_EQ(tables.ValueString("Data Delimiter"), "\t");
  EXPECT_NE(tables.ValueNumber("Include Units"), 0);

  for (int guard = 2; guard > 0 && tables.RecordCount() > 0; --guard) {
    tables.MoveFirst();
    dialog.CBDeleteTable_Click();
  }
  EXPECT_EQ(tables.RecordCount(), 0);
  fields.RemoveFilter();
  EXPECT_EQ(fields.RecordCount(), 0);
  EXPECT_FALSE(dialog.CBAddField->isEnabled());
  EXPECT_FALSE(dialog.CBDeleteTable->isEnabled());
}

// The lists' columns but the last (which takes the rest) are as wide as their
// titles and widest texts at every font size: in a dialog made at that size and
// in one made before that follows the new font.
TEST_F(ProgramOptions, ListColumnsFitTheirTitlesAndTextsAtEveryFontSize) {
  auto open = [] {
    auto dialog = std::make_unique<FormProgramOptions>();
    dialog->TCProgramOptions->setCurrentIndex(1);
    dialog->show();
    return dialog;
  };
  const std::unique_ptr<FormProgramOptions> before = open();
  ASSERT_GT(before->LVFileTypes->topLevelItemCount(), 0);
  platform::guitest::AtEveryTestFontSize([&](double points) {
    const std::unique_ptr<FormProgramOptions> made = open();
    QApplication::processEvents();
    for (const FormProgramOptions* dialog : {before.get(), made.get()})
      for (const QTreeWidget* list : {dialog->LVFileTypes, dialog->LVFileExtensions})
        for (int c = 0; c + 1 < list->columnCount(); ++c) {
          int needed = list->header()->sectionSizeHint(c);
          for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem& item = *list->topLevelItem(row);
            needed = std::max(needed, QFontMetrics(item.font(c).resolve(list->font())).horizontalAdvance(item.text(c)));
          }
          EXPECT_GE(list->columnWidth(c), needed) << points << " pt, " << list->objectName().toStdString()
                                                  << " column " << c << (dialog == made.get() ? "" : ", font changed");
        }
  });
}

// A dialog open while the desktop's font changes sizes its recent files' box
// and bar as one made at the new size does.
TEST_F(ProgramOptions, TheRecentFilesBoxFollowsANewFont) {
  auto size = [](const QWidget* widget) {
    return std::to_string(widget->width()) + "x" + std::to_string(widget->height());
  };
  FormProgramOptions before;
  before.show();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    FormProgramOptions made;
    made.show();
    QApplication::processEvents();
    EXPECT_EQ(size(before.EBNumRecentFiles), size(made.EBNumRecentFiles)) << points << " pt";
    EXPECT_EQ(size(before.SBRecentFiles), size(made.SBRecentFiles)) << points << " pt";
  });
}

// The dialog is as large as the page on show needs, each page in turn, at
// every font size: no page stands in a dialog sized for a larger one.
TEST_F(ProgramOptions, TheDialogIsAsLargeAsThePageOnShowNeedsAtEveryFontSize) {
  platform::guitest::AtEveryTestFontSize([&](double points) {
    FormProgramOptions dialog;
    dialog.TCProgramOptions->setTabVisible(2, true);
    dialog.show();
    const int line = dialog.fontMetrics().height();
    for (int page : {0, 1, 2, 0}) {
      dialog.TCProgramOptions->setCurrentIndex(page);
      QApplication::processEvents();
      const QWidget& shown = *dialog.TCProgramOptions->currentWidget();
      const QSize needed = shown.sizeHint().expandedTo(shown.minimumSizeHint());
      const int across = std::max(needed.width(), dialog.TCProgramOptions->tabBar()->sizeHint().width());
      EXPECT_LE(shown.height(), needed.height() + line) << points << " pt, page " << page;
      EXPECT_LE(shown.width(), across + line) << points << " pt, page " << page;
      // And no smaller than the page needs: a page is not squeezed into a smaller one's room.
      EXPECT_GE(shown.height(), needed.height()) << points << " pt, page " << page;
      EXPECT_GE(shown.width(), needed.width()) << points << " pt, page " << page;
    }
  });
}

// On a 1024 x 768 screen (less a panel) the dialog stays on the screen at 8,
// 10 and 14 pt, every page: the File Types page's lists give up height (down
// to their least, a few rows each) so that OK, Apply and Cancel stay in view.
TEST_F(ProgramOptions, TheDialogFitsASmallScreenAtEveryFontSize) {
  const QRect screen(0, 0, 1024, 768 - 32);
  const double sizes[] = {8, 10, 14};
  platform::guitest::AtFontSizes(sizes, [&](double points) {
    FormProgramOptions dialog;
    dialog.show();
    for (int page : {0, 1}) {
      dialog.TCProgramOptions->setCurrentIndex(page);
      dialog.FitInto(screen);
      QApplication::processEvents();
      const int titleBar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight);
      EXPECT_LE(dialog.height() + titleBar, screen.height()) << points << " pt, page " << page;
      const QRect buttons(dialog.CBOK->mapTo(&dialog, QPoint(0, 0)), dialog.CBOK->size());
      EXPECT_TRUE(dialog.rect().contains(buttons)) << points << " pt, page " << page;
      for (QTreeWidget* list : dialog.TCProgramOptions->currentWidget()->findChildren<QTreeWidget*>())
        EXPECT_GE(list->height(), list->minimumHeight()) << points << " pt";
    }
    if (points == 14) SaveWindowScreenshots(dialog, "FormProgramOptions-FileTypes-small-screen", "files");
  });
}

// Each page at every test font size: nothing overlaps, leaves the window or is
// cut; the pages are saved as pictures, also dark and at 14 pt.
TEST_F(ProgramOptions, EveryPageLaysOutAtEveryFontSize) {
  const char* names[] = {"General", "FileTypes", "TemplatesEmpty"};
  for (int page = 0; page < 3; ++page) {
    auto make = [page] {
      auto* dialog = new FormProgramOptions;
      dialog->TCProgramOptions->setTabVisible(2, true);
      dialog->TCProgramOptions->setCurrentIndex(page);
      return dialog;
    };
    const std::string name = std::string("FormProgramOptions-") + names[page];
    const auto faults = platform::guitest::LayoutFaultsAtEverySize(make, [&](QWidget& window, double points) {
      if (points == 14) SaveScreenshot(platform::guitest::Grab(window), name + "-14pt", "files");
    });
    std::string all;
    for (const std::string& fault : faults) all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << name << all;
    if (page < 2) {
      std::unique_ptr<QWidget> dialog(make());
      dialog->show();
      SaveWindowScreenshots(*dialog, name, "files");
    }
  }
}

}  // namespace
