/*
 * Judges typed names in two stages and completes them with an extension. The validator looks at
 * characters while the user types and refuses the point; IsAcceptableName judges the finished
 * name, where inner points are allowed but emptiness and length count too. RefusedNameMessage
 * words the refusal of that second stage.
 */
#include "kovadesk/files/FileNames.h"

#include <QValidator>
#include <cctype>
#include <string_view>

namespace Files {

namespace {
constexpr std::string_view Forbidden = "/\\\"*:<>?|";

// Refuses, as they are typed or pasted, the characters a typed name may not hold.
class NameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // There is no intermediate state: one bad character refuses the whole paste. An empty entry is
  // acceptable here.
  State validate(QString& input, int&) const override {
    for (QChar c : input)
      if (IsRefusedKey(c.unicode()) || c.unicode() < 0x20) return Invalid;
    return Acceptable;
  }
};
}  // namespace

QValidator* NewNameValidator(QObject* parent) { return new NameValidator(parent); }

bool IsRefusedKey(char32_t character) {
  // The test for 0x80 must come before the cast, which keeps the low byte only: U+012F would
  // become 0x2F, the slash, and be refused.
  return character == '.' || (character < 0x80 && Forbidden.find(static_cast<char>(character)) != std::string_view::npos);
}

bool IsAcceptableName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > MaxNameBytes) return false;
  for (char c : name) {
    // Where char is signed, the bytes of an accented letter are negative and would pass for
    // control characters.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || Forbidden.find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::string WithExtension(const std::string& name, const std::string& extension) {
  if (extension.empty()) return name;
  const std::string tail = "." + extension;
  // The name must be longer than the tail: with "kvf", "a.KVF" stays as it is, but ".kvf" alone
  // becomes ".kvf.kvf".
  if (name.size() > tail.size()) {
    bool same = true;
    for (size_t i = 0; i < tail.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[name.size() - tail.size() + i])) ==
             std::tolower(static_cast<unsigned char>(tail[i]));
    if (same) return name;
  }
  return name + tail;
}

std::string RefusedNameMessage(const std::string& name) {
  if (name.size() > MaxNameBytes)
    return "\"" + name.substr(0, 40) + "...\" cannot be used as a name: it is longer than the file system takes.\n" +
           "A name may be at most " + std::to_string(MaxNameBytes) + " bytes long (each accented letter takes two).";
  return "\"" + name +
         "\" cannot be used as a name.\nA name may not be \".\" or \"..\", and may not hold any of the characters "
         "/ \\ \" * : < > ? | or a control character.";
}

}  // namespace Files
