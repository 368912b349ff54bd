#pragma once
// A linked file read only in part (tabula/ReadFault.h), taken for the whole
// file, would have a model input written from part of the data, with zeros or
// missing-value markers where the rest was. The input writers and the project
// windows' checks ask here, after each read of a linked file, and stop with a
// "Data Error" that names it.

#include <string>
#include <vector>

#include "tabula/ReadFault.h"

class Database;
class RecordSet;

namespace ModelInput {

// The "Data Error" text of a fault: the file of document type `TypeWord`
// (a type of the file types file, such as "Climate Data"), named by `Path` as
// the user is to see it, and what is wrong with it (for PassedOver, the first
// content `PassedOver` names). Empty for None.
std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, ReadFault Fault,
                          const PassedOverContent& PassedOver = {});

// The "Data Error" text of a file (named as ReadFaultText names it) that gives
// its column `Field` of the table `Table` in `Unit`, a unit the unit table does
// not know: its values would be taken as in the program's unit, which they
// are not.
std::string UnknownUnitText(const std::string& TypeWord, const std::string& Path, const std::string& Table,
                            const std::string& Field, const std::string& Unit);

// Whether a column whose label no field took is passed over in a document of
// the type `TypeWord`: in all but the climate data, whose window makes such
// columns fields of their own and keeps them.
bool LabelsCount(const std::string& TypeWord);

// The "Data Error" text of the last read of `Data`, a document of the type
// `TypeWord` (empty when it read the whole file).
std::string ReadFaultText(const std::string& TypeWord, const std::string& Path, const Database& Data);

// Throws InputError titled "Data Error" with ReadFaultText when the last
// read of `Data` has a fault.
void RequireWholeRead(const Database& Data, const std::string& TypeWord, const std::string& Path);

// A column the input writers need from a linked file's table: one of `Names`
// is enough (a second name is another column that serves as well).
struct NeededColumn {
  std::vector<std::string> Names;
};

// The "Data Error" text naming the file (as ReadFaultText does), `Table` and the
// first column of `Needed` the table's last read did not find (none of its
// names has a column in the file); empty when every one was found. An empty
// cell is no missing column: the writers keep their 0 or "-999" for it.
std::string MissingColumnText(const std::string& TypeWord, const std::string& Path, RecordSet& Table,
                              const std::vector<NeededColumn>& Needed);

// The kinds of weather data of the field model input, and the method of the
// evaporation defaults ("Pan"; a method beginning with "Penman"; any other).
enum class WeatherKind { Precipitation, Evaporation, Temperature };
enum class EvaporationMethod { Other, Pan, Penman };
EvaporationMethod EvaporationMethodOf(const std::string& Method);

// The columns of the "Weather Data" table the field model input needs for a
// kind: "Precipitation"; both temperatures (with the temperature file in use);
// for the evaporation (with the evaporation file in use) "Pan Evaporation", or
// either Penman column, or none for another method.
std::vector<NeededColumn> NeededWeatherColumns(WeatherKind Kind, EvaporationMethod Method);

class TemplateTable;

// Reads the project file at `Path` (a document of type `TypeWord`) whole into
// `Project`, with the template `Templates` names for it. A missing file, or one
// that is no regular file, throws its run-time error; a read with a fault
// throws as RequireWholeRead.
void ReadProjectFile(Database& Project, const std::string& TypeWord, const std::string& Path,
                     const TemplateTable& Templates);

}  // namespace ModelInput
