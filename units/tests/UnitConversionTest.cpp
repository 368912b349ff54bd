// Unit conversion by the shipped unit table.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "common/Errors.h"
#include "tabula/Database.h"
#include "units/UnitConversion.h"

namespace {

// Checks factors, base-unit exponents, offsets, value and column conversion, rounding and thread
// use against the unit table of the source tree. The fixture reads that table once and its tests
// share the one converter, with its running exponent sums, so a test that compares exponents
// clears them first. The UnitsTable tests build a converter or database of their own, for missing,
// copied or hand-made tables. A test that hangs its local prompt into the global units context
// sets the pointer back to null before it ends, or the context would keep the address of a dead
// object.
class Units : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { units_ = new UnitConversion(std::string(KOVA_SOURCE_DIR) + "/units/System"); }
  static void TearDownTestSuite() {
    delete units_;
    units_ = nullptr;
  }
  static UnitConversion* units_;
};
UnitConversion* Units::units_ = nullptr;

// The foot in meters, exact by definition; its cube, 0.028316846592, is the expected m^3 per cubic
// foot below.
constexpr double kFoot = 0.3048;

}  // namespace

TEST_F(Units, TheTableIsRead) {
  // ASSERT rather than EXPECT: the next lines dereference the pointer, so the test has to stop
  // here on null.
  ASSERT_NE(units_->UnitConversionRS(), nullptr);
  // Lower bounds, not exact counts, so that rows can be added to the table without touching this
  // test.
  EXPECT_GT(units_->UnitConversionRS()->RecordCount(), 100);
  EXPECT_GT(units_->UnitPrefixAbrRS()->RecordCount(), 5);
}

TEST_F(Units, Conversions) {
  // A factor is the source's base-unit factor over the target's: "in/hr" to "mm/hr" is (0.0254 /
  // 3600) / (0.001 / 3600) = 25.4, and "hr/day" to "%" is (1 / 24) / 0.01 = 100 / 24. In "2.5^2 m"
  // the power belongs to the leading number, which gives 6.25 while the meter keeps exponent 1; in
  // "(mm/hr)^2" it belongs to the group, so the whole ratio 1 / 25.4 is squared.
  struct Case {
    const char* from;
    const char* to;
    double factor;
  } cases[] = {
      {"in", "in", 1},
      {"ft^3/s", "m^3/s", kFoot * kFoot * kFoot},
      {"cubic ft per sec", "m^3/s", kFoot * kFoot * kFoot},
      {"cu ft/sec", "m^3/s", kFoot * kFoot * kFoot},
      {"cfs", "m^3/s", kFoot * kFoot * kFoot},
      {"in", "kg", 1},  // exponents differ
      {"m ^ 2", "m^2", 1},
      {"in/hr", "mm/hr", 25.4},
      {"mm/day", "in/day", 1 / 25.4},
      {"cm/hr", "in/hr", 1 / 2.54},
      {"[in/hr]", "mm/hr", 25.4},
      {"ft", "m", kFoot},
      {"mi", "km", 1.609344},
      {"acre", "ha", 0.40468564224},
      {"sq mi", "km^2", 1.609344 * 1.609344},
      {"ft Squared", "m^2", kFoot * kFoot},
      {"Square ft", "m^2", kFoot * kFoot},
      {"ft Cubed", "m^3", kFoot * kFoot * kFoot},
      {"ac-ft", "m^3", 1233.48183754752},
      {"ac-in", "m^3", 102.79015312896},
      {"gal", "L", 3.785411784},
      {"gpm", "L/s", 3.785411784 / 60},
      {"lb/acre", "kg/ha", 1.1208511561},
      {"t/ha", "kg/ha", 1000},
      {"ppm", "mg/L", 1},
      {"mg/L", "g/m^3", 1},
      {"g/cm^3", "kg/m^3", 1000},
      {"% Vol", "fraction", 0.01},
      {"%", "frac", 0.01},
      {"in/in", "cm/cm", 1},
      {"in", "cm", 2.54},
      {"ft", "cm", 30.48},
      {"in/hr", "cm/hr", 2.54},
      {"deg F", "deg C", 5.0 / 9.0},
      {"ha", "acre", 1 / 0.40468564224},
      {"kg/ha", "lb/acre", 1 / 1.1208511561},
      {"bar", "kPa", 100},
      {"kPa", "cm H2O", 10.197162129779},
      {"psi", "kPa", 6.894757293168},
      {"atm", "bar", 1.01325},
      {"dS/m", "mmho/cm", 1},
      {"dS/m", "uS/cm", 1000},
      {"°F", "°C", 5.0 / 9.0},
      {"deg F", "K", 5.0 / 9.0},
      {"mph", "m/s", 0.44704},
      {"ly/day", "MJ/(m^2 day)", 0.04184},
      {"(ft)(s)", "m s", 0.3048},
      {"kg m/s^2", "N", 1},
      {"10^3 m", "km", 1},
      {"2.5^2 m", "m", 6.25},
      {"(mm/hr)^2", "(in/hr)^2", 1 / (25.4 * 25.4)},
      {"ft-lb", "ft", 1},
      {"m2", "sq m", 1},
      {"%Vol", "fraction", 0.01},
      {"mBar", "kPa", 0.1},
      {"AC-FT", "acre-feet", 1},
      {"(FT^3)", "ft^3", 1},
      {"lb/ft^3", "g/cm^3", 0.01601846337396},
      {"hr/day", "%", 100.0 / 24.0},
      {"in/ft", "cm/cm", 1.0 / 12.0},
  };
  // The tolerance is relative, one part in 1E9, because the factors run from about 0.0015 to 1000;
  // a fixed one would be too loose for the small factors or too tight for the large ones.
  for (const auto& c : cases) {
    EXPECT_NEAR(units_->Conversion(c.from, c.to), c.factor, std::fabs(c.factor) * 1e-9) << c.from << " -> " << c.to;
  }
}

TEST_F(Units, ExponentsOfExpressions) {
  // Order of the exponents: meter, kilogram, second, ampere, kelvin, mole, candela. "m/s/s" splits
  // at its first "/" into "m" with power 1 and "s/s" with power -1; the inner quotient then adds
  // -1 and +1 to the second, which leaves 0 there and 1 for the meter.
  struct Case {
    const char* text;
    std::array<int32_t, 7> exponents;
  } cases[] = {
      {"m", {1, 0, 0, 0, 0, 0, 0}},
      {"m^2", {2, 0, 0, 0, 0, 0, 0}},
      {"m2", {2, 0, 0, 0, 0, 0, 0}},
      {"sq m", {2, 0, 0, 0, 0, 0, 0}},
      {"cu ft", {3, 0, 0, 0, 0, 0, 0}},
      {"kg m/s^2", {1, 1, -2, 0, 0, 0, 0}},
      {"a/b/c", {0, 0, 0, 0, 0, 0, 0}},
      {"m/s/s", {1, 0, 0, 0, 0, 0, 0}},  // everything after the first "/" is the denominator
      {"(ft)(s)", {1, 0, 1, 0, 0, 0, 0}},
      {"dS/m", {-3, -1, 3, 2, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // ConvertToMKS adds to the exponents and does not reset them. Without this call "m^2" would
    // show 3 for the meter, its own 2 plus the 1 left by "m".
    units_->ClearBaseExponents();
    units_->ConvertToMKS(c.text, 1);
    EXPECT_EQ(units_->BaseExponents(), c.exponents) << c.text;
  }
  units_->ClearBaseExponents();
  EXPECT_NEAR(units_->ConvertToMKS("mm", 1), 0.001, 1e-15);
  EXPECT_NEAR(units_->ConvertToMKS("cu ft", 1), kFoot * kFoot * kFoot, 1e-12);
  // A name the look-up cannot find contributes neither a factor nor an exponent, so the result is
  // exactly 1 and needs no tolerance.
  EXPECT_EQ(units_->ConvertToMKS("xyz", 1), 1);
}

// The amount of substance and the luminous intensity are base units of their own:
// "mol" is never milli-"ol", "mmol" is a thousandth of it, and neither converts to
// a dimensionless unit or to mass.
TEST_F(Units, MoleAndCandelaAreBaseUnits) {
  // The group in "umol/(m^2 s)" is evaluated with power -1, which reaches both of its units: -2
  // for the meter and -1 for the second. "mol/L" is 1 / 0.001 = 1000, as a liter is 0.001 m^3.
  struct Case {
    const char* text;
    double factor;
    std::array<int32_t, 7> exponents;
  } bases[] = {
      {"mol", 1, {0, 0, 0, 0, 0, 1, 0}},
      {"mole", 1, {0, 0, 0, 0, 0, 1, 0}},
      {"mmol", 0.001, {0, 0, 0, 0, 0, 1, 0}},
      {"kmol", 1000, {0, 0, 0, 0, 0, 1, 0}},
      {"umol/(m^2 s)", 1e-6, {-2, 0, -1, 0, 0, 1, 0}},
      {"mol/L", 1000, {-3, 0, 0, 0, 0, 1, 0}},
      {"Candela", 1, {0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : bases) {
    units_->ClearBaseExponents();
    EXPECT_NEAR(units_->ConvertToMKS(c.text, 1), c.factor, c.factor * 1e-12) << c.text;
    EXPECT_EQ(units_->BaseExponents(), c.exponents) << c.text;
  }
  // "mmol/L" to "mol/m^3" is 1 because the thousandth in the numerator and the one in the liter
  // cancel. The last four rows also give 1, but because their exponents differ.
  struct Conversion {
    const char* from;
    const char* to;
    double factor;
  } conversions[] = {
      {"mol", "mmol", 1000},
      {"mmol/L", "mol/m^3", 1},
      {"mole", "mol", 1},
      {"mol", "%", 1},       // no common dimension: no conversion, not 0.1
      {"mol", "g", 1},
      {"Candela", "%", 1},
      {"Candela", "mol", 1},
  };
  for (const auto& c : conversions) {
    EXPECT_NEAR(units_->Conversion(c.from, c.to), c.factor, c.factor * 1e-12) << c.from << " -> " << c.to;
  }
}

TEST_F(Units, Offsets) {
  // Compared exactly: an offset is handed out as a plain number, with no arithmetic that could
  // disturb its last bits. The two texts after this one show that enclosing brackets and nested
  // parentheses do not hide the unit.
  EXPECT_EQ(units_->OffsetFactor("°F"), 459.67);
  EXPECT_EQ(units_->OffsetFactor("[°C]"), 273.15);
  EXPECT_EQ(units_->OffsetFactor("((deg C))"), 273.15);
  EXPECT_EQ(units_->OffsetFactor("in"), 0);
  // 212 °F is 100 °C.
  double c = (212 + units_->OffsetFactor("°F")) * units_->Conversion("°F", "°C") - units_->OffsetFactor("°C");
  // (212 + 459.67) x 5/9 is 373.15, and taking off 273.15 leaves 100. The product is rounded,
  // hence the tolerance.
  EXPECT_NEAR(c, 100, 1e-9);
}

TEST_F(Units, MalformedTextsEnd) {
  Errors::RecordingPrompt prompt;
  UnitsContext().Prompt = &prompt;
  // Evaluate throws for some of these: in "m^99999999999" the place value passes its limit at the
  // eighth digit. Conversion has to turn that into a number, since an exception leaving it would
  // fail the test. An infinite factor is accepted here, NaN is not.
  for (const char* text : {"(", "((((m", "m(", "(m/s", ")(", "^^^", "1e99999^99999 m", "m^99999999999",
                           "cu", "sq sq sq", "-", "per per", "(((((((((((((((((((((((((((((((((((((((((((("}) {
    double f = units_->Conversion(text, "m");
    EXPECT_FALSE(std::isnan(f)) << text;
  }
  // Evaluate takes one unclosed "(" off per recursive call, so this text would need 100000 nested
  // calls; the depth limit of 200 ends it long before the stack runs out. No value is compared, as
  // returning at all is the point.
  std::string deep(100000, '(');
  units_->Conversion(deep + "m", "m");
  UnitsContext().Prompt = nullptr;
}

TEST(UnitsTable, MissingFileGivesEmptyTables) {
  UnitConversion units("/nonexistent-folder");
  // A missing file leaves a table with no records rather than a null pointer, so callers can read
  // the count without a check.
  ASSERT_NE(units.UnitConversionRS(), nullptr);
  EXPECT_EQ(units.UnitConversionRS()->RecordCount(), 0);
  // With no rows both units are unknown, and the factor falls back to 1 instead of 25.4.
  EXPECT_EQ(units.Conversion("in", "mm"), 1);
  EXPECT_EQ(units.OffsetFactor("°F"), 0);
}

TEST(UnitsTable, IsReadFromAFolderWithAPoint) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that share a temporary directory out of each other's files.
  const fs::path top = fs::path(::testing::TempDir()) / ("kova-units-" + std::to_string(::getpid()));
  // The points sit in the middle of the path, in ".local" and "kova.d", so code that took the
  // first or a folder's point for the start of a file extension would cut the path short.
  const fs::path folder = top / ".local" / "share" / "kova.d" / "System";
  fs::create_directories(folder);
  for (const char* name : {"Units.ini", "Units.ftmp"}) {
    fs::copy_file(fs::path(KOVA_SOURCE_DIR) / "units" / "System" / name, folder / name,
                  fs::copy_options::overwrite_existing);
  }
  UnitConversion units(folder.string());
  // 25.4 proves that the copied table was read: a table that was not found would give 1.
  EXPECT_NEAR(units.Conversion("in", "mm"), 25.4, 1e-12);
  EXPECT_NEAR(units.Conversion("mol", "mmol"), 1000, 1e-9);
  // The checks above are EXPECTs, which let the test run on, so the folder is removed after a
  // failed one too.
  fs::remove_all(top);
}

TEST(UnitsTable, ShippedFileRewritesUnchanged) {
  // The shipped table is in the exact form the database writes.
  std::string folder = std::string(KOVA_SOURCE_DIR) + "/units/System";
  Database db;
  db.SetTemplateFile(folder + "/Units.ftmp");
  db.SetDataFile(folder + "/Units.ini");
  ASSERT_TRUE(db.OpenDatabase(Data, false));
  ASSERT_EQ(db.TableCount(), 4);
  std::string copy = ::testing::TempDir() + "/Units-copy.ini";
  // From here on the database writes to the copy; without the change of path WriteDatabase would
  // go to the shipped file itself.
  db.SetDataFile(copy);
  ASSERT_TRUE(db.WriteDatabase(false));
  // Reads in binary mode, so that line ends count in the comparison as they are stored. A file
  // that cannot be opened gives an empty text, which then differs from the other one.
  auto bytes = [](const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string out;
    if (!f) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
    return out;
  };
  EXPECT_EQ(bytes(copy), bytes(folder + "/Units.ini"));
}

TEST(UnitsTable, RowsThatReferToEachOtherEnd) {
  Errors::RecordingPrompt prompt;
  UnitsContext().Prompt = &prompt;
  // The folder does not exist, so the prefix tables are empty and the rows added below are the
  // sole source of units.
  UnitConversion units("/nonexistent-folder");
  auto table = std::make_shared<RecordSet>();
  table->AddField("From Unit(s)");
  table->AddField("To Unit(s)");
  table->AddField("Factor", DTDouble);
  table->AddField("Power", DTDouble);
  std::vector<VariantValue> keys{"From Unit(s)", "To Unit(s)", "Factor", "Power"};
  // "a" leads to "b b" and each "b" to "a a", so the number of branches doubles with every row
  // followed. The evaluation goes down the first branch before it starts the second, and there it
  // meets the depth limit of 200.
  table->AddRecord(keys, std::vector<VariantValue>{"a", "b b", 2.0, 1.0});
  table->AddRecord(keys, std::vector<VariantValue>{"b", "a a", 3.0, 1.0});
  // This row names itself and still ends: Evaluate recognizes "m" as a base unit before it would
  // follow the text again.
  table->AddRecord(keys, std::vector<VariantValue>{"m", "m", 1.0, 1.0});
  units.SetUnitConversionRS(table);
  EXPECT_EQ(units.Conversion("a", "m"), 1);
  EXPECT_FALSE(prompt.Calls.empty());  // reported, not hung
  UnitsContext().Prompt = nullptr;
}

namespace {

// The one conversion routine of the windows: values between units, with the
// shipped table's offsets, refusing units of different kinds.
TEST_F(Units, ValuesConvertWithTheTablesOffsets) {
  // As a Level, 212 °F is (212 + 459.67) x 5/9 = 373.15 K, the kelvin having no offset. As a
  // Difference, 5 °C is 5 x 9/5 = 9 °F; taken as a Level it would be 41. An empty target accepts
  // "%", which has no exponents, but leaves "in" unconverted.
  struct Case {
    const char* from;
    const char* to;
    ValueMeaning meaning;
    double value;
    UnitMatch match;
    double result;
  } cases[] = {
      {"°F", "°C", ValueMeaning::Level, 32, UnitMatch::Converted, 0},
      {"°C", "°F", ValueMeaning::Level, 25, UnitMatch::Converted, 77},
      {"°C", "°F", ValueMeaning::Level, -40, UnitMatch::Converted, -40},
      {"°F", "°C", ValueMeaning::Level, -40, UnitMatch::Converted, -40},
      {"deg F", "K", ValueMeaning::Level, 212, UnitMatch::Converted, 373.15},
      {"°C", "°F", ValueMeaning::Difference, 5, UnitMatch::Converted, 9},
      {"mm/day", "in/day", ValueMeaning::Level, 25.4, UnitMatch::Converted, 1},
      {"in", "cm", ValueMeaning::Level, 2, UnitMatch::Converted, 5.08},
      {"%", "", ValueMeaning::Level, 5, UnitMatch::Converted, 0.05},  // no unit is dimensionless
      {"°F", "°F", ValueMeaning::Level, 50, UnitMatch::Converted, 50},
      {"°F", "in", ValueMeaning::Level, 50, UnitMatch::DifferentKinds, 50},  // refused, value kept
      {"in/day", "kg/ha", ValueMeaning::Level, 3, UnitMatch::DifferentKinds, 3},
      {"", "in", ValueMeaning::Level, 7, UnitMatch::Unconverted, 7},         // an empty unit: factor 1
      {"in", "", ValueMeaning::Level, 7, UnitMatch::Unconverted, 7},
      {"bushels", "in", ValueMeaning::Level, 7, UnitMatch::Unconverted, 7},  // not in the table
      {"in", "furlongs", ValueMeaning::Level, 7, UnitMatch::Unconverted, 7},
  };
  for (const Case& c : cases) {
    // ConvertValue overwrites its argument, so it works on a copy and the table of cases stays
    // const.
    double value = c.value;
    UnitChange change = units_->ConvertValue(value, c.from, c.to, c.meaning);
    EXPECT_EQ(change.Match, c.match) << c.from << " -> " << c.to;
    EXPECT_NEAR(value, c.result, 1e-9) << c.from << " -> " << c.to;
    EXPECT_EQ(change.Converts(), c.match != UnitMatch::DifferentKinds) << c.from << " -> " << c.to;
    // Without a conversion the change must be neutral, so that a caller who applies it anyway gets
    // the value back.
    if (c.match != UnitMatch::Converted) {
      EXPECT_EQ(change.Factor, 1) << c.from << " -> " << c.to;
      EXPECT_EQ(change.Offset, 0) << c.from << " -> " << c.to;
    }
  }
}

TEST_F(Units, AColumnConvertsWithItsUnit) {
  RecordSet records;
  records.AddField("Maximum Temperature", DTDouble);
  records.AddField("Precipitation", DTDouble);
  records.SetFieldUnits("°C", "Maximum Temperature");
  records.SetFieldUnits("mm/day", "Precipitation");
  // The precipitation is built to come out even in inches: for 25 °C it is 25.4 x 65 = 1651
  // mm/day, which is 65 in/day.
  for (double t : {0.0, 25.0, -40.0})
    records.AddRecord(std::vector<VariantValue>{"Maximum Temperature", "Precipitation"},
                      std::vector<VariantValue>{t, 25.4 * (t + 40)});
  records.AddRecord(VariantValue("Precipitation"), VariantValue(0.0));  // no temperature: stays empty

  UnitChange change = units_->ConvertColumn(records, "Maximum Temperature", "°F");
  EXPECT_EQ(change.Match, UnitMatch::Converted);
  EXPECT_EQ(records.FieldUnits("Maximum Temperature"), "°F");
  EXPECT_NEAR(records.RecordValueNumber(1, "Maximum Temperature"), 32, 1e-9);
  EXPECT_NEAR(records.RecordValueNumber(2, "Maximum Temperature"), 77, 1e-9);
  EXPECT_NEAR(records.RecordValueNumber(3, "Maximum Temperature"), -40, 1e-9);
  // Still null: reading the empty value as 0 °C would have stored 32 here.
  EXPECT_TRUE(records.RecordValueIsNull(4, "Maximum Temperature"));

  EXPECT_EQ(units_->ConvertColumn(records, "Precipitation", "in/day").Match, UnitMatch::Converted);
  EXPECT_NEAR(records.RecordValueNumber(2, "Precipitation"), 65, 1e-9);

  // Units of another kind, or a field that is not there, change nothing.
  EXPECT_EQ(units_->ConvertColumn(records, "Precipitation", "°F").Match, UnitMatch::DifferentKinds);
  // After the refusal the unit and the numbers must still belong together, so both are checked.
  EXPECT_EQ(records.FieldUnits("Precipitation"), "in/day");
  EXPECT_NEAR(records.RecordValueNumber(2, "Precipitation"), 65, 1e-9);
  // A field that does not exist is reported as Unconverted, not as DifferentKinds, so Converts()
  // is true for it.
  EXPECT_EQ(units_->ConvertColumn(records, "Snow", "in").Match, UnitMatch::Unconverted);
}

// Two threads converting with one object get what one thread gets.
TEST_F(Units, TwoThreadsConvertWithOneObject) {
  struct Pair {
    const char* from;
    const char* to;
  } pairs[] = {{"°F", "°C"}, {"mm/day", "in/day"}, {"cu ft/sec", "m^3/s"}, {"lb/acre", "kg/ha"},
               {"°F", "in"}, {"kPa", "cm H2O"},   {"ac-ft", "m^3"},       {"dS/m", "uS/cm"}};
  // Computed before the threads start, as the single-thread results they are measured against.
  std::vector<UnitChange> expected;
  for (const Pair& p : pairs) expected.push_back(units_->Change(p.from, p.to));
  auto work = [&](size_t start, std::vector<int>& wrong) {
    for (int round = 0; round < 400; ++round) {
      for (size_t i = 0; i < std::size(pairs); ++i) {
        // The threads start at pairs 0 and 3, so they tend to work on different texts at the same
        // moment. The converter keeps the exponents and the current table row in the object, and
        // without the lock one text's would mix with the other's.
        size_t k = (i + start) % std::size(pairs);
        UnitChange change = units_->Change(pairs[k].from, pairs[k].to);
        // Exact comparison is right here, because the same texts go through the same arithmetic.
        // Pairs 0 and 4 start from °F and have the offset 459.67, the others 0.
        if (change.Match != expected[k].Match || change.Factor != expected[k].Factor ||
            change.Offset != expected[k].Offset || units_->OffsetFactor(pairs[k].from) != (k == 0 || k == 4 ? 459.67 : 0))
          ++wrong[k];
      }
    }
  };
  // One counter list per thread, so that the counting itself needs no lock; they are read after
  // both joins.
  std::vector<int> wrongA(std::size(pairs)), wrongB(std::size(pairs));
  std::thread a(work, 0, std::ref(wrongA)), b(work, 3, std::ref(wrongB));
  a.join();
  b.join();
  EXPECT_EQ(wrongA, std::vector<int>(std::size(pairs)));
  EXPECT_EQ(wrongB, std::vector<int>(std::size(pairs)));
}

}  // namespace

// A value switched between unit systems and back, three times, comes back
// exactly when each conversion leaves out the table's noise, as the windows'
// do; the writers' exact conversion keeps the table's last bits.
TEST_F(Units, ValuesOfTwelveDigitsComeBackFromRoundTrips) {
  struct Case {
    const char* from;
    const char* to;
    ValueMeaning meaning;
    std::vector<double> values;
  } cases[] = {
      {"°C", "°F", ValueMeaning::Level, {0, 0.5, -17.8, 33, 37.5, 100, -40, 1234.56789, 0.001}},
      {"°F", "°C", ValueMeaning::Level, {32, 33, 34, 49.3, 0, -459.67, 98.6, 32.0018, 212.123456789, 30.773}},
      {"°C", "°F", ValueMeaning::Difference, {5, 0.3, 12.3456789}},
      {"in", "cm", ValueMeaning::Level, {1, 0.1, 3.3, 47.25, 123456.789012}},
      {"lb/acre", "kg/ha", ValueMeaning::Level, {150, 0.07, 12.5, 9, 9.5, 9.99999999, 8.92345678901, 169.9}},
      {"kg/ha", "lb/acre", ValueMeaning::Level, {9, 92.016206, -1.7518733786}},
      {"mm/day", "in/day", ValueMeaning::Level, {0.2, 25.4, 7.7}},
      {"lb/ft^3", "g/cm^3", ValueMeaning::Level, {82.4, 100.1, 1.32}},
      {"ft", "m", ValueMeaning::Level, {3.3, 1000, 0.0001}},
      {"acre", "ha", ValueMeaning::Level, {640, 2.47, 0.333}},
  };
  for (const Case& c : cases) {
    for (double value : c.values) {
      double v = value;
      for (int trip = 0; trip < 3; ++trip) {
        // Both legs drop the noise. If one did not, its last bits would go into the next trip and
        // the exact comparison below could fail.
        units_->ConvertValue(v, c.from, c.to, c.meaning, 12);
        units_->ConvertValue(v, c.to, c.from, c.meaning, 12);
      }
      EXPECT_EQ(v, value) << value << " " << c.from << " -> " << c.to;
    }
  }
  // Without the noise, 0 °C is 32 °F and 32 °F is 0 °C (not -0, nor 2.4E-13).
  double c = 0, f = 32;
  units_->ConvertValue(c, "°C", "°F", ValueMeaning::Level, 12);
  units_->ConvertValue(f, "°F", "°C", ValueMeaning::Level, 12);
  EXPECT_EQ(c, 32);
  EXPECT_EQ(f, 0);
  // Needed besides the comparison with 0, which -0 passes as well.
  EXPECT_FALSE(std::signbit(f));
  // The largest numbers convert as they did (past a number they are not finite),
  // and a value that is not converted stays as it is, to its last bit.
  double huge = 1e308, kept = 0.1 + 0.2;
  // Equal units must not round either: 0.1 + 0.2 is 0.30000000000000004 as a double, and twelve
  // digits would make it 0.3.
  units_->ConvertValue(huge, "in", "in", ValueMeaning::Level, 12);
  units_->ConvertValue(kept, "°F", "°F", ValueMeaning::Level, 12);
  EXPECT_EQ(huge, 1e308);
  EXPECT_EQ(kept, 0.1 + 0.2);
  huge = 1e308;
  units_->ConvertValue(huge, "cm", "in", ValueMeaning::Level, 12);
  // Compared as a ratio, since an absolute tolerance means nothing for numbers near 4E307.
  EXPECT_NEAR(huge / (1e308 / 2.54), 1, 1e-12);
  huge = 1e308;
  units_->ConvertValue(huge, "in", "cm", ValueMeaning::Level, 12);
  // 2.54E308 is beyond the largest double, about 1.8E308; the rounding step has to pass the
  // infinity on.
  EXPECT_TRUE(std::isinf(huge));
  // Unrounded (the model input writers), the table's factor shows in the last bits.
  double exact = 0;
  units_->ConvertValue(exact, "°C", "°F");
  EXPECT_NE(exact, 32);
  EXPECT_NEAR(exact, 32, 1e-9);
}

// A column converted without the noise: every stored value, a filtered one too.
TEST_F(Units, AColumnWithoutTheNoiseIncludesItsHiddenRecords) {
  RecordSet records;
  records.AddField("Year", DTLong);
  records.AddField("Temperature", DTDouble)->SetUnits("°C");
  for (int year = 1; year <= 2; ++year)
    records.AddRecord(std::vector<VariantValue>{"Year", "Temperature"}, std::vector<VariantValue>{year, 0.0});
  // Hides the record of year 2 during the conversion. Were it skipped, it would keep 0 in a field
  // whose unit now says °F.
  records.AddFilter("Year", CompareEnum::Equal, VariantValue(1));
  units_->ConvertColumn(records, "Temperature", "°F", ValueMeaning::Level, 12);
  // Record numbers follow the filter, so it is taken off before record 2 is read.
  records.RemoveFilter();
  EXPECT_EQ(records.FieldUnits("Temperature"), "°F");
  for (int r = 1; r <= 2; ++r) EXPECT_EQ(records.RecordValueNumber(r, "Temperature"), 32) << r;
}
