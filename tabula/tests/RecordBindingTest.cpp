// The record binding: every event reaches its function with its arguments, the
// binding hears one set at a time and none after it is gone, and it reads and
// writes the current record.

#include "tabula/RecordBinding.h"

#include "tabula/tests/TestSupport.h"

namespace {

// Each AddRecord call names the field N, so the values become records 1, 2, 3 in the order given.
std::shared_ptr<RecordSet> NumberTable(std::initializer_list<double> values) {
  auto t = std::make_shared<RecordSet>();
  t->AddField("N", DTDouble);
  for (double v : values) t->AddRecord("N", v);
  return t;
}

// Events written as text, from a plain listener or from a binding's functions.
struct Log : RecordSetEvents {
  std::vector<std::string> events;
  // The number is written after the name, so comparing two logs checks the event, its argument and
  // the order together.
  void Add(const std::string& name, int32_t n) { events.push_back(name + " " + std::to_string(n)); }
  void WillChangeRecordset(int32_t r) override { Add("WillChangeRecordset", r); }
  void RecordsetChangeComplete(int32_t r) override { Add("RecordsetChangeComplete", r); }
  void WillChangeRecord(int32_t r) override { Add("WillChangeRecord", r); }
  void RecordChangeComplete(int32_t r) override { Add("RecordChangeComplete", r); }
  // Only the field name is logged. A wrong new value would not show up in a comparison of logs.
  void WillChangeValue(std::string& n, VariantValue&) override { events.push_back("WillChangeValue " + n); }
  void ValueChangeComplete(std::string& n) override { events.push_back("ValueChangeComplete " + n); }
  void WillMove(int32_t p) override { Add("WillMove", p); }
  void MoveComplete(int32_t p) override { Add("MoveComplete", p); }

  // The functions capture this log by pointer, so it must outlive a binding made from them. The
  // tests declare the log before the binding.
  RecordBinding::Handlers Handlers() {
    RecordBinding::Handlers on;
    on.WillChangeRecordset = [this](int32_t r) { WillChangeRecordset(r); };
    on.RecordsetChangeComplete = [this](int32_t r) { RecordsetChangeComplete(r); };
    on.WillChangeRecord = [this](int32_t r) { WillChangeRecord(r); };
    on.RecordChangeComplete = [this](int32_t r) { RecordChangeComplete(r); };
    on.WillChangeValue = [this](std::string& n, VariantValue& v) { WillChangeValue(n, v); };
    on.ValueChangeComplete = [this](std::string& n) { ValueChangeComplete(n); };
    on.WillMove = [this](int32_t p) { WillMove(p); };
    on.MoveComplete = [this](int32_t p) { MoveComplete(p); };
    return on;
  }
};

}  // namespace

TEST(RecordBinding, PassesOnWhatAPlainListenerHears) {
  auto t = NumberTable({1, 2, 3});
  Log plain, bound;
  t->AddListener(&plain);
  RecordBinding binding(bound.Handlers());
  binding.Attach(t);
  t->MoveFirst();
  t->SetValue(5.0, "N");
  // Moving on stores the pending 5, so the record events are heard here as well as the move
  // events.
  t->MoveNext();
  t->AddSort("N");
  t->ClearValues();
  // Two empty logs would compare equal, so the plain log must hold something before the comparison
  // means anything.
  ASSERT_FALSE(plain.events.empty());
  EXPECT_EQ(bound.events, plain.events);
}

TEST(RecordBinding, AHandlerMayChangeTheNewValueAndMissingHandlersAreSkipped) {
  auto t = NumberTable({1});
  RecordBinding::Handlers on;
  // The value arrives by reference and is changed before it is stored, so 4 becomes 8. The other
  // handlers stay unset while the move and the update raise their events.
  on.WillChangeValue = [](std::string&, VariantValue& v) { v = v.ToDouble() * 2; };
  RecordBinding binding(on);
  binding.Attach(t);
  t->MoveFirst();
  t->SetValue(4.0, "N");
  t->UpdateRecord();
  EXPECT_EQ(t->RecordValue(1, "N").DoubleValue(), 8);
}

TEST(RecordBinding, HearsOneSetAtATimeAndNoneOnceDetachedOrDestroyed) {
  auto a = NumberTable({1, 2}), b = NumberTable({1, 2});
  Log log;
  auto binding = std::make_unique<RecordBinding>(log.Handlers());
  binding->Attach(a);
  binding->Attach(a);  // attaching again to the same set hears each event once
  a->MoveLast();
  EXPECT_EQ(log.events, (std::vector<std::string>{"WillMove 2", "MoveComplete 2"}));
  log.events.clear();
  binding->Attach(b);
  EXPECT_EQ(binding->Source(), b);
  // The binding now follows b, so a move in a must leave the log empty.
  a->MoveFirst();
  EXPECT_TRUE(log.events.empty());
  b->MoveLast();
  EXPECT_EQ(log.events.size(), 2u);
  binding->Attach(nullptr);
  // Cleared after the detach, so the check below covers only what b raises from then on.
  log.events.clear();
  b->MoveFirst();
  EXPECT_TRUE(log.events.empty());
  binding->Attach(b);
  // Destroyed while still attached to b, so it has to take itself off b's listeners or the next
  // move would reach a dead object.
  binding.reset();
  b->MoveLast();
  EXPECT_TRUE(log.events.empty());
}

TEST(RecordBinding, AHolderMayLetGoOfItsBindingInsideAnEvent) {
  auto t = NumberTable({1, 2});
  Log after;
  std::unique_ptr<RecordBinding> binding;
  RecordBinding::Handlers on;
  // Captured by reference because the binding is made only after this function. The binding is
  // destroyed while the set is still passing the event round, and the listener added later must
  // still hear both events.
  on.WillMove = [&](int32_t) { binding.reset(); };
  binding = std::make_unique<RecordBinding>(on);
  binding->Attach(t);
  t->AddListener(&after);
  t->MoveLast();
  EXPECT_EQ(binding, nullptr);
  EXPECT_EQ(after.events, (std::vector<std::string>{"WillMove 2", "MoveComplete 2"}));
}

TEST(RecordBinding, ReadsAndWritesTheCurrentRecord) {
  // With no set attached the position and the field index are 0 and a read gives Null.
  RecordBinding binding({});
  EXPECT_EQ(binding.FieldIndex("N"), 0);
  EXPECT_TRUE(binding.Read(1).IsNull());
  binding.Write(3.0, 1);  // without a set: nothing
  EXPECT_EQ(binding.AbsolutePosition(), 0);

  auto t = NumberTable({1, 2});
  binding.Attach(t);
  t->MoveLast();
  EXPECT_EQ(binding.FieldIndex("N"), 1);
  // A name the attached set lacks gives a negative index, which tells it apart from the 0 given
  // without a set.
  EXPECT_LT(binding.FieldIndex("Missing"), 0);
  EXPECT_EQ(binding.AbsolutePosition(), 2);
  EXPECT_EQ(binding.Read(1).DoubleValue(), 2);
  // The write goes to the current record, the second, and UpdateRecord stores it before it is read
  // back by position.
  binding.Write(7.0, 1);
  t->UpdateRecord();
  EXPECT_EQ(t->RecordValue(2, "N").DoubleValue(), 7);
}
