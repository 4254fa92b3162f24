// Goal 1: logic and physics per frame at the heaviest load (run time 468-484 s, both
// turrets held, shield held up), against a bare Box2D world stepping as many circle
// sensors, where the game's colliders were, with the same step and sub-steps.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/goal_table.h"
#include "bench/heavy_run.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kFrom = 468.0f;
constexpr float kTo = 484.0f;

struct Sensor {
  b2Vec2 position;
  b2Vec2 velocity;
  float radius;
};

// The colliders that take part in contacts now, as circles of the same reach.
std::vector<Sensor> LiveColliders(engine::Scene& scene) {
  std::vector<Sensor> out;
  for (engine::GameObject* o : scene.objects()) {
    if (!o->collider || o->collider->queryOnly || !o->activeInHierarchy()) continue;
    const engine::Vec3 s = o->WorldScale();
    const float k = std::max(std::fabs(s.x), std::fabs(s.y));
    const engine::Collider& c = *o->collider;
    const float r = c.shape == engine::ColliderShape::Circle ? c.radius * k : 0.5f * k * std::hypot(c.size.x, c.size.y);
    const engine::Vec2 p = o->WorldPosition().xy();
    const engine::Vec2 v = o->body ? o->body->velocity : engine::Vec2{};
    out.push_back({b2Vec2(p.x, p.y), b2Vec2(v.x, v.y), r});
  }
  return out;
}

// Seconds per frame of a bare world: dynamic bodies without gravity, one circle sensor
// each, moving at the game's velocities, stepped like the game steps.
double FloorPerFrame(const std::vector<Sensor>& sensors, int frames) {
  b2World world(b2Vec2(0.0f, 0.0f));
  for (const Sensor& s : sensors) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0.0f;
    def.allowSleep = false;
    def.position = s.position;
    def.linearVelocity = s.velocity;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = s.radius;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fd.density = 1.0f;
    body->CreateFixture(&fd);
  }
  const float frame = bench::HeavyRun::kFrameTime;
  const int steps = std::max(1, static_cast<int>(std::ceil(frame / engine::Physics::kMaxSubStep - 1e-4f)));
  const float dt = frame / static_cast<float>(steps);
  const auto start = Clock::now();
  for (int f = 0; f < frames; ++f) {
    for (int s = 0; s < steps; ++s) world.Step(dt, 1, 1);
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / frames;
}

void BM_Goal1_LogicPhysics(benchmark::State& state) {
  std::vector<double> game, floor;
  double live = 0.0;
  for (auto _ : state) {
    bench::HeavyRun run;
    if (!run.error().empty()) {
      state.SkipWithError(run.error().c_str());
      return;
    }
    run.RunUntil(kFrom);
    const std::vector<Sensor> sensors = LiveColliders(*run.game().engine->scene());
    live = static_cast<double>(sensors.size());
    // Alternate: the floor, then the game's window, so both see the same machine.
    const int frames = static_cast<int>(std::lround((kTo - kFrom) / bench::HeavyRun::kFrameTime));
    floor.push_back(FloorPerFrame(sensors, frames));
    double spent = 0.0;
    int n = 0;
    while (run.runTime() < kTo) {
      const auto t0 = Clock::now();
      const bool on = run.EngineFrame();
      spent += std::chrono::duration<double>(Clock::now() - t0).count();
      ++n;
      if (!on) break;
    }
    game.push_back(spent / std::max(1, n));
    state.SetIterationTime(spent);
  }
  const double g = bench::Median(game), f = bench::Median(floor);
  state.counters["game_us"] = g * 1e6;
  state.counters["floor_us"] = f * 1e6;
  state.counters["colliders"] = live;
  state.counters["ratio"] = g / f;
  bench::GoalTable::Instance().AtMost("1 logic+physics per frame, 468-484 s", bench::Fixed(g * 1e6, 1, "us"),
                                      bench::Fixed(f * 1e6, 1, "us") + " (Box2D, " + std::to_string(static_cast<int>(live)) +
                                          " sensors)",
                                      g / f, 0.8);
}
BENCHMARK(BM_Goal1_LogicPhysics)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
