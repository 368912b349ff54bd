// The climate data editor in the running program: the read on the worker (held,
// cancelled, closed), units, saving back in inches and degrees Fahrenheit, the
// grid's menu, a failed write, the check report in the text viewer, pictures and layout.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cellmat/EntryGrid.h"
#include "cellmat/EntryRow.h"
#include "cellmat/FormAddRecord.h"
#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "commongui/HelpPages.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/climate/ClimateWindows.h"
#include "kovadesk/climate/FormClimateData.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/GridMenus.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "platform/Fonts.h"
#include "platform/Screen.h"
#include "platform/testing/GuiTesting.h"
#include "platform/testing/PageChecks.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"
#include "widgetpack/ProgressDisplay.h"

namespace Climate {
namespace {

const std::string kData = KOVA_CLIMATE_TEST_DATA;

class ClimateDataWindowTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterClimateWindows();
    Viewers::RegisterViewersWindows();
  }
  void TearDown() override {
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    Shell::SetCommonDialog(nullptr);
    DeskTest::ProgramTest::TearDown();
  }
  // Copies a fixture into the data root's climate data folder.
  std::string Fixture(const std::string& name) {
    const std::string path = scratch_->Path("Climate Data/" + name);
    std::filesystem::copy_file(kData + "/" + name, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  FormClimateData* Open(const std::string& path, bool wait = true,
                        std::function<void(Runs::JobControl&, int32_t)> hook = {}) {
    QWidget* window = Shell::LoadForm("FormClimateData");
    auto* editor = qobject_cast<FormClimateData*>(window);
    EXPECT_NE(editor, nullptr);
    if (!editor) return nullptr;
    editor->ReadingHook = std::move(hook);
    editor->SetFileName(path);
    Shell::ShowForm(window);
    if (wait) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return editor->Loaded(); }, 20000));
    }
    return editor;
  }
  static double Value(FormClimateData& w, int record, const char* field) {
    return w.Table()->RecordValue(record, field).ToDouble();
  }
};

TEST_F(ClimateDataWindowTest, SampleOpensInTheBackgroundAndSavesUnchanged) {
  const std::string path = scratch_->Path("Climate Data/sample-site.kcd");
  const std::string before = DeskTest::ReadBytes(path);
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Description().toStdString(), "Sample Site");
  EXPECT_EQ(w->StartDateText().toStdString(), "Jan 01, 2001");
  EXPECT_EQ(w->EndDateText().toStdString(), "Dec 31, 2020");
  EXPECT_EQ(w->Table()->RecordCount(), 7305);
  EXPECT_FALSE(w->Changed());
  EXPECT_FALSE(w->Partial());
  ASSERT_TRUE(w->SaveData());
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
}

// A climate data file past a document bound is refused, its background read
// stopped at the bound (a long line after a thousand days) or never begun (a
// sparse file of 2 GiB): told once, naming the bound, and the window closes.
TEST_F(ClimateDataWindowTest, AFilePastADocumentBoundIsRefusedNamingTheBound) {
  const std::string sample = DeskTest::ReadBytes(scratch_->Path("Climate Data/sample-site.kcd"));
  const size_t day = sample.find("\r\n09/10/2003\t");
  ASSERT_NE(day, std::string::npos);
  const std::string sparse = scratch_->Path("Climate Data/huge.kcd"), longLine = scratch_->Path("Climate Data/long.kcd");
  DeskTest::WriteBytes(sparse, sample);
  std::filesystem::resize_file(sparse, uint64_t{2} << 30);
  DeskTest::WriteBytes(longLine, sample.substr(0, day + 2) + std::string(70000, '1') + sample.substr(day));
  const int lineOfLong = static_cast<int>(std::count(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(day), '\n')) + 2;
  const std::pair<std::string, std::string> cases[] = {
      {sparse, "\"huge.kcd\" cannot be opened: it is larger than 64 MiB (67,108,864 bytes), the most a data file may hold."},
      {longLine, "\"long.kcd\" cannot be opened: its line " + std::to_string(lineOfLong) +
                     " is longer than 64 KiB (65,536 characters), the most a line may hold."},
  };
  for (const auto& [path, told] : cases) {
    SCOPED_TRACE(path);
    scratch_->Messages.clear();
    const size_t errors = scratch_->ErrorReports();
    Open(path, false);
    EXPECT_TRUE(DeskTest::WaitFor([] { return Shell::LoadedWindows().empty(); }, 20000));
    EXPECT_EQ(scratch_->ErrorReports(), errors);
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_EQ(scratch_->Messages[0].toStdString(), told);
  }
}

TEST_F(ClimateDataWindowTest, EditSaveReopenAndUnitRoundTrip) {
  const std::string path = Fixture("station.kcd");
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Description().toStdString(), "Mill Creek");
  // A value typed into the grid's first row, precipitation column.
  w->Grid()->R(1)->EB(2)->SetValueString("0.5");
  EXPECT_TRUE(w->Changed());
  EXPECT_DOUBLE_EQ(Value(*w, 1, "Precipitation"), 0.5);
  // SI and back leaves the values as they were (within rounding).
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_NEAR(Value(*w, 1, "Precipitation"), 12.7, 1e-9);
  EXPECT_NEAR(Value(*w, 1, "Maximum Temperature"), -0.5555555555555556, 1e-9);
  EXPECT_EQ(w->CheckInputs().PrecipitationUnits, "mm");
  EXPECT_EQ(w->Grid()->ColumnMaxValue(2), 508);  // 600 mm is refused, as 24 in is
  EXPECT_EQ(w->Grid()->ColumnMinValue(6), -40);
  EXPECT_NEAR(w->CheckInputs().WaterMaximum[0], 76.2, 1e-9);
  Shell::SetUnitSystem(Shell::English);
  EXPECT_NEAR(Value(*w, 1, "Precipitation"), 0.5, 1e-12);
  EXPECT_NEAR(w->CheckInputs().WaterMaximum[0], 3.0, 1e-12);
  EXPECT_NEAR(w->CheckInputs().MinimumTemperature, -20, 1e-12);
  ASSERT_TRUE(w->SaveData());
  EXPECT_FALSE(w->Changed());
  EXPECT_TRUE(DeskTest::FileMatchesGolden(path, kData + "/station-edited.kcd"));
  w->CloseForm();
  QApplication::processEvents();
  // Read again: the same values, the extra column kept.
  FormClimateData* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_DOUBLE_EQ(Value(*again, 1, "Precipitation"), 0.5);
  EXPECT_TRUE(again->Table()->RecordValue(3, "Precipitation").IsMissing());
  ASSERT_TRUE(again->SaveData());
  EXPECT_TRUE(DeskTest::FileMatchesGolden(path, kData + "/station-edited.kcd"));
}

// The grid's menu deletes and adds days as the window's buttons do: each is a
// change of the document, so the close asks to save it.
TEST_F(ClimateDataWindowTest, GridMenuDeletesAndAddsAsTheButtonsDo) {
  const std::string path = Fixture("station.kcd");
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  const int32_t before = w->Table()->RecordCount();
  ASSERT_GE(before, 2);
  const double day = w->Table()->RecordValueNumber(2, "Date");
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(*w->Grid(), 2, 0, "Delete Row"));
  EXPECT_EQ(w->Table()->RecordCount(), before - 1);
  EXPECT_TRUE(w->Changed());
  ASSERT_TRUE(w->SaveData());
  w->Grid()->RunAddDialog = [&](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue::Date(day));
    form.Ok();
  };
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(*w->Grid(), 1, 1, "Add Row"));
  EXPECT_EQ(w->Table()->RecordCount(), before);
  EXPECT_TRUE(w->Changed());
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  w->CloseForm();
  QApplication::processEvents();
  EXPECT_EQ(scratch_->SaveQuestions.size(), 1u);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
}

TEST_F(ClimateDataWindowTest, AFileInMillimetresAndCelsiusIsSavedInInchesAndFahrenheit) {
  const std::string path = Fixture("si.kcd");
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(Value(*w, 1, "Precipitation"), 1.0, 1e-12);
  EXPECT_NEAR(Value(*w, 1, "Maximum Temperature"), 77, 1e-9);
  EXPECT_NEAR(Value(*w, 1, "Minimum Temperature"), -40, 1e-9);
  ASSERT_TRUE(w->SaveData());
  EXPECT_TRUE(DeskTest::FileMatchesGolden(path, kData + "/si-saved.kcd"));
}

// A column whose unit is of another kind than the one shown stays as stored and is named once.
TEST_F(ClimateDataWindowTest, AColumnOfAnotherKindIsToldAndSavedUnchanged) {
  const std::string path = Fixture("odd.kcd");
  const std::string before = DeskTest::ReadBytes(path);
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_NE(scratch_->Messages[0].toStdString().find("Precipitation (\u00b0C)"), std::string::npos);
  Shell::SetUnitSystem(Shell::SI);
  Shell::SetUnitSystem(Shell::English);
  EXPECT_EQ(scratch_->Messages.size(), 1u);
  ASSERT_TRUE(w->SaveData());
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
}

// A failed write keeps the window open and changed, its values in the units shown.
TEST_F(ClimateDataWindowTest, AFailedWriteKeepsTheWindowOpenInTheUnitsShown) {
  const std::string path = Fixture("station.kcd");
  const std::string before = DeskTest::ReadBytes(path);
  Shell::SetUnitSystem(Shell::SI);
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->Grid()->R(1)->EB(2)->SetValueString("10");
  ASSERT_TRUE(w->Changed());
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Rename, 28);
  QPointer<FormClimateData> alive(w);
  w->SaveExitButton()->click();
  QApplication::processEvents();
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(w->Changed());
  EXPECT_NEAR(Value(*w, 1, "Precipitation"), 10, 1e-9);
  EXPECT_EQ(w->Table()->GetField("Precipitation")->Units(), "mm");
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
  // Closing asks; Yes tries the save again, which fails: the window stays.
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  w->CloseForm();
  QApplication::processEvents();
  ASSERT_FALSE(alive.isNull());
  EXPECT_EQ(scratch_->SaveQuestions.size(), 1u);
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  Shell::SetUnitSystem(Shell::English);
}

// A unit switch while the read is held at a line waits for the whole table;
// closing the window then cancels the read without blocking.
TEST_F(ClimateDataWindowTest, UnitSwitchAndCloseWhileTheReadIsHeld) {
  const std::string path = scratch_->Path("Climate Data/sample-site.kcd");
  std::atomic<bool> held{false}, release{false};
  auto hook = [&](Runs::JobControl& control, int32_t line) {
    if (line < 1000) return;
    held = true;
    while (!release && !control.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  };
  FormClimateData* w = Open(path, false, hook);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return held.load(); }));
  EXPECT_TRUE(w->Reading());
  EXPECT_FALSE(w->Loaded());
  EXPECT_FALSE(w->SaveData());  // no second command while reading
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(w->Table(), nullptr);
  release = true;
  ASSERT_TRUE(DeskTest::WaitFor([&] { return w->Loaded(); }, 20000));
  EXPECT_EQ(w->Table()->GetField("Precipitation")->Units(), "mm");
  EXPECT_NEAR(Value(*w, 1, "Precipitation"), 0.03 * 25.4, 1e-9);  // converted once
  Shell::SetUnitSystem(Shell::English);
  w->CloseForm();
  QApplication::processEvents();

  held = false;
  release = false;
  QPointer<FormClimateData> second(Open(path, false, hook));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return held.load(); }));
  second->CloseForm();  // cancels the read and waits in a local event loop
  EXPECT_TRUE(DeskTest::WaitFor([&] { return second.isNull(); }));
}

// Cancel on the progress display leaves a partial document that Save never writes over its file.
TEST_F(ClimateDataWindowTest, ACancelledReadIsNeverSavedOverItsFile) {
  const std::string path = scratch_->Path("Climate Data/sample-site.kcd");
  const std::string before = DeskTest::ReadBytes(path);
  std::atomic<bool> held{false};
  FormClimateData* w = Open(path, false, [&](Runs::JobControl& control, int32_t line) {
    if (line < 1000) return;
    held = true;
    while (!control.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return held.load(); }));
  // The display's Cancel button, pressed.
  const auto& button = w->Progress()->Layout().ButtonRect;
  QTest::mouseClick(w->Progress(), Qt::LeftButton, {},
                    QPoint((button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2));
  ASSERT_TRUE(DeskTest::WaitFor([&] { return w->Loaded(); }, 20000));
  EXPECT_TRUE(w->Partial());
  EXPECT_TRUE(w->windowTitle().endsWith("(partly read)"));
  EXPECT_LT(w->Table()->RecordCount(), 7305);
  std::string offered;
  Shell::SetCommonDialog([&](const Shell::FileRequest& request) {
    offered = request.CurrentFile;
    return path;  // the same file: refused
  });
  EXPECT_FALSE(w->SaveData());
  EXPECT_EQ(offered, path);
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
  const std::string other = scratch_->Path("Climate Data/part.kcd");
  Shell::SetCommonDialog([&](const Shell::FileRequest&) { return other; });
  EXPECT_TRUE(w->SaveData());
  EXPECT_EQ(w->FileName(), other);
  EXPECT_TRUE(FileUtilities::FileExists(other));
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
}

TEST_F(ClimateDataWindowTest, CheckReportOpensInTheTextViewer) {
  const std::string path = Fixture("station.kcd");
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  CheckOptions options = w->CheckInputs();
  options.Continuity = true;
  options.Water[0] = true;
  options.WaterMaximum[0] = 1.0;
  w->SetCheckInputs(options);
  w->CheckButton()->click();
  auto* viewer = qobject_cast<Viewers::FormViewText*>(w->ReportWindow());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->FileName(), scratch_->Path("Climate Data/station.chk"));
  const std::string text = viewer->Text();
  EXPECT_NE(text.find("\tStation ID: Mill Creek"), std::string::npos) << text;
  EXPECT_NE(text.find("Climatic data are continuous between Jan 01, 2001 and Jan 04, 2001."), std::string::npos);
  EXPECT_NE(text.find("Jan 03, 2001               \tMissing"), std::string::npos);
  EXPECT_NE(text.find("Jan 04, 2001               \t   1.20"), std::string::npos);
  viewer->parentWidget()->resize(900, 560);
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*viewer->parentWidget(), "climate-data-check", "climate");
  // Closing the editor closes its report.
  QPointer<QWidget> report(viewer);
  w->CloseForm();
  EXPECT_TRUE(DeskTest::WaitFor([&] { return report.isNull(); }));
}

// Condense Data keeps only the columns the system uses from the next save on.
TEST_F(ClimateDataWindowTest, CondenseDropsTheExtraColumnsAtTheNextSave) {
  const std::string path = Fixture("station.kcd");
  const std::string before = DeskTest::ReadBytes(path);
  FormClimateData* w = Open(path);
  ASSERT_NE(w, nullptr);
  scratch_->YesAnswer = false;
  w->Condense();
  EXPECT_EQ(w->OutputFields(), UsedFields);
  scratch_->YesAnswer = true;
  w->Condense();
  ASSERT_EQ(scratch_->Questions.size(), 2u);
  EXPECT_EQ(scratch_->Questions[1].toStdString(),
            "Data columns not needed by KOVA will be removed from the climate data file.\n"
            "Continue with the operation?");
  EXPECT_EQ(w->OutputFields(), static_cast<FileWriteEnum>(11));
  EXPECT_FALSE(w->Changed());
  EXPECT_EQ(DeskTest::ReadBytes(path), before);  // nothing written by the command
  ASSERT_TRUE(w->SaveData());
  const std::string after = DeskTest::ReadBytes(path);
  EXPECT_EQ(after.find("Wind Speed"), std::string::npos);
  EXPECT_NE(after.find("Mill Creek-date\tPrecipitation\tPan Evaporation"), std::string::npos);
}

// A new file: an empty table (no record added), nothing to check.
TEST_F(ClimateDataWindowTest, ANewFileIsEmptyAndHasNothingToCheck) {
  FormClimateData* w = Open(scratch_->Path("Climate Data/new.kcd"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Table()->RecordCount(), 0);
  EXPECT_FALSE(w->CheckButton()->isEnabled());
  EXPECT_EQ(w->StartDateText(), "");
  EXPECT_FALSE(w->Changed());
  EXPECT_EQ(w->Grid()->ColumnMaxValue(2), 20);
}

// The date column shows whole dates beside their calendar buttons at every
// font size, in a window that was open when the size changed.
TEST_F(ClimateDataWindowTest, TheDateColumnShowsWholeDatesAtEveryFontSize) {
  FormClimateData* w = Open(Fixture("station.kcd"));
  ASSERT_NE(w, nullptr);
  const double sizes[] = {8, 10, 14};
  platform::guitest::AtFontSizes(sizes, [&](double points) {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
    const std::string at = std::to_string(points) + " pt";
    CellMat::EntryGrid& g = *w->Grid();
    std::vector<std::string> faults;
    int dates = 0;
    for (int r = 1; r <= g.RowCount(); ++r) {
      if (!g.R(r) || !g.R(r)->isVisible()) continue;
      InkWell::EntryBox& cell = *g.R(r)->EB(1);
      if (!cell.isVisible() || cell.EditText().isEmpty()) continue;
      ++dates;
      EXPECT_TRUE(cell.ButtonVisible()) << at;
      const QFont font = platform::ToQFont(cell.Font(), platform::PrimaryScreen().LogicalDpiY);
      const int margin = cell.Frame().TextMargin;
      for (const std::string& f : platform::guitest::TextsNotWhole(
               [&] { cell.RenderImage(1); }, font, cell.Geometry().TextLeft + margin,
               cell.Geometry().TextRight - margin, "date cell " + std::to_string(r)))
        faults.push_back(f);
      // The text area ends at the button, which keeps its own room.
      EXPECT_LE(cell.Geometry().TextRight, cell.Geometry().ButtonLeft) << at;
    }
    EXPECT_GE(dates, 3) << at;
    EXPECT_TRUE(faults.empty()) << at << platform::guitest::FaultLines(faults);
  });
}

// The climate data editor reads its file in the background, after its window
// is shown: opened beside a window in the lower right of the document area, it
// lies whole inside the area once the read has ended, its grid filled, leaving
// the other window's title bar readable.
TEST_F(ClimateDataWindowTest, AWindowReadInTheBackgroundIsPlacedWholeOnceRead) {
  Shell::MainWindow()->resize(1000, 900);
  QMdiArea& area = *Shell::MainWindow()->DocumentArea();
  FormClimateData* first = Open(Fixture("station.kcd"));
  ASSERT_NE(first, nullptr);
  const QSize view = area.viewport()->size();
  auto* beside = qobject_cast<QMdiSubWindow*>(first->parentWidget());
  ASSERT_NE(beside, nullptr);
  // In the lower-right corner, at least as large as it can be.
  const QSize corner = QSize(view.width() / 2, view.height() * 4 / 10).expandedTo(beside->minimumSizeHint());
  beside->setGeometry(QRect(QPoint(view.width() - corner.width(), view.height() - corner.height()), corner));
  QApplication::processEvents();
  // The read held until the window has been shown and placed.
  std::atomic<bool> release{false};
  FormClimateData* w = Open(scratch_->Path("Climate Data/sample-site.kcd"), false,
                            [&](Runs::JobControl& control, int32_t line) {
                              while (line >= 100 && !release && !control.Cancelled())
                                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                            });
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  release = true;
  ASSERT_TRUE(DeskTest::WaitFor([&] { return w->Loaded(); }, 20000));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(w->Table()->RecordCount(), 7305);
  auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(frame, nullptr);
  const QRect g = frame->geometry();
  EXPECT_TRUE(area.viewport()->rect().contains(g)) << g.x() << ", " << g.y() << " " << g.width() << " x " << g.height()
                                                   << " in " << view.width() << " x " << view.height();
  EXPECT_FALSE(area.horizontalScrollBar()->isVisible() || area.verticalScrollBar()->isVisible())
      << g.x() << ", " << g.y() << " " << g.width() << " x " << g.height() << " in " << view.width() << " x "
      << view.height() << ", now " << area.viewport()->width() << " x " << area.viewport()->height();
  // The other window's title bar stays readable.
  EXPECT_FALSE(g.intersects(QRect(beside->pos(), QSize(beside->width(), beside->contentsRect().top()))))
      << g.x() << ", " << g.y() << " " << g.width() << " x " << g.height();
  DeskTest::SaveWindowScreenshots(*Shell::MainWindow(), "main-window-climate-data-placed-once-read", "climate");
}

TEST_F(ClimateDataWindowTest, HelpPicturesAndLayout) {
  FormClimateData* w = Open(Fixture("station.kcd"));
  ASSERT_NE(w, nullptr);
  DeskTest::CheckHelpPicturesAndLayout(*w, "ClimateData.htm", "climate-data", {1000, 600}, [] { return new FormClimateData; }, "climate");
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt, its grid filled: Check, Save & Exit and Cancel in
// view, no sideways scrolling, no control cut.
TEST_F(ClimateDataWindowTest, FitsTheMainWindowAtEverySize) {
  const std::string path = Fixture("station.kcd");
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open(path); }, "climate-data", "climate");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// Every column caption of the grid is whole at 8, 10 and 14 pt, as the window
// opens and maximised: the units the file gives are set after the grid was
// laid out, and the header grows to hold them under a wrapped caption
// ("Measured Penman", "in") rather than print them over its second line.
TEST_F(ClimateDataWindowTest, EveryColumnCaptionIsWholeAtEveryFontSize) {
  const std::string path = Fixture("station.kcd");
  const auto faults = DeskTest::CaptionFaultsAtEverySize([&] { return Open(path); });
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace Climate
