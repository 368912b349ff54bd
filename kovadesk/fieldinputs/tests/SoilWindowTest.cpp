// The soil editor in the running program: the sample soils opened, edited, saved
// and compared with golden files; the unit and gravel switches; gravel by volume
// through a save; the faults a save must stop on; a failed write; the texture
// round trip through the soil water window; help, pictures and layout.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "common/FileUtilities.h"
#include "common/ReplaceFile.h"
#include "common/tests/NonRegularFiles.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/soilwater/DeskSoilWater.h"
#include "kovadesk/testsupport/WindowChecks.h"
#include "kovadesk/fieldinputs/FieldInputsWindows.h"
#include "kovadesk/fieldinputs/FormSoil.h"
#include "kovadesk/shell/FileSelection.h"
#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/ProgramState.h"
#include "kovadesk/soilwater/SoilWaterWindows.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "loamcurve/FormSoilWater.h"
#include "loamview/SoilWaterControl.h"
#include "platform/testing/GuiTesting.h"

namespace FieldInputs {
namespace {

using SoilHydrologyCalculations::Volume;
using SoilHydrologyCalculations::Weight;

const std::string kGolden = KOVA_FIELDINPUTS_TEST_DATA;

class SoilWindowTest : public DeskTest::ProgramTest {
 protected:
  void SetUp() override {
    DeskTest::ProgramTest::SetUp();
    RegisterFieldInputsWindows();
    SoilWater::RegisterSoilWaterWindows();
    Shell::Inform = [this](const QString& title, const QString& text) { informed_.push_back({title, text}); };
  }
  void TearDown() override {
    FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
    Shell::SetGravelUnits(Weight);
    Shell::SetUnitSystem(Shell::English);
    DeskTest::ProgramTest::TearDown();
  }
  FormSoil* Open(const std::string& path) {
    Shell::OpenSoil(path);
    FormSoil* window = nullptr;
    for (const auto& w : Shell::LoadedWindows())
      if (auto* e = qobject_cast<FormSoil*>(w.Widget.data()); e && e->FileName() == path) window = e;
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(DeskTest::WaitFor([&] { return window->Loaded(); }));
    }
    return window;
  }
  static QString Cell(FormSoil* window, int row, int column) {
    return window->LayerGrid()->item(row, column)->text();
  }
  void Close(FormSoil* window) {
    QPointer<FormSoil> alive(window);
    window->CloseForm();
    EXPECT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
  }
  std::vector<std::pair<QString, QString>> informed_;
};

// A cell the reader cannot take stops the read of its table, and the tables
// after it are still read: the crop, management and soil editors show what
// they have, say so, and never save it over the file, which would drop the rest.
TEST_F(SoilWindowTest, FieldInputsReadOnlyInPartAreNeverSavedOverTheirFiles) {
  struct Case {
    const char* form;
    const char* file;
    std::string from, to;
  };
  const Case cases[] = {
      {"FormCrop", "Crop/corn.kcr", "May 29, 2000\t5", "Jan 01, 99999\t5"},
      {"FormManagement", "Management/sandy-loam.kmg", "1\tJun 22, 2001\t1", "1\t01/01/99999\t1"},
      {"FormSoil", "Soil/sandy-loam.ksl", "Date\tDepth\r\n\tin\r\n",
       "Date\tDepth\r\n\tin\r\nJan 01, 99999\t40\r\nJan 02, 2001\t30\r\n"},
      {"FormSoil", "Soil/sandy-loam.ksl", "", ""},
  };
  for (const Case& c : cases) DeskTest::CheckSpoiledFileIsKept(c.form, scratch_->Path(c.file), c.from, c.to);
}

// A read that comes to the file's end may still pass content over: the rows
// after a line emptied inside a table (they name no table: the soil's layers 6
// to 9, the crop's last canopy points, the management's later timing values),
// a table whose name is misspelt, a column whose label is no field of its
// table. Saved over its file, the window would drop them: each opens partly
// read, says so, and is never saved over its file.
TEST_F(SoilWindowTest, FieldInputsWhoseReadPassesContentOverAreNeverSavedOverTheirFiles) {
  struct Case {
    const char* form;
    const char* file;
    std::string from, to;
  };
  const Case cases[] = {
      {"FormCrop", "Crop/corn.kcr", "May 29, 2000\t5", ""},
      {"FormCrop", "Crop/corn.kcr", "Canopy Curve\r\n", "Canopy Curv\r\n"},
      {"FormCrop", "Crop/corn.kcr", "Date\tPercent", "Date\tPrecent"},
      {"FormManagement", "Management/sandy-loam.kmg", "1\tJun 22, 2001\t1", ""},
      {"FormManagement", "Management/sandy-loam.kmg", "Rotation\r\n", "Rotaton\r\n"},
      {"FormManagement", "Management/sandy-loam.kmg", "Rotation Year\tCrop File", "Rotation Year\tCrop Fiel"},
      {"FormSoil", "Soil/sandy-loam.ksl", "5\t24\t6\t64\t12\t0.8\t2\t1.57\t0", ""},
      {"FormSoil", "Soil/sandy-loam.ksl", "Layers\r\n", "Layer\r\n"},
      {"FormSoil", "Soil/sandy-loam.ksl", "\tSand\t", "\tSnad\t"},
  };
  for (const Case& c : cases) DeskTest::CheckSpoiledFileIsKept(c.form, scratch_->Path(c.file), c.from, c.to);
}

// A column in a unit the unit table does not know would be shown, and saved,
// as if in the window's own unit (8 furlong as 8 in): the window says so once,
// naming the file, the table and the unit, and keeps the file as it is.
// The units the program writes itself stay as they are, known or not.
TEST_F(SoilWindowTest, AColumnInAnUnknownUnitIsToldAndNeverSavedOver) {
  const std::string path = scratch_->Path("Soil/sandy-loam.ksl");
  const std::string header = "Layer\tDepth\tThickness\tSand\tClay\tOrganic Matter\tGravel\tBulk Density\tSalinity\r\n";
  const std::string original = DeskTest::ReadBytes(path);
  DeskTest::SpoilFile(path, header + "\tin\tin\t", header + "\tin\tfurlong\t");
  std::vector<QString> told;
  const auto inform = Shell::Inform;
  Shell::Inform = [&](const QString&, const QString& text) { told.push_back(text); };
  FormSoil* window = Open(path);
  Shell::Inform = inform;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->windowTitle().endsWith(" (partly read)")) << window->windowTitle().toStdString();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].startsWith("\"sandy-loam.ksl\" gives its column \"Thickness\" of the table \"Layers\" in the unit "
                                 "\"furlong\", which the unit table does not know."))
      << told[0].toStdString();
  Close(window);
  DeskTest::WriteBytes(path, original);
  DeskTest::CheckSpoiledFileIsKept("FormSoil", path, header + "\tin\tin\t", header + "\tin\tfurlong\t");
}

// Each window opens with the keyboard in its first field, the description,
// and Tab goes on from there through its fields, Save & Exit and Cancel last.
TEST_F(SoilWindowTest, TheKeyboardStartsAtTheDescriptionAndTabGoesOnThroughTheFields) {
  const std::pair<const char*, const char*> windows[] = {
      {"FormCrop", "Crop/corn.kcr"},
      {"FormManagement", "Management/sandy-loam.kmg"},
      {"FormSoil", "Soil/sandy-loam.ksl"},
  };
  for (const auto& [form, file] : windows) DeskTest::CheckOpeningFocus(form, scratch_->Path(file));
}

// Each sample soil: a thickness edited, saved, compared with its golden file,
// and read again with the same values, also after SI and back.
TEST_F(SoilWindowTest, SampleSoilsEditSaveAndReadBack) {
  for (const std::string name : {"sandy-loam", "silty-clay-loam"}) {
    SCOPED_TRACE(name);
    const std::string path = scratch_->Path("Soil/" + name + ".ksl");
    FormSoil* window = Open(path);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Soil: " + name + ".ksl");
    EXPECT_FALSE(window->Changed());
    EXPECT_EQ(Cell(window, 0, ColLayer), "1 (Evap)");
    const int n = window->Profile().Count();
    EXPECT_EQ(Cell(window, n - 1, ColLayer), QString("%1 (Image)").arg(n));
    EXPECT_EQ(Cell(window, n - 2, ColLayer), QString::number(n - 1));

    window->EditLayerCell(2, ColThickness, "7");
    EXPECT_TRUE(window->Changed());
    EXPECT_EQ(Cell(window, 2, ColDepth), "13.0");
    EXPECT_EQ(Cell(window, 3, ColDepth), "19.0");
    ASSERT_TRUE(window->SaveData());
    EXPECT_FALSE(window->Changed());
    EXPECT_TRUE(DeskTest::FileMatchesGolden(path, kGolden + "/" + name + "-saved.ksl"));
    Close(window);

    FormSoil* again = Open(path);
    ASSERT_NE(again, nullptr);
    const SoilProfile before = again->Profile();
    EXPECT_DOUBLE_EQ(*before.Layers[2].Thickness, 7);
    Shell::SetUnitSystem(Shell::SI);
    EXPECT_EQ(again->Profile().ThicknessUnits, "cm");
    EXPECT_NEAR(*again->Profile().Layers[2].Thickness, 17.78, 1e-9);
    EXPECT_EQ(again->LayerGrid()->horizontalHeaderItem(ColThickness)->text(), "Thickness\ncm");
    Shell::SetUnitSystem(Shell::English);
    for (int k = 0; k < before.Count(); ++k) {
      EXPECT_NEAR(*again->Profile().Layers[k].Thickness, *before.Layers[k].Thickness, 1e-9);
      EXPECT_NEAR(*again->Profile().Layers[k].BulkDensity, *before.Layers[k].BulkDensity, 1e-9);
    }
    EXPECT_FALSE(again->Changed());
    Close(again);
  }
}

TEST_F(SoilWindowTest, NewFileDefaultsAndThicknessMessages) {
  const std::string path = scratch_->Path("Soil/new.ksl");
  FormSoil* window = Open(path);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->Changed());
  EXPECT_EQ(window->Profile().Count(), 4);
  EXPECT_EQ(Cell(window, 3, ColLayer), "4 (Image)");
  EXPECT_EQ(Cell(window, 3, ColDepth), "18.0");
  EXPECT_TRUE(window->GroupOption(1)->isChecked());
  EXPECT_EQ(Cell(window, 1, ColBulkDensity), "82.40");  // 1.32 g/cm^3 in lb/ft^3
  for (int row = 0; row < 4; ++row) {
    window->LayerGrid()->setCurrentCell(row, ColSand);
    EXPECT_FALSE(window->DeleteButton()->isEnabled()) << row;
  }

  // Refused thicknesses: the message, the cell back, no depth moved.
  window->EditLayerCell(2, ColThickness, "2.5");
  ASSERT_EQ(informed_.size(), 1u);
  EXPECT_EQ(informed_[0].first, "Value out of Range");
  EXPECT_EQ(informed_[0].second, "The value for this field must be between 3.0 & 24.0.\nEnter an appropriate value.");
  EXPECT_EQ(Cell(window, 2, ColThickness), "6.0");
  EXPECT_EQ(Cell(window, 3, ColDepth), "18.0");
  EXPECT_FALSE(window->Changed());
  window->EditLayerCell(1, ColThickness, "5.5");
  EXPECT_TRUE(informed_.back().second.contains("between 2.0 & 5.0."));
  Shell::SetUnitSystem(Shell::SI);
  window->EditLayerCell(1, ColThickness, "13");
  EXPECT_TRUE(informed_.back().second.contains("between 5.1 & 12.7."));
  window->EditLayerCell(2, ColThickness, "7");
  EXPECT_TRUE(informed_.back().second.contains("between 7.6 & 61.0."));
  EXPECT_EQ(informed_.size(), 4u);
  Shell::SetUnitSystem(Shell::English);

  // Add: five layers, only layer 3 may be deleted; a depth edit moves the next layer.
  window->AddButton()->click();
  EXPECT_TRUE(window->Changed());
  ASSERT_EQ(window->Profile().Count(), 5);
  EXPECT_EQ(Cell(window, 4, ColLayer), "5 (Image)");
  for (int row = 0; row < 5; ++row) {
    window->LayerGrid()->setCurrentCell(row, ColSand);
    EXPECT_EQ(window->DeleteButton()->isEnabled(), row == 2) << row;
  }
  window->EditLayerCell(2, ColDepth, "20");
  EXPECT_EQ(Cell(window, 3, ColThickness), "3.0");
  EXPECT_EQ(Cell(window, 4, ColDepth), "26.0");
  // Sand of layer 2 reaches layer 1.
  window->EditLayerCell(1, ColSand, "44");
  EXPECT_EQ(Cell(window, 0, ColSand), "44");
  // The hydrologic group and the water table.
  window->GroupOption(3)->click();
  EXPECT_EQ(window->General().HydrologicGroup, "C");
  EXPECT_FALSE(window->DeleteWaterTableButton()->isEnabled());
  window->AddWaterTableButton()->click();
  window->WaterTableGrid()->item(0, 0)->setText("Jun 15");
  window->WaterTableGrid()->item(0, 1)->setText("40");
  EXPECT_EQ(window->WaterTableGrid()->item(0, 0)->text(), "Jun 15");
  ASSERT_TRUE(window->SaveData());
  EXPECT_TRUE(DeskTest::FileMatchesGolden(path, kGolden + "/new-edited.ksl"));
  window->WaterTableGrid()->setCurrentCell(0, 0);
  EXPECT_TRUE(window->DeleteWaterTableButton()->isEnabled());
  window->DeleteWaterTableButton()->click();
  EXPECT_TRUE(window->Changed());
  EXPECT_TRUE(window->Profile().WaterTable.empty());
}

// Every column of the layer grid and the water table's depth hold their limits:
// a value outside them gives the grid's message and the cell shows its previous
// value again, in the current cell, with nothing changed; sand, clay and gravel
// are taken as whole numbers.
TEST_F(SoilWindowTest, CellsAreHeldToTheirColumnLimits) {
  FormSoil* window = Open(scratch_->Path("Soil/new.ksl"));
  ASSERT_NE(window, nullptr);
  struct Case {
    int column;
    const char* typed;
    const char* limits;  // the message's words for the column's limits
  };
  const Case refused[] = {
      {ColSand, "1", "between 2 & 95"},          {ColSand, "95.4", "between 2 & 95"},
      {ColSand, "-20", "between 2 & 95"},        {ColClay, "1.4", "between 2 & 60"},
      {ColClay, "90", "between 2 & 60"},         {ColOrganicMatter, "-0.1", "between 0.0 & 8.0"},
      {ColOrganicMatter, "8.01", "between 0.0 & 8.0"}, {ColGravel, "-1", "between 0 & 60"},
      {ColGravel, "61", "between 0 & 60"},       {ColBulkDensity, "-0.5", "between 0.00 & 165.43"},
      {ColBulkDensity, "165.5", "between 0.00 & 165.43"}, {ColDepth, "-1", "greater than or equal to 0.0"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.column));
    const QString before = Cell(window, 1, c.column);
    const SoilProfile profile = window->Profile();
    informed_.clear();
    window->EditLayerCell(1, c.column, c.typed);
    ASSERT_EQ(informed_.size(), 1u);
    EXPECT_EQ(informed_[0].first, "Value out of Range");
    EXPECT_EQ(informed_[0].second.toStdString(),
              std::string("The value for this field must be ") + c.limits + ".\nEnter an appropriate value.");
    EXPECT_EQ(Cell(window, 1, c.column), before);
    EXPECT_EQ(window->LayerGrid()->currentRow(), 1);
    EXPECT_EQ(window->LayerGrid()->currentColumn(), c.column);
    for (int k = 0; k < profile.Count(); ++k)
      for (LayerValue v : {LayerValue::Thickness, LayerValue::Sand, LayerValue::Clay, LayerValue::OrganicMatter,
                           LayerValue::Gravel, LayerValue::BulkDensity})
        EXPECT_EQ(window->Profile().Layers[k].Value(v), profile.Layers[k].Value(v)) << k;
    EXPECT_FALSE(window->Changed());
  }
  // The limits themselves are taken; whole-number columns round.
  const std::pair<Case, const char*> taken[] = {
      {{ColSand, "95", ""}, "95"},         {{ColSand, "2", ""}, "2"},
      {{ColSand, "20.4", ""}, "20"},       {{ColClay, "60", ""}, "60"},
      {{ColClay, "2.5", ""}, "3"},         {{ColOrganicMatter, "8", ""}, "8.00"},
      {{ColGravel, "60", ""}, "60.0"},     {{ColGravel, "12.6", ""}, "13.0"},
      {{ColBulkDensity, "165.43", ""}, "165.43"}, {{ColDepth, "6", ""}, "6.0"},
  };
  informed_.clear();
  for (const auto& [c, shown] : taken) {
    window->EditLayerCell(1, c.column, c.typed);
    EXPECT_EQ(Cell(window, 1, c.column), shown) << c.typed;
  }
  EXPECT_TRUE(informed_.empty());
  EXPECT_EQ(window->Profile().Layers[1].Clay, 3);
  EXPECT_EQ(window->Profile().Layers[1].Gravel, 13);

  // In SI the bulk density's limit is 2.65 g/cm^3 itself.
  Shell::SetUnitSystem(Shell::SI);
  window->EditLayerCell(1, ColBulkDensity, "2.66");
  ASSERT_EQ(informed_.size(), 1u);
  EXPECT_TRUE(informed_[0].second.contains("between 0.00 & 2.65.")) << informed_[0].second.toStdString();
  window->EditLayerCell(1, ColBulkDensity, "2.65");
  EXPECT_EQ(Cell(window, 1, ColBulkDensity), "2.65");
  Shell::SetUnitSystem(Shell::English);

  // The water table's depth: not below 0.
  window->AddWaterTableButton()->click();
  window->WaterTableGrid()->item(0, 1)->setText("40");
  informed_.clear();
  window->WaterTableGrid()->item(0, 1)->setText("-5");
  ASSERT_EQ(informed_.size(), 1u);
  EXPECT_EQ(informed_[0].first, "Value out of Range");
  EXPECT_EQ(informed_[0].second.toStdString(),
            "The value for this field must be greater than or equal to 0.0.\nEnter an appropriate value.");
  EXPECT_EQ(window->WaterTableGrid()->item(0, 1)->text(), "40.0");
  EXPECT_EQ(window->Profile().WaterTable[0].Depth, 40);
}

// A file's layer no soil can have is never saved: a share below 0 % or above
// 100 %, a bulk density below 0 or above 2.65 g/cm^3, a thickness of 0 or less
// stop Save with one message naming the file and the layer, and the file keeps
// its bytes. The bulk density is compared in g/cm^3 while the grid shows lb/ft^3
// (2.6 g/cm^3, shown as 162.3, is saved); a bulk density of 0 is saved.
TEST_F(SoilWindowTest, ALayerNoSoilCanHaveIsNotSaved) {
  const std::string path = scratch_->Path("Soil/impossible.ksl");
  const std::string file = "The soil file \"" + path + "\" has ";
  const std::string share = " in layer 3; a share of the soil cannot be less than 0 % or more than 100 %.";
  const struct {
    const char* Layer3;  // thickness, sand, clay, organic matter, gravel, bulk density (g/cm^3)
    std::string Told;    // empty: saved
  } cases[] = {
      {"6\t-50\t120\t1\t0\t1.45", file + "-50 % sand" + share},
      {"6\t40\t20\t-1\t0\t1.45", file + "-1 % organic matter" + share},
      {"6\t40\t20\t1\t101\t1.45", file + "101 % gravel" + share},
      {"6\t40\t20\t1\t0\t2.7",
       file + "a bulk density of 2.7 g/cm^3 in layer 3; a bulk density cannot be less than 0 or more than 2.65 "
              "g/cm^3, the density of the stones."},
      {"0\t40\t20\t1\t0\t1.45", file + "a thickness of 0 in in layer 3; a layer's thickness must be more than 0."},
      {"6\t40\t20\t1\t0\t2.6", ""},
      {"6\t40\t20\t1\t0\t0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Layer3);
    const std::string layer3 = std::string("3\t12\t") + c.Layer3 + "\t0\r\n";
    DeskTest::WriteBytes(path, "General\r\nDescription\t\tLayer 3 edited\r\n\r\nLayers\r\n"
                               "Layer\tDepth\tThickness\tSand\tClay\tOrganic Matter\tGravel\tBulk Density\tSalinity\r\n"
                               "\tin\tin\t% Wt.\t% Wt.\t% Wt.\t% Wt.\tg/cm^3\tdS/m\r\n"
                               "1\t1\t1\t40\t20\t1.5\t0\t1.4\t0\r\n2\t6\t5\t40\t20\t1.5\t0\t1.4\t0\r\n" +
                                   layer3 + "4\t18\t6\t40\t20\t1\t0\t1.45\t0\r\n");
    const std::string before = DeskTest::ReadBytes(path);
    FormSoil* window = Open(path);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Profile().DensityUnits, "lb/ft^3");
    window->EditLayerCell(1, ColThickness, "4");
    ASSERT_TRUE(window->Changed());
    informed_.clear();
    EXPECT_EQ(window->SaveData(), c.Told.empty());
    if (c.Told.empty()) {
      EXPECT_TRUE(informed_.empty());
    } else {
      ASSERT_EQ(informed_.size(), 1u);
      EXPECT_EQ(informed_[0].first, "Data Error");
      EXPECT_EQ(informed_[0].second.toStdString(), c.Told);
      EXPECT_EQ(DeskTest::ReadBytes(path), before);
    }
    Close(window);
  }
}

// A layer whose sand and clay together exceed 100 % is never saved: Save, Save &
// Exit and Save As stop with a message naming the file and the layer, and the
// file keeps its bytes. While typed, one value after the other, such a texture is
// taken.
TEST_F(SoilWindowTest, SandAndClayOverAHundredAreNotSaved) {
  const std::string path = scratch_->Path("Soil/over-100.ksl");
  DeskTest::WriteBytes(path, DeskTest::ReadBytes(kGolden + "/sand-and-clay-over-100.ksl"));
  const std::string before = DeskTest::ReadBytes(path);
  const std::string other = scratch_->Path("Soil/other.ksl");
  FormSoil* window = Open(path);
  ASSERT_NE(window, nullptr);
  window->EditLayerCell(1, ColThickness, "4");
  ASSERT_TRUE(window->Changed());
  auto message = [](const std::string& file, int layer, int sand, int clay) {
    return "The soil file \"" + file + "\" has " + std::to_string(sand) + " % sand and " + std::to_string(clay) +
           " % clay in layer " + std::to_string(layer) + "; sand and clay together cannot be more than 100 %.";
  };
  informed_.clear();
  EXPECT_FALSE(window->SaveData());
  ASSERT_EQ(informed_.size(), 1u);
  EXPECT_EQ(informed_[0].first, "Data Error");
  EXPECT_EQ(informed_[0].second.toStdString(), message(path, 3, 50, 55));
  QPointer<FormSoil> alive(window);
  window->SaveExitButton()->click();
  QApplication::processEvents();
  ASSERT_FALSE(alive.isNull());
  EXPECT_EQ(informed_.size(), 2u);
  Shell::SetCommonDialog([&](const Shell::FileRequest&) { return other; });
  EXPECT_FALSE(window->SaveDataAs());
  Shell::SetCommonDialog(nullptr);
  ASSERT_EQ(informed_.size(), 3u);
  EXPECT_EQ(informed_[2].first, "Data Error");
  EXPECT_EQ(informed_[2].second.toStdString(), message(other, 3, 50, 55));
  EXPECT_FALSE(FileUtilities::FileExists(other));
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
  EXPECT_TRUE(window->Changed());

  // Typed one value after the other, a texture may pass over 100 % on its way
  // (clay 60 first, then sand 45): both are taken, only a save refuses the sum.
  informed_.clear();
  window->EditLayerCell(2, ColClay, "45");
  EXPECT_TRUE(window->SaveData());
  window->EditLayerCell(1, ColClay, "60");  // 40 + 60
  window->EditLayerCell(1, ColSand, "45");  // 45 + 60: taken while typed
  EXPECT_TRUE(informed_.empty());
  EXPECT_EQ(window->Profile().Layers[1].Sand, 45);
  EXPECT_FALSE(window->SaveData());
  ASSERT_EQ(informed_.size(), 1u);
  // Layer 1 follows layer 2: the layer the user edits is named.
  EXPECT_EQ(informed_[0].second.toStdString(), message(path, 2, 45, 60));
  window->EditLayerCell(1, ColSand, "30");
  EXPECT_TRUE(window->SaveData());
  EXPECT_EQ(informed_.size(), 1u);
}

// The file holds gravel by weight, whatever the basis shown; a file by volume is
// converted with each layer's bulk density when it is read.
TEST_F(SoilWindowTest, GravelByVolumeIsSavedByWeight) {
  Shell::SetGravelUnits(Volume);
  const std::string path = scratch_->Path("Soil/sandy-loam.ksl");
  FormSoil* window = Open(path);
  ASSERT_NE(window, nullptr);
  const int n = window->Profile().Count();
  EXPECT_EQ(window->LayerGrid()->horizontalHeaderItem(ColGravel)->text(), "Gravel\n% Vol.");
  const double shown = *window->Profile().Layers[n - 2].Gravel;  // 8 % Wt. at 1.63 g/cm^3
  EXPECT_NEAR(shown, 100 * 0.08 * (1.63 / 2.65) / (1 - 0.08 * (1 - 1.63 / 2.65)), 1e-9);
  window->EditLayerCell(2, ColThickness, "7");
  ASSERT_TRUE(window->SaveData());
  const std::string bytes = DeskTest::ReadBytes(path);
  EXPECT_NE(bytes.find("% Wt."), std::string::npos);
  // Only FC is by volume.
  EXPECT_EQ(bytes.find("% Vol."), bytes.rfind("% Vol."));
  EXPECT_LT(bytes.find("FC"), bytes.find("% Vol."));
  EXPECT_GT(bytes.find("Max Drainage Rate"), bytes.find("% Vol."));
  EXPECT_NEAR(*window->Profile().Layers[n - 2].Gravel, shown, 1e-12);  // still shown by volume
  Close(window);
  FormSoil* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_NEAR(*again->Profile().Layers[n - 2].Gravel, shown, 1e-9);
  Shell::SetGravelUnits(Weight);
  EXPECT_NEAR(*again->Profile().Layers[n - 2].Gravel, 8, 1e-9);
  EXPECT_FALSE(again->Changed());
}

TEST_F(SoilWindowTest, AFileByVolumeOpensByWeight) {
  const std::string path = scratch_->Path("Soil/by-volume.ksl");
  DeskTest::WriteBytes(path, DeskTest::ReadBytes(kGolden + "/gravel-by-volume.ksl"));
  FormSoil* window = Open(path);
  ASSERT_NE(window, nullptr);
  EXPECT_NEAR(*window->Profile().Layers[1].Gravel, 20, 0.01);
  EXPECT_NEAR(*window->Profile().Layers[0].Gravel, 20, 0.01);
  EXPECT_EQ(Cell(window, 1, ColGravel), "20.0");
}

// Gravel by volume in a layer without a bulk density cannot be written by weight:
// the save stops before anything is written, naming the layer.
TEST_F(SoilWindowTest, GravelWithoutBulkDensityStopsTheSave) {
  Shell::SetGravelUnits(Volume);
  const std::string path = scratch_->Path("Soil/sandy-loam.ksl");
  const std::string before = DeskTest::ReadBytes(path);
  FormSoil* window = Open(path);
  ASSERT_NE(window, nullptr);
  window->EditLayerCell(4, ColBulkDensity, "");
  ASSERT_TRUE(window->Changed());
  const double gravel = *window->Profile().Layers[4].Gravel;
  Shell::SetGravelUnits(Weight);  // no density: the value stays through the switch
  EXPECT_DOUBLE_EQ(*window->Profile().Layers[4].Gravel, gravel);
  Shell::SetGravelUnits(Volume);
  EXPECT_FALSE(window->SaveData());
  ASSERT_FALSE(informed_.empty());
  EXPECT_EQ(informed_.back().first, "Data Error");
  EXPECT_TRUE(informed_.back().second.startsWith("Layer 5 ")) << informed_.back().second.toStdString();
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
  EXPECT_TRUE(window->Changed());
  // With gravel 0 the layer saves.
  window->EditLayerCell(4, ColGravel, "0");
  EXPECT_TRUE(window->SaveData());
}

// A write that fails leaves the window changed and open, its values as shown.
TEST_F(SoilWindowTest, AFailedWriteKeepsTheWindowOpenAndChanged) {
  Shell::SetGravelUnits(Volume);
  Shell::SetUnitSystem(Shell::SI);
  const std::string path = scratch_->Path("Soil/sandy-loam.ksl");
  const std::string before = DeskTest::ReadBytes(path);
  FormSoil* window = Open(path);
  ASSERT_NE(window, nullptr);
  window->EditLayerCell(2, ColThickness, "20");
  const SoilProfile shown = window->Profile();
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::Write, 28);
  QPointer<FormSoil> alive(window);
  window->SaveExitButton()->click();
  QApplication::processEvents();
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(window->Changed());
  EXPECT_EQ(DeskTest::ReadBytes(path), before);
  EXPECT_EQ(window->Profile().ThicknessUnits, "cm");
  EXPECT_EQ(window->Profile().GravelBasis, Volume);
  for (int k = 0; k < shown.Count(); ++k) EXPECT_EQ(window->Profile().Layers[k].Gravel, shown.Layers[k].Gravel);
  EXPECT_EQ(window->LayerGrid()->horizontalHeaderItem(ColGravel)->text(), "Gravel\n% Vol.");
  FileUtilities::FailReplaceStepForTests(FileUtilities::ReplaceStep::None, 0);
  window->CancelButton()->click();
  EXPECT_TRUE(DeskTest::WaitFor([&] { return alive.isNull(); }));
}

// The texture window: the soil water window opened as the shell opens any; Apply
// writes the five values into the row, Cancel and the close box leave it; while it
// is open only the soil window waits.
TEST_F(SoilWindowTest, TextureRoundTripThroughTheSoilWaterWindow) {
  FormSoil* other = Open(scratch_->Path("Soil/silty-clay-loam.ksl"));
  FormSoil* window = Open(scratch_->Path("Soil/sandy-loam.ksl"));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(other, nullptr);
  const SoilLayer before = window->Profile().Layers[2];

  auto open = [&] {
    window->OpenTexture(2);
    LoamCurve::FormSoilWater* texture = window->TextureWindow();
    EXPECT_NE(texture, nullptr);
    return texture;
  };
  // Cancel, then the close box: the row stays.
  for (int way = 0; way < 2; ++way) {
    LoamCurve::FormSoilWater* texture = open();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->ButtonsShown());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(other->isEnabled());
    EXPECT_TRUE(Enabled("MenuExit"));
    EXPECT_TRUE(Enabled("MenuUnitsMetric"));
    // The soil window made active passes the focus on to its texture window.
    Activate(window);
    EXPECT_TRUE(DeskTest::WaitFor([&] {
      auto* frame = qobject_cast<QMdiSubWindow*>(texture->parentWidget());
      return frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() == frame;
    }));
    const std::vector<std::string> names = OpenNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "FormSoilWater"), names.end());
    int32_t sand = 0, clay = 0, gravel = 0;
    double organic = 0, salinity = -1, density = 0;
    texture->SWControl().GetSoilProperties(sand, clay, organic, salinity, gravel, density);
    EXPECT_EQ(sand, 65);
    EXPECT_EQ(clay, 11);
    EXPECT_NEAR(density, 1.52, 1e-6);
    EXPECT_EQ(salinity, 0);
    QPointer<LoamCurve::FormSoilWater> alive(texture);
    if (way == 0) texture->CBCancel().click();
    else texture->parentWidget() ? texture->parentWidget()->close() : texture->close();
    EXPECT_TRUE(DeskTest::WaitFor([&] { return alive.isNull() || !window->TextureWindow(); }));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->Profile().Layers[2].Sand, before.Sand);
    EXPECT_FALSE(window->Changed());
  }
  // Apply: the five values into the row (bulk density in the grid's unit).
  LoamCurve::FormSoilWater* texture = open();
  ASSERT_NE(texture, nullptr);
  texture->SWControl().SetSoilProperties(40, 22, 1.1, 0, 3, 1.45);
  texture->CBApply().click();
  EXPECT_TRUE(DeskTest::WaitFor([&] { return !window->TextureWindow(); }));
  EXPECT_TRUE(window->isEnabled());
  EXPECT_TRUE(window->Changed());
  EXPECT_EQ(window->Profile().Layers[2].Sand, 40);
  EXPECT_EQ(window->Profile().Layers[2].Clay, 22);
  EXPECT_DOUBLE_EQ(*window->Profile().Layers[2].OrganicMatter, 1.1);
  EXPECT_EQ(window->Profile().Layers[2].Gravel, 3);
  // Back in the grid's lb/ft^3.
  EXPECT_NEAR(*window->Profile().Layers[2].BulkDensity, 1.45 * Shell::ProgramUnits()->Conversion("g/cm^3", "lb/ft^3"),
              1e-6);
  EXPECT_EQ(Cell(window, 2, ColSand), "40");
}

// The texture window's values pass the layer grid's column limits as typed ones
// do: more gravel than the grid's 60 % leaves the layer's gravel, the rest is taken.
TEST_F(SoilWindowTest, TextureValuesOutsideTheColumnLimitsAreNotTaken) {
  FormSoil* window = Open(scratch_->Path("Soil/sandy-loam.ksl"));
  ASSERT_NE(window, nullptr);
  const SoilLayer before = window->Profile().Layers[2];
  window->OpenTexture(2);
  LoamCurve::FormSoilWater* texture = window->TextureWindow();
  ASSERT_NE(texture, nullptr);
  texture->SWControl().SetSoilProperties(40, 22, 1.1, 0, 62, 1.45);
  int32_t sand = 0, clay = 0, gravel = 0;
  double organic = 0, salinity = 0, density = 0;
  texture->SWControl().GetSoilProperties(sand, clay, organic, salinity, gravel, density);
  ASSERT_EQ(gravel, 62);  // the soil water window takes up to 65 % by weight
  texture->CBApply().click();
  EXPECT_TRUE(DeskTest::WaitFor([&] { return !window->TextureWindow(); }));
  EXPECT_EQ(window->Profile().Layers[2].Sand, 40);
  EXPECT_EQ(window->Profile().Layers[2].Clay, 22);
  EXPECT_EQ(window->Profile().Layers[2].Gravel, before.Gravel);
  EXPECT_TRUE(informed_.empty());
}

// Closing the soil window closes its texture window without taking its values.
TEST_F(SoilWindowTest, ClosingTheSoilWindowClosesItsTextureWindow) {
  FormSoil* window = Open(scratch_->Path("Soil/sandy-loam.ksl"));
  ASSERT_NE(window, nullptr);
  window->OpenTexture(3);
  QPointer<LoamCurve::FormSoilWater> texture = window->TextureWindow();
  ASSERT_FALSE(texture.isNull());
  Close(window);
  EXPECT_TRUE(DeskTest::WaitFor([&] { return texture.isNull(); }));
}

TEST_F(SoilWindowTest, HelpPicturesAndLayout) {
  FormSoil* window = Open(scratch_->Path("Soil/sandy-loam.ksl"));
  ASSERT_NE(window, nullptr);
  DeskTest::CheckHelpPicturesAndLayout(
      *window, "Soil.htm", "soil", {1240, 700},
      [] {
        auto* w = new FormSoil;
        w->resize(w->minimumSizeHint());
        return w;
      },
      "fieldinputs");
  // With its texture window open.
  QWidget* area = window->parentWidget()->parentWidget();
  ASSERT_NE(area, nullptr);
  window->OpenTexture(2);
  ASSERT_NE(window->TextureWindow(), nullptr);
  area->window()->resize(1280, 960);
  window->TextureWindow()->parentWidget()->move(40, 40);
  QApplication::processEvents();
  DeskTest::SaveWindowScreenshots(*area->window(), "soil-texture", "fieldinputs");
}

// A pipe named as a soil document is refused with a message, never opened: a
// read would wait for a writer for ever, with the window's thread.
TEST_F(SoilWindowTest, APipeIsNeverOpenedAsASoil) {
  const std::string pipe = scratch_->Path("Soil/pipe.ksl");
  ASSERT_TRUE(KovaTest::MakePipe(pipe));
  KovaTest::PipeWatchdog watch(pipe);
  Shell::OpenSoil(pipe);
  EXPECT_TRUE(watch.Stop());
  EXPECT_TRUE(Shell::LoadedWindows().empty());
  ASSERT_EQ(informed_.size(), 1u);
  EXPECT_TRUE(informed_[0].second.startsWith("\"" + QString::fromStdString(pipe) +
                                             "\" cannot be opened: it is not a regular file"))
      << informed_[0].second.toStdString();
}

// The window opens whole in a laptop's main window at the classic sizes and
// in a desktop's at 14 pt: Save & Exit and Cancel in view, no sideways
// scrolling, no control cut.
TEST_F(SoilWindowTest, FitsTheMainWindowAtEverySize) {
  const auto faults =
      DeskTest::FitFaultsAtEverySize([&] { return Open(scratch_->Path("Soil/sandy-loam.ksl")); }, "soil", "fieldinputs");
  EXPECT_TRUE(faults.empty()) << platform::guitest::FaultLines(faults);
}

}  // namespace
}  // namespace FieldInputs
