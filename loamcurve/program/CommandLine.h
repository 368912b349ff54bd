#pragma once
// The standalone program's command line: words "Key=value" that preset the first
// soil water window. Each argument is split further at blanks and tabs (a desktop
// or script may pass several words as one argument); two separators in a row give
// an empty word, which matches nothing. Keys are compared case-sensitively, the
// first matching key wins, and a value that is not a number is ignored.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace LoamCurve {

class FormSoilWater;

namespace CommandLine {

// The words of one argument, split at each blank or tab.
QStringList SplitWords(const QString& argument);

enum class Key { Clay, Sand, Gravel, Salinity, Moisture };
struct Setting {
  Key key;
  double value;  // whole numbers for every key but the salinity (dS/m), which keeps its decimals
  bool operator==(const Setting&) const = default;
};

// The settings of the arguments (without the program name), in their order.
std::vector<Setting> Read(const QStringList& arguments);
// Sets them on the window in their order (a key given twice takes the last value).
// Returns, for each value the window could not take as given (out of its range),
// the word and what the window uses instead: "Sand=150: 100 is used instead".
QStringList Apply(const std::vector<Setting>& settings, FormSoilWater& window);
// The words with a known key whose value is not a number, each with what is
// done instead: "Clay=abc: not a number; the window keeps 20".
QStringList Unreadable(const QStringList& arguments, const FormSoilWater& window);

}  // namespace CommandLine
}  // namespace LoamCurve
