#pragma once

#include <chrono>
#include <cstdio>

namespace sim {

// Shows how far the runs are: a bar redrawn in place on a terminal, a plain line every
// tenth of the way otherwise (logs, CI).
class ProgressBar {
 public:
  ProgressBar(FILE* out, int total);
  void Show(int done);
  void Finish();

 private:
  FILE* out_;
  int total_;
  bool terminal_;
  int lastTenth_ = -1;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace sim
