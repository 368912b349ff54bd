// The rows of the monthly (".mon", ".mchm") and annual (".anl", ".achm")
// tables: the period's sums and the change of the profile totals since the
// period began.

#include "common/DateTime.h"
#include "common/Text.h"
#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"
#include "cropsim/report/lines.h"

using namespace CropSimRows;

namespace {

// The water terms of one period, in the column order of the tables.
struct WaterSums {
  // The callers fill this struct by position and its members are all doubles, so the compiler
  // would not notice two swapped values. A change of order here must be repeated in both the
  // monthly and the annual initializer lists.
  double PET, AET, Evap, Tran, Int, Precip, Irrig, Runoff, Infil, Perc, DeepDrn, Stress, YldRed;
  // Profile water when the period began; it is not printed itself but subtracted from the current
  // total.
  double StartWater;
};

// The chemistry terms of one period.
struct ChemistrySums {
  // Also filled by position. The lines group salt, tracer, urea with ammonia, and nitrate, and
  // each group ends with the profile total at the period's start, from which the change is taken.
  double IrrSalt, PercSalt, DrainSalt, StartSalt;
  double IrrTracer, TracerAdded, PercTracer, DrainTracer, StartTracer;
  double UreaAdded, Hydrolysed, Mineralized, NH4Added, Nitrified, StartNH4;
  double PrecipNO3, IrrNO3, NO3Added, PercNO3, DrainNO3, NO3Uptake, StartNO3;
};

// Adds 14 cells, which must keep the order of the monthly and annual water columns written in the
// file heads. The caller has already placed the period's label in the row.
void AddWater(Row& row, const CropSimState& s, const WaterSums& w) {
  row.Number(w.PET, 2, 6);
  row.Number(w.AET, 2, 6);
  row.Number(w.Evap, 2, 6);
  row.Number(w.Tran, 2, 6);
  row.Number(w.Int, 2, 6);
  row.Number(w.Precip, 2, 6);
  row.Number(w.Irrig, 2, 6);
  row.Number(w.Runoff, 2, 6);
  row.Number(w.Infil, 2, 6);
  row.Number(w.Perc, 2, 6);
  row.Number(w.DeepDrn, 2, 7);
  // The change is the current total minus the starting one, so a profile going from 12.00 to 10.50
  // prints -1.50.
  row.Number(s.ProfileWater - w.StartWater, 2, 6);
  row.Number(w.Stress, 2, 6);
  row.Number(w.YldRed, 2, 6);
}

// Adds three water cells, then 4 for salinity and 18 for nitrogen: 7, 21 or 25 cells depending on
// the switches. The file head builds its columns from the same switches, so a cell added here
// needs its column there.
void AddChemistry(Row& row, const CropSimState& s, double pet, double precip, double irrig,
                  const ChemistrySums& c) {
  row.Number(pet, 2, 6);
  row.Number(precip, 2, 6);
  row.Number(irrig, 2, 6);
  if (s.PrintSalinity) {
    row.Number(c.IrrSalt, 2, 9);
    row.Number(c.PercSalt, 2, 9);
    row.Number(c.DrainSalt, 2, 9);
    row.Number(s.ProfileSalt - c.StartSalt, 2, 8);
  }
  // The tracer cells have no switch of their own and appear with the nitrogen group.
  if (s.PrintNitrogen) {
    row.Number(c.IrrTracer, 2, 9);
    row.Number(c.TracerAdded, 2, 8);
    row.Number(c.PercTracer, 2, 9);
    row.Number(c.DrainTracer, 2, 9);
    row.Number(s.ProfileTracer - c.StartTracer, 2, 8);
    row.Number(c.UreaAdded, 2, 8);
    row.Number(c.Hydrolysed, 2, 8);
    row.Number(c.Mineralized, 2, 8);
    row.Number(c.NH4Added, 2, 8);
    row.Number(c.Nitrified, 2, 8);
    row.Number(s.ProfileNH4 - c.StartNH4, 2, 8);
    row.Number(c.PrecipNO3, 2, 9);
    row.Number(c.IrrNO3, 2, 9);
    row.Number(c.NO3Added, 2, 8);
    row.Number(c.PercNO3, 2, 9);
    row.Number(c.DrainNO3, 2, 9);
    row.Number(c.NO3Uptake, 2, 8);
    row.Number(s.ProfileNO3 - c.StartNO3, 2, 8);
  }
}

}  // namespace

namespace CropSimOutput {

// Resets the month's chemical sums but not its water sums or starting profile totals. It must run
// after the monthly rows are written, otherwise they would show zeros.
void ClearMonthChemistry(CropSimState& s) {
  s.MonthUreaAdded = s.MonthTracerAdded = s.MonthNH4Added = s.MonthNO3Added = 0;
  s.MonthHydrolysed = s.MonthMineralized = s.MonthNitrified = s.MonthNO3Uptake = 0;
  s.MonthPrecipNO3 = s.MonthIrrSalt = s.MonthIrrTracer = s.MonthIrrNO3 = 0;
  s.MonthPercSalt = s.MonthPercTracer = s.MonthPercNO3 = 0;
  s.MonthDrainSalt = s.MonthDrainTracer = s.MonthDrainNO3 = 0;
}

void ClearYearChemistry(CropSimState& s) {
  s.YearUreaAdded = s.YearTracerAdded = s.YearNH4Added = s.YearNO3Added = 0;
  s.YearHydrolysed = s.YearMineralized = s.YearNitrified = s.YearNO3Uptake = 0;
  s.YearPrecipNO3 = s.YearIrrSalt = s.YearIrrTracer = 0;
  s.YearPercSalt = s.YearPercTracer = s.YearPercNO3 = 0;
  s.YearDrainSalt = s.YearDrainTracer = s.YearDrainNO3 = 0;
}


// Only reads the month's sums, so resetting them is left to the caller. The water and chemical
// rows are separate statements, and one can fail or be left out without the other.
void WriteMonthlyRows(CropSimState& State) {
  CropSimState& s = State;
  // Called inside each row's maker, so a month outside 1 to 12 is raised as an error of that row,
  // before the name is looked up.
  const auto month = [&] {
    if (s.Month < 1 || s.Month > 12) throw Errors::RuntimeError(Errors::SubscriptOutOfRange);
    return DateTime::MonthAbbreviation(s.Month);
  };
  if (s.PrintMonthly && s.MonthlyFile.IsOpen()) {
    CropSimReport::Line(s.MonthlyFile, [&] {
      Row row(month());
      row.Number(s.Year, 0, 4);
      AddWater(row, s,
               {s.MonthPET, s.MonthAET, s.MonthEvap, s.MonthTran, s.MonthInt, s.MonthPrecip, s.MonthIrrig,
                s.MonthRunoff, s.MonthInfil, s.MonthPerc, s.MonthDeepDrn, s.MonthStress, s.MonthYldRed,
                s.MonthStartWater});
      return row;
    });
  }
  if (s.PrintMonthly && (s.PrintSalinity || s.PrintNitrogen) && s.MonthlyChemFile.IsOpen()) {
    CropSimReport::Line(s.MonthlyChemFile, [&] {
      Row row(month());
      row.Number(s.Year, 0, 4);
      // Takes the same evapotranspiration, precipitation and irrigation sums as the water row, so
      // the two monthly tables agree on them.
      AddChemistry(row, s, s.MonthPET, s.MonthPrecip, s.MonthIrrig,
                   {s.MonthIrrSalt, s.MonthPercSalt, s.MonthDrainSalt, s.MonthStartSalt, s.MonthIrrTracer,
                    s.MonthTracerAdded, s.MonthPercTracer, s.MonthDrainTracer, s.MonthStartTracer,
                    s.MonthUreaAdded, s.MonthHydrolysed, s.MonthMineralized, s.MonthNH4Added,
                    s.MonthNitrified, s.MonthStartNH4, s.MonthPrecipNO3, s.MonthIrrNO3, s.MonthNO3Added,
                    s.MonthPercNO3, s.MonthDrainNO3, s.MonthNO3Uptake, s.MonthStartNO3});
      return row;
    });
  }
}

// Works like the monthly writer but on the year's sums. It has to run while the year number, the
// sums and the starting totals still belong to the year being reported.
void WriteAnnualRows(CropSimState& State) {
  CropSimState& s = State;
  if (s.PrintAnnual && s.AnnualFile.IsOpen()) {
    CropSimReport::Line(s.AnnualFile, [&] {
      // The year is the row's opening text here, where the monthly row opens with the month name
      // and adds the year as a second cell.
      Row row(Plain(s.Year, 0, 4));
      AddWater(row, s,
               {s.YearPET, s.YearAET, s.YearEvap, s.YearTran, s.YearInt, s.YearPrecip, s.YearIrrigation,
                s.YearRunoff, s.YearInfil, s.YearPerc, s.YearDeepDrn, s.YearStress, s.YearYldRed,
                s.YearStartWater});
      return row;
    });
  }
  if (s.PrintAnnual && (s.PrintSalinity || s.PrintNitrogen) && s.AnnualChemFile.IsOpen()) {
    CropSimReport::Line(s.AnnualChemFile, [&] {
      Row row(Plain(s.Year, 0, 4));
      AddChemistry(row, s, s.YearPET, s.YearPrecip, s.YearIrrigation,
                   {s.YearIrrSalt, s.YearPercSalt, s.YearDrainSalt, s.YearStartSalt, s.YearIrrTracer,
                    s.YearTracerAdded, s.YearPercTracer, s.YearDrainTracer, s.YearStartTracer,
                    s.YearUreaAdded, s.YearHydrolysed, s.YearMineralized, s.YearNH4Added,
                    s.YearNitrified, s.YearStartNH4, s.YearPrecipNO3, s.YearIrrNO3, s.YearNO3Added,
                    s.YearPercNO3, s.YearDrainNO3, s.YearNO3Uptake, s.YearStartNO3});
      return row;
    });
  }
}

}  // namespace CropSimOutput
