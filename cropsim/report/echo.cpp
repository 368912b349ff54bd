// Yearly input echo: at the start of every simulated year the detailed budget
// shows the crop, curve number, stress and irrigation inputs that govern the
// year, then the headings of the year's daily budget table; the detailed
// chemical budget gets the year's dates and the headings of its daily table.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/Errors.h"
#include "common/Text.h"
#include "cropsim/CropSim.h"
#include "cropsim/report/lines.h"
#include "cropsim/report/report.h"

using namespace CropSimReport;

namespace {

// Blanks before (lead) and after (trail) a number field.
std::string Field(double value, int32_t decimals, int32_t width, int32_t lead, int32_t trail = 0) {
  // The casts turn a negative lead or trail into a huge length, so both must be zero or more.
  return std::string(static_cast<size_t>(lead), ' ') + Num(value, decimals, width) +
         std::string(static_cast<size_t>(trail), ' ');
}

// A label followed by one field per list element (nothing after the label for
// an empty list).
template <class F>
std::string ListLine(std::string_view label, int32_t count, F&& field) {
  std::string line(label);
  // Counts from 1 because the callers pass the index on to Item and LayerAt, which are used with
  // 1-based positions throughout.
  for (int32_t i = 1; i <= count; ++i) line += field(i);
  return line;
}

// Two list lines over a (Day, Value) curve: the days and the values.
void CurveLines(OutputFile& f, std::string_view dayLabel, std::string_view valueLabel,
                const std::vector<DayValue>& points, int32_t count, int32_t dayWidth,
                int32_t dayLead, int32_t valueDecimals, int32_t valueWidth) {
  // The days stand above their values only if dayLead + dayWidth equals 1 + valueWidth. The
  // irrigation lists use 3 + 4 and 1 + 6, the canopy, greenness and yield curves 1 + 5 and 1 + 5.
  Line(f, [&] {
    return ListLine(dayLabel, count, [&](int32_t i) {
      return Field(Item(points, i).Day, 0, dayWidth, dayLead);
    });
  });
  Line(f, [&] {
    return ListLine(valueLabel, count, [&](int32_t i) {
      return Field(Item(points, i).Value, valueDecimals, valueWidth, 1);
    });
  });
}

// Two list lines over an x and a y list.
void PairLines(OutputFile& f, std::string_view xLabel, std::string_view yLabel,
               const std::vector<double>& x, const std::vector<double>& y, int32_t count,
               int32_t yDecimals) {
  // Both lines use fields of width 5 after one blank, so each x stands above its y whatever number
  // of decimals the y values have.
  Line(f, [&] {
    return ListLine(xLabel, count, [&](int32_t i) { return Field(Item(x, i), 2, 5, 1); });
  });
  Line(f, [&] {
    return ListLine(yLabel, count, [&](int32_t i) { return Field(Item(y, i), yDecimals, 5, 1); });
  });
}

// A fraction as a whole-number percentage ("0%" display format). The value is
// rounded on its decimal digits: two decimals of the fraction are the whole
// percent, halves away from zero.
std::string WholePercent(double fraction) {
  // Works on the text and not on fraction * 100, which could bring in a new binary rounding error.
  // Dropping the point from the two-decimal text multiplies by 100: 0.456 becomes "0.46", then
  // "046", then "46%".
  std::string text = Text::FixedText(fraction, 2);
  const bool negative = !text.empty() && text[0] == '-';
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  const size_t first = digits.find_first_not_of('0');
  // Leading zeros go, so 0.05 passes through "005" to "5". If all digits are zero nothing is
  // found, and a single "0" is kept.
  digits = first == std::string::npos ? "0" : digits.substr(first);
  // The sign is left off a zero, so a small negative fraction that rounds to nothing reads "0%"
  // and not "-0%".
  return (negative && digits != "0" ? "-" : "") + digits + "%";
}

// Padded to 42 characters, the length of each value label that is paired with it. A label of
// another length would shift its values against the days above.
constexpr std::string_view kDaysSincePlanting = "          DAYS SINCE PLANTING             ";

// Shared by the detailed budget and the detailed chemical budget, so a change to this block shows
// in both files.
void DatesBlock(OutputFile& f, const CropSimState& s) {
  Line(f, "DATES:");
  Line(f, [&] { return "     YEAR = " + Num(s.Year, 0, 4); });
  Line(f, "                RUN CONTROL");
  Line(f, "               BEGIN     END");
  Line(f, [&] {
    // The day comes before the month: 15 April has 15 before the slash and 4 after it.
    return "     CALENDAR  " + Num(s.StartDay, 0, 2) + "/" + Num(s.StartMonth, 0, 2) + "   " +
           Num(s.EndDay, 0, 2) + "/" + Num(s.EndMonth, 0, 2);
  });
  // The widths 5 and 8 end under the two calendar dates, which take 5 characters, 3 blanks and 5
  // characters: 5 + 8 = 13 = 5 + 3 + 5.
  Line(f, [&] { return "     JULIAN    " + Num(s.StartDOY, 0, 5) + Num(s.EndDOY, 0, 8); });
}

// The limits are a curve over days since planting, not one number, so the options that have a
// limit share this pair of lines and differ only in the label.
void TimingList(OutputFile& f, const CropSimState& s, std::string_view label) {
  CurveLines(f, kDaysSincePlanting, label, s.IrrigationTimingValues, s.IrrigationTimingCount, 4, 3,
             2, 6);
}

void DepthList(OutputFile& f, const CropSimState& s, std::string_view label) {
  CurveLines(f, kDaysSincePlanting, label, s.IrrigationDepthValues, s.IrrigationDepthCount, 4, 3,
             2, 6);
}

// IrrigationTimingParameter changes its meaning with the option: the layer number in option 5, the
// first day of accumulation in 7 and 8, the number of days averaged in 9 and 10. The other options
// do not read it. An option outside 1 to 10 writes nothing.
void TimingLines(OutputFile& f, const CropSimState& s) {
  auto firstAccumulation = [&](int32_t day) {
    Line(f, [&] { return "          FIRST ACCUMULATION WILL START ON DAY " + CropSimReport::Digits(day); });
  };
  auto daysAveraged = [&] {
    Line(f, [&] {
      return "          THERE WILL BE " + CropSimReport::Digits(s.IrrigationTimingParameter) + " DAYS AVERAGED";
    });
  };
  switch (s.IrrigationTiming) {
    case 1:
      Line(f, "     IRRIGATION TIMING DETERMINED BY FIXED INTERVAL. (OPTION 1)");
      Line(f, [&] {
        return "          JULIAN DATE OF FIRST IRRIGATION = " + Num(s.IrrigationStartDOY, 0, 3);
      });
      Line(f, [&] {
        return "          JULIAN DATE OF LAST IRRIGATION  = " + Num(s.IrrigationEndDOY, 0, 3);
      });
      // The intervals are a list by day; the line shows the first one and the
      // list follows in the form of the other options.
      Line(f, [&] {
        // The count is tested first because an empty list has no element 1 to read. In that case
        // the line shows an interval of 0 and the list below consists of its labels only.
        const double first =
            s.IrrigationTimingCount > 0 ? Item(s.IrrigationTimingValues, 1).Value : 0.0;
        return "          IRRIGATION INTERVAL             = " + Num(first, 0, 3) + " DAYS";
      });
      TimingList(f, s, "          IRRIGATION INTERVAL (DAYS)      ");
      break;
    case 2:
      // This option has no limit curve, so the title is its whole output.
      Line(f, "     IRRIGATION TIMING DETERMINED BY SPECIFIED DATES FOR SEASON. (OPTION 2)");
      break;
    case 3:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY SOIL WATER DEPLETION USING ONLY THE ROOT ZONE. "
           "(OPTION 3)");
      TimingList(f, s, "          LIMITING SOIL WATER DEPLETION   ");
      break;
    case 4:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY SOIL WATER DEPLETION USING THE TOTAL SOIL "
           "PROFILE. (OPTION 4)");
      TimingList(f, s, "          LIMITING SOIL WATER DEPLETION   ");
      break;
    case 5:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY SOIL WATER TENSION AT A SPECIFIED DEPTH WHEN--IN "
           "A SPECIFIED LAYER. (OPTION 5)");
      Line(f, [&] {
        // The parameter serves as a layer number here and goes straight to LayerAt, so it must
        // name an existing layer whenever option 5 is chosen.
        return "          LAYER " + CropSimReport::Digits(s.IrrigationTimingParameter) +
               " WILL BE USED WITH A BOTTOM DEPTH OF " +
               Num(LayerAt(s, s.IrrigationTimingParameter).Depth, 2, 5) + " INCHES.";
      });
      TimingList(f, s, "          LIMITING SOIL WATER TENSION (CM)");
      break;
    case 6:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY SOIL WATER TENSION WEIGHTED BY ROOT "
           "DISTRIBUTION. (OPTION 6)");
      TimingList(f, s, "          LIMITING SOIL WATER TENSION (CM)");
      break;
    case 7:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY ACCUMULATED PET SINCE PREVIOUS IRRIGATION. "
           "(OPTION 7)");
      firstAccumulation(s.IrrigationTimingParameter);
      TimingList(f, s, "          LIMITING ACCUMULATED PET (IN.)  ");
      break;
    case 8:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY ACCUMULATED AET SINCE PREVIOUS IRRIGATION. "
           "(OPTION 8)");
      firstAccumulation(s.IrrigationTimingParameter);
      TimingList(f, s, "          LIMITING ACCUMULATED AET (IN.)  ");
      break;
    case 9:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY VEGETATIVE STRESS--MOVING AVERAGE. (OPTION 9)");
      daysAveraged();
      TimingList(f, s, "          LIMITING VEGETATIVE STRESS      ");
      break;
    case 10:
      Line(f,
           "     IRRIGATION TIMING DETERMINED BY WATER STRESS INDEX--MOVING AVERAGE. (OPTION 10)");
      daysAveraged();
      TimingList(f, s, "          LIMITING WATER STRESS INDEX     ");
      break;
    default:
      break;
  }
}

// Built like TimingLines, but with the depth option, the depth curve and IrrigationDepthParameter,
// which only options 5 and 6 read. Options 1 and 2 write just their title, and an option outside 1
// to 6 writes nothing.
void DepthLines(OutputFile& f, const CropSimState& s) {
  auto firstAccumulation = [&] {
    Line(f, [&] {
      return "          FIRST ACCUMULATION WILL START ON DAY " + CropSimReport::Digits(s.IrrigationDepthParameter);
    });
  };
  switch (s.IrrigationDepthOption) {
    case 1:
      Line(f, "      IRRIGATION DEPTH DETERMINED BY FIXED AMOUNT PER IRRIGATION. (OPTION 1)");
      break;
    case 2:
      Line(f, "     IRRIGATION DEPTH DETERMINED BY SPECIFIED AMOUNT  PER IRRIGATION. (OPTION 2)");
      break;
    case 3:
      Line(f,
           "     IRRIGATION DEPTH DETERMINED BY AMOUNT TO REFILL ROOTZONE TO UPPER LIMIT OF "
           "AVAILABLE WATER. (OPTION 3)");
      DepthList(f, s, "          MULTIPLIER OF FIELD CAPACITY    ");
      break;
    case 4:
      Line(f,
           "     IRRIGATION DEPTH DETERMINED BY AMOUNT TO REFILL TOTAL SOIL PROFILE TO UPPER LIMIT "
           "OF AVAILABLE WATER. (OPTION 4)");
      DepthList(f, s, "          MULTIPLIER OF FIELD CAPACITY    ");
      break;
    case 5:
      Line(f,
           "     IRRIGATION DEPTH DETERMINED BY PERCENTAGE OF ACCUMULATED PET SINCE LAST "
           "IRRIGATION. (OPTION 5)");
      firstAccumulation();
      DepthList(f, s, "          PERCENTAGE OF ACCUMULATED PET   ");
      break;
    case 6:
      Line(f,
           "     IRRIGATION DEPTH DETERMINED BY PERCENTAGE OF ACCUMULATED AET SINCE LAST "
           "IRRIGATION. (OPTION 6)");
      firstAccumulation();
      DepthList(f, s, "          PERCENTAGE OF ACCUMULATED AET   ");
      break;
    default:
      break;
  }
}

// Cells of a heading line joined by TABs.
std::string Cells(std::initializer_list<std::string_view> cells) {
  // A flag marks the first cell, since testing for an empty line would lose a TAB if the first
  // cell were an empty text.
  std::string line;
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) line += '\t';
    first = false;
    line += cell;
  }
  return line;
}

}  // namespace

// The two files are handled one after the other and independently: either block is skipped if its
// file is not open. The order of the Line calls is the layout of the page.
void CropSim::YearlyHeader() {
  Errors::Trap(Context(), "CropSim", "YearlyHeader", {}, [&] {
    const CropSimState& s = state_;
    // Leaves only the lambda, but as the whole work is done inside it, nothing is written for a
    // print level of zero or below.
    if (s.PrintLevel <= 0) return;

    if (s.DetailFile.IsOpen()) {
      // Taken from state_ and not from s, because s is a const reference and Line needs a file it
      // can write to.
      OutputFile& f = state_.DetailFile;
      DatesBlock(f, s);
      Line(f, "");
      Line(f, "CROP INFORMATION:");

      // The crop's roots are described in one of two forms: a table of fractions by layer and day
      // if a distribution was given, otherwise a curve of depth over days.
      if (s.RootDistributionCount > 0) {
        Line(f, "     ROOT DISTRIBUTION (FRACTION PER SOIL LAYER)");
        Line(f, [&] {
          return ListLine("          DAYS SINCE PLANTING -->", s.RootDistributionCount,
                          [&](int32_t i) { return Field(Item(s.RootDistributionDays, i), 0, 3, 2); });
        });
        Line(f, "          LAYER  BOTTOM DEPTH");
        Line(f, "                 OF LAYER (IN)");
        for (int32_t layer = 1; layer <= s.LastConductingLayer; ++layer)
          Line(f, [&] {
            // The outer list is by layer and the inner one by day, so every conducting layer needs
            // a row with at least RootDistributionCount entries.
            const std::vector<double>& row = Item(s.RootDistribution, layer);
            // The two leading fields take 13 + 2 + 10 + 5 + 3 = 33 characters, as long as the
            // label of the day line above. After that a day takes 2 + 3 and a fraction 1 + 4
            // characters, so the columns stay in line.
            return ListLine(Field(layer, 0, 2, 13) + Field(LayerAt(s, layer).Depth, 1, 5, 10, 3),
                            s.RootDistributionCount,
                            [&](int32_t i) { return Field(Item(row, i), 2, 4, 1); });
          });
      } else {
        Line(f, "     ROOT DEPTHS");
        Line(f, [&] {
          return ListLine("          DAYS SINCE PLANTING: ", s.RootDepthCount, [&](int32_t i) {
            // The three blanks after the day stand above the decimal point and the two decimals of
            // the depth, so the day ends over the whole inches. Both fields take 7 characters: 1 +
            // 3 + 3 and 1 + 6.
            return Field(Item(s.RootDepthPoints, i).Day, 0, 3, 1, 3);
          });
        });
        Line(f, [&] {
          return ListLine("          DEPTH OF ROOTS (IN): ", s.RootDepthCount, [&](int32_t i) {
            return Field(Item(s.RootDepthPoints, i).Value, 2, 6, 1);
          });
        });
      }

      Line(f, "");
      Line(f, "     CANOPY COVER");
      CurveLines(f, kDaysSincePlanting, "          FRACTION GROUND COVERED         ", s.CanopyPoints,
                 s.CanopyCount, 5, 1, 2, 5);

      Line(f, "");
      Line(f, "     CANOPY SUSCEPTIBILITY");
      PairLines(f, "          1-ACTUAL/POTENTIAL TRANSPIRATION",
                "          RATIO OF ACTUAL TO POTENTIAL    ", s.CanopySusceptibilityX,
                s.CanopySusceptibilityY, s.CanopySusceptibilityCount, 2);
      Line(f, "          CANOPY GROWTH");

      Line(f, "");
      Line(f, "     GREENNESS");
      CurveLines(f, kDaysSincePlanting, "          POTENTIAL GREENNESS STATUS      ",
                 s.GreennessPoints, s.GreennessCount, 5, 1, 2, 5);

      Line(f, "");
      Line(f, "     GREENNESS SUSCEPTIBILITY");
      // The reductions get three decimals where the canopy ratios get two; a value such as 0.125
      // still fits the five-character field.
      PairLines(f, "          1-ACTUAL/POTENTIAL TRANSPIRATION",
                "          REDUCTION IN GREENNESS          ", s.GreennessSusceptibilityX,
                s.GreennessSusceptibilityY, s.GreennessSusceptibilityCount, 3);

      Line(f, "");
      Line(f, "     YIELD SUSCEPTIBILITY");
      CurveLines(f, kDaysSincePlanting, "          YIELD SUSCEPTIBILITY            ",
                 s.YieldSusceptibilityPoints, s.YieldSusceptibilityCount, 5, 1, 2, 5);

      Line(f, "");
      Line(f, "SCS CURVE NUMBERS (UNADJUSTED):");
      Line(f, "     ANTECEDENT RAINFALL CONDITION II");
      Line(f, [&] { return "     FALLOW  = " + Num(s.CurveNumberFallow, 0, 3); });
      Line(f, [&] { return "     CROPPED = " + Num(s.CurveNumberCropped, 0, 3); });

      Line(f, "");
      Line(f, "MISCELLANEOUS:");
      Line(f, [&] {
        // The cover is held as a fraction and becomes a percentage only in the text: 0.456 prints
        // as 46%.
        return "     AVERAGE DAILY CANOPY COVER = " + WholePercent(s.AverageCanopyCover);
      });
      Line(f, [&] {
        return "     FACTOR TO CHANGE PLANT AVAILABLE WATER = " + Num(s.WPFactor, 2, 5);
      });
      Line(f, "     POTENTIAL DAILY ET RATES (IN) USED IN MOISTURE STRESS CURVES");
      Line(f, [&] {
        std::string line(8, ' ');
        // Runs over the whole axis without a separate count, so the line has one field for every
        // rate the axis holds.
        for (double rate : s.StressEvaporationAxis) line += Field(rate, 2, 5, 1);
        return line;
      });

      // The heading and both option blocks depend on this one switch. Without irrigation the page
      // goes straight on to the daily table.
      if (s.IrrigationOn) {
        Line(f, "");
        Line(f, "IRRIGATION");
        TimingLines(f, s);
        DepthLines(f, s);
      }

      // The form feed puts the daily table on a new page, so it has to come after all inputs and
      // before the first heading line.
      Line(f, "\f");
      // The three heading lines are read downwards: "POT", "ET" and "in" make one column. Their
      // cells must stay in step and keep their widths. This line has 18 cells and the next two
      // have 19, as nothing stands above BUDGET.
      Line(f, [] {
        return Cells({"        Date", "   POT", "   ACT", "  SOIL", "      ", "   INT", "MAXINT",
                      "      ", "      ", "      ", "      ", "      ", "       ", "  CAN/",
                      "      ", " YIELD", "SNODEP", "WTDEPTH"});
      });
      Line(f, [] {
        return Cells({"       (DOY)", "    ET", "    ET", "  EVAP", " TRANS", "  EVAP", "NEWINT",
                      "PRECIP", " IRRIG", "RUNOFF", " INFIL", "  PERC", "DEEPDRN", " GREEN",
                      "STRESS", " REDUC", "FRZDEP", "WTLAYER", " BUDGET"});
      });
      Line(f, [] {
        return Cells({"            ", "    in", "    in", "    in", "    in", "    in", "    in",
                      "    in", "    in", "    in", "    in", "    in", "     in", "      ",
                      "      ", "      ", "    in", "     in", "     in"});
      });
    }

    // Tested separately from the detailed budget, so the chemical file gets its dates and headings
    // even when the other file is closed. The inputs for crop, curve numbers and irrigation are
    // not repeated here.
    if (s.DetailChemFile.IsOpen()) {
      OutputFile& f = state_.DetailChemFile;
      DatesBlock(f, s);
      Line(f, "\f");
      // The three lines have four cells each, for the date, potential ET, precipitation and
      // irrigation, with the same texts for these columns as in the detailed budget's headings.
      Line(f, [] { return Cells({"        Date", "   POT", "      ", "      "}); });
      Line(f, [] { return Cells({"       (DOY)", "    ET", "PRECIP", " IRRIG"}); });
      Line(f, [] { return Cells({"            ", "    in", "    in", "    in"}); });
    }
  });
}
