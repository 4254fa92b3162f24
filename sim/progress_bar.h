#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace sim {

// Shows how far the runs are, how fast they go and how long the rest will take: a bar
// redrawn in place on a terminal, a plain line every tenth of the way otherwise (logs, CI).
class ProgressBar {
 public:
  ProgressBar(FILE* out, int total);
  void Show(int done);
  void Finish();
  // "12.0 s, 8.3 runs/s, 1 min 05 s to go" after `done` runs in `seconds`.
  std::string Pace(int done, double seconds) const;
  static std::string Duration(double seconds);

 private:
  FILE* out_;
  int total_;
  bool terminal_;
  int lastTenth_ = -1;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace sim
