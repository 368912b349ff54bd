/*
 * Checks that the innermost LibraryScope decides the current library and its decimal point, and
 * that leaving it brings back the one before.
 */
#include "common/LibraryContext.h"

#include <gtest/gtest.h>

TEST(LibraryContext, ScopesNestAndRestore) {
  LibraryContext a;
  a.DecimalPoint = ".";
  LibraryContext b;
  b.DecimalPoint = ",";
  EXPECT_EQ(&CurrentLibrary(), &ProgramContext());
  {
    LibraryScope sa(a);
    EXPECT_EQ(EffectiveDecimalPoint(), ".");
    {
      LibraryScope sb(b);
      EXPECT_EQ(&CurrentLibrary(), &b);
      EXPECT_EQ(EffectiveDecimalPoint(), ",");
    }
    EXPECT_EQ(&CurrentLibrary(), &a);
  }
  EXPECT_EQ(&CurrentLibrary(), &ProgramContext());
}

TEST(LibraryContext, EmptyDecimalPointFallsBackToLocale) {
  auto saved = LocaleDecimalSeparator;
  LocaleDecimalSeparator = [] { return std::string(","); };
  LibraryContext lib;
  {
    LibraryScope s(lib);
    EXPECT_EQ(EffectiveDecimalPoint(), ",");
  }
  // EXPECT_EQ does not end the test, so this global hook is put back even after a failure.
  LocaleDecimalSeparator = saved;
}
