// The station rule of the weather data files.

#include "tabula/Descriptions.h"

#include "tabula/tests/TestSupport.h"

namespace {

TEST(Descriptions, StationFromDateHeader) {
  struct Case {
    const char* header;
    const char* station;
  };
  // The station ends at the first "-date" in any letter case, so "Lake-Date-date" gives "Lake";
  // without the hyphen, as in "Date", it is empty.
  const Case cases[] = {
      {"4521-date", "4521"},          {"station 7-date", "station 7"}, {"Station 7-DATE", "Station 7"},
      {"Lake-Date-date", "Lake"},     {"-date", ""},                   {"Date", ""},
      {"", ""},                       {"Mill Creek-daTe x", "Mill Creek"},
  };
  // A failed case does not stop the loop, so the header is printed to tell which one failed.
  for (const Case& c : cases) EXPECT_EQ(Descriptions::StationFromDateHeader(c.header), c.station) << c.header;
}

}  // namespace
