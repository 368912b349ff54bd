// The two description rules of the file lists.

#include "tabula/Descriptions.h"

#include "tabula/tests/TestSupport.h"

namespace {

TEST(Descriptions, StationFromDateHeader) {
  struct Case {
    const char* header;
    const char* station;
  };
  const Case cases[] = {
      {"4521-date", "4521"},          {"station 7-date", "station 7"}, {"Station 7-DATE", "Station 7"},
      {"Lake-Date-date", "Lake"},     {"-date", ""},                   {"Date", ""},
      {"", ""},                       {"Mill Creek-daTe x", "Mill Creek"},
  };
  for (const Case& c : cases) EXPECT_EQ(Descriptions::StationFromDateHeader(c.header), c.station) << c.header;
}

TEST(Descriptions, ListDescriptionTakesTheSecondRecordBehindAnEqualsSign) {
  struct Case {
    std::vector<std::string> values;
    const char* description;
  };
  const Case cases[] = {
      {{}, ""},
      {{"Sandy loam"}, "Sandy loam"},
      {{"="}, "="},  // one record: kept as it is
      {{"=", "Clay"}, "Clay"},
      {{"Loam", "Clay"}, "Loam"},
  };
  for (const Case& c : cases) {
    RecordSet table;
    table.AddField("Description", DTString);
    for (const std::string& v : c.values) table.AddRecord("Description", VariantValue(v));
    EXPECT_EQ(Descriptions::ListDescription(table, "Description"), c.description);
  }
}

}  // namespace
