// What every document window takes from the shell: registration by its area,
// save results that keep a window open, the three-way save question, the alert
// and OK/Cancel boxes, its own menu items after activation, the display path and
// the template lookup.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <filesystem>

#include "common/ReplaceFile.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "tabula/RecordSet.h"
#include "testarea/TestAreaWindows.h"

namespace fs = std::filesystem;
using namespace DeskTest;
using Shell::Globals;
using Shell::MainWindow;

namespace {

class WindowSeams : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    TestArea::ToggleMenuCalls = 0;
    TestArea::InstallTemplate(scratch_->Root());
  }
  // A document of the test area's editor, read whole.
  std::string PanDocument() {
    const std::string path = scratch_->Path("Evaporation Defaults/pan.ked");
    WriteBytes(path, "General\r\nDescription\tAnnual Evaporation\r\nA pan\t50\r\n");
    return path;
  }
};

TEST_F(WindowSeams, AnAreaRegistersItsWindowsInPlaceOfTheMessage) {
  Shell::FormRegistry::Unregister("FormEvaporationDefaults");
  std::string path = PanDocument();
  Shell::OpenEvaporationDefaults(path);
  EXPECT_TRUE(Shell::LoadedWindows().empty());
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages[0], Shell::NotAvailableMessage("FormEvaporationDefaults"));

  TestArea::RegisterTestAreaWindows();
  Shell::OpenEvaporationDefaults(path);
  EXPECT_EQ(scratch_->Messages.size(), 1u);
  ASSERT_EQ(Shell::LoadedWindows().size(), 1u);
  EXPECT_EQ(Loaded(0)->objectName(), "ChartEditor");
  EXPECT_EQ(dynamic_cast<Shell::DocumentForm*>(Loaded(0))->FileName(), path);
}

TEST_F(WindowSeams, AWindowSetsItsOwnItemsAfterTheShellsActivation) {
  TestArea::RegisterTestAreaWindows();
  Shell::OpenEvaporationDefaults(PanDocument());
  // On its activation, and again once its file is read.
  const int opened = TestArea::ToggleMenuCalls;
  EXPECT_GE(opened, 1);
  EXPECT_TRUE(Enabled("MenuSave"));  // the shell's part ran first and stays
  EXPECT_TRUE(Enabled("MenuSaveChart"));
  EXPECT_TRUE(Enabled("MenuPrintChart"));

  // Another window's activation resets the items; coming back sets them again.
  Shell::OpenCrop(Document("Crop/corn.kcr"));
  EXPECT_FALSE(Enabled("MenuSaveChart"));
  EXPECT_FALSE(Enabled("MenuPrintChart"));
  Activate(Loaded(0));
  EXPECT_EQ(TestArea::ToggleMenuCalls, opened + 1);
  EXPECT_TRUE(Enabled("MenuSaveChartAs"));
  SaveWindowScreenshots(*MainWindow(), "chart-editor-active");
}

// Two windows side by side, the first stopped by the second's title bar when
// the desktop font grows: the first wraps its text and grows down rather than
// cutting it, and each label holds its whole text.
TEST_F(WindowSeams, AWindowThatCannotGrowAcrossWrapsItsText) {
  TestArea::RegisterTestAreaWindows();
  Shell::OpenEvaporationDefaults(PanDocument());
  Shell::OpenCrop(Document("Crop/corn.kcr"));
  QApplication::processEvents();
  const QList<QMdiSubWindow*> frames = MainWindow()->DocumentArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(frames.size(), 2);
  const auto cut = [&] {
    std::vector<std::string> faults;
    for (QMdiSubWindow* frame : frames) {
      if (!frame->rect().contains(frame->widget()->geometry()))
        faults.push_back(frame->windowTitle().toStdString() + ": cut by its frame");
      for (QLabel* label : frame->widget()->findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        const QSize least = label->minimumSizeHint();
        const int high = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : least.height();
        if (label->width() < least.width() || label->height() < high)
          faults.push_back(label->text().toStdString() + ": " + std::to_string(label->width()) + " x " +
                           std::to_string(label->height()) + ", needs " + std::to_string(least.width()) + " x " +
                           std::to_string(high));
      }
    }
    return faults;
  };
  EXPECT_TRUE(cut().empty()) << platform::guitest::FaultLines(cut());
  platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
  WaitFor([&] { return cut().empty(); }, 2000);
  EXPECT_TRUE(cut().empty()) << platform::guitest::FaultLines(cut());
  const QRect secondTitle(frames[1]->pos(), QSize(frames[1]->width(), frames[1]->contentsRect().top()));
  EXPECT_FALSE(frames[0]->geometry().intersects(secondTitle));
}

TEST_F(WindowSeams, TheSaveQuestionClosesOnlyWhenNothingIsLost) {
  struct Case {
    Shell::YesNoCancel Answer;
    bool SaveWrites;
    bool MayClose;
    int Saves;
  } cases[] = {
      {Shell::YesNoCancel::Yes, true, true, 1},
      {Shell::YesNoCancel::Yes, false, false, 1},  // a failed or cancelled save keeps the window
      {Shell::YesNoCancel::No, true, true, 0},
      {Shell::YesNoCancel::Cancel, true, false, 0},
  };
  for (const Case& c : cases) {
    scratch_->SaveAnswer = c.Answer;
    int saves = 0;
    bool mayClose = Shell::SaveQuestionAllowsClose("Save changes to crop: \"corn.kcr\"?", [&] {
      ++saves;
      return c.SaveWrites;
    });
    EXPECT_EQ(mayClose, c.MayClose) << static_cast<int>(c.Answer) << " " << c.SaveWrites;
    EXPECT_EQ(saves, c.Saves) << static_cast<int>(c.Answer) << " " << c.SaveWrites;
  }
  EXPECT_EQ(scratch_->SaveQuestions.back(), "Save changes to crop: \"corn.kcr\"?");
}

// The boxes behind Alert and AskOkCancel: the icon, title and text asked for,
// OK (the default) and Cancel, and true only for OK (Escape is Cancel).
TEST_F(WindowSeams, TheAlertAndOkCancelBoxesShowTheirIconAndButtons) {
  struct Case {
    std::function<bool()> Show;
    QMessageBox::Icon Icon;
    const char* Title;
    QMessageBox::StandardButtons Buttons;
    bool PressOk;  // else Escape
    bool Answer;
  } cases[] = {
      {[] { Shell::ShowAlert("Data Error", "A text"); return true; }, QMessageBox::Critical, "Data Error",
       QMessageBox::Ok, true, true},
      {[] { return Shell::ShowOkCancel(Shell::MessageIcon::Critical, "Data Error", "A text"); }, QMessageBox::Critical,
       "Data Error", QMessageBox::Ok | QMessageBox::Cancel, true, true},
      {[] { return Shell::ShowOkCancel(Shell::MessageIcon::Critical, "Data Error", "A text"); }, QMessageBox::Critical,
       "Data Error", QMessageBox::Ok | QMessageBox::Cancel, false, false},
      {[] { return Shell::ShowOkCancel(Shell::MessageIcon::Warning, "Confirmation", "A text"); }, QMessageBox::Warning,
       "Confirmation", QMessageBox::Ok | QMessageBox::Cancel, false, false},
  };
  for (const Case& c : cases) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QMessageBox::StandardButtons buttons;
    bool okIsDefault = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      icon = box->icon();
      title = box->windowTitle();
      text = box->text();
      buttons = box->standardButtons();
      okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
      if (c.PressOk)
        box->button(QMessageBox::Ok)->click();
      else
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(c.Show(), c.Answer) << c.Title << " " << c.PressOk;
    EXPECT_EQ(icon, c.Icon) << c.Title;
    EXPECT_EQ(title.toStdString(), c.Title);
    EXPECT_EQ(text.toStdString(), "A text");
    EXPECT_EQ(buttons, c.Buttons) << c.Title;
    EXPECT_TRUE(okIsDefault) << c.Title;
  }
}

// A save that cannot write (here: a full disk) leaves the editor open and
// changed, stops Exit, and tells a change check not to read the file.
TEST_F(WindowSeams, AFailedSaveKeepsTheWindowOpenAndStopsExit) {
  TestArea::RegisterTestAreaWindows();
  std::string path = Document("Evaporation Defaults/pan.ked");
  const std::string old = "General\r\nDescription\tAnnual Evaporation\r\nold\t\r\n";
  WriteBytes(path, old);
  Shell::OpenEvaporationDefaults(path);
  QWidget* editor = Loaded(0);
  auto* changes = dynamic_cast<Shell::ChangeTracking*>(editor);
  EXPECT_TRUE(Shell::CheckEvapDefaultsFileChange(path));  // nothing to save: read on
  TestArea::MarkChanged(editor);

  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, ENOSPC);
  scratch_->YesAnswer = true;
  EXPECT_FALSE(Shell::CheckEvapDefaultsFileChange(path));
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  MainWindow()->MenuClose_Click();
  EXPECT_EQ(Shell::LoadedWindows().size(), 1u);
  EXPECT_FALSE(Shell::EndProgram(false));
  EXPECT_FALSE(Shell::ShutDownDone());
  EXPECT_TRUE(changes->Changed());
  EXPECT_EQ(ReadBytes(path), old);
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);

  // No reads the file as it is on disk; Yes with a working save writes it.
  scratch_->YesAnswer = false;
  EXPECT_TRUE(Shell::CheckEvapDefaultsFileChange(path));
  EXPECT_TRUE(changes->Changed());
  scratch_->YesAnswer = true;
  EXPECT_TRUE(Shell::CheckEvapDefaultsFileChange(path));
  EXPECT_FALSE(changes->Changed());
  EXPECT_EQ(ReadBytes(path), "General\r\nDescription\tAnnual Evaporation\r\nsaved\t\r\n");

  TestArea::MarkChanged(editor);
  EXPECT_TRUE(Shell::EndProgram(false));
  EXPECT_TRUE(Shell::ShutDownDone());
}

TEST_F(WindowSeams, TheDisplayPathFollowsThePathOptions) {
  const std::string root = scratch_->Root();
  const int crop = Shell::DocumentTypeIndex("Crop");
  ASSERT_EQ(crop, 7);
  EXPECT_EQ(Shell::DocumentTypeIndex("Template"), -1);
  struct Case {
    bool Primary, App;
    std::string Path;
    int Type;
    std::string Shown;
  } cases[] = {
      {true, true, root + "/Crop/corn.kcr", crop, "corn.kcr"},
      {true, true, root + "/CROP/Wheat/w.kcr", crop, "Wheat/w.kcr"},    // folders compare without case
      {true, true, root + "/Soil/loam.ksl", crop, "Soil/loam.ksl"},     // not under the type's folder
      {false, true, root + "/Crop/corn.kcr", crop, "Crop/corn.kcr"},
      {true, false, root + "/Soil/loam.ksl", crop, root + "/Soil/loam.ksl"},
      {false, false, root + "/Crop/corn.kcr", crop, root + "/Crop/corn.kcr"},
      {true, true, "/elsewhere/corn.kcr", crop, "/elsewhere/corn.kcr"},
      {true, true, root + "/Crop/corn.kcr", -1, "Crop/corn.kcr"},       // no type: no primary folder
      {true, true, root + "/Crop\\Wheat\\w.kcr", crop, "Wheat/w.kcr"},  // read with "/" however stored
      {false, true, root + "/Crop\\corn.kcr", crop, "Crop/corn.kcr"},
      {true, true, "C:\\Kova\\corn.kcr", crop, "C:\\Kova\\corn.kcr"},  // no Linux path: as it is
  };
  for (const Case& c : cases) {
    Globals().PathsRelativeToPrimary = c.Primary;
    Globals().PathsRelativeToApp = c.App;
    EXPECT_EQ(Shell::DisplayPath(c.Path, c.Type), c.Shown) << c.Path << " " << c.Primary << c.App;
  }
}

TEST_F(WindowSeams, TheTemplateComesFromTheExtensionElseTheType) {
  RecordSet& extensions = *Globals().FileExtensionsRS;
  extensions.RemoveFilter();
  extensions.AddRecord(std::vector<VariantValue>{"Type", "Extension", "Template"},
                       std::vector<VariantValue>{std::string("Crop"), std::string("old"),
                                                 std::string("System\\OldCrop.ftmp")});
  const std::string root = scratch_->Root();
  struct Case {
    const char* Type;
    const char* File;
    std::string Template;
  } cases[] = {
      {"Crop", "Crop/corn.OLD", root + "/System/OldCrop.ftmp"},   // the extension's own template, any case
      {"Crop", "Crop/corn.kcr", root + "/System/Crop.ftmp"},      // its row has none: the type's default
      {"Crop", "Crop/corn.xyz", root + "/System/Crop.ftmp"},      // no row: the type's default
      {"Soil", "Crop/corn.old", root + "/System/Soil.ftmp"},      // another type's extension does not count
      {"Bitmap", "Pictures/a.png", ""},                           // a type without a template
      {"Unknown", "x.kcr", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shell::TemplateFor(c.Type, scratch_->Path(c.File)), c.Template) << c.Type << " " << c.File;
  extensions.RemoveFilter();
}

}  // namespace
