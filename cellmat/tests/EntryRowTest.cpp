#include <gtest/gtest.h>

#include "cellmat/EntryRow.h"

TEST(EntryRowLayout, Placeholder) { SUCCEED(); }
