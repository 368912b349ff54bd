#pragma once
// The readers on which the models build their keyword input file readers. A
// keyword line names a quantity and its values follow on the same line or on
// the lines after it.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "common/InputFile.h"
#include "common/VariantValue.h"

namespace InputValues {

// A variable of the caller to store into: a whole number (16 or 32 bits), a real
// (single or double), a text, a VariantValue, or an array of one of these whose
// elements are filled in order. The caller keeps ownership.
using Target = std::variant<int16_t*, int32_t*, float*, double*, std::string*, VariantValue*,
                            std::span<int16_t>, std::span<int32_t>, std::span<float>,
                            std::span<double>, std::span<std::string>, std::span<VariantValue>>;
using TargetList = std::vector<Target>;

// Moves Start to the first occurrence of Keyword in Text at or after the 1-based
// character position Start (CompareMode 0 exact, 1 without regard to case), 0
// when there is none, and returns the number that follows the keyword (read as
// the leading number of the rest of the text: blanks skipped, 0 when no number
// follows), or 0 when the keyword is absent. Start below 1 is an invalid
// argument, reported to the error handler; the result is then 0.
double NumParm(const std::string& Text, const std::string& Keyword, int32_t& Start, int32_t CompareMode);

// Fills Targets in order with the values of the next lines of File, split at
// Delimiter (SkipEmpty drops empty values between adjacent delimiters;
// TrimValues strips spaces around each line and value). Values run on over as
// many lines as needed; values left on the last line are dropped. At the end of
// the file the reader stops and the remaining targets keep their values. A value
// that does not convert to its target's kind is a type mismatch, reported to the
// error handler: Ignore leaves that target as it was and goes on, Exit ends the
// reader.
void ReadValues(InputFile& File, const std::string& Delimiter, bool SkipEmpty, bool TrimValues,
                const TargetList& Targets);

// The same from exactly one line: when its values are used up the remaining
// targets keep their values. At the end of the file nothing happens.
void ReadLineValues(InputFile& File, const std::string& Delimiter, bool SkipEmpty, bool TrimValues,
                    const TargetList& Targets);

// Stores one value text into a target element as ReadValues does; throws error
// 13 (type mismatch) for a text that is not a number where a number is wanted,
// 6 (overflow) for a number beyond the target's range.
void StoreValue(const std::string& Value, int16_t& Target);
void StoreValue(const std::string& Value, int32_t& Target);
void StoreValue(const std::string& Value, float& Target);
void StoreValue(const std::string& Value, double& Target);
void StoreValue(const std::string& Value, std::string& Target);
void StoreValue(const std::string& Value, VariantValue& Target);

// The number a whole value text stands for ("." as the decimal point, optional
// sign, optional exponent E or D, blanks around); error 13 when the text is no
// such number, 6 when it lies beyond the double range.
double ValueNumber(const std::string& Value);

}  // namespace InputValues
