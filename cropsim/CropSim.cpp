#include "cropsim/CropSim.h"

#include <algorithm>
#include <filesystem>

#include "common/DateTime.h"
#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "cropsim/Curves.h"
#include "cropsim/input/InputLines.h"
#include "cropsim/input/Reader.h"
#include "cropsim/process/ProcessParts.h"
#include "cropsim/process/Processes.h"

namespace {

// What one reading pass met.
struct PassOutcome {
  CropSimInput::PassEnd End = CropSimInput::PassEnd::EndOfFile;
  std::string Error;      // why the pass could not be read; empty when it was
  std::string Message;    // the same without the "Input Error: " label
  bool CutShort = false;  // the input ended inside a block
};

PassOutcome ReadPassChecked(CropSimInput::InputReader& Reader, bool FirstPass) {
  try {
    return {Reader.ReadPass(FirstPass), {}, {}, false};
  } catch (const CropSimInput::InputError& error) {
    return {CropSimInput::PassEnd::EndOfFile, error.Description, error.Message, error.EndOfInput};
  } catch (const Errors::ExitProcedure&) {
    throw;
  } catch (...) {
    // A run-time error inside a block (a texture the soil equations cannot
    // take, an I/O failure): reported under the reader's name.
    NumberedError error = Errors::ToNumberedError(std::current_exception());
    Errors::ErrorHandler(Errors::ProcedureText("CropSim", "ReadInput", {Errors::Arg(FirstPass)}), error);
    const std::string message = " ***ERROR*** " + error.Description;
    return {CropSimInput::PassEnd::EndOfFile, message, message, false};
  }
}

}  // namespace

// Per-run working parts that the public header need not show.
struct CropSim::Run {
  CropSimInput::InputLines Input;
  bool Failed = false;
  bool FailureNoted = false;  // the first run-time failure is in InputErrors()
  std::string EarlyEnd;       // why the input ran out before its STOP line
  OutputFailure WriteFailure;  // the first failed write of the run's tables
};

LibraryContext& CropSim::Context() {
  static LibraryContext context = [] {
    LibraryContext c;
    c.FileName = "CropSim";
    c.DecimalPoint = ".";
    // The library is linked into its program: its default event log lives
    // beside that program.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) c.Folder = program.parent_path().string();
    return c;
  }();
  return context;
}

CropSim::CropSim() {
  LibraryScope scope(Context());
  CropSimCurves::SetDefaults(state_);
}

CropSim::~CropSim() = default;

void CropSim::SetEventLogInformation(const std::string& EventLogFile, const std::string& ReportEMail,
                                     const std::string& AppName) {
  Errors::SetEventLogInformation(Context(), EventLogFile, ReportEMail, AppName);
}

void CropSim::AddListener(CropSimListener* Listener) { listeners_.Add(Listener); }

void CropSim::RemoveListener(CropSimListener* Listener) { listeners_.Remove(Listener); }

void CropSim::RaiseSimulatingDate(int32_t Month, int32_t Year) {
  listeners_.Raise([&](CropSimListener& l) { l.SimulatingDate(Month, Year, state_.CancelSimulation); });
}

void CropSim::RaiseSetSimulationRange(double StartDate, double EndDate) {
  listeners_.Raise([&](CropSimListener& l) { l.SetSimulationRange(StartDate, EndDate); });
}

void CropSim::InputFailure(const std::string& Message) {
  inputErrors_.push_back(Message);
  run_->Failed = true;
  if (state_.DetailFile.IsOpen()) Errors::Step([&] { state_.DetailFile.WriteLine(Message); });
}

void CropSim::RunFailure(const std::string& Reason) {
  run_->Failed = true;
  if (run_->FailureNoted) return;
  run_->FailureNoted = true;
  const std::string where = state_.DateText.empty() ? std::string() : " on " + state_.DateText;
  InputFailure("The run failed" + where + ": " + (Reason.empty() ? "a step could not be done." : Reason));
}

bool CropSim::ReadInput(bool FirstPass) {
  const bool atEnd = run_->Input.AtEnd();
  CropSimInput::InputReader reader(state_, run_->Input, [this](double start, double end) {
    RaiseSetSimulationRange(start, end);
  });
  const PassOutcome pass = ReadPassChecked(reader, FirstPass);
  if (pass.Error.empty() && pass.End == CropSimInput::PassEnd::Go) return true;
  state_.CancelSimulation = true;
  if (pass.Error.empty() && pass.End == CropSimInput::PassEnd::Stop) return false;
  if (!FirstPass && (pass.Error.empty() || pass.CutShort)) {
    // The input ran out before its STOP line: the years read so far stand.
    run_->EarlyEnd = !pass.Error.empty() ? pass.Message
                     : atEnd             ? "the input ends without a STOP line."
                                         : "the input ends before the GO line of its next yearly block.";
    return false;
  }
  InputFailure(FirstPass ? pass.Error : "The run stopped after " + state_.DateText + ": " + pass.Error);
  return false;
}

bool CropSim::CheckInput() {
  CropSimState check(state_);  // its output files are closed: the check writes nothing
  CropSimInput::InputReader reader(check, run_->Input, nullptr);
  bool fine = true;
  for (bool first = true;; first = false) {
    const PassOutcome pass = ReadPassChecked(reader, first);
    if (pass.Error.empty() && pass.End == CropSimInput::PassEnd::Go) continue;
    // A later year cut short is no input error: the run ends early there.
    if (!pass.Error.empty() && (first || !pass.CutShort)) {
      inputErrors_.push_back(pass.Error);
      fine = false;
    }
    break;
  }
  run_->Input.Rewind();
  return fine;
}

SimulationResult CropSim::FailBeforeRun() {
  run_->Failed = true;
  WriteFailureFile(state_.BaseName + ".bdg", inputErrors_);
  return SimulationResult::Failed;
}

SimulationResult CropSim::Simulate(const std::string& FileName) {
  inputErrors_.clear();
  warnings_.clear();
  if (!IsRegularFile(FileName)) {
    // A folder, a pipe or a device is never read as an input (a pipe would
    // hold the run waiting for a writer).
    if (FileName.empty()) inputErrors_.push_back("No input file given.");
    else if (FileUtilities::NotRegularFile(FileName))
      inputErrors_.push_back("The input file " + FileName + " is not a regular file.");
    else inputErrors_.push_back("The input file " + FileName + " does not exist.");
    return SimulationResult::Failed;
  }
  Run run;
  run_ = &run;
  SimulationResult result = SimulationResult::Failed;
  bool completed = false;
  Errors::Trap(Context(), "CropSim", "Simulate", {Errors::Arg(FileName)}, [&] {
    result = RunSimulation(FileName);
    completed = true;
  });
  CloseFiles();
  run_ = nullptr;
  if (!completed) return SimulationResult::Failed;
  return result;
}

double CropSim::SCSRunoff(double P, double CanopyValue) {
  return Errors::Trap(Context(), "CropSim", "SCSRunoff", {Errors::Arg(P), Errors::Arg(CanopyValue)},
                      [&] { return CropSimProcess::SCSRunoff(state_, P, CanopyValue); }, 0.0);
}

std::array<OutputFile*, 11> CropSim::Files() {
  CropSimState& s = state_;
  return {&s.DailyFile, &s.DailyChemFile,  &s.MonthlyFile,    &s.MonthlyChemFile, &s.AnnualFile, &s.AnnualChemFile,
          &s.DetailFile, &s.DetailChemFile, &s.IrrigationFile, &s.GraphFile,       &s.PondFile};
}

void CropSim::CloseFiles() {
  for (OutputFile* file : Files()) {
    if (file->IsOpen()) {
      const OutputTimeSpan timed(file == &state_.PondFile ? nullptr : outputTimer_);
      if (!Errors::Step([&] { file->Close(); })) run_->Failed = true;
    }
    file->ShareFailure(nullptr);  // the run's record ends with the run
  }
}

bool CropSim::StoppedByWriteFailure() {
  const OutputFailure& failure = run_->WriteFailure;
  if (failure.Error == 0) return false;
  // Reported once when it happened; the run stops with it as its error.
  RunFailure(Errors::ErrnoError(failure.Error, failure.Path).Description);
  state_.CancelSimulation = true;
  return true;
}

void CropSim::Step(const std::function<void()>& Statement) {
  std::string reason;
  if (!RunStep(Statement, reason)) RunFailure(reason);
}

SimulationResult CropSim::RunSimulation(const std::string& FileName) {
  using namespace CropSimProcess;
  using namespace CropSimOutput;
  CropSimState& s = state_;

  s.MonthlyWeight.fill(0);
  for (auto& month : s.DailyAverages) month.fill(DailySums{});

  // The dates and the soil profile belong to the input being run: an input
  // without them fails even on an object that ran another input before.
  s.Year = 0;
  s.DateText.clear();
  s.LayerCount = s.LastConductingLayer = 0;
  s.Layers.clear();
  // Stores that belong to one run and that the input does not set.
  s.InterceptionStorage = 0;
  s.UreaPool = 0;
  s.UptakeDemand = 0;

  s.InputFileName = FileName;
  s.BaseName = OutputBase(FileName);
  const std::string& base = s.BaseName;

  // The whole input is read and checked before any output is touched: an input
  // that cannot be run leaves the outputs of an earlier run as they were.
  if (!Errors::Step([&] { run_->Input.Load(FileName); })) {
    inputErrors_.push_back("The input file " + FileName + " cannot be read.");
    return FailBeforeRun();
  }
  if (!CheckInput()) return FailBeforeRun();

  DeleteQuietly(base + ".pin");
  // A full disk stops the run at the first failed write, with that one error.
  for (OutputFile* file : Files()) file->ShareFailure(&run_->WriteFailure);
  Output([&] {
    Step([&] { s.DetailFile.Create(base + ".bdg"); });
    Step([&] { s.DetailChemFile.Create(base + ".bchm"); });
  });
  Step([&] { s.PondFile.Create(base + ".fpin"); });

  // The header part and the first yearly block. An input that cannot be run
  // leaves its message in the detailed budget file and nothing is simulated.
  bool go = ReadInput(true);
  if (run_->Failed || !go) return SimulationResult::Failed;

  const bool chemistry = s.PrintSalinity || s.PrintNitrogen;
  const OptionalOutput optional[] = {
      {&s.AnnualFile, s.PrintAnnual, ".anl"},
      {&s.AnnualChemFile, s.PrintAnnual && chemistry, ".achm"},
      {&s.MonthlyFile, s.PrintMonthly, ".mon"},
      {&s.MonthlyChemFile, s.PrintMonthly && chemistry, ".mchm"},
      {&s.DailyFile, s.PrintDaily, ".dly"},
      {&s.DailyChemFile, s.PrintDaily && chemistry, ".dchm"},
      {&s.IrrigationFile, s.PrintIrrigation, ".irr"},
      {&s.GraphFile, s.PrintGraph, ".grf"},
  };
  Output([&] {
    OpenOptionalOutputs(base, optional, [&](const std::function<void()>& create) { Step(create); });
    Step([&] { Headers(); });
  });

  // Run start.
  s.CancelSimulation = false;
  bool cancelledByHost = false;
  s.YieldReduction = 0;
  s.SnowWater = 0;
  StartWeatherRun(s);
  s.GreennessLoss = 0;
  s.Canopy = s.DailyCanopy[s.StartDOY - 1];
  s.LastDailyCanopy = s.Canopy;
  s.Greenness = s.DailyGreenness[s.StartDOY - 1];
  s.LastUptakeFraction = s.DailyUptake[s.StartDOY - 1];

  // Profile totals: the profile proper, then the image layer.
  s.ProfileWater = s.ProfileNO3 = s.ProfileNH4 = s.ProfileTracer = s.ProfileSalt = 0;
  for (int32_t i = 1; i <= s.LastConductingLayer; ++i) {
    SoilLayer& layer = s.Layers[i - 1];
    s.ProfileWater += layer.Moisture;
    s.ProfileNO3 += layer.NO3;
    s.ProfileNH4 += layer.NH4;
    s.ProfileTracer += layer.Tracer;
    s.ProfileSalt += layer.Salt;
    layer.MoisturePercent = 100 * layer.Moisture / layer.EffectiveThickness;
  }
  SoilLayer& image = s.Layers[s.LayerCount - 1];
  s.TotalWater = s.ProfileWater + image.Moisture;
  image.MoisturePercent = 100 * image.Moisture / image.EffectiveThickness;

  while (!s.CancelSimulation) {
    s.MoistureIndex = s.SalinityIndex = s.NH4Index = s.NO3Index = s.TracerIndex = s.ApplicationIndex = 1;
    for (SoilLayer& layer : s.Layers) layer.YearTranspiration = layer.YearInflow = layer.YearOutflow = 0;
    s.YearPET = s.YearAET = s.YearEvap = s.YearTran = s.YearInt = s.YearPrecip = s.YearIrrigation =
        s.YearRunoff = s.YearInfil = s.YearPerc = s.YearDeepDrn = s.YearStress = s.YearYldRed = 0;
    ClearYearChemistry(s);
    s.YearStartWater = s.ProfileWater;
    s.YearStartNO3 = s.ProfileNO3;
    s.YearStartNH4 = s.ProfileNH4;
    s.YearStartTracer = s.ProfileTracer;
    s.YearStartSalt = s.ProfileSalt;
    Output([&] {
      if (s.PrintGraph) StartGraphYear(s);
      if (s.IrrigationOn && s.PrintIrrigation) Step([&] { s.IrrigationFile.WriteLine(""); });
      if (s.Echo) Step([&] { s.DetailFile.WriteLine("\f"); });
      Step([&] { YearlyHeader(); });
    });
    MonthlyReleaseWeights(s);
    if (s.CurveNumberFallow > 0) s.Layer2FCDepth = s.Layers[1].FieldCapacity * s.Layers[1].EffectiveThickness;

    for (s.Month = s.StartMonth; s.Month <= s.EndMonth; ++s.Month) {
      RaiseSimulatingDate(s.Month, s.Year);
      if (s.CancelSimulation) {
        cancelledByHost = true;
        break;
      }
      s.MonthPET = s.MonthAET = s.MonthEvap = s.MonthTran = s.MonthInt = s.MonthPrecip = s.MonthIrrig =
          s.MonthRunoff = s.MonthInfil = s.MonthPerc = s.MonthDeepDrn = s.MonthStress = s.MonthYldRed = 0;
      ClearMonthChemistry(s);
      s.MonthStartWater = s.ProfileWater;
      s.MonthStartNO3 = s.ProfileNO3;
      s.MonthStartNH4 = s.ProfileNH4;
      s.MonthStartTracer = s.ProfileTracer;
      s.MonthStartSalt = s.ProfileSalt;

      const int32_t days = DateTime::DaysInMonth(s.Month, s.Year);
      for (s.Day = s.StartDay; s.Day <= days; ++s.Day) {
        if (s.PrintLevel > 0) Output([&] { Step([&] { s.DetailFile.WriteLine(""); }); });
        s.DayStartTotalWater = s.TotalWater;
        s.DayStartWater = s.ProfileWater;
        s.DayStartNH4 = s.ProfileNH4;
        s.DayStartNO3 = s.ProfileNO3;
        s.DayStartTracer = s.ProfileTracer;
        s.DayStartSalt = s.ProfileSalt;
        s.IrrigationDepth = 0;

        // The day's processes in their order.
        Step([&] { PrepareDay(s); });
        if (s.DayNumber < 1) continue;  // the date could not be prepared
        DayProcesses(s);
        AddDaySums(s);
        Output([&] { WriteDayRows(s); });
        WritePondRow(s);
        if (StoppedByWriteFailure()) break;

        if (s.DayNumber == s.EndDOY) break;
      }
      Output([&] { WriteMonthlyRows(s); });
      s.StartDay = 1;
    }
    Output([&] { WriteAnnualRows(s); });

    if (!s.CancelSimulation) {
      if (s.Echo) Output([&] { Step([&] { s.DetailFile.WriteLine("\f"); }); });
      ReadInput(false);
    }
  }

  // End of the run. An input that ran out is told after the last detailed row.
  if (!run_->EarlyEnd.empty()) {
    warnings_.push_back(EarlyEndWarning(s.DateText, run_->EarlyEnd, false));
    if (s.DetailFile.IsOpen()) Step([&] { s.DetailFile.WriteLine(warnings_.back()); });
  }
  Output([&] { WriteAverages(s); });
  CloseFiles();
  StoppedByWriteFailure();  // a failure of the last writes is the run's error too
  if (s.PrintLevel < 1 && !s.Echo && inputErrors_.empty() && warnings_.empty()) {
    DeleteQuietly(base + ".bdg");
    DeleteQuietly(base + ".bchm");
  }
  if (run_->Failed) return SimulationResult::Failed;
  if (cancelledByHost) return SimulationResult::Cancelled;
  return run_->EarlyEnd.empty() ? SimulationResult::Completed : SimulationResult::EndedEarly;
}
