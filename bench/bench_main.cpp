// Runs the benchmarks, then prints each goal's figure, floor, ratio and verdict. With
// --session it is instead the child process that plays one scripted session.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/goal_table.h"
#ifdef TOLVARIN_BENCH_SESSIONS
#include "bench/session_run.h"
#endif

int main(int argc, char** argv) {
#ifdef TOLVARIN_BENCH_SESSIONS
  if (argc == 10 && std::string(argv[1]) == "--session") {
    bench::SessionRun::Options o;
    o.width = std::atoi(argv[2]);
    o.height = std::atoi(argv[3]);
    o.renderer = argv[4];
    o.cacheDir = std::string(argv[5]) == "-" ? "" : argv[5];
    o.dataDir = argv[6];
    o.gameRuns = std::atoi(argv[7]);
    o.brainTests = std::atoi(argv[8]);
    const bench::SessionRun::Result r = bench::SessionRun::Run(o);
    std::ofstream(argv[9]) << bench::SessionRun::Write(r);
    // Straight out: the session's figures are written, and tearing down is not measured.
    std::_Exit(r.error.empty() ? 0 : 1);
  }
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int failed = bench::GoalTable::Instance().Print();
  return failed == 0 ? 0 : 3;
}
