// The pond model input writer: the blocks of the ".pnd" file in the order the
// pond model expects them, each quantity converted to the model's English unit.
#include <algorithm>
#include <cmath>

#include "common/DateTime.h"
#include "common/FileUtilities.h"
#include "modelinput/PondInput.h"
#include "modelinput/WriterFrame.h"

namespace ModelInput {

using namespace InputText;

namespace {

// Writes one pond project through WriterFrame: Write tests the values first, then has WriteFile
// produce the file from the lines of Blocks. The helpers Pairs, Dated, Events, Fields and Ponds
// each write one shape of table and write nothing for an empty one, so an absent block means the
// project has no such rows.
class PondInputWriter : WriterFrame {
 public:
  PondInputWriter(const PondProjectSnapshot& Project, UnitConversion& Units, InputHost& Host)
      : WriterFrame(Units, Host), p_(Project) {}

  // Progress: step 0 before the file, 1 for its first line, then one per group
  // of blocks (fifteen), as the project window's display counts them.
  bool Write() {
    // A value that is no number in the file's unit would be written as blanks.
    if (const std::optional<std::string> error = PondValueError(p_, units_)) throw InputError{"Data Error", *error};
    return WriteFile(p_.InputFile());
  }

 private:
  double In(const Measure& Value, const std::string& To) { return Value.Value * Factor(Value.Units, To); }

  // A stored file name made absolute against the data root, as a Linux path
  // with "/" between all components (the stored name's case when no file answers).
  std::string Absolute(const std::string& Stored) const {
    const std::string path = FileUtilities::AbsolutePath(Stored, p_.AppPath);
    const std::string native = FileUtilities::NativePath(path);
    const std::string resolved = FileUtilities::ResolvePath(native);
    // The resolved path comes first; when it is empty the native form is used, and when that is
    // empty too the plain absolute path, so a file that is not found still gets its line.
    return !resolved.empty() ? resolved : !native.empty() ? native : path;
  }

  // An empty date is written as 1 January, the same day Dated sorts it by. The parameter hides the
  // function of the same name, hence the qualified call.
  static std::string DayMonth(const std::optional<double>& Date) {
    return Date ? InputText::Date(*Date, "dd MM  ") : std::string("01 01  ");
  }

  // Each Step, together with UserStep, is one of the fifteen groups the progress display counts,
  // and it is called even when its table is empty and no line follows. A block that shares a
  // group, as the two outlet pipe tables do, leaves that count unchanged; a new Step does not.
  void Blocks() override {
    Step("Title");
    Line();
    Line("TITLE");
    Line(OneLine(p_.FileName));
    Line(OneLine(p_.Description));
    // Date and time are formatted from one reading, so a write around midnight cannot combine the
    // old day with the new time.
    const double now = p_.WrittenAt != 0 ? p_.WrittenAt : DateTime::Now();
    Line(InputText::Date(now, "MMM dd, yyyy") + InputText::Date(now, " HH:mm:ss"));
    Line(std::to_string(p_.Version.Major) + "." + std::to_string(p_.Version.Minor) + "." +
         std::to_string(p_.Version.Revision));
    Line();
    Line("*** UNITS are all output in English measure");
    CheckCancel();

    UserStep(p_.User);

    Step("Print Options");
    Line();
    Line(std::string("Print Options: Time Step = 1; Annual = ") + Flag(p_.OutputAnnual) + "; Monthly = " +
         Flag(p_.OutputMonthly) + "; Daily = " + Flag(p_.OutputDaily) + "; Depth Duration = " +
         Flag(p_.OutputDepthDuration) + "; Inundation = " + Flag(p_.OutputInundation) + "; Detailed = " +
         Flag(p_.OutputDetailed) + "; Graph = " + Flag(p_.OutputGraph));
    CheckCancel();

    Step("Dates");
    Line();
    Line("Dates - Start & End (day month year)");
    // An empty date (Begin refuses it) is day 0.
    Line(InputText::Date(p_.StartDate.value_or(0), "dd MM yyyy"));
    Line(InputText::Date(p_.EndDate.value_or(0), "dd MM yyyy"));
    Line();
    Line("Growing Season - Start & End (day month)");
    Line(InputText::Date(p_.GrowingSeasonStart, "dd MM"));
    Line(InputText::Date(p_.GrowingSeasonEnd, "dd MM"));
    CheckCancel();

    Step("Pond Depths");
    Line();
    Line("Inundation Limit - Days inundated to be a wetland.");
    // Written in days without decimals: 336 hours become 14.
    Line(Num(In(p_.MinInundationDuration, "day"), 0, 0));
    Line();
    Line("Depths - Irrigation Lower Limit, Spillway Crest, Initial Depth, Infiltration Depth");
    Line(Depth(In(p_.IrrigationLowerLimit, "ft")) + Depth(In(p_.SpillwayCrest, "ft")) +
         Depth(In(p_.InitialWaterDepth, "ft")) + Depth(In(p_.PondBottomInfiltration, "in")));
    CheckCancel();

    Step("Pond Depth-Area");
    Pairs(p_.DepthArea, "Pond Depth-Area - Number of Pairs & Pairs", "ft", "acre", false);
    CheckCancel();

    Step("Seepage Rate");
    Dated(p_.Seepage, "Pond Bottom Seepage", "SEEPAGE RATE - Number of Items & Date (day month) & Seepage Rate",
          "in/day");
    CheckCancel();

    Step("Water Table");
    Dated(p_.WaterTable, "Water Table", "WATER TABLE - Number of Items & Date (day month) & Depth", "ft");
    CheckCancel();

    Step("External Input");
    // The limits are passed as ready text because Events puts them on the line of the event count.
    // Without events they are not written either.
    Events(p_.ExternalInput,
           "External Input - Upper Limit, Lower Limit, Number of events and Start & Stop (day month) & Rate for "
           "each event",
           Depth(In(p_.ExternalInputUpperLimit, "ft")) + Depth(In(p_.ExternalInputLowerLimit, "ft")));
    CheckCancel();

    Step("Outlet Pipe");
    Dated(p_.DateCrest, "Outlet Pipe: Date-Crest", "Outlet Pipe: Date-Crest - Number of Pairs & Pairs", "ft");
    Pairs(p_.StageDischarge, "Outlet Pipe: Stage-Discharge - Number of Pairs & Pairs", "ft", "ft^3/s", true);
    CheckCancel();

    Step("Supply Pump");
    Events(p_.SupplyPump,
           "Supply Pump - Lower Limit, Number of pump events and Start & Stop (day month) & Rate for each event",
           Depth(In(p_.SupplyPumpLowerLimit, "ft")));
    CheckCancel();

    Step("Drawdown Pump");
    Events(p_.DrawdownPump,
           "Drawdown Pump - Upper Limit, Lower Limit, Number of pump events and Start & Stop (day month) & Rate "
           "for each event",
           Depth(In(p_.DrawdownPumpUpperLimit, "ft")) + Depth(In(p_.DrawdownPumpLowerLimit, "ft")));
    CheckCancel();

    Step("Watershed Fields");
    Fields(p_.WatershedFields,
           "Watershed Fields - Number of Items & Description, File Name, Area, & Interflow for each item");
    CheckCancel();

    Step("Irrigated Fields");
    Fields(p_.IrrigatedFields,
           "Irrigated Fields - Number of Items & Description, File Name, Area, & Irrigation efficiency for each item");
    CheckCancel();

    Step("Input Ponds");
    Ponds();
  }

  // Depths and limits: two decimals in seven places after a blank.
  static std::string Depth(double Value) { return Num(Value, 2, 7, 1); }

  // Rows keep the order of the table, and the zero-pair test looks at the first row only, so the
  // rows must already be sorted with the lowest stage first.
  void Pairs(const PondPairTable& Table, const std::string& Heading, const std::string& FirstUnit,
             const std::string& SecondUnit, bool ZeroPair) {
    if (Table.Rows.empty()) return;
    const double first = Factor(Table.FirstUnits, FirstUnit), second = Factor(Table.SecondUnits, SecondUnit);
    // The pipe discharges nothing at its crest: a table that starts above stage 0 gets the zero pair first.
    const bool zero = ZeroPair && Table.Rows.front().first > 0;
    Line();
    Line(Heading);
    // The count includes the added pair: with ZeroPair set, rows (0.5, 2) and (1, 5) are announced
    // as 3 and follow the pair 0.00, 0.00.
    Line(Num(static_cast<double>(Table.Rows.size() + (zero ? 1 : 0)), 0, 1));
    if (zero) Line("  0.00    0.00");
    for (const auto& [a, b] : Table.Rows) Line(Num(a * first, 2, 6) + Num(b * second, 2, 6, 2));
  }

  // The model interpolates a dated table through the year and refuses rows that
  // do not advance: the rows go in order of month and day, an empty date counting
  // as 1 January, and two rows on one day stop the write.
  void Dated(const PondDatedTable& Table, const std::string& Name, const std::string& Heading, const std::string& Unit) {
    if (Table.Rows.empty()) return;
    std::vector<PondDatedRow> rows = Table.Rows;
    // The year plays no part in the key, so 15 March 1999 and 15 March 2004 are the same day and
    // are refused as duplicates, as are an empty date and 1 January.
    auto key = [](const PondDatedRow& row) { return MonthDayKey(row.Date, 101); };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    // After the sort equal days stand next to each other, so comparing neighbours finds every
    // duplicate.
    for (size_t i = 1; i < rows.size(); ++i)
      if (key(rows[i]) == key(rows[i - 1]))
        throw InputError{"Data Error", "The table \"" + Name + "\" has two rows on " +
                                                (rows[i].Date ? InputText::Date(*rows[i].Date, "MMM dd") : "Jan 01") +
                                                ": each day of the year may have one row only."};
    const double factor = Factor(Table.Units, Unit);
    Line();
    Line(Heading);
    Line(Num(static_cast<double>(rows.size()), 0, 0));
    for (const PondDatedRow& row : rows) Line(DayMonth(row.Date) + Num(row.Value * factor, 2, 6));
  }

  void Events(const PondEventTable& Table, const std::string& Heading, const std::string& Limits) {
    if (Table.Rows.empty()) return;
    const double flow = Factor(Table.FlowUnits, "gal/min"), duration = Factor(Table.DurationUnits, "");
    Line();
    Line(Heading);
    Line(Limits + Num(static_cast<double>(Table.Rows.size()), 0, 3, 1));
    for (const PondEventRow& row : Table.Rows) {
      // A daily duration averages the flow over the whole day.
      double rate = row.Flow * flow;
      // Without a duration the flow is written as it is. A duration that converts to 0.25 turns
      // 600 gal/min into 150.0.
      if (row.DailyDuration) rate *= *row.DailyDuration * duration;
      Line(DayMonth(row.Start) + DayMonth(row.End) + Num(rate, 1, 6));
    }
  }

  // An unknown description still takes a line, so that each item keeps the same number of lines.
  static std::string Described(const std::optional<std::string>& Description) {
    return Description ? OneLine(*Description) : std::string("?");
  }

  // An item takes three lines: description, file path, then area and percentage. The count above
  // them is of items, not lines. Percent is the deep drainage share for the watershed fields and
  // the efficiency for the irrigated ones, and is written without decimals.
  void Fields(const PondFieldTable& Table, const std::string& Heading) {
    if (Table.Rows.empty()) return;
    const double area = Factor(Table.AreaUnits, "acre"), percent = Factor(Table.PercentUnits, "%");
    Line();
    Line(Heading);
    Line(Num(static_cast<double>(Table.Rows.size()), 0, 1));
    for (const PondFieldRow& row : Table.Rows) {
      Line(Described(row.Description));
      Line(Absolute(row.File));
      Line(Num(row.Area * area, 2, 6) + Num(row.Percent * percent, 0, 3, 2));
    }
  }

  void Ponds() {
    const PondInputTable& table = p_.InputPonds;
    if (table.Rows.empty()) return;
    // Each share has its own stored unit. The array and the numbers on the line both follow
    // PondShareIndex, so that enum's order must stay the order named in the heading: seepage,
    // supply pump, drawdown pump, outlet pipe, spillway.
    std::array<double, ShareCount> factors{};
    for (int i = 0; i < ShareCount; ++i) factors[i] = Factor(table.Units[i], "%");
    Line();
    Line("Input Ponds - Number of Items, Description, File Name, Percent Seepage, Percent Supply Pump, Percent "
         "Drawdown Pump, Percent Outlet Pipe, & Percent Spillway");
    Line(Num(static_cast<double>(table.Rows.size()), 0, 1));
    for (const PondInputRow& row : table.Rows) {
      Line(Described(row.Description));
      Line(Absolute(row.File));
      std::string shares;
      for (int i = 0; i < ShareCount; ++i) shares += Num(row.Shares[i] * factors[i], 0, 3, 2);
      Line(shares);
    }
  }

  // Held by reference: the snapshot must outlive the writer.
  const PondProjectSnapshot& p_;
};

}  // namespace

// Mirrors the conversions of PondInputWriter without writing anything; Write calls it before it
// starts the file. A value or unit changed in the writer needs the same change here, otherwise the
// number tested is not the number written.
std::optional<std::string> PondValueError(const PondProjectSnapshot& S, UnitConversion& Units) {
  // Each value as the writer converts it, in the order the writer writes it.
  std::optional<std::string> error;
  // Takes a value already in the file's unit. Only the first failure is recorded; later calls
  // return at once, so the remaining loops run without effect.
  const auto written = [&](double value, const std::string& to, const std::string& table, const std::string& field) {
    if (error || std::isfinite(value)) return;
    error = "The table \"" + table + "\", field \"" + field + "\" holds a value that is too large for a number in " +
            (to.empty() ? std::string("its unit") : to) +
            ", or is not a number: the model input cannot be written from it.";
  };
  // The product is tested, not the stored value, because a finite number can overflow in the
  // conversion: 1e308 m times about 3.28 exceeds the largest double, about 1.8e308, and becomes
  // infinite.
  const auto check = [&](double value, const std::string& from, const std::string& to, const std::string& table,
                         const std::string& field) { written(value * UnitFactor(Units, from, to), to, table, field); };
  const auto measure = [&](const Measure& m, const std::string& to, const std::string& field) {
    check(m.Value, m.Units, to, "General", field);
  };
  measure(S.MinInundationDuration, "day", "Minimum Inundation Duration");
  measure(S.IrrigationLowerLimit, "ft", "Irrigation Lower Limit");
  measure(S.SpillwayCrest, "ft", "Spillway Crest");
  measure(S.InitialWaterDepth, "ft", "Initial Water Depth");
  measure(S.PondBottomInfiltration, "in", "Pond Bottom Infiltration");
  const auto pairs = [&](const PondPairTable& t, const std::string& table, const std::string& first,
                         const std::string& firstUnit, const std::string& second, const std::string& secondUnit) {
    for (const auto& [a, b] : t.Rows) {
      check(a, t.FirstUnits, firstUnit, table, first);
      check(b, t.SecondUnits, secondUnit, table, second);
    }
  };
  const auto dated = [&](const PondDatedTable& t, const std::string& table, const std::string& field,
                         const std::string& unit) {
    for (const PondDatedRow& row : t.Rows) check(row.Value, t.Units, unit, table, field);
  };
  const auto events = [&](const PondEventTable& t, const std::string& table) {
    // The rate is built by the same steps as in Events, so the number tested is the averaged one
    // that gets written.
    const double flow = UnitFactor(Units, t.FlowUnits, "gal/min"), duration = UnitFactor(Units, t.DurationUnits, "");
    for (const PondEventRow& row : t.Rows) {
      // The file holds the flow averaged over the day.
      double rate = row.Flow * flow;
      if (row.DailyDuration) {
        // The duration is tested before the rate that contains it, so an infinite duration is
        // reported as "Daily Duration" and not as "Flow Rate".
        check(*row.DailyDuration, t.DurationUnits, "", table, "Daily Duration");
        rate *= *row.DailyDuration * duration;
      }
      written(rate, "gal/min", table, "Flow Rate");
    }
  };
  const auto fields = [&](const PondFieldTable& t, const std::string& table) {
    for (const PondFieldRow& row : t.Rows) {
      check(row.Area, t.AreaUnits, "acre", table, "Area");
      check(row.Percent, t.PercentUnits, "%", table, "Percent");
    }
  };
  pairs(S.DepthArea, "Pond: Depth-Area", "Depth", "ft", "Area", "acre");
  dated(S.Seepage, "Pond Bottom Seepage", "Seepage Rate", "in/day");
  dated(S.WaterTable, "Water Table", "Depth", "ft");
  measure(S.ExternalInputUpperLimit, "ft", "External Input Upper Limit");
  measure(S.ExternalInputLowerLimit, "ft", "External Input Lower Limit");
  events(S.ExternalInput, "External Input");
  dated(S.DateCrest, "Outlet Pipe: Date-Crest", "Crest", "ft");
  pairs(S.StageDischarge, "Outlet Pipe: Stage-Discharge", "Stage", "ft", "Discharge", "ft^3/s");
  measure(S.SupplyPumpLowerLimit, "ft", "Supply Pump Lower Limit");
  events(S.SupplyPump, "Supply Pump");
  measure(S.DrawdownPumpUpperLimit, "ft", "Drawdown Pump Upper Limit");
  measure(S.DrawdownPumpLowerLimit, "ft", "Drawdown Pump Lower Limit");
  events(S.DrawdownPump, "Drawdown Pump");
  fields(S.WatershedFields, "Watershed Fields");
  fields(S.IrrigatedFields, "Irrigated Fields");
  // The names go by PondShareIndex. A share added to the enum without a name here would leave a
  // null pointer, from which the field text cannot be built.
  static const char* const kShares[ShareCount] = {"Seepage", "Supply Pump", "Drawdown Pump", "Outlet Pipe", "Spillway"};
  for (const PondInputRow& row : S.InputPonds.Rows)
    for (int i = 0; i < ShareCount; ++i) check(row.Shares[i], S.InputPonds.Units[i], "%", "Input Ponds", kShares[i]);
  return error;
}

// The writer lives only for this call, so it can hold references to the arguments. An InputError
// from the value test or from a duplicate day passes through to the caller.
bool WritePondInput(const PondProjectSnapshot& Snapshot, UnitConversion& Units, InputHost& Host) {
  PondInputWriter writer(Snapshot, Units, Host);
  return writer.Write();
}

}  // namespace ModelInput
