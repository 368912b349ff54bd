#pragma once
// Enumerations that the data libraries and the control libraries publish under
// the same names and values; one definition, so that a file may use both sides.
// They stay plain enumerations: the data libraries take their values as numbers,
// and `HorizontalAlignEnum::AlignLeft` names a member as well as `AlignLeft`.

#include <cstdint>

// How a text is placed in its field.
enum HorizontalAlignEnum : int32_t {
  AlignLeft = 0,
  AlignRight = 2,
  AlignCenter = 6,
  Justify = 64,
};

enum TriStateEnum : int32_t {
  TSETrue = -1,
  TSEFalse = 0,
  TSEDefault = -2,
};
