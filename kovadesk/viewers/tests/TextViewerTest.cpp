// The text viewer, the find dialog and the owner side of result views in the
// running program.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStyle>
#include <QPdfWriter>
#include <QPrinter>
#include <QPointer>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "common/Codepage.h"
#include "cropsim/CropSim.h"
#include "inkwell/EntryBox.h"
#include "inkwell/InkWellTypes.h"
#include "marshsim/MarshSim.h"
#include "platform/DeviceContext.h"
#include "platform/Fonts.h"
#include "platform/Screen.h"
#include "platform/SystemColors.h"
#include "platform/testing/PageChecks.h"
#include "widgetpack/ProgressDisplay.h"
#include "plotkit/PlotKitTypes.h"
#include "kovadesk/shell/DocumentPaths.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/shell/ShellTrap.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/FormFind.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ResultViews.h"
#include "kovadesk/viewers/ViewersWindows.h"

namespace Viewers {
namespace {

using DeskTest::ReadBytes;
using DeskTest::WriteBytes;

class TextViewerTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterViewersWindows();
  }
  void TearDown() override {
    Shell::SetCommonDialog(nullptr);
    DeskTest::ProgramTest::TearDown();
  }
  FormViewText* OpenText(const std::string& path) {
    auto* viewer = dynamic_cast<FormViewText*>(Shell::LoadForm("FormViewText"));
    Shell::ShowForm(viewer);
    viewer->SetFileName(path);
    viewer->parentWidget()->resize(900, 600);
    // Laid out, as on a desktop, before the test works in it.
    EXPECT_TRUE(DeskTest::WaitFor([&] { return viewer->EB->height() > 50; }));
    return viewer;
  }
};

// A trapped error goes to the program's event log, the errors of the libraries
// the program uses too, the models' included; View Event Log is then enabled
// and shows the log.
TEST_F(TextViewerTest, TrappedErrorsAreLoggedAndTheLogIsShown) {
  const std::string log = Shell::Globals().LogFile;
  Shell::MainWindow()->MenuHelp_Click();
  EXPECT_FALSE(Shell::MainWindow()->Item("MenuHelpViewLog")->isEnabled());
  for (LibraryContext* model : {&CropSim::Context(), &MarshSim::Context()}) {
    EXPECT_EQ(model->EventLog.EventLogFile, log);
    EXPECT_EQ(model->EventLog.AppName, Shell::Globals().AppName);
  }
  Shell::Trapped("MDIFormMain", "MenuTest_Click", {}, [] { throw std::runtime_error("a failing command"); });
  Errors::Trap(InkWellContext(), "EntryBox", "Test_Change", {}, [] { throw std::runtime_error("a failing box"); });
  Errors::Trap(PlotKit::PlotKitContext(), "ChartDisplay", "Test_Draw", {}, [] { throw std::runtime_error("a failing chart"); });
  const std::string written = ReadBytes(log);
  for (const char* procedure : {"MDIFormMain.MenuTest_Click()", "EntryBox.Test_Change()", "ChartDisplay.Test_Draw()"})
    EXPECT_NE(written.find(procedure), std::string::npos) << procedure;
  Shell::MainWindow()->MenuHelp_Click();
  EXPECT_TRUE(Shell::MainWindow()->Item("MenuHelpViewLog")->isEnabled());
  Shell::MainWindow()->MenuHelpViewLog_Click();
  auto* viewer = dynamic_cast<FormViewText*>(Shell::MainWindow()->ActiveForm());
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->FileName(), log);
  EXPECT_TRUE(viewer->EB->EditText().contains("MenuTest_Click"));
}

// A detailed budget as the model writes it: Windows-1252, TABs, CR LF.
const std::string Budget =
    "Detailed Budget\r\nYear\tRain\tRainfall\r\n2001\t1.5\t3.2\r\nSnow\tCaf\xE9\r\n";

TEST_F(TextViewerTest, EditsAndSavesWithTheLineEndsKept) {
  const std::string path = scratch_->Path("Projects/run.bdg");
  std::filesystem::create_directories(scratch_->Path("Projects"));
  WriteBytes(path, Budget);
  FormViewText* viewer = OpenText(path);
  EXPECT_EQ(viewer->windowTitle().toStdString(), "View: " + Shell::DisplayPath(path, -1));
  EXPECT_EQ(viewer->Text(), "Detailed Budget\r\nYear\tRain\tRainfall\r\n2001\t1.5\t3.2\r\nSnow\tCaf\xC3\xA9\r\n");
  EXPECT_FALSE(viewer->Changed());
  std::string word = "rain";
  viewer->Find(word, false, true);  // "Rain", not "Rainfall"
  EXPECT_EQ(viewer->EB->SelStart(), 22);
  EXPECT_EQ(viewer->EB->SelLength(), 4);
  for (char c : std::string("Rain Gauge")) viewer->EB->CharacterPress(c);  // typed over the selection
  EXPECT_TRUE(viewer->Changed());
  // The path already shown neither reads the file again nor forgets the edit.
  viewer->SetFileName(path);
  EXPECT_TRUE(viewer->Changed());
  EXPECT_TRUE(viewer->SaveData());
  EXPECT_FALSE(viewer->Changed());
  std::string expected = Budget;
  expected.replace(22, 4, "Rain Gauge");
  EXPECT_EQ(ReadBytes(path), expected);
  word = "ain";
  viewer->Find(word, false, true);
  ASSERT_FALSE(scratch_->Messages.empty());
  EXPECT_EQ(scratch_->Messages.back(), "Text not found.");
  DeskTest::SaveWindowScreenshots(*viewer->parentWidget(), "text-viewer", "viewers");
  viewer->SetSplit(true);
  EXPECT_TRUE(viewer->Split());
  DeskTest::SaveWindowScreenshots(*viewer->parentWidget(), "text-viewer-split", "viewers");
  viewer->SetSplit(false);
  EXPECT_FALSE(viewer->Split());
}

// A file that reads as a number, however large, is shown as it is.
TEST_F(TextViewerTest, AFileThatIsOneLongNumberIsShownAsItIs) {
  for (const std::string& text : {std::string(400, '9') + "\r\n", std::string("1e999\r\n"), std::string("12.5\r\n")}) {
    const std::string path = scratch_->Path("number.txt");
    WriteBytes(path, text);
    FormViewText* viewer = OpenText(path);
    EXPECT_EQ(viewer->Text(), text);
    EXPECT_FALSE(viewer->Changed());
    viewer->parentWidget()->close();
    QApplication::processEvents();
  }
}

// Every byte value, and lines ended by CR LF with a CR and an LF alone among
// them, repeated to `size` bytes.
std::string AllBytes(size_t size) {
  std::string block;
  for (int b = 0; b < 256; ++b) block += static_cast<char>(b);
  block += "\r\nTab\tCR\ralone LF\nalone\r\n";
  std::string bytes;
  while (bytes.size() < size) bytes += block;
  return bytes;
}

// A large file for the viewer: what it reads and saves on the worker (the
// bound lowered so that a few megabytes take that road).
class LargeTextTest : public TextViewerTest {
 protected:
  void SetUp() override {
    TextViewerTest::SetUp();
    was_ = FormViewText::BackgroundBytes();
    FormViewText::SetBackgroundBytes(1 << 20);
    path_ = scratch_->Path("large.txt");
    bytes_ = AllBytes(3 << 20);
    WriteBytes(path_, bytes_);
  }
  void TearDown() override {
    FormViewText::SetBackgroundBytes(was_);
    TextViewerTest::TearDown();
  }
  FormViewText* NewViewer() {
    auto* viewer = dynamic_cast<FormViewText*>(Shell::LoadForm("FormViewText"));
    Shell::ShowForm(viewer);
    viewer->parentWidget()->resize(900, 600);
    return viewer;
  }
  int64_t was_ = 0;
  std::string path_, bytes_;
};

// The read goes on the worker while the window shows its progress with Cancel
// and keeps the text closed to the user; the whole file's text then comes in
// at once. An edit is saved on the worker too, and the file holds exactly the
// bytes it held, the typed one in front.
TEST_F(LargeTextTest, ALargeFileIsReadAndSavedWithItsProgressAndItsBytesIntact) {
  FormViewText* viewer = NewViewer();
  std::atomic<bool> go{false};
  std::atomic<int> blocks{0};
  auto cancel = viewer->Progress()->CancelFlag();
  // The first block waits until the test has looked at the window.
  viewer->BlockHook = [&go, &blocks, cancel](int64_t) {
    ++blocks;
    while (!go.load() && !cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  viewer->SetFileName(path_);
  EXPECT_TRUE(viewer->Busy());
  EXPECT_TRUE(viewer->Progress()->isVisible());
  EXPECT_EQ(viewer->Progress()->Caption(), "Reading Text");
  EXPECT_EQ(viewer->Progress()->ButtonText(), "Cancel");
  EXPECT_FALSE(viewer->EB->isEnabled());
  EXPECT_EQ(viewer->EB->EditText(), "");
  DeskTest::SaveWindowScreenshots(*viewer->parentWidget(), "text-viewer-reading", "viewers");
  go = true;
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !viewer->Busy(); }));
  EXPECT_FALSE(viewer->Progress()->isVisible());
  EXPECT_TRUE(viewer->EB->isEnabled());
  EXPECT_EQ(blocks.load(), 4);  // three megabytes and the rest
  EXPECT_EQ(viewer->Progress()->CurrentText(), "Read 3 of 3 MB");
  EXPECT_EQ(viewer->Progress()->CurrentValue(), 100);
  EXPECT_EQ(viewer->Text(), Codepage::ToUtf8(bytes_));
  EXPECT_FALSE(viewer->Changed());
  viewer->EB->SetSelStart(0);
  viewer->EB->CharacterPress('x');
  EXPECT_TRUE(viewer->Changed());
  blocks = 0;
  EXPECT_TRUE(viewer->SaveData());
  EXPECT_EQ(blocks.load(), 4);
  EXPECT_EQ(viewer->Progress()->Caption(), "Saving Text");
  EXPECT_EQ(viewer->Progress()->CurrentText(), "Saved 3 of 3 MB");
  EXPECT_FALSE(viewer->Progress()->isVisible());
  EXPECT_FALSE(viewer->Changed());
  EXPECT_EQ(ReadBytes(path_), "x" + bytes_);
  // Another file given while a save is under way (an owner's View) waits for
  // the save: the text saved goes to its own file, and the other is shown after.
  const std::string other = scratch_->Path("other.txt"), otherBytes = "other\r\n" + AllBytes(2 << 20);
  WriteBytes(other, otherBytes);
  viewer->EB->SetSelStart(0);
  viewer->EB->CharacterPress('y');
  go = false;
  viewer->BlockHook = [&go, cancel](int64_t) {
    while (!go.load() && !cancel->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  QTimer::singleShot(0, viewer, [&] {
    go = true;
    viewer->SetFileName(other);
  });
  EXPECT_TRUE(viewer->SaveData());
  QApplication::processEvents();
  EXPECT_EQ(ReadBytes(path_), "yx" + bytes_);
  EXPECT_EQ(viewer->FileName(), other);
  EXPECT_EQ(viewer->Text(), Codepage::ToUtf8(otherBytes));
  EXPECT_TRUE(viewer->CloseWindow());
}

// Cancel while the file is read closes the window: nothing is left half
// open, and the file is untouched. A text set while the file is read (the
// data check's report) stops the read and stays. Cancel while a text is saved
// leaves the file as it was, nothing beside it, and the text unsaved.
TEST_F(LargeTextTest, CancelOfAReadClosesTheWindowAndOfASaveLeavesTheFile) {
  QPointer<FormViewText> viewer = NewViewer();
  int closing = 0;
  QObject::connect(viewer, &ResultViewer::Closing, [&] { ++closing; });
  // The user presses Cancel once the first megabyte is read.
  auto cancel = viewer->Progress()->CancelFlag();
  viewer->BlockHook = [cancel](int64_t) { cancel->store(true); };
  viewer->SetFileName(path_);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return closing == 1; }));
  EXPECT_TRUE(!viewer || !viewer->isVisible());
  EXPECT_EQ(ReadBytes(path_), bytes_);

  QPointer<FormViewText> report = NewViewer();
  std::atomic<bool> go{false};
  auto stop = report->Progress()->CancelFlag();
  report->BlockHook = [&go, stop](int64_t) {
    while (!go.load() && !stop->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  report->SetFileName(path_);
  EXPECT_TRUE(report->Busy());
  report->SetText("Check report\r\n");
  EXPECT_FALSE(report->Busy());
  EXPECT_FALSE(report->Progress()->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(report->Text(), "Check report\r\n");
  EXPECT_EQ(report->FileName(), path_);
  EXPECT_TRUE(report->Changed());
  EXPECT_EQ(ReadBytes(path_), bytes_);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  EXPECT_TRUE(report->CloseWindow());

  QPointer<FormViewText> edited = NewViewer();
  edited->SetFileName(path_);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !edited->Busy(); }));
  edited->EB->SetSelStart(0);
  edited->EB->CharacterPress('x');
  auto saveCancel = edited->Progress()->CancelFlag();
  edited->BlockHook = [saveCancel](int64_t) { saveCancel->store(true); };
  EXPECT_FALSE(edited->SaveData());
  EXPECT_TRUE(edited->Changed());
  EXPECT_FALSE(edited->Progress()->isVisible());
  EXPECT_TRUE(edited->EB->isEnabled());
  EXPECT_EQ(ReadBytes(path_), bytes_);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
  EXPECT_TRUE(edited->CloseWindow());
}

// A result table as the models write it: fixed-width cells after TABs, the
// widths of a column the same in its heading, units and values (some cells of
// eight characters, which fill a whole tab stop).
const std::string Table =
    "        DATE\tDOY\t   PET\tMstPct 1\tDEEPDRN\r\n"
    "            \t   \t    in\t       %\t     in\r\n"
    "Jan 01, 2001\t  1\t  0.00\t   11.63\t   0.00\r\n"
    "Dec 31, 2020\t366\t  0.25\t    9.69\t  12.50\r\n";

// Every column stands where a text with TABs every eight characters puts it,
// under its heading, at every font size the desktop takes while the window is
// open; the text grows with the desktop's font.
TEST_F(TextViewerTest, TheColumnsOfATableStandUnderTheirHeadingsAtEveryFontSize) {
  const std::string path = scratch_->Path("run.dly");
  WriteBytes(path, Table);
  FormViewText* viewer = OpenText(path);
  std::vector<std::vector<int>> columns;  // each line's character column of each cell
  for (const QString& line : QString::fromStdString(Table).split("\r\n", Qt::SkipEmptyParts)) {
    std::vector<int>& starts = columns.emplace_back();
    int column = 0;
    for (const QString& cell : line.split('\t')) {
      if (!starts.empty()) column = (column / 8 + 1) * 8;
      starts.push_back(column);
      column += static_cast<int>(cell.size());
    }
  }
  platform::guitest::AtEveryTestFontSize([&](double points) {
    QApplication::processEvents();
    EXPECT_NEAR(viewer->EB->FontSize(), points, 0.01);
    const QFontMetricsF metrics(platform::ToQFont({viewer->EB->FontName(), viewer->EB->FontSize()},
                                                  platform::PrimaryScreen().LogicalDpiY));
    const double cell = metrics.horizontalAdvance(QLatin1Char('0'));
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("MstPct 1")), 8 * cell);  // fixed pitch
    platform::TextProbe probe;
    viewer->EB->RenderImage(1);
    std::map<int, std::vector<int>> drawn;  // each line's (by its top) cells' x, in drawing order
    for (const platform::DrawnText& text : probe.Texts()) drawn[text.Box.y()].push_back(text.Box.x());
    ASSERT_EQ(drawn.size(), columns.size()) << points << " pt";
    size_t line = 0;
    for (const auto& [top, xs] : drawn) {
      ASSERT_EQ(xs.size(), columns[line].size()) << points << " pt, line " << line;
      for (size_t k = 0; k < xs.size(); ++k) {
        EXPECT_NEAR(xs[k] - xs[0], columns[line][k] * cell, 1.0) << points << " pt, line " << line << ", cell " << k;
        EXPECT_EQ(xs[k], drawn.begin()->second[k]) << points << " pt, line " << line << ", cell " << k;
      }
      ++line;
    }
  });
  DeskTest::SaveWindowScreenshots(*viewer->parentWidget(), "text-viewer-table", "viewers");
}

// Scroll bars show only while the text is wider or taller than the window's
// text area, at every font size the desktop takes while the window is open.
TEST_F(TextViewerTest, ScrollBarsShowOnlyWhenTheTextDoesNotFit) {
  std::string tall, wide;
  for (int i = 0; i < 40; ++i) wide += "Jan 01, 2001\t";
  wide += "\r\n";
  for (int i = 0; i < 120; ++i) tall += "Row " + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    bool hor, ver;
  } cases[] = {
      {"fits", Budget, false, false},
      {"wide", wide, true, false},
      {"tall", tall, false, true},
      {"both", tall + wide, true, true},
  };
  for (const Case& c : cases) {
    const std::string path = scratch_->Path(std::string(c.name) + ".txt");
    WriteBytes(path, c.text);
    FormViewText* viewer = OpenText(path);
    platform::guitest::AtEveryTestFontSize([&](double points) {
      QApplication::processEvents();
      const InkWell::EntryBox& box = *viewer->EB;
      EXPECT_EQ(box.HorScroll(), c.hor) << c.name << " at " << points << " pt";
      EXPECT_EQ(box.VerScroll(), c.ver) << c.name << " at " << points << " pt";
      const InkWell::EntryGeometry& g = box.Geometry();
      EXPECT_EQ(g.HorScrollMaxRight > 1, c.hor) << c.name << " at " << points << " pt";
      EXPECT_EQ(g.VerScrollMaxBottom > 1, c.ver) << c.name << " at " << points << " pt";
    });
    viewer->parentWidget()->close();
    QApplication::processEvents();
  }
}

// In the viewer's text the desktop's editor keys work: Ctrl+A selects all (not
// the Annual Budget, which the key opens where no text has the focus), Ctrl+End and Ctrl+Home go
// to the end and the start and scroll there, with Shift selecting; Ctrl+W
// closes the window.
TEST_F(TextViewerTest, TheEditorKeysWorkInTheTextAndCtrlWClosesTheWindow) {
  std::string tall;
  for (int i = 0; i < 120; ++i) tall += "Row " + std::to_string(i) + "\r\n";
  const std::string path = scratch_->Path("tall.txt");
  WriteBytes(path, tall);
  QPointer<FormViewText> viewer = OpenText(path);
  int annual = 0;
  QObject::connect(Shell::MainWindow()->Item("MenuViewAnnual"), &QAction::triggered, [&] { ++annual; });
  InkWell::EntryBox* box = viewer->EB;
  box->setFocus();
  QApplication::processEvents();
  const int32_t length = static_cast<int32_t>(box->EditText().size());
  // The first line shown in the pane that has the caret.
  auto topLine = [&] {
    const InkWell::EntryView& view = box->View();
    return view.ActivePane <= 2 ? view.VerScrollPosTop : view.VerScrollPosBottom;
  };

  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(box->SelStart(), length);
  EXPECT_GT(topLine(), 60);  // scrolled to the last of the 121 lines
  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(box->SelStart(), length);
  EXPECT_EQ(box->SelLength(), -length);
  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(box->SelStart(), 0);
  EXPECT_EQ(box->SelLength(), 0);
  EXPECT_EQ(topLine(), 1);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box->SelStart(), 0);
  EXPECT_EQ(box->SelLength(), length);
  EXPECT_EQ(annual, 0);

  box->setFocus();
  QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(DeskTest::WaitFor([&] { return !viewer; }));
}

TEST_F(TextViewerTest, YesKeepsTheWindowOpenWhenNothingWasSaved) {
  std::filesystem::create_directories(scratch_->Path("Projects/gone"));
  const std::string path = scratch_->Path("Projects/gone/run.anl");
  WriteBytes(path, "Annual\r\n");
  QPointer<FormViewText> viewer = OpenText(path);
  int closing = 0;
  QObject::connect(viewer, &ResultViewer::Closing, [&] { ++closing; });
  viewer->SetText("Annual, edited\r\n");
  EXPECT_TRUE(viewer->Changed());
  // The folder is gone: the write fails (reported through the trap).
  std::filesystem::remove_all(scratch_->Path("Projects/gone"));
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  EXPECT_FALSE(viewer->CloseWindow());
  ASSERT_EQ(scratch_->SaveQuestions.size(), 1u);
  EXPECT_EQ(scratch_->SaveQuestions[0].toStdString(), "Save changes to: " + Shell::DisplayPath(path, -1) + "?");
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->Changed());
  EXPECT_EQ(closing, 0);
  // Save As cancelled: still nothing saved, still open, the path unchanged.
  std::filesystem::create_directories(scratch_->Path("Projects/gone"));
  Shell::SetCommonDialog([](const Shell::FileRequest&) { return std::string(); });
  EXPECT_FALSE(viewer->SaveDataAs());
  EXPECT_EQ(viewer->FileName(), path);
  // Save As to a new file writes it and takes its name.
  const std::string other = scratch_->Path("Projects/copy.txt");
  Shell::SetCommonDialog([&](const Shell::FileRequest& request) {
    EXPECT_EQ(request.Type, "Text");
    return other;
  });
  EXPECT_TRUE(viewer->SaveDataAs());
  EXPECT_EQ(viewer->FileName(), other);
  EXPECT_EQ(ReadBytes(other), "Annual, edited\r\n");
  EXPECT_FALSE(viewer->Changed());
  viewer->SetText("again\r\n");
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(viewer->CloseWindow());
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  EXPECT_TRUE(viewer->CloseWindow());
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(ReadBytes(other), "Annual, edited\r\n");
}

TEST_F(TextViewerTest, AReadOnlyFileIsNeverOverwrittenAndACancelledSaveAsKeepsTheWindow) {
  const std::string path = scratch_->Path("locked.kvf");
  WriteBytes(path, "input\r\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  QPointer<FormViewText> viewer = OpenText(path);
  viewer->SetText("changed\r\n");
  int asked = 0;
  Shell::SetCommonDialog([&](const Shell::FileRequest&) {
    ++asked;
    return std::string();
  });
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  EXPECT_FALSE(viewer->CloseWindow());
  EXPECT_EQ(asked, 1);  // Save turned into Save As, which the user cancelled
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->Changed());
  EXPECT_EQ(ReadBytes(path), "input\r\n");
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  EXPECT_TRUE(viewer->CloseWindow());
}

TEST_F(TextViewerTest, PrintsTheTextAndTheSelectionToPdf) {
  const std::string path = scratch_->Path("run.dly");
  std::string text;
  for (int line = 1; line <= 200; ++line) text += "Day " + std::to_string(line) + "\t0.25\r\n";
  WriteBytes(path, text);
  FormViewText* viewer = OpenText(path);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::string pdf = scratch_->Path("whole.pdf");
  printer.setOutputFileName(QString::fromStdString(pdf));
  viewer->PrintData(printer, false);
  const std::string whole = ReadBytes(pdf);
  EXPECT_EQ(whole.substr(0, 5), "%PDF-");
  viewer->EB->SetSelStart(0);
  viewer->EB->SetSelLength(12);
  const std::string part = scratch_->Path("part.pdf");
  printer.setOutputFileName(QString::fromStdString(part));
  viewer->PrintData(printer, true);
  EXPECT_EQ(ReadBytes(part).substr(0, 5), "%PDF-");
  EXPECT_LT(ReadBytes(part).size(), whole.size());  // one page instead of several
}

TEST_F(TextViewerTest, TheFindDialogPassesItsOptionsInTheirPlacesAndComesBackFilled) {
  const std::string path = scratch_->Path("run.mon");
  WriteBytes(path, "month Month MONTH\r\n");
  FormViewText* viewer = OpenText(path);
  Shell::MainWindow()->MenuFind_Click();
  FormFind* find = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FormFind*>(w); f && f->isVisible()) find = f;
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->windowFlags() & Qt::WindowStaysOnTopHint);
  std::vector<std::tuple<std::string, bool, bool>> passed;
  auto forward = find->OnFindNext;
  find->OnFindNext = [&](const std::string& what, bool matchCase, bool wholeWord) {
    passed.emplace_back(what, matchCase, wholeWord);
    forward(what, matchCase, wholeWord);
  };
  find->TBFindText->setText("Month");
  find->CBMatchCase->setChecked(true);
  find->CBWholeWordOnly->setChecked(false);
  Shell::SetFocusTo(viewer);
  find->CBFindNext_Click();
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0], std::make_tuple(std::string("Month"), true, false));
  EXPECT_EQ(viewer->EB->SelStart(), 6);
  DeskTest::SaveWindowScreenshots(*find, "find-dialog", "viewers");
  QPointer<FormFind> closed = find;
  find->CBCancel_Click();
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !closed; }));
  // Opened again: the last search and its options.
  Shell::MainWindow()->MenuFind_Click();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FormFind*>(w); f && f->isVisible()) find = f;
  EXPECT_EQ(find->FindWhat(), "Month");
  EXPECT_EQ(find->TBFindText->selectedText(), "Month");  // typing replaces it
  EXPECT_TRUE(find->MatchCase());
  EXPECT_FALSE(find->WholeWordOnly());
  find->close();
}

// A match out of sight is scrolled to a third of the pane, the lines around it
// in view; the "not found" box is wide enough for its whole title.
TEST_F(TextViewerTest, AMatchIsScrolledIntoViewWithItsSurroundingsAndNotFoundShowsItsTitle) {
  std::string tall;
  for (int i = 1; i <= 200; ++i) tall += (i == 150 ? "Total runoff\r\n" : "Row " + std::to_string(i) + "\r\n");
  const std::string path = scratch_->Path("tall.txt");
  WriteBytes(path, tall);
  FormViewText* viewer = OpenText(path);
  std::string word = "runoff";
  viewer->Find(word, false, true);
  const InkWell::EntryBox& box = *viewer->EB;
  const InkWell::EntryView& view = box.View();
  const int32_t top = view.ActivePane <= 2 ? view.VerScrollPosTop : view.VerScrollPosBottom;
  const int32_t shown = view.ActivePane <= 2 ? box.Geometry().TopPaneLines : box.Geometry().BottomPaneLines;
  EXPECT_EQ(box.SelText(), "runoff");
  EXPECT_GE(150 - top, shown / 4) << "top " << top << ", " << shown << " lines shown";
  EXPECT_LE(150 - top, shown / 2) << "top " << top << ", " << shown << " lines shown";

  // Room for the title and, beside it, a title bar's icon and three buttons.
  int titleWidth = 0, boxWidth = 0;
  DeskTest::WhenModal<QMessageBox>([&](QMessageBox* message) {
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    titleWidth = metrics.horizontalAdvance(message->windowTitle()) +
                 6 * std::max(metrics.height(), QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    boxWidth = message->width();
    DeskTest::SaveWindowScreenshots(*message, "find-not-found", "viewers");
    message->accept();
  });
  Shell::ShowInformation("Find Text", "Text not found.");
  EXPECT_GE(boxWidth, titleWidth);
}

// Find Next pressed in the find dialog, which keeps the focus for the next
// press: the match is selected, brought into the pane (down the text and, on a
// wide table's line, across it) and drawn in the highlight colour, so that the
// user sees where it is.
TEST_F(TextViewerTest, AMatchFoundFromTheFindDialogShowsHighlightedInView) {
  // A wide table: sixty cells, the match in the middle of its row 150.
  std::string text, cells;
  for (int k = 0; k < 30; ++k) cells += "\t  0.25";
  int32_t match = 0;
  for (int i = 1; i <= 200; ++i) {
    if (i == 150) match = static_cast<int32_t>(text.size() + 5 + cells.size() + 1);
    text += (i == 150 ? "Total" + cells + "\trunoff" : "Day " + std::to_string(i) + cells + "\t  0.25") + cells + "\r\n";
  }
  const std::string path = scratch_->Path("run.dly");
  WriteBytes(path, text);
  FormViewText* viewer = OpenText(path);
  Shell::MainWindow()->MenuFind_Click();
  FormFind* find = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FormFind*>(w); f && f->isVisible()) find = f;
  ASSERT_NE(find, nullptr);
  find->activateWindow();
  ASSERT_TRUE(DeskTest::WaitFor([&] { return QApplication::activeWindow() == find; }));
  find->TBFindText->setText("RUNOFF");
  QTest::keyClick(find->TBFindText, Qt::Key_Return);  // Find Next is the default button

  InkWell::EntryBox& box = *viewer->EB;
  EXPECT_EQ(QApplication::activeWindow(), find);
  EXPECT_EQ(box.SelStart(), match);
  EXPECT_EQ(box.SelLength(), 6);
  const InkWell::EntryView& view = box.View();
  const int32_t top = view.ActivePane <= 2 ? view.VerScrollPosTop : view.VerScrollPosBottom;
  const int32_t shown = view.ActivePane <= 2 ? box.Geometry().TopPaneLines : box.Geometry().BottomPaneLines;
  EXPECT_GE(150 - top, shown / 4) << "top " << top << ", " << shown << " lines shown";
  EXPECT_LE(150 - top, shown / 2) << "top " << top << ", " << shown << " lines shown";
  // The highlight: as wide as the word, in the text area, on one line.
  const QImage image = box.RenderImage(1);
  const QRgb highlight = platform::ToQColor(platform::SystemColor(platform::ColorHighlight)).rgb();
  QRect lit;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == highlight) lit |= QRect(x, y, 1, 1);
  const InkWell::EntryGeometry& g = box.Geometry();
  ASSERT_FALSE(lit.isEmpty()) << "the match is not highlighted";
  // Across, at a third of the pane: the line's text before it shows too.
  const int32_t pane = g.TextRight - g.TextLeft;
  EXPECT_GE(lit.left() - g.TextLeft, pane / 4) << lit.left() << " in " << g.TextLeft << ".." << g.TextRight;
  EXPECT_LE(lit.right() - g.TextLeft, pane / 2) << lit.right() << " in " << g.TextLeft << ".." << g.TextRight;
  const QFontMetricsF metrics(
      platform::ToQFont({box.FontName(), box.FontSize()}, platform::PrimaryScreen().LogicalDpiY));
  EXPECT_NEAR(lit.width(), metrics.horizontalAdvance(QStringLiteral("runoff")), metrics.averageCharWidth());
  EXPECT_LE(lit.height(), 2 * metrics.height());
  DeskTest::SaveWindowScreenshots(*viewer->parentWidget(), "text-viewer-find-match", "viewers");
  find->close();
}

TEST_F(TextViewerTest, ResultViewsOpenOneViewPerKindAndCloseAllSaysWhetherAllClosed) {
  std::filesystem::create_directories(scratch_->Path("Ponds/farm"));
  const std::string base = scratch_->Path("Ponds/farm/farm");
  for (const char* extension : {".anl", ".dly", ".dur", ".pnd"}) WriteBytes(base + extension, "table\r\n");
  ResultViews views(RunType::Pond);
  views.View(1);
  EXPECT_EQ(views.Viewer(1), nullptr);  // no base path yet
  views.SetBasePath(base);
  views.View(1);
  ResultViewer* annual = views.Viewer(1);
  ASSERT_NE(annual, nullptr);
  EXPECT_EQ(annual->FileName(), base + ".anl");
  views.View(1);
  EXPECT_EQ(views.Viewer(1), annual);
  for (int kind = 5; kind <= 9; ++kind) views.View(kind);  // the field model's chemistry and irrigation
  views.View(2);                                           // no monthly table
  views.View(3);
  views.View(10);
  views.View(12);
  EXPECT_EQ(views.Viewer(10)->FileName(), base + ".dur");
  EXPECT_EQ(views.Viewer(12)->FileName(), base + ".pnd");
  EXPECT_EQ(views.Viewer(2), nullptr);
  EXPECT_EQ(OpenNames().size(), 4u);
  // Activation: another view becoming active deactivates the one before.
  int deactivated = 0, active = 0;
  QObject::connect(views.Viewer(12), &ResultViewer::Deactivate, [&] { ++deactivated; });
  QObject::connect(views.Viewer(1), &ResultViewer::Active, [&] { ++active; });
  Activate(views.Viewer(12));
  Activate(views.Viewer(1));
  EXPECT_EQ(deactivated, 1);
  EXPECT_GE(active, 1);
  // The View menu follows the outputs that exist.
  views.ToggleMenu();
  EXPECT_TRUE(Enabled("MenuViewAnnual"));
  EXPECT_FALSE(Enabled("MenuViewMonthly"));
  EXPECT_TRUE(Enabled("MenuViewInputDataFile"));
  EXPECT_FALSE(Enabled("MenuViewIrrigation"));
  EXPECT_FALSE(Enabled("MenuViewGraph"));
  // A View item picked while a view is active comes back to its owner.
  std::string text;
  views.Viewer(3)->PassToParent(text, 0, 1);
  EXPECT_EQ(OpenNames().size(), 4u);
  // Closing the daily view clears that reference only.
  EXPECT_TRUE(views.Viewer(3)->CloseWindow());
  EXPECT_EQ(views.Viewer(3), nullptr);
  EXPECT_EQ(views.Viewer(1), annual);
  // An edited input file whose user cancels the save question keeps the run from starting.
  dynamic_cast<FormViewText*>(views.Viewer(12))->SetText("edited\r\n");
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(views.CloseAll());
  EXPECT_EQ(views.Viewer(1), nullptr);
  ASSERT_NE(views.Viewer(12), nullptr);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  EXPECT_TRUE(views.CloseAll());
  EXPECT_EQ(views.Viewer(12), nullptr);
  EXPECT_EQ(ReadBytes(base + ".pnd"), "table\r\n");
}

// Exit asks each changed window its save question once: an edited result
// view that its project window closes on the way out is not asked again.
TEST_F(TextViewerTest, ExitAsksAnEditedResultViewItsSaveQuestionOnce) {
  const std::string base = scratch_->Path("Fields/farm");
  std::filesystem::create_directories(scratch_->Path("Fields"));
  WriteBytes(base + ".anl", "table\r\n");
  QWidget* project = Shell::LoadForm("FormFieldProject");
  ASSERT_NE(project, nullptr);
  Shell::ShowForm(project);
  ResultViews views(RunType::Field);
  views.SetBasePath(base);
  // The project window closes its views as it closes, as a run window does.
  struct ClosesViews : QObject {
    ResultViews& Views;
    explicit ClosesViews(ResultViews& views) : Views(views) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Close) Views.CloseAll();
      return false;
    }
  } closes(views);
  project->installEventFilter(&closes);
  views.View(1);
  auto* viewer = dynamic_cast<FormViewText*>(views.Viewer(1));
  ASSERT_NE(viewer, nullptr);
  viewer->SetText("edited\r\n");
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  EXPECT_TRUE(Shell::EndProgram(false));
  EXPECT_EQ(scratch_->SaveQuestions.size(), 1u);
  EXPECT_EQ(ReadBytes(base + ".anl"), "table\r\n");
}

TEST_F(TextViewerTest, F1OpensEachWindowsOwnHelpPage) {
  const std::string path = scratch_->Path("run.anl");
  WriteBytes(path, "Annual\r\n");
  FormViewText* text = OpenText(path);
  auto* graph = dynamic_cast<ResultViewer*>(Shell::LoadForm("FormViewGraph"));
  FormFind find;
  // The text viewer's page also from its text, which has the focus there.
  for (QWidget* window : std::initializer_list<QWidget*>{text->EB, graph, &find}) {
    const size_t before = scratch_->Messages.size();
    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_EQ(scratch_->Messages.size(), before + 1) << window->objectName().toStdString();
    const QString opened = scratch_->Messages.back();
    ASSERT_TRUE(opened.startsWith("open file://")) << opened.toStdString();
    EXPECT_TRUE(QFileInfo(QUrl(opened.mid(5)).toLocalFile()).isFile()) << opened.toStdString();
  }
  EXPECT_TRUE(scratch_->Messages[scratch_->Messages.size() - 3].endsWith("/ViewText.htm"));
  EXPECT_TRUE(scratch_->Messages[scratch_->Messages.size() - 2].endsWith("/ViewGraph.htm"));
  EXPECT_TRUE(scratch_->Messages.back().endsWith("/Find.htm"));
}

TEST(ResultViewKinds, TheTableOfTheTwoModels) {
  EXPECT_STREQ(FindViewKind(RunType::Field, 7)->Extension, ".dchm");
  EXPECT_STREQ(FindViewKind(RunType::Field, 12)->Extension, ".kvf");
  EXPECT_STREQ(FindViewKind(RunType::Field, 10)->Extension, "");
  EXPECT_STREQ(FindViewKind(RunType::Pond, 11)->Extension, ".ind");
  EXPECT_STREQ(FindViewKind(RunType::Pond, 9)->Extension, "");
  EXPECT_STREQ(FindViewKind(RunType::Pond, 0)->ClassName, "FormViewGraph");
  EXPECT_EQ(FindViewKind(RunType::Pond, 13), nullptr);
  EXPECT_EQ(FindViewKind(RunType::Field, -1), nullptr);
}

// The viewer opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: no sideways scrolling of the document area, no
// control cut (a long line scrolls in the text, not the window).
TEST_F(TextViewerTest, FitsTheMainWindowAtEverySize) {
  const std::string path = scratch_->Path("Projects/run.bdg");
  std::filesystem::create_directories(scratch_->Path("Projects"));
  WriteBytes(path, Budget);
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return OpenText(path); }, "text-viewer", "viewers");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// A text viewer opened in a roomy main window first takes a size that follows
// the desktop's font, as the other windows do: larger at 14 pt than at the
// default font, with as many lines of its text in view.
TEST_F(TextViewerTest, ItsFirstSizeFollowsTheFont) {
  const std::string path = scratch_->Path("Projects/run.bdg");
  std::filesystem::create_directories(scratch_->Path("Projects"));
  WriteBytes(path, Budget);
  Shell::MainWindow()->showNormal();
  Shell::MainWindow()->resize(1600, 1000);
  const auto opened = [&] {
    auto* viewer = dynamic_cast<FormViewText*>(Shell::LoadForm("FormViewText"));
    Shell::ShowForm(viewer);
    viewer->SetFileName(path);
    EXPECT_TRUE(DeskTest::WaitFor([&] { return viewer->EB->height() > 50; }));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QSize size = viewer->parentWidget()->size();
    const int lines = viewer->EB->height() / QFontMetrics(QApplication::font()).height();
    viewer->CloseForm();
    QApplication::processEvents();
    return std::pair{size, lines};
  };
  const auto [classic, classicLines] = opened();
  const double large[] = {14};
  platform::guitest::AtFontSizes(large, [&](double) {
    const auto [grown, grownLines] = opened();
    EXPECT_GT(grown.width(), classic.width());
    EXPECT_GT(grown.height(), classic.height());
    EXPECT_GE(grownLines, classicLines) << grown.width() << " x " << grown.height();
  });
}

}  // namespace
}  // namespace Viewers
