#pragma once
// What the graph viewer's chart lists offer, as pure functions of the graph
// options records and the names and statistics of the data table's fields.
//
// An enumerated series names its data fields by a pattern ("MstDep *" stands
// for "MstDep 1", "MstDep 2", ...). The fixed texts around the pattern's
// wildcards split a matching field name into a leading and a trailing text,
// which frame the chart's grouped title in the list ("Moisture Depth, Layer "
// and "1") and the series labels on the chart.

#include <string>
#include <vector>

namespace Viewers {

// The pattern with every wildcard reduced to "?" and the wildcards at both ends
// removed, and its fixed texts before the first and after the last wildcard.
struct PatternCore {
  std::string Core;
  std::string Leading;   // the core before its first "?" (the whole core when it has none)
  std::string Trailing;  // the core after its last "?" (the whole core when it has none)
};
PatternCore CoreOfPattern(const std::string& pattern);

// A field name split by a pattern's fixed texts: the part before the first
// occurrence of the leading fixed text and the part after the last occurrence
// of the trailing fixed text (each empty when that text does not occur; exact
// comparison, while the matching itself ignores case).
struct NameParts {
  std::string Leading;
  std::string Trailing;
};
NameParts SplitFieldName(const std::string& name, const PatternCore& core);

// Whether a field name belongs to an enumerated series' pattern (letter case ignored).
bool MatchesPattern(const std::string& name, const std::string& pattern);

// The caption of a list entry: leading text, grouped title, trailing text.
inline std::string EntryCaption(const NameParts& parts, const std::string& groupedTitle) {
  return parts.Leading + groupedTitle + parts.Trailing;
}

// Whether a field's split agrees with an entry's: each text equal, or the
// entry's empty.
bool Agrees(const NameParts& field, const NameParts& entry);

// --- The entries of one group's list ---

struct ChartRecord {  // a "Charts" record of the group, in the table's order
  std::string Title;
  std::string GroupedTitle;
  bool Enumerated = false;
};
struct SeriesRecord {  // a "Fields" record, in "Order"
  std::string Chart;
  bool Enumerated = false;
  std::string XField;
  std::string YField;
};
struct DataField {  // a field of the data table, in field order
  std::string Name;
  bool Missing = false;  // named by the template but absent from the file
  bool AllZero = false;  // its largest and smallest value are both 0
};
struct ListEntry {
  std::string Caption;
  std::string Key;  // the chart's "Title"
  std::string Leading;
  std::string Trailing;
  bool Ghosted = false;  // nothing but zeros to draw: shown grey, cannot be ticked
};

// The entries of a list in order. An enumerated chart gives one entry per
// distinct caption of the fields its enumerated series match; any other chart
// one entry when at least one of its series has both fields in the data.
// Data fields that the records name but the table lacks count as missing.
std::vector<ListEntry> ChartEntries(const std::vector<ChartRecord>& charts, const std::vector<SeriesRecord>& series,
                                    const std::vector<DataField>& fields);

// The data fields, in field order, whose names an enumerated series' pattern
// matches and whose split agrees with the entry's texts (every matching field
// for an entry with both texts empty).
std::vector<std::string> SeriesFieldsOf(const std::string& pattern, const NameParts& entry,
                                        const std::vector<std::string>& fieldNames);

// The label of an enumerated series' chart line: the field's leading text, the
// record's label and the field's trailing text.
std::string EnumeratedLabel(const std::string& fieldName, const std::string& pattern, const std::string& label);

}  // namespace Viewers
