// The file selector and the new-name prompt in the running program, on a
// scratch data root filled from the shipped data.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cerrno>
#include <filesystem>
#include <map>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/tests/NonRegularFiles.h"
#include "kovadesk/files/FilesWindows.h"
#include "kovadesk/files/FormFileSelect.h"
#include "kovadesk/files/FormNewName.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/PageChecks.h"

namespace fs = std::filesystem;
using namespace DeskTest;
using Files::FormFileSelect;
using Files::FormNewName;

namespace {

class FileSelector : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Files::RegisterFilesWindows();
    saveDelete_ = FileUtilities::ConfirmDelete;
    saveTrash_ = FileUtilities::ConfirmTrash;
    FileUtilities::ConfirmDelete = [](const std::string&) { return true; };
    FileUtilities::ConfirmTrash = [](const std::string&) { return true; };
  }
  void TearDown() override {
    FileUtilities::ConfirmDelete = saveDelete_;
    FileUtilities::ConfirmTrash = saveTrash_;
    Shell::SetFileSelector(nullptr);
    Shell::SetNewNamePrompt(nullptr);
    ProgramTest::TearDown();
  }
  std::string Write(const std::string& relative, const std::string& bytes) {
    std::string path = scratch_->Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    WriteBytes(path, bytes);
    return path;
  }
  // The file list as name -> description.
  static std::map<std::string, std::string> Listed(const FormFileSelect* selector) {
    std::map<std::string, std::string> listed;
    for (int i = 0; i < selector->List()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = selector->List()->topLevelItem(i);
      listed[item->text(0).toStdString()] = item->text(1).toStdString();
    }
    return listed;
  }
  std::function<bool(const std::string&)> saveDelete_, saveTrash_;
};

// A template of one table in columns, with the given fields (name and alias pattern).
std::string Template(const std::string& table, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string text =
      "Database Properties\r\nFile Type\tText\r\nTable Delimiter\t\r\nInclude Table Names\t-1\r\n"
      "Arrangement\tColumns\r\nData Delimiter\t&#9;\r\nInclude Defaults\t0\r\nInclude Units\t0\r\n\r\n"
      "Table Properties\r\nTable\tArrangement\tData Delimiter\tInclude Defaults\tInclude Units\tName Width\t"
      "Units Width\tData Width\tSort\r\n" + table + "\tColumns\t&#9;\t\t0\t0\t0\t0\t\r\n\r\n"
      "Field Properties\r\nTable\tField\tAlias Pattern\tUnits\tData Type\tData Format\tDefault Value\tWidth\r\n";
  for (const auto& [name, alias] : fields) text += table + "\t" + name + "\t" + alias + "\t\t\t\t\t0\r\n";
  return text;
}

TEST_F(FileSelector, PlainTypesListTheFilesOfTheTypeWithDescriptions) {
  // The templates of the editors' documents, as the file types file names them.
  Write("System/Soil.ftmp", Template("General", {{"Description", ""}}));
  Write("Soil/loam.ksl", "General\r\nDescription\r\nDeep silt loam\r\n");
  Write("Soil/CLAY.KSL", "General\r\nDescription\r\n=\r\nHeavy clay\r\n");
  Write("Soil/notes.txt", "not a soil\r\n");
  // Only the test's own soils, without the shipped samples.
  std::filesystem::remove(scratch_->Path("Soil/sandy-loam.ksl"));
  std::filesystem::remove(scratch_->Path("Soil/silty-clay-loam.ksl"));
  // Only the test's own weather files, without the shipped sample.
  std::filesystem::remove(scratch_->Path("Climate Data/sample-site.kcd"));
  Write("Climate Data/station.kcd", "Weather Data\r\nValley station-DATE\tRain\r\n2001-01-01\t0\r\n");
  Write("Climate Data/bare.kcd", "Weather Data\r\nDate\tRain\r\n2001-01-01\t0\r\n");
  std::map<std::string, std::string> soils, weather;
  std::string title, ok;
  bool groupShown = true;
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    soils = Listed(selector);
    title = selector->windowTitle().toStdString();
    ok = selector->OkButton()->text().toStdString();
    groupShown = selector->GroupFrame()->isVisible();
    SaveWindowScreenshots(*selector, "FormFileSelect-plain", "files");
    selector->reject();
  });
  EXPECT_EQ(Shell::FileSelection("Soil", Shell::FOEOpen, ""), "");
  EXPECT_EQ(title, "Open Soil File");
  EXPECT_EQ(ok, "Open");
  EXPECT_FALSE(groupShown);
  EXPECT_EQ(soils, (std::map<std::string, std::string>{{"CLAY.KSL", "Heavy clay"}, {"loam.ksl", "Deep silt loam"}}));

  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    weather = Listed(selector);
    selector->List()->setCurrentItem(selector->List()->topLevelItem(1));
    QTest::keyClick(selector->List(), Qt::Key_Return);  // Enter presses the default button
  });
  EXPECT_EQ(Shell::FileSelection("Climate Data", Shell::FOESelect, ""), scratch_->Path("Climate Data/station.kcd"));
  EXPECT_EQ(weather, (std::map<std::string, std::string>{{"bare.kcd", ""}, {"station.kcd", "Valley station"}}));
}

TEST_F(FileSelector, GroupTypesListLocationsAndTheirFieldsOrPonds) {
  Write("System/FieldProject.ftmp", Template("General", {{"Description", ""}}));
  Write("Field/Valley/Farm/Farm.kfp", "General\r\nDescription\r\nThe farm project\r\n");
  fs::create_directories(scratch_->Path("Field/Valley/Empty"));
  Write("Field/Valley/North/North.kvf",
        "NOECHO\r\nTITLE\r\nNorth field\r\nSprinklers on sandy loam\r\nJan 01, 2001\r\n\r\n");
  std::vector<std::string> locations;
  std::map<std::string, std::string> projects, runs;
  std::string groupTitle, listTitle;
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    for (int i = 0; i < selector->Locations()->topLevelItemCount(); ++i)
      locations.push_back(selector->Locations()->topLevelItem(i)->text(0).toStdString());
    groupTitle = selector->GroupFrame()->title().toStdString();
    listTitle = selector->ListFrame()->title().toStdString();
    projects = Listed(selector);
    EXPECT_FALSE(selector->Button("CBNew")->isVisible());  // Select mode makes nothing new
    SaveWindowScreenshots(*selector, "FormFileSelect-group", "files");
    selector->reject();
  });
  Shell::FileSelection("Field Project", Shell::FOESelect, scratch_->Path("Field/Valley/Farm/Farm.kfp"));
  EXPECT_EQ(locations, (std::vector<std::string>{"Sample", "Valley"}));
  EXPECT_EQ(groupTitle, "Location");
  EXPECT_EQ(listTitle, "Field");
  // A project folder without its file is listed all the same.
  EXPECT_EQ(projects, (std::map<std::string, std::string>{
                          {"Empty", ""}, {"Farm", "The farm project"}, {"North", ""}}));

  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    runs = Listed(selector);
    selector->reject();
  });
  Shell::FileSelection("Field Manual Run", Shell::FOEOpen, scratch_->Path("Field/Valley/North/North.kvf"));
  EXPECT_EQ(runs, (std::map<std::string, std::string>{{"North", "Sprinklers on sandy loam"}}));
}

// A pipe in a document's place is listed without a description (reading it
// would wait for a writer for ever, with the window's thread) and cannot be
// chosen, to open or to link: OK says why and the selector stays.
TEST_F(FileSelector, APipeIsListedUnreadAndCannotBeChosen) {
  Write("Field/Valley/North/North.kvf", "NOECHO\r\nTITLE\r\nNorth field\r\nSprinklers on sandy loam\r\n");
  fs::create_directories(scratch_->Path("Field/Valley/Pipe"));
  const std::string pipe = scratch_->Path("Field/Valley/Pipe/Pipe.kvf");
  ASSERT_TRUE(KovaTest::MakePipe(pipe));
  std::map<std::string, std::string> runs;
  bool stayed = false;
  KovaTest::PipeWatchdog watch(pipe);
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    runs = Listed(selector);
    for (int i = 0; i < selector->List()->topLevelItemCount(); ++i)
      if (selector->List()->topLevelItem(i)->text(0) == "Pipe")
        selector->List()->setCurrentItem(selector->List()->topLevelItem(i));
    selector->OkButton()->click();
    stayed = selector->isVisible();
    selector->reject();
  });
  EXPECT_EQ(Shell::FileSelection("Field Manual Run", Shell::FOEOpen, scratch_->Path("Field/Valley/North/North.kvf")),
            "");
  EXPECT_TRUE(watch.Stop());
  EXPECT_EQ(runs, (std::map<std::string, std::string>{{"North", "Sprinklers on sandy loam"}, {"Pipe", ""}}));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages[0].toStdString(),
            "\"" + pipe +
                "\" cannot be opened: it is not a regular file (a folder, a device, a pipe or a socket is never a "
                "document).");
}

TEST_F(FileSelector, AProjectFolderIsCreatedCopiedAndDeletedToTheTrash) {
  Write("Field/Valley/Farm/Farm.kfp", "General\r\nDescription\r\nThe farm project\r\n");
  std::vector<std::string> after;
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    // A new location folder, named through the prompt.
    WhenModal<FormNewName>([&](FormNewName* prompt) {
      EXPECT_EQ(prompt->windowTitle(), "New Location Folder");
      EXPECT_EQ(prompt->Entry()->text(), "New Location");
      prompt->Entry()->setText("Hills");
      prompt->accept();
    });
    selector->Button("CBNewGroup")->click();
    EXPECT_TRUE(fs::is_directory(scratch_->Path("Field/Hills")));
    EXPECT_EQ(selector->Locations()->currentItem()->text(0), "Hills");

    // A copy of the Valley location with its projects.
    for (int i = 0; i < selector->Locations()->topLevelItemCount(); ++i)
      if (selector->Locations()->topLevelItem(i)->text(0) == "Valley")
        selector->Locations()->setCurrentItem(selector->Locations()->topLevelItem(i));
    WhenModal<FormNewName>([&](FormNewName* prompt) {
      prompt->Entry()->setText("Valley copy");
      prompt->accept();
    });
    selector->Button("CBCopyGroup")->click();
    EXPECT_TRUE(fs::is_regular_file(scratch_->Path("Field/Valley copy/Farm/Farm.kfp")));
    EXPECT_EQ(selector->Locations()->currentItem()->text(0), "Valley copy");

    // The project of the copy goes to the trash.
    ASSERT_EQ(selector->List()->topLevelItemCount(), 1);
    selector->List()->setCurrentItem(selector->List()->topLevelItem(0));
    selector->Button("CBDelete")->click();
    EXPECT_EQ(selector->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(fs::exists(scratch_->Path("Field/Valley copy/Farm")));
    for (int i = 0; i < selector->Locations()->topLevelItemCount(); ++i)
      after.push_back(selector->Locations()->topLevelItem(i)->text(0).toStdString());
    selector->reject();
  });
  Shell::FileSelection("Field Project", Shell::FOEOpen, "");
  EXPECT_EQ(after, (std::vector<std::string>{"Hills", "Sample", "Valley", "Valley copy"}));
  const std::string trash = scratch_->Base() + "/data/Trash";
  EXPECT_TRUE(fs::is_regular_file(trash + "/files/Farm/Farm.kfp"));
  EXPECT_TRUE(fs::is_regular_file(trash + "/info/Farm.trashinfo"));
}

// Names made outside Kova may hold "?" or "*": Delete takes the listed item
// alone, never what its name would match as a pattern.
TEST_F(FileSelector, DeleteTakesTheListedNameLiterally) {
  for (const char* name : {"a?.ksl", "ab.ksl", "ac.ksl", "a1.ksl"}) Write(std::string("Soil/") + name, "General\r\n");
  Write("Field/*/Farm/Farm.kfp", "General\r\n");
  Write("Field/Valley/Farm/Farm.kfp", "General\r\n");
  auto selectNamed = [](QTreeWidget* list, const char* name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == name) list->setCurrentItem(list->topLevelItem(i));
    return list->currentItem() && list->currentItem()->text(0) == name;
  };
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    EXPECT_TRUE(selectNamed(selector->List(), "a?.ksl"));
    selector->Button("CBDelete")->click();
    selector->reject();
  });
  Shell::FileSelection("Soil", Shell::FOEOpen, "");
  EXPECT_FALSE(fs::exists(scratch_->Path("Soil/a?.ksl")));
  for (const char* name : {"ab.ksl", "ac.ksl", "a1.ksl"}) EXPECT_TRUE(fs::exists(scratch_->Path(std::string("Soil/") + name))) << name;

  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    EXPECT_TRUE(selectNamed(selector->Locations(), "*"));
    selector->Button("CBDeleteGroup")->click();
    selector->reject();
  });
  Shell::FileSelection("Field Project", Shell::FOEOpen, "");
  EXPECT_FALSE(fs::exists(scratch_->Path("Field/*")));
  EXPECT_TRUE(fs::exists(scratch_->Path("Field/Valley/Farm/Farm.kfp")));
  EXPECT_TRUE(fs::exists(scratch_->Path("Field/Sample")));
}

// Renaming a project folder renames its document too; a document of the new
// name already in the folder refuses the rename before anything moves.
TEST_F(FileSelector, AFolderRenameNeverReplacesADocumentInIt) {
  Write("Field/Valley/Farm/Farm.kfp", "farm");
  Write("Field/Valley/Farm/North.kfp", "an older north");
  Write("Field/Valley/Hill/Hill.kfp", "hill");
  auto rename = [&](const char* from, const char* to) {
    WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
      for (int i = 0; i < selector->List()->topLevelItemCount(); ++i)
        if (selector->List()->topLevelItem(i)->text(0) == from) selector->List()->topLevelItem(i)->setText(0, to);
      selector->reject();
    });
    Shell::FileSelection("Field Project", Shell::FOEOpen, scratch_->Path("Field/Valley/Farm/Farm.kfp"));
  };
  rename("Farm", "North");
  EXPECT_FALSE(fs::exists(scratch_->Path("Field/Valley/North")));
  EXPECT_EQ(ReadBytes(scratch_->Path("Field/Valley/Farm/Farm.kfp")), "farm");
  EXPECT_EQ(ReadBytes(scratch_->Path("Field/Valley/Farm/North.kfp")), "an older north");
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_NE(scratch_->Messages[0].indexOf("North.kfp already exists"), -1) << scratch_->Messages[0].toStdString();

  rename("Hill", "Ridge");
  EXPECT_EQ(ReadBytes(scratch_->Path("Field/Valley/Ridge/Ridge.kfp")), "hill");
  EXPECT_EQ(scratch_->Messages.size(), 1u);
}

// A copy that cannot be written (a full disk, a read-only data root) says so.
TEST_F(FileSelector, AFailedCopySaysSo) {
  Write("Soil/loam.ksl", "General\r\n");
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    selector->List()->setCurrentItem(selector->List()->topLevelItem(0));
    WhenModal<FormNewName>([&](FormNewName* prompt) {
      prompt->Entry()->setText("copy");
      prompt->accept();
    });
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, ENOSPC);
    selector->Button("CBCopy")->click();
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    EXPECT_TRUE(selector->isVisible());
    selector->reject();
  });
  Shell::FileSelection("Soil", Shell::FOEOpen, "");
  EXPECT_FALSE(fs::exists(scratch_->Path("Soil/copy.ksl")));
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_NE(scratch_->Messages[0].toStdString().find("loam.ksl\" could not be copied."), std::string::npos)
      << scratch_->Messages[0].toStdString();
}

// A manual run, like a project, lives in a folder of its own: its copy gets a
// new folder named as the copy, and the next selector lists it.
TEST_F(FileSelector, ACopyOfARunOrProjectGoesIntoAFolderOfItsOwn) {
  Write("Field/Valley/North/North.kvf", "NOECHO\r\nTITLE\r\nNorth field\r\nSprinklers\r\n");
  Write("Field/Valley/Farm/Farm.kfp", "General\r\nDescription\r\nThe farm project\r\n");
  struct Case {
    const char* type;
    std::string source, copied;
  };
  const Case cases[] = {
      {"Field Manual Run", "Field/Valley/North/North.kvf", "Field/Valley/South/South.kvf"},
      {"Field Project", "Field/Valley/Farm/Farm.kfp", "Field/Valley/South/South.kfp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    fs::remove_all(scratch_->Path("Field/Valley/South"));
    WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
      WhenModal<FormNewName>([&](FormNewName* prompt) {
        prompt->Entry()->setText("South");
        prompt->accept();
      });
      selector->Button("CBCopy")->click();
    });
    EXPECT_EQ(Shell::FileSelection(c.type, Shell::FOEOpen, scratch_->Path(c.source)), scratch_->Path(c.copied));
    EXPECT_TRUE(fs::is_regular_file(scratch_->Path(c.copied)));
    std::map<std::string, std::string> listed;
    WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
      listed = Listed(selector);
      selector->reject();
    });
    Shell::FileSelection(c.type, Shell::FOEOpen, scratch_->Path(c.source));
    EXPECT_EQ(listed.count("South"), 1u);
  }
  EXPECT_FALSE(fs::exists(scratch_->Path("Field/Valley/North/South.kvf")));
}

// New under the file list: the prompt asks for the name (its suggestion, the
// type's extension beside the entry; a name taken is asked about, and No asks
// again), nothing is made on disk, and the menu that opened the selector opens
// the new path in its type's window, which reads it as a new document. A field
// or pond, project or manual run, is named as its folder and lies in it, as
// the selector lists them and as Copy makes them.
TEST_F(FileSelector, NewNamesADocumentThatItsMenuOpensInItsWindow) {
  Write("Soil/loam.ksl", "General\r\n");
  fs::create_directories(scratch_->Path("Field/Valley"));
  fs::create_directories(scratch_->Path("Pond/Upland"));
  struct Case {
    const char* menu;
    const char* location;  // the location chosen first (group types)
    std::vector<const char*> typed;
    const char *caption, *suggestion, *prompt, *extension, *path, *window;
  };
  const Case cases[] = {
      {"MenuSoil", nullptr, {"loam", "Upland"}, "New Soil File", "New Soil File",
       "Enter new Soil file name:\nFile will be saved in the following directory:\n", "ksl", "Soil/Upland.ksl",
       "FormSoil"},
      {"MenuClimate", nullptr, {"Valley"}, "New Climate File", "New Climate File",
       "Enter new Climate file name:\nFile will be saved in the following directory:\n", "kcl",
       "Climate/Valley.kcl", "FormClimate"},
      {"MenuFieldProject", "Valley", {"North"}, "New Field Project Folder", "New Field Project",
       "Enter new Field Project folder name:", "", "Field/Valley/North/North.kfp", "FormFieldProject"},
      {"MenuFieldManualRun", "Valley", {"South"}, "New Field Manual Run Folder", "New Field Manual Run",
       "Enter new Field Manual Run folder name:", "", "Field/Valley/South/South.kvf", "FormFieldManualRun"},
      {"MenuPondManualRun", "Upland", {"Farm pond"}, "New Pond Manual Run Folder", "New Pond Manual Run",
       "Enter new Pond Manual Run folder name:", "", "Pond/Upland/Farm pond/Farm pond.pnd", "FormPondManualRun"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    struct Asked {
      std::string caption, suggestion, prompt, extension;
    };
    std::vector<Asked> asked;
    std::function<void(size_t)> answer = [&](size_t k) {
      WhenModal<FormNewName>([&, k](FormNewName* prompt) {
        asked.push_back({prompt->windowTitle().toStdString(), prompt->Entry()->text().toStdString(),
                         prompt->Prompt()->text().toStdString(),
                         prompt->Extension()->isVisible() ? prompt->Extension()->text().toStdString() : ""});
        if (k + 1 < c.typed.size()) answer(k + 1);  // the name is taken: asked again
        prompt->Entry()->setText(c.typed[k]);
        prompt->OkButton()->click();
      });
    };
    WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
      if (c.location)
        for (int i = 0; i < selector->Locations()->topLevelItemCount(); ++i)
          if (selector->Locations()->topLevelItem(i)->text(0) == c.location)
            selector->Locations()->setCurrentItem(selector->Locations()->topLevelItem(i));
      answer(0);
      selector->Button("CBNew")->click();
      if (selector->isVisible()) selector->reject();
    });
    scratch_->Questions.clear();
    scratch_->YesAnswer = false;
    const size_t before = OpenNames().size();
    Shell::MainWindow()->Item(c.menu)->trigger();
    ASSERT_EQ(asked.size(), c.typed.size());
    const std::string location = FileUtilities::ParentFolder(scratch_->Path(c.path));
    for (const Asked& a : asked) {
      EXPECT_EQ(a.caption, c.caption);
      EXPECT_EQ(a.prompt, c.prompt + (*c.extension ? location : std::string()));
      EXPECT_EQ(a.extension, c.extension);
    }
    EXPECT_EQ(asked[0].suggestion, c.suggestion);
    if (c.typed.size() > 1) {
      ASSERT_EQ(scratch_->Questions.size(), 1u);
      EXPECT_EQ(scratch_->Questions[0].toStdString(),
                scratch_->Path("Soil/loam.ksl") + " already exists.\nDo you want to replace it?");
      EXPECT_EQ(asked[1].suggestion, "loam");
    }
    const std::string path = scratch_->Path(c.path);
    ASSERT_EQ(OpenNames().size(), before + 1);
    EXPECT_EQ(OpenNames().back(), c.window);
    auto* window = dynamic_cast<Shell::DocumentForm*>(Loaded(before));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->FileName(), path);
    EXPECT_FALSE(fs::exists(path));
    if (c.location) {
      EXPECT_FALSE(fs::exists(location));  // nor the field's or pond's folder
    }
  }
  EXPECT_EQ(ReadBytes(scratch_->Path("Soil/loam.ksl")), "General\r\n");
  scratch_->YesAnswer = true;
}

// The templates the program itself reads cannot be deleted from the template
// chooser; a user's own template can.
TEST_F(FileSelector, TheProgramsOwnTemplatesCannotBeDeleted) {
  Write("System/Mine.ftmp", Template("General", {{"Description", ""}}));
  std::map<std::string, bool> deletable;
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    for (int i = 0; i < selector->List()->topLevelItemCount(); ++i) {
      selector->List()->setCurrentItem(selector->List()->topLevelItem(i));
      deletable[selector->List()->topLevelItem(i)->text(0).toStdString()] = selector->Button("CBDelete")->isEnabled();
    }
    selector->reject();
  });
  Shell::FileSelection("Template", Shell::FOEOpen, "");
  EXPECT_TRUE(deletable.at("Mine.ftmp"));
  for (const char* needed : {"Files.ftmp", "Users.ftmp", "KOVAIni.ftmp", "GraphOptions.ftmp"})
    EXPECT_FALSE(deletable.at(needed)) << needed;
  EXPECT_TRUE(fs::is_regular_file(scratch_->Path("System/Files.ftmp")));
}

TEST_F(FileSelector, SaveAsOfAProjectAsksForAFolderName) {
  fs::create_directories(scratch_->Path("Field/Valley"));
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    EXPECT_EQ(selector->windowTitle(), "Save Field Project As");
    EXPECT_EQ(selector->Entry()->text(), "New Field Project Folder");
    EXPECT_FALSE(selector->List()->isVisible());
    EXPECT_TRUE(selector->OkButton()->isEnabled());  // a location and a name are enough
    selector->Entry()->setText("");
    EXPECT_FALSE(selector->OkButton()->isEnabled());
    // A name that would leave its folder is refused and the window stays.
    selector->Entry()->setText("../Farm");
    selector->OkButton()->click();
    EXPECT_TRUE(selector->isVisible());
    selector->Entry()->setText("Farm");
    selector->OkButton()->click();
  });
  std::string chosen = Shell::FileSelection("Field Project", Shell::FOESaveAs, "");
  EXPECT_EQ(chosen, scratch_->Path("Field/Sample/Farm/Farm.kfp"));
  EXPECT_EQ(scratch_->Messages.size(), 1u);
}

TEST_F(FileSelector, TheNewNamePromptKeepsTheExtensionAndChecksTheWholeName) {
  const struct {
    const char* Suggestion;
    const char* Typed;  // null: accept the suggestion as shown
    const char* Shown;
    const char* Result;
  } cases[] = {
      {"abc.ksl", nullptr, "abc", "abc.ksl"},
      {"farm.v2.ksl", nullptr, "farm.v2", "farm.v2.ksl"},
      {"", "North", "New Soil File", "North.ksl"},
  };
  const std::string folder = scratch_->Path("Soil");
  for (const auto& c : cases) {
    std::string shown;
    WhenModal<FormNewName>([&](FormNewName* prompt) {
      shown = prompt->Entry()->text().toStdString();
      EXPECT_TRUE(prompt->Extension()->isVisible());
      if (c.Typed) prompt->Entry()->setText(c.Typed);
      prompt->accept();
    });
    FormNewName prompt;
    EXPECT_EQ(prompt.NewFileName(folder, "ksl", "Soil", true, c.Suggestion, false), c.Result) << c.Suggestion;
    EXPECT_EQ(shown, c.Shown);
  }
  // A suggested name that no file name may hold is refused; the dialog stays until cancelled.
  bool stayed = false;
  WhenModal<FormNewName>([&](FormNewName* prompt) {
    prompt->accept();
    stayed = prompt->isVisible();
    SaveWindowScreenshots(*prompt, "FormNewName", "files");
    prompt->reject();
  });
  FormNewName prompt;
  EXPECT_EQ(prompt.NewFileName(folder, "", "Soil", true, "north:field", false), "");
  EXPECT_TRUE(stayed);
  ASSERT_EQ(scratch_->Messages.size(), 1u);

  // Save As of a soil through the file selection asks through the prompt.
  WhenModal<FormNewName>([&](FormNewName* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Save Soil File As");
    EXPECT_EQ(dialog->OkButton()->text(), "Save");
    dialog->Entry()->setText("clay");
    dialog->accept();
  });
  EXPECT_EQ(Shell::FileSelection("Soil", Shell::FOESaveAs, ""), folder + "/clay.ksl");
}

// The three folder buttons: New makes an empty location folder in the primary
// location and shows it; Copy copies a folder with everything below it beside
// the source and shows the copy; Delete sends the folder to the trash and shows
// the folder that took its place, and after the last one nothing is left to act on.
TEST_F(FileSelector, FolderButtonsMakeCopyAndDeleteLocations) {
  Write("Field/Valley/Farm/Farm.kfp", "General\r\nDescription\r\nThe farm project\r\n");
  Write("Field/Valley/Farm/runs/old.txt", "kept\r\n");
  auto select = [](QTreeWidget* list, const char* name) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == name) list->setCurrentItem(list->topLevelItem(i));
  };
  auto names = [](QTreeWidget* list) {
    std::vector<std::string> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) shown.push_back(list->topLevelItem(i)->text(0).toStdString());
    return shown;
  };
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    QTreeWidget* locations = selector->Locations();
    select(locations, "Valley");
    WhenModal<FormNewName>([&](FormNewName* prompt) {
      prompt->Entry()->setText("Hills");
      prompt->accept();
    });
    selector->Button("CBNewGroup")->click();
    EXPECT_TRUE(fs::is_directory(scratch_->Path("Field/Hills")));
    ASSERT_TRUE(locations->currentItem());
    EXPECT_EQ(locations->currentItem()->text(0), "Hills");
    EXPECT_EQ(selector->List()->topLevelItemCount(), 0);
    for (const char* button : {"CBCopyGroup", "CBDeleteGroup", "CBNew"})
      EXPECT_TRUE(selector->Button(button)->isEnabled()) << button;

    select(locations, "Valley");
    WhenModal<FormNewName>([&](FormNewName* prompt) {
      EXPECT_EQ(prompt->Entry()->text(), "Valley");
      prompt->Entry()->setText("Upland");
      prompt->accept();
    });
    selector->Button("CBCopyGroup")->click();
    EXPECT_TRUE(fs::is_regular_file(scratch_->Path("Field/Upland/Farm/runs/old.txt")));
    EXPECT_TRUE(fs::is_regular_file(scratch_->Path("Field/Valley/Farm/Farm.kfp")));
    EXPECT_EQ(locations->currentItem()->text(0), "Upland");
    EXPECT_EQ(names(selector->List()), std::vector<std::string>{"Farm"});

    // The deleted folder's place goes to the one after it, or to the new last one.
    select(locations, "Sample");
    selector->Button("CBDeleteGroup")->click();
    EXPECT_FALSE(fs::exists(scratch_->Path("Field/Sample")));
    EXPECT_EQ(names(locations), (std::vector<std::string>{"Hills", "Upland", "Valley"}));
    EXPECT_EQ(locations->currentItem()->text(0), "Upland");
    EXPECT_EQ(names(selector->List()), std::vector<std::string>{"Farm"});
    select(locations, "Valley");
    selector->Button("CBDeleteGroup")->click();
    EXPECT_EQ(locations->currentItem()->text(0), "Upland");
    while (locations->topLevelItemCount() > 0) {
      const int before = locations->topLevelItemCount();
      selector->Button("CBDeleteGroup")->click();
      ASSERT_EQ(locations->topLevelItemCount(), before - 1);
    }
    EXPECT_EQ(selector->List()->topLevelItemCount(), 0);
    for (const char* button : {"CBCopyGroup", "CBDeleteGroup", "CBNew"})
      EXPECT_FALSE(selector->Button(button)->isEnabled()) << button;
    selector->reject();
  });
  Shell::FileSelection("Field Project", Shell::FOEOpen, "");
  const std::string trash = scratch_->Base() + "/data/Trash/files";
  EXPECT_TRUE(fs::is_regular_file(trash + "/Valley/Farm/Farm.kfp"));
  EXPECT_TRUE(fs::is_regular_file(trash + "/Upland/Farm/runs/old.txt"));
}

// The Save As name box refuses the point and the characters no file name may
// hold as they are typed, as the new-name prompt does.
TEST_F(FileSelector, TheSaveAsNameBoxRefusesReservedCharactersAsTyped) {
  fs::create_directories(scratch_->Path("Field/Valley"));
  std::string typed;
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    QLineEdit* entry = selector->Entry();
    entry->clear();
    entry->setFocus();
    QTest::keyClicks(entry, "Far.m/\\:*?\"<>|2");
    typed = entry->text().toStdString();
    selector->reject();
  });
  Shell::FileSelection("Field Project", Shell::FOESaveAs, "");
  EXPECT_EQ(typed, "Farm2");
}

// The file list's two columns fill it and keep the user's proportion when the
// window is resized.
TEST_F(FileSelector, TheFileColumnsKeepTheirProportion) {
  std::vector<double> shares;
  std::vector<int> gaps;
  WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
    QTreeWidget* list = selector->List();
    QHeaderView* header = list->header();
    auto measure = [&] {
      QApplication::processEvents();
      const int name = header->sectionSize(0), description = header->sectionSize(1);
      shares.push_back(static_cast<double>(name) / (name + description));
      gaps.push_back(list->viewport()->width() - name - description);
    };
    header->resizeSection(0, 90);  // the user drags the divider
    header->resizeSection(1, 270);
    selector->resize(selector->width() + 240, selector->height());
    measure();
    selector->resize(selector->width() - 120, selector->height());
    measure();
    selector->reject();
  });
  Shell::FileSelection("Soil", Shell::FOEOpen, "");
  ASSERT_EQ(shares.size(), 2u);
  for (size_t i = 0; i < shares.size(); ++i) {
    EXPECT_NEAR(shares[i], 0.25, 0.01) << i;
    EXPECT_EQ(gaps[i], 0) << i;
  }
}

TEST_F(FileSelector, TheDocumentMenusOpenTheSelector) {
  for (const char* item : {"MenuSoil", "MenuFieldProject", "MenuFieldManualRun"}) {
    QAction* action = Shell::MainWindow()->Item(item);
    ASSERT_NE(action, nullptr) << item;
    std::string title;
    WhenModal<FormFileSelect>([&](FormFileSelect* selector) {
      title = selector->windowTitle().toStdString();
      selector->reject();
    });
    action->trigger();
    EXPECT_FALSE(title.empty()) << item;
  }
}

// The selector in its plain and group forms (Open, with New and Copy shown) and
// the new-name prompt, at every test font size (and at a device pixel ratio of
// 2 in the _dpr2 run).
class DialogLayout : public FileSelector {};

TEST_F(DialogLayout, SelectorAndPromptAtEveryFontSize) {
  Write("System/Soil.ftmp", Template("General", {{"Description", ""}}));
  Write("Soil/loam.ksl", "General\r\nDescription\r\nDeep silt loam\r\n");
  Write("System/FieldProject.ftmp", Template("General", {{"Description", ""}}));
  Write("Field/Valley/Farm/Farm.kfp", "General\r\nDescription\r\nThe farm project\r\n");
  const std::string soils = scratch_->Path("Soil");
  const struct {
    const char* name;
    const char* className;
    std::function<void()> open;
  } cases[] = {
      {"FormFileSelect-plain", "Files::FormFileSelect", [] { Shell::FileSelection("Soil", Shell::FOEOpen, ""); }},
      {"FormFileSelect-group", "Files::FormFileSelect",
       [] { Shell::FileSelection("Field Project", Shell::FOEOpen, ""); }},
      {"FormNewName", "Files::FormNewName",
       [&] {
         FormNewName prompt;
         prompt.NewFileName(soils, "ksl", "Soil", true, "loam.ksl", false);
       }},
  };
  for (const auto& c : cases) {
    const auto faults = ModalLayoutFaultsAtEverySize(c.className, c.open, c.name, "files");
    EXPECT_TRUE(faults.empty()) << c.name << platform::guitest::FaultLines(faults);
  }
}

}  // namespace
