#include "kovadesk/viewers/ChartList.h"

#include <algorithm>
#include <map>

#include "common/Text.h"

namespace Viewers {

namespace {

std::string Replace(const std::string& text, const char* find, const char* replacement) {
  return Text::ReplaceText(text, find, replacement, 0);
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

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

bool Agrees(const NameParts& field, const NameParts& entry) {
  return (entry.Leading.empty() || field.Leading == entry.Leading) &&
         (entry.Trailing.empty() || field.Trailing == entry.Trailing);
}

std::vector<ListEntry> ChartEntries(const std::vector<ChartRecord>& charts, const std::vector<SeriesRecord>& series,
                                    const std::vector<DataField>& fields) {
  std::map<std::string, const DataField*> byName;
  for (const DataField& field : fields) byName.emplace(field.Name, &field);
  auto missing = [&](const std::string& name) {
    auto it = byName.find(name);
    return it == byName.end() || it->second->Missing;
  };
  auto zero = [&](const std::string& name) {
    auto it = byName.find(name);
    return it == byName.end() || it->second->AllZero;
  };
  std::vector<ListEntry> entries;
  auto listed = [&](const std::string& caption) {
    return std::any_of(entries.begin(), entries.end(), [&](const ListEntry& e) { return e.Caption == caption; });
  };
  for (const ChartRecord& chart : charts) {
    std::vector<const SeriesRecord*> own;
    for (const SeriesRecord& s : series)
      if (s.Chart == chart.Title) own.push_back(&s);
    if (chart.Enumerated) {
      for (const SeriesRecord* s : own) {
        if (!s->Enumerated) continue;
        const PatternCore core = CoreOfPattern(s->YField);
        for (const DataField& field : fields) {
          // A field the template names but the file lacks has nothing to draw.
          if (field.Missing || !MatchesPattern(field.Name, s->YField)) continue;
          const NameParts parts = SplitFieldName(field.Name, core);
          const std::string caption = EntryCaption(parts, chart.GroupedTitle);
          if (listed(caption)) continue;
          bool greyed = true;
          for (const DataField& other : fields) {
            if (!greyed) break;
            if (other.Missing || !MatchesPattern(other.Name, s->YField)) continue;
            if (!Agrees(SplitFieldName(other.Name, core), parts)) continue;
            greyed = zero(s->XField) || other.AllZero;
          }
          entries.push_back({caption, chart.Title, parts.Leading, parts.Trailing, greyed});
        }
      }
      continue;
    }
    bool allMissing = true, greyed = true, anyPair = false;
    auto pair = [&](const std::string& y, const std::string& x) {
      anyPair = true;
      allMissing = allMissing && (missing(x) || missing(y));
      greyed = greyed && (zero(x) || zero(y));
    };
    for (const SeriesRecord* s : own) {
      if (s->Enumerated) {
        for (const DataField& field : fields)
          if (MatchesPattern(field.Name, s->YField)) pair(field.Name, s->XField);
      } else {
        pair(s->YField, s->XField);
      }
    }
    if (anyPair && !allMissing) entries.push_back({chart.GroupedTitle, chart.Title, {}, {}, greyed});
  }
  return entries;
}

std::vector<std::string> SeriesFieldsOf(const std::string& pattern, const NameParts& entry,
                                        const std::vector<std::string>& fieldNames) {
  const PatternCore core = CoreOfPattern(pattern);
  std::vector<std::string> result;
  for (const std::string& name : fieldNames)
    if (MatchesPattern(name, pattern) && Agrees(SplitFieldName(name, core), entry)) result.push_back(name);
  return result;
}

std::string EnumeratedLabel(const std::string& fieldName, const std::string& pattern, const std::string& label) {
  const NameParts parts = SplitFieldName(fieldName, CoreOfPattern(pattern));
  return parts.Leading + label + parts.Trailing;
}

}  // namespace Viewers
