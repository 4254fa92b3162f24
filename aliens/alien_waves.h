#pragma once

#include "engine/math.h"

namespace engine {
class Random;
}

namespace game {

enum class WaveMode { Game, Test };

// The two alien streams of a run: their timers, the 100-second schedule of phases and
// the bonuses that grow every cycle. The game scene's controller owns one and steps it.
class AlienWaves {
 public:
  float spawnTimerR = 0.0f;
  float spawnTimerL = 0.0f;
  float spawnIntervalR = 1.0f;
  float spawnIntervalL = 1.0f;
  float alienSpeedR = 1.0f;
  float alienSpeedL = 1.0f;
  float sizeMinR = 1.5f;
  float sizeMaxR = 2.5f;
  float sizeMinL = 1.5f;
  float sizeMaxL = 2.5f;
  float spawnSpreadR = 6.0f;
  float spawnSpreadL = 6.0f;
  float lastSizeR = 1.5f;
  float lastSizeL = 1.5f;
  float spawnX = 0.0f;
  float cycleStart = 0.0f;
  float nextCycle = 0.0f;
  float sizeCut = 0.0f;
  float speedBonus = 0.0f;
  float spreadBonus = 0.0f;

  // Scene start: spawn lines from the marker's x, the cycle back to its beginning.
  void Reset(float markerX);
  // One wave step. `scheduled` is false when called outside its play state: the timers
  // still run but the schedule is left as it was.
  void Step(WaveMode mode, bool scheduled, float runTime, float frameTime, engine::Random& random);
  // Starts the next cycle once the run time has passed the current one.
  void AdvanceCycle(float runTime);
  // Sets every stream parameter from the phase that the run time falls in.
  void ApplySchedule(WaveMode mode, float runTime);
  void SpawnRight(engine::Random& random);
  void SpawnLeft(engine::Random& random);

  // Speed across the screen of an alien flying from `from` toward `aim`: the direction is
  // made unit length in 3D, then its depth part is dropped.
  static engine::Vec2 FlightVelocity(engine::Vec3 from, engine::Vec3 aim, float speed);

 private:
  void Spawn(float x, float sizeMin, float sizeMax, float spread, float speed, float& lastSize,
             engine::Random& random);
};

}  // namespace game
