// Written files read by the field model.
#include <gtest/gtest.h>
