// The command line: words split at blanks and tabs, keys matched case-sensitively,
// numbers rounded halves to even, the salinity keeping its decimals.
#include <gtest/gtest.h>

#include "loamcurve/program/CommandLine.h"

using namespace LoamCurve::CommandLine;

namespace {

TEST(CommandLineTest, WordsSplitAtEachBlankOrTab) {
  struct Case {
    QString argument;
    QStringList words;
  };
  const Case cases[] = {
      {"Sand=40", {"Sand=40"}},
      {"Sand=40 Clay=20", {"Sand=40", "Clay=20"}},
      {"Sand=40\tClay=20", {"Sand=40", "Clay=20"}},
      {"Sand=40  Clay=20", {"Sand=40", "", "Clay=20"}},
      {"Sand=40\t Clay=20 ", {"Sand=40", "", "Clay=20"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWords(c.argument), c.words) << c.argument.toStdString();
  // A very long argument is split in one pass (each word copied once).
  const QString many = QString("Sand=1 ").repeated(300000) + "Clay=2";
  const QStringList words = SplitWords(many);
  ASSERT_EQ(words.size(), 300001);
  EXPECT_EQ(words.back(), "Clay=2");
}

TEST(CommandLineTest, WorkedExamples) {
  struct Case {
    QStringList arguments;
    std::vector<Setting> settings;
  };
  const Case cases[] = {
      {{"Sand=40", "Clay=20", "Gravel=10"}, {{Key::Sand, 40}, {Key::Clay, 20}, {Key::Gravel, 10}}},
      {{"sand=40", "Sand=abc", "Texture=loam"}, {}},
      {{"Sand=40.5"}, {{Key::Sand, 40}}},
      {{"Sand=41.5"}, {{Key::Sand, 42}}},
      // The salinity is a real number: its decimals are kept.
      {{"Salinity=2.5"}, {{Key::Salinity, 2.5}}},
      {{"Moisture=12.5"}, {{Key::Moisture, 12}}},
      {{"Sand=40\tClay=20"}, {{Key::Sand, 40}, {Key::Clay, 20}}},
      {{"Sand=40    Clay=20"}, {{Key::Sand, 40}, {Key::Clay, 20}}},
      {{"Sand=40 Clay=20 Gravel=5 Salinity=2.5"},
       {{Key::Sand, 40}, {Key::Clay, 20}, {Key::Gravel, 5}, {Key::Salinity, 2.5}}},
      {{"Sand=30", "Sand=50"}, {{Key::Sand, 30}, {Key::Sand, 50}}},
      {{"Sand=", "Clay=1,5", "Gravel=nan", "Sand=1e1"}, {{Key::Sand, 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.arguments), c.settings) << c.arguments.join('|').toStdString();
}

}  // namespace
