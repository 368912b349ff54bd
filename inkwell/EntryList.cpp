/*
 * Keeps items in a vector sorted by key, so a binary search gives both the number of a known key
 * and the place for a new one. Additions, removals, updates and setter calls that alter a value
 * end in Changed, which tells the registered listeners. FindKey also works the other way round: it
 * asks the listeners for an item or for missing fields and stores their answers. Handlers may
 * alter the list while they run, so positions are checked again afterwards.
 */
#include "inkwell/EntryList.h"

#include <QString>
#include <algorithm>

#include "common/Errors.h"
#include "inkwell/InkWellTypes.h"

LibraryContext& InkWellContext() {
  static LibraryContext context{"InkWell", {}, 1, 0, 0, ".", {}, nullptr, {}};
  return context;
}

namespace InkWell {

namespace {
// Keys compare in binary order of their UTF-16 code units.
int CompareKeys(const std::string& a, const std::string& b) {
  // Comparing code units makes case count: "B" (0x42) sorts before "a" (0x61). Insertion and
  // lookup must share this order, or Search misses stored keys.
  const std::u16string ua = QString::fromStdString(a).toStdU16String();
  const std::u16string ub = QString::fromStdString(b).toStdU16String();
  return ua < ub ? -1 : (ua == ub ? 0 : 1);
}
}  // namespace

bool ItemValue::Same(const ItemValue& other) const {
  if (object_ || other.object_) return object_ == other.object_;
  if (value_.IsNull() || other.value_.IsNull()) return value_.IsNull() && other.value_.IsNull();
  return value_ == other.value_;
}

void EntryList::AddListener(EntryListEvents* listener) {
  // Null and repeated registrations are dropped, so a listener hears each change once. The pointer
  // is not owned and has to stay valid until RemoveListener.
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void EntryList::RemoveListener(EntryListEvents* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void EntryList::Changed() {
  if (!RaiseEvents) return;
  // The loop runs over a snapshot so that handlers can add or remove listeners. The lookup for
  // each entry skips one that an earlier handler has removed; one added meanwhile waits for the
  // next change.
  const auto copy = listeners_;
  for (EntryListEvents* l : copy)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->ItemsChanged();
}

void EntryList::Refresh() {
  Errors::Trap(InkWellContext(), "EntryList", "Refresh", {}, [&] { Changed(); });
}

std::pair<bool, int32_t> EntryList::Search(const std::string& key) const {
  const int32_t n = NumberEntries();
  if (n == 0) return {false, 1};
  // Both ends are tested first. Keys that arrive in ascending order thus go to the end after two
  // comparisons, and the loop gets its bounds.
  int c = CompareKeys(key, items_[0].Key);
  if (c == 0) return {true, 1};
  if (c < 0) return {false, 1};
  c = CompareKeys(key, items_[n - 1].Key);
  if (c == 0) return {true, n};
  if (c > 0) return {false, n + 1};
  int32_t low = 1, high = n;
  // The key lies strictly between items low and high throughout. With keys B, D, F, H and the key
  // E, low and high go from 1 and 4 to 2 and 4, then to 2 and 3, and 3 is the place to insert.
  while (high - low >= 2) {
    const int32_t mid = (low + high) / 2;
    c = CompareKeys(key, items_[mid - 1].Key);
    if (c == 0) return {true, mid};
    if (c < 0) high = mid; else low = mid;
  }
  return {false, high};
}

int32_t EntryList::AddItem(std::string& Key, const std::string& Description, const std::string& DisplayText,
                           const std::string& LinkText, std::optional<ItemValue> Value1,
                           std::optional<ItemValue> Value2, int32_t DisplayListID) {
  return Errors::Trap(
      InkWellContext(), "EntryList", "AddItem",
      {Errors::Arg(Key), Errors::Arg(Description), Errors::Arg(DisplayText), Errors::Arg(LinkText),
       Errors::Arg::Type("Variant"), Errors::Arg::Type("Variant"), Errors::Arg(DisplayListID)},
      [&]() -> int32_t {
        // Generated keys sort as text: after "1" to "9" the tenth item gets "10", which lands at
        // position 2, between "1" and "2".
        if (Key.empty()) Key = std::to_string(NumberEntries() + 1);
        auto [found, index] = Search(Key);
        if (!found) items_.insert(items_.begin() + (index - 1), Item{});
        // Take the reference only after the insertion, which can move the whole vector. An item
        // found under the same key is overwritten in full, not merged.
        Item& item = items_[index - 1];
        item = Item{Key, Description, DisplayText, LinkText, Value1.value_or(ItemValue()),
                    Value2.value_or(ItemValue()), DisplayListID};
        Changed();
        return index;
      },
      int32_t{0});
}

void EntryList::RemoveItem(const std::string& Key, int32_t Index) {
  Errors::Trap(InkWellContext(), "EntryList", "RemoveItem", {Errors::Arg(Key), Errors::Arg(Index)}, [&] {
    if (items_.empty()) return;
    if (!Key.empty()) {
      auto [found, index] = Search(Key);
      // A key that is found overrides Index; one that is not leaves Index in force.
      if (found) Index = index;
    }
    if (!Valid(Index)) return;
    items_.erase(items_.begin() + (Index - 1));
    if (items_.empty()) std::vector<Item>().swap(items_);
    Changed();
  });
}

void EntryList::UpdateItem(int32_t Index, const std::string& Description, const std::string& DisplayText,
                           const std::string& LinkText, std::optional<ItemValue> Value1,
                           std::optional<ItemValue> Value2, int32_t DisplayListID) {
  Errors::Trap(InkWellContext(), "EntryList", "UpdateItem",
               {Errors::Arg(Index), Errors::Arg(Description), Errors::Arg(DisplayText), Errors::Arg(LinkText),
                Errors::Arg::Type("Variant"), Errors::Arg::Type("Variant"), Errors::Arg(DisplayListID)},
               [&] {
                 // The key is not among the replaced fields, so the sort order holds. An argument
                 // left out clears its field rather than keeping the old content.
                 if (!Valid(Index)) return;
                 Item& item = items_[Index - 1];
                 item.Description = Description;
                 item.DisplayText = DisplayText;
                 item.LinkText = LinkText;
                 item.Value1 = Value1.value_or(ItemValue());
                 item.Value2 = Value2.value_or(ItemValue());
                 item.DisplayListID = DisplayListID;
                 Changed();
               });
}

int32_t EntryList::FindKey(const std::string& Key) {
  return Errors::Trap(
      InkWellContext(), "EntryList", "FindKey", {Errors::Arg(Key)},
      [&]() -> int32_t {
        if (Key.empty()) return -1;
        auto [found, result] = Search(Key);
        if (!found) {
          if (!RaiseEvents) return -1;
          int32_t add = 0, listId = 0;
          std::string description, display, link;
          ItemValue v1, v2;
          const auto copy = listeners_;
          for (EntryListEvents* l : copy) l->ItemNotFound(add, Key, description, display, link, v1, v2, listId);
          if (add < 0) {
            // Handlers may have removed items since the search. If it gave 5 and two items are
            // left, the position becomes 3, still a valid place to insert.
            const int32_t position = std::min(result, NumberEntries() + 1);
            items_.insert(items_.begin() + (position - 1), Item{Key, description, display, link, v1, v2, listId});
            result = position;
            if (findNotifyEnabled_) {
              // A handler of this notification may call FindKey again and insert more; the flag
              // keeps such nested inserts from notifying in turn.
              findNotifyEnabled_ = false;
              Changed();
              findNotifyEnabled_ = true;
            }
          } else if (Valid(add) && items_[add - 1].Key == Key) {
            // The handler added the item itself; its number counts only if that position really
            // holds the key.
            result = add;
          } else {
            return -1;
          }
        }
        if (!Valid(result)) return -1;
        Item& item = items_[result - 1];
        if (item.Description.empty() || item.DisplayText.empty() || item.LinkText.empty() || item.Value1.IsNull() ||
            item.Value2.IsNull()) {
          // Handlers work on copies, since a change to the list could move or delete the item
          // behind a reference.
          std::string description = item.Description, display = item.DisplayText, link = item.LinkText;
          ItemValue v1 = item.Value1, v2 = item.Value2;
          const auto copy = listeners_;
          for (EntryListEvents* l : copy) l->MissingValues(Key, description, display, link, v1, v2);
          // The answers are stored only if the number still belongs to this key. No ItemsChanged
          // follows, and a field left empty or Null is asked for again at the next FindKey.
          if (Valid(result) && items_[result - 1].Key == Key) {
            Item& again = items_[result - 1];
            again.Description = description;
            again.DisplayText = display;
            again.LinkText = link;
            again.Value1 = v1;
            again.Value2 = v2;
          }
        }
        return result;
      },
      int32_t{-1});
}

// Releases the storage as well. No event is raised here; Refresh can announce the empty list.
void EntryList::Clear() { std::vector<Item>().swap(items_); }

// One body for the setters, with the field passed as a member pointer. An equal value returns
// early, so a handler that writes back what it read does not start another round of events.
template <class T>
void EntryList::SetField(int32_t index, T Item::*field, const T& value) {
  if (!Valid(index)) return;
  T& stored = items_[index - 1].*field;
  if constexpr (std::is_same_v<T, ItemValue>) {
    if (stored.Same(value)) return;
  } else {
    if (stored == value) return;
  }
  stored = value;
  Changed();
}

std::string EntryList::Key(int32_t i) const { return Valid(i) ? items_[i - 1].Key : std::string(); }
std::string EntryList::Description(int32_t i) const { return Valid(i) ? items_[i - 1].Description : std::string(); }
void EntryList::SetDescription(int32_t i, const std::string& v) { SetField(i, &Item::Description, v); }
std::string EntryList::DisplayText(int32_t i) const { return Valid(i) ? items_[i - 1].DisplayText : std::string(); }
void EntryList::SetDisplayText(int32_t i, const std::string& v) { SetField(i, &Item::DisplayText, v); }
std::string EntryList::LinkText(int32_t i) const { return Valid(i) ? items_[i - 1].LinkText : std::string(); }
void EntryList::SetLinkText(int32_t i, const std::string& v) { SetField(i, &Item::LinkText, v); }
// A bad index gives Empty, which differs from the Null of a value not yet supplied.
ItemValue EntryList::Value1(int32_t i) const { return Valid(i) ? items_[i - 1].Value1 : ItemValue(VariantValue()); }
void EntryList::SetValue1(int32_t i, const ItemValue& v) { SetField(i, &Item::Value1, v); }
ItemValue EntryList::Value2(int32_t i) const { return Valid(i) ? items_[i - 1].Value2 : ItemValue(VariantValue()); }
void EntryList::SetValue2(int32_t i, const ItemValue& v) { SetField(i, &Item::Value2, v); }
int32_t EntryList::DisplayListID(int32_t i) const { return Valid(i) ? items_[i - 1].DisplayListID : 0; }
void EntryList::SetDisplayListID(int32_t i, int32_t v) { SetField(i, &Item::DisplayListID, v); }

std::string EntryList::EventLogFile() const { return InkWellContext().EventLog.EventLogFile; }
void EntryList::SetEventLogFile(const std::string& v) { InkWellContext().EventLog.EventLogFile = v; }
std::string EntryList::ReportEMail() const { return InkWellContext().EventLog.ReportEMail; }
void EntryList::SetReportEMail(const std::string& v) { InkWellContext().EventLog.ReportEMail = v; }
std::string EntryList::AppName() const { return InkWellContext().EventLog.AppName; }
void EntryList::SetAppName(const std::string& v) { InkWellContext().EventLog.AppName = v; }
// Replaces the three settings together, so an argument left out blanks its setting.
void EntryList::SetEventLogInformation(const std::string& file, const std::string& mail, const std::string& app) {
  InkWellContext().EventLog = EventLogSettings{file, mail, app};
}

}  // namespace InkWell
