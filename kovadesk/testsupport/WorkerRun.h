#pragma once
// A model run on a worker of its own, waited for with events flowing (the
// worker's questions are asked on the GUI thread meanwhile): the project runs'
// tests of both writers. Header only: the area's tests link the worker.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kovadesk/runs/RunWorker.h"
#include "kovadesk/testsupport/DeskTestSupport.h"

namespace DeskTest {

// The outcome of `run` (an empty one, and a failure, when it did not start or end).
inline Runs::JobOutcome RunToEnd(Runs::ModelRun run) {
  constexpr int kProjectRunTimeout = 600000;
  Runs::RunWorker worker;
  std::vector<Runs::JobOutcome> outcomes;
  QObject::connect(&worker, &Runs::RunWorker::Finished, [&](const Runs::JobOutcome& o) { outcomes.push_back(o); });
  EXPECT_TRUE(worker.Begin(std::move(run)));
  EXPECT_TRUE(WaitFor([&] { return !outcomes.empty(); }, kProjectRunTimeout));
  return outcomes.empty() ? Runs::JobOutcome{} : outcomes[0];
}

}  // namespace DeskTest
