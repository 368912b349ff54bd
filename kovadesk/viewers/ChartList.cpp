/*
 * Works out what a chart list offers and which data fields a ticked entry draws. CoreOfPattern
 * boils a pattern down to its fixed texts, SplitFieldName cuts a field name at them, and
 * ChartEntries builds captions and grey marks from the splits. SeriesFieldsOf and EnumeratedLabel
 * later split the names again in the same way, so an entry's two texts lead back to the fields it
 * was made from. Nothing is kept between calls.
 */
#include "kovadesk/viewers/ChartList.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "common/Text.h"

namespace Viewers {

namespace {

std::string Replace(const std::string& text, const char* find, const char* replacement) {
  return Text::ReplaceText(text, find, replacement, 0);
}

// Cuts blanks only, tabs stay. A text of nothing but blanks gives an empty one, as happens to the
// core of the pattern "*".
std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

// Traced: "MstDep *" becomes "MstDep ?", then "MstDep*?", then "MstDep* ", is trimmed to "MstDep*"
// and ends as "MstDep " with its own blank kept. Without an inner wildcard both fixed texts are
// this whole core. "A*B#" ends as "A?B", with "A" leading and "B" trailing.
PatternCore CoreOfPattern(const std::string& pattern) {
  // Every list "[...]" becomes one "?"; an unclosed "[" takes the rest with it.
  std::string core;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] != '[') {
      core += pattern[i++];
      continue;
    }
    core += '?';
    size_t close = pattern.find(']', i + 1);
    if (close == std::string::npos) break;
    i = close + 1;
  }
  // Both wildcards must be "?" before the blanks become "*": a "*" left over here would come back
  // as a blank in the last step.
  core = Replace(core, "*", "?");
  core = Replace(core, "#", "?");
  // Only the wildcards at both ends go: the pattern's own blanks stand aside
  // as "*" while the wildcards, made blanks, are trimmed.
  core = Replace(core, " ", "*");
  core = Replace(core, "?", " ");
  core = Trimmed(core);
  core = Replace(core, " ", "?");
  core = Replace(core, "*", " ");
  PatternCore result;
  result.Core = core;
  size_t first = core.find('?');
  result.Leading = first == std::string::npos ? core : core.substr(0, first);
  size_t last = core.rfind('?');
  result.Trailing = last == std::string::npos ? core : core.substr(last + 1);
  return result;
}

// With the core "MstDep ", the name "MstDep 1" gives an empty leading text and "1" trailing. What
// an inner wildcard matched lands in neither part, so for "A*B" the name "A1B" gives two empty
// texts.
NameParts SplitFieldName(const std::string& name, const PatternCore& core) {
  NameParts parts;
  size_t lead = core.Leading.empty() ? std::string::npos : name.find(core.Leading);
  if (lead != std::string::npos) parts.Leading = name.substr(0, lead);
  size_t trail = core.Trailing.empty() ? std::string::npos : name.rfind(core.Trailing);
  if (trail != std::string::npos) parts.Trailing = name.substr(trail + core.Trailing.size());
  return parts;
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  return Text::LikeTextPattern(name, pattern);
}

// Not symmetric: an empty text of the entry accepts any field, while an empty text of the field
// agrees only with an empty one of the entry.
bool Agrees(const NameParts& field, const NameParts& entry) {
  return (entry.Leading.empty() || field.Leading == entry.Leading) &&
         (entry.Trailing.empty() || field.Trailing == entry.Trailing);
}

std::vector<ListEntry> ChartEntries(const std::vector<ChartRecord>& charts, const std::vector<SeriesRecord>& series,
                                    const std::vector<DataField>& fields) {
  std::map<std::string, const DataField*> byName;
  // Of fields with the same name the first stays. The pointers refer into the caller's vector,
  // which outlives this call.
  for (const DataField& field : fields) byName.emplace(field.Name, &field);
  auto missing = [&](const std::string& name) {
    auto it = byName.find(name);
    return it == byName.end() || it->second->Missing;
  };
  // A name the table lacks counts as zero too, so a series without its X field has nothing to
  // draw.
  auto zero = [&](const std::string& name) {
    auto it = byName.find(name);
    return it == byName.end() || it->second->AllZero;
  };
  std::vector<ListEntry> entries;
  std::unordered_set<std::string> captions;  // of the entries so far: one entry per caption
  for (const ChartRecord& chart : charts) {
    std::vector<const SeriesRecord*> own;
    for (const SeriesRecord& s : series)
      if (s.Chart == chart.Title) own.push_back(&s);
    // In an enumerated chart only the enumerated series give entries; its other series are passed
    // over.
    if (chart.Enumerated) {
      for (const SeriesRecord* s : own) {
        if (!s->Enumerated) continue;
        const PatternCore core = CoreOfPattern(s->YField);
        // The fields the pattern matches, split once; a field the template
        // names but the file lacks has nothing to draw.
        std::vector<std::pair<const DataField*, NameParts>> matching;
        for (const DataField& field : fields)
          if (!field.Missing && MatchesPattern(field.Name, s->YField))
            matching.emplace_back(&field, SplitFieldName(field.Name, core));
        // An entry is grey when every matching field that agrees with its texts
        // holds only zeros: counted once by the texts an entry may compare.
        std::map<std::pair<std::string, std::string>, int> drawnBoth;
        std::map<std::string, int> drawnLeading, drawnTrailing;
        int drawn = 0;
        for (const auto& [field, parts] : matching) {
          // An all-zero field is left out of the counts only. It still gets its entry below, which
          // turns grey when no other field counts for it.
          if (field->AllZero) continue;
          ++drawnBoth[{parts.Leading, parts.Trailing}];
          ++drawnLeading[parts.Leading];
          ++drawnTrailing[parts.Trailing];
          ++drawn;
        }
        const bool zeroX = zero(s->XField);
        for (const auto& [field, parts] : matching) {
          const std::string caption = EntryCaption(parts, chart.GroupedTitle);
          // The set is shared by all charts of the list, so the first field to give a caption
          // makes the entry and later enumerated ones are dropped.
          if (!captions.insert(caption).second) continue;
          auto count = [](const auto& counts, const auto& key) {
            auto it = counts.find(key);
            return it == counts.end() ? 0 : it->second;
          };
          // The choice of count mirrors Agrees: an empty text is not compared. If "MstDep 1" is
          // all zeros and "MstDep 2" is not, entry "1" finds no count and is grey, while entry "2"
          // finds 1 and can be ticked.
          const int agreeingDrawn = !parts.Leading.empty() && !parts.Trailing.empty()
                                        ? count(drawnBoth, std::make_pair(parts.Leading, parts.Trailing))
                                    : !parts.Leading.empty()  ? count(drawnLeading, parts.Leading)
                                    : !parts.Trailing.empty() ? count(drawnTrailing, parts.Trailing)
                                                              : drawn;
          entries.push_back({caption, chart.Title, parts.Leading, parts.Trailing, zeroX || agreeingDrawn == 0});
        }
      }
      continue;
    }
    // Both flags start true and a pair can only clear them. One pair with both fields present
    // lists the chart; one pair with neither field all zero keeps it from being grey.
    bool allMissing = true, greyed = true, anyPair = false;
    auto pair = [&](const std::string& y, const std::string& x) {
      anyPair = true;
      allMissing = allMissing && (missing(x) || missing(y));
      greyed = greyed && (zero(x) || zero(y));
    };
    for (const SeriesRecord* s : own) {
      if (s->Enumerated) {
        // Each matching field makes a pair with the series' one X field; a pattern that matches
        // nothing adds no pair.
        for (const DataField& field : fields)
          if (MatchesPattern(field.Name, s->YField)) pair(field.Name, s->XField);
      } else {
        pair(s->YField, s->XField);
      }
    }
    if (anyPair && !allMissing) {
      // Entered so that a later enumerated chart does not list the same caption again.
      captions.insert(chart.GroupedTitle);
      // The two empty texts make SeriesFieldsOf take every field a pattern matches when this entry
      // is drawn.
      entries.push_back({chart.GroupedTitle, chart.Title, {}, {}, greyed});
    }
  }
  return entries;
}

// For "MstDep *" and an entry with the trailing text "2", "MstDep 1" matches the pattern but fails
// Agrees, so only "MstDep 2" is returned.
std::vector<std::string> SeriesFieldsOf(const std::string& pattern, const NameParts& entry,
                                        const std::vector<std::string>& fieldNames) {
  const PatternCore core = CoreOfPattern(pattern);
  std::vector<std::string> result;
  for (const std::string& name : fieldNames)
    if (MatchesPattern(name, pattern) && Agrees(SplitFieldName(name, core), entry)) result.push_back(name);
  return result;
}

// With the pattern "MstDep *" and the label "Layer ", the field "MstDep 2" is labelled "Layer 2".
std::string EnumeratedLabel(const std::string& fieldName, const std::string& pattern, const std::string& label) {
  const NameParts parts = SplitFieldName(fieldName, CoreOfPattern(pattern));
  return parts.Leading + label + parts.Trailing;
}

}  // namespace Viewers
