#pragma once
// A run-time error that carries its number, the way callers test for it
// (5 invalid procedure call or argument, 6 overflow, 9 subscript out of range,
// 11 division by zero, 13 type mismatch, 94 invalid use of Null, ...).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

struct NumberedError : std::runtime_error {
  NumberedError(int32_t number, std::string description, std::string source = {})
      : std::runtime_error(description), Number(number), Source(std::move(source)),
        Description(std::move(description)) {}

  int32_t Number;
  std::string Source;
  std::string Description;
};

// The run-time numbers raised by the shared routines.
namespace ErrorNumbers {
inline constexpr int32_t InvalidArgument = 5;      // "Invalid procedure call or argument"
inline constexpr int32_t Overflow = 6;             // "Overflow"
inline constexpr int32_t SubscriptOutOfRange = 9;  // "Subscript out of range"
inline constexpr int32_t DivisionByZero = 11;      // "Division by zero"
inline constexpr int32_t TypeMismatch = 13;        // "Type mismatch"
inline constexpr int32_t InvalidUseOfNull = 94;    // "Invalid use of Null"
}  // namespace ErrorNumbers

// The standard description of a run-time number ("Overflow", ...); empty when unknown.
inline const char* RuntimeErrorDescription(int32_t number) {
  switch (number) {
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 94: return "Invalid use of Null";
    default: return "";
  }
}

// Throws the numbered run-time error with its standard description.
[[noreturn]] inline void RaiseRuntimeError(int32_t number, const std::string& source = {}) {
  throw NumberedError(number, RuntimeErrorDescription(number), source);
}
