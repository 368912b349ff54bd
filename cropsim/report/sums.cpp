// Year and month sums of the day's water and chemistry terms: plain running
// totals that the annual and monthly rows, the second detailed budget row and
// the graph row print. The run loop zeroes the water sums at each period start;
// the chemistry sums are zeroed when the period's rows have been written
// (period_rows.cpp).

#include "cropsim/process/Processes.h"
#include "cropsim/report/cells.h"

namespace CropSimOutput {

void AddDaySums(CropSimState& State) {
  using namespace CropSimRows;
  CropSimState& s = State;
  const double precipitation = Today(s.DailyPrecipitation, s.DayNumber);
  const double infiltration = LayerOf(s, 1).Inflow;
  const double deepDrainage = LayerOf(s, s.LayerCount).Outflow;

  // Year sums, for the outputs that print them. YearIrrigation and YearIrrNO3
  // grow in the irrigation and solute processes every day, because the yearly
  // irrigation limits read them whatever output is chosen.
  if (s.PrintAnnual || s.PrintLevel > 0 || s.PrintGraph) {
    s.YearAET += s.ActualET;
    s.YearEvap += s.SoilEvap;
    s.YearTran += s.ActualTran;
    s.YearInt += s.EvapInt;
    s.YearPrecip += precipitation;
    s.YearPerc += s.Percolation;
    s.YearDeepDrn += deepDrainage;
    s.YearPET += s.TodayPET;
    s.YearRunoff += s.Runoff;
    s.YearStress += s.TranspirationRatio;
    s.YearYldRed += s.YieldReduction;
    s.YearInfil += infiltration;

    s.YearUreaAdded += s.UreaAdded;
    s.YearTracerAdded += s.TracerAdded;
    s.YearNH4Added += s.NH4Added;
    s.YearNO3Added += s.NO3Added;
    s.YearHydrolysed += s.Hydrolysed;
    s.YearMineralized += s.Mineralized;
    s.YearNitrified += s.NitrifiedDay;
    s.YearNO3Uptake += s.NO3UptakeDay;
    s.YearPrecipNO3 += s.PrecipNO3;
    s.YearIrrSalt += s.IrrSalt;
    s.YearIrrTracer += s.IrrTracer;
    s.YearPercSalt += s.PercSalt;
    s.YearPercTracer += s.PercTracer;
    s.YearPercNO3 += s.PercNO3;
    s.YearDrainSalt += s.DrainSalt;
    s.YearDrainTracer += s.DrainTracer;
    s.YearDrainNO3 += s.DrainNO3;
  }

  if (s.PrintMonthly) {
    s.MonthPET += s.TodayPET;
    s.MonthAET += s.ActualET;
    s.MonthEvap += s.SoilEvap;
    s.MonthTran += s.ActualTran;
    s.MonthInt += s.EvapInt;
    s.MonthPrecip += precipitation;
    s.MonthIrrig += s.IrrigationDepth;
    s.MonthRunoff += s.Runoff;
    s.MonthPerc += s.Percolation;
    s.MonthDeepDrn += deepDrainage;
    s.MonthStress += s.TranspirationRatio;
    s.MonthYldRed += s.YieldReduction;
    s.MonthInfil += infiltration;

    s.MonthUreaAdded += s.UreaAdded;
    s.MonthTracerAdded += s.TracerAdded;
    s.MonthNH4Added += s.NH4Added;
    s.MonthNO3Added += s.NO3Added;
    s.MonthHydrolysed += s.Hydrolysed;
    s.MonthMineralized += s.Mineralized;
    s.MonthNitrified += s.NitrifiedDay;
    s.MonthNO3Uptake += s.NO3UptakeDay;
    s.MonthPrecipNO3 += s.PrecipNO3;
    s.MonthIrrSalt += s.IrrSalt;
    s.MonthIrrTracer += s.IrrTracer;
    s.MonthIrrNO3 += s.IrrNO3;
    s.MonthPercSalt += s.PercSalt;
    s.MonthPercTracer += s.PercTracer;
    s.MonthPercNO3 += s.PercNO3;
    s.MonthDrainSalt += s.DrainSalt;
    s.MonthDrainTracer += s.DrainTracer;
    s.MonthDrainNO3 += s.DrainNO3;
  }
}

}  // namespace CropSimOutput
