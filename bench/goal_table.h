#pragma once

#include <string>
#include <vector>

namespace bench {

// The goals' results of one bench run, printed as one table at the end.
class GoalTable {
 public:
  struct Row {
    std::string goal;
    std::string figure;
    std::string floor;
    double ratio = 0.0;
    std::string limit;  // e.g. "<= 0.8" or ">= 1000"
    bool pass = false;
  };

  static GoalTable& Instance();
  // A ratio that must stay at or under `most`.
  void AtMost(const std::string& goal, const std::string& figure, const std::string& floor, double ratio, double most);
  // A ratio that must reach at least `least`.
  void AtLeast(const std::string& goal, const std::string& figure, const std::string& floor, double ratio,
               double least);
  // A goal that could not be measured here, and why: not met.
  void NotMeasured(const std::string& goal, const std::string& why);
  // Prints the table; returns the number of goals not met.
  int Print() const;

 private:
  std::vector<Row> rows_;
};

// Small helpers shared by the benchmarks.
double Median(std::vector<double> v);
std::string Fixed(double v, int digits, const std::string& unit);

}  // namespace bench
