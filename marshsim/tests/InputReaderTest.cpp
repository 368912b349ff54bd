// The pond input reader and its input checks, from input texts held in memory.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/InputFile.h"
#include "marshsim/MarshSim.h"
#include "marshsim/input/Reader.h"

namespace {

// Feeds pond input held in a string through the real reader, then checks the state it fills, the
// callbacks it makes and the errors found afterwards. ReadText is the way in for each test: it
// fills the caller's MarshSimState and returns the two kinds of callback in one list, so their
// relative order can be compared. Reading and checking are separate steps, so tests of faults call
// InputChecks on the state after ReadText and match its messages, mostly by their opening words
// through HasError.
struct Read {
  std::vector<std::string> Events;  // echo lines and "range" in their order
};

// State is filled in place and not reset here, so a test that needs defaults must pass a fresh
// one. The scope stays open until the return and so covers the whole read.
Read ReadText(MarshSimState& State, const std::string& Text) {
  LibraryScope scope(MarshSim::Context());
  Read read;
  InputFile input = InputFile::FromBytes(Text);
  MarshSimInput::ReadInput(
      State, input, "/nonexistent", [&](const std::string& line) { read.Events.push_back(line); },
      [&](double, double) { read.Events.push_back("range"); });
  return read;
}

bool HasError(const std::vector<std::string>& Errors, const std::string& Start) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  return std::any_of(Errors.begin(), Errors.end(), [&](const std::string& e) { return e.rfind(Start, 0) == 0; });
}

// A pond that passes every check, for tests that add one fault to it.
const std::string ValidPond =
    "Depths\n0 4 1 0\nPond Depth-Area\n2\n0 1\n4 3\nWatershed Fields\n1\nField\n/nonexistent/f.fpin\n10 0\n";

}  // namespace

TEST(InputReader, KeywordsBeginInTheFirstColumnWhateverTheirCase) {
  struct Case {
    const char* Line;
    bool Runs;
  } cases[] = {{"dates", true}, {"DATES AND MORE", true}, {" Dates", false}, {"   Dates", false}, {"*** Dates", false}};
  for (const Case& c : cases) {
    MarshSimState s;
    ReadText(s, std::string(c.Line) + "\n2 3 1990\n4 5 1991\n");
    // The year shows whether the block ran: a refused keyword leaves the date lines unread as
    // dates, so StartYear keeps its default.
    EXPECT_EQ(s.StartYear == 1990, c.Runs) << c.Line;
  }
}

TEST(InputReader, EchoCopiesKeywordLinesAfterTheirBlocks) {
  MarshSimState s;
  // "range" comes before "Dates" because a keyword line is echoed only once its block has been
  // read. Echo therefore copies itself, while Noecho does not, and the unknown line after it
  // leaves no event, not even the warning. The indented note is echoed without a warning.
  Read read = ReadText(s, "Echo\nDates\n1 1 1990\n31 12 1990\nUnknown\n   note\nNoecho\nAlso unknown\n");
  const std::vector<std::string> expected = {"Echo",  "range", "Dates", " *** OPTION NOT RECOGNIZED: ",
                                             "Unknown", "   note"};
  EXPECT_EQ(read.Events, expected);
  EXPECT_FALSE(s.Echo);
}

TEST(InputReader, TablesAndOptions) {
  MarshSimState s;
  ReadText(s,
           "Pond Depth-Area\n2\n2 1\n3 3\n"
           "Outlet Pipe: Stage-Discharge\n2\n0.5 2\n1 4\n"
           "Print Options: Time Step = 1 Annual = 1 Monthly = 0 Daily = 2\n"
           "Supply Pump\n0.5 1\n1 5 30 9 12.5\n"
           "Drawdown Pump\n3 1 1\n1 5 30 9 12.5\n"
           "Title\nOne\nTwo\n");
  ASSERT_EQ(s.DepthAreaCount, 2);
  EXPECT_EQ(s.PondVolume[1], 0);
  // Rows count from 1 and volume builds up from the lowest depth: 1 ft at a mean of (1 + 3) / 2 =
  // 2 acres is 2 * 43560 = 87120 cubic feet.
  EXPECT_EQ(s.PondVolume[2], 87120);
  // Two rows are given but three counted: a point of zero stage and zero rate goes in at index 1,
  // ahead of the 0.5 row. Index 0 is an unused slot.
  ASSERT_EQ(s.DischargeCount, 3);
  EXPECT_EQ(s.DischargeStage, (std::vector<double>{0, 0, 0.5, 1}));
  EXPECT_EQ(s.DischargeRate, (std::vector<double>{0, 0, 2, 4}));
  EXPECT_TRUE(s.PrintAnnual);
  EXPECT_FALSE(s.PrintMonthly);
  EXPECT_TRUE(s.PrintDaily);
  EXPECT_FALSE(s.PrintGraph || s.PrintDetailed || s.PrintInundation || s.PrintDepthDuration);
  ASSERT_EQ(s.Supply.size(), 1u);
  // The supply rate of 12.5 becomes a whole number, while the same figure for the drawdown pump
  // below keeps its fraction.
  EXPECT_EQ(s.Supply[0].Rate, 12);
  ASSERT_EQ(s.Drawdown.size(), 1u);
  EXPECT_EQ(s.Drawdown[0].Rate, 12.5);
  EXPECT_EQ(s.Title[0], "One");
  EXPECT_EQ(s.Title[1], "Two");
  EXPECT_EQ(s.Title[2], "");
}

TEST(InputReader, UserInformationEndsAtAnEmptyLineAndCountsBelowOneKeepRows) {
  MarshSimState s;
  ReadText(s,
           "User Information\nA\nB\nC\n\nInundation Limit\n14\n"
           "Seepage Rate\n1\n1 1 0.3\nSeepage Rate\n0\n");
  EXPECT_EQ(s.UserInfo, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(s.InundationLimit, 14);
  // A count of 0 switches the table off but leaves the earlier row in the vector, so the count,
  // not the vector's size, says how many rows apply.
  EXPECT_EQ(s.SeepageCount, 0);
  ASSERT_EQ(s.Seepage.size(), 1u);
  EXPECT_EQ(s.Seepage[0].Value, 0.3);
}

TEST(InputReader, MissingSourceFileKeepsReadingItsValues) {
  MarshSimState s;
  ReadText(s, "Watershed Fields\n1\nField one\nC:\\Fields\\one.fpin\n12.5 40\nInundation Limit\n7\n");
  ASSERT_EQ(s.Watersheds.size(), 1u);
  EXPECT_EQ(s.Watersheds[0].Description, "Field one");
  EXPECT_EQ(s.Watersheds[0].FileDate, "");
  EXPECT_FALSE(s.Watersheds[0].Reader.IsOpen());
  EXPECT_EQ(s.Watersheds[0].Area, 12.5);
  // The file gives interflow as a percentage, 40, and the state holds the fraction.
  EXPECT_DOUBLE_EQ(s.Watersheds[0].Interflow, 0.4);
  // Reaching this later block shows that the value line after the missing file was still consumed
  // in its place.
  EXPECT_EQ(s.InundationLimit, 7);
  EXPECT_TRUE(HasError(MarshSimInput::InputChecks(s), "WATERSHED FIELD 1 FILE NOT FOUND: C:\\Fields\\one.fpin"));
}

// Faults that would divide by zero, index past a counter's end, or run a table
// that the file does not hold are input errors.
TEST(InputReader, ChecksReportUnsafeInput) {
  // Extra is read after the valid pond, so its block overrides the earlier one of the same
  // keyword. Error need only be the start of a message. Dates are day then month, so "1 13" is
  // refused for its month, and a repeated date fails just as a falling one does.
  struct Case {
    const char* Extra;
    const char* Error;
  } cases[] = {
      {"Depths\n0 0 0 0\n", "SPILLWAY CREST (0.00) FEET MUST BE ABOVE THE POND BASE"},
      {"Depths\n0 -2 0 0\n", "SPILLWAY CREST (-2.00) FEET MUST BE ABOVE THE POND BASE"},
      {"Depths\n0 4 4.5 0\n", "INITIAL DEPTH (4.50) FEET IS ABOVE THE SPILLWAY CREST (4.00) FEET"},
      {"Seepage Rate\n2\n1 5 0.2\n1 5 0.4\n", "SEEPAGE RATE ROW 2: DATES MUST RUN THROUGH THE YEAR"},
      {"Water Table\n2\n1 7 2\n1 1 4\n", "WATER TABLE ROW 2: DATES MUST RUN THROUGH THE YEAR"},
      {"Outlet Pipe: Date-Crest\n1\n1 13 2\nOutlet Pipe: Stage-Discharge\n1\n4 1\n",
       "OUTLET PIPE: DATE-CREST ROW 1: 1/13 IS NO DAY OF THE YEAR"},
      {"Pond Depth-Area\n2\n0 1\n0 3\n", "POND DEPTH-AREA ROW 2: DEPTHS MUST RISE"},
      {"Inundation Limit\nx14\n", "INPUT LINE "},
      {"Seepage Rate\n3\n1 1 0.2\n", "SEEPAGE RATE ENDS AFTER 1 OF ITS 3 ROWS"},
  };
  {
    MarshSimState s;
    ReadText(s, ValidPond);
    std::vector<std::string> errors = MarshSimInput::InputChecks(s);
    ASSERT_EQ(errors.size(), 1u);  // only the missing field file of the fixture
    EXPECT_TRUE(HasError(errors, "WATERSHED FIELD 1 FILE NOT FOUND"));
  }
  for (const Case& c : cases) {
    // A fresh state for each case keeps one fault from showing up in the next.
    MarshSimState s;
    ReadText(s, ValidPond + c.Extra);
    std::vector<std::string> errors = MarshSimInput::InputChecks(s);
    EXPECT_TRUE(HasError(errors, c.Error)) << c.Extra << "\nfirst: " << errors.front();
  }
}

// The lowest pipe crest sets the head to cover: 4.5 - 2 = 2.5 ft, though the table stops at 1 ft.
// The later crest of 3 would need only 1.5 ft.
TEST(InputReader, ChecksOfTheProfileAndThePipe) {
  MarshSimState s;
  ReadText(s,
           "Depths\n0 4.5 1 0\nPond Depth-Area\n2\n0 1\n4 3\nOutlet Pipe: Date-Crest\n2\n1 4 2\n1 10 3\n"
           "Outlet Pipe: Stage-Discharge\n1\n1 1\n");
  std::vector<std::string> errors = MarshSimInput::InputChecks(s);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0],
            "POND AREA NOT FULLY DESCRIBED FROM THE BASE TO THE SPILLWAY CREST (4.50) FEET, POND ONLY DESCRIBED TO "
            "4.00 FEET");
  EXPECT_EQ(errors[1], "NO WATERSHED FIELD SPECIFIED");
  EXPECT_EQ(errors[2],
            "OUTLET PIPE DISCHARGE RATE NOT FULLY DESCRIBED, ONLY DESCRIBED FOR 1.00 FEET FROM THE OUTLET PIPE CREST "
            "TO THE SPILLWAY CREST 2.50 FEET.");
}
