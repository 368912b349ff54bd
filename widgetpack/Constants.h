#pragma once
// Enumerations and small records that the controls of this library publish, with
// the values the hosts store in their forms.

#include <cstdint>
#include <cmath>

#include "common/Errors.h"
#include "common/Text.h"  // HorizontalAlignEnum

namespace WidgetPack {

enum OrientationEnum : int32_t { Horizontal = 0, Vertical = 1 };

enum BorderStyleEnum : int32_t {
  BorderNone = -1,
  BorderFlat = 0,
  BorderRaised = 1,
  BorderSunken = 2,
  BorderEtched = 3,
  BorderBump = 4,
};

// Horizontal part plus vertical part: LeftTop 0 ... JustifyStretch 192.
enum AlignmentEnum : int32_t {
  LeftTop = 0,
  LeftBottom = 8,
  LeftStretch = 128,
  LeftMiddle = 32,
  RightTop = 2,
  RightBottom = 10,
  RightStretch = 130,
  RightMiddle = 34,
  CenterTop = 6,
  CenterBottom = 14,
  CenterStretch = 134,
  CenterMiddle = 38,
  JustifyTop = 64,
  JustifyBottom = 72,
  JustifyStretch = 192,
  JustifyMiddle = 96,
};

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

// A rectangle whose Right and Bottom are the last pixel column and row inside it.
struct RectangleType {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const RectangleType&, const RectangleType&) = default;
};

// OLE colour values: the high bit marks a system colour index in the low byte.
inline constexpr uint32_t SystemColorFlag = 0x80000000u;
inline constexpr int32_t ButtonFaceColor = static_cast<int32_t>(0x8000000Fu);
inline constexpr int32_t ButtonTextColor = static_cast<int32_t>(0x80000012u);
inline constexpr int32_t GrayTextColor = static_cast<int32_t>(0x80000011u);

// The platform's conversion of a floating-point number to a 32-bit whole number:
// nearest, halves to the even neighbour. A result outside 32 bits (or not a
// number) is the run-time overflow error, never undefined behaviour.
inline int32_t RoundEven(double value) {
  double r = std::nearbyint(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw Errors::RuntimeError(Errors::Overflow);
  return static_cast<int32_t>(r);
}

// Whole-number division truncated toward zero; a zero divisor is error 11.
inline int32_t IntDivide(int32_t a, int32_t b) {
  if (b == 0) throw Errors::RuntimeError(Errors::DivisionByZero);
  return static_cast<int32_t>(static_cast<int64_t>(a) / b);
}

}  // namespace WidgetPack
