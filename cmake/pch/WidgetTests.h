// The window modules' tests: the GUI headers and the test frameworks.
#pragma once

#include "Widgets.h"

#include <gtest/gtest.h>
#if __has_include(<QTest>)
#include <QSignalSpy>
#include <QTest>
#endif
