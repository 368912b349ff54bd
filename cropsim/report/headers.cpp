// Heads of the field output files: title, common output header, legends and
// the column and unit lines that the rows written during the run fall under.

#include <string>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "cropsim/CropSim.h"
#include "cropsim/report/lines.h"
#include "cropsim/report/report.h"

using namespace CropSimReport;

namespace {

// The column and unit lines are separate statements, so a failure in one is answered for that line
// alone. Both come from the same column list and therefore describe the same cells in the same
// order.
void WriteTable(OutputFile& file, const Columns& columns) {
  Line(file, [&] { return ColumnLine(columns); });
  Line(file, [&] { return UnitLine(columns); });
}

// Legend lines of the three chemical summaries.
constexpr std::string_view kChemicalLegend[] = {
    "Sln = Salinity, Trc = Tracer, Urea = Urea Nitrogen, NH4 = Ammonia Nitrogen, NO3 = Nitrate "
    "Nitrogen",
    "Irr = Irrigation, Prc = Precipitation, Per = Percolation, Drn = Deep Drainage, Dlt = Delta "
    "(Change), Add = Addition, Hydrlyss = Urea Nitrogen Hydrolysis, Mnrlztn = Organic Nitrogen "
    "Mineralization, Ntrfctn = Ammonia Nitrogen Nitrification, Plnt Up = Nitrate Nitrogen Plant "
    "Uptake",
    "Mas = Mass",
};

// Further legend lines of the daily chemical summary, written whatever the
// chemistry options.
constexpr std::string_view kDailyChemicalLegend[] = {
    "SP = Soil Profile",
    "SlnMas## = Soil Salinity Mass (Layer Number ##), SlnCon## = Soil Salinity Concentration "
    "based on total layer moisture (Layer Number ##), SlnSat## = Soil Salinity Concentration "
    "based on layer saturation moisture (Layer Number ##), SlnObs## = Soil Salinity Observed "
    "based on layer saturation moisture (Layer Number ##)",
    "TrcMas## = Soil Tracer Mass (Layer Number ##), TrcCon## = Soil Tracer Concentration based "
    "on the greater of the moisture above wilting point and 3% (Layer Number ##), TrcObs## = "
    "Soil Tracer Observed (Layer Number ##)",
    "NH4Mas## = Soil Ammonia Nitrogen Mass (Layer Number ##), NH4Con## = Soil Ammonia Nitrogen "
    "Concentration based on total layer moisture (Layer Number ##), NH4Obs## = Soil Ammonia "
    "Nitrogen Observed (Layer Number ##)",
    "NO3Mas## = Soil Nitrate Mass (Layer Number ##), NO3Con## = Soil Nitrate Concentration "
    "based on the greater of the moisture above wilting point and 3% (Layer Number ##), "
    "NO3Obs## = Soil Nitrate Observed (Layer Number ##)",
};

// One line of the soil profile table of the detailed budget.
std::string SoilLayerLine(std::string_view label, const SoilLayer& layer) {
  // The label is expected to be five characters wide, as "Evap.", "Image" and the layer number in
  // width 5 are; another length would shift the whole row against the caption lines.
  std::string line(label);
  line += ' ' + Num(layer.SoilIndex, 0, 4);
  line += ' ' + Num(layer.Sand, 0, 4);
  line += ' ' + Num(layer.Clay, 0, 4);
  line += ' ' + Num(layer.Gravel, 0, 6);
  line += Num(layer.Depth, 1, 5);
  // The three moisture limits are held as fractions and printed as percentages with one decimal,
  // so 0.125 appears as 12.5.
  line += ' ' + Num(layer.WiltingPoint * 100, 1, 5);
  line += ' ' + Num(layer.FieldCapacity * 100, 1, 5);
  line += ' ' + Num(layer.Saturation * 100, 1, 5);
  return line;
}

// Writes the values in table order, so the first must be January's to stand under the caption.
// Each takes a blank plus width 5, for instance " 0.850", which is the six-character step between
// the month names; changing the width means respacing the caption too.
std::string MonthValues(std::string_view label, const MonthTable& values) {
  std::string line(label);
  for (double value : values) line += ' ' + Num(value, 3, 5);
  return line;
}

}  // namespace

// Writes the head of each output file that is open and switched on; a closed file is skipped
// without an error. The files must already be open, and the print switches and layer count final,
// because the column lists are built from them here and the later rows must have the same shape. A
// second call would write a second head into the same files.
void CropSim::Headers() {
  Errors::Trap(Context(), "CropSim", "Headers", {}, [&] {
    CropSimState& s = state_;
    // Either switch is enough for the chemical files to get a head; the two switches are then
    // passed on separately so that the column list can tell which groups are wanted.
    const bool chemistry = s.PrintSalinity || s.PrintNitrogen;
    const int32_t layers = s.LastConductingLayer;
    auto head = [&](OutputFile& file, std::string_view title) {
      Line(file, title);
      WriteCommonHeader(file);
    };

    // The graph rows size themselves from the same layer count and the same two switches. If any
    // of these changed after this point, the values would no longer stand under these labels.
    if (s.PrintGraph && s.GraphFile.IsOpen()) {
      OutputFile& f = s.GraphFile;
      head(f, "DETAILED VALUES FROM KOVA SIMULATION FOR GRAPHING");
      Line(f, "Field Output");
      WriteTable(f, GraphColumns(layers, s.PrintSalinity, s.PrintNitrogen));
    }

    // Shared by the annual, monthly and daily chemical files. The table kind selects the columns
    // and also decides whether the per-layer legend follows the common one, which only the daily
    // file gets.
    auto chemicalHead = [&](OutputFile& f, ChemicalTable table, std::string_view title,
                            std::string_view heading) {
      head(f, title);
      for (std::string_view legend : kChemicalLegend) Line(f, legend);
      if (table == ChemicalTable::Daily)
        for (std::string_view legend : kDailyChemicalLegend) Line(f, legend);
      Line(f, "");
      Line(f, heading);
      WriteTable(f, ChemicalColumns(table, layers, s.PrintSalinity, s.PrintNitrogen));
    };

    if (s.PrintAnnual && s.AnnualFile.IsOpen()) {
      OutputFile& f = s.AnnualFile;
      head(f, "SUMMARY OF ANNUAL VALUES FROM KOVA SIMULATION");
      Line(f, "ACCUMULATIVE ANNUAL VALUES OF SOIL HYDROLOGIC BUDGET");
      WriteTable(f, AnnualColumns());
    }
    // Needs both the annual switch and a chemistry option, while the water table above depends on
    // the annual switch alone. The monthly and daily pairs follow the same pattern.
    if (s.PrintAnnual && chemistry && s.AnnualChemFile.IsOpen())
      chemicalHead(s.AnnualChemFile, ChemicalTable::Annual,
                   "SUMMARY OF ANNUAL CHEMICAL VALUES FROM KOVA SIMULATION",
                   "ACCUMULATIVE ANNUAL VALUES OF SOIL CHEMICAL BUDGET");

    if (s.PrintMonthly && s.MonthlyFile.IsOpen()) {
      OutputFile& f = s.MonthlyFile;
      head(f, "SUMMARY OF MONTHLY VALUES FROM KOVA SIMULATION");
      Line(f, "ACCUMULATIVE MONTHLY VALUES OF SOIL HYDROLOGIC BUDGET");
      WriteTable(f, MonthlyColumns());
    }
    if (s.PrintMonthly && chemistry && s.MonthlyChemFile.IsOpen())
      chemicalHead(s.MonthlyChemFile, ChemicalTable::Monthly,
                   "SUMMARY OF MONTHLY CHEMICAL VALUES FROM KOVA SIMULATION",
                   "ACCUMULATIVE MONTHLY VALUES OF SOIL CHEMICAL BUDGET");

    // No print switch is tested here: an open pond file is enough to get its head.
    if (s.PondFile.IsOpen()) {
      OutputFile& f = s.PondFile;
      head(f, "OUTPUT FROM FIELD FOR POND SIMULATION");
      Line(f, "Field Output");
      WriteTable(f, PondColumns());
    }

    // The daily columns grow with the number of conducting layers, unlike the monthly and annual
    // water columns, which take no layer count.
    if (s.PrintDaily && s.DailyFile.IsOpen()) {
      OutputFile& f = s.DailyFile;
      head(f, "SUMMARY OF DAILY VALUES FROM KOVA SIMULATION");
      Line(f, "");
      Line(f,
           "MstDep## = Soil Moisture Depth (Layer Number ##), MstPct## = Soil Moisture Percent "
           "(Layer Number ##), MstObs## = Soil Moisture Observed (Layer Number ##)");
      Line(f, "");
      Line(f, "DAILY VALUES OF SOIL HYDROLOGIC BUDGET");
      WriteTable(f, DailyColumns(layers));
    }
    if (s.PrintDaily && chemistry && s.DailyChemFile.IsOpen())
      chemicalHead(s.DailyChemFile, ChemicalTable::Daily,
                   "SUMMARY OF DAILY CHEMICAL VALUES FROM KOVA SIMULATION",
                   "DAILY VALUES OF SOIL CHEMICAL BUDGET");

    if (s.PrintIrrigation && s.IrrigationFile.IsOpen()) {
      OutputFile& f = s.IrrigationFile;
      head(f, "IRRIGATION SCHEDULE FROM KOVA SIMULATION");
      Line(f, "IRRIGATION DAYS AND DEPTHS");
      WriteTable(f, IrrigationColumns());
    }

    // Leaves the lambda, so everything below is reserved for the two detail files. A head that
    // must appear at print level 0 has to be placed above this line.
    if (s.PrintLevel <= 0) return;

    if (s.DetailFile.IsOpen()) {
      OutputFile& f = s.DetailFile;
      head(f, "DETAILED WATER BUDGET VALUES FROM KOVA SIMULATION");
      Line(f, "PRINT CONTROLS:");
      // The text is built inside the maker rather than beforehand, so a failure while formatting
      // belongs to this line's statement and can be retried or ignored with it.
      Line(f, [&] { return "     PRINT BUDGETLEVEL = " + CropSimReport::Digits(s.PrintLevel); });
      Line(f, "");
      Line(f, "LIMITING VALUES FOR DARCY SUBROUTINE:");
      Line(f, [&] {
        // Width 11 with seven decimals leaves three digits before the point, as in 999.0000000.
        return "     MAXIMUM TIME INTERVAL =   " + Num(s.MaximumInterval, 7, 11) + " HOUR(S)";
      });
      Line(f, [&] {
        return "     MINIMUM TIME INTERVAL =   " + Num(s.MinimumInterval, 7, 11) + " HOUR(S)";
      });
      Line(f, [&] { return "     TENSION TOLERANCE     = " + Num(s.TensionTolerance, 1, 7) + " CM"; });
      Line(f, "");
      Line(f, "EVAPORATION DATA:");
      Line(f,
           "     MONTH                  JAN   FEB   MAR   APR   MAY   JUN   JUL   AUG   SEP   OCT"
           "   NOV   DEC");
      Line(f, [&] { return MonthValues("     PET COEFFICIENT     ", s.PETCoefficient); });
      Line(f, "");
      Line(f, "SOIL PROFILE CHARACTERISTICS:");
      Line(f, "LAYER TYPE SAND CLAY GRAVEL DEPTH    WP    FC   SAT");
      Line(f, "           %wt  %wt  %      in                     ");
      // The first and last stored layers are labelled by name, the conducting layers between them
      // by number. With a last conducting layer of 4 the rows are Evap., 2, 3, 4 and Image.
      Line(f, [&] { return SoilLayerLine("Evap.", LayerAt(s, 1)); });
      // Starts at 2 because layer 1 has just been written; with fewer than two conducting layers
      // the loop writes nothing.
      for (int32_t layer = 2; layer <= s.LastConductingLayer; ++layer)
        Line(f, [&] { return SoilLayerLine(Num(layer, 0, 5), LayerAt(s, layer)); });
      Line(f, [&] { return SoilLayerLine("Image", LayerAt(s, s.LayerCount)); });
      Line(f, "");
      Line(f, "WATER TABLE:");
      Line(f, "       DATE  DEPTH");
      // Each row is its own statement, so a bad entry can be left out while the others are still
      // written. If the count exceeds the stored lists, Item raises a subscript error instead of
      // reading past their end.
      for (int32_t row = 1; row <= s.WaterTableCount; ++row)
        Line(f, [&] {
          // The month is checked before its name is looked up, so 0 or 13 raises an invalid
          // argument error for this row.
          const int32_t month = Item(s.WaterTableMonth, row);
          if (month < 1 || month > 12) throw Errors::RuntimeError(Errors::InvalidArgument);
          return "     " + DateTime::MonthAbbreviation(month) + ' ' +
                 Num(Item(s.WaterTableDay, row), 0, 2) + ' ' +
                 Num(Item(s.WaterTableDepths, row), 1, 7);
        });
      Line(f, "");
    }

    // This file gets only a title and the common header, with no column or unit lines. It is
    // reached only when the print level is above 0.
    if (chemistry && s.DetailChemFile.IsOpen())
      head(s.DetailChemFile, "DETAILED CHEMICAL BUDGET VALUES FROM KOVA SIMULATION");
  });
}
