// The headless modules' tests: the standard headers they share and the test
// framework, which every test file includes and which is slow to parse.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
