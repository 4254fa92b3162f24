/*
 * Measures what a bare Box2D world costs for the colliders a scene holds at one moment.
 * LiveColliders copies them out as plain circles, and PerFrame builds a fresh world from those
 * copies and times its steps, so no engine object is touched while the clock runs.
 */
#include "bench/box2d_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "bench/heavy_run.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace bench {

std::vector<Box2dFloor::Sensor> Box2dFloor::LiveColliders(engine::Scene& scene) {
  std::vector<Sensor> out;
  for (engine::GameObject* o : scene.objects()) {
    if (!o->collider || o->collider->queryOnly || !o->activeInHierarchy()) continue;
    const engine::Vec3 s = o->WorldScale();
    // The larger axis scale is used, and a box becomes the circle through its corners: 3 by 4 at
    // scale 1 gives radius 2.5.
    const float k = std::max(std::fabs(s.x), std::fabs(s.y));
    const engine::Collider& c = *o->collider;
    const float r = c.shape == engine::ColliderShape::Circle ? c.radius * k : 0.5f * k * std::hypot(c.size.x, c.size.y);
    const engine::Vec2 p = o->WorldPosition().xy();
    const engine::Vec2 v = o->body ? o->body->velocity : engine::Vec2{};
    out.push_back({b2Vec2(p.x, p.y), b2Vec2(v.x, v.y), r});
  }
  return out;
}

double Box2dFloor::PerFrame(const std::vector<Sensor>& sensors, int frames) {
  // Dynamic bodies without gravity, as the game's own.
  b2World world(b2Vec2(0.0f, 0.0f));
  for (const Sensor& s : sensors) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0.0f;
    // A sleeping body would drop out of the step and make the floor too cheap.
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
  // The small subtraction keeps float rounding from adding a sub-step: a ratio of 2.00001 stays 2,
  // not 3.
  const int steps = std::max(1, static_cast<int>(std::ceil(frame / engine::Physics::kMaxSubStep - 1e-4f)));
  const float dt = frame / static_cast<float>(steps);
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    for (int s = 0; s < steps; ++s) world.Step(dt, 1, 1);
  }
  // Building the world is not timed; `frames` must be above zero, as it divides the total.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

}  // namespace bench
