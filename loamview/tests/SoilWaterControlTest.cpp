// The soil water panel: a new and a loaded panel, the property set against the
// soil equations and the soil-properties program for a grid of textures, the
// texture limits of the equation sets, the refused and cleared soils, units and
// gravel units, the report, the layout, the menu and its look.

#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <regex>

#include "common/ErrorNumber.h"
#include "common/Registry.h"
#include "inkwell/EntryBox.h"
#include "loamview/FormAboutSoilWater.h"
#include "loamview/SoilWaterControl.h"
#include "loamview/SoilWaterLayout.h"
#include "loamview/TextureTriangleLayout.h"
#include "loamview/TextureTriangle.h"
#include "loamview/tests/LoamViewTestSupport.h"
#include "platform/Screen.h"
#include "plotkit/model/Axis.h"
#include "plotkit/model/Chart.h"
#include "plotkit/render/ChartDisplay.h"
#include "soilcalc/SoilPropertiesReport.h"
#include "tabula/RecordSet.h"
#include "widgetpack/DisplayControl.h"
#include "widgetpack/Slider.h"

using namespace PlotKit;

using namespace LoamView;
using LoamViewTest::PanelTest;

namespace {
class SoilPanelTest : public PanelTest {
 protected:
  SoilWaterControl& Make(bool init = true) {
    SoilWaterControl& panel = Place<SoilWaterControl>(0, 0, 880, 660, init);
    Show();
    return panel;
  }
  static QString Shown(SoilWaterControl& p, int display) { return p.Display(display).Caption().trimmed(); }
  static int Rows(SoilWaterControl& p) { return p.ChartRS()->RecordCount(); }
  // The number the soil-properties program prints on the line that starts with `label`.
  static std::string ProgramValue(const std::string& report, const std::string& label) {
    const std::regex line("(^|\\n)" + label + " +([0-9.]+)");
    std::smatch match;
    return std::regex_search(report, match, line) ? match[2].str() : std::string();
  }
};
}  // namespace

TEST_F(SoilPanelTest, NewPanelDefaults) {
  SoilWaterControl& p = Make();
  EXPECT_EQ(p.PercentSand(), 20);
  EXPECT_EQ(p.PercentClay(), 20);
  EXPECT_EQ(p.PercentOrganicMatter(), 2.5);
  EXPECT_EQ(p.SalinityEC(), 0);
  EXPECT_EQ(p.PercentGravel(), 0);
  EXPECT_EQ(p.GravelUnitsCaption(), "% Vol");
  EXPECT_EQ(p.EBGravel().MaxValue(), 50);
  EXPECT_EQ(p.Compaction(), 1.0);
  EXPECT_EQ(p.TenDisplayRange(), Large);
  EXPECT_EQ(p.UnitSystem(), English);
  EXPECT_EQ(p.EBTextureClass().ValueString(), "Silty Loam");
  EXPECT_EQ(p.EBOrganicMatter().ValueNumber(), 2.5);
  EXPECT_GT(p.FieldCapacity(), p.WiltingPoint());
  EXPECT_FALSE(Shown(p, SoilWaterControl::DFC).isEmpty());
  EXPECT_GT(Rows(p), 10);
  EXPECT_EQ(p.UnitCaption("LPAWUnits"), "in/ft");
  EXPECT_EQ(p.DCBulkDensityUnits().Units(), "lb/ft^3");
}

TEST_F(SoilPanelTest, GridOfTexturesAgreesWithTheEquationsAndTheProgram) {
  SoilWaterControl& p = Make();
  p.SetUnitSystem(SI);
  int compared = 0;
  for (int equation : {1, 2}) {
    p.SetSoilEquation(equation);
    for (int sand = 10; sand <= 90; sand += 20) {
      for (int clay : {5, 15, 30, 45, 58}) {
        if (sand + clay > 98) continue;
        p.SetSoilProperties(sand, clay, 3.0, 2.0, 10, 0);
        SoilPropertiesReport::SoilInputs in;
        in.PercentSand = p.PercentSand();
        in.PercentClay = p.PercentClay();
        in.PercentOrganicMatter = 3.0;
        in.SalinityEC = 2.0;
        in.PercentGravel = 10;
        in.SoilEquation = equation;
        const std::string where = "equation " + std::to_string(equation) + ", sand " + std::to_string(sand) +
                                  ", clay " + std::to_string(clay);
        SoilPropertiesReport::SoilResults r;
        bool refused = false;
        try {
          r = SoilPropertiesReport::CalculateSoil(in);
          refused = r.FieldCapacity >= r.Saturation;
        } catch (const NumberedError&) {
          refused = true;
        }
        if (refused) {
          // Never a field capacity at or above saturation: the soil is refused and nothing shown.
          EXPECT_FALSE(p.CalculationMessage().isEmpty()) << where;
          EXPECT_TRUE(Shown(p, SoilWaterControl::DFC).isEmpty()) << where;
          EXPECT_TRUE(Shown(p, SoilWaterControl::DUSatCond).isEmpty()) << where;
          EXPECT_EQ(Rows(p), 0) << where;
          continue;
        }
        ++compared;
        EXPECT_TRUE(p.CalculationMessage().isEmpty()) << where;
        EXPECT_DOUBLE_EQ(p.WiltingPoint(), r.WiltingPoint) << where;
        EXPECT_DOUBLE_EQ(p.FieldCapacity(), r.FieldCapacity) << where;
        EXPECT_DOUBLE_EQ(p.Saturation(), r.Saturation) << where;
        EXPECT_DOUBLE_EQ(p.AvailableWater(), r.AvailableWater) << where;
        EXPECT_DOUBLE_EQ(p.SatHydraulicCond(), r.SatHydraulicCond) << where;
        EXPECT_DOUBLE_EQ(p.BulkDensity(), r.BulkDensity) << where;
        EXPECT_LT(p.FieldCapacity(), p.Saturation()) << where;
        // The displays and the report say what the program prints.
        std::string out, err;
        ASSERT_EQ(SoilPropertiesReport::Run({"Sand=" + std::to_string(in.PercentSand),
                                             "Clay=" + std::to_string(in.PercentClay), "OrganicMatter=3",
                                             "Salinity=2", "Gravel=10", "Equation=" + std::to_string(equation),
                                             "Units=SI"},
                                            out, err),
                  0)
            << err;
        const QStringList fields = p.SoilProperties().split('\t');
        ASSERT_EQ(fields.size(), 17);
        struct Check {
          const char* Label;
          int Display, Column;
        };
        for (const Check& c : {Check{"Wilting point", SoilWaterControl::DWP, 7},
                               {"Field capacity", SoilWaterControl::DFC, 8},
                               {"Saturation", SoilWaterControl::DSat, 9},
                               {"Available water", SoilWaterControl::DPAW, 10},
                               {"Sat. hydraulic cond.", SoilWaterControl::DSatCond, 11},
                               {"Bulk density", SoilWaterControl::DBD, 12}}) {
          const std::string printed = ProgramValue(out, c.Label);
          EXPECT_EQ(Shown(p, c.Display).toStdString(), printed) << where << " " << c.Label;
          EXPECT_EQ(fields[c.Column].trimmed().toStdString(), printed) << where << " " << c.Label;
        }
        EXPECT_EQ(fields[6].trimmed().toStdString(),
                  SoilPropertiesReport::TextureClass(in.PercentSand, in.PercentClay, 0));
      }
    }
  }
  EXPECT_GT(compared, 20);
}

TEST_F(SoilPanelTest, TextureClassesAndTheirRepresentativePoints) {
  SoilWaterControl& p = Make();
  for (const ClassPoint& point : TextureClassPoints()) {
    EXPECT_EQ(SoilPropertiesReport::TextureClass(point.Sand, point.Clay, 0), point.Name);
    // Choosing the class moves the triangle to its point, which the panel names so.
    p.EBTextureClass().SetValueString(QString::fromLatin1(point.Name));
    EXPECT_EQ(p.PercentSand(), point.Sand) << point.Name;
    EXPECT_EQ(p.PercentClay(), point.Clay) << point.Name;
    EXPECT_EQ(p.EBTextureClass().ValueString(), QString::fromLatin1(point.Name));
  }
  struct Rule {
    int Sand, Clay;
    const char* Name;
  };
  for (const Rule& r : {Rule{40, 40, "Clay"}, {45, 35, "Sandy Clay"}, {10, 45, "Silty Clay"}, {15, 5, "Silt"},
                        {85, 0, "Sand"}, {84, 0, "Loamy Sand"}, {69, 0, "Sandy Loam"}, {40, 20, "Loam"},
                        {85, 5, "Loamy Sand"}, {90, 5, "Sand"}, {95, 2, "Sand"}, {10, 30, "Silty Clay Loam"}})
    EXPECT_EQ(SoilPropertiesReport::TextureClass(r.Sand, r.Clay, 0), r.Name) << r.Sand << "," << r.Clay;
  // Choosing the class of the current point again changes nothing.
  QSignalSpy changes(&p, &SoilWaterControl::Change);
  p.EBTextureClass().SetValueString(QStringLiteral("Loam"));
  p.EBTextureClass().SetValueString(QStringLiteral("Loam"));
  EXPECT_LE(changes.count(), 1);
}

TEST_F(SoilPanelTest, TextureLimitsOfTheEquationSets) {
  SoilWaterControl& p = Make();
  p.SetSoilProperties(97, 70, 10, 25, 80, 0);
  EXPECT_EQ(p.PercentSand(), 96);
  EXPECT_EQ(p.PercentClay(), 2);
  EXPECT_EQ(p.PercentOrganicMatter(), 8);
  EXPECT_EQ(p.SalinityEC(), 20);
  EXPECT_EQ(p.PercentGravel(), 50);
  p.SetSoilProperties(3, 3, 2.5, 0, 0, 0);
  EXPECT_EQ(p.PercentSand(), 3);
  // The 1986 equations take at least 5 % of each: the triangle moves the texture there.
  QSignalSpy changes(&p, &SoilWaterControl::Change);
  p.SetSoilEquation(2);
  EXPECT_EQ(p.TT().SandMinimum(), 5);
  EXPECT_EQ(p.PercentSand(), 5);
  EXPECT_EQ(p.PercentClay(), 5);
  EXPECT_EQ(p.TT().EBSand().ValueNumber(), 5);
  EXPECT_GE(changes.count(), 1);
  p.SetPercentClay(1);
  EXPECT_EQ(p.PercentClay(), 5);
  p.SetSoilEquation(0);
  EXPECT_EQ(p.SoilEquation(), Saxton2005Texture);
  EXPECT_EQ(p.TT().ClayMinimum(), 2);
  p.SetSoilEquation(7);
  EXPECT_EQ(p.SoilEquation(), RawlsMorphology);
}

// A change of equations that narrows the texture range tells every host of the
// triangle where the texture went, and the panel raises its Change once.
TEST_F(SoilPanelTest, EquationsThatMoveTheTextureRaiseTheTrianglesTextureChange) {
  SoilWaterControl& p = Make();
  p.SetSoilProperties(3, 40, 2.5, 0, 0, 0);
  ASSERT_EQ(p.PercentSand(), 3);
  QSignalSpy moved(&p.TT(), &TextureTriangle::TextureChange);
  QSignalSpy changes(&p, &SoilWaterControl::Change);
  p.SetSoilEquation(2);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 5);
  EXPECT_EQ(moved.at(0).at(1).toInt(), 40);
  EXPECT_EQ(p.PercentSand(), 5);
  EXPECT_EQ(changes.count(), 1);
  const double fieldCapacity = p.FieldCapacity();
  // A change that keeps the texture in range moves nothing, and the panel still recalculates.
  p.SetSoilEquation(1);
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_NE(p.FieldCapacity(), fieldCapacity);
}

TEST_F(SoilPanelTest, RefusedOrUncomputedSoilsClearTheDisplays) {
  SoilWaterControl& p = Make();
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  ASSERT_FALSE(Shown(p, SoilWaterControl::DFC).isEmpty());
  p.SetSoilEquation(3);
  for (int d = 0; d < SoilWaterControl::DisplayCount; ++d) EXPECT_TRUE(Shown(p, d).isEmpty()) << d;
  EXPECT_EQ(Rows(p), 0);
  EXPECT_EQ(p.SatHydraulicCond(), 0);
  // A 1986 soil that is too dense for its clay: the equations give no field capacity
  // below saturation, and the panel shows none at all.
  p.SetSoilEquation(2);
  int refused = 0;
  for (int sand = 5; sand <= 90; sand += 5) {
    for (int clay = 5; clay <= 60 && sand + clay <= 98; clay += 5) {
      p.SetSoilProperties(sand, clay, 2.5, 0, 0, 0);
      p.EBCompaction().SetValueNumber(1.3);
      if (p.CalculationMessage().isEmpty()) {
        EXPECT_LT(p.FieldCapacity(), p.Saturation()) << sand << "," << clay;
        continue;
      }
      ++refused;
      EXPECT_EQ(p.FieldCapacity(), 0);
      EXPECT_TRUE(Shown(p, SoilWaterControl::DFC).isEmpty());
      EXPECT_TRUE(Shown(p, SoilWaterControl::DSat).isEmpty());
      EXPECT_EQ(Rows(p), 0);
      EXPECT_EQ(p.toolTip(), p.CalculationMessage());
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(SoilPanelTest, LoadedPanelShowsWhatItComputesWith) {
  platform::PropertyBag bag;
  bag.WriteLong("GravelUnits", 2, 1);
  bag.WriteLong("PercentGravel", 30, 0);
  bag.WriteDouble("PercentOrganicMatter", 4, 2.5);
  bag.WriteDouble("SalinityEC", 3, 0);
  bag.WriteLong("UnitSystem", 2, 1);
  bag.WriteLong("PercentSand", 40, 20);
  SoilWaterControl& p = Make(false);
  p.ReadProperties(bag);
  EXPECT_EQ(p.GravelUnits(), Weight);
  EXPECT_EQ(p.GravelUnitsCaption(), "% Wt");
  EXPECT_EQ(p.EBGravel().MaxValue(), 65);
  EXPECT_EQ(p.SliderGravel().MaxValue(), 65);
  EXPECT_EQ(p.EBGravel().ValueNumber(), 30);
  EXPECT_EQ(p.SliderGravel().Value(), 30);
  EXPECT_EQ(p.EBOrganicMatter().ValueNumber(), 4);
  EXPECT_EQ(p.SliderOrganicMatter().Value(), 4);
  EXPECT_EQ(p.EBSalinity().ValueNumber(), 3);
  EXPECT_DOUBLE_EQ(p.GravelWeightFraction(), 0.3);
  EXPECT_EQ(p.UnitSystem(), SI);
  EXPECT_EQ(p.PercentSand(), 40);
  // Written back: the keys that differ from their defaults.
  platform::PropertyBag out;
  p.WriteProperties(out);
  EXPECT_EQ(out.ReadLong("GravelUnits", 1), 2);
  EXPECT_EQ(out.ReadLong("PercentGravel", 0), 30);
  EXPECT_FALSE(out.Contains("PercentClay"));
  // Weight to volume: the same gravel as a volume percentage.
  const double volume = p.GravelVolumeFraction();
  QSignalSpy gravelSet(&p, &SoilWaterControl::GravelUnitsSet);
  p.SetGravelUnits(Volume);
  EXPECT_EQ(p.PercentGravel(), static_cast<int>(std::nearbyint(volume * 100)));
  EXPECT_EQ(p.GravelUnitsCaption(), "% Vol");
  EXPECT_EQ(p.EBGravel().MaxValue(), 50);
  p.SetGravelUnits(Volume);
  EXPECT_EQ(gravelSet.count(), 1);
}

TEST_F(SoilPanelTest, HostBulkDensityIsUsed) {
  SoilWaterControl& p = Make();
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 1.6);
  EXPECT_NEAR(p.BulkDensity(), 1.6, 1e-9);
  EXPECT_GT(p.Compaction(), 1.0);
  EXPECT_NEAR(p.EBCompaction().ValueNumber(), p.Compaction(), 1e-9);
  int32_t sand, clay, gravel;
  double om, salinity, density;
  p.GetSoilProperties(sand, clay, om, salinity, gravel, density);
  EXPECT_NEAR(density, 1.6, 1e-9);
  p.SetBulkDensity(1.3);
  EXPECT_NEAR(p.BulkDensity(), 1.3, 1e-9);
  EXPECT_LT(p.Compaction(), 1.0);
}

TEST_F(SoilPanelTest, GravelUpdatesTheConductivityAndTheChart) {
  SoilWaterControl& p = Make();
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  p.EBMoisture().SetValueNumber(30);
  ASSERT_GT(p.HydraulicCond(), 0);
  const double before = p.HydraulicCond();
  const double chartBefore = p.ChartRS()->RecordValue(Rows(p), "Hydraulic Cond.").ToDouble();
  const QString shownBefore = Shown(p, SoilWaterControl::DUSatCond);
  QSignalSpy changes(&p, &SoilWaterControl::Change);
  p.EBGravel().SetValueNumber(30);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_LT(p.HydraulicCond(), before);
  EXPECT_NE(Shown(p, SoilWaterControl::DUSatCond), shownBefore);
  EXPECT_LT(p.ChartRS()->RecordValue(Rows(p), "Hydraulic Cond.").ToDouble(), chartBefore);
  // The property does the same.
  const double atThirty = p.HydraulicCond();
  p.SetPercentGravel(45);
  EXPECT_LT(p.HydraulicCond(), atThirty);
  EXPECT_EQ(p.EBGravel().ValueNumber(), 45);
  // A slider value of 12.5 stores 12, 13.5 stores 14.
  p.SliderGravel().SetValue(12.5);
  EXPECT_EQ(p.PercentGravel(), 12);
  p.SliderGravel().SetValue(13.5);
  EXPECT_EQ(p.PercentGravel(), 14);
}

TEST_F(SoilPanelTest, MoistureCalculator) {
  SoilWaterControl& p = Make();
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  p.EBMoisture().SetValueNumber(99);
  EXPECT_NEAR(p.StoredMoisture(), p.Saturation() * 100, 1e-9);
  EXPECT_NEAR(p.EBMoisture().ValueNumber(), p.Saturation() * 100, 1e-9);
  // Below the wilting point: the tensions are empty and the conductivity zero.
  p.EBMoisture().SetValueNumber(1);
  EXPECT_EQ(p.StoredMoisture(), 1);
  EXPECT_TRUE(Shown(p, SoilWaterControl::DMatric).isEmpty());
  EXPECT_EQ(Shown(p, SoilWaterControl::DUSatCond), "0.00E+0");
  EXPECT_EQ(p.SliderMoisture().Value(), 1);
  p.SetUnitSystem(SI);
  p.SetPercentMoisture(25);
  EXPECT_EQ(p.PercentMoisture(), 25);
  EXPECT_NEAR(p.MatricTension(), p.CalculateMatricTension(0.25), 1e-12);
  EXPECT_EQ(p.Display(SoilWaterControl::DMatric).Caption(),
            QString::number(std::nearbyint(p.MatricTension())).rightJustified(4, ' '));
}

TEST_F(SoilPanelTest, UnitSystemsAndTensionRange) {
  SoilWaterControl& p = Make();
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  const QString wp = Shown(p, SoilWaterControl::DWP);
  QSignalSpy unitSet(&p, &SoilWaterControl::UnitSystemSet);
  p.SetUnitSystem(5);  // taken as English, the current system: nothing happens
  EXPECT_EQ(unitSet.count(), 0);
  p.SetUnitSystem(SI);
  ASSERT_EQ(unitSet.count(), 1);
  EXPECT_EQ(Shown(p, SoilWaterControl::DWP), wp);
  EXPECT_EQ(p.UnitCaption("LSatCondUnits"), "mm/hr");
  EXPECT_EQ(p.UnitCaption("LMatricTensionUnits"), "kPa");
  EXPECT_EQ(p.DCBulkDensityUnits().Units(), "g/cm^3");
  std::shared_ptr<Chart> chart = p.ChartSoilProperties().Chart(1);
  EXPECT_EQ(chart->YAxis()->Units(), "(kPa)");
  EXPECT_EQ(chart->YAxis()->ScaleMaximum(), 1500);
  EXPECT_EQ(chart->YAxis()->MajorDivision(), 300);
  EXPECT_EQ(chart->Y2Axis()->Units(), "(mm/hr)");
  EXPECT_EQ(chart->Y2Axis()->ScaleMaximum(), 100);
  QSignalSpy rangeSet(&p, &SoilWaterControl::TensionRangeSet);
  p.SetTenDisplayRange(Small);
  EXPECT_EQ(chart->YAxis()->ScaleMaximum(), 50);
  EXPECT_EQ(chart->YAxis()->MajorDivision(), 10);
  p.SetUnitSystem(English);
  EXPECT_EQ(chart->YAxis()->ScaleMaximum(), 0.5);
  EXPECT_EQ(chart->YAxis()->MajorDivision(), 0.1);
  EXPECT_EQ(rangeSet.count(), 1);
  // In English units a saturated conductivity shows in in/hr.
  EXPECT_EQ(Shown(p, SoilWaterControl::DSatCond).toStdString(),
            SoilPropertiesReport::FormatFixed(p.SatHydraulicCond() / 25.4, 2));
}

TEST_F(SoilPanelTest, ReportLines) {
  SoilWaterControl& p = Make();
  p.SetUnitSystem(SI);
  EXPECT_EQ(p.Units(), " %Wt\t %Wt\t %Wt\t  %Vol\t    dS/m\t %Wt\t               \t%Vol\t%Vol\t%Vol\tcm/cm\t"
                       "   mm/hr\t g/cm^3\t    %Vol\t        kPa\t           kPa\t   mm/hr");
  EXPECT_EQ(p.Headers().split('\t').size(), 17);
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  const QStringList screen = p.SoilProperties().split('\t');
  ASSERT_EQ(screen.size(), 17);
  EXPECT_EQ(screen[0], "  40");
  EXPECT_EQ(screen[6], "           Loam");
  EXPECT_EQ(p.SoilData().split('\t')[6].size(), 35);
  p.SetSoilEquation(3);
  EXPECT_EQ(p.SoilProperties().split('\t')[16], "        ");
  const QString path = folder.filePath("soil.txt");
  p.SaveSoilProperties(QString());
  p.SaveSoilProperties(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.count("\r\n"), 3);
  EXPECT_TRUE(bytes.startsWith("Sand\tClay\tSilt\tGravel"));
}

// The report into a file the caller holds: an open file after the caller's own
// lines (left open for more), a buffer, or appended to a path; byte for byte the
// file layout's three lines. A file not open for writing is reported.
TEST_F(SoilPanelTest, SoilPropertiesGoIntoAFileTheCallerHolds) {
  SoilWaterControl& p = Make();
  p.SetUnitSystem(SI);
  auto lines = [&] { return (p.SoilLabels() + "\r\n" + p.SoilUnits() + "\r\n" + p.SoilData() + "\r\n").toLatin1(); };
  auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
  };
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  const QByteArray loam = lines();
  p.SetSoilProperties(85, 5, 2.5, 0, 0, 0);
  const QByteArray sand = lines();
  ASSERT_TRUE(loam.startsWith("Sand\tClay\tSilt\tGravel"));
  ASSERT_NE(loam, sand);

  const QString heldPath = folder.filePath("held.txt");
  QFile held(heldPath);
  ASSERT_TRUE(held.open(QIODevice::WriteOnly));
  held.write("Soils\r\n");
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  p.SaveSoilProperties(held);
  p.SetSoilProperties(85, 5, 2.5, 0, 0, 0);
  p.SaveSoilProperties(held);
  EXPECT_TRUE(held.isOpen());
  held.close();
  EXPECT_EQ(read(heldPath), "Soils\r\n" + loam + sand);

  QBuffer buffer;
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  p.SaveSoilProperties(buffer);
  EXPECT_EQ(buffer.data(), sand);

  const QString appended = folder.filePath("appended.txt");
  p.SaveSoilProperties(appended, true);  // a new file
  p.SetSoilProperties(40, 20, 2.5, 0, 0, 0);
  p.SaveSoilProperties(appended, true);
  EXPECT_EQ(read(appended), sand + loam);
  p.SaveSoilProperties(appended);  // replaced
  EXPECT_EQ(read(appended), loam);
  p.SaveSoilProperties(QString(), true);
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(".txt")));

  QBuffer closed;
  QBuffer reading;
  ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
  p.SaveSoilProperties(closed);
  p.SaveSoilProperties(reading);
  ASSERT_EQ(prompt.Reports.size(), 2u);
  EXPECT_NE(prompt.Reports[0].find("SoilWaterControl.SaveSoilProperties("), std::string::npos) << prompt.Reports[0];
  EXPECT_TRUE(closed.data().isEmpty());
  prompt.Reports.clear();
}

// MouseIcon and MouseIconHot: stored with the panel and read back; the triangle
// shows the hot picture over a texture the panel computes and the other one
// elsewhere, when the pointers are 99 (custom).
TEST_F(SoilPanelTest, MouseIconsAreStoredReadBackAndShownOverTheTriangle) {
  auto icon = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32);
  icon->fill(QColor(200, 30, 30));
  icon->setPixelColor(3, 4, QColor(0, 0, 255));
  auto hot = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32);
  hot->fill(QColor(30, 160, 30));
  SoilWaterControl& p = Make();
  p.SetMouseIcon(icon);
  p.SetMouseIconHot(hot);
  p.SetMousePointer(99);
  p.SetMousePointerHot(99);
  platform::PropertyBag bag;
  p.WriteProperties(bag);
  const QStringList keys = bag.Keys();
  EXPECT_EQ(keys.indexOf("MouseIcon") + 1, keys.indexOf("MouseIconHot"));
  EXPECT_EQ(keys.indexOf("MouseIconHot") + 1, keys.indexOf("MousePointer"));
  SoilWaterControl& loaded = Place<SoilWaterControl>(0, 0, 880, 660, false);
  loaded.ReadProperties(platform::PropertyBag::FromText(bag.ToText()));
  Show();
  ASSERT_TRUE(loaded.MouseIcon() && loaded.MouseIconHot());
  EXPECT_EQ(loaded.MouseIcon()->convertToFormat(QImage::Format_ARGB32), *icon);
  EXPECT_EQ(loaded.MouseIconHot()->convertToFormat(QImage::Format_ARGB32), *hot);
  TextureTriangle& t = loaded.TT();
  auto hover = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&t, &move);
    return platform::guitest::PointerPicture(t);
  };
  EXPECT_EQ(hover(TexturePoint(t.Geometry(), 40, 30)), *hot);
  EXPECT_EQ(hover(QPoint(2, 2)), *icon);
  loaded.SetMousePointerHot(2);
  hover(TexturePoint(t.Geometry(), 40, 30));
  EXPECT_EQ(t.cursor().shape(), Qt::CrossCursor);
}

// The triangle keeps its least and two thirds of the height beyond the two
// leasts, the chart the rest; a chart that needs more to be read (a larger
// font, a legend under the plot) takes only what it lacks from the triangle,
// never below the triangle's least; a panel too short for both grows.
TEST(SoilWaterLayout, TriangleAndChartShareTheHeight) {
  struct Case {
    const char* name;
    int32_t height, triangleLeast, chartLeast, readable;
    int32_t T, chart, controlHeight;
  } cases[] = {
      // 7980 - 60 - 1440 = 6480, less a third of 6480 - 2880: 5280.
      {"the classic panel", 7980, 2880, 1440, 0, 5280, 2640, 7980},
      {"a readable chart within its share", 7980, 2880, 1440, 2600, 5280, 2640, 7980},
      {"a chart that needs more than its share", 7980, 2880, 1440, 2880, 5040, 2880, 7980},
      {"a tall panel: the split holds", 12000, 2880, 1440, 2880, 7960, 3980, 12000},
      {"both at their least", 4380, 2880, 1440, 0, 2880, 1440, 4380},
      {"the chart's need met to the triangle's least", 5820, 2880, 1440, 2880, 2880, 2880, 5820},
      {"too short for both: the panel grows", 3000, 2880, 1440, 2000, 2880, 2000, 60 + 2880 + 2000},
      {"too short for the shares alone", 3000, 2880, 1440, 0, 2880, 1440, 60 + 2880 + 1440},
      // A larger font: 8940 - 2016 = 6924, less a third of 6924 - 4032: 5960;
      // the chart's 2980 are 20 short of what it needs.
      {"a larger font", 9000, 4032, 2016, 3000, 5940, 3000, 9000},
      {"a larger font, taller", 13000, 4032, 2016, 3000, 8627, 4313, 13000},
  };
  for (const Case& c : cases) {
    PanelMeasures m;
    m.ClientWidth = 12000;
    m.By = m.Bx = 30;
    m.R = m.C = m.E = 120;
    for (int g = 0; g < 5; ++g) m.SliderHeight[g] = m.EntryHeight[g] = 200;
    m.ClientHeight = c.height;
    m.TriangleLeast = c.triangleLeast;
    m.ChartLeast = c.chartLeast;
    m.ChartReadable = c.readable;
    const PanelLayout layout = LayPanel(m);
    EXPECT_EQ(layout.T, c.T) << c.name;
    EXPECT_EQ(layout.Triangle.height(), c.T) << c.name;
    EXPECT_EQ(layout.Chart.top(), 30 + c.T) << c.name;
    EXPECT_EQ(layout.Chart.height(), c.chart) << c.name;
    EXPECT_EQ(layout.ControlHeight, c.controlHeight) << c.name;
  }
  PanelMeasures m;
  m.ClientWidth = 12000;
  m.By = m.Bx = 30;
  m.R = m.C = m.E = 120;
  for (int g = 0; g < 5; ++g) m.SliderHeight[g] = m.EntryHeight[g] = 200;
  m.ClientHeight = 4380;
  PanelLayout layout = LayPanel(m);
  // Too narrow: the panel makes itself 2Bx + 2880 + P wide.
  m.ClientWidth = 100;
  layout = LayPanel(m);
  EXPECT_EQ(layout.ControlWidth, 60 + 2880 + layout.P);
  EXPECT_EQ(layout.Triangle.width(), 2880);
  // A chart that needs more than the triangle widens the left column for both.
  m.ChartLeastWidth = 4000;
  layout = LayPanel(m);
  EXPECT_EQ(layout.ControlWidth, 60 + 4000 + layout.P);
  EXPECT_EQ(layout.Chart.width(), 4000);
  EXPECT_EQ(layout.Triangle.width(), 4000);
  m.ChartLeastWidth = 0;
  // Without the unit selection the characteristics start at the border.
  m.DisplayUnitSelection = false;
  EXPECT_EQ(LayPanel(m).Characteristics.top(), 30);
}

// The rows' units (the bulk density's the widest) and the slider groups'
// units have columns of their own: a wide row unit does not push the sliders
// right, and the panel is as wide as the wider of the rows and the groups.
TEST(SoilWaterLayout, RowsAndSliderGroupsKeepTheirOwnUnitsColumns) {
  struct Case {
    const char* name;
    int32_t U1, U, S;
    int32_t P, sliderLeft, rowUnitsWidth;
  } cases[] = {
      // 3G + L + V + U1 = 135 + 1695 + 885 + 555 = 3270; S + N + U + 3G = S + 495 + 450 + 135.
      {"groups wider", 555, 450, 3090, 4170, 90 + 495 + 450, 555},
      {"rows wider", 555, 450, 2000, 3270, 90 + 495 + 450, 555},
      {"wide row units", 900, 450, 3090, 4170, 90 + 495 + 450, 900},
  };
  for (const Case& c : cases) {
    PanelMeasures m;
    m.Bx = m.By = 45;
    m.R = 225, m.V = 885, m.E = 300, m.C = 165, m.L = 1695, m.N = 495;
    m.U1 = c.U1, m.U = c.U, m.S = c.S;
    for (int g = 0; g < 5; ++g) m.SliderHeight[g] = m.EntryHeight[g] = 420, m.EntryWidth[g] = 495;
    m.ClientWidth = 9000, m.ClientHeight = 6000;
    const PanelLayout layout = LayPanel(m);
    EXPECT_EQ(layout.P, std::max(c.P, 135 + 1695 + 885 + c.U1)) << c.name;
    EXPECT_EQ(layout.Slider[3].left() - layout.X, c.sliderLeft) << c.name;
    EXPECT_EQ(layout.Slider[3].right() + 1, layout.X + layout.P - 45) << c.name;
    EXPECT_EQ(layout.UnitLabel[0].width(), c.rowUnitsWidth) << c.name;
    EXPECT_EQ(layout.BulkDensityUnits.width(), c.rowUnitsWidth) << c.name;
    EXPECT_EQ(layout.MoistureUnits[2].width(), c.rowUnitsWidth) << c.name;
    EXPECT_EQ(layout.EntryUnits[2].width(), c.U) << c.name;
  }
}

TEST_F(SoilPanelTest, ContextMenuAndMouseUp) {
  SoilWaterControl& p = Make();
  QStringList shown;
  int32_t answer = 3;
  p.RunMenu = [&](const QStringList& texts) {
    shown = texts;
    return answer;
  };
  QSignalSpy ups(&p, &SoilWaterControl::MouseUp);
  QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(p.width() - 3, p.height() - 3));
  EXPECT_EQ(ups.count(), 1);
  EXPECT_TRUE(shown.isEmpty());
  QTest::mouseClick(&p, Qt::RightButton, {}, QPoint(p.width() - 3, p.height() - 3));
  EXPECT_EQ(ups.count(), 2);
  EXPECT_TRUE(shown.contains("*&English"));
  EXPECT_TRUE(shown.contains("*Tension: 0 - 15 bar"));
  EXPECT_EQ(p.UnitSystem(), SI);
  EXPECT_TRUE(p.MenuTexts().contains("*Tension: 0 - 1500 kPa"));
  QStringList help;
  p.OpenHelp = [&](const QString& page) { help << page; };
  p.MenuCommand(12);
  QTest::keyClick(&p, Qt::Key_F1, Qt::ShiftModifier);
  QTest::keyClick(&p, Qt::Key_F1);
  QTest::keyClick(&p.EBSalinity(), Qt::Key_F1);
  EXPECT_EQ(help, QStringList({"index", "contents", "contents"}));
}

// Used on its own, with no host to open its help, the panel opens the soil
// water pages that ship beside the library (the same pages both programs
// show); a page that is not there is named, and nothing is opened.
TEST_F(SoilPanelTest, OnItsOwnThePanelsHelpIsTheShippedSoilWaterPages) {
  SoilWaterControl& p = Make();
  const QString shipped = QStringLiteral(KOVA_SOURCE_DIR "/share/kova");
  LoamViewContext().Folder = shipped.toStdString();
  std::vector<QUrl> opened;
  const auto openUrl = SoilWaterControl::OpenUrl;
  SoilWaterControl::OpenUrl = [&](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  p.HelpContents();
  p.HelpIndex();
  p.HelpSearch();
  QTest::keyClick(&p, Qt::Key_F1);
  const QString pages = shipped + "/Help/LoamCurve/";
  QUrl index = QUrl::fromLocalFile(pages + "index.html");
  index.setFragment(QStringLiteral("topics"));
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl::fromLocalFile(pages + "index.html"), index,
                                       QUrl::fromLocalFile(pages + "search.html"),
                                       QUrl::fromLocalFile(pages + "index.html")}));
  for (const QUrl& url : opened) EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toString().toStdString();

  opened.clear();
  LoamViewContext().Folder = folder.path().toStdString();
  QString told;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text();
      box->accept();
    }
  });
  p.HelpContents();
  SoilWaterControl::OpenUrl = openUrl;
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(told, "The help page \"" + folder.path() + "/Help/LoamCurve/index.html\" is not installed.");
}

TEST_F(SoilPanelTest, Looks) {
  SoilWaterControl& p = Make(false);
  platform::PropertyBag bag;
  p.ReadProperties(bag);  // a loaded panel draws a sunken border
  p.SetSoilProperties(40, 20, 2.5, 1.0, 10, 0);
  p.SetPercentMoisture(25);
  // The bulk density's exponent ("ft^3", "cm^3") shows whole: its top row is plain.
  auto exponentWhole = [&] {
    const QImage units = p.DCBulkDensityUnits().RenderImage(1);
    for (int x = 1; x < units.width(); ++x)
      if (units.pixel(x, 0) != units.pixel(0, 0)) return false;
    return true;
  };
  QApplication::processEvents();
  const QImage english = platform::guitest::Grab(p);
  Save(english, "panel-loam-english");
  // A panel shown before its properties were read lays out once they are: the
  // first picture has its border whole, up to the corner.
  EXPECT_EQ(english.pixel(0, 0), english.pixel(0, english.height() / 2));
  EXPECT_EQ(english.pixel(1, 1), english.pixel(1, english.height() / 2));
  EXPECT_TRUE(exponentWhole());
  p.SetUnitSystem(SI);
  p.SetTenDisplayRange(Small);
  QApplication::processEvents();
  Save(platform::guitest::Grab(p), "panel-loam-si-small-range");
  EXPECT_TRUE(exponentWhole());
  // Every child lies inside the panel.
  for (QWidget* child : p.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible()) continue;
    EXPECT_TRUE(p.rect().contains(child->geometry())) << child->metaObject()->className();
  }
}

// A panel set up before it has a host (as a window builds it) lays its rows out
// by the value boxes' own size once shown: a row is one text line and a border.
TEST_F(SoilPanelTest, PanelSetUpBeforeItIsShownSizesItsRows) {
  auto* panel = new SoilWaterControl;
  panel->InitProperties();
  panel->setFixedSize(860, 640);
  panel->SetSoilProperties(40, 20, 2.5, 1.0, 10, 0);
  panel->setParent(&container);
  Show();
  const WidgetPack::DisplayControl& value = panel->Display(0);
  EXPECT_EQ(value.height(), value.Layout().LineHeight + 2);
}

TEST_F(SoilPanelTest, PrintingAndTheAboutBox) {
  SoilWaterControl& p = Make();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath("soil.pdf"));
  int32_t next = 0;
  p.PrintSoilProperties(&printer, next);
  const int32_t first = next;
  EXPECT_GT(first, printer.logicalDpiY() / 2);
  p.PrintSoilProperties(&printer, next);
  EXPECT_GT(next, first);  // one line further down, below the heading lines
  EXPECT_GT(QFileInfo(folder.filePath("soil.pdf")).size(), 0);
  printer.setOutputFileName(folder.filePath("triangle.pdf"));
  p.PrintTextureTriangle(&printer);
  EXPECT_GT(QFileInfo(folder.filePath("triangle.pdf")).size(), 0);

  EXPECT_EQ(FormAboutSoilWater::VersionText(1, 2, 7), "Version 1.02.07");
  EXPECT_EQ(FormAboutSoilWater::VersionText(1, 2, 123), "Version 1.02.123");
  EXPECT_TRUE(FormAboutSoilWater::LinkTarget("mailto:", QString()).isEmpty());
  Contacts() = ContactTexts{};
  FormAboutSoilWater about;
  EXPECT_EQ(about.windowTitle(), "About Loam Curve");
  EXPECT_TRUE(about.LCompany->isHidden());
  EXPECT_TRUE(about.LContactName->text().isEmpty());
}

namespace {
// The text of a PDF as pdftotext lays it out, pages ended by form feeds.
QString PdfText(const QString& path) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) {
    ADD_FAILURE() << "pdftotext (poppler-utils, see scripts/install-deps) is needed to read the PDF back";
    return {};
  }
  QProcess process;
  process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!process.waitForFinished(20000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}
}  // namespace

namespace {
struct PdfWord {
  QString Text;
  double Left, Top, Right;
};
// The words of a PDF's first page with their boxes, as pdftotext -bbox gives them.
std::vector<PdfWord> PdfWords(const QString& path) {
  std::vector<PdfWord> words;
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) {
    ADD_FAILURE() << "pdftotext (poppler-utils, see scripts/install-deps) is needed to read the PDF back";
    return words;
  }
  QProcess process;
  process.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                       QStringLiteral("1"), path, QStringLiteral("-")});
  if (!process.waitForFinished(20000)) return words;
  const QString html = QString::fromUtf8(process.readAllStandardOutput());
  static const QRegularExpression word(
      QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
  for (auto match = word.globalMatch(html); match.hasNext();) {
    const QRegularExpressionMatch m = match.next();
    words.push_back({m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
  }
  return words;
}
}  // namespace

// The printed report is the file layout, its columns standing under their
// headings: each unit begins where its label begins (both are left-aligned in
// their column), each value ends before the next column's label, and the
// whole line fits across the page.
TEST_F(SoilPanelTest, ThePrintedReportLinesItsColumnsUpUnderTheirHeadings) {
  SoilWaterControl& p = Make();
  p.SetUnitSystem(SI);
  p.SetSoilProperties(15, 15, 2.5, 0, 0, 0);  // a silty loam
  const QString path = folder.filePath("report.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  int32_t next = 0;
  p.PrintSoilProperties(&printer, next);
  const std::vector<PdfWord> words = PdfWords(path);
  ASSERT_FALSE(words.empty());
  // The three lines, top to bottom, each its words left to right.
  std::map<int, std::vector<PdfWord>> lines;
  for (const PdfWord& w : words) lines[static_cast<int>(std::lround(w.Top))].push_back(w);
  ASSERT_EQ(lines.size(), 3u);
  auto line = [&](int index) { return std::next(lines.begin(), index)->second; };
  const std::vector<PdfWord> labels = line(0), units = line(1), values = line(2);
  QStringList labelTexts;
  for (const PdfWord& w : labels) labelTexts << w.Text;
  EXPECT_EQ(labelTexts.join(' '), "Sand Clay Silt Gravel Salinity OM Texture Class WP FC Sat AW Sat Cond BD Moisture "
                                  "Matric Pot. Matric+Osmotic Cond.");
  // Column by column: the labels that begin a column, and each one's unit.
  const int columnLabels[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 14, 15, 16, 18, 19};
  ASSERT_EQ(units.size(), 16u);
  for (size_t i = 0; i < units.size(); ++i) {
    const PdfWord& label = labels[columnLabels[i]];
    EXPECT_NEAR(units[i].Left, label.Left, 0.6) << label.Text.toStdString() << " / " << units[i].Text.toStdString();
  }
  // The values stand in their columns: "Sand" 15 ends before "Clay" begins.
  ASSERT_GE(values.size(), 4u);
  EXPECT_LT(values[0].Right, labels[1].Left);
  EXPECT_GT(values[0].Right, labels[0].Left);
  EXPECT_EQ(values[0].Text, "15");
  // Across the page: the last column stays inside the paper.
  EXPECT_LT(labels.back().Right, printer.pageLayout().fullRect(QPageLayout::Point).width());
}

// Soils printed one after another on a printer whose document the host started stand
// under one heading on one page, and go on to the next page when it is full.
TEST_F(SoilPanelTest, SeveralSoilsPrintOnOnePage) {
  SoilWaterControl& p = Make();
  p.SetUnitSystem(SI);
  const QString path = folder.filePath("soils.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  int32_t next = 0;
  {
    QPainter document(&printer);
    std::vector<int32_t> positions;
    for (const auto& [sand, clay] : {std::pair{40, 20}, {65, 10}, {20, 50}}) {
      p.SetSoilProperties(sand, clay, 2.5, 0, 0, 0);
      p.PrintSoilProperties(&printer, next);
      positions.push_back(next);
    }
    // One text line apart.
    EXPECT_GT(positions[0], 0);
    EXPECT_EQ(positions[2] - positions[1], positions[1] - positions[0]);
    const int32_t third = next;
    // A soil below the last line of the page starts the next page, headings first.
    next = printer.pageLayout().paintRectPixels(printer.resolution()).height() - 5;
    p.SetSoilProperties(92, 5, 2.5, 0, 0, 0);
    p.PrintSoilProperties(&printer, next);
    EXPECT_LT(next, third);
  }
  const QStringList pages = PdfText(path).split('\f', Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), 2) << pages.join("\n----\n").toStdString();
  auto lines = [](const QString& page, const QString& pattern) {
    return page.split('\n').filter(QRegularExpression(pattern)).size();
  };
  EXPECT_EQ(lines(pages[0], "Texture +Class"), 1) << pages[0].toStdString();
  EXPECT_EQ(lines(pages[0], "^ *40 +20 +40 .*Loam"), 1) << pages[0].toStdString();
  EXPECT_EQ(lines(pages[0], "^ *65 +10 +25 .*Sandy Loam"), 1) << pages[0].toStdString();
  EXPECT_EQ(lines(pages[0], "^ *20 +50 +30 .*Clay"), 1) << pages[0].toStdString();
  EXPECT_EQ(lines(pages[0], "^ *92 "), 0);
  EXPECT_EQ(lines(pages[1], "Texture +Class"), 1) << pages[1].toStdString();
  EXPECT_EQ(lines(pages[1], "^ *92 +5 +3 .*Sand"), 1) << pages[1].toStdString();
}

// A zero or negative width or height leaves the panel's size alone.
TEST_F(SoilPanelTest, SizeNeedsAWidthAndAHeight) {
  SoilWaterControl& p = Make();
  const QSize before = p.size();
  p.Size(0, 3000);
  EXPECT_EQ(p.size(), before);
  p.Size(4500, -1);
  EXPECT_EQ(p.size(), before);
  p.Size(platform::PixelsToTwipsX(before.width() + 40), platform::PixelsToTwipsY(before.height() + 30));
  EXPECT_EQ(p.size(), QSize(before.width() + 40, before.height() + 30));
}

// A new panel has a flat border 0 wide in black, so a host that sets only the width
// gets a border; its font is stored only once it differs from the default.
TEST_F(SoilPanelTest, NewPanelBorderAndFontDefaults) {
  SoilWaterControl& p = Make();
  EXPECT_EQ(p.BorderStyle(), BorderStyleEnum::Flat);
  EXPECT_EQ(p.BorderWidth(), 0);
  EXPECT_EQ(p.BorderColor(), 0u);
  platform::PropertyBag bag;
  p.WriteProperties(bag);
  EXPECT_FALSE(bag.Contains("Font"));
  EXPECT_EQ(bag.ReadLong("BorderStyle", 2), 0);
  EXPECT_NE(p.RenderImage(1).pixelColor(0, 0), QColor(Qt::black));
  p.SetBorderWidth(3);
  const QImage bordered = p.RenderImage(1);
  EXPECT_EQ(bordered.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(bordered.pixelColor(2, p.height() / 2), QColor(Qt::black));
  platform::FontSpec font;
  font.Size = 12;
  p.SetFont(font);
  platform::PropertyBag changed;
  p.WriteProperties(changed);
  EXPECT_TRUE(changed.Contains("Font"));
}

// The About box: a faint texture triangle behind its texts, and the System Info
// button that asks the shared look-up, which says so when no tool is found.
TEST_F(PanelTest, AboutBoxShowsTheTriangleAndLooksUpSystemInfo) {
  Contacts() = ContactTexts{};
  FormAboutSoilWater about;
  about.show();
  QApplication::processEvents();
  Save(platform::guitest::Grab(about), QStringLiteral("about-box"));
  // Without its texts and buttons the box shows the picture alone: lines that
  // differ from the background, none of them by much.
  for (QWidget* child : about.findChildren<QWidget*>()) child->hide();
  const QImage bare = platform::guitest::Grab(about).convertToFormat(QImage::Format_RGB32);
  const QColor back = about.palette().color(QPalette::Window);
  int drawn = 0, strongest = 0;
  for (int y = 0; y < bare.height(); ++y)
    for (int x = 0; x < bare.width(); ++x) {
      const QColor c = bare.pixelColor(x, y);
      const int difference = std::max({std::abs(c.red() - back.red()), std::abs(c.green() - back.green()),
                                       std::abs(c.blue() - back.blue())});
      if (difference > 0) ++drawn;
      strongest = std::max(strongest, difference);
    }
  EXPECT_GT(drawn, bare.width() * bare.height() / 100);
  EXPECT_LE(strongest, 48);

  QTemporaryDir empty;
  const QByteArray savedPath = qgetenv("PATH");
  qputenv("PATH", empty.path().toLocal8Bit());  // no system information tool on it
  const std::string savedStore = Registry::StoreFile();
  Registry::SetStoreFile(empty.filePath(QStringLiteral("store")).toStdString());  // nor one named in the store
  const auto savedShow = Registry::ShowMessage;
  std::string shown;
  Registry::ShowMessage = [&](const std::string& text) { shown = text; };
  QTest::mouseClick(about.CBSysInfo, Qt::LeftButton);
  Registry::ShowMessage = savedShow;
  Registry::SetStoreFile(savedStore);
  qputenv("PATH", savedPath);
  EXPECT_EQ(shown, "System Information Is Unavailable At This Time");
}
