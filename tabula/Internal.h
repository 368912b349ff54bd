#pragma once
// What several files of the library share and its users do not need: the class
// name a record set's error traps give, the type name of a TriState argument,
// and the data type that a template's or a generic field rule's "Data Type"
// text names.

#include <string>

#include "common/Errors.h"
#include "tabula/Field.h"

namespace TabulaInternal {

inline constexpr const char* kRecordSetClass = "RecordSet";

inline Errors::Arg TriState() { return Errors::Arg::Type("TriStateEnum"); }

// "Boolean", "Integer", "Floating" and "Date" name their types; any other text is a string.
inline DataTypeEnum TypeFromText(const std::string& text) {
  if (text == "Boolean") return DTBoolean;
  if (text == "Integer") return DTLong;
  if (text == "Floating") return DTDouble;
  if (text == "Date") return DTDate;
  return DTString;
}

}  // namespace TabulaInternal
