/*
 * Collects one row per goal while the benchmarks run and prints them together at the end. AtMost,
 * AtLeast and NotMeasured decide the verdict as they add the row; Print only lays the rows out and
 * counts the failures. Rows stay in the order they were added.
 */
#include "bench/goal_table.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace bench {

GoalTable& GoalTable::Instance() {
  // Built on the first call, so the benchmarks share one table whichever runs first.
  static GoalTable table;
  return table;
}

namespace {

std::string Limit(const char* op, double v) {
  std::ostringstream s;
  s << op << " " << v;
  return s.str();
}

}  // namespace

void GoalTable::AtMost(const std::string& goal, const std::string& figure, const std::string& floor, double ratio,
                       double most) {
  // A NaN ratio, as from 0 / 0, compares false and so fails the goal.
  rows_.push_back({goal, figure, floor, ratio, Limit("<=", most), ratio <= most});
}

void GoalTable::AtLeast(const std::string& goal, const std::string& figure, const std::string& floor, double ratio,
                        double least) {
  rows_.push_back({goal, figure, floor, ratio, Limit(">=", least), ratio >= least});
}

void GoalTable::NotMeasured(const std::string& goal, const std::string& why) {
  rows_.push_back({goal, "not measured", why, 0.0, "-", false});
}

int GoalTable::Print() const {
  // The starting widths are those of the headings, so an empty table still lines up.
  size_t wg = 4, wf = 6, wl = 5;
  for (const Row& r : rows_) {
    wg = std::max(wg, r.goal.size());
    wf = std::max(wf, r.figure.size());
    wl = std::max(wl, r.floor.size());
  }
  auto line = [&](const std::string& g, const std::string& f, const std::string& fl, const std::string& ratio,
                  const std::string& limit, const std::string& verdict) {
    std::printf("%-*s  %-*s  %-*s  %9s  %-8s  %s\n", static_cast<int>(wg), g.c_str(), static_cast<int>(wf), f.c_str(),
                static_cast<int>(wl), fl.c_str(), ratio.c_str(), limit.c_str(), verdict.c_str());
  };
  std::printf("\n");
  line("goal", "figure", "floor", "ratio", "goal", "result");
  int failed = 0;
  for (const Row& r : rows_) {
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.3g", r.ratio);
    line(r.goal, r.figure, r.floor, ratio, r.limit, r.pass ? "pass" : "FAIL");
    failed += r.pass ? 0 : 1;
  }
  std::fflush(stdout);
  return failed;
}

// Takes its own copy to sort, leaving the caller's order alone. An even count averages the middle
// two: 4, 1, 3, 2 gives 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::string Fixed(double v, int digits, const std::string& unit) {
  char buf[64];
  // Text beyond 63 characters is cut off, not overrun.
  std::snprintf(buf, sizeof buf, "%.*f %s", digits, v, unit.c_str());
  return buf;
}

}  // namespace bench
