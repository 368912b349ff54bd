// The management editor in the running program: the sample rotation opened, a
// year's crop changed, saved and compared with its golden file; the specific
// depths through a unit switch; insert and delete of a year; the crop list and
// its broadcast; the grids' menus; a failed write; help, pictures and layout.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QPointer>
#include <QTest>

#include "cellmat/EntryGrid.h"
#include "cellmat/FormAddRecord.h"
#include "common/ReplaceFile.h"
#include "inkwell/EntryList.h"
#include "kovadesk/fieldinputs/FieldInputsWindows.h"
#include "kovadesk/fieldinputs/FormCrop.h"
#include "kovadesk/fieldinputs/FormManagement.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/GridMenus.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "tabula/RecordSet.h"

namespace FieldInputs {
namespace {

const std::string kGolden = KOVA_FIELDINPUTS_TEST_DATA;

class ManagementWindowTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterFieldInputsWindows();
  }
  void TearDown() override {
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    DeskTest::ProgramTest::TearDown();
  }
  FormManagement* Open(const std::string& path) {
    Shell::OpenManagement(path);
    FormManagement* window = nullptr;
    for (const auto& w : Shell::LoadedWindows())
      if (auto* e = qobject_cast<FormManagement*>(w.Widget.data()); e && e->FileName() == path) window = e;
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    }
    return window;
  }
  std::string Sample() { return scratch_->Path("Management/sandy-loam.kmg"); }
};

TEST_F(ManagementWindowTest, SampleOpensEditsSavesAndReadsBack) {
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Management: sandy-loam.kmg");
  EXPECT_EQ(window->Description().toStdString(), "Corn, soybean, winter wheat; sprinkler irrigation on fixed dates");
  EXPECT_EQ(window->NumberRotationYears(), 3);
  EXPECT_EQ(window->CurrentRotationYear(), 1);
  EXPECT_EQ(window->CurrentTimingOption(), 2);
  EXPECT_EQ(window->CurrentDepthOption(), 2);
  EXPECT_FALSE(window->TimingList()->isEnabled());
  EXPECT_EQ(window->MethodList()->currentText(), "Sprinkler");
  EXPECT_FALSE(window->Changed());
  // The crop list holds the three sample crops with their descriptions.
  InkWell::EntryList& crops = *window->CropList();
  const int32_t corn = crops.FindKey("Crop/corn.kcr") > 0 ? crops.FindKey("Crop/corn.kcr") : crops.FindKey("Crop\\corn.kcr");
  ASSERT_GT(corn, 0);
  EXPECT_EQ(crops.Description(corn), "Corn, grain, sample study");

  // Year 2's crop becomes wheat.
  RecordSet& rotation = *window->Tables().Rotation;
  rotation.SetAbsolutePosition(2);
  EXPECT_EQ(window->CurrentRotationYear(), 2);
  rotation.SetValueString("Crop\\wheat.kcr", "Crop File");
  rotation.UpdateRecord();
  window->RotationGrid()->RefreshControlData();
  emit window->RotationGrid()->TextChanged(2, 2);
  ASSERT_TRUE(window->Changed());
  ASSERT_TRUE(window->SaveData());
  EXPECT_TRUE(DeskTest::FileMatchesGolden(Sample(), kGolden + "/sandy-loam-edited.kmg"));
  window->CloseForm();
  QApplication::processEvents();

  FormManagement* again = Open(Sample());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Tables().Rotation->RecordValueString(2, "Crop File"), "Crop\\wheat.kcr");
  // SI and back: the specific depths of every year come back, and nothing to save.
  RecordSet& timing = *again->Tables().TimingValues;
  ASSERT_GT(timing.RecordCount(), 0);
  EXPECT_DOUBLE_EQ(timing.RecordValueNumber(1, "Value"), 1);
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_NEAR(timing.RecordValueNumber(1, "Value"), 2.54, 1e-9);
  EXPECT_EQ(again->Tables().Irrigation->ValueString("Depth Units"), "cm");
  Shell::SetUnitSystem(Shell::English);
  EXPECT_NEAR(timing.RecordValueNumber(1, "Value"), 1, 1e-9);
  EXPECT_FALSE(again->Changed());
}

// A new file: one rotation year with an "Irrigation" record of the method
// "None", no options chosen, and nothing to save.
TEST_F(ManagementWindowTest, ANewFileHasOneYear) {
  FormManagement* window = Open(scratch_->Path("Management/new.kmg"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->NumberRotationYears(), 1);
  EXPECT_EQ(window->Tables().Rotation->RecordCount(), 1);
  ASSERT_EQ(window->Tables().Irrigation->RecordCount(), 1);
  EXPECT_EQ(window->Tables().Irrigation->RecordValueString(1, "Irrigation Method"), "None");
  EXPECT_EQ(window->MethodList()->currentText(), "None");
  EXPECT_EQ(window->TimingList()->currentIndex(), -1);
  EXPECT_EQ(window->DepthList()->currentIndex(), -1);
  EXPECT_FALSE(window->Changed());
  // Deleting the only year empties the rotation; Add makes year 1 again.
  window->DeleteRotationYear();
  EXPECT_EQ(window->NumberRotationYears(), 0);
  EXPECT_EQ(window->Tables().Rotation->RecordCount(), 0);
  window->AddRotationYear();
  EXPECT_EQ(window->NumberRotationYears(), 1);
  EXPECT_EQ(window->CurrentRotationYear(), 1);
  EXPECT_EQ(window->Tables().Irrigation->RecordCount(), 1);
}

// Insert before year 1 and delete year 2 keep every table in step; deleting
// the only year empties the rotation.
TEST_F(ManagementWindowTest, InsertAndDeleteYears) {
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  window->InsertRotationYear();
  EXPECT_EQ(window->NumberRotationYears(), 4);
  EXPECT_EQ(window->CurrentRotationYear(), 1);
  EXPECT_EQ(window->MethodList()->currentText(), "None");
  window->ShowRotationYear(2);
  EXPECT_EQ(window->MethodList()->currentText(), "Sprinkler");
  EXPECT_GT(window->Tables().TimingValues->RecordCount(), 0);
  window->DeleteRotationYear();
  EXPECT_EQ(window->NumberRotationYears(), 3);
  EXPECT_EQ(window->CurrentRotationYear(), 2);
  EXPECT_EQ(window->Tables().Rotation->RecordValueString(2, "Crop File"), "Crop\\soybean.kcr");
  EXPECT_TRUE(window->Changed());
}

// The grids' menus add and delete as the window's buttons do: a year deleted
// through the rotation grid's menu goes from every per-year table and the later
// years move down; a year added through the year grid's menu is the next one,
// shown with its irrigation record; a row added to a per-year grid belongs to
// the year shown; the depth grid offers no "Add Row" while its Add button is off.
TEST_F(ManagementWindowTest, GridMenusAddAndDeleteAsTheButtonsDo) {
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  const ManagementTables& t = window->Tables();
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(*window->RotationGrid(), 2, 0, "Delete Row"));
  EXPECT_EQ(window->NumberRotationYears(), 2);
  EXPECT_EQ(window->CurrentRotationYear(), 2);
  ASSERT_EQ(t.Rotation->RecordCount(), 2);
  EXPECT_EQ(t.Rotation->RecordValueNumber(2, kYear), 2);
  EXPECT_EQ(t.Rotation->RecordValueString(2, "Crop File"), "Crop\\wheat.kcr");
  EXPECT_TRUE(window->Changed());
  // Year 2 is the former year 3 in every per-year table, year 1 kept its own.
  EXPECT_EQ(t.TimingValues->RecordCount(), 7);
  EXPECT_EQ(t.Applied->RecordCount(), 1);
  EXPECT_EQ(t.Irrigation->RecordCount(), 1);
  window->ShowRotationYear(1);
  EXPECT_EQ(t.TimingValues->RecordCount(), 12);
  EXPECT_EQ(t.Applied->RecordCount(), 2);

  window->TabsControl()->setCurrentIndex(1);
  auto* years = window->findChild<CellMat::EntryGrid*>("EGRotationYear");
  ASSERT_NE(years, nullptr);
  years->RunAddDialog = [](CellMat::FormAddRecord& form) { form.Ok(); };
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(*years, 1, 1, "Add Row"));
  EXPECT_EQ(window->NumberRotationYears(), 3);
  EXPECT_EQ(window->CurrentRotationYear(), 3);
  ASSERT_EQ(t.Rotation->RecordCount(), 3);
  EXPECT_EQ(t.Rotation->RecordValueNumber(3, kYear), 3);
  ASSERT_EQ(t.Irrigation->RecordCount(), 1);
  EXPECT_EQ(t.Irrigation->RecordValueNumber(1, kYear), 3);
  EXPECT_EQ(t.Irrigation->RecordValueString(1, "Irrigation Method"), "None");

  auto* chemistry = window->findChild<CellMat::EntryGrid*>("EGIrrigChem");
  ASSERT_NE(chemistry, nullptr);
  chemistry->RunAddDialog = [](CellMat::FormAddRecord& form) {
    form.EG().SetValue(2, 1, VariantValue(2.5));
    form.Ok();
  };
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(*chemistry, 1, 0, "Add Row"));
  ASSERT_EQ(t.Chemistry->RecordCount(), 1);
  EXPECT_EQ(t.Chemistry->RecordValueNumber(1, kYear), 3);
  EXPECT_EQ(t.Chemistry->RecordValueNumber(1, "Salinity"), 2.5);

  // Year 1's depths are its timing values ("Specific Depth"): nothing to add here.
  window->ShowRotationYear(1);
  ASSERT_EQ(window->CurrentDepthOption(), 2);
  window->DepthGrid()->RunAddDialog = [](CellMat::FormAddRecord& form) { form.Cancel(); };
  EXPECT_FALSE(DeskTest::ChooseGridMenuItem(*window->DepthGrid(), 1, 0, "Add Row"));
  EXPECT_EQ(t.TimingValues->RecordCount(), 12);

  // Saved and opened again: three years, each table in step.
  ASSERT_TRUE(window->SaveData());
  window->CloseForm();
  QApplication::processEvents();
  FormManagement* again = Open(Sample());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->NumberRotationYears(), 3);
  again->ShowRotationYear(2);
  EXPECT_EQ(again->Tables().TimingValues->RecordCount(), 7);
  again->ShowRotationYear(3);
  EXPECT_EQ(again->Tables().Chemistry->RecordCount(), 1);
}

// A crop editor's save reaches the crop list; a failed write keeps the window changed.
TEST_F(ManagementWindowTest, CropBroadcastAndFailedWrite) {
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  std::string bytes = DeskTest::ReadBytes(scratch_->Path("Crop/corn.kcr"));
  bytes.replace(bytes.find("Corn, grain"), 11, "Corn, silage");
  DeskTest::WriteBytes(scratch_->Path("Crop/corn.kcr"), bytes);
  Shell::UpdateCrop(scratch_->Path("Crop/corn.kcr"));
  InkWell::EntryList& crops = *window->CropList();
  bool found = false;
  for (int32_t k = 1; k <= crops.NumberEntries(); ++k)
    found |= crops.Description(k) == "Corn, silage, sample study";
  EXPECT_TRUE(found);

  window->AddRotationYear();
  EXPECT_EQ(window->NumberRotationYears(), 4);
  const std::string before = DeskTest::ReadBytes(Sample());
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, 28);
  EXPECT_FALSE(window->SaveData());
  EXPECT_TRUE(window->Changed());
  EXPECT_EQ(DeskTest::ReadBytes(Sample()), before);
  EXPECT_EQ(window->NumberRotationYears(), 4);
}

// The user chose to save an open, changed crop editor and its write failed:
// the crop list keeps the entry's description (not what the file on disk says).
TEST_F(ManagementWindowTest, AFailedCropSaveKeepsTheListEntry) {
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  const std::string crop = scratch_->Path("Crop/corn.kcr");
  Shell::OpenCrop(crop);
  FormCrop* editor = nullptr;
  for (const auto& w : Shell::LoadedWindows())
    if (auto* e = qobject_cast<FormCrop*>(w.Widget.data())) editor = e;
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return editor->Loaded(); }));
  editor->CanopyBox()->SetValueString("0.2");
  ASSERT_TRUE(editor->Changed());
  std::string bytes = DeskTest::ReadBytes(crop);
  bytes.replace(bytes.find("Corn, grain"), 11, "Corn, silage");
  DeskTest::WriteBytes(crop, bytes);

  scratch_->YesAnswer = true;  // save the open editor first
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, 28);
  Shell::UpdateCrop(crop);
  EXPECT_EQ(scratch_->Questions.size(), 1u);
  EXPECT_TRUE(editor->Changed());
  InkWell::EntryList& crops = *window->CropList();
  int32_t entry = 0;
  for (int32_t k = 1; k <= crops.NumberEntries(); ++k)
    if (crops.Key(k).find("corn.kcr") != std::string::npos) entry = k;
  ASSERT_GT(entry, 0);
  EXPECT_EQ(crops.Description(entry), "Corn, grain, sample study");
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
}

// Timing option 5 needs a soil layer from 2 to 20 before Save & Exit saves.
TEST_F(ManagementWindowTest, SoilLayerCheckOfSaveAndExit) {
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  window->TabsControl()->setCurrentIndex(1);
  window->SetIrrigDepth(1);
  window->SetIrrigTiming(5);
  EXPECT_TRUE(window->ExtraBox()->parentWidget()->isVisibleTo(window));
  const std::string before = DeskTest::ReadBytes(Sample());
  RecordSet& irrigation = *window->Tables().Irrigation;
  auto setLayer = [&](VariantValue layer) {
    irrigation.SetValue(layer, "Soil Layer");
    irrigation.UpdateRecord();
    window->ExtraBox()->RefreshControlData();
  };
  for (int32_t layer : {0, 1, 21}) {
    scratch_->Messages.clear();
    setLayer(layer == 0 ? VariantValue::Null() : VariantValue(layer));
    window->SaveExitButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(scratch_->Messages.size(), 1u) << layer;
    EXPECT_EQ(scratch_->Messages[0],
              "The value for Irrigation Timing Soil Layer must be between 2 and 20.\nEnter an appropriate value.");
    EXPECT_EQ(DeskTest::ReadBytes(Sample()), before);
  }
  setLayer(VariantValue(int32_t{20}));
  QPointer<FormManagement> alive(window);
  window->SaveExitButton()->click();
  EXPECT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
  EXPECT_NE(DeskTest::ReadBytes(Sample()), before);
}

// Showing a year writes nothing: a click on a year (the rotation's current
// record moving to it) gives it no timing row it did not have and leaves the
// window unchanged, and Add and Insert give the new year no timing rows either.
// Save & Exit then writes the timing rows the file had, and no others.
TEST_F(ManagementWindowTest, ShowingAYearAddsNoTimingRowsAndChangesNothing) {
  // The sample, and the sample without year 2's timing rows.
  const std::string sample = DeskTest::ReadBytes(Sample());
  std::string bare;
  int timingRows = 0;
  for (size_t at = 0; at < sample.size();) {
    const size_t end = std::min(sample.find('\n', at), sample.size() - 1) + 1;
    const std::string line = sample.substr(at, end - at);
    const bool timing = line.find(", 200") != std::string::npos && line.size() > 2 && line[1] == '\t' &&
                        line.find("\t1\r") != std::string::npos && line.find("Sprinkler") == std::string::npos;
    if (!(timing && line[0] == '2')) bare += line;
    if (timing && line[0] != '2') ++timingRows;
    at = end;
  }
  ASSERT_EQ(timingRows, 19);
  const std::string withoutYear2 = scratch_->Path("Management/no-year-2-timing.kmg");
  DeskTest::WriteBytes(withoutYear2, bare);
  struct Case {
    std::string Path;
    int32_t Year2Rows;
  };
  for (const Case& c : {Case{Sample(), 8}, Case{withoutYear2, 0}}) {
    SCOPED_TRACE(c.Path);
    FormManagement* window = Open(c.Path);
    ASSERT_NE(window, nullptr);
    window->TabsControl()->setCurrentIndex(1);
    QApplication::processEvents();
    RecordSet& timing = *window->Tables().TimingValues;
    ASSERT_EQ(timing.RecordCount(), 12);
    window->Tables().Rotation->SetAbsolutePosition(2);
    ASSERT_EQ(window->CurrentRotationYear(), 2);
    EXPECT_EQ(timing.RecordCount(), c.Year2Rows);
    EXPECT_FALSE(window->Changed());
    window->Tables().Rotation->SetAbsolutePosition(1);
    ASSERT_EQ(window->CurrentRotationYear(), 1);
    EXPECT_EQ(timing.RecordCount(), 12);
    EXPECT_FALSE(window->Changed());
    window->AddRotationYear();
    ASSERT_EQ(window->CurrentRotationYear(), 4);
    EXPECT_EQ(timing.RecordCount(), 0);
    window->ShowRotationYear(1);
    window->InsertRotationYear();
    ASSERT_EQ(window->CurrentRotationYear(), 1);
    EXPECT_EQ(timing.RecordCount(), 0);
    QPointer<FormManagement> alive(window);
    window->SaveExitButton()->click();
    ASSERT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
    const std::string saved = DeskTest::ReadBytes(c.Path);
    int rows = 0;
    for (const char* year : {", 2001\t", ", 2002\t", ", 2003\t"})
      for (size_t at = saved.find(year); at != std::string::npos; at = saved.find(year, at + 1)) ++rows;
    EXPECT_EQ(rows, 12 + c.Year2Rows + 7);
  }
}

// The captions of the irrigation and nitrogen tabs, labels by name and grid
// columns by number.
TEST_F(ManagementWindowTest, CaptionsNameTheNitrogenFormsAndTheirLimits) {
  const bool nutrientsBefore = Shell::Globals().NutrientsEnabled;
  Shell::Globals().NutrientsEnabled = true;
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  struct Label {
    const char *Name, *Text;
  };
  for (const Label& c : {Label{"LMaxAnnualNitrate", "Max Annual Nitrate-N:"},
                         Label{"LTotalResidueNitrogen", "Total Residue Nitrogen:"},
                         Label{"LTotalCropNitrogenUptake", "Annual Crop Uptake:"},
                         Label{"LApplicationNote", "Note: These values do not include application losses"}}) {
    auto* label = window->findChild<QLabel*>(c.Name);
    ASSERT_NE(label, nullptr) << c.Name;
    EXPECT_EQ(label->text().toStdString(), c.Text) << c.Name;
  }
  struct Column {
    const char* Grid;
    int32_t Number;
    const char* Caption;
  };
  for (const Column& c : {Column{"EGIrrigChem", 1, "Date From"}, Column{"EGIrrigChem", 2, "Salinity"},
                          Column{"EGIrrigChem", 3, "Nitrate-N"}, Column{"EGIrrigChem", 4, "Tracer"},
                          Column{"EGAppChem", 1, "Date"}, Column{"EGAppChem", 2, "Nitrate-N"},
                          Column{"EGAppChem", 3, "Ammonia-N"}, Column{"EGAppChem", 4, "Urea-N"},
                          Column{"EGAppChem", 5, "Tracer"}, Column{"EGRotation", 1, "Rotation Year"},
                          Column{"EGRotationYear", 1, "Rotation Year"},
                          Column{"EGRotationYearNitrogen", 1, "Rotation Year"}}) {
    auto* grid = window->findChild<CellMat::EntryGrid*>(c.Grid);
    ASSERT_NE(grid, nullptr) << c.Grid;
    EXPECT_EQ(grid->ColumnCaption(c.Number).toStdString(), c.Caption) << c.Grid << " " << c.Number;
  }
  auto* applied = window->findChild<QGroupBox*>("FAppliedChemicals");
  ASSERT_NE(applied, nullptr);
  EXPECT_EQ(applied->title().toStdString(), "Applied Chemicals");
  for (const char* part : {"LApplicationNote", "EGAppChem", "CBAddAppChem", "CBDeleteAppChem"})
    EXPECT_TRUE(applied->findChild<QWidget*>(part)) << part;
  Shell::Globals().NutrientsEnabled = nutrientsBefore;
}

// The nitrogen tab lists the rotation years as the irrigation tab does: it
// shows every year with the one shown marked, and a click on a year there shows
// that year's nitrogen values on every tab.
TEST_F(ManagementWindowTest, TheNitrogenTabListsTheRotationYears) {
  const bool nutrientsBefore = Shell::Globals().NutrientsEnabled;
  Shell::Globals().NutrientsEnabled = true;
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  window->parentWidget()->resize(1100, 700);
  window->TabsControl()->setCurrentIndex(2);
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window->parentWidget(), "management-nitrogen", "fieldinputs");
  auto* years = window->findChild<CellMat::EntryGrid*>("EGRotationYearNitrogen");
  ASSERT_NE(years, nullptr);
  EXPECT_TRUE(years->isVisibleTo(window->TabsControl()->widget(2)));
  EXPECT_TRUE(years->isVisible());
  for (int32_t row = 1; row <= 3; ++row) {
    EXPECT_TRUE(years->R(row)->isVisible()) << row;
    EXPECT_EQ(years->ValueNumber(1, row), row);
  }
  EXPECT_EQ(years->CurrentRow(), 1);
  years->SetEntryFocus(1, 3);
  QApplication::processEvents();
  EXPECT_EQ(window->CurrentRotationYear(), 3);
  EXPECT_EQ(years->CurrentRow(), 3);
  EXPECT_EQ(window->Tables().Applied->RecordCount(), 1);
  EXPECT_FALSE(window->Changed());
  Shell::Globals().NutrientsEnabled = nutrientsBefore;
}

// The irrigation water's nitrate limit is a nutrient input: without them its
// row is hidden with the nitrogen tab.
TEST_F(ManagementWindowTest, TheNitrateLimitShowsOnlyWithTheNutrientInputs) {
  const bool nutrientsBefore = Shell::Globals().NutrientsEnabled;
  for (const bool nutrients : {true, false}) {
    Shell::Globals().NutrientsEnabled = nutrients;
    FormManagement* window = Open(Sample());
    ASSERT_NE(window, nullptr);
    window->TabsControl()->setCurrentIndex(1);
    QApplication::processEvents();
    for (const char* name : {"LMaxAnnualNitrate", "NitrateBox", "DCMaxAnnualNitrateUnits"}) {
      auto* part = window->findChild<QWidget*>(name);
      ASSERT_NE(part, nullptr) << name;
      EXPECT_EQ(part->isVisibleTo(window), nutrients) << name << " nutrients " << nutrients;
    }
    EXPECT_EQ(window->TabsControl()->isTabVisible(2), nutrients);
    // The other values of the row's grid stay in view either way.
    EXPECT_TRUE(window->findChild<QWidget*>("EBMaxDepth")->isVisibleTo(window));
    QPointer<FormManagement> alive(window);
    window->CancelButton()->click();
    ASSERT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
  }
  Shell::Globals().NutrientsEnabled = nutrientsBefore;
}

TEST_F(ManagementWindowTest, HelpPicturesAndLayout) {
  FormManagement* window = Open(Sample());
  ASSERT_NE(window, nullptr);
  // The rotation tab's picture, then the checks on the irrigation tab.
  window->parentWidget()->resize(1100, 700);
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window->parentWidget(), "management-rotation", "fieldinputs");
  window->TabsControl()->setCurrentIndex(1);
  DeskTest::CheckHelpPicturesAndLayout(*window, "Management.htm", "management", {1100, 700}, [] {
    auto* w = new FormManagement;
    w->resize(w->minimumSizeHint());
    return w;
  }, "fieldinputs");
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Save & Exit and Cancel in view, no sideways
// scrolling, no control cut.
TEST_F(ManagementWindowTest, FitsTheMainWindowAtEverySize) {
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open(Sample()); }, "management", "fieldinputs");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// Every grid column shows whole, at its own size and maximised, at every test
// font size: each caption and its units within its header, each value within
// its cell, each grid whole where it stands; on every tab, with the sample's
// specific dates and depths and with the options that show a value column
// beside the dates.
TEST_F(ManagementWindowTest, EveryGridColumnShowsWhole) {
  struct Options {
    int32_t Timing, Depth;
  };
  const Options cases[] = {{2, 2}, {1, 1}, {3, 3}, {5, 5}, {9, 6}};
  Shell::MDIFormMain* main = Shell::MainWindow();
  ASSERT_NE(main, nullptr);
  const QSize before = main->size();
  const bool nutrientsBefore = Shell::Globals().NutrientsEnabled;
  Shell::Globals().NutrientsEnabled = true;  // the nitrogen tab too
  std::vector<std::string> faults;
  platform::guitest::AtEveryTestFontSize([&](double points) {
    main->showNormal();
    main->resize(DeskTest::MainWindowSizeAt(points));
    QApplication::processEvents();
    FormManagement* window = Open(Sample());
    ASSERT_NE(window, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    for (const bool maximised : {false, true}) {
      if (maximised) frame->showMaximized();
      for (const Options& o : cases) {
        window->SetIrrigDepth(o.Depth);
        window->SetIrrigTiming(o.Timing);
        for (int tab = 0; tab < window->TabsControl()->count(); ++tab) {
          if (!window->TabsControl()->isTabVisible(tab)) continue;
          window->TabsControl()->setCurrentIndex(tab);
          for (int i = 0; i < 10; ++i) QApplication::processEvents();
          for (const std::string& fault : DeskTest::CutColumnFaults(*window))
            faults.push_back(std::to_string(static_cast<int>(points)) + " pt" + (maximised ? " maximised" : "") +
                             ", options " + std::to_string(o.Timing) + "/" + std::to_string(o.Depth) + ", tab " +
                             window->TabsControl()->tabText(tab).toStdString() + ": " + fault);
        }
      }
    }
    window->Document().SetChanged(false);
    window->CloseForm();
    QApplication::processEvents();
  });
  main->resize(before);
  Shell::Globals().NutrientsEnabled = nutrientsBefore;
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace FieldInputs
