// The window modules' tests: the GUI headers and the test framework. Qt's test
// headers stay out: they read macros that differ from one test program to the
// next (each one's source and build folder), and a precompiled header is only
// taken where every macro it mentions has the value it was made with, so all
// the tests can share this one.
#pragma once

#include "Widgets.h"

#include <gtest/gtest.h>
