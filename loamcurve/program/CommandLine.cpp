/*
 * Turns command line words such as "Clay=30" into settings, puts them into a soil water window,
 * and words a message for each value that was not taken as given. Read produces the list that
 * Apply sends through the window's setters and then checks against what the window holds.
 * Unreadable goes over the same arguments again for known keys whose number cannot be read. It
 * quotes the window's value at the time of the call, so it names the final values only when called
 * after Apply. Words without a known prefix are passed over silently.
 */
#include "loamcurve/program/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "loamcurve/FormSoilWater.h"
#include "loamview/SoilWaterControl.h"

namespace LoamCurve::CommandLine {

namespace {

struct Pattern {
  const char* prefix;
  Key key;
};
// No prefix is the beginning of another, so a word matches at most one entry and the order here
// does not matter. The "=" is part of the prefix because messages join it directly to a value.
constexpr std::array<Pattern, 5> Patterns = {Pattern{"Clay=", Key::Clay}, Pattern{"Sand=", Key::Sand},
                                             Pattern{"Gravel=", Key::Gravel}, Pattern{"Salinity=", Key::Salinity},
                                             Pattern{"Moisture=", Key::Moisture}};

// A decimal number with "." whatever the user's locale; the whole text must be it.
std::optional<double> Number(const QString& text) {
  std::string s = text.toStdString();
  // std::from_chars does not accept a leading plus sign, so one is removed first.
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // Parsing stops at the first character that does not fit, so "12x" is caught by the end check.
  // "inf" and "nan" parse without error and need the finite check.
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

int32_t Whole(double value) {
  // Halves to even (the default rounding mode), kept within 32 bits.
  return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

}  // namespace

QStringList SplitWords(const QString& argument) {
  // One pass: each word is copied once, so a long argument costs its length.
  QStringList words;
  if (argument.isEmpty()) return words;
  qsizetype start = 0;
  // Runs one position past the end so that the last word is closed like the others. Two separators
  // in a row give an empty word, which matches no prefix and so does no harm to the callers.
  for (qsizetype i = 0; i <= argument.size(); ++i) {
    if (i < argument.size() && argument[i] != u' ' && argument[i] != u'\t') continue;
    if (i < argument.size() || start < i) words.push_back(argument.mid(start, i - start));  // none after a last separator
    start = i + 1;
  }
  return words;
}

// Keeps repeated keys in the order given, which Apply relies on to let the last one win. Only
// salinity keeps its fraction; the other keys are rounded here.
std::vector<Setting> Read(const QStringList& arguments) {
  std::vector<Setting> settings;
  for (const QString& argument : arguments) {
    for (const QString& word : SplitWords(argument)) {
      for (const Pattern& pattern : Patterns) {
        if (!word.startsWith(QLatin1String(pattern.prefix), Qt::CaseSensitive)) continue;
        if (const auto value = Number(word.mid(static_cast<qsizetype>(std::char_traits<char>::length(pattern.prefix)))))
          settings.push_back({pattern.key, pattern.key == Key::Salinity ? *value : double(Whole(*value))});
        break;
      }
    }
  }
  return settings;
}

namespace {

const char* KeyName(Key key) {
  for (const Pattern& pattern : Patterns)
    if (pattern.key == key) return pattern.prefix;
  return "";
}

// The window's value of a key, as the command line would write it.
QString Shown(Key key, const FormSoilWater& window) {
  switch (key) {
    case Key::Clay: return QString::number(window.PercentClay());
    case Key::Sand: return QString::number(window.PercentSand());
    case Key::Gravel: return QString::number(window.PercentGravel());
    case Key::Salinity: return QString::number(window.Salinity(), 'g', 6);
    case Key::Moisture: return QString::number(window.SWControl().PercentMoisture());
  }
  return {};
}

}  // namespace

QStringList Apply(const std::vector<Setting>& settings, FormSoilWater& window) {
  for (const Setting& s : settings) {
    switch (s.key) {
      case Key::Clay: window.SetPercentClay(Whole(s.value)); break;
      case Key::Sand: window.SetPercentSand(Whole(s.value)); break;
      case Key::Gravel: window.SetPercentGravel(Whole(s.value)); break;
      case Key::Salinity: window.SetSalinity(s.value); break;
      case Key::Moisture: window.SWControl().SetPercentMoisture(Whole(s.value)); break;
    }
  }
  // Checked after all are set: the last value of each key is the one that counts.
  QStringList changed;
  std::vector<Key> seen;
  // Going backwards meets the last value of each key first, and prepending puts the messages back
  // in command line order. For "Clay=10 Sand=40 Clay=20", Clay=20 and Sand=40 are checked and
  // Clay=10 is skipped.
  for (auto it = settings.rbegin(); it != settings.rend(); ++it) {
    if (std::find(seen.begin(), seen.end(), it->key) != seen.end()) continue;
    seen.push_back(it->key);
    // Formatted exactly as in Shown, because the two are compared as text; a salinity differing
    // only beyond six significant digits counts as accepted.
    const QString asked = it->key == Key::Salinity ? QString::number(it->value, 'g', 6) : QString::number(Whole(it->value));
    const QString used = Shown(it->key, window);
    if (asked != used)
      changed.prepend(QString::fromLatin1(KeyName(it->key)) + asked + ": out of range; " + used + " is used instead");
  }
  return changed;
}

QStringList Unreadable(const QStringList& arguments, const FormSoilWater& window) {
  QStringList words;
  for (const QString& argument : arguments) {
    for (const QString& word : SplitWords(argument)) {
      for (const Pattern& pattern : Patterns) {
        if (!word.startsWith(QLatin1String(pattern.prefix), Qt::CaseSensitive)) continue;
        // The same test as in Read, so a word with a known prefix yields either a setting or a
        // message. "Clay=" with nothing after it gets the message.
        if (!Number(word.mid(static_cast<qsizetype>(std::char_traits<char>::length(pattern.prefix)))))
          words << word + ": not a number; the window keeps " + Shown(pattern.key, window);
        break;
      }
    }
  }
  return words;
}

}  // namespace LoamCurve::CommandLine
