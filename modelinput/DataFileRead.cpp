/*
 * Turns what went wrong in reading a linked or project file into the text of a "Data Error", and
 * names the weather columns a run needs. The text functions return an empty string when there is
 * nothing to report, and RequireWholeRead throws exactly when the text is not empty. The fault
 * itself is kept with the Database and describes its last read, so the check has to follow a read
 * before the same Database reads again. ReadProjectFile shows the full order: check the path, set
 * the template, open, then require a whole read.
 */
#include "modelinput/DataFileRead.h"

#include <algorithm>
#include <cerrno>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "modelinput/InputFile.h"
#include "modelinput/TemplateTable.h"
#include "tabula/Database.h"
#include "tabula/Field.h"
#include "tabula/RecordSet.h"

namespace ModelInput {

namespace {

// "Climate Data" -> "climate data file".
std::string FileNoun(std::string TypeWord) {
  // Lowers the ASCII letters by range, so the result does not depend on the locale and other bytes
  // stay as they are.
  for (char& c : TypeWord)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return TypeWord + " file";
}

// Goes by the first letter, and knows lower-case vowels only, which suits the output of FileNoun:
// "an evaporation defaults file", "a climate data file".
std::string IndefiniteArticle(const std::string& Noun) {
  return !Noun.empty() && std::string("aeiou").find(Noun.front()) != std::string::npos ? "an " : "a ";
}

}  // namespace

std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, ReadFault Fault,
                          const PassedOverContent& PassedOver) {
  const std::string kind = FileNoun(TypeWord);
  const std::string file = "The " + kind + " \"" + Path + "\"";
  switch (Fault) {
    case ReadFault::None:
      return {};
    case ReadFault::Stopped:
      return file + " could not be read whole: the read stopped at an error. Nothing was written and the model "
                    "was not run.";
    case ReadFault::NoTable:
      return file + " holds none of the tables of " + IndefiniteArticle(kind) + kind +
             ": it is empty, or a file of another kind. Nothing was written and the model was not run.";
    case ReadFault::PassedOver: {
      // The place can come back empty, and the general wording then keeps the sentence complete.
      const std::string place = PassedOverText(PassedOver);
      return file + " could not be read whole: the read passed over " +
             (place.empty() ? std::string("content that belongs to none of its tables") : place) +
             ". Nothing was written and the model was not run.";
    }
  }
  // Each case above returns, so this is reached only by a value that is none of the listed faults,
  // which then counts as no fault.
  return {};
}

std::string UnknownUnitText(const std::string& TypeWord, const std::string& Path, const std::string& Table,
                            const std::string& Field, const std::string& Unit) {
  return "The " + FileNoun(TypeWord) + " \"" + Path + "\" gives its column \"" + Field + "\" of the table \"" + Table +
         "\" in the unit \"" + Unit + "\", which the unit table does not know. Nothing was written and the model was "
         "not run.";
}

bool LabelsCount(const std::string& TypeWord) { return TypeWord != "Climate Data"; }

std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, const Database& Data) {
  // The same answer goes to both calls below, so that the fault and the content named for it are
  // judged by one rule.
  const bool labels = LabelsCount(TypeWord);
  return ReadFaultText(TypeWord, Path, LastReadFault(Data, labels), LastPassedOver(Data, labels));
}

void RequireWholeRead(const Database& Data, const std::string& TypeWord, const std::string& Path) {
  const std::string text = ReadFaultText(TypeWord, Path, Data);
  if (!text.empty()) throw InputError{"Data Error", text};
}

// Goes through Needed in order and reports the first column that has none of its names in the
// table, so a file lacking two columns is reported for the first alone.
std::string MissingColumnText(const std::string& TypeWord, const std::string& Path, RecordSet& Table,
                              const std::vector<NeededColumn>& Needed) {
  auto found = [&](const std::string& name) {
    const auto field = Table.GetField(name);
    return field && !field->Missing();
  };
  for (const NeededColumn& column : Needed) {
    // An entry without names asks for nothing and is skipped, which also keeps front() below from
    // being called on an empty list.
    if (column.Names.empty() || std::any_of(column.Names.begin(), column.Names.end(), found)) continue;
    std::string names = "\"" + column.Names.front() + "\"";
    // Joins the other names with commas and a last "or": three names read "A", "B" or "C", and two
    // read "A" or "B".
    for (size_t i = 1; i < column.Names.size(); ++i)
      names += (i + 1 == column.Names.size() ? " or \"" : ", \"") + column.Names[i] + "\"";
    return "The " + FileNoun(TypeWord) + " \"" + Path + "\" has no column " + names + " in its table \"" +
           Table.Name() + "\", and the model input needs it. Nothing was written and the model was not run.";
  }
  return {};
}

// "Pan" must match exactly, while "Penman" need only begin the text; rfind with position 0 looks
// at the start alone. Case counts in both, so "pan" gives Other.
EvaporationMethod EvaporationMethodOf(const std::string& Method) {
  if (Method == "Pan") return EvaporationMethod::Pan;
  if (Method.rfind("Penman", 0) == 0) return EvaporationMethod::Penman;
  return EvaporationMethod::Other;
}

// Names within one NeededColumn are alternatives, and separate NeededColumns are all required.
// Temperature therefore returns two entries of one name each, and Penman a single entry with two
// names.
std::vector<NeededColumn> NeededWeatherColumns(WeatherKind Kind, EvaporationMethod Method) {
  switch (Kind) {
    case WeatherKind::Precipitation:
      return {{{"Precipitation"}}};
    case WeatherKind::Temperature:
      return {{{"Maximum Temperature"}}, {{"Minimum Temperature"}}};
    case WeatherKind::Evaporation:
      if (Method == EvaporationMethod::Pan) return {{{"Pan Evaporation"}}};
      if (Method == EvaporationMethod::Penman) return {{{"Measured Penman Evaporation", "Estimated Penman Evaporation"}}};
      return {};
  }
  return {};
}

void ReadProjectFile(Database& Project, const std::string& TypeWord, const std::string& Path,
                     const TemplateTable& Templates) {
  if (FileUtilities::NotRegularFile(Path)) throw Errors::ErrnoError(Errors::NotRegularFileErrno, Path);
  if (!FileUtilities::FileExists(Path)) throw Errors::ErrnoError(ENOENT, Path);
  const std::string projectTemplate = Templates.For(TypeWord, Path);
  if (!projectTemplate.empty()) Project.SetTemplateFile(projectTemplate);
  Project.SetDataFile(Path);
  Project.OpenDatabase(Data, false);
  // The check comes after Project has been filled, so when it throws, Project may hold part of a
  // file and must not be used.
  RequireWholeRead(Project, TypeWord, Path);
}

}  // namespace ModelInput
