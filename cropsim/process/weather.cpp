// Date and weather of each simulated day.

#include "common/DateTime.h"
#include "common/ErrorNumber.h"
#include "cropsim/process/Processes.h"

namespace CropSimProcess {

namespace {

// A temperature reading that counts: above the missing marker and not the
// 99.99 that some weather files use for "not recorded".
bool Valid(double Value) { return Value > MissingValue && Value != 99.99; }

// Fills a missing temperature of DayNumber from the last valid reading before
// it and the next valid one after it. A filled value never moves the anchors.
void FillTemperature(DailySeries& Daily, int32_t DayNumber, double& Last, double& LastDay,
                     double& Next, double& NextDay) {
  double& today = Daily[DayNumber - 1];
  if (Valid(today)) {
    Last = today;
    LastDay = DayNumber;
    return;
  }
  for (int32_t i = DayNumber; i <= 366; ++i) {
    Next = Daily[i - 1];
    NextDay = i;
    if (Valid(Next)) break;
  }
  if (!Valid(Last)) {
    if (Valid(Next)) today = Next;
  } else if (!Valid(Next)) {
    today = Last;
  } else {
    // The anchors run on across yearly blocks, so the last reading may stand on
    // the same day number as the next one.
    if (NextDay == LastDay) throw NumberedError(11, "Division by zero", "CropSim");
    today = Last + (DayNumber - LastDay) * (Next - Last) / (NextDay - LastDay);
  }
}

// Digits of a whole number, zero-padded to Width.
std::string Padded(int32_t Value, std::size_t Width) {
  std::string digits = std::to_string(Value < 0 ? -static_cast<int64_t>(Value) : Value);
  if (digits.size() < Width) digits.insert(0, Width - digits.size(), '0');
  return Value < 0 ? "-" + digits : digits;
}

}  // namespace

void StartWeatherRun(CropSimState& State) {
  State.TMaxLast = State.TMaxNext = MissingValue;
  State.TMinLast = State.TMinNext = MissingValue;
  State.TMaxLastDay = State.TMaxNextDay = State.TMinLastDay = State.TMinNextDay = 0;
}

void PrepareDay(CropSimState& State) {
  State.DateText =
      DateTime::MonthAbbreviation(State.Month) + " " + Padded(State.Day, 2) + ", " + Padded(State.Year, 4);
  State.DayNumber = DateTime::DayOfYear(State.Day, State.Month, State.Year);
  if (State.DayNumber < 1 || State.DayNumber > 366)
    throw NumberedError(9, "Subscript out of range", "CropSim");
  const int32_t d = State.DayNumber;

  double& precipitation = State.DailyPrecipitation[d - 1];
  if (precipitation < 0 || precipitation == 99.99) precipitation = 0;

  for (SoilLayer& layer : State.Layers) layer.FrostFactor = 1;

  FillTemperature(State.DailyMaximumTemperature, d, State.TMaxLast, State.TMaxLastDay,
                  State.TMaxNext, State.TMaxNextDay);
  FillTemperature(State.DailyMinimumTemperature, d, State.TMinLast, State.TMinLastDay,
                  State.TMinNext, State.TMinNextDay);

  // The 5-day mean air temperature, deg C.
  constexpr double kFahrenheitToCelsius = 0.5555555555555556;  // 5/9
  double t = ((State.DailyMaximumTemperature[d - 1] + State.DailyMinimumTemperature[d - 1]) * 0.5 - 32) *
             kFahrenheitToCelsius;
  if (State.TempCount >= 5) {
    State.SoilTemperature += (t - State.TempWindow[0]) / 5;
    for (int k = 0; k < 4; ++k) State.TempWindow[k] = State.TempWindow[k + 1];
    State.TempWindow[4] = t;
  } else {
    State.TempCount += 1;
    State.TempWindow[State.TempCount - 1] = t;
    State.SoilTemperature = ((State.TempCount - 1) * State.SoilTemperature + t) / State.TempCount;
  }
}

bool FreezeApplies(const CropSimState& State) {
  double high = State.DailyMaximumTemperature[State.DayNumber - 1];
  double low = State.DailyMinimumTemperature[State.DayNumber - 1];
  return high - low > 0 && high > MissingValue && low > MissingValue;
}

void DailyPotentialET(CropSimState& State) {
  const double estimated = State.DailyPET[State.DayNumber - 1];
  const double coefficient = State.PETCoefficient[State.Month - 1];
  if (estimated != 9.99 && estimated > 0)
    State.TodayPET = estimated * coefficient;
  else
    State.TodayPET = State.MonthlyEvaporation[State.Month - 1] * coefficient;
}

}  // namespace CropSimProcess
