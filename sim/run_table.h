#pragma once

#include <string>
#include <vector>

#include "sim/sim_run.h"

namespace sim {

// The simulator's output: one row per run, and one row per thing that happened.
class RunTable {
 public:
  static const char* RunsHeader();
  static const char* EventsHeader();
  static std::string RunRow(const RunResult& r);
  // False with `error` when a file cannot be written.
  static bool Write(const std::string& dir, const std::vector<RunResult>& runs, std::string* error);
};

}  // namespace sim
