/*
 * Builds a temporary folder of linked climate, crop, management and soil files, has the field
 * model's input file written from them, and reads that file back for comparison. The Study
 * constructor makes the folders and a Project snapshot that names the files; the Write methods for
 * the single files fill them through WriteFile, where a test's edit can alter the default content.
 * Once the files exist and Project is adjusted, Write produces the input file. Bytes, Lines and
 * Block then build on one another to read it from disk, and the destructor removes the folder.
 */
#include "modelinput/tests/FieldInputTestSupport.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <sstream>
#include <unistd.h>

#include "common/DateTime.h"
#include "tabula/Database.h"
#include "tabula/RecordSet.h"
#include "units/UnitConversion.h"

namespace fs = std::filesystem;

namespace FieldInputTest {

namespace {

// One conversion object serves every Study in the process. It is built on first use, and a change
// made to it through Units() is seen by later studies too.
UnitConversion& SharedUnits() {
  static UnitConversion units;
  return units;
}

}  // namespace

// Whole days differ by 1, so callers step through dates with ++ and count days by subtraction.
double Day(int year, int month, int day) { return DateTime::DateSerial(year, month, day); }

// Turns the pairs into two parallel lists, in which keys[i] names the field of items[i]. Repeated
// calls with the same table name add further records to that table.
void Add(Database& data, const std::string& table, const std::vector<std::pair<std::string, VariantValue>>& values) {
  std::vector<VariantValue> keys, items;
  for (const auto& [field, value] : values) {
    keys.emplace_back(field);
    items.push_back(value);
  }
  data.AddTable(table)->AddRecord(keys, items);
}

// Lines must match exactly, spaces included. A start beyond the last line gives -1.
int Find(const std::vector<std::string>& lines, const std::string& line, int from) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<size_t>(i)] == line) return i;
  return -1;
}

// Edits the text directly instead of going through Database, so the other tables and the padding
// of the remaining cells stay as they were. Throws when the table or the column is not found, so a
// test cannot go on with an unchanged file.
void DropColumn(const fs::path& path, const std::string& table, const std::string& label) {
  std::string text;
  {
    // This scope closes the file before the same path is opened again for writing at the end.
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Removes padding at the end only, and only for comparing names; leading spaces still count.
  auto trimmed = [](std::string cell) {
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t')) cell.pop_back();
    return cell;
  };
  auto cells = [](const std::string& line) {
    // Starting with one empty cell gives one cell more than there are tabs, so "a\t" yields "a"
    // and an empty cell, and trailing empty columns survive.
    std::vector<std::string> out(1);
    for (char c : line) {
      if (c == '\t')
        out.emplace_back();
      else
        out.back().push_back(c);
    }
    return out;
  };
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    // Only the pair CR LF ends a line; the extra ++i steps over the LF. A file ending in CR LF
    // leaves an empty last element, which restores that ending when the lines are joined.
    if (text.compare(i, 2, "\r\n") == 0) {
      lines.emplace_back();
      ++i;
    } else {
      lines.back().push_back(text[i]);
    }
  }
  size_t at = 0;
  while (at < lines.size() && trimmed(lines[at]) != table) ++at;
  // The labels are on the line right after the table name, so a name on the last line counts as no
  // table.
  if (at + 1 >= lines.size()) throw std::runtime_error("no table " + table);
  const std::vector<std::string> labels = cells(lines[at + 1]);
  size_t column = 0;
  while (column < labels.size() && trimmed(labels[column]) != label) ++column;
  if (column >= labels.size()) throw std::runtime_error("no column " + label);
  // Starts at the label line, so label, unit and data cells go together and the columns stay
  // aligned. The first empty line ends the table. A row too short to reach the column loses
  // nothing.
  for (size_t i = at + 1; i < lines.size() && !lines[i].empty(); ++i) {
    std::vector<std::string> row = cells(lines[i]);
    if (column < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(column));
    std::string joined;
    for (size_t c = 0; c < row.size(); ++c) joined += (c ? "\t" : "") + row[c];
    lines[i] = joined;
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

// Takes the file's word without spaces, such as "ClimateData", and points into the source tree,
// not into the study's folder.
std::string Study::Template(const std::string& type) {
  return (fs::path(KOVA_SOURCE_DIR) / "share/kova/System" / (type + ".ftmp")).string();
}

Study::Study() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, and the counter separates studies
  // within one. A process id can be reused, so a folder left under the same name is cleared first.
  root_ = fs::temp_directory_path() /
          ("kova-modelinput-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(root_);
  for (const char* folder : {"Climate", "Climate Data", "Evaporation Defaults", "Crop", "Management", "Soil", "Field/f"})
    fs::create_directories(root_ / folder);
  ModelInput::FieldProjectSnapshot& p = Project;
  p.AppPath = root_.string();
  p.FileName = (root_ / "Field/f/f.kfp").string();
  p.BasePath = (root_ / "Field/f/f").string();
  p.Description = "Test field";
  // The period equals the days WriteWeather writes, a common and a leap year; a longer period
  // would need more weather.
  p.StartDate = Day(2003, 1, 1);
  p.EndDate = Day(2004, 12, 31);
  p.ClimateFile = "Climate\\site.kcl";
  p.ManagementFile = "Management\\m.kmg";
  // The soil link has a forward slash where the two above have a backslash, so both forms of path
  // get resolved.
  p.SoilFile = "Soil/s.ksl";
  p.OutputAnnual = p.OutputMonthly = p.OutputGraph = true;
  p.CurveNumbers = {{1, 86, 78, std::nullopt, std::nullopt}};
  p.Version = {1, 0, 0};
  // A fixed moment, 14.5 / 24 of a day being 14:30, keeps the clock out of the snapshot.
  p.WrittenAt = Day(2026, 12, 17) + 14.5 / 24;
  p.User = ModelInput::UserRecord{"A. Tester", "", "Kova", ""};
  p.Templates.SetDefault("Climate", "System\\Climate.ftmp");  // overridden by the extensions below
  // Each entry holds the type's name with spaces, the template's file word and the extension: a
  // .ked file is "Evaporation Defaults" and uses EvaporationDefaults.ftmp.
  for (const auto& [type, word, extension] :
       std::vector<std::tuple<std::string, std::string, std::string>>{{"Climate", "Climate", "kcl"},
                                                                      {"Climate Data", "ClimateData", "kcd"},
                                                                      {"Evaporation Defaults", "EvaporationDefaults", "ked"},
                                                                      {"Crop", "Crop", "kcr"},
                                                                      {"Management", "Management", "kmg"},
                                                                      {"Soil", "Soil", "ksl"}})
    p.Templates.AddExtension(type, extension, Template(word));
}

Study::~Study() {
  // The error_code form reports a failed removal without throwing, which in a destructor would end
  // the program.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

UnitConversion& Study::Units() { return SharedUnits(); }

// Each call starts from a new Database and does not open the earlier file, so edits of a previous
// call are not carried over. The edit runs after the defaults and before the single write, and can
// therefore change records, units or whole tables.
void Study::WriteFile(const std::string& relative, const std::string& type, const Edit& defaults, const Edit& edit) {
  Database data;
  data.SetTemplateFile(Template(type));
  data.SetDataFile((root_ / relative).string());
  defaults(data);
  // Calling an empty std::function throws, and the default argument of the Write methods is an
  // empty one.
  if (edit) edit(data);
  data.WriteDatabase(false, AllFields);
}

// Precipitation, evaporation and temperature all come from one file. The paths must match the
// names used by WriteWeather and WriteEvaporationDefaults.
void Study::WriteClimate(const Edit& edit) {
  WriteFile("Climate/site.kcl", "Climate", [](Database& d) {
    Add(d, "General", {{"Description", "Test site"},
                       {"Precipitation File", "Climate Data\\wx.kcd"},
                       {"Evaporation File", "Climate Data\\wx.kcd"},
                       {"Use Evaporation File", true},
                       {"Temperature File", "Climate Data\\wx.kcd"},
                       {"Use Temperature File", true},
                       {"Evaporation Defaults File", "Evaporation Defaults\\pan.ked"},
                       {"Snow Accum. Temperature", 32.0},
                       {"Snow Melt Temperature", 33.8},
                       {"Snow Melt Rate Factor", 4.57},
                       {"Soil Freezing Coefficient", 0.97}});
    // Snow temperatures in deg F: 32 is written as 0 deg C.
    d.AddTable("General")->SetFieldUnits("°F", "Snow Accum. Temperature");
    // 33.8 °F is 1 °C: (33.8 - 32) / 1.8.
    d.AddTable("General")->SetFieldUnits("°F", "Snow Melt Temperature");
  }, edit);
}

void Study::WriteWeather(const Edit& edit) {
  WriteFile("Climate Data/wx.kcd", "ClimateData", [](Database& d) {
    // Covers 365 + 366 = 731 days, both ends included.
    for (double day = Day(2003, 1, 1); day <= Day(2004, 12, 31); ++day) {
      const int n = static_cast<int>(day) % 7;
      Add(d, "Weather Data", {{"Date", VariantValue::Date(day)},
                              {"Precipitation", n == 0 ? 1.5 : n * 0.05},
                              {"Pan Evaporation", 0.2},
                              {"Maximum Temperature", 75.0},
                              {"Minimum Temperature", 52.0}});
    }
  }, edit);
}

void Study::WriteEvaporationDefaults(const Edit& edit) {
  WriteFile("Evaporation Defaults/pan.ked", "EvaporationDefaults", [](Database& d) {
    Add(d, "General", {{"Description", "Pan defaults"}, {"Estimation Method", "Pan"}, {"Annual Evaporation", 36.5}});
    std::vector<std::pair<std::string, VariantValue>> shares, coefficients;
    // Percent of the annual evaporation from January to December, adding up to 100: July's 15
    // percent of 36.5 is 5.475.
    const double share[12] = {2, 3, 6, 9, 12, 14, 15, 13, 11, 8, 4, 3};
    for (int m = 1; m <= 12; ++m) {
      shares.emplace_back(std::to_string(m), share[m - 1]);
      // Rises evenly from 0.52 for month 1 to 0.74 for month 12. The fields are named by the
      // month's number.
      coefficients.emplace_back(std::to_string(m), 0.5 + m * 0.02);
    }
    Add(d, "Monthly Distribution", shares);
    Add(d, "PET Coefficient", coefficients);
  }, edit);
}

void Study::WriteCrop(const std::string& name, const Edit& edit) {
  WriteFile("Crop/" + name + ".kcr", "Crop", [name](Database& d) {
    // Land use, treatment and condition, together with WriteSoil's hydrologic group B, lead to the
    // curve numbers 86 and 78 that tests expect, so changing one of them changes those numbers.
    Add(d, "General", {{"Description", "Crop " + name},
                       {"Land Use", "Row Crop"},
                       {"Treatment / Practice", "Straight Row"},
                       {"Hydrologic Condition", "Good"},
                       {"Wilting Point Factor", 1.0},
                       {"Maximum Canopy Interception", 0.1},
                       {"Maximum Soil Surface Interception", 0.05}});
    // Adds one record per point: a date and a single value, whose field name differs between the
    // curve tables.
    auto curve = [&](const char* table, const char* field, std::vector<std::pair<double, double>> points) {
      for (const auto& [day, value] : points) Add(d, table, {{"Date", VariantValue::Date(day)}, {field, value}});
    };
    curve("Canopy Curve", "Percent", {{Day(2000, 1, 1), 0}, {Day(2000, 6, 1), 80}, {Day(2000, 9, 30), 0}});
    curve("Greenness Curve", "Percent", {{Day(2000, 1, 1), 100}, {Day(2000, 9, 1), 20}});
    curve("Yield Sus. Curve", "Susceptibility", {{Day(2000, 1, 1), 0}, {Day(2000, 7, 1), 0.3}});
    curve("Root Depth Curve", "Depth", {{Day(2000, 1, 1), 2}, {Day(2000, 7, 1), 36}});
    curve("Nitrogen Uptake Curve", "Percent", {{Day(2000, 1, 1), 0}, {Day(2000, 8, 1), 100}});
  }, edit);
}

void Study::WriteManagement(const Edit& edit) {
  WriteFile("Management/m.kmg", "Management", [](Database& d) {
    Add(d, "General", {{"Description", "Corn every year"}});
    // Names the crop file that WriteAll creates with WriteCrop("corn").
    Add(d, "Rotation", {{"Rotation Year", 1}, {"Crop File", "Crop\\corn.kcr"}, {"Total Residue Nitrogen", 45.5},
                        {"Total Crop Nitrogen Uptake", 180.0}});
  }, edit);
}

void Study::WriteSoil(const Edit& edit) {
  WriteFile("Soil/s.ksl", "Soil", [](Database& d) {
    Add(d, "General", {{"Description", "Loam"}, {"Hydrologic Group", "B"}, {"FC", 100.0}, {"Max Drainage Rate", 1.0},
                       {"Evaporation Conductivity", 5.0}});
    // Three layers, 20 in deep in total; layer numbers start at 1, hence the index layer - 1.
    const double thickness[3] = {4, 6, 10};
    for (int layer = 1; layer <= 3; ++layer)
      Add(d, "Layers", {{"Layer", layer}, {"Thickness", thickness[layer - 1]}, {"Sand", 40.0}, {"Clay", 20.0},
                        {"Organic Matter", 2.0}, {"Gravel", 0.0}, {"Bulk Density", 1.4}});
  }, edit);
}

void Study::WriteAll() {
  // None of these calls reads another's file, so their order is free, but the linked files should
  // exist before Write.
  WriteClimate();
  WriteWeather();
  WriteEvaporationDefaults();
  WriteCrop("corn");
  WriteManagement();
  WriteSoil();
}

bool Study::Write(RecordingHost& host) { return ModelInput::WriteFieldInput(Project, Units(), host); }

bool Study::Write() {
  // A default host does not cancel and answers yes to data-error questions. What it recorded is
  // lost on return, so a test that checks questions or steps passes its own host.
  RecordingHost host;
  return Write(host);
}

std::string Study::Bytes() const {
  // Reads the file anew on each call, so it reflects the latest Write; a missing file gives an
  // empty string.
  std::ifstream in(Project.InputFile(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Study::Lines() const {
  std::vector<std::string> lines;
  const std::string bytes = Bytes();
  size_t start = 0;
  // Empty lines are kept, since Block relies on them as ends: "a\r\n\r\nb" gives "a", "" and "b".
  // A final CR LF adds no further empty line, and a last line without one is still returned.
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> Study::Block(const std::string& heading, int occurrence) const {
  const std::vector<std::string> lines = Lines();
  int at = -1;
  for (int k = 0; k < occurrence; ++k) {
    at = Find(lines, heading, at + 1);
    if (at < 0) return {};
  }
  std::vector<std::string> block;
  for (size_t i = static_cast<size_t>(at); i < lines.size() && !lines[i].empty(); ++i) block.push_back(lines[i]);
  return block;
}

}  // namespace FieldInputTest
