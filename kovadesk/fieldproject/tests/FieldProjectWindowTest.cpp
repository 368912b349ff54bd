// The field project window in the running program: a project built from a
// small study through the window, its summaries and curve numbers, Begin's
// checks, the run on the worker (the input equal to the library's, the tables
// equal to the runner's), closing during a run, the save question, and looks.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cellmat/EntryGrid.h"
#include "cellmat/FormAddRecord.h"
#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/tests/NonRegularFiles.h"
#include "inkwell/EntryBox.h"
#include "kovadesk/fieldinputs/FormSoil.h"
#include "kovadesk/fieldproject/FieldProjectWindows.h"
#include "kovadesk/fieldproject/FormFieldProject.h"
#include "kovadesk/shell/DocumentForm.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/MDIFormMain.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "kovadesk/testsupport/GridMenus.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/viewers/FormViewText.h"
#include "kovadesk/viewers/ResultViews.h"
#include "kovadesk/viewers/ViewersWindows.h"
#include "modelinput/tests/FieldInputTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"
#include "widgetpack/ProgressDisplay.h"

namespace fs = std::filesystem;

namespace FieldProject {
namespace {

constexpr int kRunTimeout = 600000;
using FieldInputTest::Day;

// The tables of a base path without the line that dates the run.
std::map<std::string, std::string> Tables(const std::string& base) {
  return DeskTest::RunTables(base, {".anl", ".mon", ".dly", ".bdg", ".grf", ".irr", ".achm", ".mchm", ".dchm", ".bchm"});
}

class FieldProjectWindowTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterFieldProjectWindows();
    Viewers::RegisterViewersWindows();
    study_.WriteAll();
    DeepSoil();
  }
  void TearDown() override {
    Shell::SetFileSelector(nullptr);
    Shell::Globals().FileSelectionMethod = 2;
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    DeskTest::ProgramTest::TearDown();
  }

 public:
  // Soil deep enough for the corn's 36 in of roots: 12 + 30 in above the image layer.
  void DeepSoil() {
    study_.WriteSoil([](Database& d) {
      auto layers = d.AddTable("Layers");
      const double thickness[3] = {12, 30, 10};
      for (int32_t i = 1; i <= 3; ++i) {
        layers->SetAbsolutePosition(i);
        layers->SetValueNumber(thickness[i - 1], "Thickness");
        layers->UpdateRecord();
      }
    });
    Place();
  }
  // The study's files under the data root.
  void Place() {
    for (const char* folder : {"Climate", "Climate Data", "Evaporation Defaults", "Crop", "Management", "Soil"}) {
      fs::create_directories(fs::path(scratch_->Root()) / folder);
      for (const auto& entry : fs::directory_iterator(study_.Root() / folder))
        fs::copy_file(entry.path(), fs::path(scratch_->Root()) / folder / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
  }
  FormFieldProject* Open(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    auto* window = dynamic_cast<FormFieldProject*>(Shell::LoadForm("FormFieldProject"));
    EXPECT_NE(window, nullptr);
    window->SetFileName(path);
    Shell::ShowForm(window);
    EXPECT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    window->SetWrittenAtForTests(Day(2026, 12, 17) + 0.5);
    return window;
  }
  // Links the study's files through the entries' file selection, and sets the period.
  FormFieldProject* Build(const std::string& path) {
    FormFieldProject* window = Open(path);
    const std::string chosen[3] = {scratch_->Path("Climate/site.kcl"), scratch_->Path("Management/m.kmg"),
                                   scratch_->Path("Soil/s.ksl")};
    for (int i = 0; i < 3; ++i) {
      Shell::SetFileSelector([&, i](const std::string&, int, const std::string&) { return chosen[i]; });
      emit window->FileEntry(i)->ButtonClick();
    }
    Shell::SetFileSelector(nullptr);
    window->StartDate()->SetValueNumber(Day(2003, 1, 1));
    window->EndDate()->SetValueNumber(Day(2004, 12, 31));
    return window;
  }
  // The project Build fills, saved at `path` and its window closed.
  void SaveBuilt(const std::string& path) {
    FormFieldProject* built = Build(path);
    ASSERT_TRUE(built->SaveData());
    built->CloseForm();
    QApplication::processEvents();
  }
  // What a file entry drops down: the display texts of the items it offers.
  static std::vector<std::string> Offered(InkWell::EntryBox* entry) {
    std::vector<std::string> texts;
    entry->ShowList();
    if (QListWidget* list = entry->DropDownList())
      for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
    entry->CharacterPress(27);  // Escape closes the list
    return texts;
  }
  static bool Offers(InkWell::EntryBox* entry, const std::string& text) {
    const std::vector<std::string> offered = Offered(entry);
    return std::find(offered.begin(), offered.end(), text) != offered.end();
  }
  // The soil editor of the file at `path`, opened.
  static FieldInputs::FormSoil* OpenSoilEditor(const std::string& path) {
    Shell::RegisterForm<FieldInputs::FormSoil>("FormSoil");
    Shell::OpenSoil(path);
    for (const auto& w : Shell::LoadedWindows())
      if (auto* e = qobject_cast<FieldInputs::FormSoil*>(w.Widget.data()); e && e->FileName() == path) return e;
    return nullptr;
  }
  std::vector<Runs::JobOutcome> Watch(FormFieldProject* window) {
    outcomes_.clear();
    QObject::connect(window, &FormFieldProject::RunEnded, [this](const Runs::JobOutcome& o) { outcomes_.push_back(o); });
    return {};
  }
  // Begin on `window`, with the file at `file` spoiled as SpoilFile does, then
  // put back: what the user was told (title and text), after the run it
  // started, if any, has ended without running the model.
  std::vector<QString> BeginOnSpoiled(FormFieldProject* window, const std::string& file, const std::string& from,
                                      const std::string& to) {
    const std::string whole = DeskTest::ReadBytes(file);
    DeskTest::SpoilFile(file, from, to);
    std::vector<QString> told;
    const auto inform = Shell::Inform;
    Shell::Inform = [&](const QString& title, const QString& text) { told.push_back(title + ": " + text); };
    const size_t runs = outcomes_.size();
    if (window->Begin()) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return outcomes_.size() > runs; }, kRunTimeout));
      if (outcomes_.size() > runs) {
        EXPECT_TRUE(outcomes_.back().WriteFailed);
        EXPECT_FALSE(outcomes_.back().ModelRan);
      }
    }
    Shell::Inform = inform;
    EXPECT_FALSE(window->Running());
    DeskTest::WriteBytes(file, whole);
    return told;
  }

  // The messages told from here on, with their titles.
  void RecordTitles() {
    Shell::Inform = [this](const QString& title, const QString& text) {
      titles_.push_back(title);
      scratch_->Messages.push_back(text);
    };
  }

  FieldInputTest::Study study_;
  std::vector<Runs::JobOutcome> outcomes_;
  std::vector<QString> titles_;  // of the messages, where a test records them
};

TEST_F(FieldProjectWindowTest, BuildsAProjectAndRunsItAsTheLibraryAndTheRunnerDo) {
  const std::string path = scratch_->Path("Field/f/f.kfp");
  FormFieldProject* window = Build(path);
  // Shown relative to the type's folder ("Field"), condensed to the folder and the extension.
  EXPECT_EQ(window->windowTitle().toStdString(), "Field Project: f (kfp)");
  EXPECT_EQ(window->FileEntry(0)->ValueString().toStdString(), "Climate\\site.kcl");  // stored relative
  EXPECT_EQ(window->ClimateDatesText().toStdString(), "Jan 01, 2003 - Dec 31, 2004");
  EXPECT_EQ(window->SoilText().toStdString(), "Group B, 2 layers over the image layer, 42 in");
  EXPECT_EQ(window->RotationText().toStdString(), "1 rotation year(s), roots to 36 in");
  // Row crop, straight row, good, on group B.
  RecordSet& numbers = *window->CurveNumbers();
  ASSERT_EQ(numbers.RecordCount(), 1);
  numbers.MoveFirst();
  EXPECT_EQ(numbers.ValueNumber("Fallow (Calculated)"), 86);
  EXPECT_EQ(numbers.ValueNumber("Crop (Calculated)"), 78);
  EXPECT_TRUE(window->Changed());

  Watch(window);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  ASSERT_TRUE(window->Begin());
  EXPECT_FALSE(window->Changed());
  EXPECT_TRUE(window->Display()->isVisible());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(outcomes_[0].ModelRan);
  EXPECT_EQ(outcomes_[0].Result, SimulationResult::Completed);
  EXPECT_TRUE(window->Report().isEmpty()) << window->Report().toStdString();
  EXPECT_FALSE(window->Display()->isVisible());
  const std::string base = scratch_->Root() + "/Field/f/f";
  EXPECT_EQ(window->BasePath(), base);
  EXPECT_EQ(outcomes_[0].InputFile, base + ".kvf");

  const std::string ours = DeskTest::ReadBytes(base + ".kvf");
  const auto tables = Tables(base);
  ASSERT_FALSE(tables.empty());

  // The runner on the same input, in place.
  QProcess runner;
  runner.setStandardOutputFile(QProcess::nullDevice());
  runner.start(QStringLiteral(KOVA_CROPSIM_RUN), {QString::fromStdString(base + ".kvf")});
  ASSERT_TRUE(runner.waitForFinished(kRunTimeout));
  EXPECT_EQ(runner.exitCode(), 0);
  const auto theirs = Tables(base);
  ASSERT_EQ(tables.size(), theirs.size());
  for (const auto& [extension, text] : tables) {
    const std::string& other = theirs.at(extension);
    size_t at = 0;
    while (at < text.size() && at < other.size() && text[at] == other[at]) ++at;
    EXPECT_TRUE(text == other) << extension << " differs at: " << text.substr(at > 80 ? at - 80 : 0, 160) << "\n vs "
                               << other.substr(at > 80 ? at - 80 : 0, 160);
  }

  // The library's write from the saved project file and the same data root (after
  // the runner: the tables print the input file's times).
  ModelInput::FieldProjectSnapshot snapshot = window->Snapshot();
  Database saved;
  saved.SetTemplateFile(FieldInputTest::Study::Template("FieldProject"));
  saved.SetDataFile(path);
  ASSERT_TRUE(saved.OpenDatabase(Data, false));
  ModelInput::ReadProjectTables(saved, snapshot);
  FieldInputTest::RecordingHost host;
  UnitConversion units;
  ASSERT_TRUE(ModelInput::WriteFieldInput(snapshot, units, host));
  EXPECT_TRUE(ours == DeskTest::ReadBytes(base + ".kvf"));

  // The views open the outputs.
  window->View(Shell::VTAnnual);
  window->ToggleMenu();
  EXPECT_TRUE(Enabled("MenuViewAnnual"));
  EXPECT_TRUE(Enabled("MenuViewInputDataFile"));
  EXPECT_FALSE(Enabled("MenuViewDepthDuration"));

  // An edited input view whose save question is cancelled keeps the next run from starting.
  window->View(Shell::VTInputDataFile);
  auto* input = dynamic_cast<Viewers::FormViewText*>(window->Views().Viewer(Shell::VTInputDataFile));
  ASSERT_NE(input, nullptr);
  input->SetText("edited\r\n");
  scratch_->SaveAnswer = Shell::YesNoCancel::Cancel;
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(window->Running());
  EXPECT_EQ(outcomes_.size(), 1u);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
  ASSERT_TRUE(window->Begin());
  EXPECT_EQ(window->Views().Viewer(Shell::VTInputDataFile), nullptr);
  EXPECT_EQ(window->Views().Viewer(Shell::VTAnnual), nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return outcomes_.size() == 2; }, kRunTimeout));
  EXPECT_TRUE(ours == DeskTest::ReadBytes(base + ".kvf"));
}

// Begin stops at the first fault with its message, before anything is written.
TEST_F(FieldProjectWindowTest, BeginChecksStopBeforeAnythingIsWritten) {
  struct Case {
    const char* Name;
    std::function<void(FieldProjectWindowTest&, FormFieldProject&)> Break;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {"no climate", [](FieldProjectWindowTest&, FormFieldProject& w) { w.FileEntry(0)->SetValueString(""); },
       "A climate file has not been selected, or the selected climate file no longer exists."},
      {"one soil layer",
       [](FieldProjectWindowTest& t, FormFieldProject&) {
         t.study_.WriteSoil([](Database& d) {
           auto layers = d.AddTable("Layers");
           while (layers->RecordCount() > 1) {
             layers->MoveLast();
             layers->DeleteRecord();
           }
         });
         t.Place();
       },
       "The soil file has fewer than two layers; the field model needs the evaporative layer and a layer below it."},
      {"roots below the soil",
       [](FieldProjectWindowTest& t, FormFieldProject&) {
         t.study_.WriteSoil();  // 4 + 6 in above the image layer
         t.Place();
       },
       "The maximum root depth (36 in) exceeds the soil depth (10 in)."},
      {"sand and clay over 100 %",
       [](FieldProjectWindowTest& t, FormFieldProject&) {
         t.study_.WriteSoil([](Database& d) {
           auto layers = d.AddTable("Layers");
           const double thickness[3] = {12, 30, 10};
           for (int32_t i = 1; i <= 3; ++i) {
             layers->SetAbsolutePosition(i);
             layers->SetValueNumber(thickness[i - 1], "Thickness");
             if (i >= 2) {
               layers->SetValueNumber(50, "Sand");
               layers->SetValueNumber(55, "Clay");
             }
             layers->UpdateRecord();
           }
         });
         t.Place();
       },
       "The soil file \"" + scratch_->Path("Soil/s.ksl") +
           "\" has 50 % sand and 55 % clay in layer 2; sand and clay together cannot be more than 100 %."},
      {"period reversed",
       [](FieldProjectWindowTest&, FormFieldProject& w) { w.StartDate()->SetValueNumber(Day(2004, 2, 1)); w.EndDate()->SetValueNumber(Day(2003, 2, 1)); },
       "The simulation period ends before it starts."},
      {"period outside the climate",
       [](FieldProjectWindowTest&, FormFieldProject& w) { w.EndDate()->SetValueNumber(Day(2005, 1, 1)); },
       "The simulation period exceeds the bounds of the selected climate.\r\nThe climate file includes data from "
       "Jan 01, 2003 to Dec 31, 2004."},
  };
  // Every check's message is a "Data Error".
  RecordTitles();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = scratch_->Path("Field/c" + std::to_string(n) + "/c" + std::to_string(n) + ".kfp");
    ++n;
    FormFieldProject* window = Build(path);
    c.Break(*this, *window);
    scratch_->Messages.clear();
    titles_.clear();
    EXPECT_FALSE(window->Begin());
    ASSERT_FALSE(scratch_->Messages.empty());
    EXPECT_EQ(scratch_->Messages.back().toStdString(), c.Message);
    EXPECT_EQ(titles_.back(), "Data Error");
    EXPECT_FALSE(fs::exists(window->BasePath() + ".kvf"));
    EXPECT_FALSE(window->Running());
    DeepSoil();
    window->CloseForm();
    QApplication::processEvents();
  }
}

// A column the run needs that a linked file lacks, and a layer no soil can
// have, stop Begin with one data error naming the file (and the table and the
// column, or the layer) before anything is written: the writer would have
// written the missing column as 0 or "-999" and the layer as it stands.
TEST_F(FieldProjectWindowTest, BeginRefusesAMissingColumnAndALayerNoSoilCanHave) {
  const std::string soil = scratch_->Path("Soil/s.ksl"), weather = scratch_->Path("Climate Data/wx.kcd");
  auto missing = [](const std::string& kind, const std::string& file, const char* column, const char* table) {
    return "The " + kind + " file \"" + file + "\" has no column \"" + column + "\" in its table \"" + table +
           "\", and the model input needs it. Nothing was written and the model was not run.";
  };
  // The deep soil with layer 2's `field` set to `value`.
  auto layer2 = [this](const char* field, double value) {
    study_.WriteSoil([&](Database& d) {
      auto layers = d.AddTable("Layers");
      const double thickness[3] = {12, 30, 10};
      for (int32_t i = 1; i <= 3; ++i) {
        layers->SetAbsolutePosition(i);
        layers->SetValueNumber(thickness[i - 1], "Thickness");
        if (i == 2) layers->SetValueNumber(value, field);
        layers->UpdateRecord();
      }
    });
    Place();
  };
  const struct {
    const char* Name;
    std::function<void()> Break;
    std::string Told;
  } cases[] = {
      {"no sand column", [&] { FieldInputTest::DropColumn(soil, "Layers", "Sand"); },
       missing("soil", soil, "Sand", "Layers")},
      {"no thickness column", [&] { FieldInputTest::DropColumn(soil, "Layers", "Thickness"); },
       missing("soil", soil, "Thickness", "Layers")},
      {"no maximum temperature column",
       [&] { FieldInputTest::DropColumn(weather, "Weather Data", "Maximum Temperature"); },
       missing("climate data", Shell::ShownPath(weather), "Maximum Temperature", "Weather Data")},
      {"no pan evaporation column", [&] { FieldInputTest::DropColumn(weather, "Weather Data", "Pan Evaporation"); },
       missing("climate data", Shell::ShownPath(weather), "Pan Evaporation", "Weather Data")},
      {"sand below 0 %", [&] { layer2("Sand", -50); },
       "The soil file \"" + soil +
           "\" has -50 % sand in layer 2; a share of the soil cannot be less than 0 % or more than 100 %."},
      {"bulk density above 2.65", [&] { layer2("Bulk Density", 2.7); },
       "The soil file \"" + soil +
           "\" has a bulk density of 2.7 g/cm^3 in layer 2; a bulk density cannot be less than 0 or more than 2.65 "
           "g/cm^3, the density of the stones."},
      {"thickness of 0", [&] { layer2("Thickness", 0); },
       "The soil file \"" + soil + "\" has a thickness of 0 in in layer 2; a layer's thickness must be more than 0."},
  };
  RecordTitles();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = scratch_->Path("Field/m" + std::to_string(n) + "/m" + std::to_string(n) + ".kfp");
    ++n;
    FormFieldProject* window = Build(path);
    c.Break();
    scratch_->Messages.clear();
    titles_.clear();
    EXPECT_FALSE(window->Begin());
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_EQ(scratch_->Messages.back().toStdString(), c.Told);
    EXPECT_EQ(titles_.back(), "Data Error");
    EXPECT_FALSE(fs::exists(window->BasePath() + ".kvf"));
    EXPECT_FALSE(window->Running());
    window->CloseForm();
    QApplication::processEvents();
    study_.WriteWeather();
    DeepSoil();
  }
}

// A model input or table whose name leads to a pipe (one a reader holds open
// and never reads, where the run's writes would wait for good), a device or a
// folder stops Begin with one "Data Error" naming it, before anything is
// written: the edited project is not saved, no input is written, nothing runs.
TEST_F(FieldProjectWindowTest, BeginRefusesAPipeOrADeviceInPlaceOfAnOutput) {
  const std::string path = scratch_->Path("Field/p/p.kfp");
  SaveBuilt(path);
  const std::string base = scratch_->Path("Field/p/p");
  const std::string device = KovaTest::NullDevice(scratch_->Path("null"));
  std::signal(SIGPIPE, SIG_IGN);  // a run that wrote into the pipe fails when its reader goes
  struct Case {
    const char* Extension;
    std::function<void(const std::string&)> Make;
  } cases[] = {
      {".dly", [](const std::string& file) { ASSERT_TRUE(KovaTest::MakePipe(file)); }},
      {".kvf", [](const std::string& file) { ASSERT_TRUE(KovaTest::MakePipe(file)); }},
      {".grf", [&](const std::string& file) { fs::create_symlink(device, file); }},
      {".anl", [](const std::string& file) { fs::create_directory(file); }},
  };
  RecordTitles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Extension);
    const std::string file = base + c.Extension;
    c.Make(file);
    // The pipe's reader, held open and never reading.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FormFieldProject* window = Open(path);
    window->EndDate()->SetValueNumber(Day(2004, 6, 30));
    ASSERT_TRUE(window->Changed());
    const auto before = DeskTest::FolderBytes(scratch_->Path("Field/p"));
    scratch_->Messages.clear();
    titles_.clear();
    EXPECT_FALSE(window->Begin());
    if (window->Running()) {  // released, so that the test ends
      if (reader >= 0) ::close(reader);
      EXPECT_TRUE(DeskTest::WaitFor([&] { return !window->Running(); }, kRunTimeout));
    } else if (reader >= 0) {
      ::close(reader);
    }
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_EQ(titles_[0], "Data Error");
    EXPECT_EQ(scratch_->Messages[0].toStdString(),
              "The field model runs nothing: \"" + file + "\" is not a regular file (a folder, a device, a pipe or a "
              "socket never takes a run's output). Remove or rename it, then begin the simulation.");
    EXPECT_TRUE(DeskTest::FolderBytes(scratch_->Path("Field/p")) == before) << "the project's folder was written";
    EXPECT_TRUE(window->Changed());
    window->Document().SetChanged(false);
    window->CloseForm();
    QApplication::processEvents();
    fs::remove(file);
  }
}

// Sets the "Thickness" of the first two layers of the soil file at `path` to
// 1e308 inches: each a number, their sum none.
void HugeLayers(const std::string& path) {
  std::string text = DeskTest::ReadBytes(path);
  const size_t table = text.find("Layers\r\n");
  ASSERT_NE(table, std::string::npos);
  size_t line = table + 8;
  const auto cells = [&](size_t at) {
    std::vector<std::string> parts;
    const size_t end = text.find("\r\n", at);
    for (size_t from = at;;) {
      const size_t tab = text.find('\t', from);
      if (tab == std::string::npos || tab > end) {
        parts.push_back(text.substr(from, end - from));
        return parts;
      }
      parts.push_back(text.substr(from, tab - from));
      from = tab + 1;
    }
  };
  const std::vector<std::string> header = cells(line);
  const auto column = std::find(header.begin(), header.end(), "Thickness") - header.begin();
  ASSERT_LT(column, static_cast<long>(header.size()));
  line = text.find("\r\n", text.find("\r\n", line) + 2) + 2;  // past the header and the units
  for (int layer = 0; layer < 2; ++layer) {
    std::vector<std::string> row = cells(line);
    row[static_cast<size_t>(column)] = "1e308";
    std::string joined;
    for (size_t k = 0; k < row.size(); ++k) joined += (k ? "\t" : "") + row[k];
    const size_t end = text.find("\r\n", line);
    text.replace(line, end - line, joined);
    line = text.find("\r\n", line) + 2;
  }
  DeskTest::WriteBytes(path, text);
}

// Values past the largest number are told once per action and never reported
// cell by cell: an observed runoff of 1e308 inches is emptied by the switch to
// centimetres; a soil whose layers of 1e308 inches sum past a number shows no
// depth, told once when the soil is read, and Begin refuses it with one data
// error, writing nothing (the summary and the check formatted the depth and
// reported it, and the run wrote the layers as blanks).
TEST_F(FieldProjectWindowTest, ValuesPastANumberAreToldOnceAndBeginRefusesThem) {
  const size_t errors = scratch_->ErrorReports();
  FormFieldProject* window = Build(scratch_->Path("Field/h/h.kfp"));
  window->SelectObservedTab(5);
  window->AddObservedDate();
  RecordSet& runoff = *window->ObservedDates(5);
  runoff.MoveFirst();
  runoff.SetValueNumber(1e308, "Value");
  runoff.UpdateRecord();
  scratch_->Messages.clear();
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(scratch_->ErrorReports(), errors);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages.back().toStdString(),
            "Some values of \"h/h.kfp\" are too large for a number, or are not numbers; they are left empty:\r\n"
            "table \"Observed Runoff\", field \"Value\"");
  EXPECT_TRUE(runoff.RecordValueIsNull(1, "Value"));
  scratch_->Messages.clear();
  Shell::SetUnitSystem(Shell::English);
  EXPECT_TRUE(scratch_->Messages.empty());

  HugeLayers(scratch_->Path("Soil/s.ksl"));
  std::string saved = scratch_->Path("Soil/s.ksl");
  window->UpdateSoilFileInfo(saved);
  EXPECT_EQ(scratch_->ErrorReports(), errors);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages.back().toStdString(),
            "Some values of \"h/h.kfp\" are too large for a number, or are not numbers; they are left empty:\r\n"
            "file \"s.ksl\", table \"Layers\", field \"Thickness\"");
  EXPECT_EQ(window->SoilText().toStdString(), "Group B, 2 layers over the image layer,  in");
  scratch_->Messages.clear();
  EXPECT_FALSE(window->Begin());
  EXPECT_EQ(scratch_->ErrorReports(), errors);
  ASSERT_EQ(scratch_->Messages.size(), 1u);
  EXPECT_EQ(scratch_->Messages.back().toStdString(),
            "The soil file \"s.ksl\" holds layer thicknesses (table \"Layers\", field \"Thickness\") whose sum is too "
            "large for a number in inches, or is not a number.");
  EXPECT_FALSE(window->Running());
  EXPECT_FALSE(fs::exists(window->BasePath() + ".kvf"));
}

// A linked climate data file that holds no weather data (empty, or bytes that
// are no table) is summarised as unreadable with why, and Begin says so, rather
// than giving the range of day 0 ("from Dec 30, 1899 to Dec 30, 1899"); one
// that holds a table without days has no dates, and Begin's message leaves
// them empty.
TEST_F(FieldProjectWindowTest, AnUnreadableClimateDataFileIsSummarisedAsUnreadable) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  const struct {
    const char* Name;
    std::string Bytes;
    std::string Dates;
    std::string Told;  // Begin's message
  } cases[] = {
      {"empty", "", "Unreadable: the file is empty", ""},
      {"binary", binary, "Unreadable: it holds no \"Weather Data\" table with a \"Date\" column", ""},
      {"no days", "Weather Data\r\nSite-date\tPrecipitation\r\n\tin\r\n", " - ",
       "The simulation period exceeds the bounds of the selected climate.\r\n"
       "The climate file includes data from  to ."},
  };
  // A file with none of the weather data stops Begin as no climate data file.
  const std::string noTable = "The climate data file \"" + Shell::ShownPath(scratch_->Path("Climate Data/wx.kcd")) +
                              "\" holds none of the tables of a climate data file: it is empty, or a file of another "
                              "kind. Nothing was written and the model was not run.";
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    study_.WriteWeather();
    Place();
    const std::string name = "d" + std::to_string(n++);
    FormFieldProject* window = Build(scratch_->Path("Field/" + name + "/" + name + ".kfp"));
    EXPECT_EQ(window->ClimateDatesText().toStdString(), "Jan 01, 2003 - Dec 31, 2004");
    std::string data = scratch_->Path("Climate Data/wx.kcd");
    DeskTest::WriteBytes(data, c.Bytes);
    window->UpdateClimateDataFileInfo(data);
    EXPECT_EQ(window->ClimateDatesText().toStdString(), c.Dates);
    scratch_->Messages.clear();
    EXPECT_FALSE(window->Begin());
    ASSERT_EQ(scratch_->Messages.size(), 1u);
    EXPECT_EQ(scratch_->Messages.back().toStdString(), c.Told.empty() ? noTable : c.Told);
    EXPECT_FALSE(fs::exists(window->BasePath() + ".kvf"));
    window->CloseForm();
    QApplication::processEvents();
  }
}

// A linked file that cannot be read whole, or that holds none of its type's
// tables, stops Begin with one "Data Error" naming it before anything is
// written: the input and the results of the last run stay byte for byte and no
// model runs. Begin's checks find what the summaries read (and the small files,
// read whole); what they do not read (the weather rows between the first and
// the last) the writer finds on the worker, which then writes nothing and says
// why. The summary read from such a file says it was read only in part.
TEST_F(FieldProjectWindowTest, BeginOnALinkedFileNotReadWholeWritesAndRunsNothing) {
  // An irrigation row that a bad date can cut the management file at.
  study_.WriteManagement([](Database& d) {
    FieldInputTest::Add(d, "Irrigation", {{"Rotation Year", 1}, {"Irrigation Method", "None"},
                                          {"Start Date", VariantValue::Date(Day(2003, 6, 1))}});
    FieldInputTest::Add(d, "Applied Chemicals", {{"Rotation Year", 1}, {"Date", VariantValue::Date(Day(2003, 5, 1))},
                                                 {"Nitrate", 40.0}});
  });
  Place();
  FormFieldProject* window = Build(scratch_->Path("Field/s/s.kfp"));
  Watch(window);
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  ASSERT_TRUE(outcomes_[0].ModelRan);
  const std::map<std::string, std::string> run = DeskTest::FolderBytes(scratch_->Path("Field/s"));
  ASSERT_TRUE(run.count("s.kvf") && run.count("s.anl"));

  const std::string stopped = "could not be read whole: the read stopped at an error.";
  const std::string none = "holds none of the tables of";
  static const char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\r\n\xff\xfe garbage\r\n";
  const std::string binary(kBinary, sizeof kBinary - 1);
  using Summary = QString (FormFieldProject::*)() const;
  struct Case {
    const char* name;
    std::string file;      // under the data root
    std::string from, to;  // the spoiling (`from` empty: the whole file)
    std::string kind, fault;
    Summary summary;  // the summary read from the file, if any
  };
  const Case cases[] = {
      {"a climate data date of year 99999", "Climate Data/wx.kcd", "06/01/2003", "06/01/99999",
       "The climate data file", stopped, nullptr},
      {"climate data with no weather table", "Climate Data/wx.kcd", "", binary, "The climate data file", none,
       &FormFieldProject::ClimateDatesText},
      {"a binary climate file", "Climate/site.kcl", "", binary, "The climate file", none,
       &FormFieldProject::ClimateDatesText},
      {"an empty evaporation defaults file", "Evaporation Defaults/pan.ked", "", "", "The evaporation defaults file",
       none, nullptr},
      {"a binary evaporation defaults file", "Evaporation Defaults/pan.ked", "", binary,
       "The evaporation defaults file", none, nullptr},
      {"a crop curve date of year 99999", "Crop/corn.kcr", "Jun 01, 2000", "Jun 01, 99999", "The crop file", stopped,
       &FormFieldProject::RotationText},
      {"a management file cut by a bad date", "Management/m.kmg", "Jun 01, 2003", "Jun 01, 99999",
       "The management file", stopped, &FormFieldProject::RotationText},
      {"an empty soil file", "Soil/s.ksl", "", "", "The soil file", none, &FormFieldProject::SoilText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = scratch_->Path(c.file);
    const std::vector<QString> told = BeginOnSpoiled(window, file, c.from, c.to);
    ASSERT_EQ(told.size(), 1u);
    const std::string text = told[0].toStdString();
    EXPECT_NE(text.find("Data Error: " + c.kind + " \"" + file + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(c.fault), std::string::npos) << text;
    if (c.summary) {
      // Never shown as the whole file: partly read, or unreadable and why.
      const QString shown = (window->*c.summary)();
      EXPECT_TRUE(shown.endsWith(" (partly read)") || shown.startsWith("Unreadable: ")) << shown.toStdString();
    }
    EXPECT_TRUE(DeskTest::FolderBytes(scratch_->Path("Field/s")) == run) << "the input or the results were written";
  }

  // Whole again, the project runs.
  const size_t runs = outcomes_.size();
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return outcomes_.size() > runs; }, kRunTimeout));
  EXPECT_TRUE(outcomes_.back().ModelRan);
  EXPECT_FALSE(window->ClimateDatesText().endsWith(" (partly read)"));
  window->CloseForm();
}

// The sample study's weather with one row spoiled (a date of year 99999 in row
// 5,000 of its 7,305): the run writes no input with the days after the row as
// missing-value markers and runs no model; it says which file could not be read.
TEST_F(FieldProjectWindowTest, TheSampleStudyWithASpoiledWeatherRowRunsNothing) {
  const std::string weather = scratch_->Path("Climate Data/sample-site.kcd");
  const std::string folder = scratch_->Path("Field/Sample/sandy-loam");
  DeskTest::SpoilFile(weather, "\r\n09/10/2014\t", "\r\n01/01/99999\t");
  const std::map<std::string, std::string> before = DeskTest::FolderBytes(folder);
  FormFieldProject* window = Open(folder + "/sandy-loam.kfp");
  Watch(window);
  std::vector<QString> told;
  const auto inform = Shell::Inform;
  Shell::Inform = [&](const QString& title, const QString& text) { told.push_back(title + ": " + text); };
  if (window->Begin()) {
    ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  }
  Shell::Inform = inform;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].endsWith("Data Error: The climate data file \"" + QString::fromStdString(weather) +
                               "\" could not be read whole: the read stopped at an error. Nothing was written and "
                               "the model was not run."))
      << told[0].toStdString();
  EXPECT_FALSE(window->Running());
  for (const Runs::JobOutcome& outcome : outcomes_) EXPECT_FALSE(outcome.ModelRan);
  EXPECT_TRUE(DeskTest::FolderBytes(folder) == before);
  window->CloseForm();
}

// The sample study with one of its files read to its end but with content
// passed over (rows after a line emptied inside a table, a misspelt table
// name, a misspelt column label): Begin writes nothing and runs nothing, and
// says once which file and what was passed over. Run on what was read, the
// model would take sand 0 % in every layer, a rotation without crops, a
// maximum temperature of -999 on every day, and call the run complete.
TEST_F(FieldProjectWindowTest, TheSampleStudyWithContentPassedOverInAFileRunsNothing) {
  const std::string folder = scratch_->Path("Field/Sample/sandy-loam");
  struct Case {
    const char* file;
    std::string from, to, kind, passed;
  };
  const Case cases[] = {
      {"Climate/sample-site.kcl", "Use Evaporation File", "\r\nUse Evaporation File", "climate", "line"},
      {"Climate/sample-site.kcl", "Snow Melt Rate Factor", "Snow Melt Rate Facter", "climate", "the column"},
      {"Climate Data/sample-site.kcd", "\r\n09/10/2014\t", "\r\n\r\n09/10/2014\t", "climate data", "line"},
      {"Evaporation Defaults/sample-pan.ked", "PET Coefficient", "PET Coeficient", "evaporation defaults",
       "the table"},
      {"Crop/corn.kcr", "\r\nJun 01, 2000\t", "\r\n\r\nJun 01, 2000\t", "crop", "line"},
      {"Management/sandy-loam.kmg", "Rotation\r\n", "Rotaton\r\n", "management", "the table"},
      {"Management/sandy-loam.kmg", "1\tJun 22, 2001\t1", "", "management", "line"},
      {"Soil/sandy-loam.ksl", "5\t24\t6\t64\t12\t0.8\t2\t1.57\t0", "", "soil", "line"},
      {"Soil/sandy-loam.ksl", "Layers\r\n", "Layer\r\n", "soil", "the table"},
      {"Soil/sandy-loam.ksl", "\tSand\t", "\tSnad\t", "soil", "the column"},
  };
  const std::map<std::string, std::string> before = DeskTest::FolderBytes(folder);
  FormFieldProject* window = Open(folder + "/sandy-loam.kfp");
  Watch(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.from + " -> " + c.to);
    const std::string file = scratch_->Path(c.file);
    const std::vector<QString> told = BeginOnSpoiled(window, file, c.from, c.to);
    ASSERT_EQ(told.size(), 1u);
    const std::string text = told[0].toStdString();
    EXPECT_NE(text.find("Data Error: The " + c.kind + " file \"" + file +
                        "\" could not be read whole: the read passed over " + c.passed),
              std::string::npos)
        << text;
    EXPECT_TRUE(DeskTest::FolderBytes(folder) == before) << "the input or the results were written";
  }
  window->CloseForm();
}

// The sample study with a column of a linked file labelled in a unit the unit
// table does not know: run, its values would be taken as in the program's
// unit (8 furlong as 8 in). Begin says so once, naming the file, the table,
// the column and the unit, and writes nothing (no model input) and runs nothing.
TEST_F(FieldProjectWindowTest, TheSampleStudyWithAColumnInAnUnknownUnitRunsNothing) {
  const std::string folder = scratch_->Path("Field/Sample/sandy-loam");
  const std::string layers = "Bulk Density\tSalinity\r\n\tin\tin\t";
  struct Case {
    const char* file;
    std::string from, to, kind, table, column;
  };
  const Case cases[] = {
      {"Soil/sandy-loam.ksl", layers, "Bulk Density\tSalinity\r\n\tin\tfurlong\t", "soil", "Layers", "Thickness"},
      {"Soil/sandy-loam.ksl", "g/cm^3\tdS/m\r\n", "g/cm^3\tfurlong\r\n", "soil", "Layers", "Salinity"},
      {"Soil/sandy-loam.ksl", "in/day    \t", "furlong\t", "soil", "General", "Max Drainage Rate"},
      {"Crop/corn.kcr", "Date\tDepth\r\n\tin\r\n", "Date\tDepth\r\n\tfurlong\r\n", "crop", "Root Depth Curve", "Depth"},
  };
  // The sample's model input is taken away: none is written again.
  std::filesystem::remove(folder + "/sandy-loam.kvf");
  const std::map<std::string, std::string> before = DeskTest::FolderBytes(folder);
  FormFieldProject* window = Open(folder + "/sandy-loam.kfp");
  Watch(window);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.column);
    const std::string file = scratch_->Path(c.file);
    const std::vector<QString> told = BeginOnSpoiled(window, file, c.from, c.to);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].toStdString(), "Data Error: The " + c.kind + " file \"" + file + "\" gives its column \"" +
                                         c.column + "\" of the table \"" + c.table +
                                         "\" in the unit \"furlong\", which the unit table does not know. Nothing "
                                         "was written and the model was not run.");
    EXPECT_FALSE(std::filesystem::exists(folder + "/sandy-loam.kvf"));
    EXPECT_TRUE(DeskTest::FolderBytes(folder) == before) << "the input or the results were written";
  }
  for (const Runs::JobOutcome& outcome : outcomes_) EXPECT_FALSE(outcome.ModelRan);
  window->CloseForm();
}

// A project whose read passes content over (a line emptied inside its
// "General" table, its name misspelt, a label misspelt) would lose it on the
// next save: it opens partly read, is never saved over its file, and Begin
// runs nothing until it is saved under another name.
TEST_F(FieldProjectWindowTest, AProjectWhoseReadPassesContentOverIsNeitherSavedOverNorRun) {
  const std::string path = scratch_->Path("Field/Sample/sandy-loam/sandy-loam.kfp");
  const std::pair<std::string, std::string> spoilings[] = {
      {"Simulation Start Date    \tJan 01, 2001\r\n", "\r\n"},
      {"General\r\n", "Generl\r\n"},
      {"Output Monthly", "Output Montly"},
  };
  for (const auto& [from, to] : spoilings)
    DeskTest::CheckSpoiledProjectIsNotRun<FormFieldProject>("FormFieldProject", path, from, to);
}

// The project opens with the keyboard in its first field, the description, and
// Tab goes on from there through its fields, its buttons along the foot last.
TEST_F(FieldProjectWindowTest, TheKeyboardStartsAtTheDescriptionAndTabGoesOnThroughTheFields) {
  QWidget* window = DeskTest::OpenAndWait("FormFieldProject", scratch_->Path("Field/Sample/sandy-loam/sandy-loam.kfp"));
  ASSERT_NE(window, nullptr);
  const auto faults = DeskTest::OpeningFocusFaults(*window);
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// A project whose "General" table stops at a bad date would lose its period
// and output switches on the next save: it opens partly read, is never saved
// over its file, and Begin (which saves first) runs nothing until it is saved
// under another name.
TEST_F(FieldProjectWindowTest, AProjectReadOnlyInPartIsNeitherSavedOverNorRun) {
  const std::string path = scratch_->Path("Field/Sample/sandy-loam/sandy-loam.kfp");
  DeskTest::SpoilFile(path, "Simulation Start Date    \tJan 01, 2001", "Simulation Start Date    \tJan 01, 99999");
  DeskTest::CheckSpoiledFileIsKept("FormFieldProject", path, scratch_->Path("Field/Sample/sandy-loam/kept.kfp"));
  FormFieldProject* window = Open(path);
  DeskTest::CheckPartlyReadProjectIsNotRun(*window, [&] { return window->Begin(); }, [&] { return window->Running(); },
                                           scratch_->Path("Field/Sample/sandy-loam"));
  window->CloseForm();
}

// A change check whose save the user asked for and that wrote nothing ends Begin.
TEST_F(FieldProjectWindowTest, ADeclinedSaveInAChangeCheckRunsNothing) {
  DeskTest::TestDocument::SaveWrites = false;
  Shell::OpenClimate(scratch_->Path("Climate/site.kcl"));
  auto* editor = dynamic_cast<DeskTest::TestDocument*>(Loaded(0));
  ASSERT_NE(editor, nullptr);
  editor->SetChanged(true);
  scratch_->YesAnswer = true;
  FormFieldProject* window = Build(scratch_->Path("Field/d/d.kfp"));
  scratch_->Questions.clear();
  EXPECT_FALSE(window->Begin());
  EXPECT_FALSE(scratch_->Questions.empty());
  EXPECT_FALSE(fs::exists(window->BasePath() + ".kvf"));
  EXPECT_FALSE(window->Running());
  editor->SetChanged(false);
  DeskTest::TestDocument::SaveWrites = true;
}

// Closing during a run cancels it; the window goes after the run has unwound and
// no partial input is left.
TEST_F(FieldProjectWindowTest, ClosingDuringARunCancelsIt) {
  FormFieldProject* window = Build(scratch_->Path("Field/r/r.kfp"));
  Watch(window);
  const std::string base = scratch_->Root() + "/Field/r/r";
  ASSERT_TRUE(window->Begin());
  window->CloseForm();
  ASSERT_EQ(outcomes_.size(), 1u);
  EXPECT_TRUE(outcomes_[0].OwnerClosing);
  EXPECT_EQ(Runs::RunWorker::RunningJobs(), 0);
  QApplication::processEvents();
  if (fs::exists(base + ".kvf")) {
    const std::string bytes = DeskTest::ReadBytes(base + ".kvf");
    EXPECT_NE(bytes.find("STOP - End Simulation"), std::string::npos);
  }
  for (const auto& entry : fs::directory_iterator(scratch_->Path("Field/r")))
    EXPECT_EQ(entry.path().filename().string().find(".kvf."), std::string::npos) << entry.path();
}

// The display's Cancel stops the run: the window is usable again and no partial
// input is left.
TEST_F(FieldProjectWindowTest, CancelStopsTheRun) {
  FormFieldProject* window = Build(scratch_->Path("Field/x/x.kfp"));
  Watch(window);
  ASSERT_TRUE(window->Begin());
  QTest::keyClick(window->Display(), Qt::Key_Return);  // the display's button
  EXPECT_FALSE(window->Display()->isVisible());  // hidden at once
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  EXPECT_TRUE(outcomes_[0].Cancelled || outcomes_[0].Result == SimulationResult::Completed);
  EXPECT_FALSE(window->Running());
  EXPECT_FALSE(window->Display()->isVisible());
  EXPECT_TRUE(window->BeginButton()->isEnabled());
  const std::string input = scratch_->Root() + "/Field/x/x.kvf";
  if (fs::exists(input)) {
    EXPECT_NE(DeskTest::ReadBytes(input).find("STOP - End Simulation"), std::string::npos);
  }
}

// The staged sample projects open from the data root and run.
// The tab-separated rows of a table file below its heading line (the first
// line with a column named `column`), each as its cells, trimmed of blanks, by
// column name.
std::vector<std::map<std::string, std::string>> TableRows(const std::string& path, const std::string& column) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::map<std::string, std::string>> rows;
  std::vector<std::string> heading;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) {
      const size_t first = cell.find_first_not_of(' ');
      cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    if (heading.empty()) {
      if (std::find(cells.begin(), cells.end(), column) != cells.end()) heading = cells;
      continue;
    }
    if (cells.size() != heading.size()) continue;
    std::map<std::string, std::string> row;
    for (size_t k = 0; k < cells.size(); ++k) row[heading[k]] = cells[k];
    rows.push_back(std::move(row));
  }
  return rows;
}

// Each sample project runs, and the model takes the sample climate data file's
// weather: every day of its graph file holds that day's air temperatures, and
// its precipitation wherever no snow lies (under snow the graph's precipitation
// is the water that reaches the soil, which the snow holds back and releases).
TEST_F(FieldProjectWindowTest, TheSampleProjectsRun) {
  for (const char* name : {"sandy-loam", "silty-clay-loam"}) {
    SCOPED_TRACE(name);
    const std::string path = scratch_->Path(std::string("Field/Sample/") + name + "/" + name + ".kfp");
    ASSERT_TRUE(fs::exists(path));
    FormFieldProject* window = Open(path);
    EXPECT_EQ(window->ClimateDatesText().toStdString(), "Jan 01, 2001 - Dec 31, 2020");
    EXPECT_EQ(window->CurveNumbers()->RecordCount(), 3);
    EXPECT_FALSE(window->Changed());
    Watch(window);
    scratch_->Messages.clear();
    ASSERT_TRUE(window->Begin()) << (scratch_->Messages.empty() ? "" : scratch_->Messages.back().toStdString());
    ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
    EXPECT_TRUE(outcomes_[0].ModelRan);
    EXPECT_EQ(outcomes_[0].Result, SimulationResult::Completed);
    EXPECT_TRUE(window->Report().isEmpty()) << window->Report().toStdString();
    window->CloseForm();
    QApplication::processEvents();
    // Reopened, as after a restart, the project offers the results on disk.
    EXPECT_FALSE(Enabled("MenuViewAnnual"));
    FormFieldProject* again = Open(path);
    EXPECT_TRUE(Enabled("MenuViewAnnual"));
    EXPECT_TRUE(Enabled("MenuViewGraph"));
    EXPECT_TRUE(Shell::MainWindow()->ToolButton("Graph")->isEnabled());
    again->CloseForm();
    QApplication::processEvents();

    std::map<int64_t, std::map<std::string, std::string>> weather;
    for (auto& row : TableRows(scratch_->Path("Climate Data/sample-site.kcd"), "Sample Site-date")) {
      double day = 0;
      if (DateTime::ReadDateText(row["Sample Site-date"], day)) weather[static_cast<int64_t>(day)] = row;
    }
    ASSERT_EQ(weather.size(), 7305u);
    size_t days = 0, snowFree = 0;
    double snowBefore = 0;
    for (auto& row : TableRows(scratch_->Path(std::string("Field/Sample/") + name + "/" + name + ".grf"), "Date")) {
      double day = 0;
      if (!DateTime::ReadDateText(row["Date"], day)) continue;
      const auto found = weather.find(static_cast<int64_t>(day));
      ASSERT_NE(found, weather.end()) << row["Date"];
      auto& given = found->second;
      ++days;
      EXPECT_NEAR(std::stod(row["TempMax"]), std::stod(given["Maximum Temperature"]), 1.0) << row["Date"];
      EXPECT_NEAR(std::stod(row["TempMin"]), std::stod(given["Minimum Temperature"]), 1.0) << row["Date"];
      const double snow = std::stod(row["SnowDep"]);
      if (snow == 0 && snowBefore == 0) {
        ++snowFree;
        EXPECT_NEAR(std::stod(row["Precip"]), std::stod(given["Precipitation"]), 0.0051) << row["Date"];
      }
      snowBefore = snow;
    }
    EXPECT_EQ(days, weather.size());
    EXPECT_GT(snowFree, days / 2);
  }
}

// "Yes" to the close question keeps the window when the save wrote nothing; a
// new project's own values are no edit.
TEST_F(FieldProjectWindowTest, CloseQuestionKeepsTheWindowWhenNothingWasSaved) {
  FormFieldProject* window = Open(scratch_->Path("Field/q/q.kfp"));
  EXPECT_FALSE(window->Changed());
  window->ManualOption()->setChecked(true);
  EXPECT_TRUE(window->Changed());
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Rename, 1);
  scratch_->SaveAnswer = Shell::YesNoCancel::Yes;
  QPointer<QWidget> alive(window);
  window->CloseForm();
  QApplication::processEvents();
  ASSERT_TRUE(alive);
  EXPECT_TRUE(window->Changed());
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  scratch_->SaveAnswer = Shell::YesNoCancel::No;
}

// A write the writer stops says why, and leaves no input and runs no model.
TEST_F(FieldProjectWindowTest, AStoppedWriteSaysWhy) {
  FormFieldProject* window = Build(scratch_->Path("Field/w/w.kfp"));
  window->ManualOption()->setChecked(true);  // no manual numbers typed
  Watch(window);
  ASSERT_TRUE(window->Begin());
  ASSERT_TRUE(DeskTest::WaitFor([&] { return !outcomes_.empty(); }, kRunTimeout));
  EXPECT_TRUE(outcomes_[0].WriteFailed);
  EXPECT_FALSE(outcomes_[0].ModelRan);
  EXPECT_TRUE(window->Report().startsWith(
      "The model input could not be written.\nData Error: The manual curve numbers of rotation year 1"))
      << window->Report().toStdString();
  ASSERT_FALSE(scratch_->Messages.empty());
  EXPECT_EQ(scratch_->Messages.back(), window->Report());
  EXPECT_FALSE(fs::exists(window->BasePath() + ".kvf"));
  EXPECT_TRUE(window->BeginButton()->isEnabled());
}

// The summaries follow the unit system; with the drop-down method each entry
// drops down its folder's files.
TEST_F(FieldProjectWindowTest, UnitsAndFileOptions) {
  FormFieldProject* window = Build(scratch_->Path("Field/u/u.kfp"));
  Shell::SetUnitSystem(Shell::SI);
  EXPECT_EQ(window->SoilText().toStdString(), "Group B, 2 layers over the image layer, 107 cm");
  EXPECT_EQ(window->RotationText().toStdString(), "1 rotation year(s), roots to 91 cm");
  Shell::SetUnitSystem(Shell::English);
  EXPECT_EQ(window->SoilText().toStdString(), "Group B, 2 layers over the image layer, 42 in");
  EXPECT_EQ(window->FileEntry(2)->ButtonDisplay(), InkWell::Caption);
  Shell::Globals().FileSelectionMethod = 1;
  window->UpdateFileOptions();
  EXPECT_EQ(window->FileEntry(2)->ButtonDisplay(), InkWell::Default);
}

// Observed dates: each moisture date gets one value row per soil layer; a
// deleted date takes its values along; the writer's snapshot reads every date.
TEST_F(FieldProjectWindowTest, ObservedDatesKeepOneValuePerLayer) {
  FormFieldProject* window = Build(scratch_->Path("Field/o/o.kfp"));
  window->SelectObservedTab(0);
  window->AddObservedDate();
  window->AddObservedDate();
  RecordSet& dates = *window->ObservedDates(0);
  RecordSet& values = *window->ObservedValues(0);
  ASSERT_EQ(dates.RecordCount(), 2);
  dates.MoveFirst();
  EXPECT_EQ(dates.ValueNumber("Date"), Day(2003, 1, 1));  // the climate data's first day
  EXPECT_EQ(dates.ValueNumber("Index"), 1);
  EXPECT_EQ(values.RecordCount(), 3);  // the first date's layers
  values.SetAbsolutePosition(2);
  values.SetValueNumber(25, "Value");
  values.UpdateRecord();
  dates.MoveLast();
  EXPECT_EQ(dates.ValueNumber("Date"), Day(2003, 1, 2));
  EXPECT_EQ(dates.ValueNumber("Index"), 2);
  EXPECT_EQ(values.RecordCount(), 3);
  window->SelectObservedTab(5);
  window->AddObservedDate();
  EXPECT_EQ(window->ObservedDates(5)->RecordCount(), 1);
  window->SelectObservedTab(0);
  ModelInput::FieldProjectSnapshot snapshot = window->Snapshot();
  ASSERT_EQ(snapshot.Observed[ModelInput::Moisture].Dates.size(), 2u);
  ASSERT_EQ(snapshot.Observed[ModelInput::Moisture].Dates[0].Layers.size(), 3u);
  EXPECT_EQ(snapshot.Observed[ModelInput::Moisture].Dates[0].Layers[1], (std::pair<int32_t, double>{2, 25}));
  EXPECT_EQ(snapshot.ObservedRunoff.size(), 1u);
  // Deleting the last date leaves no values of its kind.
  dates.MoveFirst();
  window->DeleteObservedDate();
  window->DeleteObservedDate();
  EXPECT_EQ(dates.RecordCount(), 0);
  values.RemoveFilter();
  EXPECT_EQ(values.RecordCount(), 0);
  EXPECT_TRUE(window->Changed());
  // Saved and opened again, the runoff date is there.
  ASSERT_TRUE(window->SaveData());
  window->CloseForm();
  QApplication::processEvents();
  FormFieldProject* again = Open(scratch_->Path("Field/o/o.kfp"));
  EXPECT_EQ(again->ObservedDates(5)->RecordCount(), 1);
  EXPECT_FALSE(again->Changed());
}

// The observed dates grid's menu deletes and adds dates as the buttons do: a
// deleted date takes its values along, so that the next date, which gets the
// freed key, never shows them; a date added through the menu's dialog gets its
// key and its layer rows. The values grid and the curve number grid, whose
// rows follow the soil's layers and the rotation's years, offer no row of
// their own.
TEST_F(FieldProjectWindowTest, GridMenusKeepDatesAndValuesInStep) {
  FormFieldProject* window = Build(scratch_->Path("Field/m/m.kfp"));
  window->SelectObservedTab(0);
  window->AddObservedDate();
  window->AddObservedDate();
  RecordSet& dates = *window->ObservedDates(0);
  RecordSet& values = *window->ObservedValues(0);
  dates.MoveLast();
  ASSERT_EQ(dates.ValueNumber("Index"), 2);
  ASSERT_EQ(values.RecordCount(), 3);
  values.MoveFirst();
  values.SetValueNumber(33, "Value");
  values.UpdateRecord();
  ASSERT_TRUE(window->SaveData());
  ASSERT_FALSE(window->Changed());
  CellMat::EntryGrid& grid = *window->ObservedDatesGrid();
  grid.RefreshControlData();

  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 2, 0, "Delete Row"));
  EXPECT_EQ(dates.RecordCount(), 1);
  EXPECT_TRUE(window->Changed());
  values.RemoveFilter();
  EXPECT_EQ(values.RecordCount(), 3);
  for (int32_t r = 1; r <= values.RecordCount(); ++r) EXPECT_NE(values.RecordValueNumber(r, "Value"), 33) << r;

  grid.RunAddDialog = [](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue::Date(Day(2003, 6, 1)));
    form.Ok();
  };
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 1, 1, "Add Row"));
  ASSERT_EQ(dates.RecordCount(), 2);
  EXPECT_EQ(dates.ValueNumber("Date"), Day(2003, 6, 1));
  EXPECT_EQ(dates.ValueNumber("Index"), 2);
  ASSERT_EQ(values.RecordCount(), 3);
  for (int32_t r = 1; r <= values.RecordCount(); ++r) {
    EXPECT_EQ(values.RecordValueNumber(r, "Index"), 2) << r;
    EXPECT_EQ(values.RecordValueNumber(r, "Layer"), r);
    EXPECT_NE(values.RecordValueNumber(r, "Value"), 33) << r;
  }
  // The writer reads two dates of three layers each.
  ModelInput::FieldProjectSnapshot snapshot = window->Snapshot();
  ASSERT_EQ(snapshot.Observed[ModelInput::Moisture].Dates.size(), 2u);
  for (const auto& date : snapshot.Observed[ModelInput::Moisture].Dates) EXPECT_EQ(date.Layers.size(), 3u);

  for (const char* caption : {"Add Row", "Delete Row"}) {
    EXPECT_FALSE(DeskTest::ChooseGridMenuItem(*window->ObservedValuesGrid(), 1, 0, caption)) << caption;
    auto* numbers = window->findChild<CellMat::EntryGrid*>("EGSCSCN");
    ASSERT_NE(numbers, nullptr);
    EXPECT_FALSE(DeskTest::ChooseGridMenuItem(*numbers, 1, 0, caption)) << caption;
  }

  // A runoff date added through the menu is a change like any other.
  ASSERT_TRUE(window->SaveData());
  window->SelectObservedTab(5);
  grid.RunAddDialog = [](CellMat::FormAddRecord& form) {
    form.EG().SetValue(1, 1, VariantValue::Date(Day(2003, 7, 1)));
    form.EG().SetValue(2, 1, VariantValue(0.5));
    form.Ok();
  };
  ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 1, 0, "Add Row"));
  EXPECT_EQ(window->ObservedDates(5)->RecordCount(), 1);
  EXPECT_TRUE(window->Changed());
}

// Maximised, the period's date boxes keep their designed width while the file
// boxes and the description take the room.
TEST_F(FieldProjectWindowTest, OnlyTheFileBoxesAndTheDescriptionStretch) {
  FormFieldProject* w = Build(scratch_->Path("Field/m/m.kfp"));
  auto* description = w->findChild<QWidget*>("TBDescription");
  ASSERT_NE(description, nullptr);
  const auto widths = DeskTest::NormalAndMaximised(*w, {w->StartDate(), w->EndDate(), w->FileEntry(0), w->FileEntry(2), description});
  for (int i : {0, 1}) {
    EXPECT_EQ(widths[i].first, DeskTest::DesignedDateWidth(*w->StartDate(), 1455, "May 30, 2000")) << "date box " << i;
    EXPECT_EQ(widths[i].second, widths[i].first) << "date box " << i;
  }
  for (int i : {2, 3, 4}) EXPECT_GT(widths[i].second, widths[i].first + 200) << "stretching box " << i;
}

// Leaving a date row by the keyboard leads on to that date's layer values,
// the dates grid staying on its row; the runoff tab, which has no values
// grid, goes on to the next date as any grid does.
TEST_F(FieldProjectWindowTest, LeavingADateRowGoesOnToItsValues) {
  FormFieldProject* window = Build(scratch_->Path("Field/x/x.kfp"));
  QApplication::processEvents();
  CellMat::EntryGrid& dates = *window->ObservedDatesGrid();
  CellMat::EntryGrid& values = *window->ObservedValuesGrid();
  auto inValues = [&] {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &values || values.isAncestorOf(focus));
  };
  for (const int tab : {0, 5}) {
    window->SelectObservedTab(tab);
    window->AddObservedDate();
    window->AddObservedDate();
    RecordSet& set = *window->ObservedDates(tab);
    ASSERT_EQ(set.RecordCount(), 2) << tab;
    set.MoveFirst();
    dates.RefreshControlData();
    dates.SetEntryFocus(2, 1);
    QApplication::processEvents();
    ASSERT_TRUE(dates.isAncestorOf(QApplication::focusWidget())) << tab;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    if (tab == 0) {
      EXPECT_TRUE(inValues()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
      EXPECT_EQ(set.AbsolutePosition(), 1);
    } else {
      EXPECT_FALSE(inValues());
      EXPECT_TRUE(dates.isAncestorOf(QApplication::focusWidget()));
      EXPECT_EQ(set.AbsolutePosition(), 2);
    }
  }
}

// The frames and labels of the window say what they hold.
TEST_F(FieldProjectWindowTest, CaptionsNameWhatEachPartHolds) {
  FormFieldProject* window = Open(scratch_->Path("Field/c/c.kfp"));
  struct Caption {
    const char *Name, *Text;
  };
  for (const Caption& c : {Caption{"FDatabaseFiles", "Database Files"}, Caption{"LClimate", "Loc. Climate:"},
                           Caption{"LManagement", "Management:"}, Caption{"LSoilFile", "Soil:"},
                           Caption{"FObservedData", "Observed Soil Data (Optional)"},
                           Caption{"FCurveNumbers", "Runoff Curve Numbers"},
                           Caption{"FSimulationPeriod", "Simulation Period"}, Caption{"FOutput", "Output Budgets"},
                           Caption{"LDates", "Date Range"}}) {
    QWidget* part = window->findChild<QWidget*>(c.Name);
    ASSERT_NE(part, nullptr) << c.Name;
    const QString text = qobject_cast<QGroupBox*>(part) ? qobject_cast<QGroupBox*>(part)->title()
                         : qobject_cast<QLabel*>(part)  ? qobject_cast<QLabel*>(part)->text()
                                                        : QString();
    EXPECT_EQ(text.toStdString(), c.Text) << c.Name;
  }
}

// The nitrogen budget is a nutrient output: without the nutrient inputs its
// check box is hidden with the nitrate, ammonium and tracer tabs, and the
// project keeps its value; the salinity budget stays.
TEST_F(FieldProjectWindowTest, TheNitrogenOutputShowsOnlyWithTheNutrientInputs) {
  const bool nutrientsBefore = Shell::Globals().NutrientsEnabled;
  for (const bool nutrients : {true, false}) {
    SCOPED_TRACE(nutrients ? "nutrients on" : "nutrients off");
    Shell::Globals().NutrientsEnabled = nutrients;
    FormFieldProject* window = Open(scratch_->Path("Field/c/c.kfp"));
    ASSERT_NE(window, nullptr);
    for (const auto& [name, shown] : {std::pair{"CBNitrogen", nutrients}, std::pair{"CBSalinity", true}}) {
      auto* box = window->findChild<QWidget*>(name);
      ASSERT_NE(box, nullptr) << name;
      EXPECT_EQ(box->isVisibleTo(window), shown) << name;
    }
    window->Document().SetChanged(false);
    window->CloseForm();
    QApplication::processEvents();
  }
  Shell::Globals().NutrientsEnabled = nutrientsBefore;
}

// An older editor marked the "General" fields without a unit with "="; the
// project is read and saved with no unit there.
TEST_F(FieldProjectWindowTest, UnitsOfEqualsInTheGeneralTableAreDropped) {
  // A template that keeps the units of "General", as such an editor's did.
  const std::string templatePath = scratch_->Path("System/FieldProject.ftmp");
  std::string text = DeskTest::ReadBytes(templatePath);
  const size_t row = text.find("General                  \tRows");
  ASSERT_NE(row, std::string::npos);
  const size_t cell = text.find("\t0            \t", row);
  ASSERT_LT(cell, text.find("\r\n", row));
  text.replace(cell, 15, "\t-1           \t");
  DeskTest::WriteBytes(templatePath, text);
  const std::string path = scratch_->Path("Field/u/u.kfp");
  fs::create_directories(fs::path(path).parent_path());
  DeskTest::WriteBytes(path,
                       "General\r\nDescription\t=\tOld project\r\nOutput Annual\t=\t-1\r\nDetailed Level\t=\t2\r\n"
                       "Simulation Start Date\t=\tJan 01, 2003\r\n\r\n");
  FormFieldProject* window = Open(path);
  EXPECT_EQ(window->Description().toStdString(), "Old project");
  window->StartDate()->SetValueNumber(Day(2003, 2, 1));
  ASSERT_TRUE(window->SaveData());
  const std::string saved = DeskTest::ReadBytes(path);
  std::istringstream lines(saved.substr(0, saved.find("\r\n\r\n")));
  std::string line;
  std::getline(lines, line);
  int rows = 0;
  while (std::getline(lines, line)) {
    const size_t first = line.find('\t'), second = line.find('\t', first + 1);
    ASSERT_NE(second, std::string::npos) << line;
    std::string units = line.substr(first + 1, second - first - 1);
    units.erase(units.find_last_not_of(' ') + 1);
    EXPECT_EQ(units, "") << line;
    ++rows;
  }
  EXPECT_GT(rows, 3);
  EXPECT_NE(saved.find("Old project"), std::string::npos);
  EXPECT_NE(saved.find("Feb 01, 2003"), std::string::npos);
}

TEST_F(FieldProjectWindowTest, LooksAndLaysOutAtEverySize) {
  FormFieldProject* window = Build(scratch_->Path("Field/l/l.kfp"));
  DeskTest::CheckHelpPicturesAndLayout(*window, "/FieldProject.htm", "FieldProject", window->parentWidget()->sizeHint(),
                                      [] { return new FormFieldProject; }, "fieldproject");
  // The progress display in front, as during a run.
  window->Display()->SetCaption("Simulating");
  window->Display()->show();
  window->Display()->raise();
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*window->parentWidget(), "FieldProject-running", "fieldproject");
  window->Display()->hide();
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt, filled with a study (the curve numbers' rows, the
// files' summaries): Begin Simulation, Save & Exit and Cancel in view, no
// sideways scrolling, no control cut.
TEST_F(FieldProjectWindowTest, FitsTheMainWindowAtEverySize) {
  const std::string path = scratch_->Path("Field/fit/fit.kfp");
  ASSERT_NO_FATAL_FAILURE(SaveBuilt(path));
  const auto faults = DeskTest::FitFaultsAtEverySize([&] { return Open(path); }, "FieldProject", "fieldproject");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// In the main window of the size it first opens at (900 x 640), at the
// default font, the window keeps Begin Simulation, Save & Exit and Cancel whole
// and readable, at the size it opens at and maximised: its content neither
// wider than the document area nor scrolled sideways, every control whole.
TEST_F(FieldProjectWindowTest, KeepsItsButtonsWholeInTheFirstMainWindowSize) {
  const std::string path = scratch_->Path("Field/fit/fit.kfp");
  ASSERT_NO_FATAL_FAILURE(SaveBuilt(path));
  const auto faults = DeskTest::FirstSizeFaults([&] { return Open(path); }, "FieldProject", "fieldproject");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

// A linked file that is a pipe (a read would wait for a writer for ever, with
// the window's thread) is never read: Begin ends at once, runs nothing and
// writes nothing, and the error names the pipe; the project opens again
// without waiting on it.
TEST_F(FieldProjectWindowTest, ALinkedPipeIsNeverRead) {
  const std::string path = scratch_->Path("Field/f/f.kfp");
  FormFieldProject* window = Build(path);
  ASSERT_TRUE(window->SaveData());
  const std::string soil = scratch_->Path("Soil/s.ksl");
  fs::remove(soil);
  ASSERT_TRUE(KovaTest::MakePipe(soil));
  {
    KovaTest::PipeWatchdog watch(soil);
    window->Begin();
    EXPECT_TRUE(DeskTest::WaitFor([&] { return !window->Running(); }, kRunTimeout));
    EXPECT_TRUE(watch.Stop());
  }
  EXPECT_FALSE(fs::exists(scratch_->Path("Field/f/f.kvf")));
  EXPECT_NE(DeskTest::ReadBytes(scratch_->LogFile()).find(soil + " is not a regular file"), std::string::npos);
  QPointer<FormFieldProject> alive(window);
  window->CloseForm();
  ASSERT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
  KovaTest::PipeWatchdog watch(soil);
  FormFieldProject* again = Open(path);
  EXPECT_TRUE(watch.Stop());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Loaded());
}

// The three entries drop down the files of their folders, each with its
// description when the file display options ask for it.
TEST_F(FieldProjectWindowTest, TheFileListsOfferEachFileWithItsDescription) {
  Shell::Globals().FileSelectionMethod = 1;  // the entries drop down their lists
  Shell::Globals().ShowFileDescription = true;
  FormFieldProject* window = Build(scratch_->Path("Field/l/l.kfp"));
  const struct {
    int Entry;
    const char* Text;
  } cases[] = {{0, "site.kcl - Test site"}, {1, "m.kmg - Corn every year"}, {2, "s.ksl - Loam"}};
  for (const auto& c : cases) {
    const std::vector<std::string> offered = Offered(window->FileEntry(c.Entry));
    EXPECT_NE(std::find(offered.begin(), offered.end(), c.Text), offered.end())
        << c.Text << " among " << ::testing::PrintToString(offered);
  }
  Shell::Globals().ShowFileDescription = false;
  window->UpdateFileOptions();
  EXPECT_TRUE(Offers(window->FileEntry(2), "s.ksl"));
  window->CloseForm();
}

// A linked file deleted since the project was saved: the project tells so
// once and shows the path; the drop-down does not offer the file.
TEST_F(FieldProjectWindowTest, AMissingLinkedFileIsToldAndShownByItsPath) {
  Shell::Globals().FileSelectionMethod = 1;  // the entries drop down their lists
  const std::string project = scratch_->Path("Field/m/m.kfp");
  FormFieldProject* window = Build(project);
  ASSERT_TRUE(window->SaveData());
  QPointer<FormFieldProject> alive(window);
  window->CloseForm();
  ASSERT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
  const std::string soil = scratch_->Path("Soil/s.ksl");
  fs::remove(soil);
  std::vector<QString> told;
  Shell::Inform = [&](const QString& title, const QString& text) { told.push_back(title + ": " + text); };
  window = Open(project);
  ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[0].toStdString(), "File Missing: The selected Soil file:\n'" + soil + "'\ndoes not exist.");
  EXPECT_EQ(window->FileEntry(2)->EditText().toStdString(), "s.ksl");
  EXPECT_FALSE(Offers(window->FileEntry(2), "s.ksl"));
  EXPECT_TRUE(Offers(window->FileEntry(1), "m.kmg"));
  window->CloseForm();
}

// A linked file that is a device (the soil, here a link to a null device) is
// told once when the project opens, as a missing one is, and never read; Begin
// reports it once more, naming it, and writes nothing.
TEST_F(FieldProjectWindowTest, ALinkedDeviceIsToldOnceOnOpeningAndOnceAtBegin) {
  const std::string project = scratch_->Path("Field/d/d.kfp");
  ASSERT_NO_FATAL_FAILURE(SaveBuilt(project));
  const std::string soil = scratch_->Path("Soil/s.ksl");
  fs::remove(soil);
  fs::create_symlink(KovaTest::NullDevice(scratch_->Path("null")), soil);
  std::vector<QString> told;
  Shell::Inform = [&](const QString& title, const QString& text) { told.push_back(title + ": " + text); };
  const size_t errors = scratch_->ErrorReports();
  FormFieldProject* window = Open(project);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(scratch_->ErrorReports(), errors);
  ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[0].toStdString(), "File Missing: The selected Soil file:\n'" + soil + "'\nis not a regular file.");
  told.clear();
  EXPECT_FALSE(window->Begin());
  EXPECT_EQ(scratch_->ErrorReports(), errors + 1);
  EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
  EXPECT_NE(DeskTest::ReadBytes(scratch_->LogFile()).find(soil + " is not a regular file"), std::string::npos);
  EXPECT_FALSE(fs::exists(scratch_->Path("Field/d/d.kvf")));
  window->CloseForm();
}

// A date row without its date is refused where it is added (the grid's add
// dialog, also where Add has no date to propose), told once, and never saved;
// a row with its date is added as before.
TEST_F(FieldProjectWindowTest, AnObservedDateRowWithoutADateIsRefused) {
  const std::string project = scratch_->Path("Field/n/n.kfp");
  FormFieldProject* window = Open(project);  // no climate data: Add has no date to propose
  ASSERT_NE(window, nullptr);
  CellMat::EntryGrid& grid = *window->ObservedDatesGrid();
  for (const int tab : {0, 5}) {
    SCOPED_TRACE(tab);
    window->SelectObservedTab(tab);
    RecordSet& dates = *window->ObservedDates(tab);
    scratch_->Messages.clear();
    grid.RunAddDialog = [](CellMat::FormAddRecord& form) { form.Ok(); };
    window->AddObservedDate();
    ASSERT_TRUE(DeskTest::ChooseGridMenuItem(grid, 1, 0, "Add Row"));
    EXPECT_EQ(dates.RecordCount(), 0);
    ASSERT_EQ(scratch_->Messages.size(), 2u);
    EXPECT_EQ(scratch_->Messages[0].toStdString(), "An observation needs its date: a row without a date is not added.");
    grid.RunAddDialog = [](CellMat::FormAddRecord& form) {
      form.EG().SetValue(1, 1, VariantValue::Date(Day(2003, 6, 1)));
      form.Ok();
    };
    window->AddObservedDate();
    ASSERT_EQ(dates.RecordCount(), 1);
    EXPECT_EQ(dates.RecordValueNumber(1, "Date"), Day(2003, 6, 1));
  }
  ASSERT_TRUE(window->SaveData());
  window->CloseForm();
  QApplication::processEvents();
  FormFieldProject* again = Open(project);
  for (const int tab : {0, 5}) {
    RecordSet& dates = *again->ObservedDates(tab);
    ASSERT_EQ(dates.RecordCount(), 1) << tab;
    EXPECT_EQ(dates.RecordValueNumber(1, "Date"), Day(2003, 6, 1)) << tab;
  }
}

// A soil saved in its editor while a project is open: the project's list
// offers it at once with its description.
TEST_F(FieldProjectWindowTest, ASoilSavedInItsEditorAppearsInAnOpenProjectsList) {
  Shell::Globals().FileSelectionMethod = 1;  // the entries drop down their lists
  Shell::Globals().ShowFileDescription = true;
  FormFieldProject* window = Build(scratch_->Path("Field/s/s.kfp"));
  ASSERT_TRUE(window->SaveData());
  const std::string added = scratch_->Path("Soil/sand.ksl");
  fs::copy_file(scratch_->Path("Soil/s.ksl"), added);
  EXPECT_FALSE(Offers(window->FileEntry(2), "sand.ksl - Loam"));
  FieldInputs::FormSoil* editor = OpenSoilEditor(added);
  ASSERT_NE(editor, nullptr);
  editor->findChild<QLineEdit*>("TBDescription")->setText("Sand");
  ASSERT_TRUE(editor->SaveData());
  EXPECT_TRUE(Offers(window->FileEntry(2), "sand.ksl - Sand"));
  // The project's own soil, saved with a new description, shows it in its entry.
  editor->CloseForm();
  editor = OpenSoilEditor(scratch_->Path("Soil/s.ksl"));
  ASSERT_NE(editor, nullptr);
  editor->findChild<QLineEdit*>("TBDescription")->setText("Silt loam");
  ASSERT_TRUE(editor->SaveData());
  EXPECT_TRUE(Offers(window->FileEntry(2), "s.ksl - Silt loam"));
  editor->CloseForm();
  Shell::Globals().ShowFileDescription = false;
  window->CloseForm();
}

// A soil open in its editor with changes not saved yet: before the project's
// soil list reads the file, the project asks to save them, as every list of a
// type's files does, and the entry shows what was saved.
TEST_F(FieldProjectWindowTest, ASoilChangedInItsOpenEditorIsSavedBeforeTheProjectsListReadsIt) {
  Shell::Globals().FileSelectionMethod = 1;  // the entries drop down their lists
  Shell::Globals().ShowFileDescription = true;
  const std::string project = scratch_->Path("Field/e/e.kfp");
  ASSERT_NO_FATAL_FAILURE(SaveBuilt(project));
  const std::string soil = scratch_->Path("Soil/s.ksl");
  FieldInputs::FormSoil* editor = OpenSoilEditor(soil);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(DeskTest::WaitFor([&] { return editor->Loaded(); }));
  editor->findChild<QLineEdit*>("TBDescription")->setText("Silt loam");
  ASSERT_TRUE(editor->Changed());
  scratch_->Questions.clear();
  scratch_->YesAnswer = true;
  FormFieldProject* window = Open(project);
  ASSERT_EQ(scratch_->Questions.size(), 1u) << ::testing::PrintToString(scratch_->Questions);
  EXPECT_EQ(scratch_->Questions[0].toStdString(),
            "The soil file \"s.ksl\" is open and has changed.\r\nSave changes to the open file and use the new values?");
  EXPECT_FALSE(editor->Changed());
  EXPECT_TRUE(Offers(window->FileEntry(2), "s.ksl - Silt loam"));
  Shell::Globals().ShowFileDescription = false;
  window->CloseForm();
  editor->CloseForm();
}

}  // namespace
}  // namespace FieldProject
