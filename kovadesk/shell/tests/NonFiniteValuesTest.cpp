// Values past a number in a window's tables: emptied wherever they are stored,
// and told once for each action however many steps find them.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <vector>

#include "kovadesk/shell/InterfaceGlobals.h"
#include "kovadesk/shell/NonFiniteValues.h"
#include "tabula/RecordBinding.h"
#include "tabula/RecordSet.h"

namespace Shell {
namespace {

// A sorted table with a filter that hides two of its records: the numbers past
// a number are emptied in all four, quietly; finite numbers and texts ("inf"
// among them) stay.
TEST(NonFiniteValues, EmptiesEveryStoredNumberPastANumberAndNothingElse) {
  const double inf = std::numeric_limits<double>::infinity();
  auto table = std::make_shared<RecordSet>();
  table->SetName("Rates");
  table->AddField("Year", DTDouble);
  table->AddField("Rate", DTDouble);
  table->AddField("Note", DTString);
  table->AddField("Flow", DTDouble);
  const std::vector<std::vector<VariantValue>> rows = {
      {2.0, inf, "inf", 1.0}, {1.0, 0.5, "x", std::nan("")}, {2.0, -inf, "z", 2.0}, {1.0, 1e308, "y", 3.0}};
  for (const auto& row : rows) table->AddRecord(std::vector<VariantValue>{"Year", "Rate", "Note", "Flow"}, row);
  table->SetSort("Rate");
  table->AddFilter("Year", CompareEnum::Equal, VariantValue(1.0), true);
  ASSERT_EQ(table->RecordCount(), 2);
  int events = 0;
  RecordBinding::Handlers on;
  on.RecordChangeComplete = [&](int32_t) { ++events; };
  on.RecordsetChangeComplete = [&](int32_t) { ++events; };
  on.ValueChangeComplete = [&](std::string&) { ++events; };
  RecordBinding binding(on);
  binding.Attach(table);
  table->SetRaiseEvents(true);

  EXPECT_EQ(EmptyNonFinite(*table), (std::vector<std::string>{"Rate", "Flow"}));
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(table->RaiseEvents());
  table->RemoveFilter();
  ASSERT_EQ(table->RecordCount(), 4);
  int nulls = 0;
  std::vector<std::string> notes;
  for (int32_t r = 1; r <= 4; ++r) {
    for (const char* field : {"Rate", "Flow"}) {
      const VariantValue v = table->RecordValue(r, field);
      if (v.IsNull()) ++nulls;
      else EXPECT_TRUE(std::isfinite(v.ToDouble())) << r << field;
    }
    notes.push_back(table->RecordValueString(r, "Note"));
  }
  EXPECT_EQ(nulls, 3);
  std::sort(notes.begin(), notes.end());
  EXPECT_EQ(notes, (std::vector<std::string>{"inf", "x", "y", "z"}));
  EXPECT_TRUE(EmptyNonFinite(*table).empty());
}

// Steps of one action, nested actions among them, tell once with every table
// and field found, each once; an action that finds nothing tells nothing; an
// untold action's finds are not told.
TEST(NonFiniteValues, AnActionTellsOnceWhateverItsStepsFind) {
  std::vector<QString> told;
  const auto saved = Inform;
  Inform = [&](const QString& title, const QString& text) { told.push_back(title + "|" + text); };
  {
    const NonFiniteAction action("Pond/p/p.kpp");
    NonFiniteAction::Note("Water Table", "Depth");
    {
      const NonFiniteAction nested("other");
      NonFiniteAction::Note("Water Table", "Depth");
      NonFiniteAction::Note("Layers", "Thickness", "Soil/s.ksl");
    }
    EXPECT_TRUE(told.empty());
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].toStdString(),
            "Data Error|Some values of \"Pond/p/p.kpp\" are too large for a number, or are not numbers; they are left "
            "empty:\r\ntable \"Water Table\", field \"Depth\"\r\nfile \"Soil/s.ksl\", table \"Layers\", field "
            "\"Thickness\"");
  { const NonFiniteAction quiet("q"); }
  {
    const NonFiniteAction untold(NonFiniteAction::Untold{});
    NonFiniteAction::Note("General", "Spillway Crest");
  }
  EXPECT_EQ(told.size(), 1u);
  NonFiniteAction::Note("General", "Spillway Crest");  // alone: an action of its own
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1].toStdString(),
            "Data Error|Some values are too large for a number, or are not numbers; they are left empty:\r\ntable "
            "\"General\", field \"Spillway Crest\"");
  Inform = saved;
}

}  // namespace
}  // namespace Shell
