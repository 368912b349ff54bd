/*
 * Keeps a control's properties in written order and turns them into lines of text and back. The
 * entries hold names and values, and a hash from case-folded name to position finds them, so a
 * change to the positions in one must be matched in the other. Typed writers go through
 * WriteProperty, which drops values equal to their default; typed readers go through ReadProperty,
 * which converts to the default's type. In the text form, the start of a value tells its type,
 * which lets reading restore the same variant alternative.
 */
#include "platform/PropertyBag.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/Errors.h"
#include "common/Text.h"

namespace platform {

namespace {

// Line ends inside a text must be escaped, because FromText cuts its input at every LF before it
// looks at quotes.
QString Escape(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += '"';
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '"': out += QStringLiteral("\\\""); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default:
        if (c.unicode() < 0x20) {
          static const char* hex = "0123456789ABCDEF";
          out += QStringLiteral("\\u00");
          out += QChar(hex[c.unicode() >> 4]);
          out += QChar(hex[c.unicode() & 0xF]);
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::optional<QString> Unescape(const QString& quoted) {
  // The length test comes first because a lone quote would pass as both the opening and the
  // closing one.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  QString out;
  for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
    QChar c = quoted[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // Steps onto the escaped character and refuses the text when that is the closing quote, as in
    // "ab\" where nothing is left to escape.
    if (++i + 1 > quoted.size() - 1) return std::nullopt;
    switch (quoted[i].unicode()) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'u': {
        // i stands on the 'u', and the four digits must lie within the text. A closing quote among
        // them is no hex digit, so the conversion below refuses it.
        if (i + 4 >= quoted.size()) return std::nullopt;
        bool ok = false;
        uint code = quoted.mid(i + 1, 4).toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        // Each escape is one UTF-16 unit, so a character outside the basic plane takes two of
        // them.
        out += QChar(static_cast<char16_t>(code));
        i += 4;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

std::optional<PropertyValue> ParseValue(const QString& text) {
  if (text == QStringLiteral("True")) return PropertyValue(true);
  if (text == QStringLiteral("False")) return PropertyValue(false);
  if (text.startsWith('"')) {
    auto unescaped = Unescape(text);
    if (!unescaped) return std::nullopt;
    return PropertyValue(*unescaped);
  }
  // Drops the type mark; used by the integer and double branches.
  std::string body = text.mid(1).toStdString();
  if (text.startsWith('&')) {
    if (body.empty()) return std::nullopt;
    int64_t value = 0;
    size_t i = 0;
    bool negative = body[0] == '-';
    if (negative) ++i;
    // A sign without digits ("&-") is not a number.
    if (i == body.size()) return std::nullopt;
    for (; i < body.size(); ++i) {
      if (body[i] < '0' || body[i] > '9') return std::nullopt;
      value = value * 10 + (body[i] - '0');
      // Checked after each digit, so the 64-bit sum cannot overflow. The limit is one above
      // INT32_MAX to let -2147483648 through; the positive 2147483648 is refused after the sign is
      // applied.
      if (value > 2147483648LL) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) return std::nullopt;
    return PropertyValue(static_cast<int32_t>(value));
  }
  if (text.startsWith('#')) {
    if (body == "NaN") return PropertyValue(std::nan(""));
    if (body == "Infinity") return PropertyValue(HUGE_VAL);
    if (body == "-Infinity") return PropertyValue(-HUGE_VAL);
    std::size_t consumed = 0;
    try {
      double value = Text::LeadingNumber(body, &consumed);
      // The number must fill the whole body, so "#1.5x" is refused. An empty body needs its own
      // test, since zero characters consumed would match its zero length.
      if (consumed != body.size() || body.empty()) return std::nullopt;
      return PropertyValue(value);
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The marks keep types apart that would otherwise look alike: the integer 5 is "&5", while a
// double starts with "#" and the text 5 stands in quotes.
QString ValueText(const PropertyValue& value) {
  if (auto b = std::get_if<bool>(&value)) return *b ? QStringLiteral("True") : QStringLiteral("False");
  if (auto i = std::get_if<int32_t>(&value)) return '&' + QString::fromStdString(std::to_string(*i));
  if (auto d = std::get_if<double>(&value)) return '#' + QString::fromStdString(Text::ShortestText(*d));
  return Escape(std::get<QString>(value));
}

bool SameValue(const PropertyValue& a, const PropertyValue& b) {
  // Values of different types never count as equal, so an integer 0 written with the default false
  // is stored.
  if (a.index() != b.index()) return false;
  if (auto x = std::get_if<double>(&a)) {
    double y = std::get<double>(b);
    // NaN differs from itself under ==, so without this a NaN equal to its default would be stored
    // anyway.
    return *x == y || (std::isnan(*x) && std::isnan(y));
  }
  return a == b;
}

// `stored` as the type of `wanted`, where that loses nothing.
std::optional<PropertyValue> Convert(const PropertyValue& stored, const PropertyValue& wanted) {
  if (stored.index() == wanted.index()) return stored;
  if (std::holds_alternative<double>(wanted)) {
    // A double holds every 32-bit integer exactly.
    if (auto i = std::get_if<int32_t>(&stored)) return PropertyValue(static_cast<double>(*i));
  }
  if (std::holds_alternative<int32_t>(wanted)) {
    // 3.0 becomes 3, but 3.5, NaN, infinities and values outside the 32-bit range fall through to
    // no result. The range is tested before the cast, which would be undefined beyond it.
    if (auto d = std::get_if<double>(&stored))
      if (std::isfinite(*d) && *d == std::trunc(*d) && *d >= INT32_MIN && *d <= INT32_MAX)
        return PropertyValue(static_cast<int32_t>(*d));
    // True becomes -1, not 1. In the other direction any non-zero integer reads as true, so -1
    // comes back unchanged in meaning.
    if (auto b = std::get_if<bool>(&stored)) return PropertyValue(static_cast<int32_t>(*b ? -1 : 0));
  }
  if (std::holds_alternative<bool>(wanted)) {
    if (auto i = std::get_if<int32_t>(&stored)) return PropertyValue(*i != 0);
  }
  return std::nullopt;
}

// Stored windows may hold their keys in lower case: keys match without regard to case.
QString KeyOf(const QString& name) { return name.toCaseFolded(); }

}  // namespace

// The pointer leads into the entries' vector, so it must not be kept across a write or a clear.
const PropertyBag::Entry* PropertyBag::Find(const QString& name) const {
  auto found = index_.constFind(KeyOf(name));
  return found == index_.constEnd() ? nullptr : &entries_[found.value()];
}

// Needed after an erase, which moves each later entry down by one place and leaves the old
// positions wrong.
void PropertyBag::Reindex() {
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_.insert(KeyOf(entries_[i].Name), i);
}

void PropertyBag::WriteProperty(const QString& name, const PropertyValue& value, const PropertyValue& defaultValue) {
  const QString key = KeyOf(name);
  auto found = index_.constFind(key);
  if (SameValue(value, defaultValue)) {
    // Going back to the default removes the entry; a later write of another value then adds it at
    // the end, not at its former place.
    if (found != index_.constEnd()) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(found.value()));
      Reindex();
    }
    return;
  }
  if (found != index_.constEnd()) {
    // Only the value changes: the entry keeps its place and the spelling of its first write.
    entries_[found.value()].Value = value;
  } else {
    // The index goes first because the current size is the position the new entry is about to
    // take.
    index_.insert(key, entries_.size());
    entries_.push_back({name, value});
  }
}

PropertyValue PropertyBag::ReadProperty(const QString& name, const PropertyValue& defaultValue) const {
  auto stored = Stored(name);
  if (!stored) return defaultValue;
  // The result has the default's type on every path, which is why the typed readers can call
  // std::get without checking.
  return Convert(*stored, defaultValue).value_or(defaultValue);
}

bool PropertyBag::ReadBool(const QString& name, bool defaultValue) const {
  return std::get<bool>(ReadProperty(name, defaultValue));
}
int32_t PropertyBag::ReadLong(const QString& name, int32_t defaultValue) const {
  return std::get<int32_t>(ReadProperty(name, defaultValue));
}
uint32_t PropertyBag::ReadColor(const QString& name, uint32_t defaultValue) const {
  // Colours are stored as signed integers with the same bits: 0x8000000F is held as -2147483633
  // and cast back here. WriteColor does the reverse.
  return static_cast<uint32_t>(ReadLong(name, static_cast<int32_t>(defaultValue)));
}
double PropertyBag::ReadDouble(const QString& name, double defaultValue) const {
  return std::get<double>(ReadProperty(name, defaultValue));
}
QString PropertyBag::ReadString(const QString& name, const QString& defaultValue) const {
  QString text = std::get<QString>(ReadProperty(name, defaultValue));
  // The length counts UTF-16 units, and a default that is too long is cut as well.
  if (text.size() > MaxTextLength) text.truncate(MaxTextLength);
  return text;
}
int32_t PropertyBag::ReadCount(const QString& name, int32_t defaultValue, int32_t maximum) const {
  const int32_t count = ReadLong(name, defaultValue);
  // Only the upper bound is checked: a count equal to the maximum passes, and a negative one is
  // returned as it is. The default goes through the same test.
  if (count > maximum)
    throw Errors::RuntimeError(Errors::InvalidArgument, {},
                               name.toStdString() + " " + std::to_string(count) + " is more than the " +
                                   std::to_string(maximum) + " this control can show");
  return count;
}
QString PropertyBag::ReadData(const QString& name, const QString& defaultValue) const {
  return std::get<QString>(ReadProperty(name, defaultValue));
}
void PropertyBag::WriteBool(const QString& name, bool value, bool defaultValue) {
  WriteProperty(name, value, defaultValue);
}
void PropertyBag::WriteLong(const QString& name, int32_t value, int32_t defaultValue) {
  WriteProperty(name, value, defaultValue);
}
void PropertyBag::WriteColor(const QString& name, uint32_t value, uint32_t defaultValue) {
  WriteProperty(name, static_cast<int32_t>(value), static_cast<int32_t>(defaultValue));
}
void PropertyBag::WriteDouble(const QString& name, double value, double defaultValue) {
  WriteProperty(name, value, defaultValue);
}
void PropertyBag::WriteString(const QString& name, const QString& value, const QString& defaultValue) {
  WriteProperty(name, value, defaultValue);
}

// False also for a property last written with its default value, since that leaves no entry.
bool PropertyBag::Contains(const QString& name) const { return Stored(name).has_value(); }

std::optional<PropertyValue> PropertyBag::Stored(const QString& name) const {
  if (const Entry* entry = Find(name)) return entry->Value;
  return std::nullopt;
}

QStringList PropertyBag::Keys() const {
  QStringList keys;
  for (const Entry& entry : entries_) keys << entry.Name;
  return keys;
}

QString PropertyBag::ToText() const {
  QString text;
  for (const Entry& entry : entries_) text += entry.Name + QStringLiteral(" = ") + ValueText(entry.Value) + QStringLiteral("\r\n");
  return text;
}

PropertyBag PropertyBag::FromText(const QString& text) {
  PropertyBag bag;
  // Split on line ends outside quotes only: escaped texts hold no raw CR or LF.
  for (const QString& line : text.split('\n')) {
    // Cutting at LF leaves the CR of a CR LF pair on the line; lines ended by LF alone are read
    // too.
    QString trimmed = line.endsWith('\r') ? line.chopped(1) : line;
    // The first " = " divides name from value, so a text value may contain the same characters.
    qsizetype equals = trimmed.indexOf(QStringLiteral(" = "));
    // Skips lines without a separator, such as the empty one after the last line end, and lines
    // with an empty name.
    if (equals <= 0) continue;
    auto value = ParseValue(trimmed.mid(equals + 3));
    if (!value) continue;
    QString name = trimmed.left(equals);
    const QString key = KeyOf(name);
    // Entries are filled directly, not through WriteProperty, because the text carries no defaults
    // to compare with. "Width = &1" followed by "width = &2" leaves one entry, Width, holding 2.
    auto same = bag.index_.constFind(key);
    if (same != bag.index_.constEnd()) {
      bag.entries_[same.value()].Value = *value;  // a key given twice: the last value holds
    } else {
      bag.index_.insert(key, bag.entries_.size());
      bag.entries_.push_back({name, *value});
    }
  }
  return bag;
}

}  // namespace platform
