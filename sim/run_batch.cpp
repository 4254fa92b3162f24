/*
 * Plays numbered runs on worker threads and gives their results back in run order. Workers draw
 * run numbers from one shared counter and fill that run's slot and finished flag under a lock,
 * while TakeFinished walks the slots from the first one not yet handed over. The slots are sized
 * before a thread starts, so they never move.
 */
#include "sim/run_batch.h"

#include <utility>

namespace sim {

RunBatch::RunBatch(const SimOptions& options, std::vector<std::string> assetRoots)
    : options_(options),
      assetRoots_(std::move(assetRoots)),
      results_(static_cast<size_t>(options.runs)),
      finished_(static_cast<size_t>(options.runs), 0) {}

RunBatch::~RunBatch() { Join(); }

void RunBatch::Start(int threads) {
  for (int j = 0; j < threads; ++j) workers_.emplace_back([this] { Work(); });
}

RunSetup RunBatch::SetupFor(int run) const {
  RunSetup setup;
  setup.seed = options_.seed + static_cast<uint64_t>(run);
  setup.brainTest = options_.brainTest;
  setup.bot = options_.bot;
  setup.settings = options_.settings;
  setup.maxSeconds = options_.maxSeconds;
  setup.assetRoots = assetRoots_;
  return setup;
}

void RunBatch::Work() {
  // The atomic increment gives each run to one worker; a worker that draws a number past the end
  // stops.
  for (int i = next_++; i < options_.runs; i = next_++) {
    RunResult r = SimRun::Play(SetupFor(i));
    {
      std::lock_guard<std::mutex> hold(finishedLock_);
      results_[static_cast<size_t>(i)] = std::move(r);
      finished_[static_cast<size_t>(i)] = 1;
    }
    // Raised after the slot is filled, so a full count means every result is in place.
    ++done_;
  }
}

void RunBatch::TakeFinished(const std::function<void(RunResult&)>& take) {
  std::lock_guard<std::mutex> hold(finishedLock_);
  // Stops at the first gap: with runs 0, 1 and 3 finished it hands over 0 and 1, and 3 waits for
  // 2. The lock is held during `take`, so `take` must not call back in here.
  for (; handedOver_ < results_.size() && finished_[handedOver_] != 0; ++handedOver_) {
    take(results_[handedOver_]);
    results_[handedOver_] = RunResult();
  }
}

void RunBatch::Join() {
  for (std::thread& t : workers_) {
    if (t.joinable()) t.join();
  }
  workers_.clear();
}

}  // namespace sim
