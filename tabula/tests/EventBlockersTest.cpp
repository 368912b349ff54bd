// The scoped event blockers and the re-entry guard: what they find is what they
// leave, when blocks nest and when a scope is left by an exception.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tabula/EventBlockers.h"

namespace event_blockers_test {

struct Counter : RecordSetEvents {
  int changes = 0;
  void ValueChangeComplete(std::string&) override { ++changes; }
};

// A one-record table whose value changes are counted.
struct CountedTable {
  std::shared_ptr<RecordSet> set = std::make_shared<RecordSet>();
  Counter counter;
  CountedTable() {
    set->AddField("N", DTDouble);
    set->AddRecord("N", 1.0);
    set->MoveFirst();
    set->AddListener(&counter);
  }
  ~CountedTable() { set->RemoveListener(&counter); }
  // The number of events one value change raises now.
  int EventsOfAChange() {
    const int before = counter.changes;
    set->SetValue(set->ValueNumber("N") + 1, "N");
    return counter.changes - before;
  }
};

struct BlockCase {
  bool raise;  // the state the blocker finds
  bool throws;
};

// Every state a blocker may find, each left normally and by an exception.
constexpr BlockCase kCases[] = {{true, false}, {false, false}, {true, true}, {false, true}};

}  // namespace event_blockers_test

using namespace event_blockers_test;

TEST(EventBlockers, RecordSetBlockerSilencesAndGivesBackWhatItFound) {
  for (const BlockCase c : kCases) {
    SCOPED_TRACE(testing::Message() << "found " << c.raise << ", throws " << c.throws);
    CountedTable t;
    t.set->SetRaiseEvents(c.raise);
    try {
      const RecordSetEventBlocker outer(*t.set);
      EXPECT_EQ(t.EventsOfAChange(), 0);
      {
        const RecordSetEventBlocker inner(t.set.get());
        EXPECT_EQ(t.EventsOfAChange(), 0);
      }
      // The inner block found the set silent and leaves it so.
      EXPECT_EQ(t.EventsOfAChange(), 0);
      if (c.throws) throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(t.set->RaiseEvents(), c.raise);
    EXPECT_EQ(t.EventsOfAChange(), c.raise ? 1 : 0);
  }
}

TEST(EventBlockers, MovedRecordSetBlockersGiveBackEachSetOnce) {
  CountedTable a, b;
  b.set->SetRaiseEvents(false);
  {
    std::vector<RecordSetEventBlocker> quiet;
    for (RecordSet* set : {a.set.get(), b.set.get(), static_cast<RecordSet*>(nullptr)}) quiet.emplace_back(set);
    EXPECT_FALSE(a.set->RaiseEvents());
    // Growing the list moves the blockers; the moved-from ones give nothing back.
    quiet.reserve(quiet.capacity() + 8);
    EXPECT_FALSE(a.set->RaiseEvents());
    EXPECT_FALSE(b.set->RaiseEvents());
  }
  EXPECT_TRUE(a.set->RaiseEvents());
  EXPECT_FALSE(b.set->RaiseEvents());
}

TEST(EventBlockers, SwitchBlockerGivesBackWhatItFound) {
  for (const BlockCase c : kCases) {
    SCOPED_TRACE(testing::Message() << "found " << c.raise << ", throws " << c.throws);
    bool raiseEvents = c.raise;
    try {
      const EventSwitchBlocker outer(raiseEvents);
      {
        const EventSwitchBlocker inner(raiseEvents);
        EXPECT_FALSE(raiseEvents);
      }
      EXPECT_FALSE(raiseEvents);
      if (c.throws) throw std::runtime_error("left early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(raiseEvents, c.raise);
  }
}

TEST(EventBlockers, ReentryGuardAdmitsOneEntryAtATime) {
  ReentryGuard guard;
  int ran = 0;
  // A piece of work that calls itself back, as a broadcast reaches its sender.
  std::function<void(int)> work = [&](int depth) {
    const ReentryGuard::Entry entry(guard);
    if (!entry.Admitted()) return;
    ++ran;
    if (depth < 3) work(depth + 1);
    EXPECT_TRUE(guard.Busy());  // the refused re-entry did not free the guard
  };
  work(0);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(guard.Busy());
  work(0);
  EXPECT_EQ(ran, 2);
}

TEST(EventBlockers, ReentryGuardIsFreedWhenTheWorkThrows) {
  ReentryGuard guard;
  EXPECT_THROW(
      {
        const ReentryGuard::Entry entry(guard);
        EXPECT_TRUE(entry.Admitted());
        throw std::runtime_error("failed");
      },
      std::runtime_error);
  EXPECT_FALSE(guard.Busy());
  const ReentryGuard::Entry again(guard);
  EXPECT_TRUE(again.Admitted());
}
