#pragma once
// Enumerations and small records that the controls of this library publish, with
// the values the hosts store in their forms.

#include <cstdint>
#include <cmath>

#include "common/Errors.h"
#include "platform/Types.h"

namespace WidgetPack {

// The shared enumerations of every control library.
using ::AlignmentEnum;
using ::BorderStyleEnum;
using ::OrientationEnum;
inline constexpr OrientationEnum Horizontal = OrientationEnum::Horizontal;
inline constexpr OrientationEnum Vertical = OrientationEnum::Vertical;

// Which side of a slider's track carries the ticks and labels.
enum TickPositionEnum : int32_t { TickNone = 0, TopLeft = 1, BottomRight = 2 };

// What a slider's labels show.
enum LabelEnum : int32_t { LabelNone = 0, Numbers = 1, Custom = 2 };

// How the fill of the tabs behind the selected one is made from BackColorBehind.
enum ColorFunctionEnum : int32_t {
  ActualColor = 0,
  Addition = 1,
  Subtraction = 2,
  AndMask = 3,
  OrMask = 4,
};

// Left, Top, Right, Bottom in pixels (each user says whether Right and Bottom are inside).
using ::RectangleType;

// OLE colour values: the high bit marks a system colour index in the low byte.
inline constexpr ColorValue ButtonFaceColor = 0x8000000Fu;
inline constexpr ColorValue ButtonTextColor = 0x80000012u;
inline constexpr ColorValue GrayTextColor = 0x80000011u;

// The platform's conversion of a floating-point number to a 32-bit whole number:
// nearest, halves to the even neighbour. A result outside 32 bits (or not a
// number) is the run-time overflow error, never undefined behaviour.
inline int32_t RoundEven(double value) {
  double r = std::nearbyint(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Errors::RuntimeError(Errors::Overflow);
  return static_cast<int32_t>(r);
}

// A whole number worked out in 64 bits brought back to 32: outside 32 bits it is
// the run-time overflow error, as in RoundEven. Layouts add and multiply stored
// sizes (a border width, a taper, a tab height) that a damaged form can set to
// any 32-bit value; they do that arithmetic in 64 bits and narrow through this.
inline int32_t CheckedInt(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) throw Errors::RuntimeError(Errors::Overflow);
  return static_cast<int32_t>(value);
}

// Whole-number division truncated toward zero; a zero divisor is error 11.
inline int32_t IntDivide(int32_t a, int32_t b) {
  if (b == 0) throw Errors::RuntimeError(Errors::DivisionByZero);
  return static_cast<int32_t>(static_cast<int64_t>(a) / b);
}

// The range setters of the value controls store the new limit and move the value
// inside the range: below a new maximum (and then, when the limits cross, up to
// the minimum), or up to a new minimum. True when the value moved.
template <class State, class T>
bool StoreMaxValue(State& state, T value) {
  state.MaxValue = value;
  if (!(state.Value > state.MaxValue)) return false;
  state.Value = state.MaxValue;
  if (state.Value < state.MinValue) state.Value = state.MinValue;
  return true;
}
template <class State, class T>
bool StoreMinValue(State& state, T value) {
  state.MinValue = value;
  if (!(state.Value < state.MinValue)) return false;
  state.Value = state.MinValue;
  return true;
}

}  // namespace WidgetPack
