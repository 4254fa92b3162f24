// Runs the benchmarks, then prints each goal's figure, floor, ratio and verdict.
#include <benchmark/benchmark.h>

#include "bench/goal_table.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int failed = bench::GoalTable::Instance().Print();
  return failed == 0 ? 0 : 3;
}
