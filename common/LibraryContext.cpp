/*
 * Keeps one current context per thread; scopes save the pointer they replace and put it back, so
 * nested scopes must end in reverse order, on the thread that opened them.
 */
#include "common/LibraryContext.h"

namespace {
thread_local LibraryContext* current = nullptr;
}

LibraryContext& ProgramContext() {
  static LibraryContext program{"Kova", {}, 1, 0, 0, {}, {}, nullptr, {}};
  return program;
}

LibraryContext& CurrentLibrary() { return current ? *current : ProgramContext(); }

std::function<std::string()> LocaleDecimalSeparator = [] { return std::string("."); };

std::string EffectiveDecimalPoint() {
  const std::string& point = CurrentLibrary().DecimalPoint;
  if (!point.empty()) return point;
  // An emptied function object would throw when called, hence the test.
  std::string locale = LocaleDecimalSeparator ? LocaleDecimalSeparator() : std::string(".");
  return locale.empty() ? std::string(".") : locale;
}

LibraryScope::LibraryScope(LibraryContext& context) : previous_(current) { current = &context; }

LibraryScope::~LibraryScope() { current = previous_; }
