// The evaporation defaults document without a window: what it loads from an
// evaporation defaults file (the annual value in the depth unit shown, the
// precipitation coefficient, a stored unit that is no depth) and what it stores.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "kovadesk/climate/EvaporationDefaults.h"
#include "kovadesk/shell/DisplayUnits.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "kovadesk/testsupport/DeskTestSupport.h"
#include "tabula/Database.h"

namespace Climate {
namespace {

const std::string kTemplate = KOVA_SYSTEM_TEMPLATES "/EvaporationDefaults.ftmp";

// A file of the given bytes in a temporary folder of its own.
class EvaporationFile {
 public:
  explicit EvaporationFile(const std::string& bytes) { DeskTest::WriteBytes(Path(), bytes); }
  std::string Path() const { return folder_.filePath("pan.ked").toStdString(); }
  void Open(Database& db) const {
    db.SetTemplateFile(kTemplate);
    db.SetDataFile(Path());
    db.OpenDatabase(::Data, false);
  }

 private:
  QTemporaryDir folder_;
};

std::string Sample() { return DeskTest::ReadBytes(KOVA_EXAMPLES "/field/weather/sample-pan.ked"); }

std::string WithGeneral(const std::string& annualUnit, const std::string& annual, const std::string& precipitation) {
  return "General\r\n"
         "Description\t\tA pan\r\n"
         "Estimation Method\t\tPenman (Lake)\r\n"
         "Annual Evaporation\t" + annualUnit + "\t" + annual + "\r\n"
         "Precipitation Coefficient\t\t" + precipitation + "\r\n";
}

// Two lines of the general record as the template lays them out.
std::string StoredLines(const std::string& annualUnit, const std::string& annual, const std::string& precipitation) {
  auto padded = [](std::string text, size_t width) { return text.append(width - text.size(), ' '); };
  return padded("Annual Evaporation", 32) + "\t" + padded(annualUnit, 5) + "\t" + annual + "\r\n" +
         padded("Precipitation Coefficient", 32) + "\t" + padded("", 5) + "\t" + precipitation + "\r\n";
}

TEST(EvaporationDocument, TheSampleLoadsAndStoresByteForByte) {
  const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
  EvaporationFile file(Sample());
  Database db;
  file.Open(db);
  EvaporationDefaults d = EvaporationDefaults::Load(db, *Shell::ProgramUnits(), "in");
  EXPECT_EQ(d.Description, "Sample Site, pan evaporation 2001-2020");
  EXPECT_EQ(d.Method, Pan);
  EXPECT_DOUBLE_EQ(d.Annual, 43.3);
  EXPECT_EQ(d.AnnualUnits, "in");
  EXPECT_FALSE(d.AnnualAsStored);
  EXPECT_DOUBLE_EQ(d.PrecipitationCoefficient, 1);
  EXPECT_DOUBLE_EQ(d.Distribution[0], 2.2);
  EXPECT_DOUBLE_EQ(d.Coefficient[11], 0.53);
  EXPECT_NEAR(d.Monthly[0], 43.3 * 0.022, 1e-12);  // derived on load
  d.Store(db);
  ASSERT_TRUE(db.WriteDatabase(true, AllFields));
  EXPECT_EQ(DeskTest::ReadBytes(file.Path()), Sample());
}

// The annual value in the unit shown, and stored in it; a stored unit that is no
// depth is kept as it is; the precipitation coefficient, not edited, is kept.
TEST(EvaporationDocument, TheAnnualValueItsUnitAndThePrecipitationCoefficient) {
  struct Case {
    const char* Name;
    std::string File;
    const char* Shown;  // the depth unit shown
    double Annual;
    const char* Units;
    bool AsStored;
    double Precipitation;
    std::string Stored;  // the general record's last lines as written
  } cases[] = {
      {"inches shown in cm", WithGeneral("in", "10", "0.8"), "cm", 25.4, "cm", false, 0.8,
       StoredLines("cm", "25.4", "0.8")},
      {"a unit that is no depth", WithGeneral("dS/m", "10", ""), "cm", 10, "dS/m", true, 1,
       StoredLines("dS/m", "10", "1")},
      {"no general record", "General\r\n", "in", 0, "in", false, 1, StoredLines("in", "0", "1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
    EvaporationFile file(c.File);
    Database db;
    file.Open(db);
    EvaporationDefaults d = EvaporationDefaults::Load(db, *Shell::ProgramUnits(), c.Shown);
    EXPECT_NEAR(d.Annual, c.Annual, 1e-9);
    EXPECT_EQ(d.AnnualUnits, c.Units);
    EXPECT_EQ(d.AnnualAsStored, c.AsStored);
    EXPECT_DOUBLE_EQ(d.PrecipitationCoefficient, c.Precipitation);
    d.Store(db);
    ASSERT_TRUE(db.WriteDatabase(true, AllFields));
    const std::string bytes = DeskTest::ReadBytes(file.Path());
    EXPECT_NE(bytes.find(c.Stored), std::string::npos) << bytes;
  }
}

// Penman (Lake) keeps the coefficients the file holds; a file without them gets the method's.
TEST(EvaporationDocument, TheStoredCoefficientsOutrankTheMethods) {
  const Shell::NonFiniteAction action{Shell::NonFiniteAction::Untold{}};
  EvaporationFile file(WithGeneral("in", "40", "1") + "\r\nPET Coefficient\r\n1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\r\n"
                       "\t\t\t\t\t\t\t\t\t\t\t\r\n0.5\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\t0.5\r\n");
  Database db;
  file.Open(db);
  const EvaporationDefaults d = EvaporationDefaults::Load(db, *Shell::ProgramUnits(), "in");
  EXPECT_EQ(d.Method, PenmanLake);
  for (double c : d.Coefficient) EXPECT_EQ(c, 0.5);
  EvaporationFile none(WithGeneral("in", "40", "1"));
  Database bare;
  none.Open(bare);
  for (double c : EvaporationDefaults::Load(bare, *Shell::ProgramUnits(), "in").Coefficient) EXPECT_EQ(c, 1.0);
}

}  // namespace
}  // namespace Climate
