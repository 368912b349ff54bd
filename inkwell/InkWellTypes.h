#pragma once
// The enumerations InkWell publishes and the library's context (event log
// settings and error prompt shared by every entry box, entry list and date form).

#include <cstdint>

#include "common/LibraryContext.h"

namespace InkWell {

// The kind of entry: a set of flags in the low byte.
enum EntryEnum : int32_t {
  Check = 0,
  Button = 1,
  Text = 2,
  WholeNumber = 4,
  FloatingPoint = 8,
  DateTime = 16,
  List = 32,
  Linked = 64,
  Label = 128,
  ListAndText = 34,
  ListAndButton = 33,
  ListTextAndButton = 35,
  LabelAndButton = 129,
  TextAndButton = 3,
  WholeNumberAndButton = 5,
  FloatingPointAndButton = 9,
  DateTimeAndButton = 17,
  TextLabel = 130,
  WholeNumberLabel = 132,
  FloatingPointLabel = 136,
  DateTimeLabel = 144,
  NumberMask = 12,
  NumericValueMask = 28,
  TextTypeMask = 30,
  TextBoxMask = 254,
  EntryMask = 255
};

enum ButtonDisplayEnum : int32_t { Default = 0, Caption = 1, Image = 2 };

enum KeyActionEnum : int32_t { KANothing = 0, KADefault = 1, KACharacter = 2, KAExitControl = 4 };

enum FocusEnum : int32_t { LosingFocus = -1, NoFocus = 0, HasFocus = 1 };

enum MovementTypeEnum : int32_t {
  MTNone = 0,
  MTUnknown = 1,
  MTLeft = 2,
  MTRight = 4,
  MTHome = 8,
  MTEnd = 16,
  MTUp = 32,
  MTDown = 64,
  MTPageUp = 128,
  MTPageDown = 256,
  MTShift = 512,
  MTVertical = 480,
  MTHorizontal = 30,
  MTLarge = 408
};

enum UpdateTextSizeEnum : int32_t { NoUpdate = 0, UpdateNew = 1, UpdateAll = 3 };

enum SyncScrollEnum : int32_t { SSTop = 1, SSBottom = 2, SSLeft = 4, SSRight = 8 };

// The marker of "no date" in entry fields.
inline constexpr double NoDate = -1E300;

}  // namespace InkWell

// The InkWell library's context.
LibraryContext& InkWellContext();
