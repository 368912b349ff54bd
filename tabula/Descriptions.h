#pragma once
// How a data file describes itself in a file list: the two rules that the file
// selector, the climate editor's lists and the model input writers share.

#include <string>
#include <string_view>

class RecordSet;

namespace Descriptions {

// The station of a weather data file, kept in the header of its date column as
// the station followed by "-date": the header before its first "-date", found
// without regard to letter case ("Station 7-DATE" gives "Station 7"); empty when
// the header holds none.
std::string StationFromDateHeader(std::string_view header);

// The description of a document: `field` of the table's first record, or, when
// the table holds more than one record and that value is "=", of its second
// record (a first record of "=" stands for "as below"). Moves the table's cursor.
std::string ListDescription(RecordSet& table, const std::string& field);

}  // namespace Descriptions
