#include "aliens/alien_waves.h"

#include <array>

#include "aliens/object_pooler.h"
#include "engine/game_object.h"
#include "engine/random.h"

namespace game {

namespace {

// base + factor * bonus: speeds use the speed bonus at full or a tenth of its weight.
struct Scaled {
  float factor;
  float base;
  float With(float bonus) const { return factor * bonus + base; }
};

// lo .. hi, both lowered by factor * size cut.
struct Sizes {
  float lo;
  float hi;
  float factor;
};

struct Phase {
  float upTo;  // t of the cycle up to which the phase holds (boundaries belong here)
  float intervalR;
  float intervalL;
  Scaled speedR;
  Scaled speedL;
  Sizes sizesR;
  Sizes sizesL;
  float spread;  // plus the spread bonus, both sides alike
};

using Schedule = std::array<Phase, 6>;

// Even pressure, then a heavy right with a thin fast left, the mirror, dense, fast.
constexpr Schedule kGameSchedule{{
    {10.0f, 1.0f, 1.0f, {1.0f, 2.0f}, {1.0f, 2.0f}, {2.0f, 2.5f, 1.0f}, {2.0f, 2.5f, 1.0f}, 4.0f},
    {20.0f, 0.8f, 0.8f, {1.0f, 3.0f}, {1.0f, 3.0f}, {2.0f, 2.5f, 1.0f}, {2.0f, 2.5f, 1.0f}, 5.0f},
    {40.0f, 0.3f, 0.8f, {0.1f, 1.2f}, {1.0f, 4.0f}, {2.5f, 3.0f, 0.1f}, {1.0f, 1.5f, 1.0f}, 8.0f},
    {60.0f, 0.8f, 0.3f, {1.0f, 4.0f}, {0.1f, 1.2f}, {1.0f, 1.5f, 1.0f}, {2.5f, 3.0f, 0.1f}, 8.0f},
    {80.0f, 0.2f, 0.2f, {0.1f, 1.4f}, {0.1f, 1.4f}, {2.5f, 3.5f, 0.1f}, {2.5f, 3.0f, 0.1f}, 10.0f},
    {100.0f, 0.3f, 0.3f, {1.0f, 4.0f}, {1.0f, 4.0f}, {1.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 1.0f}, 8.0f},
}};

// The brain test presses both sides alike in every phase.
constexpr Schedule kTestSchedule{{
    {10.0f, 1.0f, 1.0f, {1.0f, 2.0f}, {1.0f, 2.0f}, {2.0f, 2.5f, 1.0f}, {2.0f, 2.5f, 1.0f}, 4.0f},
    {20.0f, 0.8f, 0.8f, {1.0f, 3.0f}, {1.0f, 3.0f}, {2.0f, 2.5f, 1.0f}, {2.0f, 2.5f, 1.0f}, 5.0f},
    {40.0f, 0.6f, 0.6f, {1.0f, 4.0f}, {1.0f, 4.0f}, {1.5f, 2.0f, 0.1f}, {1.5f, 2.0f, 1.0f}, 6.0f},
    {60.0f, 0.4f, 0.4f, {1.0f, 5.0f}, {1.0f, 5.0f}, {1.5f, 2.0f, 0.1f}, {1.5f, 2.0f, 1.0f}, 8.0f},
    {80.0f, 0.2f, 0.2f, {0.1f, 1.4f}, {0.1f, 1.4f}, {2.5f, 3.5f, 0.1f}, {2.5f, 3.0f, 0.1f}, 10.0f},
    {100.0f, 0.3f, 0.3f, {1.0f, 6.0f}, {1.0f, 6.0f}, {1.0f, 2.0f, 1.0f}, {1.0f, 2.0f, 1.0f}, 8.0f},
}};

}  // namespace

void AlienWaves::Reset(float markerX) {
  spawnX = markerX + 2.5f;
  cycleStart = 0.0f;
  nextCycle = 100.0f;
  sizeCut = 0.0f;
  speedBonus = 0.0f;
  spreadBonus = 0.0f;
}

void AlienWaves::Step(WaveMode mode, bool scheduled, float runTime, float frameTime, engine::Random& random) {
  spawnTimerR += frameTime;
  spawnTimerL += frameTime;
  if (scheduled) {
    AdvanceCycle(runTime);
    ApplySchedule(mode, runTime);
  }
  if (spawnTimerR > spawnIntervalR) {
    spawnTimerR = 0.0f;
    SpawnRight(random);
  }
  if (spawnTimerL > spawnIntervalL) {
    spawnTimerL = 0.0f;
    SpawnLeft(random);
  }
}

void AlienWaves::AdvanceCycle(float runTime) {
  if (!(nextCycle < runTime)) return;
  if (sizeCut < 0.5f) sizeCut += 0.1f;
  if (speedBonus < 20.0f) speedBonus += 0.5f;
  if (spreadBonus < 5.0f) spreadBonus += 1.0f;
  cycleStart += 100.0f;
  nextCycle += 100.0f;
}

void AlienWaves::ApplySchedule(WaveMode mode, float runTime) {
  const Schedule& schedule = mode == WaveMode::Game ? kGameSchedule : kTestSchedule;
  const Phase* phase = &schedule.back();  // a frame longer than a cycle stays in the last phase
  for (const Phase& p : schedule) {
    if (runTime <= cycleStart + p.upTo) {
      phase = &p;
      break;
    }
  }
  const float a = sizeCut;
  spawnIntervalR = phase->intervalR;
  spawnIntervalL = phase->intervalL;
  alienSpeedR = phase->speedR.With(speedBonus);
  alienSpeedL = phase->speedL.With(speedBonus);
  sizeMinR = phase->sizesR.lo - phase->sizesR.factor * a;
  sizeMaxR = phase->sizesR.hi - phase->sizesR.factor * a;
  sizeMinL = phase->sizesL.lo - phase->sizesL.factor * a;
  sizeMaxL = phase->sizesL.hi - phase->sizesL.factor * a;
  spawnSpreadR = spreadBonus + phase->spread;
  spawnSpreadL = spawnSpreadR;
}

void AlienWaves::SpawnRight(engine::Random& random) {
  Spawn(spawnX, sizeMinR, sizeMaxR, spawnSpreadR, alienSpeedR, lastSizeR, random);
}

void AlienWaves::SpawnLeft(engine::Random& random) {
  Spawn(-spawnX, sizeMinL, sizeMaxL, spawnSpreadL, alienSpeedL, lastSizeL, random);
}

engine::Vec2 AlienWaves::FlightVelocity(engine::Vec3 from, engine::Vec3 aim, float speed) {
  engine::Vec3 d = (aim - from).Normalized();
  return engine::Vec2{d.x, d.y} * speed;
}

void AlienWaves::Spawn(float x, float sizeMin, float sizeMax, float spread, float speed, float& lastSize,
                       engine::Random& random) {
  // Every draw is made even when the pool turns out empty, so the sequence stays the same.
  const int angle = random.Range(0, 360);
  const float s = random.Range(sizeMin, sizeMax);
  lastSize = s;
  const float y = random.Range(-spread, spread);
  const float z = random.Range(-6.0f, 0.0f);
  const engine::Vec3 from{x, y, z};
  const float aimX = random.Range(-1.3f, 1.3f);
  const float aimY = random.Range(-1.3f, 1.3f);
  const engine::Vec2 velocity = FlightVelocity(from, {aimX, aimY, 0.0f}, speed);

  ObjectPooler* pool = ObjectPooler::SharedInstance;
  engine::GameObject* alien = pool != nullptr ? pool->GetPooledObject("alien") : nullptr;
  if (alien == nullptr) return;
  alien->SetWorldPosition(from);
  alien->transform().rotation = static_cast<float>(angle);
  alien->transform().scale = {s, s, 1.0f};
  alien->SetActive(true);
  if (alien->body) alien->body->velocity = velocity;
}

}  // namespace game
