// The chart list's pattern rule: cores, fixed texts, name splits, captions and
// which charts the lists offer, ghosted or not.

#include <algorithm>
#include <gtest/gtest.h>

#include "kovadesk/viewers/ChartList.h"

namespace Viewers {
namespace {

// Checks the chart list rules in memory, with no graph file and no window. The parameterised cases
// follow one name through the whole path: the pattern gives a core, the core splits the name into
// a leading and a trailing text, and those texts go around the grouped title to make the caption.
// The remaining tests build small sets of data columns, chart records and series records, pass
// them to ChartEntries and compare the captions, order and ghosting of the entries that come back.
struct PatternCase {
  const char* Pattern;
  const char* Core;
  const char* Name;
  const char* Leading;
  const char* Trailing;
  const char* Caption;  // with the grouped title "GT"
};

class PatternRule : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternRule, SplitsANameIntoTheTextsAroundTheGroupedTitle) {
  const PatternCase& c = GetParam();
  const PatternCore core = CoreOfPattern(c.Pattern);
  EXPECT_EQ(core.Core, c.Core);
  // The match takes the whole pattern while the split below takes only its core, which is why a
  // name can match and still split into two empty texts.
  EXPECT_TRUE(MatchesPattern(c.Name, c.Pattern));
  const NameParts parts = SplitFieldName(c.Name, core);
  EXPECT_EQ(parts.Leading, c.Leading);
  EXPECT_EQ(parts.Trailing, c.Trailing);
  // The texts are joined with no separator: "Layer 3" and "GT" give "Layer 3GT", so any space must
  // come from the title or the texts themselves.
  EXPECT_EQ(EntryCaption(parts, "GT"), c.Caption);
}

// A bracketed list becomes a single ? in the core. In "Layer 4 Temperature Max" the 4 is therefore
// taken up by the core "Layer ? Temperature" and appears in neither text; only " Max" is left,
// with its space.
INSTANTIATE_TEST_SUITE_P(
    Examples, PatternRule,
    ::testing::Values(
        PatternCase{"* Water Content", " Water Content", "Layer 3 Water Content", "Layer 3", "", "Layer 3GT"},
        PatternCase{"Crop #", "Crop ", "Crop 2", "", "2", "GT2"},
        PatternCase{"Layer [1-9] Temperature*", "Layer ? Temperature", "Layer 4 Temperature Max", "", " Max",
                    "GT Max"},
        // The shipped field charts: one entry per soil layer.
        PatternCase{"MstDep *", "MstDep ", "MstDep 12", "", "12", "GT12"},
        // Matching ignores case, splitting does not: the texts stay empty.
        PatternCase{"Crop #", "Crop ", "CROP 7", "", "", "GT"},
        PatternCase{"Depth *", "Depth ", "Depth x", "", "x", "GTx"}));

TEST(PatternRule, AnUnclosedListEndsTheCore) {
  // With no closing bracket the core stops before the bracket, and the " Temp" after it is lost as
  // well.
  EXPECT_EQ(CoreOfPattern("Layer [1-9 Temp").Core, "Layer ");
  // The core also carries the fixed texts on either side of its one-character wildcard.
  EXPECT_EQ(CoreOfPattern("A?B").Leading, "A");
  EXPECT_EQ(CoreOfPattern("A?B").Trailing, "B");
  EXPECT_EQ(CoreOfPattern("**").Core, "");
}

TEST(PatternRule, OneDigitOrAnyRun) {
  EXPECT_TRUE(MatchesPattern("Crop 9", "Crop #"));
  // The pattern must cover the whole name: # takes the 1 and the 0 is left over.
  EXPECT_FALSE(MatchesPattern("Crop 10", "Crop #"));
  EXPECT_TRUE(MatchesPattern("Crop 10", "Crop *"));
}

// Puts "Date", the X field of the series in these tests, at index 0, so the first name given is at
// index 1. The tests set flags by these indexes.
std::vector<DataField> Fields(std::initializer_list<const char*> names) {
  std::vector<DataField> fields{{"Date", false, false}};
  for (const char* name : names) fields.push_back({name, false, false});
  return fields;
}

// Folds the ghost state into the text, so one vector comparison checks captions, order and
// ghosting together.
std::vector<std::string> Captions(const std::vector<ListEntry>& entries) {
  std::vector<std::string> captions;
  for (const ListEntry& e : entries) captions.push_back(e.Caption + (e.Ghosted ? " (ghosted)" : ""));
  return captions;
}

TEST(ChartEntries, CropDigitListsOneToNineAndCropStarListsTenToo) {
  std::vector<DataField> data = Fields({"Crop 1", "Crop 2", "Crop 9", "Crop 10"});
  std::vector<ChartRecord> charts{{"Crops", "Crop ", true}};
  EXPECT_EQ(Captions(ChartEntries(charts, {{"Crops", true, "Date", "Crop #"}}, data)),
            (std::vector<std::string>{"Crop 1", "Crop 2", "Crop 9"}));
  std::vector<ListEntry> star = ChartEntries(charts, {{"Crops", true, "Date", "Crop *"}}, data);
  ASSERT_EQ(star.size(), 4u);
  EXPECT_EQ(star[3].Caption, "Crop 10");
  // The key is the chart record's name, not the column's, so the trailing text is what ties this
  // entry to "Crop 10".
  EXPECT_EQ(star[3].Key, "Crops");
  EXPECT_EQ(star[3].Trailing, "10");
}

TEST(ChartEntries, ZerosGhostAnEntryAndDataUnghostIt) {
  std::vector<DataField> data = Fields({"MstDep 1", "MstDep 2", "PET"});
  // Index 1 is "MstDep 1"; index 3, set further down, is "PET", the only Y field of the plain
  // chart.
  data[1].AllZero = true;
  std::vector<ChartRecord> charts{{"Layer Moisture Depth", "Moisture Depth, Layer ", true}, {"ET", "ET", false}};
  std::vector<SeriesRecord> series{{"Layer Moisture Depth", true, "Date", "MstDep *"}, {"ET", false, "Date", "PET"}};
  EXPECT_EQ(Captions(ChartEntries(charts, series, data)),
            (std::vector<std::string>{"Moisture Depth, Layer 1 (ghosted)", "Moisture Depth, Layer 2", "ET"}));
  data[3].AllZero = true;
  EXPECT_EQ(ChartEntries(charts, series, data)[2].Ghosted, true);
}

// Ten thousand enumerated layer columns: one entry each, grey where its column
// holds only zeros, and a grey X field greys them all (the lists are built in
// one pass over the columns for each series).
TEST(ChartEntries, TenThousandLayerColumnsGiveOneEntryEach) {
  std::vector<DataField> data{{"Date", false, false}};
  // The last value is AllZero, set for even layers, hence 5000 ghosted entries out of 10000.
  for (int layer = 1; layer <= 10000; ++layer) data.push_back({"MstDep " + std::to_string(layer), false, layer % 2 == 0});
  std::vector<ChartRecord> charts{{"Layer Moisture Depth", "Moisture Depth, Layer ", true}};
  std::vector<SeriesRecord> series{{"Layer Moisture Depth", true, "Date", "MstDep *"}};
  std::vector<ListEntry> entries = ChartEntries(charts, series, data);
  ASSERT_EQ(entries.size(), 10000u);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const ListEntry& e) { return e.Ghosted; }), 5000);
  EXPECT_EQ(entries[9999].Caption, "Moisture Depth, Layer 10000");
  // Entry 9999 is layer 10000, which is even; entry 9998 is layer 9999, which is odd.
  EXPECT_TRUE(entries[9999].Ghosted);
  EXPECT_FALSE(entries[9998].Ghosted);
  data[0].AllZero = true;
  entries = ChartEntries(charts, series, data);
  EXPECT_TRUE(std::all_of(entries.begin(), entries.end(), [](const ListEntry& e) { return e.Ghosted; }));
}

TEST(ChartEntries, TwoEnumeratedRecordsWithOneCaptionGiveOneEntry) {
  std::vector<DataField> data = Fields({"MstPct 1", "MstObs 1", "MstObs 2"});
  std::vector<ChartRecord> charts{{"Layer Moisture Percent", "Moisture Content, Layer ", true}};
  // "MstPct 1" and "MstObs 1" both lead to "Moisture Content, Layer 1" and share an entry, while
  // "MstObs 2" adds the second. The third record is not enumerated, its field is not in the data,
  // and it must add nothing.
  std::vector<SeriesRecord> series{{"Layer Moisture Percent", true, "Date", "MstPct *"},
                                   {"Layer Moisture Percent", true, "Date", "MstObs *"},
                                   {"Layer Moisture Percent", false, "Date", "Ignored"}};
  EXPECT_EQ(Captions(ChartEntries(charts, series, data)),
            (std::vector<std::string>{"Moisture Content, Layer 1", "Moisture Content, Layer 2"}));
}

TEST(ChartEntries, APlainChartNeedsOneSeriesWithBothFieldsInTheData) {
  std::vector<ChartRecord> charts{{"Runoff", "Runoff and Curve Number", false}};
  std::vector<SeriesRecord> series{{"Runoff", false, "Date", "Runoff"}, {"Runoff", false, "Date", "SCS CN"}};
  EXPECT_TRUE(ChartEntries(charts, series, Fields({"PET"})).empty());
  std::vector<DataField> missing = Fields({"Runoff", "SCS CN"});
  missing[1].Missing = missing[2].Missing = true;  // named by the template, absent from the file
  EXPECT_TRUE(ChartEntries(charts, series, missing).empty());
  // One drawable series is enough: "Runoff" is absent here, but "SCS CN" keeps the chart listed.
  EXPECT_EQ(Captions(ChartEntries(charts, series, Fields({"SCS CN"}))),
            (std::vector<std::string>{"Runoff and Curve Number"}));
  // No series record names the chart "Empty", so it is left out even though the data has a usable
  // column.
  EXPECT_TRUE(ChartEntries({{"Empty", "Empty", false}}, series, Fields({"Runoff"})).empty());
}

TEST(ChartEntries, SeriesFieldsAgreeWithTheEntrysTexts) {
  std::vector<std::string> names{"Date", "Layer 1 Temperature Max", "Layer 2 Temperature Max",
                                 "Layer 1 Temperature Min"};
  // The digit under the list is not compared, so layers 1 and 2 both agree; the trailing " Max"
  // rules out the "Min" column.
  EXPECT_EQ(SeriesFieldsOf("Layer [1-9] Temperature*", {"", " Max"}, names),
            (std::vector<std::string>{"Layer 1 Temperature Max", "Layer 2 Temperature Max"}));
  // Empty texts rule nothing out, so all three layer columns come back; "Date" fails the pattern
  // itself.
  EXPECT_EQ(SeriesFieldsOf("Layer [1-9] Temperature*", {"", ""}, names).size(), 3u);
  EXPECT_EQ(EnumeratedLabel("MstObs 3", "MstObs *", "Observed, Layer "), "Observed, Layer 3");
}

}  // namespace
}  // namespace Viewers
