// Record sets: values and conversions, events, navigation and editing, sorting,
// filters, Find, statistics and generic fields.

#include "tabula/tests/TestSupport.h"

#include <cmath>
#include <functional>

using namespace tabula_test;

namespace {

// Writes each event as its name and its number or field name. The tests compare these texts
// literally, so their wording and spacing are part of the expectations. New values are not logged.
struct EventLog : RecordSetEvents {
  std::vector<std::string> events;
  void WillChangeRecordset(int32_t r) override { events.push_back("WillChangeRecordset " + std::to_string(r)); }
  void RecordsetChangeComplete(int32_t r) override {
    events.push_back("RecordsetChangeComplete " + std::to_string(r));
  }
  void WillChangeRecord(int32_t r) override { events.push_back("WillChangeRecord " + std::to_string(r)); }
  void RecordChangeComplete(int32_t r) override { events.push_back("RecordChangeComplete " + std::to_string(r)); }
  void WillChangeValue(std::string& n, VariantValue&) override { events.push_back("WillChangeValue " + n); }
  void ValueChangeComplete(std::string& n) override { events.push_back("ValueChangeComplete " + n); }
  void WillMove(int32_t p) override { events.push_back("WillMove " + std::to_string(p)); }
  void MoveComplete(int32_t p) override { events.push_back("MoveComplete " + std::to_string(p)); }
};

// A table with one number field "N" holding the given values in storage order.
std::shared_ptr<RecordSet> Numbers(std::initializer_list<double> values) {
  auto t = std::make_shared<RecordSet>();
  t->AddField("N", DTDouble);
  // S gets no value when the numbers are added and stays Empty in those records. Tests of gaps and
  // of text values rely on that.
  t->AddField("S", DTString);
  for (double v : values) t->AddRecord("N", v);
  return t;
}

std::vector<double> Order(RecordSet& t) {
  std::vector<double> out;
  // Runs over the stored records, not only the visible ones. A record hidden by a filter reads
  // Null by position and so comes out as NAN, as a missing value does. NAN never equals itself, so
  // callers test for it with isnan.
  for (int32_t p = 1; p <= t.StoredRecordCount(); ++p) {
    VariantValue v = t.RecordValue(p, "N");
    out.push_back(v.IsMissing() ? NAN : v.ToDouble());
  }
  return out;
}

}  // namespace

TEST(Values, NewRecordSetAndAddressing) {
  RecordSet t;
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_EQ(t.FieldCount(), 0);
  EXPECT_EQ(t.AbsolutePosition(), RPUnknown);
  EXPECT_TRUE(t.Value("x").IsNull());
  EXPECT_EQ(t.ValueString("x"), "");
  t.AddField("Depth", DTDouble);
  t.AddRecord("Depth", 5.0);
  // Fields are numbered from 1, so the default index names no field and the read gives Null
  // instead of failing.
  EXPECT_TRUE(t.Value().IsNull());        // no name and no index: no field
  EXPECT_TRUE(t.Value("depth").IsNull());  // letter case counts
  EXPECT_EQ(t.Value("", 1).DoubleValue(), 5);
}

// Fields are found by name through an index that a rename anywhere refreshes.
TEST(Values, FieldsAreFoundByTheirNamesAfterARename) {
  auto rs = std::make_shared<RecordSet>();
  for (const char* name : {"A", "B", "C"}) rs->AddField(name, DTDouble);
  EXPECT_EQ(rs->FieldIndex("B"), 2);
  // The rename goes through the field, not the record set, so the set's name index has to notice a
  // change it did not make itself.
  rs->GetField("B")->SetName("Z");
  EXPECT_EQ(rs->GetField("B"), nullptr);
  EXPECT_EQ(rs->FieldIndex("Z"), 2);
  rs->GetField("C")->SetName("A");  // two of one name: the first is found
  EXPECT_EQ(rs->FieldIndex("A"), 1);
  // The three fields still stand although two share the name A, so B is free again and the new
  // field becomes the fourth.
  EXPECT_EQ(rs->AddField("B")->Index(), 4);
  rs->ClearFields();
  EXPECT_EQ(rs->GetField("A"), nullptr);
  // Numbering starts again at 1 after ClearFields, and no name from before may still be found.
  rs->AddField("Q");
  EXPECT_EQ(rs->FieldIndex("Q"), 1);
}

TEST(Values, Conversions) {
  // Whole numbers round halves upward: 2.5 gives 3 and -2.5 gives -2, and 2.4999996 is near enough
  // to the half to give 3. Commas are dropped wherever they stand, so "1,5" reads as 15. The
  // Boolean words match in the letter cases shown, but a leading blank spoils "True", and text
  // that fits no type gives Null.
  struct Case {
    DataTypeEnum type;
    const char* text;
    VariantValue expected;
  } cases[] = {
      {DTLong, "2.5", 3.0},        {DTLong, "-2.5", -2.0},      {DTLong, "2.4999996", 3.0},
      {DTLong, "1,234.4", 1234.0}, {DTLong, "word", VariantValue::Null()},
      {DTDouble, "1,5", 15.0},     {DTDouble, "", VariantValue::Null()}, {DTDouble, "  12  ", 12.0},
      {DTBoolean, "yes", true},    {DTBoolean, "ON", true},      {DTBoolean, "True", true},
      {DTBoolean, "off", false},   {DTBoolean, "NO", false},     {DTBoolean, "y", VariantValue::Null()},
      {DTBoolean, "maybe", VariantValue::Null()}, {DTBoolean, " True", VariantValue::Null()},
      {DTBoolean, "0", false},     {DTBoolean, "2", true},       {DTString, "007", "007"},
  };
  for (const auto& c : cases) {
    RecordSet t;
    t.AddField("F", c.type);
    t.AddRecord();
    // The text is converted by the type of the field as it is set, so the read below returns the
    // converted value.
    t.SetValueString(c.text, "F");
    VariantValue v = t.Value("F");
    EXPECT_EQ(v, c.expected) << c.text << " as " << c.type;
  }
  RecordSet t;
  t.AddField("L", DTLong);
  t.AddField("S", DTString);
  t.AddRecord();
  // A number set directly follows the same rounding as text, and a text field turns the number 5
  // into "5".
  t.SetValue(2.5, "L");
  EXPECT_EQ(t.Value("L"), VariantValue(3.0));
  t.SetValue(-2.5, "L");
  EXPECT_EQ(t.Value("L"), VariantValue(-2.0));
  t.SetValueNumber(5, "S");
  EXPECT_EQ(t.Value("S"), VariantValue("5"));
}

TEST(Values, DefaultsAndExtremes) {
  RecordSet t;
  auto s = t.AddField("S", DTString);
  auto d = t.AddField("D", DTDouble);
  EXPECT_EQ(s->DefaultValue(), VariantValue(""));
  EXPECT_TRUE(d->DefaultValue().IsNull());
  EXPECT_EQ(s->AliasPattern(), "S");
  // A field made in code, not found in a file, starts out missing and not included.
  EXPECT_TRUE(s->Missing());
  EXPECT_FALSE(s->Included());
  VariantValue out;
  // The extremes compare without letter case, or "Banana" would sort before "apple". "banana" then
  // ties with "Banana", and the first one seen stays the maximum.
  for (const char* text : {"apple", "Banana", "banana"}) s->FriendValueString(text, out);
  EXPECT_EQ(s->FileMin(), VariantValue("apple"));
  EXPECT_EQ(s->FileMax(), VariantValue("Banana"));
  // In this read mode the conversion still runs but the file extremes are not gathered, so the
  // maximum stays Null.
  d->SetFileReadMode(Data);
  d->FriendValueString("3", out);
  EXPECT_TRUE(d->FileMax().IsNull());
}

TEST(Values, SetEventsAndChangeTest) {
  auto t = Numbers({1});
  EventLog log;
  t->AddListener(&log);
  // The record added last is current, so the set reaches it without a move. The events are raised
  // before it is known whether the value differs.
  t->SetValue(1.0, "N");  // same value: both events, nothing edited
  EXPECT_EQ(log.events, (std::vector<std::string>{"WillChangeValue N", "ValueChangeComplete N"}));
  t->UpdateRecord();
  EXPECT_EQ(log.events.size(), 2u);  // nothing to store
  // Emptying a present value is a change.
  t->SetValue(VariantValue::Null(), "N");
  EXPECT_TRUE(t->ValueIsNull("N"));
  t->UpdateRecord();
  EXPECT_TRUE(t->RecordValue(1, "N").IsNull());
  EXPECT_EQ(log.events.back(), "RecordChangeComplete 1");
  // A handler may change the value before it is stored.
  struct Doubler : RecordSetEvents {
    void WillChangeValue(std::string&, VariantValue& v) override { v = v.ToDouble() * 2; }
  } doubler;
  // The handler gets the value by reference and doubles 4 to 8. The current record shows the
  // changed value at once.
  t->AddListener(&doubler);
  t->SetValue(4.0, "N");
  EXPECT_EQ(t->Value("N").DoubleValue(), 8);
  t->RemoveListener(&doubler);
  // Without a current record a set changes nothing and raises nothing.
  t->MoveNext();
  log.events.clear();
  t->SetValue(3.0, "N");
  EXPECT_TRUE(log.events.empty());
}

TEST(Values, HandlersMayCallBackIntoTheRecordSet) {
  auto t = Numbers({1, 2, 3});
  struct Reentrant : RecordSetEvents {
    RecordSet* t;
    std::vector<double> seen;
    void MoveComplete(int32_t p) override {
      // End positions are not positive, so the value is read only when a record was reached. The
      // record must already be current when this event is raised.
      if (p > 0) seen.push_back(t->Value("N").DoubleValue());
      // This leaves an edit pending from inside the event. The next MoveNext stores it, which is
      // why record 2 reads 20 at the end although 2 was the value seen.
      if (p == 2) t->SetValue(20.0, "N");  // edit the record just reached
    }
  } handler;
  handler.t = t.get();
  t->AddListener(&handler);
  t->MoveFirst();
  t->MoveNext();
  t->MoveNext();
  EXPECT_EQ(handler.seen, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(t->RecordValue(2, "N").DoubleValue(), 20);
}

TEST(Values, ClearValuesEventsAndRaiseEventsOff) {
  auto t = Numbers({1, 2});
  t->AddSort("N");
  EventLog log;
  t->AddListener(&log);
  t->ClearValues();
  // The two events of one clearing carry different numbers, 9 before and 1 after. The fields and
  // the sort survive, and only the records go.
  EXPECT_EQ(log.events, (std::vector<std::string>{"WillChangeRecordset 9", "RecordsetChangeComplete 1"}));
  EXPECT_EQ(t->AbsolutePosition(), RPDeleted);
  EXPECT_EQ(t->FieldCount(), 2);
  EXPECT_TRUE(t->Sorted());
  // With events off, adding, moving, editing and clearing must all stay silent, yet they still do
  // their work.
  t->SetRaiseEvents(false);
  log.events.clear();
  t->AddRecord("N", 1.0);
  t->MoveFirst();
  t->SetValue(5.0, "N");
  t->MoveNext();
  t->ClearFields();
  EXPECT_TRUE(log.events.empty());
  // The sort setting remains even after ClearFields has taken away the field it names.
  EXPECT_TRUE(t->Sorted());
}

TEST(Values, RecordValueMembers) {
  auto t = Numbers({3, 1, 2});
  t->AddSort("N");
  EXPECT_EQ(t->RecordValue(1, "N").DoubleValue(), 1);  // by position
  EXPECT_TRUE(t->RecordValueIsNull(4, "N"));
  EXPECT_TRUE(t->RecordValueIsNull(1, "S"));  // storage number 1 holds Empty in S
  // A position past the last record gives Empty, while a record that exists but is hidden gives
  // Null, as checked below.
  EXPECT_TRUE(t->RecordValue(4, "N").IsEmpty());
  t->AddFilter("N", CompareEnum::LessThen, 3.0);
  EXPECT_EQ(t->RecordCount(), 2);
  EXPECT_TRUE(t->RecordValue(3, "N").IsNull());  // hidden
  EXPECT_EQ(t->RecordValueNumber(3, "N"), 0);
  // Only the visible records 1 and 2 are summed. The hidden 3 would have made it 6.
  EXPECT_EQ(t->FieldSum("N"), 3);
  auto f = t->AddField("F", DTDouble, "", "0.000");
  (void)f;
  t->SetRecordValue(1, 2.5, "F");
  EXPECT_EQ(t->RecordValueString(1, "F"), "2.500");
  t->SetRecordValue(2, 1.5, "F");
  // A new format rewrites the stored values through their formatted text. The 2.5 is written as
  // "3" and read back as 3, so the digits are lost for good.
  t->FieldFormat("0", "F");
  EXPECT_EQ(t->RecordValue(1, "F").DoubleValue(), 3);  // halves away from zero in the text
}

TEST(Values, FieldLookupAndNewIndex) {
  RecordSet t;
  t.AddField("Temp", DTDouble, "Temp #");
  t.AddField("Name");
  // With two fields, index 0 lies below the range and 3 above it. An unknown name gives a third
  // answer, so callers can tell the cases apart.
  EXPECT_EQ(t.FieldIndex("", 0, AccessKey::ByIndex), BelowRange);
  EXPECT_EQ(t.FieldIndex("", 3, AccessKey::ByIndex), AboveRange);
  EXPECT_EQ(t.FieldIndex("nothing"), NotFound);
  EXPECT_EQ(t.GetField("nothing"), nullptr);
  // The # in the pattern stands for a digit, so "Temp 5" finds the first field. Letter case
  // counts, so "temp 5" finds none.
  EXPECT_EQ(t.FieldIndex("Temp 5", 0, AccessKey::ByAliasPattern), 1);
  EXPECT_EQ(t.FieldIndex("temp 5", 0, AccessKey::ByAliasPattern), NotFound);
  t.GetField("Name")->SetFilePosition(3);
  EXPECT_EQ(t.GetField("", 3, AccessKey::ByFilePosition)->Name(), "Name");
  // Adding a name that exists returns the field already there. A name that differs only in letter
  // case makes a new one.
  EXPECT_EQ(t.AddField("Name"), t.GetField("Name"));
  EXPECT_NE(t.AddField("name"), t.GetField("Name"));
  for (double v : {1.0, 2.0, 4.0}) t.AddRecord("Temp", v);
  // Temp holds 1, 2 and 4, so 3 is the lowest number free. A field without numbers starts at 1,
  // and no field at all gives 0.
  EXPECT_EQ(t.NewIndex("Temp"), 3);
  EXPECT_EQ(t.NewIndex("Name"), 1);
  EXPECT_EQ(t.NewIndex(""), 0);
  t.SetReadMode(Custom);
  EXPECT_EQ(t.AddField("Later")->FileReadMode(), Data);
}

TEST(Navigation, EmptyTableAndFilters) {
  RecordSet t;
  t.AddField("N", DTDouble);
  EventLog log;
  t.AddListener(&log);
  // Without records a forward move ends at RPEnd and a backward one at RPStart, from wherever it
  // begins. Each of the four moves still raises its two events.
  t.MoveFirst();
  EXPECT_EQ(t.AbsolutePosition(), RPEnd);
  t.MoveLast();
  EXPECT_EQ(t.AbsolutePosition(), RPStart);
  t.MoveNext();
  EXPECT_EQ(t.AbsolutePosition(), RPEnd);
  t.MovePrevious();
  EXPECT_EQ(t.AbsolutePosition(), RPStart);
  EXPECT_EQ(log.events.size(), 8u);
  auto n = Numbers({1, 2});
  // The filter hides both records, and a table with nothing visible must behave like an empty one.
  n->AddFilter("N", CompareEnum::GreaterThen, 5.0);
  n->MoveFirst();
  EXPECT_EQ(n->AbsolutePosition(), RPEnd);
  n->MoveLast();
  EXPECT_EQ(n->AbsolutePosition(), RPStart);
}

TEST(Navigation, SetPositionAndPendingEdits) {
  auto t = Numbers({1, 2, 3});
  t->AddFilter("N", CompareEnum::LessThen, 3.0);
  EventLog log;
  t->AddListener(&log);
  // The filter leaves two visible records, so 3 is a hidden one and 4 lies beyond the table.
  // Neither these nor 0 or RPEnd may be set as a position, and each leaves it unknown.
  for (int32_t p : {3, 0, 4, static_cast<int32_t>(RPEnd)}) {
    // Back to a real record first, so that each refused position is seen to change the position.
    t->SetAbsolutePosition(1);
    t->SetAbsolutePosition(p);
    EXPECT_EQ(t->AbsolutePosition(), RPUnknown) << p;
  }
  log.events.clear();
  t->SetAbsolutePosition(RPUnknown);
  EXPECT_TRUE(log.events.empty());
  t->MoveFirst();
  t->SetValue(1.5, "N");
  log.events.clear();
  t->MoveFirst();  // already at 1: nothing, the edit stays pending
  EXPECT_TRUE(log.events.empty());
  t->MoveNext();
  // Leaving the record stores the pending 1.5, and the notice of that comes second among the
  // events of the move.
  EXPECT_EQ(log.events[1], "WillChangeRecord 129");
}

TEST(Navigation, EditedRecordMovesInTheOrder) {
  for (double edit : {10.0, 0.0}) {
    auto t = Numbers({1, 2, 3, 4});
    t->AddSort("N");
    EventLog log;
    t->AddListener(&log);
    t->SetAbsolutePosition(2);
    t->SetValue(edit, "N");
    // The store happens within the move, and the sort then shifts the edited record. With 10 the
    // order becomes 1, 3, 4, 10, and the move goes to 3, which took the old place, not to the end
    // of the table.
    t->MoveNext();
    if (edit == 10) {
      EXPECT_NE(std::find(log.events.begin(), log.events.end(), "RecordChangeComplete 193"), log.events.end());
      EXPECT_EQ(t->AbsolutePosition(), 2);
      EXPECT_EQ(t->Value("N").DoubleValue(), 3);
    } else {
      // With 0 the order becomes 0, 1, 3, 4. The edited record now stands first, so the next one
      // is the 1 at position 2.
      EXPECT_EQ(t->AbsolutePosition(), 2);
      EXPECT_EQ(t->Value("N").DoubleValue(), 1);
    }
    auto u = Numbers({1, 2, 3, 4});
    u->AddSort("N");
    u->SetAbsolutePosition(2);
    u->SetValue(edit, "N");
    // Going back reaches the former neighbour 1 for both edits. It stands at position 1 when the
    // edited record moved down, and at 2 when the edited record moved in front of it.
    u->MovePrevious();
    EXPECT_EQ(u->Value("N").DoubleValue(), 1) << edit;
    EXPECT_EQ(u->AbsolutePosition(), edit == 10 ? 1 : 2);
  }
}

TEST(Navigation, VisitNumberPairsReadsWhatAWalkReads) {
  // A walk from the current record with ValueIsNull, ValueNumber and MoveNext,
  // and the visit, on twin tables: the same pairs, and the same place after.
  // N holds numbers and gaps, S numeric text, other text and gaps.
  auto make = [] {
    auto t = Numbers({});
    t->SetRaiseEvents(false);
    for (int i = 1; i <= 30; ++i) {
      t->AddRecord();
      // Every fifth record has no N and every seventh no S, so both kinds of gap occur alone. Only
      // a pair with both values present may be visited.
      if (i % 5 != 0) t->SetValueNumber(i * 1.5, "N");
      // "n/a" is present but no number. It counts as a value in both the walk and the visit, and
      // both must turn it into the same number.
      if (i % 7 != 0) t->SetValueString(i % 4 == 0 ? "n/a" : std::to_string(i) + ".25", "S");
      t->UpdateRecord();
    }
    return t;
  };
  struct Case {
    const char* name;
    std::function<void(RecordSet&)> prepare;
    // Both loops compare this with the number of pairs after adding one, so 0 never matches and
    // the run goes to the end.
    int stopAfter;  // 0: to the end
  };
  const Case cases[] = {
      {"from the first", [](RecordSet& t) { t.MoveFirst(); }, 0},
      {"from the middle", [](RecordSet& t) { t.SetAbsolutePosition(12); }, 0},
      {"stopped", [](RecordSet& t) { t.MoveFirst(); }, 4},
      {"sorted down, some hidden",
       [](RecordSet& t) {
         t.AddSort("N", Descending);
         t.AddFilter("N", CompareEnum::LessThen, 30.0);
         t.MoveFirst();
       },
       0},
      {"a pending edit that moves its record",
       [](RecordSet& t) {
         t.AddSort("N");
         t.SetAbsolutePosition(3);
         // 40 falls between the stored 39 and 40.5, so storing the edit moves the record well down
         // the order while the run is under way.
         t.SetValueNumber(40, "N");
       },
       0},
      {"a pending edit, stopped on it",
       [](RecordSet& t) {
         t.SetAbsolutePosition(3);
         // The run stops on this very record, so the visit must hand over the pending 40 and stay
         // there without moving on.
         t.SetValueNumber(40, "N");
       },
       1},
      {"past the end", [](RecordSet& t) { t.MoveLast(), t.MoveNext(); }, 0},
  };
  for (const Case& c : cases) {
    // Each case runs with the fields both ways round, so N and S each serve as first and second of
    // the pair.
    for (auto [x, y] : {std::pair{1, 2}, std::pair{2, 1}}) {
      // Two tables are needed because a walk moves the current record and stores a pending edit,
      // which would spoil the start for the visit.
      auto walked = make(), visited = make();
      c.prepare(*walked);
      c.prepare(*visited);
      std::vector<std::pair<double, double>> byWalk, byVisit;
      while (walked->AbsolutePosition() > 0) {
        if (!walked->ValueIsNull({}, x) && !walked->ValueIsNull({}, y)) {
          byWalk.emplace_back(walked->ValueNumber({}, x), walked->ValueNumber({}, y));
          // Leaves before MoveNext, so the walk stays on the record of its last pair. A stopped
          // visit must do the same.
          if (static_cast<int>(byWalk.size()) == c.stopAfter) break;
        }
        walked->MoveNext();
      }
      visited->VisitNumberPairs(x, y, [&](double a, double b) {
        byVisit.emplace_back(a, b);
        return static_cast<int>(byVisit.size()) == c.stopAfter;
      });
      EXPECT_EQ(byVisit, byWalk) << c.name << " " << x;
      EXPECT_EQ(visited->AbsolutePosition(), walked->AbsolutePosition()) << c.name << " " << x;
      EXPECT_EQ(visited->ValueNumber("N"), walked->ValueNumber("N")) << c.name << " " << x;
      auto stored = [](RecordSet& t) {  // gaps as a number, which compares equal
        std::vector<double> order = Order(t);
        // A NAN would make equal tables compare unequal. No N stored here is negative, so -1
        // cannot be taken for a real value.
        for (double& v : order) v = std::isnan(v) ? -1 : v;
        return order;
      };
      EXPECT_EQ(stored(*visited), stored(*walked)) << c.name << " " << x;
    }
  }
}

TEST(Navigation, AddAndDeleteRecords) {
  RecordSet t;
  t.AddField("Depth", DTDouble);
  t.AddField("Date", DTDate);
  EventLog log;
  t.AddListener(&log);
  t.AddRecord("Depth", 5.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"WillChangeRecordset 5", "RecordsetChangeComplete 5"}));
  EXPECT_TRUE(t.Value("Date").IsEmpty());
  // There are three keys and two values, and "X" names no field. The spare key is passed over and
  // the other two are matched by place.
  t.AddRecord(std::vector<VariantValue>{"Depth", "Date", "X"}, std::vector<VariantValue>{7.0, VariantValue::Date(100)});
  EXPECT_EQ(t.Value("Date").DateDay(), 100);
  // A list of keys with a single value instead of a list adds a record but fills in nothing, so
  // Depth stays Empty.
  t.AddRecord(std::vector<VariantValue>{"Depth", "Date"}, VariantValue(3.0));
  EXPECT_TRUE(t.Value("Depth").IsEmpty());
  EXPECT_EQ(t.RecordCount(), 3);
  t.SetValue(9.0, "Depth");
  log.events.clear();
  // The deleted record has a pending 9. It is dropped with the record, so no record change is
  // announced, only the deletion itself.
  t.DeleteRecord();
  EXPECT_EQ(log.events, (std::vector<std::string>{"WillChangeRecordset 9", "RecordsetChangeComplete 9"}));
  // The last of three records went, so the new last one becomes current. Once nothing is left the
  // position is RPDeleted.
  EXPECT_EQ(t.AbsolutePosition(), 2);
  t.DeleteRecord();
  t.DeleteRecord();
  EXPECT_EQ(t.AbsolutePosition(), RPDeleted);
  EXPECT_EQ(t.RecordCount(), 0);
  // Deleting the last visible record while hidden records follow.
  auto n = Numbers({1, 2, 9});
  n->AddFilter("N", CompareEnum::LessThen, 5.0);
  n->MoveLast();
  n->DeleteRecord();
  EXPECT_EQ(n->AbsolutePosition(), 1);
  EXPECT_EQ(n->Value("N").DoubleValue(), 1);
}

TEST(Navigation, FieldChange) {
  auto t = Numbers({212, 32});
  t->AddRecord(std::vector<VariantValue>{"N", "S"}, std::vector<VariantValue>{VariantValue::Null(), "x"});
  EventLog log;
  t->AddListener(&log);
  // This change and the next give back the number they started from, (v + 1) * 1 - 1 in the
  // second, so neither may raise an event.
  t->FieldChange(0, 1, 0, "N");
  t->FieldChange(1, 1, -1, "N");
  EXPECT_TRUE(log.events.empty());
  // The first number is added, then the factor applied, then the third added: (212 - 32) * 5 / 9
  // gives 100, and 32 gives 0. Null stays Null, and text that is no number is left as it was.
  t->FieldChange(-32, 5.0 / 9.0, 0, "N");
  EXPECT_DOUBLE_EQ(t->RecordValue(1, "N").DoubleValue(), 100);
  EXPECT_DOUBLE_EQ(t->RecordValue(2, "N").DoubleValue(), 0);
  EXPECT_TRUE(t->RecordValue(3, "N").IsNull());
  t->FieldChange(0, 2, 0, "S");
  EXPECT_EQ(t->RecordValue(3, "S").StringValue(), "x");
  // On the sort key the same record stays current.
  auto s = Numbers({1, 2, 3});
  s->AddSort("N");
  s->SetAbsolutePosition(1);
  // The values turn into -1, -2 and -3, which reverses the order. The current record moves from
  // position 1 to 3 with its value.
  s->FieldChange(0, -1, 0, "N");
  EXPECT_EQ(s->Value("N").DoubleValue(), -1);
  EXPECT_EQ(s->AbsolutePosition(), 3);
}

TEST(Sorting, SortTextAndKeys) {
  RecordSet t;
  t.AddField("Date", DTDate);
  t.AddField("Depth", DTDouble);
  t.AddField("Soil name");
  t.SetSort("[Date] ASC, Depth desc");
  EXPECT_EQ(t.Sort(), "[Date]  ASC, [Depth]  DESC");
  // The number is the place among the sort keys and the sign the direction, so -2 means second
  // key, descending.
  EXPECT_EQ(t.FieldSorted("Depth"), -2);
  // A name with a blank needs brackets. Without them nothing is sorted, and the earlier sort is
  // gone too, as it is for a name in the wrong letter case.
  t.SetSort("Soil name");
  EXPECT_FALSE(t.Sorted());
  t.SetSort("[Soil name]");
  EXPECT_TRUE(t.Sorted());
  t.SetSort("date");
  EXPECT_FALSE(t.Sorted());
  t.AddSort("Depth");
  // The same field may be added again. It is reported as the second key, hence -2 and not -1.
  t.AddSort("Depth", Descending);
  EXPECT_EQ(t.FieldSorted("Depth"), -2);
  EXPECT_EQ(t.AbsolutePosition(), RPEnd);
  EventLog log;
  t.AddListener(&log);
  t.AddSort("Nothing");
  EXPECT_TRUE(log.events.empty());
}

TEST(Sorting, OrderOfValues) {
  auto t = Numbers({5, 1, 3});
  // Null sorts below every number here, so it comes last in descending order and first in
  // ascending order.
  t->AddRecord(std::vector<VariantValue>{"N"}, std::vector<VariantValue>{VariantValue::Null()});
  t->AddSort("N", Descending);
  std::vector<double> order = Order(*t);
  EXPECT_EQ(std::vector<double>(order.begin(), order.begin() + 3), (std::vector<double>{5, 3, 1}));
  EXPECT_TRUE(std::isnan(order[3]));
  t->SetSort("N");
  order = Order(*t);
  EXPECT_TRUE(std::isnan(order[0]));
  EXPECT_EQ(std::vector<double>(order.begin() + 1, order.end()), (std::vector<double>{1, 3, 5}));
  // Equal keys keep their storage order.
  auto u = std::make_shared<RecordSet>();
  u->AddField("K", DTDouble);
  u->AddField("Id", DTDouble);
  for (double id : {1.0, 2.0, 3.0}) u->AddRecord(std::vector<VariantValue>{"K", "Id"}, std::vector<VariantValue>{7.0, id});
  for (SortEnum d : {Ascending, Descending}) {
    // The old key is removed first. AddSort would otherwise add a further key behind it, and the
    // direction under test would not be the only one.
    u->SetSort("");
    u->AddSort("K", d);
    EXPECT_EQ(u->RecordValue(1, "Id").DoubleValue(), 1);
    // Descending order must not simply be the ascending one reversed, or equal keys would come out
    // as 3, 2, 1.
    EXPECT_EQ(u->RecordValue(3, "Id").DoubleValue(), 3);
  }
  // A filter without keys: visible records first in storage order.
  auto f = Numbers({4, 1, 5, 2});
  f->AddFilter("N", CompareEnum::LessThen, 3.0);
  ASSERT_EQ(f->RecordCount(), 2);
  EXPECT_EQ(f->RecordValue(1, "N").DoubleValue(), 1);
  EXPECT_EQ(f->RecordValue(2, "N").DoubleValue(), 2);
  EXPECT_TRUE(f->RecordValue(3, "N").IsNull());
}

TEST(Sorting, ResortAfterRecordValueWrites) {
  auto t = Numbers({1, 2, 3});
  t->AddSort("N");
  t->SetAbsolutePosition(1);
  // The value is written by position, and Resort below puts the record in its place. The current
  // record follows from position 1 to 3 as its key grows from 1 to 9.
  t->SetRecordValue(1, 9.0, "N");
  t->Resort();
  EXPECT_EQ(t->AbsolutePosition(), 3);
  EXPECT_EQ(Order(*t), (std::vector<double>{2, 3, 9}));
  t->MoveNext();
  t->Resort();
  // Past the end there is no current record to follow, so the position after a Resort is 0.
  EXPECT_EQ(t->AbsolutePosition(), 0);
}

TEST(Filtering, FilterRules) {
  // The records are 1, 5, 2 and Null. Equality needs the same type, so the text "5" matches
  // nothing, yet all four records order below it. Null equals only Null, and an ordering test
  // against Null lets nothing through.
  struct Case {
    int32_t compare;
    VariantValue value;
    int32_t visible;
  } cases[] = {
      {+CompareEnum::Equal, 5.0, 1},
      {+CompareEnum::Equal, "5", 0},
      {+CompareEnum::LessThen, "5", 4},
      {+CompareEnum::GreaterOrEqual, 2.0, 2},
      {+CompareEnum::GreaterOrEqual, VariantValue::Null(), 0},
      {+CompareEnum::Equal, VariantValue::Null(), 1},
      {+CompareEnum::NotEqual, VariantValue::Null(), 3},
  };
  for (const auto& c : cases) {
    auto t = Numbers({1, 5, 2});
    t->AddRecord(std::vector<VariantValue>{"N"}, std::vector<VariantValue>{VariantValue::Null()});
    t->AddFilter("N", c.compare, c.value);
    EXPECT_EQ(t->RecordCount(), c.visible) << c.compare;
  }
  RecordSet s;
  s.AddField("S");
  for (const char* text : {"Clay", "clay", "Sand"}) s.AddRecord("S", text);
  // The Text flag ignores letter case, so "CLAY" finds both spellings. Without it the case counts
  // and the next filter finds none.
  s.AddFilter("S", CompareEnum::Equal | CompareEnum::Text, "CLAY");
  EXPECT_EQ(s.RecordCount(), 2);
  // The last argument makes the new filter replace those already set instead of narrowing them
  // further.
  s.AddFilter("S", CompareEnum::Equal, "CLAY", true);
  EXPECT_EQ(s.RecordCount(), 0);
  s.AddFilter("S", CompareEnum::NotEqual | CompareEnum::Text, "clay", true);
  EXPECT_EQ(s.RecordCount(), 1);
  // The ? stands for one character and * for any rest, so both spellings of clay fit and "Sand"
  // does not.
  s.AddFilter("S", CompareEnum::LikePattern, "?la*", true);
  EXPECT_EQ(s.RecordCount(), 2);
  s.AddFilter("S", CompareEnum::NotEqual, "clay");  // filters add up
  EXPECT_EQ(s.RecordCount(), 1);
  s.AddFilter("Nothing", CompareEnum::Equal, "x", true);  // removes every filter
  EXPECT_EQ(s.RecordCount(), 3);
}

TEST(Filtering, SameFilterAgainAndRemove) {
  auto t = Numbers({1, 5});
  t->AddFilter("N", CompareEnum::Equal, 5.0);
  EventLog log;
  t->AddListener(&log);
  // A filter equal to the one in force changes nothing visible, so only the closing event is
  // raised.
  t->AddFilter("N", CompareEnum::Equal, 5.0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"RecordsetChangeComplete 32"}));
  t->RemoveFilter();
  EXPECT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->AbsolutePosition(), 1);
}

TEST(Filtering, ACopyOfTheStoredRecordsMovesNothing) {
  auto t = Numbers({1, 5, 2});
  t->SetSort("[N]");
  t->AddFilter("N", CompareEnum::GreaterOrEqual, 2.0);
  t->MoveFirst();
  t->SetValueString("pending", "S");  // the current record's edit, not yet stored
  EventLog log;
  t->AddListener(&log);
  // The copy takes in the pending text of the current record without storing it. Storing would
  // raise events and end the edit, and the checks below rule out both.
  std::vector<RecordSet::Record> copy = t->CopyStoredRecords({"N", "S", "Nothing"});
  // Every record in the present order (the visible ones first, each part
  // sorted), the hidden one too; an absent field reads Null.
  ASSERT_EQ(copy.size(), 3u);
  EXPECT_EQ(copy[0][0].ToDouble(), 2);
  EXPECT_EQ(copy[0][1].ToText(), "pending");
  EXPECT_EQ(copy[1][0].ToDouble(), 5);
  EXPECT_EQ(copy[2][0].ToDouble(), 1);
  EXPECT_TRUE(copy[2][2].IsNull());
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->AbsolutePosition(), 1);
  EXPECT_EQ(t->ValueString("S"), "pending");
  t->RemoveListener(&log);
}

TEST(Finding, FindRules) {
  RecordSet t;
  t.AddField("Date", DTDate);
  for (double d : {10.0, 20.0, 30.0}) t.AddRecord("Date", VariantValue::Date(d));
  EXPECT_EQ(t.Find("Nothing", CompareEnum::Equal, 1.0), 0);
  // The result is the position of the record found, counted from 1, so 0 can stand for not found.
  EXPECT_EQ(t.Find("Date", CompareEnum::Equal, VariantValue::Date(20)), 2);
  // Unsorted: a value that is not there runs to the end.
  EXPECT_EQ(t.Find("Date", CompareEnum::Equal, VariantValue::Date(25), SearchDirectionEnum::Forward), 0);
  EXPECT_EQ(t.AbsolutePosition(), RPEnd);
  EXPECT_EQ(t.Find("Date", CompareEnum::Equal, VariantValue::Date(25), SearchDirectionEnum::Backward, true), 0);
  EXPECT_EQ(t.AbsolutePosition(), RPStart);
  // Sorted on the searched field: the search stops at the first later date.
  t.AddSort("Date");
  EXPECT_EQ(t.Find("Date", CompareEnum::Equal, VariantValue::Date(25), SearchDirectionEnum::Forward), 0);
  // The search ends on 30, the first date after 25, instead of running on to RPEnd as it did
  // unsorted.
  EXPECT_EQ(t.AbsolutePosition(), 3);
  // A repeated search without Reset finds the same record again.
  EXPECT_EQ(t.Find("Date", CompareEnum::GreaterOrEqual, VariantValue::Date(20), SearchDirectionEnum::Forward), 2);
  EXPECT_EQ(t.Find("Date", CompareEnum::GreaterOrEqual, VariantValue::Date(20), SearchDirectionEnum::Forward, false), 2);
}

TEST(Statistics, Rules) {
  auto t = Numbers({3});
  t->AddRecord(std::vector<VariantValue>{"N"}, std::vector<VariantValue>{VariantValue::Null()});
  t->AddRecord("N", 7.0);
  EXPECT_EQ(t->MaxVar("N").DoubleValue(), 7);
  EXPECT_EQ(t->MinVar("N").DoubleValue(), 3);
  EXPECT_EQ(t->MaxDbl("N"), 7);
  EXPECT_EQ(t->MinDbl("N"), 3);
  // The Null record is left out of the sum and the extremes but counts in the divisor, so 3 and 7
  // give 10 / 3 and not 5.
  EXPECT_DOUBLE_EQ(t->Average("N"), 10.0 / 3.0);
  double mx = 0, mn = 0, avg = 0;
  t->GetStatsDbl("N", TSEDefault, &mx, &mn, &avg);
  EXPECT_EQ(mx, 7);
  EXPECT_EQ(mn, 3);
  t->AddFilter("N", CompareEnum::LessThen, 5.0);
  EXPECT_EQ(t->MaxDbl("N"), 7);  // hidden records count
  // Without a field the statistics give Null or 0 rather than an error.
  EXPECT_TRUE(t->MaxVar().IsNull());
  EXPECT_EQ(t->Average(), 0);

  RecordSet e;
  e.AddField("N", DTDouble);
  EXPECT_TRUE(e.MaxVar("N").IsNull());
  EXPECT_EQ(e.Average("N"), 0);
  auto neg = Numbers({-3, -1});
  // The maximum must start from the first value, not from 0, or all-negative numbers would give 0.
  EXPECT_EQ(neg->MaxDbl("N"), -1);
  neg->AddRecord("S", "x");  // Empty in N counts as 0
  EXPECT_TRUE(neg->MaxVar("N").IsNull());
  EXPECT_EQ(neg->MaxDbl("N"), 0);
  RecordSet text;
  text.AddField("S");
  text.AddRecord("S", "10");
  text.AddRecord("S", "9");
  // As text "9" comes after "10". The number version converts first and finds 10.
  EXPECT_EQ(text.MaxVar("S").StringValue(), "9");
  EXPECT_EQ(text.MaxDbl("S"), 10);
  RecordSet b;
  b.AddField("B", DTBoolean);
  b.AddRecord("B", true);
  b.AddRecord("B", false);
  // True counts as -1 in the number statistics, so it is the minimum and false the maximum.
  EXPECT_EQ(b.MinDbl("B"), -1);
  EXPECT_EQ(b.MaxDbl("B"), 0);
}

TEST(Statistics, FieldsAtZeroAreThoseWhoseEndsAreBothZero) {
  // Columns of the ways a field's ends can end at 0 or not: zeros, gaps (Empty
  // counts as 0), numbers after zeros, a negative first, a negative raised back
  // toward 0, a first value that is no number, text numbers and other text.
  const std::vector<std::vector<VariantValue>> columns = {
      {0.0, 0.0, 0.0},
      {0.0, VariantValue(), 0.0},
      {0.0, 0.0, 2.5},
      {0.0, -1.0, 0.0},
      {-2.0, 0.0, 0.0},
      {std::nan(""), 0.0, 0.0},
      {0.0, std::nan(""), 0.0},
      {VariantValue("0"), VariantValue("abc"), VariantValue("0.0")},
      {VariantValue("abc"), VariantValue("x"), VariantValue("y")},
      {VariantValue("1e-300"), 0.0, 0.0},
  };
  RecordSet t;
  // The columns from index 7 on hold text and need a text field, or their values would be
  // converted on the way in.
  for (size_t c = 0; c < columns.size(); ++c) t.AddField("C" + std::to_string(c), c >= 7 ? DTString : DTDouble);
  for (size_t row = 0; row < 3; ++row) {
    std::vector<VariantValue> keys, values;
    for (size_t c = 0; c < columns.size(); ++c) {
      // An Empty cell is left out of the keys, so the record keeps a real gap there.
      if (columns[c][row].IsEmpty()) continue;
      keys.emplace_back("C" + std::to_string(c));
      values.push_back(columns[c][row]);
    }
    t.AddRecord(keys, values);
  }
  const std::vector<bool> atZero = t.FieldsAtZero();
  ASSERT_EQ(atZero.size(), columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    const int32_t field = static_cast<int32_t>(c + 1);
    // The quick answer must agree with its definition by the two ends. Fields count from 1 and the
    // vector from 0.
    EXPECT_EQ(atZero[c], t.MaxDbl({}, field) == 0 && t.MinDbl({}, field) == 0) << "column " << c;
  }
  // The plain list keeps the test from passing when both ways are wrong alike. A NAN in first
  // place rules a field out while a later one does not, text that is no number counts as 0, and
  // 1e-300 is small but not 0.
  EXPECT_EQ(atZero, (std::vector<bool>{true, true, false, false, false, false, true, true, true, false}));
  EXPECT_TRUE(RecordSet().FieldsAtZero().empty());
}

TEST(GenericFields, RulesMakeFields) {
  auto rules = std::make_shared<RecordSet>();
  rules->SetName("Generic Fields");
  rules->AddField("Case Sensitive", DTBoolean);
  rules->AddField("Alias Pattern");
  rules->AddField("Name");
  rules->AddField("Data Type");
  rules->AddField("Retain Alias", DTBoolean);
  rules->AddField("Copy Leading Characters", DTBoolean);
  rules->AddField("Copy Trailing Characters", DTBoolean);
  rules->AddField("Data Format");
  rules->AddField("Default Value");
  rules->AddField("Width", DTDouble);
  // Keys and values are matched by place, so both lists must keep the same order and length.
  // "Default Value" is left out and stays unset.
  std::vector<VariantValue> keys{"Case Sensitive", "Alias Pattern", "Name", "Data Type", "Retain Alias",
                                 "Copy Leading Characters", "Copy Trailing Characters", "Data Format", "Width"};
  rules->AddRecord(keys, std::vector<VariantValue>{false, "*Temp*", "Temperature", "Floating", false, true, true,
                                                   "0.0", 6.0});
  RecordSet t;
  t.SetGenericFieldsRS(rules);
  struct Case {
    const char* label;
    const char* name;
    DataTypeEnum type;
  } cases[] = {
      {"Max Temp", "Max Temperature", DTDouble},
      {"Soil Temp 10cm", "Soil Temperature 10cm", DTDouble},
      {"max TEMP", "Temperature", DTDouble},
      {"Rain", "Rain", DTString},
  };
  for (const auto& c : cases) {
    // The part matched by "Temp" becomes "Temperature", and the text around it is kept: "Soil "
    // and " 10cm" in the second case. "max TEMP" matches only without letter case and gets the
    // plain name, and "Rain" fits no rule and makes a text field of its own name.
    auto f = t.AddExtraField(c.label);
    ASSERT_NE(f, nullptr) << c.label;
    EXPECT_EQ(f->Name(), c.name);
    EXPECT_EQ(f->DataType(), c.type);
    EXPECT_FALSE(f->Core());
  }
  // The rule's width and format are passed on to the field it makes.
  EXPECT_EQ(t.GetField("Max Temperature")->Width(), 6);
  EXPECT_EQ(t.GetField("Max Temperature")->DataFormat(), "0.0");
  // A rule table without "Case Sensitive": the first pass tries every rule with letter
  // case counting, the second every rule without, on every call.
  auto loose = std::make_shared<RecordSet>();
  loose->AddField("Alias Pattern");
  loose->AddField("Name");
  loose->AddField("Retain Alias", DTBoolean);
  loose->AddRecord(std::vector<VariantValue>{"Alias Pattern", "Name", "Retain Alias"},
                   std::vector<VariantValue>{"temp*", "Temperature", true});
  RecordSet l;
  l.SetGenericFieldsRS(loose);
  for (const char* label : {"temp 1", "Temp 2", "TEMP 3"}) EXPECT_EQ(l.AddExtraField(label)->Name(), "Temperature") << label;
  // A label that fits no rule in either pass keeps its own name, and the call after it must still
  // try both passes.
  EXPECT_EQ(l.AddExtraField("Rain")->Name(), "Rain");
  EXPECT_EQ(l.AddExtraField("tEmp 4")->Name(), "Temperature");
  RecordSet plain;
  // Without a rule table the label itself becomes the alias pattern, brackets included, and the
  // field is still not a core one.
  auto f = plain.AddExtraField("Rain (mm)");
  EXPECT_EQ(f->AliasPattern(), "Rain (mm)");
  EXPECT_FALSE(f->Core());
}
