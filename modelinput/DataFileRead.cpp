#include "modelinput/DataFileRead.h"

#include <cerrno>

#include "common/Errors.h"
#include "common/FileUtilities.h"
#include "modelinput/InputFile.h"
#include "modelinput/TemplateTable.h"
#include "tabula/Database.h"

namespace ModelInput {

namespace {

// "Climate Data" -> "climate data file".
std::string FileNoun(std::string TypeWord) {
  for (char& c : TypeWord)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return TypeWord + " file";
}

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
      const std::string place = PassedOverText(PassedOver);
      return file + " could not be read whole: the read passed over " +
             (place.empty() ? std::string("content that belongs to none of its tables") : place) +
             ". Nothing was written and the model was not run.";
    }
  }
  return {};
}

bool LabelsCount(const std::string& TypeWord) { return TypeWord != "Climate Data"; }

std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, const Database& Data) {
  const bool labels = LabelsCount(TypeWord);
  return ReadFaultText(TypeWord, Path, LastReadFault(Data, labels), LastPassedOver(Data, labels));
}

void RequireWholeRead(const Database& Data, const std::string& TypeWord, const std::string& Path) {
  const std::string text = ReadFaultText(TypeWord, Path, Data);
  if (!text.empty()) throw InputError{"Data Error", text};
}

void ReadProjectFile(Database& Project, const std::string& TypeWord, const std::string& Path,
                     const TemplateTable& Templates) {
  if (FileUtilities::NotRegularFile(Path)) throw Errors::ErrnoError(Errors::NotRegularFileErrno, Path);
  if (!FileUtilities::FileExists(Path)) throw Errors::ErrnoError(ENOENT, Path);
  const std::string projectTemplate = Templates.For(TypeWord, Path);
  if (!projectTemplate.empty()) Project.SetTemplateFile(projectTemplate);
  Project.SetDataFile(Path);
  Project.OpenDatabase(Data, false);
  RequireWholeRead(Project, TypeWord, Path);
}

}  // namespace ModelInput
