// Record set: sort keys and the order, filters, Find and field statistics.

#include <algorithm>
#include <numeric>

#include "common/Errors.h"
#include "common/Text.h"
#include "tabula/Internal.h"
#include "tabula/RecordSet.h"
#include "tabula/format/ValueText.h"

using Errors::Arg;

using TabulaInternal::kRecordSetClass;
using TabulaInternal::TriState;

namespace {

// Puts both values into text before comparing: a string is used as it is, any other kind goes
// through ToText. Filters and Find both use it when the text bit 8 is set, so the two agree on how
// texts are ordered.
int TextCompare(const VariantValue& a, const VariantValue& b) {
  std::string x = a.IsString() ? std::string(a.StringValue()) : a.ToText();
  std::string y = b.IsString() ? std::string(b.StringValue()) : b.ToText();
  return TabulaFormat::CompareTextNoCase(x, y);
}

std::string PatternText(const VariantValue& v) { return v.IsString() ? std::string(v.StringValue()) : v.ToText(); }
}  // namespace

// ---------------------------------------------------------------- order

int32_t RecordSet::CompareRecords(int32_t A, int32_t B) const {
  int32_t n = StoredRecordCount();
  // 0 stands for a record number outside 1..n, not for equal records. Every index below relies on
  // this test.
  if (A < 1 || A > n || B < 1 || B > n) return 0;
  bool va = visible_[static_cast<size_t>(A - 1)] != 0;
  bool vb = visible_[static_cast<size_t>(B - 1)] != 0;
  // Visibility outranks the keys and ignores their direction, so the hidden records form one block
  // at the end. GoFirstAfterResort and Find depend on that block.
  if (va && !vb) return -1;
  if (!va && vb) return 1;
  // The answer if no key decides. Records 3 and 7 with equal values give -1 whatever the key
  // directions, so ties keep their storage order even in a descending sort.
  int32_t result = A < B ? -1 : 1;
  RecordStore::ConstRow ra = records_[static_cast<size_t>(A - 1)];
  RecordStore::ConstRow rb = records_[static_cast<size_t>(B - 1)];
  for (const SortKey& key : sortKeys_) {
    if (key.Field < 1 || key.Field > FieldCount()) continue;
    const VariantValue& a = ra[static_cast<size_t>(key.Field - 1)];
    const VariantValue& b = rb[static_cast<size_t>(key.Field - 1)];
    bool ma = a.IsMissing(), mb = b.IsMissing();
    int32_t d = key.Direction;
    if (ma && mb) continue;  // tied on this key: later keys, then storage order decide
    // A missing value counts as lower than any present one: first when ascending, last when
    // descending.
    if (ma) return d == Ascending ? -1 : 1;
    if (mb) return d == Descending ? -1 : 1;
    VariantOrder o;
    if (a.Kind() == VariantKind::Double && b.Kind() == VariantKind::Double) {
      // The common case of number fields, without the general variant rules.
      double x = a.DoubleValue(), y = b.DoubleValue();
      // With a NaN on either side all three tests fail and the result is Unordered. Neither return
      // below then applies, so the next key decides.
      o = x < y ? VariantOrder::Less : x > y ? VariantOrder::Greater : x == y ? VariantOrder::Equal : VariantOrder::Unordered;
    } else {
      o = CompareValues(a, b);
    }
    // A Direction that is neither Ascending nor Descending gives 1 here and on the next line,
    // whichever record is passed first. FullResort therefore keeps such keys away from
    // std::stable_sort.
    if (o == VariantOrder::Greater) return d == Descending ? -1 : 1;
    if (o == VariantOrder::Less) return d == Ascending ? -1 : 1;
  }
  return result;
}

// Moves the entry at Position of sortIndex_ to its place among the first Limit entries by binary
// search and returns its new position. Those other entries must already be in order. Limit may be
// Position - 1, which is how FullResort adds one record after the other.
int32_t RecordSet::SortRecord(int32_t Position, int32_t Limit) {
  orderCurrent_ = false;
  int32_t n = StoredRecordCount();
  int32_t p = Position, m = Limit;
  // Without keys and filters there is no order to restore, and out-of-range arguments leave the
  // index untouched.
  if ((sortKeys_.empty() && filters_.empty()) || n <= 1 || p < 1 || p > n || m > n) return p;
  auto at = [&](int32_t pos) -> int32_t& { return sortIndex_[static_cast<size_t>(pos - 1)]; };
  int32_t rec = at(p);
  // An entry that already stands correctly between its neighbours stays. The first entry has only
  // a right neighbour to ask, and one at or after the limit only a left one.
  if (p == 1) {
    if (CompareRecords(rec, at(2)) < 0) return p;
  } else if (p >= m) {
    if (CompareRecords(rec, at(p - 1)) > 0) return p;
  } else {
    if (CompareRecords(rec, at(p - 1)) > 0 && CompareRecords(rec, at(p + 1)) < 0) return p;
  }
  int32_t low = 1, high;
  if (p <= m) {
    // Takes the record out, closes the gap and parks it at the limit. The entries 1..m-1 are then
    // a sorted run without it, and the search below covers that run.
    for (int32_t k = p; k < m; ++k) at(k) = at(k + 1);
    at(m) = rec;
    p = m;
    high = m - 1;
  } else {
    high = m;
  }
  // Reached with an empty run, for example when FullResort inserts the first record with limit 0.
  if (high < low) return Position;
  // Both ends are settled before the search, so that the loop can start with the record known to
  // lie between at(low) and at(high).
  if (CompareRecords(rec, at(1)) < 0) {
    for (int32_t k = p; k > 1; --k) at(k) = at(k - 1);
    at(1) = rec;
    return 1;
  }
  if (CompareRecords(rec, at(high)) > 0) return p;
  // Keeps at(low) before the record and at(high) after it until the two are neighbours. With a run
  // of 4 and a record belonging between the second and third, mid 2 sets low to 2, mid 3 sets high
  // to 3, and the record goes to position 3.
  while (high - low > 1) {
    int32_t mid = (high + low) / 2;
    if (CompareRecords(rec, at(mid)) >= 0) low = mid;
    else high = mid;
  }
  // Shifts from the back, so each entry is copied before it is overwritten. The slot at p is free
  // to take the first copy because rec holds its value.
  for (int32_t k = p; k > high; --k) at(k) = at(k - 1);
  at(high) = rec;
  return high;
}

// Rebuilds sortIndex_ by one of three ways: number keys side by side, a general stable sort, or
// insertion for keys with an unusual direction. Pass true when filters or values may have changed
// what is visible; with false the flags in visible_ are used as they stand.
void RecordSet::FullResort(bool recomputeVisibility) {
  // Not current until the order below is complete (a failure leaves it stale).
  orderCurrent_ = false;
  int32_t n = StoredRecordCount();
  if (recomputeVisibility) {
    for (int32_t r = 1; r <= n; ++r) visible_[static_cast<size_t>(r - 1)] = ViewRecord(r);
  }
  bool plainKeys = true;
  for (const SortKey& k : sortKeys_) plainKeys = plainKeys && (k.Direction == Ascending || k.Direction == Descending);
  // The insertion of one record after the other by binary search gives the
  // same order as a stable sort by the same total order; sort in n log n.
  // SortByNumberKeys starts from the storage order itself.
  if (plainKeys && !(sortKeys_.empty() && filters_.empty()) && SortByNumberKeys()) {
    orderCurrent_ = true;
    return;
  }
  // Starting again from storage order drops whatever sortIndex_ held. With no keys and no filters
  // this is already the final order.
  sortIndex_.resize(static_cast<size_t>(n));
  for (int32_t r = 1; r <= n; ++r) sortIndex_[static_cast<size_t>(r - 1)] = r;
  if (plainKeys && !(sortKeys_.empty() && filters_.empty())) {
    std::stable_sort(sortIndex_.begin(), sortIndex_.end(),
                     [this](int32_t a, int32_t b) { return CompareRecords(a, b) < 0; });
  } else if (!plainKeys) {
    // Record r is inserted among the r - 1 records placed before it. These keys do not give
    // std::stable_sort the consistent order it requires.
    for (int32_t r = 1; r <= n; ++r) SortRecord(r, r - 1);
  }
  // Must come last, since SortRecord clears the flag on each call.
  orderCurrent_ = true;
}

// Returns false if a key field holds a value of another kind, such as a string, and FullResort
// then sorts with CompareRecords. In that case sortIndex_ has not been touched. A change to the
// ordering rules in CompareRecords has to be made in `before` as well.
bool RecordSet::SortByNumberKeys() {
  // Keys whose values are all numbers or dates (or missing) are taken out of the
  // records once, side by side, and compared as CompareRecords compares them:
  // visible records first, then key by key (missing values at the ascending
  // end, unordered values tied), then storage order.
  struct Key {
    std::vector<double> Value;
    std::vector<char> Missing;
    int32_t Direction;
  };
  size_t n = records_.size();
  std::vector<Key> keys;
  bool unordered = false;  // a NaN, tied with every number
  for (const SortKey& key : sortKeys_) {
    // Skips the same keys as CompareRecords does. If no key is left, visibility and storage order
    // alone decide, which is the case of filters without a sort.
    if (key.Field < 1 || key.Field > FieldCount()) continue;
    Key& k = keys.emplace_back(Key{std::vector<double>(n), std::vector<char>(n), key.Direction});
    size_t f = static_cast<size_t>(key.Field - 1);
    for (size_t r = 0; r < n; ++r) {
      const VariantValue& v = records_[r][f];
      // A missing value keeps 0 in Value, but `before` looks at Missing first and never compares
      // that 0.
      if (v.IsMissing()) k.Missing[r] = 1;
      else if (v.Kind() == VariantKind::Double) k.Value[r] = v.DoubleValue();
      else if (v.Kind() == VariantKind::Date) k.Value[r] = v.DateDay();
      else return false;
      // Only a NaN differs from itself, so this notes whether one occurs in any key.
      unordered = unordered || k.Value[r] != k.Value[r];
    }
  }
  auto before = [&](int32_t a, int32_t b) {
    size_t x = static_cast<size_t>(a - 1), y = static_cast<size_t>(b - 1);
    if (visible_[x] != visible_[y]) return visible_[x] != 0;
    for (const Key& k : keys) {
      bool ma = k.Missing[x] != 0, mb = k.Missing[y] != 0;
      if (ma && mb) continue;
      if (ma) return k.Direction == Ascending;
      if (mb) return k.Direction == Descending;
      double va = k.Value[x], vb = k.Value[y];
      if (va > vb) return k.Direction == Descending;
      if (va < vb) return k.Direction == Ascending;
    }
    return a < b;
  };
  // Without NaNs `before` is a total order, so the sorted order is the only
  // one in which each record comes before the next. The present order is kept
  // when it is that one (as when values changed but no record moved):
  // checking costs a pass, sorting n log n steps.
  auto current = [&] {
    // NaN ties break the neighbour check. With ascending values 5, NaN, 3 in records 1, 2, 3,
    // record 1 comes before 2 and 2 before 3 by storage order, yet 3 belongs before 1.
    if (unordered || sortIndex_.size() != n) return false;
    for (size_t p = 0; p < n; ++p) {
      int32_t s = sortIndex_[p];
      // The range test comes first because `before` uses s as an index. A repeated record cannot
      // pass either, since each entry must come strictly before the next.
      if (s < 1 || static_cast<size_t>(s) > n || (p > 0 && !before(sortIndex_[p - 1], s))) return false;
    }
    return true;
  };
  if (current()) return true;
  sortIndex_.resize(n);
  for (size_t r = 0; r < n; ++r) sortIndex_[r] = static_cast<int32_t>(r + 1);
  std::stable_sort(sortIndex_.begin(), sortIndex_.end(), before);
  return true;
}

// Recomputes visible_ from the filters and moves entries without comparing any values. It leaves
// position_ and current_ alone, so they may no longer match the order afterwards.
void RecordSet::ResortAfterVisibilityChange() {
  bool plainKeys = true;
  for (const SortKey& k : sortKeys_) plainKeys = plainKeys && (k.Direction == Ascending || k.Direction == Descending);
  if (!plainKeys) {
    FullResort(true);
    return;
  }
  // The order sorts by visibility first and by the rest after: moving the
  // visible records to the front, keeping their order, gives the full resort.
  for (int32_t r = 1; r <= StoredRecordCount(); ++r) visible_[static_cast<size_t>(r - 1)] = ViewRecord(r);
  // Every record visible: nothing moves, and an order that was current stays so.
  if (std::find(visible_.begin(), visible_.end(), 0) == visible_.end()) return;
  orderCurrent_ = false;
  // The partition must be the stable one, or the key order inside both groups would be lost. An
  // order of 4, 2, 5, 1 with records 2 and 5 hidden becomes 4, 1, 2, 5. The flag cleared above
  // stays false here, unlike after FullResort.
  std::stable_partition(sortIndex_.begin(), sortIndex_.end(),
                        [this](int32_t s) { return visible_[static_cast<size_t>(s - 1)] != 0; });
}

void RecordSet::GoFirstAfterResort() {
  if (StoredRecordCount() == 0) {
    position_ = RPEnd;
    current_ = RPUnknown;
    return;
  }
  // Needs a finished order: visible records come first, so a hidden record at the front means that
  // none is visible and the position goes to the end.
  current_ = sortIndex_[0];
  if (visible_[static_cast<size_t>(current_ - 1)]) {
    position_ = 1;
    LoadEditBuffer(current_);
  } else {
    position_ = RPEnd;
    current_ = RPUnknown;
  }
}

// Common path after keys or filters change. The pending edit is stored before sorting, so its
// values take part in the order, and before GoFirstAfterResort loads another record into the edit
// buffer. An empty record set only gets its position reset and fires no events.
void RecordSet::KeyOrFilterChanged(int32_t reason, bool recomputeVisibility) {
  if (StoredRecordCount() > 0) {
    FireWillChangeRecordset(reason);
    StoreIfEdited();
    FullResort(recomputeVisibility);
    GoFirstAfterResort();
    FireRecordsetChangeComplete(reason);
  } else {
    position_ = RPEnd;
    current_ = RPUnknown;
  }
}

void RecordSet::AddSort(const std::string& FieldName, SortEnum Direction) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "AddSort", [&] { return std::vector<Arg>{Arg(FieldName), Arg::Type("SortEnum")}; }, [&] {
    int32_t f = FieldByName(FieldName);
    // An unknown field name changes nothing and fires no event.
    if (!f) return;
    orderCurrent_ = false;
    // The new key goes last and decides only between records that tie on all earlier ones. Keys do
    // not affect visibility, hence the false below.
    sortKeys_.push_back({f, Direction});
    KeyOrFilterChanged(DataSort, false);
  });
}

// Writes the keys in a form SetSort can read back, for example "[Price]  ASC, [Name]  DESC". The
// two spaces come from the bracket part and the direction part each adding one; SetSort trims
// them.
std::string RecordSet::Sort() {
  std::string text;
  for (const SortKey& key : sortKeys_) {
    if (key.Direction == 0 || key.Field < 1 || key.Field > FieldCount()) continue;
    if (!text.empty()) text += ", ";
    text += "[" + fields_[static_cast<size_t>(key.Field - 1)]->Name() + "] ";
    text += key.Direction == Ascending ? " ASC" : " DESC";
  }
  return text;
}

// Replaces all keys by those in the text. "[Unit Price] DESC, Name" gives a descending key and
// then an ascending one, provided both fields exist. An empty text removes the sort.
void RecordSet::SetSort(const std::string& NewValue) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "Sort", [&] { return std::vector<Arg>{Arg(NewValue)}; }, [&] {
    orderCurrent_ = false;
    sortKeys_.clear();
    if (!NewValue.empty()) {
      for (const std::string& part : Text::SplitText(NewValue, ",")) {
        std::string_view clause = part;
        while (!clause.empty() && clause.front() == ' ') clause.remove_prefix(1);
        while (!clause.empty() && clause.back() == ' ') clause.remove_suffix(1);
        if (clause.empty()) continue;
        std::string name, rest;
        size_t end;
        std::string_view body = clause;
        // Brackets let a field name contain spaces; without them the name ends at the first space.
        if (body.front() == '[') {
          body.remove_prefix(1);
          end = body.find(']');
        } else {
          end = body.find(' ');
        }
        // No closing bracket or space: the whole clause is the name, and the empty rest makes the
        // key ascending.
        if (end == std::string_view::npos) {
          name = std::string(body);
        } else {
          name = std::string(body.substr(0, end));
          std::string_view r = body.substr(end + 1);
          while (!r.empty() && r.front() == ' ') r.remove_prefix(1);
          while (!r.empty() && r.back() == ' ') r.remove_suffix(1);
          rest = std::string(r);
        }
        int32_t f = FieldByName(name);
        // A clause with an unknown field is dropped while the others still count, so the remaining
        // keys move up in rank.
        if (!f) continue;
        // Anything that does not match the pattern sorts ascending, misspelt words included.
        bool descending = Text::LikeTextPattern(rest, "DESC*");
        sortKeys_.push_back({f, descending ? Descending : Ascending});
      }
    }
    KeyOrFilterChanged(DataSort, false);
  });
}

void RecordSet::RemoveSort() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "RemoveSort", {}, [&] {
    orderCurrent_ = false;
    sortKeys_.clear();
    // Filters stay in force: visible records still come first, each group now in storage order.
    KeyOrFilterChanged(DataSort, false);
  });
}

bool RecordSet::Sorted() { return !sortKeys_.empty(); }

// Returns the key's rank multiplied by its Direction value, so the second key gives twice that
// value and 0 means the field is no sort key. If a field occurs in several keys, the last one
// counts.
int32_t RecordSet::FieldSorted(const std::string& FieldName, int32_t FieldIndex) {
  int32_t f = Address(FieldName, FieldIndex);
  int32_t result = 0;
  if (!f) return 0;
  for (size_t k = 0; k < sortKeys_.size(); ++k) {
    if (sortKeys_[k].Field == f) result = sortKeys_[k].Direction * static_cast<int32_t>(k + 1);
  }
  return result;
}

// Unlike KeyOrFilterChanged, this stays on the current record: current_ keeps its record number
// and position_ is looked up again in the new order. The events fire for an empty record set too.
void RecordSet::Resort() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "Resort", {}, [&] {
    FireWillChangeRecordset(DataSort);
    StoreIfEdited();
    int32_t n = StoredRecordCount();
    if (n > 0) {
      FullResort(true);
      // Stays 0 if current_ is not a stored record. A current record that the filters now hide is
      // still found, at its place behind the visible ones.
      position_ = 0;
      for (int32_t p = n; p >= 1; --p) {
        if (sortIndex_[static_cast<size_t>(p - 1)] == current_) {
          position_ = p;
          break;
        }
      }
    } else {
      position_ = RPEnd;
      current_ = RPUnknown;
    }
    FireRecordsetChangeComplete(DataSort);
  });
}

// ---------------------------------------------------------------- filters

bool RecordSet::TestFilter(const Filter& filter, const VariantValue& v) const {
  const VariantValue& w = filter.Value;
  // The low three bits choose the method and bit 8 asks for text comparison. A Compare of 10 is 8
  // + 2: greater than, as text. Method 0 lets every value pass.
  int32_t m = filter.Compare & 7;
  bool text = (filter.Compare & 8) != 0;
  bool vm = v.IsMissing(), wm = w.IsMissing();
  if (!vm && !wm) {
    if (text) {
      int t = TextCompare(v, w);
      switch (m) {
        case 1: return t == 0;
        case 2: return t > 0;
        case 3: return t >= 0;
        case 4: return t < 0;
        case 5: return t <= 0;
        case 6: return t != 0;
        case 7: return TabulaFormat::MatchesPattern(PatternText(v), PatternText(w), true);
        default: return true;
      }
    }
    switch (m) {
      case 1: return VariantEqual(v, w);
      case 2: return VariantGreater(v, w);
      case 3: return VariantGreaterOrEqual(v, w);
      case 4: return VariantLess(v, w);
      case 5: return VariantLessOrEqual(v, w);
      case 6: return VariantNotEqual(v, w);
      case 7: return TabulaFormat::MatchesPattern(PatternText(v), PatternText(w), false);
      default: return true;
    }
  }
  // From here on at least one side is missing and no comparison is made. Methods 3 and 5 fail at
  // once. If both are missing, 1 and 7 pass and 2, 4 and 6 fail; if only one is, it is the other
  // way round.
  if (m == 3 || m == 5) return false;
  if (vm && wm) return !(m == 2 || m == 4 || m == 6);
  return !(m == 1 || m == 7);
}

bool RecordSet::PassesFilters(RecordStore::ConstRow record) const {
  for (const Filter& filter : filters_) {
    // A filter whose field does not exist in the record is ignored instead of hiding it. All the
    // others must pass.
    if (filter.Field < 1 || filter.Field > FieldCount() || static_cast<size_t>(filter.Field) > record.size()) continue;
    if (!TestFilter(filter, record[static_cast<size_t>(filter.Field - 1)])) return false;
  }
  return true;
}

// Record number 0 means the edit buffer, so an edit can be tested against the filters before it is
// stored.
bool RecordSet::ViewRecord(int32_t RecordNumber) const {
  if (RecordNumber < 0 || RecordNumber > StoredRecordCount()) return false;
  if (filters_.empty()) return true;
  return PassesFilters(RecordNumber == 0 ? RecordStore::ConstRow(editBuffer_)
                                         : records_[static_cast<size_t>(RecordNumber - 1)]);
}

void RecordSet::AddFilter(const std::string& FieldName, int32_t Compare, const VariantValue& Value, bool Reset) {
  Errors::Trap(TabulaContext(), kRecordSetClass, "AddFilter",
               [&] { return std::vector<Arg>{Arg(FieldName), Arg::Type("CompareEnum"), Arg::Type("Variant"), Arg(Reset)}; }, [&] {
                 int32_t f = FieldByName(FieldName);
                 // Setting the one filter that is already active again skips the sort. Reset makes
                 // no difference here, as the result would be the same single filter or a repeat
                 // of it.
                 if (filters_.size() == 1 && f && filters_[0].Field == f && filters_[0].Compare == Compare) {
                   const VariantValue& w = filters_[0].Value;
                   // Two missing values count as equal by their own test; VariantEqual is asked
                   // only when both are present.
                   bool same = (w.IsMissing() && Value.IsMissing()) ||
                               (!w.IsMissing() && !Value.IsMissing() && VariantEqual(w, Value));
                   if (same) {
                     if (StoredRecordCount() > 0) {
                       GoFirstAfterResort();
                       FireRecordsetChangeComplete(DataFilter);
                     } else {
                       position_ = RPEnd;
                       current_ = RPUnknown;
                     }
                     return;
                   }
                 }
                 orderCurrent_ = false;
                 bool removed = false;
                 if (Reset) {
                   // Remembers whether Reset really took filters away. With an unknown field name
                   // the records must still be refreshed in that case, and only then.
                   removed = !filters_.empty();
                   filters_.clear();
                 }
                 if (f) filters_.push_back({f, Compare, Value});
                 if (f || removed) KeyOrFilterChanged(DataFilter, true);
               });
}

void RecordSet::RemoveFilter() {
  Errors::Trap(TabulaContext(), kRecordSetClass, "RemoveFilter", {}, [&] {
    orderCurrent_ = false;
    filters_.clear();
    int32_t n = StoredRecordCount();
    if (n > 0) {
      FireWillChangeRecordset(DataFilter);
      StoreIfEdited();
      // With no filters left each record is visible, so the flags are set directly and FullResort
      // need not recompute them.
      std::fill(visible_.begin(), visible_.end(), 1);
      FullResort(false);
      Arrive(1);
      FireRecordsetChangeComplete(DataFilter);
    } else {
      position_ = RPEnd;
      current_ = RPUnknown;
    }
  });
}

// Returns the position of the first match, or 0. It moves the current record either way and looks
// at visible records only. The search begins with the current record itself, so a caller who wants
// the next match must move on first.
int32_t RecordSet::Find(const std::string& FieldName, int32_t CompareMethod, const VariantValue& Value,
                        SearchDirectionEnum Direction, bool Reset) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "Find",
      [&] { return std::vector<Arg>{Arg(FieldName), Arg::Type("CompareEnum"), Arg::Type("Variant"), Arg::Type("SearchDirectionEnum"), Arg(Reset)}; },
      [&]() -> int32_t {
        if (FieldName.empty()) return 0;
        int32_t f = FieldByName(FieldName);
        if (!f) return 0;
        // Marks the move while events run. Each way out from here has to clear the flag again.
        changeFlags_ |= Switching;
        FireWillMove(position_);
        StoreIfEdited();
        if (f > FieldCount()) {
          changeFlags_ &= ~static_cast<int32_t>(Switching);
          return 0;
        }
        // Nonzero only if the searched field is the first sort key. Only then do the values run in
        // order, so that the search may give up early; 0 switches the early stop off.
        int32_t primary = (!sortKeys_.empty() && sortKeys_[0].Field == f) ? sortKeys_[0].Direction : 0;
        int32_t n = StoredRecordCount();
        int32_t last = LastVisiblePosition();
        int32_t start, end, dir;
        if (Direction == SearchDirectionEnum::Backward) {
          dir = -1;
          end = 1;
          start = (Reset || position_ < 1) ? last : std::min(position_, n);
        } else if (Direction == SearchDirectionEnum::Forward || primary == 0 || position_ <= 1) {
          dir = 1;
          end = last;
          start = (Reset || position_ < 1) ? 1 : position_;
        } else {
          // No direction was asked for and the field leads the sort, so the current value tells
          // where to look. Side 1 means the sought value is greater. With an ascending sort, a
          // current 10 and a sought 25, side equals primary and the search goes forward. Equal
          // values count as side -1.
          start = std::min(position_, n);
          int32_t s = sortIndex_[static_cast<size_t>(start - 1)];
          int32_t side;
          if (visible_[static_cast<size_t>(s - 1)]) {
            const VariantValue& r = records_[static_cast<size_t>(s - 1)][static_cast<size_t>(f - 1)];
            if (r.IsMissing() && !Value.IsMissing()) side = 1;
            else if (Value.IsMissing() && !r.IsMissing()) side = -1;
            else side = VariantLess(r, Value) ? 1 : -1;
          } else {
            // A hidden current record: search the visible records backward from the last one.
            side = -primary;
            start = last;
          }
          if (side == primary) {
            dir = 1;
            end = last;
          } else {
            dir = -1;
            end = 1;
          }
        }
        int32_t m = CompareMethod & 7;
        // The text bit works only on string fields here; for other types the variant comparison is
        // used even if the bit is set.
        bool textCompare = fields_[static_cast<size_t>(f - 1)]->DataType() == DTString && (CompareMethod & 8) != 0;
        int32_t p = start;
        bool found = false;
        // Method 0 compares nothing and accepts the starting position as it is.
        if (m == 0) {
          found = true;
        } else {
          for (; dir > 0 ? p <= end : p >= end; p += dir) {
            if (p < 1 || p > n) break;
            const VariantValue& r =
                records_[static_cast<size_t>(sortIndex_[static_cast<size_t>(p - 1)] - 1)][static_cast<size_t>(f - 1)];
            bool stop = false;
            if (textCompare) {
              if (r.IsMissing() || Value.IsMissing()) {
                // No text comparison is possible: not found here; the ordered
                // methods count the missing value as the lowest for their stop rule.
                int t = r.IsMissing() ? -1 : 1;
                if (m == 2 || m == 3) stop = primary == -dir;
                else if (m == 4 || m == 5) stop = primary == dir;
                else if (m == 1) stop = t * dir == primary;
              } else {
                int t = TextCompare(r, Value);
                switch (m) {
                  // Stops once the sorted values have passed the sought one. Going forward in an
                  // ascending sort, a greater text gives 1 * 1 == primary, and all later texts are
                  // at least as great.
                  case 1: found = t == 0; stop = t * dir == primary; break;
                  case 2: found = t == 1; stop = primary == -dir; break;
                  case 3: found = t >= 0; stop = primary == -dir; break;
                  case 4: found = t == -1; stop = primary == dir; break;
                  case 5: found = t <= 0; stop = primary == dir; break;
                  case 6: found = t != 0; break;
                  default:
                    found = TabulaFormat::MatchesPattern(PatternText(r), PatternText(Value), true);
                    break;
                }
              }
            } else {
              switch (m) {
                case 1: {
                  found = VariantEqual(r, Value);
                  int s = VariantGreater(r, Value) ? 1 : -1;
                  // Searching 20 forward in ascending 10, 15, 25, 30 ends at 25: s is 1, s * dir
                  // equals primary, and no later value can match.
                  stop = primary != 0 && s * dir == primary;
                  break;
                }
                // If this value is not greater and the values fall in the search direction, no
                // later one will be. A rising order has to be searched further.
                case 2: found = VariantGreater(r, Value); stop = primary == -dir; break;
                case 3: found = VariantGreaterOrEqual(r, Value); stop = primary == -dir; break;
                case 4: found = VariantLess(r, Value); stop = primary == dir; break;
                case 5: found = VariantLessOrEqual(r, Value); stop = primary == dir; break;
                case 6: found = VariantNotEqual(r, Value); break;
                // A pattern says nothing about the sort order, so there is no early stop and the
                // search may run through all visible records.
                default:
                  found = !r.IsMissing() && !Value.IsMissing() &&
                          TabulaFormat::MatchesPattern(PatternText(r), PatternText(Value), false);
                  break;
              }
            }
            if (found || stop) break;
          }
        }
        int32_t result = 0;
        // A search that runs out leaves the position before the first or after the last record.
        // One that stopped early takes the other branch: it lands on the record where it gave up
        // and still returns 0.
        if (p < 1) {
          position_ = RPStart;
          current_ = RPUnknown;
        } else if ((dir > 0 && p > end) || p > n) {
          position_ = RPEnd;
          current_ = RPUnknown;
        } else {
          position_ = p;
          current_ = sortIndex_[static_cast<size_t>(p - 1)];
          LoadEditBuffer(current_);
          result = found ? p : 0;
        }
        FireMoveComplete(position_);
        changeFlags_ &= ~static_cast<int32_t>(Switching);
        return result;
      },
      0);
}

// ---------------------------------------------------------------- statistics

namespace {
// Numeric statistics count numbers, Booleans, numeric texts, Empty and dates.
bool Counted(const VariantValue& v, double& d) {
  if (v.IsDouble()) {  // the usual value of a number column
    d = v.DoubleValue();
    return true;
  }
  // Empty takes part as 0: the values 5, Empty, 7 have the minimum 0 and the average 4.
  if (v.IsEmpty()) {
    d = 0;
    return true;
  }
  if (v.IsDate()) {
    d = v.DateDay();
    return true;
  }
  return TabulaFormat::NumericValue(v, d);
}
}  // namespace

VariantValue RecordSet::MaxVar(const std::string& FieldName, int32_t FieldIndex) {
  VariantValue max, min;
  double average = 0;
  // The null Min selects the maximum-only rule in GetStatsVar.
  GetStatsVar(FieldName, FieldIndex, &max, nullptr, &average);
  return max;
}

VariantValue RecordSet::MinVar(const std::string& FieldName, int32_t FieldIndex) {
  return Errors::Trap(
      TabulaContext(), kRecordSetClass, "MinVar", [&] { return std::vector<Arg>{Arg(FieldName), TriState()}; },
      [&]() -> VariantValue {
        VariantValue result = VariantValue::Null();
        int32_t f = Address(FieldName, FieldIndex);
        if (!f) return result;
        StoreIfEdited();
        for (const auto& record : records_) {
          const VariantValue& v = record[static_cast<size_t>(f - 1)];
          // Any value replaces a missing result, so leading missing values do not stay as the
          // minimum.
          if (VariantLess(v, result) || result.IsMissing()) result = v;
        }
        if (result.IsEmpty()) result = VariantValue::Null();
        return result;
      },
      VariantValue::Null());
}

double RecordSet::MaxDbl(const std::string& FieldName, int32_t FieldIndex) {
  // GetStatsDbl may read these while building its error arguments, so they need a value before the
  // call. An unknown field or one without numbers gives 0, which looks the same as a real maximum
  // of 0.
  double max = 0, min = 0, average = 0;
  GetStatsDbl(FieldName, FieldIndex, &max, &min, &average);
  return max;
}

double RecordSet::MinDbl(const std::string& FieldName, int32_t FieldIndex) {
  double max = 0, min = 0, average = 0;
  GetStatsDbl(FieldName, FieldIndex, &max, &min, &average);
  return min;
}

double RecordSet::Average(const std::string& FieldName, int32_t FieldIndex) {
  double max = 0, min = 0, average = 0;
  GetStatsDbl(FieldName, FieldIndex, &max, &min, &average);
  return average;
}

void RecordSet::GetStatsVar(const std::string& FieldName, int32_t FieldIndex, VariantValue* Max, VariantValue* Min,
                            double* Average) {
  // Results are collected here and handed out after the Trap, so an unknown field still sets the
  // outputs, to Null, Null and 0.
  VariantValue max = VariantValue::Null(), min = VariantValue::Null();
  double sum = 0;
  Errors::Trap(TabulaContext(), kRecordSetClass, "GetStatsVar",
               [&] { return std::vector<Arg>{Arg(FieldName), TriState(), Arg::Type("Variant"), Arg::Type("Variant"), Arg(Average ? *Average : 0.0)}; },
               [&] {
                 int32_t f = Address(FieldName, FieldIndex);
                 if (!f) return;
                 StoreIfEdited();
                 // MaxVar alone: a present value replaces a missing maximum.
                 bool maxOnly = Min == nullptr;
                 for (const auto& record : records_) {
                   const VariantValue& v = record[static_cast<size_t>(f - 1)];
                   if (maxOnly) {
                     if (VariantGreater(v, max) || max.IsMissing()) max = v;
                   } else if (VariantGreater(v, max)) {
                     max = v;
                   } else if (VariantLess(v, min)) {
                     // The branches exclude each other: a value that raises the maximum is not
                     // tested as a minimum. The last branch gives both ends the same first value.
                     min = v;
                   } else if (max.IsMissing()) {
                     max = v;
                     min = v;
                   }
                   double d = 0;
                   if (Counted(v, d)) sum += d;
                 }
                 if (max.IsEmpty()) max = VariantValue::Null();
                 if (min.IsEmpty()) min = VariantValue::Null();
                 // Divides by the number of records, those whose value was not counted included.
                 if (!records_.empty()) sum /= static_cast<double>(records_.size());
               });
  if (Max) *Max = max;
  if (Min) *Min = min;
  if (Average) *Average = sum;
}

// Tells for all fields in one pass whether GetStatsDbl would give 0 for both maximum and minimum.
// A field without any counted value stays true, as its maximum and minimum stay 0 there.
std::vector<bool> RecordSet::FieldsAtZero() {
  std::vector<bool> zero(fields_.size(), true);
  Errors::Trap(TabulaContext(), kRecordSetClass, "FieldsAtZero", {}, [&] {
    StoreIfEdited();
    // GetStatsDbl's ends start at the first number counted and move only
    // outward: a first number other than 0 (or not a number), or any later one
    // above or below 0, leaves them away from 0 for good.
    std::vector<size_t> open(fields_.size());
    std::iota(open.begin(), open.end(), size_t{0});
    std::vector<char> counted(fields_.size(), 0);
    for (const auto& record : records_) {
      size_t kept = 0;
      for (const size_t f : open) {
        double d = 0;
        bool decided = false;
        if (f < record.size() && Counted(record[f], d)) {
          // The first counted value decides unless it equals 0, so a NaN decides too. A later NaN
          // does not, because GetStatsDbl's comparisons would ignore it as well.
          decided = counted[f] ? (d > 0 || d < 0) : !(d == 0);
          counted[f] = 1;
        }
        // Undecided fields are packed to the front of the list being read. kept never passes the
        // reading position, so no unread entry is overwritten, and the scan ends when no field is
        // left.
        if (decided) zero[f] = false;
        else open[kept++] = f;
      }
      open.resize(kept);
      if (open.empty()) break;
    }
  });
  return zero;
}

void RecordSet::GetStatsDbl(const std::string& FieldName, int32_t FieldIndex, double* Max, double* Min,
                            double* Average) {
  double max = 0, min = 0, sum = 0;
  Errors::Trap(TabulaContext(), kRecordSetClass, "GetStatsDbl",
               [&] { return std::vector<Arg>{Arg(FieldName), TriState(), Arg(Max ? *Max : 0.0), Arg(Min ? *Min : 0.0), Arg(Average ? *Average : 0.0)}; },
               [&] {
                 int32_t f = Address(FieldName, FieldIndex);
                 if (!f) return;
                 StoreIfEdited();
                 bool first = true;
                 for (const auto& record : records_) {
                   double d = 0;
                   if (!Counted(record[static_cast<size_t>(f - 1)], d)) continue;
                   // The first number sets both ends. Starting from 0 instead would give -5 and -2
                   // a maximum of 0 rather than -2.
                   if (first) {
                     max = min = d;
                     first = false;
                   } else if (d > max) {
                     max = d;
                   } else if (d < min) {
                     min = d;
                   }
                   sum += d;
                 }
                 if (!records_.empty()) sum /= static_cast<double>(records_.size());
               });
  // Each output is optional; a null pointer is passed over.
  if (Max) *Max = max;
  if (Min) *Min = min;
  if (Average) *Average = sum;
}
