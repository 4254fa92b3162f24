// Frame cost of the engine with many flying colliders, against an empty scene measured
// in the same run: compare the two, not the absolute times.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/headless/headless_game.h"

namespace {

namespace fs = std::filesystem;

// Writes the scene under the temporary directory, in a folder named for the mover count, and
// returns that folder as an asset root. The camera and shield are there even with no movers, so
// the baseline pays for them too.
std::string MakeScene(int movers) {
  fs::path dir = fs::temp_directory_path() / ("tolvarin-bench-" + std::to_string(movers));
  fs::create_directories(dir / "scenes");
  std::string objects = R"({"name": "cam", "camera": {}}, {"name": "shield", "tag": "shield", "collider": {"radius": 1.2}})";
  for (int i = 0; i < movers; ++i) {
    // Twenty rows half a unit apart, on alternating sides: mover 0 starts at (5, -5), mover 1 at
    // (-6, -4.5). A velocity of -0.2 x brings each to the centre line after five seconds.
    float y = static_cast<float>(i % 20) * 0.5f - 5.0f;
    float x = (i % 2 == 0 ? 1.0f : -1.0f) * (5.0f + static_cast<float>(i % 7));
    objects += ", {\"name\": \"m" + std::to_string(i) + "\", \"tag\": \"alien\", \"position\": [" + std::to_string(x) +
               ", " + std::to_string(y) + "], \"collider\": {\"radius\": 0.4}, \"body\": {\"velocity\": [" +
               std::to_string(-x * 0.2f) + ", 0]}}";
  }
  std::ofstream(dir / "scenes" / "bench.json") << "{\"objects\": [" << objects << "]}";
  return dir.string();
}

void BM_Frame(benchmark::State& state) {
  int movers = static_cast<int>(state.range(0));
  engine::HeadlessGame game({}, {MakeScene(movers)});
  if (!game.Load("bench")) {
    state.SkipWithError(game.engine->error().c_str());
    return;
  }
  game.backend.SetFrameTime(1.0f / 60.0f);
  for (auto _ : state) {
    // The scene is not reset between iterations, so the movers fly on from frame to frame.
    game.engine->Frame();
  }
  state.SetLabel(movers == 0 ? "baseline" : std::to_string(movers) + " movers");
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(50)->Arg(200);

}  // namespace

