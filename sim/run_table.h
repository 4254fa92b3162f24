#pragma once

#include <fstream>
#include <string>

#include "sim/sim_run.h"

namespace sim {

// The simulator's output, written as runs finish: one row per run in runs.csv, and one
// row per thing that happened in events.csv.
class RunTable {
 public:
  static const char* RunsHeader();
  static const char* EventsHeader();
  static std::string RunRow(const RunResult& r);

  // Makes the folder and both files with their headers; false with error() if it cannot.
  bool Open(const std::string& dir);
  void Append(const RunResult& r);
  // Flushes and closes; false with error() when something could not be written.
  bool Close();
  const std::string& error() const { return error_; }

 private:
  std::string runsPath_, eventsPath_;
  std::ofstream runs_, events_;
  std::string error_;
};

}  // namespace sim
