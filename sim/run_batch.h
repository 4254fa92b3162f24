#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/sim_options.h"
#include "sim/sim_run.h"

namespace sim {

// The runs a command line asks for, played on several threads at once. Results are
// handed over in run order as soon as the runs before them are done, and let go then,
// so a long batch does not pile up in memory.
class RunBatch {
 public:
  RunBatch(const SimOptions& options, std::vector<std::string> assetRoots);
  ~RunBatch();
  RunBatch(const RunBatch&) = delete;
  RunBatch& operator=(const RunBatch&) = delete;

  void Start(int threads);
  int done() const { return done_.load(); }
  // Hands `take` every finished run not yet handed over whose runs before it are all
  // handed over too.
  void TakeFinished(const std::function<void(RunResult&)>& take);
  void Join();

 private:
  RunSetup SetupFor(int run) const;
  void Work();

  const SimOptions& options_;
  const std::vector<std::string> assetRoots_;
  std::vector<RunResult> results_;
  std::vector<char> finished_;
  std::mutex finishedLock_;
  std::atomic<int> next_{0};
  std::atomic<int> done_{0};
  size_t handedOver_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace sim
