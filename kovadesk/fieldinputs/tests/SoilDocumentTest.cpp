// The soil document without a window: the general values, layers and water
// table loaded from a soil file in the units shown and stored back, gravel on
// the basis shown and by weight in the file, and the layer whose gravel cannot
// be stored by weight.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "kovadesk/fieldinputs/SoilProfile.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"

namespace FieldInputs {
namespace {

using SoilHydrologyCalculations::Volume;
using SoilHydrologyCalculations::Weight;

// A soil file of the given bytes in a temporary folder of its own, opened as the editor opens it.
class SoilFile {
 public:
  explicit SoilFile(const std::string& bytes) { DeskTest::WriteBytes(Path(), bytes); }
  std::string Path() const { return folder_.filePath("soil.ksl").toStdString(); }
  void Open(Database& db) const {
    db.SetTemplateFile(KOVA_SYSTEM_TEMPLATES "/Soil.ftmp");
    db.SetDataFile(Path());
    db.OpenDatabase(::Data, false);
  }

 private:
  QTemporaryDir folder_;
};

const SoilDocument::Shown kEnglish{"in", "g/cm^3", "in/day", Weight};

std::string SandyLoam() { return DeskTest::ReadBytes(KOVA_EXAMPLES "/field/soil/sandy-loam.ksl"); }

// Loaded and stored unchanged, the sample comes back byte for byte; shown by
// volume, its gravel is stored by weight again.
TEST(SoilDocument, TheSampleLoadsAndStoresItsValuesOnEitherGravelBasis) {
  const SoilDocument::Shown shown[] = {kEnglish, {"in", "g/cm^3", "in/day", Volume}};
  for (const SoilDocument::Shown& units : shown) {
    SCOPED_TRACE(units.GravelBasis == Weight ? "by weight" : "by volume");
    const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
    SoilFile file(SandyLoam());
    Database db;
    file.Open(db);
    SoilDocument d = SoilDocument::Load(db, *Shell::ProgramUnits(), units);
    ASSERT_TRUE(d.Description);
    EXPECT_EQ(*d.Description, "Sandy loam, 60 in over the image layer");
    EXPECT_EQ(d.General.HydrologicGroup, "B");
    EXPECT_EQ(d.General.Salinity, 1.2);
    EXPECT_FALSE(d.General.Tracer);
    EXPECT_EQ(d.General.DrainageUnits, units.Drainage);
    EXPECT_EQ(d.Profile.Count(), 9);
    EXPECT_EQ(d.Profile.ThicknessUnits, units.Thickness);
    EXPECT_EQ(d.Profile.GravelBasis, units.GravelBasis);
    // Layer 8: 8 % by weight at 1.63 g/cm^3.
    const double gravel = units.GravelBasis == Weight ? 8 : 100 * 0.08 * (1.63 / 2.65) / (1 - 0.08 * (1 - 1.63 / 2.65));
    EXPECT_NEAR(*d.Profile.Layers[7].Gravel, gravel, 1e-9);
    EXPECT_EQ(d.Store(db, *Shell::ProgramUnits()), 0);
    std::shared_ptr<RecordSet> layers = db.GetTable("Layers");
    EXPECT_EQ(layers->FieldUnits("Gravel"), "% Wt.");
    EXPECT_NEAR(layers->RecordValueNumber(8, "Gravel"), 8, 1e-9);
    ASSERT_TRUE(db.WriteDatabase(true, AllFields));
    if (units.GravelBasis == Weight) {
      EXPECT_EQ(DeskTest::ReadBytes(file.Path()), SandyLoam());
    }
  }
}

// Thickness, depths, bulk density and the drainage rate are loaded in the units shown.
TEST(SoilDocument, TheSampleLoadsInTheMetricUnitsShown) {
  const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
  SoilFile file(SandyLoam());
  Database db;
  file.Open(db);
  const SoilDocument d = SoilDocument::Load(db, *Shell::ProgramUnits(), {"cm", "g/cm^3", "cm/day", Weight});
  EXPECT_EQ(d.Profile.ThicknessUnits, "cm");
  EXPECT_NEAR(*d.Profile.Layers[1].Thickness, 12.7, 1e-9);
  EXPECT_NEAR(d.Profile.Depth(9), 182.88, 1e-9);
  EXPECT_EQ(d.General.DrainageUnits, "cm/day");
  EXPECT_NEAR(*d.General.MaxDrainageRate, 2.54, 1e-9);
}

// A file that holds gravel by volume is read by weight, with each layer's bulk density.
TEST(SoilDocument, AFileByVolumeLoadsByWeight) {
  const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
  SoilFile file(DeskTest::ReadBytes(KOVA_FIELDINPUTS_TEST_DATA "/gravel-by-volume.ksl"));
  Database db;
  file.Open(db);
  const SoilDocument d = SoilDocument::Load(db, *Shell::ProgramUnits(), kEnglish);
  EXPECT_FALSE(d.Description);  // no general record
  EXPECT_NEAR(*d.Profile.Layers[0].Gravel, 20, 0.01);
  EXPECT_NEAR(*d.Profile.Layers[1].Gravel, 20, 0.01);
  EXPECT_EQ(d.Profile.GravelBasis, Weight);
}

// Gravel by volume in a layer without a bulk density cannot be turned into
// weight: the profile keeps the file's basis and values, so nothing is shown or
// stored under the other basis's unit, and a save names the layer.
TEST(SoilDocument, AFileByVolumeWithALayerWithoutBulkDensityKeepsItsBasis) {
  const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
  std::string bytes = DeskTest::ReadBytes(KOVA_FIELDINPUTS_TEST_DATA "/gravel-by-volume.ksl");
  const std::string row = "3\t6\t20\t20\t0.7\t0\t1.32\r\n";
  ASSERT_NE(bytes.find(row), std::string::npos);
  bytes.replace(bytes.find(row), row.size(), "3\t6\t20\t20\t0.7\t11.07\t\r\n");
  SoilFile file(bytes);
  Database db;
  file.Open(db);
  SoilDocument d = SoilDocument::Load(db, *Shell::ProgramUnits(), kEnglish);
  EXPECT_EQ(d.Profile.GravelBasis, Volume);
  for (int k : {0, 1, 2}) EXPECT_NEAR(*d.Profile.Layers[k].Gravel, 11.07, 1e-9) << k;
  EXPECT_EQ(d.Profile.ConvertGravelTo(Weight, *Shell::ProgramUnits()), 3);
  EXPECT_EQ(d.Store(db, *Shell::ProgramUnits()), 3);
  d.Profile.Layers[2].BulkDensity = 1.32;
  EXPECT_EQ(d.Profile.ConvertGravelTo(Weight, *Shell::ProgramUnits()), 0);
  EXPECT_NEAR(*d.Profile.Layers[2].Gravel, 20, 0.01);
}

// Gravel by volume in a layer without a bulk density cannot be stored by weight:
// the layer is named and nothing is stored.
TEST(SoilDocument, GravelWithoutBulkDensityStoresNothing) {
  const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
  SoilFile file(SandyLoam());
  Database db;
  file.Open(db);
  SoilDocument d = SoilDocument::Load(db, *Shell::ProgramUnits(), {"in", "g/cm^3", "in/day", Volume});
  d.Description = "changed";
  d.Profile.Layers[4].BulkDensity.reset();
  EXPECT_EQ(d.Store(db, *Shell::ProgramUnits()), 5);
  std::shared_ptr<RecordSet> general = db.GetTable("General");
  general->MoveFirst();
  EXPECT_EQ(general->ValueString("Description"), "Sandy loam, 60 in over the image layer");
  d.Profile.Layers[4].Gravel = 0;
  EXPECT_EQ(d.Store(db, *Shell::ProgramUnits()), 0);
  general->MoveFirst();
  EXPECT_EQ(general->ValueString("Description"), "changed");
}

// A file without layers gets the new profile; the general values keep their defaults.
TEST(SoilDocument, AnEmptyFileLoadsTheNewProfile) {
  const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
  SoilFile file("General\r\n");
  Database db;
  file.Open(db);
  const SoilDocument d = SoilDocument::Load(db, *Shell::ProgramUnits(), kEnglish);
  EXPECT_EQ(d.Profile.Count(), SoilProfile::New().Count());
  EXPECT_EQ(d.General.HydrologicGroup, "A");
  EXPECT_EQ(d.General.FC, 100);
  EXPECT_EQ(d.General.EvaporationConductivity, 5);
}

}  // namespace
}  // namespace FieldInputs
