#pragma once
// The station of a weather data file, as the file selector, the climate
// editor's lists and the model input writers read it.

#include <string>
#include <string_view>

namespace Descriptions {

// The station of a weather data file, kept in the header of its date column as
// the station followed by "-date": the header before its first "-date", found
// without regard to letter case ("Station 7-DATE" gives "Station 7"); empty when
// the header holds none.
std::string StationFromDateHeader(std::string_view header);

}  // namespace Descriptions
