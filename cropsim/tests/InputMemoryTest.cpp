// Memory follows the input: a small input whose counts multiply to a huge table
// fails on the values it lacks, without sizing the table first. This program
// replaces the global operator new to see the largest single request.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "cropsim/CropSim.h"
#include "cropsim/tests/TestInput.h"

namespace {
std::atomic<std::size_t> largestRequest{0};
}  // namespace

void* operator new(std::size_t size) {
  std::size_t seen = largestRequest.load();
  while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
  }
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // this operator new takes its blocks from malloc
#endif
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using namespace CropSimTestInput;

TEST(InputMemory, ThousandsOfLayersByAHundredThousandRootColumnsFailWithoutTheTable) {
  // 3,000 layer records and a root distribution of 100,000 columns: the table
  // would take 2.4 GB, the file holds a few rows of it.
  std::string text = "LAYERS\r\n3000 1.0 100 0.05\r\n";
  for (int i = 1; i <= 3000; ++i) text += "0 " + std::to_string(i) + " 40 20 2 0 1.4\r\n";
  text += "DATES\r\n2001 1 1 31 1\r\nROOT DISTRIBUTION\r\n100000\r\n";
  for (int row = 0; row < 50; ++row) text += Repeat("1", 1000, 1000);
  text += "GO\r\nSTOP\r\n";
  const auto folder = ScratchFolder("InputMemory");
  WriteFile(folder / "huge.kvf", text);
  ASSERT_GT(text.size(), 150000u);

  CropSim model;
  largestRequest = 0;
  EXPECT_EQ(model.Simulate((folder / "huge.kvf").string()), SimulationResult::Failed);
  EXPECT_LT(largestRequest.load(), std::size_t{16} << 20) << "bytes in one request";
  ASSERT_EQ(model.InputErrors().size(), 1u);
  EXPECT_NE(model.InputErrors()[0].find("ends inside the \"Root Distribution\" block"), std::string::npos)
      << model.InputErrors()[0];
}

}  // namespace
