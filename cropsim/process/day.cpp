// The processes of one day, in the order the model has always run them. The run
// loop calls this after the day's date and weather are prepared; the process
// tests call it too, so that they exercise the same order.

#include "cropsim/process/Processes.h"

namespace CropSimProcess {

void DayProcesses(CropSimState& State) {
  CropSimState& s = State;
  if (s.PrintNitrogen) NitrogenTransformations(s);
  if (FreezeApplies(s)) SnowAndFrost(s);
  DailyPotentialET(s);
  RootsAndSalineWiltingPoint(s);
  IrrigationInterceptionRunoff(s);
  EvaporationAndTranspiration(s);
  if (s.PrintNitrogen) NitrateUptake(s);
  CropResponse(s);
  WaterTable(s);
  Redistribution(s);
  Solutes(s);
  ObservedReplacement(s);
  DayTotals(s);
}

}  // namespace CropSimProcess
