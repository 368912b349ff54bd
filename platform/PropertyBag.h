#pragma once
// A control's stored properties: keys in the order they were written, each with a
// typed value. A value equal to the default it is written with is left out, so a
// read with the same default gives it back. The text form (one "Key = value" line
// a key) round-trips every value exactly and goes into the host window's form file.
// Keys match without regard to case.

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

// Booleans, 32-bit integers (colours too, with their top bit), doubles, texts.
using PropertyValue = std::variant<bool, int32_t, double, QString>;

class PropertyBag {
 public:
  // Stores `value` under `name` unless it equals `defaultValue` (then any stored
  // value of that name is removed). A key written again keeps its place.
  void WriteProperty(const QString& name, const PropertyValue& value, const PropertyValue& defaultValue);
  // The stored value, converted to the default's type where that is lossless
  // (an integer to a double, a whole double to an integer, 0/1 to a Boolean);
  // the default when absent or not convertible.
  PropertyValue ReadProperty(const QString& name, const PropertyValue& defaultValue) const;

  bool ReadBool(const QString& name, bool defaultValue) const;
  int32_t ReadLong(const QString& name, int32_t defaultValue) const;
  uint32_t ReadColor(const QString& name, uint32_t defaultValue) const;
  double ReadDouble(const QString& name, double defaultValue) const;
  // A caption, name or format: a stored text longer than MaxTextLength is cut
  // there, so that a damaged form file cannot hand a control a text it would
  // take minutes to lay out.
  static constexpr qsizetype MaxTextLength = 65536;
  QString ReadString(const QString& name, const QString& defaultValue) const;
  // A stored count of a control's parts (columns, tabs, charts, series). A count
  // above `maximum`, the most the control can lay out and draw, is refused with
  // an "Invalid procedure call or argument" error that names the key, before
  // the control makes anything.
  int32_t ReadCount(const QString& name, int32_t defaultValue, int32_t maximum) const;
  // Data kept as text (a picture's bytes): not cut.
  QString ReadData(const QString& name, const QString& defaultValue) const;
  void WriteBool(const QString& name, bool value, bool defaultValue);
  void WriteLong(const QString& name, int32_t value, int32_t defaultValue);
  void WriteColor(const QString& name, uint32_t value, uint32_t defaultValue);
  void WriteDouble(const QString& name, double value, double defaultValue);
  void WriteString(const QString& name, const QString& value, const QString& defaultValue);

  bool Contains(const QString& name) const;
  std::optional<PropertyValue> Stored(const QString& name) const;
  QStringList Keys() const;
  bool IsEmpty() const { return entries_.empty(); }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  // One line a key, "Name = value", lines ended by CR LF: True/False, an integer
  // with "&" in front ("&-12"), a double with "#" in front ("#0.1", shortest
  // form that reads back the same), a text in double quotes with \\, \", \r, \n,
  // \t and \uXXXX escapes.
  QString ToText() const;
  // Reads ToText's form; lines that cannot be read are skipped.
  static PropertyBag FromText(const QString& text);

  friend bool operator==(const PropertyBag& a, const PropertyBag& b) { return a.entries_ == b.entries_; }

 private:
  struct Entry {
    QString Name;
    PropertyValue Value;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  // The entry of a key, or null.
  const Entry* Find(const QString& name) const;
  void Reindex();
  std::vector<Entry> entries_;
  // Each key's place in entries_, by its case-folded form: reading and writing
  // stay linear in the number of keys, however many a control stores.
  QHash<QString, size_t> index_;
};

}  // namespace platform
