#include "sim/progress_bar.h"

#include <unistd.h>

#include <string>

namespace sim {

ProgressBar::ProgressBar(FILE* out, int total)
    : out_(out), total_(total > 0 ? total : 1), terminal_(isatty(fileno(out)) != 0),
      start_(std::chrono::steady_clock::now()) {}

void ProgressBar::Show(int done) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (terminal_) {
    const int width = 40;
    const int filled = done * width / total_;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '.');
    std::fprintf(out_, "\r[%s] %d/%d runs  %.1f s", bar.c_str(), done, total_, seconds);
    std::fflush(out_);
    return;
  }
  const int tenth = done * 10 / total_;
  if (tenth == lastTenth_) return;
  lastTenth_ = tenth;
  std::fprintf(out_, "%d/%d runs done, %.1f s\n", done, total_, seconds);
  std::fflush(out_);
}

void ProgressBar::Finish() {
  Show(total_);
  if (terminal_) std::fputc('\n', out_);
}

}  // namespace sim
