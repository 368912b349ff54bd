#pragma once
// Scoped silences and a scoped guard for the events of the data model. Each
// puts back what it found when its scope ends, however it ends, so that they
// nest and a caller's own silence outlives the silence of anything it calls.

#include <utility>

#include "tabula/RecordSet.h"

// Keeps a record set from raising events while the blocker lives; then the
// set raises them again only if it did before.
class RecordSetEventBlocker {
 public:
  // A null set blocks nothing.
  explicit RecordSetEventBlocker(RecordSet* set) : set_(set), found_(set && set->RaiseEvents()) {
    if (set_) set_->SetRaiseEvents(false);
  }
  explicit RecordSetEventBlocker(RecordSet& set) : RecordSetEventBlocker(&set) {}
  // Moved (into a list of blockers, say): only the new blocker gives the state back.
  RecordSetEventBlocker(RecordSetEventBlocker&& other) noexcept
      : set_(std::exchange(other.set_, nullptr)), found_(other.found_) {}
  RecordSetEventBlocker(const RecordSetEventBlocker&) = delete;
  RecordSetEventBlocker& operator=(const RecordSetEventBlocker&) = delete;
  RecordSetEventBlocker& operator=(RecordSetEventBlocker&&) = delete;
  ~RecordSetEventBlocker() {
    if (set_) set_->SetRaiseEvents(found_);
  }

 private:
  RecordSet* set_;
  bool found_;
};

// The same for an event switch that is a plain published variable, such as an
// entry list's RaiseEvents.
class EventSwitchBlocker {
 public:
  explicit EventSwitchBlocker(bool& raiseEvents) : switch_(raiseEvents), found_(raiseEvents) { switch_ = false; }
  EventSwitchBlocker(const EventSwitchBlocker&) = delete;
  EventSwitchBlocker& operator=(const EventSwitchBlocker&) = delete;
  ~EventSwitchBlocker() { switch_ = found_; }

 private:
  bool& switch_;
  const bool found_;
};

// Turns away a second entry into a piece of work while the first still runs:
// a broadcast that comes back round to the window that is answering it, or a
// handler that the window's own changes call while it changes them. The work
// holds an Entry for its length; the guard is busy as long as an admitted
// Entry lives.
class ReentryGuard {
 public:
  ReentryGuard() = default;
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;

  bool Busy() const { return busy_; }

  class Entry {
   public:
    explicit Entry(ReentryGuard& guard) : guard_(guard), admitted_(!guard.busy_) { guard_.busy_ = true; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // A refused entry leaves the guard to the entry that holds it.
    ~Entry() {
      if (admitted_) guard_.busy_ = false;
    }
    // False when the guard was already busy: the work is a re-entry.
    bool Admitted() const { return admitted_; }

   private:
    ReentryGuard& guard_;
    const bool admitted_;
  };

 private:
  bool busy_ = false;
};
