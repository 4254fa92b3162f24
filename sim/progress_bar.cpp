/*
 * Prints run progress and estimates the remaining time from the average rate since construction.
 * The constructor settles whether output goes to a terminal, and Show picks its form by that.
 */
#include "sim/progress_bar.h"

#include <unistd.h>

#include <string>

namespace sim {

// A total below 1 becomes 1, since Show divides by it.
ProgressBar::ProgressBar(FILE* out, int total)
    : out_(out), total_(total > 0 ? total : 1), terminal_(isatty(fileno(out)) != 0),
      start_(std::chrono::steady_clock::now()) {}

std::string ProgressBar::Pace(int done, double seconds) const {
  char text[96];
  if (done <= 0 || seconds <= 0.0) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
  }
  // 30 of 120 runs in 10 s gives 3.0 runs/s and 90 / 3 = 30 s to go.
  const double rate = done / seconds;
  const double left = (total_ - done) / rate;
  std::snprintf(text, sizeof text, "%.1f s, %.1f runs/s, %s to go", seconds, rate,
                done >= total_ ? "nothing" : Duration(left).c_str());
  return text;
}

std::string ProgressBar::Duration(double seconds) {
  // Rounding comes before the choice of unit, so 59.6 reads "1 min 00 s", not "60 s".
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  if (s < 60) {
    std::snprintf(text, sizeof text, "%ld s", s);
  } else if (s < 3600) {
    std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, (s / 60) % 60);
  }
  return text;
}

void ProgressBar::Show(int done) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (terminal_) {
    const int width = 40;
    // Needs done within 0..total_, or one of the two lengths goes negative and turns huge as
    // size_t.
    const int filled = done * width / total_;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '.');
    // Padded: a shorter line must cover the longer one before it.
    std::fprintf(out_, "\r[%s] %d/%d runs  %-48s", bar.c_str(), done, total_, Pace(done, seconds).c_str());
    std::fflush(out_);
    return;
  }
  // lastTenth_ starts at -1, so the first call prints; Finish after Show(total_) adds no second
  // line.
  const int tenth = done * 10 / total_;
  if (tenth == lastTenth_) return;
  lastTenth_ = tenth;
  std::fprintf(out_, "%d/%d runs done, %s\n", done, total_, Pace(done, seconds).c_str());
  std::fflush(out_);
}

void ProgressBar::Finish() {
  Show(total_);
  if (terminal_) std::fputc('\n', out_);
}

}  // namespace sim
