// The line loop of the input reader and the blocks of the header part.

#include "cropsim/input/Reader.h"

#include <cctype>
#include <cmath>

#include "common/DateTime.h"
#include "cropsim/Curves.h"
#include "cropsim/process/ProcessParts.h"
#include "soilcalc/SoilHydrologyCalculations.h"

namespace CropSimInput {

namespace {

// The casts to unsigned char are needed because tolower is undefined for negative values, which
// bytes above 127 can be in a plain char. Only the start of the line is compared, so text after
// the keyword does not matter.
bool StartsWithNoCase(const std::string& Line, std::string_view Prefix) {
  if (Line.size() < Prefix.size()) return false;
  for (std::size_t i = 0; i < Prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(Line[i])) !=
        std::tolower(static_cast<unsigned char>(Prefix[i])))
      return false;
  return true;
}

// Only spaces count here, and an empty line is blank too. A line holding a tab is not blank for
// this test, although SplitTokens treats tabs as separators.
bool IsBlankLine(const std::string& Line) {
  return Line.find_first_not_of(' ') == std::string::npos;
}

// None stands for a line that matches no pattern. A new keyword needs an entry here, one in
// kKeywords and a case in ReadPass.
enum class Keyword {
  None, Canopy, Dates, Echo, Files, Freeze, Go, Interception, Irrigation, Layers, Moisture, Monthly,
  Noecho, PotentialEvap, Greenness, PrintOptions, Precipitation, AirTemperature, RootDepths,
  RootDistribution, Runoff, Salinity, CurveNumbers, SoilEquations, SoilProperties, Stop, Stress,
  Title, Tolerance, YieldSusceptibility, Nutrient, NH4, NO3, Tracer, ChemicalUptake, UserInformation,
  WaterTable, WPFactor
};

// The keyword patterns in the order they are tested: the first match wins.
constexpr std::pair<std::string_view, Keyword> kKeywords[] = {
    {"Canopy", Keyword::Canopy},
    {"Dates", Keyword::Dates},
    {"Echo", Keyword::Echo},
    {"Files", Keyword::Files},
    {"Freeze", Keyword::Freeze},
    {"Go", Keyword::Go},
    {"Interception", Keyword::Interception},
    {"Irrigation", Keyword::Irrigation},
    {"Layers", Keyword::Layers},
    {"Moisture", Keyword::Moisture},
    {"Monthly", Keyword::Monthly},
    {"Noecho", Keyword::Noecho},
    {"Potential Evap", Keyword::PotentialEvap},
    {"Greenness", Keyword::Greenness},
    {"Print Options", Keyword::PrintOptions},
    {"Precipitation", Keyword::Precipitation},
    {"Air Temperature", Keyword::AirTemperature},
    {"Root Depths", Keyword::RootDepths},
    {"Root Distribution", Keyword::RootDistribution},
    {"Runoff", Keyword::Runoff},
    {"Salinity", Keyword::Salinity},
    {"SCS CN", Keyword::CurveNumbers},
    {"Soil Equations", Keyword::SoilEquations},
    {"Soil Properties", Keyword::SoilProperties},
    {"STOP", Keyword::Stop},
    {"Stress", Keyword::Stress},
    {"Title", Keyword::Title},
    {"Tolerance", Keyword::Tolerance},
    {"Yield Susceptibility", Keyword::YieldSusceptibility},
    {"Nutrient", Keyword::Nutrient},
    {"NH4", Keyword::NH4},
    {"NO3", Keyword::NO3},
    {"Tracer", Keyword::Tracer},
    {"Chemical Uptake", Keyword::ChemicalUptake},
    {"User Information", Keyword::UserInformation},
    {"Water Table", Keyword::WaterTable},
    {"WP Factor", Keyword::WPFactor},
};

// No pattern in the table is at present the beginning of another, so the order decides nothing
// yet. A shorter pattern such as "Soil" would have to stand after "Soil Equations" and "Soil
// Properties", or it would hide them.
Keyword Match(const std::string& Line) {
  for (const auto& [pattern, keyword] : kKeywords)
    if (StartsWithNoCase(Line, pattern)) return keyword;
  return Keyword::None;
}

}  // namespace

// Messages are dropped silently while the detail file is not open, so a caller need not test for
// it.
void InputReader::Detail(const std::string& Line) {
  if (s_.DetailFile.IsOpen()) s_.DetailFile.WriteLine(Line);
}

// Takes lines from where the last pass stopped and runs the handler of the keyword each one starts
// with. Handlers read their own value lines from in_, so the loop next sees the line after the
// block. GO returns at once and leaves the following lines for the next pass. Only the
// observations and the irrigation and runoff settings are reset at the start; other values stay as
// they are until a block changes them.
PassEnd InputReader::ReadPass(bool FirstPass) {
  // Pass start: what each pass sets afresh.
  s_.ObservedMoistureCount = s_.ObservedSalinityCount = s_.ObservedAmmoniumCount =
      s_.ObservedNitrateCount = s_.ObservedTracerCount = 0;
  s_.ObservedMoisture.clear();
  s_.ObservedSalinity.clear();
  s_.ObservedAmmonium.clear();
  s_.ObservedNitrate.clear();
  s_.ObservedTracer.clear();
  s_.LastIrrigationDay = 0;
  s_.IrrigationOn = false;
  s_.SprinklerIrrigation = false;
  s_.UseObservedRunoff = false;

  // Gives an empty file its own message. On a later pass, having no lines left is a normal end and
  // returns EndOfFile.
  if (FirstPass && in_.AtEnd()) throw InputError("the input file is empty.");

  while (auto next = in_.ReadLine()) {
    const std::string line = *next;
    // Three leading spaces or three asterisks mark a comment. A line indented by one or two spaces
    // is not a comment, but it cannot match a keyword either, since patterns are compared from the
    // first character; it ends up under None.
    bool comment = IsBlankLine(line) || line.rfind("   ", 0) == 0 || line.rfind("***", 0) == 0;
    if (!comment) {
      switch (Match(line)) {
        case Keyword::Go:
          // A year of 0 means that no dates have been set. The check waits for GO because the
          // blocks before it may come in varying order.
          if (s_.Year == 0) throw InputError::Labelled(" ***ERROR*** ", "BEGINNING &/OR ENDING DATE NOT SET");
          if (s_.LayerCount < 2)
            throw InputError(
                "the soil profile needs at least two layer records (the evaporative "
                "layer and the image layer below the profile).");
          return PassEnd::Go;
        case Keyword::Stop:
          if (FirstPass) throw InputError("the input stops before its first yearly block ends with GO.");
          return PassEnd::Stop;
        case Keyword::Canopy:
          CropCurve(s_.CanopyCount, s_.CanopyPoints, s_.DailyCanopy, true, "Canopy");
          {
            double sum = 0;
            for (double v : s_.DailyCanopy) sum += v;
            // The divisor is 366 in every year, the highest day number that CheckedDayOfYear
            // accepts. Without canopy points the average is 0, whatever the daily array holds.
            s_.AverageCanopyCover = s_.CanopyCount > 0 ? sum / 366 : 0;
          }
          // The susceptibility values follow the curve points in the file, so this call must stay
          // after CropCurve: both read on from the same cursor.
          Susceptibility(s_.CanopySusceptibilityCount, s_.CanopySusceptibilityX,
                         s_.CanopySusceptibilityY, true);
          break;
        case Keyword::Dates: Dates(); break;
        case Keyword::Echo: s_.Echo = true; break;
        case Keyword::Files: TextLines(s_.FileLines, s_.FileLineCount, FirstPass); break;
        case Keyword::Freeze: Freeze(); break;
        case Keyword::Interception: Interception(); break;
        case Keyword::Irrigation: Irrigation(); break;
        case Keyword::Layers: LayersBlock(); break;
        case Keyword::Moisture: Observed(s_.ObservedMoistureCount, s_.ObservedMoisture, "Moisture"); break;
        case Keyword::Monthly: Monthly(); break;
        case Keyword::Noecho: s_.Echo = false; break;
        case Keyword::PotentialEvap: Weather(&s_.DailyPET, nullptr, "Potential Evap"); break;
        case Keyword::Greenness:
          CropCurve(s_.GreennessCount, s_.GreennessPoints, s_.DailyGreenness, true, "Greenness");
          Susceptibility(s_.GreennessSusceptibilityCount, s_.GreennessSusceptibilityX,
                         s_.GreennessSusceptibilityY, false);
          break;
        case Keyword::PrintOptions: PrintOptions(line, FirstPass); break;
        case Keyword::Precipitation: Weather(&s_.DailyPrecipitation, nullptr, "Precipitation"); break;
        case Keyword::AirTemperature:
          // The order of the two targets matters: maximum first, minimum second. Blocks with a
          // single series pass nullptr for the second.
          Weather(&s_.DailyMaximumTemperature, &s_.DailyMinimumTemperature, "Air Temperature");
          break;
        case Keyword::RootDepths:
          CropCurve(s_.RootDepthCount, s_.RootDepthPoints, s_.DailyRootDepth, true, "Root Depths");
          break;
        case Keyword::RootDistribution: RootDistribution(); break;
        case Keyword::Runoff: Runoff(); break;
        case Keyword::Salinity: Observed(s_.ObservedSalinityCount, s_.ObservedSalinity, "Salinity"); break;
        case Keyword::CurveNumbers: CurveNumbers(); break;
        case Keyword::SoilEquations: SoilEquations(line); break;
        case Keyword::SoilProperties: SoilProperties(line); break;
        case Keyword::Stress: Stress(); break;
        case Keyword::Title: Title(); break;
        case Keyword::Tolerance: Tolerance(); break;
        case Keyword::YieldSusceptibility:
          CropCurve(s_.YieldSusceptibilityCount, s_.YieldSusceptibilityPoints,
                    s_.DailyYieldSusceptibility, true, "Yield Susceptibility");
          break;
        case Keyword::Nutrient: Nutrient(); break;
        case Keyword::NH4: Observed(s_.ObservedAmmoniumCount, s_.ObservedAmmonium, "NH4"); break;
        case Keyword::NO3: Observed(s_.ObservedNitrateCount, s_.ObservedNitrate, "NO3"); break;
        case Keyword::Tracer: Observed(s_.ObservedTracerCount, s_.ObservedTracer, "Tracer"); break;
        case Keyword::ChemicalUptake:
          CropCurve(s_.UptakeCount, s_.UptakePoints, s_.DailyUptake, false, "Chemical Uptake");
          break;
        case Keyword::UserInformation: TextLines(s_.UserInfo, s_.UserInfoCount, FirstPass); break;
        case Keyword::WaterTable: WaterTable(); break;
        case Keyword::WPFactor: WPFactor(); break;
        case Keyword::None:
          // An unknown line is no error. Value lines that no handler consumed also arrive here,
          // and they are reported only while echo is on; the line itself follows from the echo
          // below.
          if (s_.Echo) Detail(" *** OPTION NOT RECOGNIZED: ");
          break;
      }
    }
    // Runs after the handler, so messages a block writes come before its keyword line. An Echo
    // line is itself echoed and a Noecho line is not. GO and STOP return before this point, and
    // value lines read by a handler do not pass through here.
    if (!line.empty() && s_.Echo) Detail(line);
  }
  // Reaching the end without GO is an error only on the first pass, when no yearly block has been
  // completed. Later it tells the caller that the years have run out.
  if (FirstPass) throw InputError("the input ends before its first yearly block ends with GO.");
  return PassEnd::EndOfFile;
}

int32_t InputReader::ReadCount(const char* Block, bool AllowNegative) {
  int32_t count = in_.ReadWhole(Block);
  // The upper limit holds even when negative counts are allowed, because callers multiply the
  // count and size tables from it.
  if (count > kLargestCount)
    throw InputError(std::string("the count ") + Plain(count) + " of the \"" + Block + "\" block is too large.");
  if (count < 0 && !AllowNegative)
    throw InputError(std::string("the count ") + Plain(count) + " of the \"" + Block + "\" block is negative.");
  return count;
}

// Reads all pairs as one run of numbers, so a pair may be split between two lines: "10 0.5 20"
// followed by "0.8" gives day 10 with 0.5 and day 20 with 0.8. Count must not be negative:
// converted to size_t it would become huge, and ReadNumbers would report an input that ends too
// early.
std::vector<DayValue> InputReader::ReadPairs(int32_t Count, const char* Block) {
  std::vector<double> values = in_.ReadNumbers(2 * static_cast<std::size_t>(Count), Block);
  std::vector<DayValue> pairs(Count);
  for (int32_t k = 0; k < Count; ++k) {
    pairs[k].Day = WholeNumber(values[2 * k], Block);
    pairs[k].Value = values[2 * k + 1];
  }
  return pairs;
}

int32_t InputReader::CheckedDayOfYear(int32_t Day, int32_t Month, int32_t Year, const char* Block) {
  // The month is tested before DayOfYear is called with it. A month outside 1 to 12 gives day 0,
  // which fails the range check and so gets the same message as any other bad date.
  int32_t day = (Month >= 1 && Month <= 12) ? DateTime::DayOfYear(Day, Month, Year) : 0;
  if (day < 1 || day > 366)
    throw InputError(std::string("the date ") + Plain(Day) + "/" + Plain(Month) + "/" + Plain(Year) + " of the \"" +
                     Block + "\" block is not a day of the year from 1 to 366.");
  return day;
}

// ---- Header blocks ---------------------------------------------------------

void InputReader::Title() {
  // Takes the lines as they stand, even one that looks like a keyword or comment, because the
  // title block has a fixed length. Lines missing at the end of the file become empty strings.
  for (std::string& line : s_.Title) line = in_.ReadLine().value_or(std::string());
  // The third and fourth title lines hold the start and end dates. They go only to the raiseRange_
  // callback, which may be unset.
  double start = DateTime::DateFromText(s_.Title[2], "MMM dd, yyyy");
  double end = DateTime::DateFromText(s_.Title[3], "MMM dd, yyyy");
  if (raiseRange_) raiseRange_(start, end);
}

void InputReader::TextLines(std::vector<std::string>& List, int32_t& Count, bool Store) {
  // Only the first pass keeps the lines; every pass sets the count afresh.
  Count = 0;
  if (Store) List.clear();
  while (auto line = in_.ReadLine()) {
    // The list ends at a line without any characters or at the end of the file; a line of spaces
    // is kept as text. Later passes still consume the lines, or the keyword loop would try to
    // interpret them.
    if (line->empty()) break;
    if (Store) {
      List.push_back(*line);
      Count = static_cast<int32_t>(List.size());
    }
  }
}

void InputReader::PrintOptions(const std::string& Line, bool FirstPass) {
  // The options of the first pass stay in force: on later passes the line has no effect.
  if (!FirstPass) return;
  // The values stand on the keyword line itself. A number other than 0 switches an option on, and
  // a missing key yields 0, so an option that is not named is switched off.
  s_.PrintAnnual = NumberAfterKey(Line, "Annual =") != 0;
  s_.PrintMonthly = NumberAfterKey(Line, "Monthly =") != 0;
  s_.PrintDaily = NumberAfterKey(Line, "Daily =") != 0;
  s_.PrintIrrigation = NumberAfterKey(Line, "Irrigation =") != 0;
  s_.PrintGraph = NumberAfterKey(Line, "Graph =") != 0;
  s_.PrintSalinity = NumberAfterKey(Line, "Salinity =") != 0;
  s_.PrintNitrogen = NumberAfterKey(Line, "Nitrogen =") != 0;
  s_.PrintLevel = WholeNumber(NumberAfterKey(Line, "Detailed ="), "Print Options");
}

void InputReader::SoilEquations(const std::string& Line) {
  double value = NumberAfterKey(Line, "=");
  // The bound keeps a wild value from making WholeNumber throw. Such a value becomes 0 and, like
  // any other that is neither of the two known equations, selects Saxton2005Texture.
  int32_t equation = std::fabs(value) < 1e9 ? WholeNumber(value, "Soil Equations") : 0;
  s_.SoilEquation = (equation == Saxton2005Texture || equation == Saxton1986Texture)
                        ? equation
                        : static_cast<int32_t>(Saxton2005Texture);
}

void InputReader::SoilProperties(const std::string& Line) {
  double value = NumberAfterKey(Line, "=");
  // Records 1 to 10 are built in: a block for them is not read, and its value
  // lines fall to the line loop.
  if (!(value > 10.5)) return;
  // Tested before the index is used, since IndexedSoils grows to the index itself and one mistyped
  // number could otherwise size an enormous table.
  if (value > kLargestCount) throw InputError("the soil properties index is too large.");
  int32_t index = WholeNumber(value, "Soil Properties");
  // The table only grows. If it holds 10 records and index 14 comes next, records 11 to 13 exist
  // but are unfilled; LayersBlock rejects a layer that names one of them.
  if (index > s_.IndexedSoilCount) {
    s_.IndexedSoilCount = index;
    s_.IndexedSoils.resize(index);
  }
  // Must be taken after the resize, which can move the records and would leave an earlier
  // reference dangling.
  IndexedSoilProperties& soil = s_.IndexedSoils[index - 1];
  soil.TensionCount = ReadCount("Soil Properties");
  // With a count of 0 the arrays keep their earlier content, so the count, not the array size,
  // tells how many points are in use.
  if (soil.TensionCount > 0) {
    in_.RequireValues(2 * static_cast<uint64_t>(soil.TensionCount), "Soil Properties");
    soil.TensionMoisture.assign(soil.TensionCount, 0);
    soil.TensionValue.assign(soil.TensionCount, 0);
    for (int32_t k = 0; k < soil.TensionCount; ++k) {
      // Each call starts on a new line, so a line supplies one pair only: from "0.1 15 0.2 3" the
      // last two numbers are dropped. ReadPairs, in contrast, reads its pairs as one run.
      auto v = in_.ReadNumbers(2, "Soil Properties");
      soil.TensionMoisture[k] = v[0];
      soil.TensionValue[k] = v[1];
    }
  }
  soil.ConductivityCount = ReadCount("Soil Properties");
  if (soil.ConductivityCount > 0) {
    in_.RequireValues(2 * static_cast<uint64_t>(soil.ConductivityCount), "Soil Properties");
    soil.ConductivityMoisture.assign(soil.ConductivityCount, 0);
    soil.ConductivityValue.assign(soil.ConductivityCount, 0);
    for (int32_t k = 0; k < soil.ConductivityCount; ++k) {
      auto v = in_.ReadNumbers(2, "Soil Properties");
      soil.ConductivityMoisture[k] = v[0];
      soil.ConductivityValue[k] = v[1];
    }
  }
  auto limits = in_.ReadNumbers(3, "Soil Properties");
  soil.WiltingPoint = limits[0];
  soil.FieldCapacity = limits[1];
  soil.Saturation = limits[2];
}

// Reads the profile and derives each layer's limits, starting moisture and, for the top two,
// starting tension and conductivity. Soil properties are copied into the layers and the chosen
// soil equation is applied here, so the Soil Properties and Soil Equations blocks must come
// earlier in the input; a later one does not change layers already built.
void InputReader::LayersBlock() {
  namespace Soil = SoilHydrologyCalculations;
  auto head = in_.ReadNumbers(4, "Layers");
  int32_t count = WholeNumber(head[0], "Layers");
  s_.DrainageFieldCapacityFraction = head[1];
  // The sign is dropped, so a negative maximum drainage in the file acts as its positive amount.
  s_.MaximumDrainage = std::fabs(head[2]);
  s_.EvaporationConductivity = head[3];
  // Out-of-range settings are brought back to the nearest limit with a message and do not stop the
  // run, unlike a bad layer count or depth.
  if (s_.DrainageFieldCapacityFraction < 0.5) {
    s_.DrainageFieldCapacityFraction = 0.5;
    Detail("Input Error: Percent FC before unlimited downward drainage outside limits. Value set to 50%");
  } else if (s_.DrainageFieldCapacityFraction > 3.0) {
    s_.DrainageFieldCapacityFraction = 3.0;
    Detail("Input Error: Percent FC before unlimited downward drainage outside limits. Value set to 300%");
  }
  if (s_.EvaporationConductivity < 0) {
    s_.EvaporationConductivity = 0;
    Detail("Input Error: Evaporation conductivity outside limits. Value set to 0");
  } else if (s_.EvaporationConductivity > 1) {
    s_.EvaporationConductivity = 1;
    Detail("Input Error: Evaporation conductivity outside limits. Value set to 1");
  }
  // The evaporation, flow and runoff routines all work on layers 1 and 2: a
  // profile needs the evaporative layer and the image layer at least.
  if (count < 2)
    throw InputError("the soil profile needs at least two layer records (the evaporative layer and the image "
                     "layer below the profile); " +
                     Plain(count) + " given.");
  if (count > kLargestCount) throw InputError("the layer count is too large.");
  // Comes before the tables are sized. Seven values are needed per layer record, so the lines left
  // must have room for 7 times the count.
  in_.RequireValues(7 * static_cast<uint64_t>(count), "Layers");
  s_.LayerCount = count;
  // The last record is the image layer below the profile, so conduction ends one layer above it: 5
  // records give 4 conducting layers.
  s_.LastConductingLayer = count - 1;
  // Starts from fresh layers, so that nothing from an earlier Layers block survives in fields this
  // one does not set.
  s_.Layers.assign(count, SoilLayer{});
  s_.LayerValueText.assign(count, std::string());

  double previousDepth = 0;
  for (int32_t i = 1; i <= count; ++i) {
    SoilLayer& layer = s_.Layers[i - 1];
    auto v = in_.ReadNumbers(7, "Layers");
    layer.SoilIndex = WholeNumber(v[0], "Layers");
    layer.Depth = v[1];
    layer.Sand = WholeNumber(v[2], "Layers");
    layer.Clay = WholeNumber(v[3], "Layers");
    layer.OrganicMatter = v[4];
    layer.Gravel = WholeNumber(v[5], "Layers");
    layer.Density = v[6];
    // Depths in the file are measured from the surface, so the thickness is the difference to the
    // layer above: depths 6, 12 and 24 give 6, 6 and 12.
    layer.Thickness = layer.Depth - previousDepth;
    previousDepth = layer.Depth;
    if (!(layer.Thickness > 0))
      throw InputError("soil layer " + Plain(i) + " does not reach below the layer above it.");

    if (layer.SoilIndex >= 1 && layer.SoilIndex <= s_.IndexedSoilCount) {
      const IndexedSoilProperties& soil = s_.IndexedSoils[layer.SoilIndex - 1];
      if (!CropSimCurves::IndexedSoilFilled(soil))
        throw InputError("Soil index " + Plain(layer.SoilIndex) + " for soil layer " + Plain(i) +
                         " names a soil properties record that no block filled.");
      layer.WiltingPoint = soil.WiltingPoint;
      layer.FieldCapacity = soil.FieldCapacity;
      layer.Saturation = soil.Saturation;
      // For an indexed soil the gravel is not deducted: the whole thickness counts.
      layer.EffectiveThickness = layer.Thickness;
    } else {
      // An index above the table is reported and the texture is used instead. An index of 0 or
      // less selects the texture without a message.
      if (layer.SoilIndex > s_.IndexedSoilCount)
        Detail("Input Error: Soil index " + Plain(layer.SoilIndex) + " for soil layer " + Plain(i) +
               " is invalid.  Soil texture values used to set layer properties.");
      // Cleared so that the later test for an index of at least 1 finds only layers that really
      // use a table record.
      layer.SoilIndex = 0;
      // Turns the gravel percentage by weight into a share of the volume and removes it. With 20
      // percent gravel and a density of 1.325 the share is 0.2 * 0.5 = 0.1, so a thickness of 6
      // leaves 5.4.
      layer.EffectiveThickness =
          layer.Thickness * (1 - (layer.Gravel / 100.0) * (layer.Density / 2.65));
      double gravelVolume = 0, gravelWeight = layer.Gravel / 100.0, densityFactor = 0;
      double ks = 0;
      // The two routines take different units: the 1986 one gets sand and clay in percent, the
      // other gets them as fractions.
      if (s_.SoilEquation == Saxton1986Texture)
        Soil::Raising::SoilPropertiesSaxton1986FromTexture(
            layer.Sand, layer.Clay, layer.OrganicMatter, gravelVolume, gravelWeight, densityFactor,
            layer.Density, layer.WiltingPoint, layer.FieldCapacity, layer.Saturation,
            layer.AirEntryTension, layer.TensionA, layer.TensionB, ks);
      else
        Soil::Raising::SoilPropertiesSaxton2004FromTexture(
            layer.Sand / 100.0, layer.Clay / 100.0, layer.OrganicMatter, gravelVolume, gravelWeight,
            densityFactor, layer.Density, layer.WiltingPoint, layer.FieldCapacity, layer.Saturation,
            layer.AirEntryTension, layer.TensionA, layer.TensionB, ks);
      layer.SaturatedConductivity = ks * 0.1;
      // Enough gravel at a high density brings the result to 0 or below. It must be stopped here,
      // because the tension step further down divides by the effective thickness.
      if (!(layer.EffectiveThickness > 0))
        throw InputError("the gravel of soil layer " + Plain(i) + " leaves no soil in the layer.");
    }
    // Moisture contents are fractions; multiplied by the effective thickness they become depths of
    // water. With wilting point 0.12, field capacity 0.3, saturation 0.5 and thickness 10, the
    // lower limit is 0.3, the saturation limit 4.5 and the starting moisture 2.1.
    layer.LowerLimit = 0.25 * layer.WiltingPoint * layer.EffectiveThickness;
    layer.SaturationLimit = 0.9 * layer.Saturation * layer.EffectiveThickness;
    layer.Moisture = 0.7 * layer.FieldCapacity * layer.EffectiveThickness;
  }
  for (int32_t i = 1; i < count; ++i)
    s_.Layers[i - 1].CentreDistance = (s_.Layers[i - 1].Thickness + s_.Layers[i].Thickness) * 2.54 * 0.5;

  s_.EvaporationLimit1 = 0.85 * s_.Layers[0].WiltingPoint * s_.Layers[0].EffectiveThickness;
  // With only two records the second is the image layer, and EvaporationLimit2 is left as it was.
  if (s_.LastConductingLayer >= 2)
    s_.EvaporationLimit2 = 0.85 * s_.Layers[1].WiltingPoint * s_.Layers[1].EffectiveThickness;

  // Both layers exist because a count below 2 was rejected above.
  for (int32_t i = 1; i <= 2; ++i) {
    SoilLayer& layer = s_.Layers[i - 1];
    double c = layer.LowerLimit / layer.EffectiveThickness;  // a quarter of the wilting point
    if (layer.SoilIndex >= 1) {
      const IndexedSoilProperties& soil = s_.IndexedSoils[layer.SoilIndex - 1];
      layer.Tension = CropSimCurves::XYInterpolate(c, soil.TensionMoisture, soil.TensionValue,
                                                   soil.TensionCount);
      layer.Conductivity = CropSimCurves::XYInterpolate(c, soil.ConductivityMoisture,
                                                        soil.ConductivityValue, soil.ConductivityCount);
    } else {
      layer.Tension = 10 * Soil::Raising::Tension(c, layer.FieldCapacity, layer.Saturation,
                                         layer.AirEntryTension, layer.TensionA, layer.TensionB);
      // A missing result becomes 0 and is then raised to the floor of 0.00001 below, so a texture
      // layer does not start with zero conductivity.
      layer.Conductivity = CropSimProcess::TextureConductivity(s_, layer, c).value_or(0);
      if (layer.Conductivity < 0.00001) layer.Conductivity = 0.00001;
    }
  }

  const SoilLayer& bottom = s_.Layers[count - 1];
  // The threshold is a multiple of field capacity, kept between the limits of the bottom layer.
  // With field capacity 0.3, thickness 10 and limits 0.3 and 4.5, a fraction of 0.5 gives 1.5,
  // while 3.0 gives 9 and is cut to 4.5.
  double x = bottom.FieldCapacity * bottom.EffectiveThickness * s_.DrainageFieldCapacityFraction;
  s_.DrainageThreshold = x > bottom.SaturationLimit ? bottom.SaturationLimit
                         : x < bottom.LowerLimit    ? bottom.LowerLimit
                                                    : x;
}

void InputReader::WaterTable() {
  auto head = in_.ReadNumbers(4, "Water Table");
  int32_t count = WholeNumber(head[0], "Water Table");
  if (count > kLargestCount) throw InputError("the water table count is too large.");
  // A count of 0 or less reads no rows. The ground water concentrations are still taken and the
  // earlier rows are still cleared.
  if (count > 0) in_.RequireValues(3 * static_cast<uint64_t>(count), "Water Table");
  s_.WaterTableCount = count;
  s_.GroundWaterSalinity = head[1];
  s_.GroundWaterNitrate = head[2];
  s_.GroundWaterTracer = head[3];
  s_.WaterTableMonth.clear();
  s_.WaterTableDay.clear();
  s_.WaterTableDepths.clear();
  for (int32_t k = 0; k < count; ++k) {
    // Each row starts on a new line, so anything after its three numbers is dropped. The three
    // lists are filled together and share one index.
    auto row = in_.ReadNumbers(3, "Water Table");
    s_.WaterTableMonth.push_back(WholeNumber(row[0], "Water Table"));
    s_.WaterTableDay.push_back(WholeNumber(row[1], "Water Table"));
    s_.WaterTableDepths.push_back(row[2]);
  }
}

void InputReader::Freeze() {
  // All four numbers are read before the first is stored, so a short or faulty block changes none
  // of the settings.
  auto v = in_.ReadNumbers(4, "Freeze");
  s_.SnowTemperature = v[0];
  s_.MeltBaseTemperature = v[1];
  s_.MeltFactor = v[2];
  s_.FrostDecay = v[3];
}

void InputReader::Monthly() {
  auto evaporation = in_.ReadNumbers(12, "Monthly");
  // The second set starts on a new line: numbers left on the line that completed the first twelve
  // are dropped, not carried over.
  auto coefficients = in_.ReadNumbers(12, "Monthly");
  for (int m = 0; m < 12; ++m) {
    s_.MonthlyEvaporation[m] = evaporation[m];
    s_.PETCoefficient[m] = coefficients[m];
  }
}

void InputReader::Stress() {
  auto v = in_.ReadNumbers(5, "Stress");
  for (int k = 0; k < 5; ++k) s_.StressEvaporationAxis[k] = v[k];
}

void InputReader::Tolerance() {
  auto v = in_.ReadNumbers(3, "Tolerance");
  // A value outside its range is skipped without a message and the current setting stays. "0 0.5
  // 30" changes only MinimumInterval, to 0.5; the tension tolerance has no upper limit.
  if (v[0] > 0) s_.TensionTolerance = v[0];
  if (v[1] > 0 && v[1] <= 24) s_.MinimumInterval = v[1];
  if (v[2] > 0 && v[2] <= 24) s_.MaximumInterval = v[2];
}

}  // namespace CropSimInput
