// The standalone program's main window: start-up with a command line, menus and
// settings, window arrangement, the property table of three windows, Clear Event Log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QLabel>
#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "common/Errors.h"
#include "common/LibraryContext.h"
#include "commongui/DataFolders.h"
#include "commongui/HelpPages.h"
#include "commongui/MdiArrange.h"
#include "loamcurve/FormSoilWater.h"
#include "loamcurve/program/MDIFormSoilWater.h"
#include "loamcurve/program/SoilWaterGlobals.h"
#include "loamcurve/tests/LoamCurveTestSupport.h"
#include "loamview/FormAboutSoilWater.h"
#include "loamview/SoilWaterControl.h"
#include "platform/testing/PageChecks.h"
#include "soilcalc/SoilPropertiesReport.h"

using namespace LoamCurve;

namespace {

class MDIFormSoilWaterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::guitest::UseTestScreen(); }
  void SetUp() override {
    globals.Initialise(folder.path());
    main = &globals.Main({"Sand=65 Clay=10", "Gravel=5\tSalinity=2.5"});
    main->resize(1200, 900);
    main->show();
    messages.clear();
    main->ShowMessage = [this](const QString& text) { messages << text; };
  }
  void TearDown() override {
    globals.EndProgram(false);
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Checked(const char* name) const { return main->Item(name)->isChecked(); }

  QTemporaryDir folder;
  SoilWaterGlobals globals;
  MDIFormSoilWater* main = nullptr;
  QStringList messages;
};

TEST_F(MDIFormSoilWaterTest, StartsWithTheCommandLinesSoilAndTheStartingSettings) {
  ASSERT_EQ(FormSoilWater::OpenWindows().size(), 1);
  FormSoilWater* first = FormSoilWater::OpenWindows().first();
  EXPECT_EQ(first->windowTitle(), "Sand: 65%, Clay: 10%");
  EXPECT_EQ(main->FrameOf(first)->windowTitle(), "Sand: 65%, Clay: 10%");
  EXPECT_EQ(first->PercentGravel(), 5);
  EXPECT_DOUBLE_EQ(first->Salinity(), 2.5);
  EXPECT_TRUE(Checked("MenuUnitsEnglish"));
  EXPECT_TRUE(Checked("MenuUnitsGravelVolume"));
  EXPECT_TRUE(Checked("MenuTensionLarge"));
  EXPECT_TRUE(Checked("MenuSoilEquation1"));
  EXPECT_FALSE(main->Item("MenuSoilEquation3")->isVisible());
  EXPECT_EQ(first->SWControl().GravelUnits(), 1);
  // The maximised child's caption joins the frame's.
  EXPECT_TRUE(main->windowTitle().startsWith("Loam Curve ")) << main->windowTitle().toStdString();
  EXPECT_TRUE(main->windowTitle().contains("Sand: 65%, Clay: 10%")) << main->windowTitle().toStdString();
  EXPECT_TRUE(messages.isEmpty());
  for (const QString& name : MDIFormSoilWater::DocumentItems()) EXPECT_TRUE(main->Item(name)->isEnabled()) << name.toStdString();
  LoamCurveTest::SaveScreenshots(*main, "MDIFormSoilWater");
}

// A command-line value out of range or not a number is said once, with what
// the window uses instead; the captions follow the soil the window shows.
TEST_F(MDIFormSoilWaterTest, ACommandLineValueOutOfRangeOrNotANumberIsSaidOnce) {
  QTemporaryDir otherFolder;
  SoilWaterGlobals other;
  other.Initialise(otherFolder.path());
  MDIFormSoilWater& second = other.Main({"Sand=150 Clay=abc", "Salinity=2.5"});
  QStringList said;
  second.ShowMessage = [&](const QString& text) { said << text; };
  second.show();
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(said.size(), 1) << said.join("\n").toStdString();
  FormSoilWater* window = nullptr;
  for (FormSoilWater* form : FormSoilWater::OpenWindows())
    if (second.FrameOf(form)) window = form;
  ASSERT_NE(window, nullptr);
  const QString sand = QString::number(window->PercentSand()), clay = QString::number(window->PercentClay());
  EXPECT_TRUE(said[0].contains("Sand=150: out of range; " + sand + " is used instead")) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains("Clay=abc: not a number; the window keeps " + clay)) << said[0].toStdString();
  EXPECT_FALSE(said[0].contains("Salinity")) << said[0].toStdString();
  const QString caption = "Sand: " + sand + "%, Clay: " + clay + "%";
  EXPECT_EQ(window->windowTitle(), caption);
  EXPECT_TRUE(second.windowTitle().contains(caption)) << second.windowTitle().toStdString();
  other.EndProgram(false);
  delete &second;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A larger desktop font while a window is open: its frame grows with the
// window's least size, so the panel is not cut at the frame's edge.
TEST_F(MDIFormSoilWaterTest, AFrameGrowsWithItsWindowAtALargerFont) {
  FormSoilWater* window = FormSoilWater::OpenWindows().first();
  QMdiSubWindow* frame = main->FrameOf(window);
  frame->showNormal();
  frame->resize(frame->minimumSizeHint());
  QApplication::processEvents();
  const QSize classic = frame->size();
  {
    platform::guitest::LookScope large(platform::guitest::Look::LargeFont);
    QApplication::processEvents();
    EXPECT_GT(frame->width(), classic.width());
    EXPECT_TRUE(frame->rect().contains(window->geometry()))
        << window->width() << "x" << window->height() << " in " << frame->width() << "x" << frame->height();
  }
}

// The document area's background is the palette's dark shade, also after the
// desktop turns dark while the program runs.
TEST_F(MDIFormSoilWaterTest, TheAreaBackgroundFollowsThePalette) {
  EXPECT_EQ(main->Area().background().color(), QApplication::palette().color(QPalette::Dark));
  platform::guitest::LookScope dark(platform::guitest::Look::Dark);
  QApplication::processEvents();
  EXPECT_EQ(main->Area().background().color(), QApplication::palette().color(QPalette::Dark));
}

TEST_F(MDIFormSoilWaterTest, TilesThreeWindowsBothWays) {
  main->Item("MenuNew")->trigger();
  main->Item("MenuNew")->trigger();
  QList<QMdiSubWindow*> frames = main->Area().subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(frames.size(), 3);
  // Room for three windows at their minimum size either way (the size follows
  // the font, so it is asked of the windows rather than assumed).
  QSize least(0, 0);
  for (QMdiSubWindow* frame : frames) least = least.expandedTo(frame->minimumSizeHint().expandedTo(frame->minimumSize()));
  main->resize(std::max(1900, 3 * least.width() + 200), std::max(1500, 3 * least.height() + 200));
  // The area is read after each arrangement: the screenshots between them
  // redraw the window in other looks, which may leave its bars a little taller.
  QRect area;

  main->Item("MenuTileHorizontally")->trigger();  // one above the other
  area = main->Area().viewport()->rect();
  for (int i = 0; i < 3; ++i) {
    const QRect g = frames[i]->geometry();
    EXPECT_EQ(g.left(), 0);
    EXPECT_EQ(g.width(), area.width());
    EXPECT_EQ(g.top(), area.height() * i / 3);
    if (i > 0) {
      EXPECT_GE(g.top(), frames[i - 1]->geometry().top() + frames[i - 1]->geometry().height() - 1);
    }
  }
  LoamCurveTest::SaveScreenshots(*main, "MDIFormSoilWater-tile-horizontally");

  main->Item("MenuTileVertically")->trigger();  // side by side
  area = main->Area().viewport()->rect();
  for (int i = 0; i < 3; ++i) {
    const QRect g = frames[i]->geometry();
    EXPECT_EQ(g.top(), 0);
    EXPECT_EQ(g.height(), area.height());
    EXPECT_EQ(g.left(), area.width() * i / 3);
  }
  LoamCurveTest::SaveScreenshots(*main, "MDIFormSoilWater-tile-vertically");

  // Cascaded, each window one title bar further down and right than the one
  // under it, so that every title bar stays readable.
  main->Item("MenuCascade")->trigger();
  const QList<QMdiSubWindow*> stack = main->Area().subWindowList(QMdiArea::StackingOrder);
  for (int i = 0; i < 3; ++i) {
    const int step = stack[0]->contentsRect().top();
    EXPECT_EQ(stack[i]->pos(), QPoint(step * i, step * i)) << i;
    for (int j = i + 1; j < 3; ++j)
      EXPECT_FALSE(stack[j]->geometry().intersects(QRect(stack[i]->pos(), QSize(stack[i]->width(), step))))
          << j << " over " << i;
  }
}

// Tiled windows take as many lines as their least sizes need to fit the area;
// where none fits, one line that the area scrolls along, clear of the scroll bar.
TEST(TilePlaces, FitTheAreaWhereTheLeastSizesAllow) {
  struct Case {
    const char* name;
    bool sideBySide;
    QSize least;
    std::vector<QRect> places;
  } cases[] = {
      {"one above the other", false, {200, 100}, {{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 200}}},
      {"two columns", false, {300, 250}, {{0, 0, 450, 300}, {0, 300, 450, 300}, {450, 0, 450, 600}}},
      {"side by side", true, {300, 250}, {{0, 0, 300, 600}, {300, 0, 300, 600}, {600, 0, 300, 600}}},
      {"none fits", true, {500, 400}, {{0, 0, 500, 584}, {500, 0, 500, 584}, {1000, 0, 500, 584}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommonGui::TilePlaces(std::vector<QSize>(3, c.least), c.sideBySide, QSize(900, 600), 16), c.places)
        << c.name;
}

// The program reads the contact file the main program starts from: the soil
// About box names the same maker, and an address the file gives takes the
// error reports, the panel's own ones too.
TEST(MDIFormSoilWaterContacts, TheContactFileReachesTheAboutBoxAndTheReports) {
  platform::guitest::UseTestScreen();
  const EventLogSettings library = LoamViewContext().EventLog;
  const QString shipped = QString::fromStdString(CommonGui::ShippedDataFolder());
  QTemporaryDir contacts;
  ASSERT_TRUE(QFile::copy(shipped + "/ContactInfo.ftmp", contacts.path() + "/ContactInfo.ftmp"));
  QFile ini(contacts.path() + "/ContactInfo.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("General\r\nReport EMail        \treports@example.org\r\nPrimary Company     \tAcme Soils\r\n");
  ini.close();
  {
    QTemporaryDir folder;
    SoilWaterGlobals globals;
    globals.Initialise(folder.path(), contacts.path());
    EXPECT_EQ(globals.ReportEMail(), "reports@example.org");
    MDIFormSoilWater& main = globals.Main({});
    EXPECT_EQ(LoamViewContext().EventLog.ReportEMail, "reports@example.org");
    LoamView::FormAboutSoilWater about;
    EXPECT_EQ(about.LPrimaryCompany->text(), "Acme Soils");
    globals.EndProgram(false);
    delete &main;
  }
  // Without a folder given, the shipped file: its company, and the build's address
  // while it names none.
  QTemporaryDir folder;
  SoilWaterGlobals globals;
  globals.Initialise(folder.path());
  EXPECT_EQ(LoamViewContext().Folder, shipped.toStdString());
  EXPECT_EQ(LoamView::Contacts().PrimaryCompany, "Kova project");
  EXPECT_EQ(globals.ReportEMail(), QString::fromUtf8(KOVA_REPORT_EMAIL));
  LoamViewContext().EventLog = library;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opened at each test font size in a frame as large as a 1600 x 1000 screen
// allows: a window maximised (there and in a small frame), then three tiled
// either way, each fits the document area, none covers another.
TEST(MDIFormSoilWaterLayout, TiledWindowsFitTheArea) {
  platform::guitest::UseTestScreen();
  platform::guitest::AtEveryTestFontSize([&](double points) {
    const std::string size = QStringLiteral("%1 pt: ").arg(points).toStdString();
    QTemporaryDir folder;
    SoilWaterGlobals globals;
    globals.Initialise(folder.path());
    MDIFormSoilWater& main = globals.Main({});
    main.resize(1600, 1000);
    main.show();
    QApplication::processEvents();
    std::vector<std::string> faults;
    auto check = [&](const char* arrangement, bool tiled = false) {
      QApplication::processEvents();
      QMdiArea& area = main.Area();
      const QRect reachable = platform::guitest::ReachableByScrolling(area);
      const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::CreationOrder);
      // Tiled windows fit the area where a grid of their least sizes does; a
      // window holds its whole panel, so at a large font the area scrolls.
      const QSize least = frames.isEmpty() ? QSize(1, 1) : frames.front()->minimumSize().expandedTo(QSize(1, 1));
      const QSize room = area.viewport()->size();
      const bool gridFits = (room.width() / least.width()) * (room.height() / least.height()) >= frames.size();
      for (int i = 0; i < frames.size(); ++i) {
        const QRect g = frames[i]->geometry();
        const std::string name = size + arrangement + " window " + std::to_string(i + 1);
        if (!frames[i]->rect().contains(frames[i]->widget()->geometry())) faults.push_back(name + " is cut by its frame");
        if (!reachable.contains(g)) faults.push_back(name + " cannot be scrolled into view");
        if (tiled && gridFits && !area.viewport()->rect().contains(g)) faults.push_back(name + " does not fit the area");
        for (int j = 0; j < i; ++j)
          if (g.intersects(frames[j]->geometry()))
            faults.push_back(name + " covers window " + std::to_string(j + 1));
      }
    };
    check("maximised");
    main.resize(640, 480);
    check("maximised in a small frame");
    main.resize(1600, 1000);
    main.Item("MenuNew")->trigger();
    main.Item("MenuNew")->trigger();
    main.Item("MenuTileVertically")->trigger();
    check("side by side", true);
    main.Item("MenuTileHorizontally")->trigger();
    check("one above the other", true);
    EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
    platform::guitest::SaveScreenshot(platform::guitest::Grab(main), QStringLiteral(KOVA_SCREENSHOT_DIR "/layout"),
                                      "loamcurve", QStringLiteral("MDIFormSoilWater-tiled-%1pt").arg(points));
    globals.EndProgram(false);
    delete &main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
}

TEST_F(MDIFormSoilWaterTest, SettingsFromTheMenuAndFromAPanelReachEveryWindow) {
  main->Item("MenuNew")->trigger();
  main->Item("MenuNew")->trigger();
  main->Item("MenuUnitsMetric")->trigger();
  EXPECT_TRUE(Checked("MenuUnitsMetric"));
  EXPECT_FALSE(Checked("MenuUnitsEnglish"));
  EXPECT_EQ(main->Item("MenuTensionLarge")->text(), "Tension: 0 - 1500 kPa");
  EXPECT_EQ(main->Item("MenuTensionSmall")->text(), "Tension: 0 - 50 kPa");
  for (FormSoilWater* w : FormSoilWater::OpenWindows()) EXPECT_EQ(w->SWControl().UnitSystem(), 2);

  // From the second window's panel.
  FormSoilWater* second = FormSoilWater::OpenWindows().at(1);
  second->SWControl().MenuCommand(2);  // English
  second->SWControl().MenuCommand(6);  // gravel by weight
  second->SWControl().MenuCommand(9);  // small range
  EXPECT_TRUE(Checked("MenuUnitsEnglish"));
  EXPECT_EQ(main->Item("MenuTensionLarge")->text(), "Tension: 0 - 15 bar");
  EXPECT_TRUE(Checked("MenuUnitsGravelWeight"));
  EXPECT_TRUE(Checked("MenuTensionSmall"));
  for (FormSoilWater* w : FormSoilWater::OpenWindows()) {
    EXPECT_EQ(w->SWControl().UnitSystem(), 1);
    EXPECT_EQ(w->SWControl().GravelUnits(), 2);
    EXPECT_EQ(w->SWControl().TenDisplayRange(), 1);
  }
  main->Item("MenuSoilEquation2")->trigger();
  EXPECT_TRUE(Checked("MenuSoilEquation2"));
  EXPECT_FALSE(Checked("MenuSoilEquation1"));
  for (FormSoilWater* w : FormSoilWater::OpenWindows()) EXPECT_EQ(w->SWControl().SoilEquation(), 2);
  // Checking the checked item again changes nothing.
  const int broadcasts = globals.Broadcasts();
  main->Item("MenuUnitsEnglish")->trigger();
  EXPECT_EQ(globals.Broadcasts(), broadcasts);
  EXPECT_TRUE(Checked("MenuUnitsEnglish"));
}

TEST_F(MDIFormSoilWaterTest, SaveWritesOneRowPerOpenWindow) {
  main->Item("MenuNew")->trigger();
  FormSoilWater::OpenWindows().last()->SetPercentSand(20);
  main->Item("MenuNew")->trigger();
  ASSERT_EQ(FormSoilWater::OpenWindows().size(), 3);
  const QString path = folder.filePath("table.txt");
  FormSoilWater* active = main->ActiveForm();
  ASSERT_NE(active, nullptr);
  active->ChooseSaveFile = [&](const QString&, const QStringList&, const QString&) { return path; };
  main->Item("MenuSave")->trigger();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines[2].startsWith(FormSoilWater::OpenWindows().at(0)->SWControl().SoilProperties().left(12).toLatin1()));
}

// The soil-properties tool's report of a soil, by its labels ("Wilting point",
// "Bulk density", ...; the texture class under "class").
QMap<QString, QString> ToolReport(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral(KOVA_SOIL_PROPERTIES), arguments);
  EXPECT_TRUE(tool.waitForFinished(20000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  QMap<QString, QString> values;
  const QStringList lines = QString::fromLatin1(tool.readAllStandardOutput()).split('\n');
  for (const QString& line : lines) {
    if (line.startsWith("Sand ") && line.contains("): ")) values["class"] = line.section("): ", 1).trimmed();
    const QRegularExpressionMatch m = QRegularExpression(R"(^([A-Za-z. ]+?)\s{2,}([-0-9.E+]+)\s)").match(line);
    if (m.hasMatch()) values[m.captured(1)] = m.captured(2);
  }
  return values;
}

int Decimals(const QString& number) {
  const qsizetype point = number.indexOf('.');
  return point < 0 ? 0 : int(number.size() - point - 1);
}

// Equal within the rounding of both texts.
void ExpectSameFigure(const QString& row, const QString& tool, const QString& what) {
  bool rowRead = false, toolRead = false;
  const double a = row.trimmed().toDouble(&rowRead), b = tool.toDouble(&toolRead);
  ASSERT_TRUE(rowRead && toolRead) << what.toStdString() << ": " << row.toStdString() << " / " << tool.toStdString();
  const double slack = 0.5 * std::pow(10.0, -Decimals(row.trimmed())) + 0.5 * std::pow(10.0, -Decimals(tool)) + 1e-9;
  EXPECT_LE(std::fabs(a - b), slack) << what.toStdString() << ": table " << row.toStdString() << ", tool "
                                     << tool.toStdString();
}

TEST_F(MDIFormSoilWaterTest, TheSavedTableAgreesWithTheSoilPropertiesTool) {
  main->Item("MenuNew")->trigger();
  FormSoilWater::OpenWindows().last()->SetPercentSand(20);
  FormSoilWater::OpenWindows().last()->SetPercentClay(30);
  main->Item("MenuNew")->trigger();
  FormSoilWater::OpenWindows().last()->SetPercentSand(40);
  FormSoilWater::OpenWindows().last()->SetPercentClay(20);
  FormSoilWater::OpenWindows().last()->SetSalinity(4);
  ASSERT_EQ(FormSoilWater::OpenWindows().size(), 3);
  struct Settings {
    const char* units;        // menu item
    const char* gravelUnits;  // menu item
    const char* toolUnits;
    const char* toolGravelUnits;
  };
  const Settings cases[] = {{"MenuUnitsEnglish", "MenuUnitsGravelVolume", "English", "Volume"},
                            {"MenuUnitsMetric", "MenuUnitsGravelWeight", "SI", "Weight"}};
  // The table's columns and the tool's labels of the same figures.
  const std::pair<int, const char*> figures[] = {{7, "Wilting point"},   {8, "Field capacity"},
                                                 {9, "Saturation"},      {10, "Available water"},
                                                 {11, "Sat. hydraulic cond."}, {12, "Bulk density"}};
  int table = 0;
  for (const Settings& c : cases) {
    main->Item(c.units)->trigger();
    main->Item(c.gravelUnits)->trigger();
    const QString path = folder.filePath(QString("table%1.txt").arg(++table));
    FormSoilWater* active = main->ActiveForm();
    ASSERT_NE(active, nullptr);
    active->ChooseSaveFile = [&](const QString&, const QStringList&, const QString&) { return path; };
    main->Item("MenuSaveAs")->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6) << c.toolUnits;  // header, units, three rows, the empty rest
    EXPECT_TRUE(lines[0].startsWith("Sand\tClay"));
    for (int i = 0; i < 3; ++i) {
      const FormSoilWater* window = FormSoilWater::OpenWindows().at(i);
      int32_t sand, clay, gravel;
      double organic, salinity, density;
      window->GetSoilProperties(sand, clay, organic, salinity, gravel, density);
      const QMap<QString, QString> tool = ToolReport(
          {QString("Sand=%1").arg(sand), QString("Clay=%1").arg(clay), QString("Gravel=%1").arg(gravel),
           "Salinity=" + QString::fromStdString(SoilPropertiesReport::FormatFixed(salinity, 2)),
           "OrganicMatter=" + QString::fromStdString(SoilPropertiesReport::FormatFixed(organic, 2)),
           QString("Units=") + c.toolUnits, QString("GravelUnits=") + c.toolGravelUnits, "Equation=1"});
      const QStringList row = QString::fromLatin1(lines[2 + i]).trimmed().split('\t');
      ASSERT_EQ(row.size(), 17);
      EXPECT_EQ(row[6].trimmed(), tool.value("class"));
      for (const auto& [column, label] : figures)
        ExpectSameFigure(row[column], tool.value(label), QString("%1 row %2 %3").arg(c.toolUnits).arg(i).arg(label));
    }
  }
}

// The program reads no contact file: its report address is the build's, and
// opening windows (which hand the event log settings to their panels) keeps it.
TEST_F(MDIFormSoilWaterTest, TheReportAddressStaysTheBuilds) {
  main->Item("MenuNew")->trigger();
  EXPECT_EQ(globals.ReportEMail(), QStringLiteral(KOVA_REPORT_EMAIL));
  EXPECT_EQ(ProgramContext().EventLog.ReportEMail, KOVA_REPORT_EMAIL);
}

TEST_F(MDIFormSoilWaterTest, DocumentItemsFollowTheWindows) {
  FormSoilWater::OpenWindows().first()->Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(FormSoilWater::OpenWindows().isEmpty());
  for (const QString& name : MDIFormSoilWater::DocumentItems()) EXPECT_FALSE(main->Item(name)->isEnabled()) << name.toStdString();
  EXPECT_TRUE(main->Item("MenuNew")->isEnabled());
  EXPECT_TRUE(main->Item("MenuPrintSetup")->isEnabled());
  main->Item("MenuSave")->trigger();  // nothing open: nothing happens
  main->Item("MenuNew")->trigger();
  for (const QString& name : MDIFormSoilWater::DocumentItems()) EXPECT_TRUE(main->Item(name)->isEnabled()) << name.toStdString();
}

TEST_F(MDIFormSoilWaterTest, HelpWithNoWindowOpensOneAndThePage) {
  FormSoilWater::OpenWindows().first()->Unload();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QList<QUrl> opened;
  const CommonGui::OpenUrlReplaced recording([&](const QUrl& url) {
    opened << url;
    return true;
  });
  main->Item("MenuHelpContents")->trigger();
  EXPECT_EQ(FormSoilWater::OpenWindows().size(), 1);
  ASSERT_EQ(opened.size(), 1) << messages.join('\n').toStdString();
  EXPECT_TRUE(opened.first().toLocalFile().endsWith("/LoamCurve/index.html"));
  EXPECT_TRUE(QFile::exists(opened.first().toLocalFile()));
  main->Item("MenuHelpSearch")->trigger();
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened.last().toLocalFile().endsWith("/LoamCurve/search.html"));
}

TEST_F(MDIFormSoilWaterTest, ClearEventLogRemovesTheLogAndSaysWhenItCannot) {
  const std::string path = Errors::EventLogPath(ProgramContext());
  ASSERT_EQ(QString::fromStdString(path), folder.filePath("Loam Curve.log"));
  Errors::AppendToEventLog(ProgramContext(), "a line");
  ASSERT_TRUE(QFile::exists(folder.filePath("Loam Curve.log")));
  main->Item("MenuHelpClearLog")->trigger();
  EXPECT_FALSE(QFile::exists(folder.filePath("Loam Curve.log")));
  EXPECT_TRUE(messages.isEmpty());

  // A log that cannot be deleted (its folder is read-only) is reported.
  Errors::AppendToEventLog(ProgramContext(), "a line");
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
  const bool cleared = main->ClearEventLog();
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (QFile::exists(folder.filePath("Loam Curve.log"))) {  // root may delete it anyway
    EXPECT_FALSE(cleared);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("The event log cannot be deleted"));
  }
}

}  // namespace
